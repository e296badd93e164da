/*
 * Turns zoom-box text into a percent and back, and derives screen sizes, fit zooms and scroll
 * positions from a poster's pixel size and resolutions. ReadTypedZoom and ListEntryZoom parse the
 * two ways a zoom is picked, and both end in ClampZoom, as the fits do. PosterSideOnScreen and the
 * private FitZoom are one formula, solved once for the size and once for the zoom.
 * ChartZoomPercent is the only shared state, a plain global.
 */
#include "charts/PreviewZoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/TextUtils.h"

int ChartZoomPercent = 100;

int ClampZoom(long long percent) {
    return static_cast<int>(std::clamp<long long>(percent, MinZoomPercent, MaxZoomPercent));
}

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The whole text as a decimal integer with an optional sign and blanks around it.
std::optional<long long> StrictInteger(WideStringView text) {
    // Blanks are trimmed from both ends first, so inner blanks such as "1 5" still fail the digit
    // test below.
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    std::string ascii;
    for (std::size_t i = first; i < last; ++i) {
        const char16_t c = text[i];
        // A sign counts only as the first character after trimming, so "--5" and "5-" are
        // rejected.
        const bool sign = (c == u'-' || c == u'+') && i == first;
        if (!sign && (c < u'0' || c > u'9')) return std::nullopt;
        // A leading "+" is dropped because from_chars does not accept it; "+5" becomes "5".
        if (c != u'+') ascii.push_back(static_cast<char>(c));
    }
    // Nothing left, or a bare "-", is no number.
    if (ascii.empty() || ascii == "-") return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Overflow still yields a number: a too-large negative gives -1 and a too-large positive gives
    // 800, so each clamps to 1 or 800.
    if (error == std::errc::result_out_of_range) return ascii[0] == '-' ? -1 : MaxZoomPercent;
    if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
    return value;
}

} // namespace

TypedZoom ReadTypedZoom(WideStringView text) {
    TypedZoom result;
    WideString box(text);
    // Only one final "%" is removed; "5%%" keeps a "%" and fails to parse.
    if (!box.empty() && box.back() == u'%') box.pop_back();
    const std::optional<long long> value = StrictInteger(box);
    if (!value) {
        result.boxText = box;
        return result;
    }
    // The box is rewritten from the clamped value, e.g. " 1000 %" gives zoom 800 and box text
    // "800%".
    result.zoom = ClampZoom(*value);
    result.boxText = ZoomText(*result.zoom);
    return result;
}

// Reads the list entry's leading digits and clamps them, so an entry like "35%" yields 35.
int ListEntryZoom(WideStringView entry) {
    std::string digits;
    for (char16_t c : entry) {
        // Stops at the first non-digit, so "35%" gives "35" and only that is handed to LeadingInt.
        if (c < u'0' || c > u'9') break;
        digits.push_back(static_cast<char>(c));
    }
    return ClampZoom(LeadingInt(digits));
}

WideString ZoomText(int percent) {
    const std::string text = std::to_string(percent) + "%";
    return WideString(text.begin(), text.end());
}

int PosterSideOnScreen(long long side, int listDpi, int screenDpi, int zoomPercent) {
    if (side <= 0 || listDpi <= 0 || screenDpi <= 0 || zoomPercent <= 0) return 0;
    // Device pixels to inches, then to screen pixels, then scaled: 3000 pixels at 300 dpi on a 96
    // dpi screen at 50 % gives 3000*96/300*0.5 = 480.
    const double pixels = static_cast<double>(side) * screenDpi / listDpi * zoomPercent * 0.01;
    // Capped at MaxViewSide, so a huge poster at 800 % still fits an int.
    return static_cast<int>(std::min<double>(std::trunc(pixels), static_cast<double>(MaxViewSide)));
}

namespace {

// The zoom that shows side device pixels of listDpi in room screen pixels; empty when either is not positive.
std::optional<long long> FitZoom(long long room, long long side, int listDpi, int screenDpi) {
    if (room <= 0 || side <= 0 || listDpi <= 0 || screenDpi <= 0) return std::nullopt;
    // The inverse of PosterSideOnScreen: room 960, side 3000, 300 dpi, 96 dpi gives
    // 960*300*100/3000/96 = 100.
    return static_cast<long long>(std::trunc(static_cast<double>(room) * listDpi * 100.0 / static_cast<double>(side) /
                                             screenDpi));
}

} // namespace

int WholePosterZoom(const PosterOnScreen& poster, int boxWidth, int boxHeight, int bevel, int current) {
    // Four bevels are taken from each box side before fitting.
    const std::optional<long long> zw = FitZoom(boxWidth - 4LL * bevel, poster.width, poster.dpiX, poster.screenDpiX);
    const std::optional<long long> zh = FitZoom(boxHeight - 4LL * bevel, poster.height, poster.dpiY, poster.screenDpiY);
    // The smaller fit keeps both sides inside; with one fit missing the other is used alone.
    long long zoom = 0;
    if (zw && zh)
        zoom = std::min(*zw, *zh);
    else if (zw || zh)
        zoom = zw ? *zw : *zh;
    else if (poster.width <= 0 && poster.height <= 0)
        return ClampZoom(current);
    // When no fit exists but the poster has a side, zoom stays 0, ClampZoom makes it 1 and the
    // floor lifts it to 5.
    return std::max(MinWholePosterZoom, ClampZoom(zoom));
}

int WindowWidthZoom(const PosterOnScreen& poster, int boxWidth, int current) {
    if (poster.width <= 0) return ClampZoom(current);
    // A box no wider than 30 pixels has no fit, and the zoom falls back to 1.
    const std::optional<long long> zoom = FitZoom(boxWidth - 30LL, poster.width, poster.dpiX, poster.screenDpiX);
    return ClampZoom(zoom.value_or(MinZoomPercent));
}

int PanPosition(int position, int maximum, int content, int box, int grab, int last, int now) {
    int next = position;
    // Moving toward the start: with position 100, grab 50 and now 40 the next position is
    // 100-(40-50) = 110.
    if (now < last) {
        if (static_cast<long long>(position) + content + 25 > box) next = position - (now - grab);
    } else if (now > last) {
        if (position > 0) next = position - (now - grab);
    }
    // A negative maximum is treated as 0, so the result is never below 0.
    return std::clamp(next, 0, std::max(0, maximum));
}
