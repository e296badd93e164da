/*
 * Turns picture files into QImages for the views. Raster files are decoded, and their packed
 * 32-bit pixels are copied row by row. Files the metafile check accepts are played into a display
 * list and drawn on white at the box's size. Failures come back as a null image with a reason
 * string.
 */
#include "platform/ui/PictureImage.h"

#include <cstring>

#include <QPainter>

#include "platform/MetafilePlayback.h"
#include "platform/ui/DisplayListPainter.h"

QImage ToQImage(const DecodedPicture& picture) {
    if (!picture.ok() || picture.width <= 0 || picture.height <= 0) return {};
    QImage image(picture.width, picture.height, picture.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return {};
    // The source rows are packed at width pixels each, while QImage rows may carry padding, so the
    // copy goes one scanline at a time.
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

namespace {
constexpr int MaxUnboxedDrawing = 4096;
} // namespace

ViewPicture LoadViewPicture(const std::string& path, const PictureOptions& options) {
    ViewPicture view;
    if (IsMetafileFile(path)) {
        const PlayedMetafile played = PlayMetafileFile(path);
        if (!played.ok || played.width96 <= 0 || played.height96 <= 0) {
            // A metafile that plays but reports no positive size gets its own message, because the
            // player's error would then be empty.
            view.error = played.ok ? "the metafile has no size" : played.error;
            return view;
        }
        view.stored = QSize(played.width96, played.height96);
        // A drawing has no pixels of its own: it is drawn at the box's size, and without a box at most
        // at the largest size a view shows.
        QSize size = view.stored;
        // For example, an 800x400 drawing in a 200x200 box becomes 200x100. With no box, an
        // 8000x2000 drawing shrinks to 4096x1024, and smaller drawings keep their own size.
        if (options.boxWidth > 0 && options.boxHeight > 0)
            size.scale(QSize(options.boxWidth, options.boxHeight), Qt::KeepAspectRatio);
        else if (size.width() > MaxUnboxedDrawing || size.height() > MaxUnboxedDrawing)
            size.scale(QSize(MaxUnboxedDrawing, MaxUnboxedDrawing), Qt::KeepAspectRatio);
        // Keeps at least 1x1, since fitting a very flat drawing can round one side down to 0.
        size = size.expandedTo(QSize(1, 1));
        QImage image(size, QImage::Format_RGB32);
        if (image.isNull()) {
            view.error = "not enough memory for the picture";
            return view;
        }
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ReplayDisplayListInto(painter, played.list, QRectF(0, 0, size.width(), size.height()));
        painter.end();
        view.image = std::move(image);
        return view;
    }
    const DecodedPicture decoded = DecodePictureFile(path, options);
    view.image = ToQImage(decoded);
    // stored is set even when decoding fails, carrying whatever size the decoder reported.
    view.stored = QSize(decoded.storedWidth, decoded.storedHeight);
    view.error = decoded.error;
    return view;
}
