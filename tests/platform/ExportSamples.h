#pragma once
// A small poster as the charts draw one, for the export writers' tests: three
// frames with names in Latin-1, Polish and Cyrillic letters, the lines
// between them, a filled ellipse and a frame picture whose magenta corners
// are keyed out (transparent).

#include <string>
#include <vector>

#include "platform/DisplayList.h"

namespace exporttest {

inline const std::vector<std::u16string>& SampleNames() {
    static const std::vector<std::u16string> names = {u"Bärbel Müller", u"Łukasz Wałęsa", u"Иван Петров"};
    return names;
}

// Words of the frames' second lines, in ASCII for readers without code pages.
inline const std::vector<std::string>& SampleAsciiWords() {
    static const std::vector<std::string> words = {"Frame", "Poster"};
    return words;
}

inline TPicture KeyedPicture(int width, int height) {
    TPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Pixels.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool corner = (x < width / 4 || x >= width - width / 4) && (y < height / 4 || y >= height - height / 4);
            // Corners transparent (once magenta), the rest a dark green.
            picture.Pixels[static_cast<std::size_t>(y * width + x)] = corner ? 0x00FF00FFu : 0xFF006400u;
        }
    return picture;
}

// A poster of width x height device pixels at dpi; everything scales with the size.
inline DisplayList SamplePoster(int width, int height, int dpi) {
    DisplayList list(width, height, dpi, dpi);
    TFont font;
    font.Name = "Arial";
    font.PixelsPerInch = dpi;
    font.SetHeight(-std::max(8, height / 14));
    TPen pen;
    pen.Width = std::max(1, dpi / 150);
    TBrush frameBrush{RGBColor(255, 255, 224), TBrushStyle::Solid};
    const int fw = width * 3 / 10, fh = height / 4;
    const int tops[3] = {height / 10, height * 6 / 10, height * 6 / 10};
    const int lefts[3] = {width / 2 - fw / 2, width / 20, width - width / 20 - fw};
    for (int i = 0; i < 3; ++i) {
        list.AddShape(DrawKind::Rectangle, pen, frameBrush, lefts[i], tops[i], lefts[i] + fw, tops[i] + fh);
        font.Style = i == 0 ? fsBold : 0;
        list.AddText(lefts[i] + fw / 20, tops[i] + fh / 10, font, SampleNames()[static_cast<std::size_t>(i)]);
        font.Style = 0;
        list.AddText(lefts[i] + fw / 20, tops[i] + fh / 2, font, u"Frame Poster");
    }
    // Lines from the top frame down to the two below.
    const int mid = tops[0] + fh + (tops[1] - tops[0] - fh) / 2;
    list.AddShape(DrawKind::Line, pen, frameBrush, width / 2, tops[0] + fh, width / 2, mid);
    list.AddShape(DrawKind::Line, pen, frameBrush, lefts[1] + fw / 2, mid, lefts[2] + fw / 2, mid);
    list.AddShape(DrawKind::Line, pen, frameBrush, lefts[1] + fw / 2, mid, lefts[1] + fw / 2, tops[1]);
    list.AddShape(DrawKind::Line, pen, frameBrush, lefts[2] + fw / 2, mid, lefts[2] + fw / 2, tops[2]);
    TPen clear;
    clear.Style = TPenStyle::Clear;
    list.AddShape(DrawKind::Ellipse, clear, TBrush{RGBColor(0, 0, 160), TBrushStyle::Solid}, width / 2 - fw / 8,
                  tops[1], width / 2 + fw / 8, tops[1] + fh / 2);
    // The frame picture in the top frame's right part.
    list.AddPicture(lefts[0] + fw * 6 / 10, tops[0] + fh / 10, lefts[0] + fw * 9 / 10, tops[0] + fh * 9 / 10,
                    KeyedPicture(40, 40));
    return list;
}

} // namespace exporttest
