// Line splitting of UTF-16 GEDCOM files, in either byte order.

#include "files/GedcomDecoders.h"

#include <algorithm>

namespace {

inline char16_t Unit(const unsigned char* p, bool bigEndian) {
    return bigEndian ? static_cast<char16_t>((p[0] << 8) | p[1]) : static_cast<char16_t>(p[0] | (p[1] << 8));
}

// The units [from, to) into line.
void TakeUnits(const unsigned char* p, std::size_t from, std::size_t to, bool bigEndian, WideString& line) {
    line.resize(to - from);
    for (std::size_t i = from; i < to; ++i) line[i - from] = Unit(p + 2 * i, bigEndian);
}

} // namespace

std::size_t SplitUtf16Line(std::string_view bytes, bool bigEndian, bool atEnd, WideString& line) {
    line.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    // The end's low byte is 0A or 0D (or 00 for 0x0A00); other units are passed over quickly.
    const std::size_t low = bigEndian ? 1 : 0;
    for (std::size_t i = 0; i < units; ++i) {
        const unsigned char b = p[2 * i + low];
        if (b != 0x0A && b != 0x0D && b != 0x00) continue;
        const char16_t u = Unit(p + 2 * i, bigEndian);
        if (u == u'\n' || u == u'\r') {
            if (i + 1 >= units && !atEnd) return 0; // the partner may follow
            std::size_t end = i + 1;
            if (end < units) {
                const char16_t next = Unit(p + 2 * end, bigEndian);
                if ((u == u'\n' && next == u'\r') || (u == u'\r' && next == u'\n')) ++end;
            }
            TakeUnits(p, 0, i, bigEndian, line);
            return 2 * end;
        }
        if (!bigEndian && u == 0xFE0D) {
            if (i + 1 >= units && !atEnd) return 0;
            TakeUnits(p, 0, i, bigEndian, line);
            return 2 * std::min(i + 2, units);
        }
        if (!bigEndian && u == 0x0A00) {
            TakeUnits(p, 0, i, bigEndian, line);
            return 2 * (i + 1);
        }
    }
    if (!atEnd) return 0;
    TakeUnits(p, 0, units, bigEndian, line);
    return 2 * units;
}
