/*
 * Renders a display list into a white RGB888 image and passes its rows to the picture writers. The
 * size check runs before the image is created, so a refused size allocates nothing.
 */
#include "platform/ui/PictureExport.h"

#include <QPainter>

#include "platform/ui/DisplayListPainter.h"

QImage RenderDisplayList(const DisplayList& list, int width, int height, PictureFileType type) {
    if (!PictureSizeAllowed(type, width, height)) return {};
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull()) return {};
    image.fill(Qt::white);
    QPainter painter(&image);
    // With antialiasing off, the drawn edges keep hard pixel values.
    painter.setRenderHint(QPainter::Antialiasing, false);
    ReplayDisplayListInto(painter, list, QRectF(0, 0, width, height));
    painter.end();
    return image;
}

RgbRows RowsOf(const QImage& image) {
    RgbRows rows;
    if (image.isNull() || image.format() != QImage::Format_RGB888) return rows;
    rows.width = image.width();
    rows.height = image.height();
    // The rows point into the image's own pixels and are valid only while that image lives.
    // WriteDisplayListPicture holds the image across the write.
    rows.bits = image.constBits();
    rows.stride = static_cast<std::size_t>(image.bytesPerLine());
    return rows;
}

bool WriteDisplayListPicture(const std::string& path, const DisplayList& list, PictureFileType type, int width,
                             int height) {
    const QImage image = RenderDisplayList(list, width, height, type);
    if (image.isNull()) return false;
    return WritePictureFile(path, type, RowsOf(image));
}
