#include "platform/ui/PictureImage.h"

#include <cstring>

QImage ToQImage(const DecodedPicture& picture) {
    if (!picture.ok() || picture.width <= 0 || picture.height <= 0) return {};
    QImage image(picture.width, picture.height, picture.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return {};
    const auto rowBytes = static_cast<std::size_t>(picture.width) * sizeof(std::uint32_t);
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(image.scanLine(y), picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width),
                    rowBytes);
    }
    return image;
}

QImage LoadPictureImage(const std::string& path, const PictureOptions& options, std::string* error) {
    const DecodedPicture picture = DecodePictureFile(path, options);
    if (error) *error = picture.error;
    return ToQImage(picture);
}
