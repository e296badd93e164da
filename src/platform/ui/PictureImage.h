#pragma once
// Decoded pictures as Qt images for the forms.

#include <string>

#include <QImage>
#include <QSize>

#include "platform/PictureReaders.h"

// A copy of the pixels as a QImage (ARGB32, or RGB32 when every pixel is opaque); null when the picture failed.
QImage ToQImage(const DecodedPicture& picture);

// Decodes a file (found by the caller) into a QImage; null, with the reason in *error when given, when it fails.
QImage LoadPictureImage(const std::string& path, const PictureOptions& options = {}, std::string* error = nullptr);

// A picture file as the views show it. A metafile, whatever its name says, is
// played and drawn on white, fitted into the options' box (its own size, at
// most 4096 pixels a side, without one), as the charts play it; anything else
// is decoded. image is null, with the reason in error, when the file cannot be
// shown.
struct ViewPicture {
    QImage image;
    QSize stored; // the picture's own size, for deciding whether a larger box deserves a new read
    std::string error;
};
ViewPicture LoadViewPicture(const std::string& path, const PictureOptions& options = {});
