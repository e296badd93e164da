#pragma once
// Decoded pictures as Qt images for the forms.

#include <string>

#include <QImage>

#include "platform/PictureReaders.h"

// A copy of the pixels as a QImage (ARGB32, or RGB32 when every pixel is opaque); null when the picture failed.
QImage ToQImage(const DecodedPicture& picture);

// Decodes a file (found by the caller) into a QImage; null, with the reason in *error when given, when it fails.
QImage LoadPictureImage(const std::string& path, const PictureOptions& options = {}, std::string* error = nullptr);
