#pragma once
// Display lists drawn into 24-bit pictures and saved in the export formats
// (platform/PictureWriters.h). The picture is filled white and the list
// stretched over all of it, so its last row and column are painted too.

#include <string>

#include <QImage>

#include "platform/DisplayList.h"
#include "platform/PictureWriters.h"

// The list stretched into a white width x height picture (RGB888); null when
// the size is refused for the type (checked before anything is allocated) or
// memory runs out.
QImage RenderDisplayList(const DisplayList& list, int width, int height, PictureFileType type);

// The 24-bit rows of an RGB888 picture for the encoders.
RgbRows RowsOf(const QImage& image);

// Renders and writes the picture through a temporary file; false (the
// target as it was) when the size is refused or anything fails.
bool WriteDisplayListPicture(const std::string& path, const DisplayList& list, PictureFileType type, int width,
                             int height);
