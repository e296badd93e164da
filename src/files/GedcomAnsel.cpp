// ANSEL decoding for the GEDCOM reader.

#include "files/GedcomDecoders.h"

#include <QString>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace {

// Spacing characters from A1 up; 0 means the byte keeps its own code.
constexpr std::array<char16_t, 0x30> kSpacing = {
    /*A0*/ 0,      0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9,
    /*A8*/ 0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,
    /*B0*/ 0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,
    // BE, BF, CD and CE are GEDCOM's own: empty box, black box, midline e and o.
    /*B8*/ 0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0x25A1, 0x25A0,
    // A7 is the soft sign (a prime); C0 the degree sign, which call-name marks and dates use.
    /*C0*/ 0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,
    /*C8*/ 0x20AC, 0,      0,      0,      0,      u'e',   u'o',   0x00DF,
};

// Combining marks from E0 up; 0 where the byte is no mark.
constexpr std::array<char16_t, 0x20> kMarks = {
    /*E0*/ 0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,
    /*E8*/ 0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,
    /*F0*/ 0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,
    /*F8*/ 0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313, 0,
};

char16_t Spacing(unsigned char b) {
    if (b >= 0xA0 && b < 0xD0 && kSpacing[b - 0xA0]) return kSpacing[b - 0xA0];
    return b;
}

char16_t Mark(unsigned char b) { return b >= 0xE0 ? kMarks[b - 0xE0] : 0; }

// Base characters whose single-mark compositions are kept in a table.
constexpr char16_t kTableBases = 0x180;

// Composition of one base with one mark (0: none), filled once.
const std::vector<char16_t>& ComposeTable() {
    static std::vector<char16_t> table;
    static std::once_flag once;
    std::call_once(once, [] {
        table.assign(static_cast<std::size_t>(kTableBases) * kMarks.size(), 0);
        for (std::size_t m = 0; m < kMarks.size(); ++m) {
            if (!kMarks[m]) continue;
            for (char16_t base = 0x41; base < kTableBases; ++base) {
                const QChar pair[2] = {QChar(base), QChar(kMarks[m])};
                const QString nfc = QString(pair, 2).normalized(QString::NormalizationForm_C);
                if (nfc.size() == 1) table[base * kMarks.size() + m] = nfc.at(0).unicode();
            }
        }
    });
    return table;
}

void AppendComposed(WideString& out, char16_t base, const WideString& marks) {
    if (marks.size() == 1 && base < kTableBases) {
        const std::size_t m = static_cast<std::size_t>(std::find(kMarks.begin(), kMarks.end(), marks[0]) - kMarks.begin());
        const char16_t c = ComposeTable()[base * kMarks.size() + m];
        if (c) {
            out.push_back(c);
            return;
        }
        out.push_back(base);
        out += marks;
        return;
    }
    WideString seq(1, base);
    seq += marks;
    const QString nfc = QString::fromStdU16String(seq).normalized(QString::NormalizationForm_C);
    out += nfc.toStdU16String();
}

} // namespace

WideString AnselToWide(std::string_view text) {
    WideString out;
    out.reserve(text.size());
    WideString marks;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (marks.empty()) {
                out.push_back(b);
            } else {
                AppendComposed(out, b, marks);
                marks.clear();
            }
            continue;
        }
        if (const char16_t mark = Mark(b)) {
            marks.push_back(mark);
            continue;
        }
        const char16_t c = Spacing(b);
        if (marks.empty()) {
            out.push_back(c);
        } else {
            AppendComposed(out, c, marks);
            marks.clear();
        }
    }
    // Marks with nothing after them are kept as they are.
    out += marks;
    return out;
}

std::size_t AnselTrailingMarks(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && Mark(static_cast<unsigned char>(text[text.size() - 1 - n]))) ++n;
    return n;
}
