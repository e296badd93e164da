/*
 * Snapshots the chart switches from the settings globals and loads and draws the optional
 * background picture. The constructor decodes the file once. Draw then fits the picture into the
 * given rectangle and draws the copy that the page keeps. A picture that does not decode, or has
 * no width or height, leaves the object without a picture, so Present is false and Draw does
 * nothing.
 */
#include "charts/ChartBackground.h"

#include <utility>

#include "app/Settings.h"
#include "platform/FileOps.h"
#include "platform/PageCanvas.h"
#include "platform/PictureReaders.h"
#include "platform/RectFit.h"

void ChartSheetOptions::ReadSettings() {
    Title = TafelUeberschrift != 0;
    OwnTitle = TafelUeberschriftEigene != 0;
    OwnTitleText = TafelUeberschriftText;
    Background = UseBackgroundPicture != 0;
    BackgroundFile = BackgroundPictureName;
    BackgroundProportional = BackgroundPictureProportional != 0;
    frame = FrameDrawOptions::FromSettings();
}

ChartBackground::ChartBackground(bool wanted, const std::string& file, bool proportional) : proportional_(proportional) {
    if (!wanted || file.empty()) return;
    // A case-insensitive search for the named file is tried first. If it finds nothing, the name
    // is decoded as given.
    const std::string path = FindFileNoCase(file);
    DecodedPicture decoded = DecodePictureFile(path.empty() ? file : path);
    // Both sides must be positive, because Present tests only the width.
    if (decoded.ok() && decoded.width > 0 && decoded.height > 0)
        picture_ = TPicture{decoded.width, decoded.height, std::move(decoded.pixels)};
}

void ChartBackground::Draw(TPageCanvas& canvas, int left, int top, int right, int bottom) const {
    if (!Present()) return;
    const EdgeRect r = FittedRect(left, top, right, bottom, picture_.Width, picture_.Height, proportional_);
    canvas.StretchDrawKept(r.left, r.top, r.right, r.bottom, canvas.Page().KeepPicture(picture_));
}
