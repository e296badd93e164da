/*
 * Reads a file whole, drops a UTF-8 byte-order mark and cuts the bytes into lines with
 * TakeIniLine, which SplitIniLines and streaming readers share, so both see the same lines.
 * JoinIniLines writes the lines back with CR LF. The rest splits and builds entry and section
 * lines, folds case for name comparison, and parses 32-bit numbers.
 */
#include "platform/IniText.h"

#include <cerrno>
#include <cstdint>

#include <sys/stat.h>

#include "platform/FileOps.h"
#include "platform/WideString.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

} // namespace

bool ReadIniFile(const std::string& path, std::vector<std::string>& lines, bool* hadBom, bool* unreadable) {
    lines.clear();
    if (hadBom)
        *hadBom = false;
    if (unreadable)
        *unreadable = false;
    std::string bytes;
    if (ReadWholeFile(path, bytes)) {
        SplitIniLines(bytes, lines, hadBom);
        return true;
    }
    // A successful stat means something exists but could not be read; any stat error other than a
    // missing path, such as no permission, counts too.
    if (unreadable && !path.empty()) {
        struct stat st {};
        *unreadable = ::stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
    }
    return false;
}

void SplitIniLines(std::string_view bytes, std::vector<std::string>& lines, bool* hadBom) {
    lines.clear();
    bytes = DropIniByteOrderMark(bytes, hadBom);
    std::string_view line;
    while (TakeIniLine(bytes, line))
        lines.emplace_back(line);
}

std::string_view DropIniByteOrderMark(std::string_view bytes, bool* hadBom) {
    const bool bom = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (bom)
        bytes.remove_prefix(kUtf8Bom.size());
    if (hadBom)
        *hadBom = bom;
    return bytes;
}

// CR LF is one break, and a lone CR or LF is one each: "a" CR LF LF "b" gives "a", "", "b". A
// final break leaves bytes empty, so no extra line follows.
bool TakeIniLine(std::string_view& bytes, std::string_view& line) {
    if (bytes.empty())
        return false;
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
        ++i;
    line = bytes.substr(0, i);
    if (i < bytes.size())
        i += bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
    bytes.remove_prefix(i);
    return true;
}

// Two bytes per line go to CR LF, and the output always ends with a line break unless there are no
// lines.
std::string JoinIniLines(const std::vector<std::string>& lines, bool withBom) {
    std::size_t total = withBom ? kUtf8Bom.size() : 0;
    for (const std::string& l : lines)
        total += l.size() + 2;
    std::string out;
    out.reserve(total);
    if (withBom)
        out += kUtf8Bom;
    for (const std::string& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string_view IniTrim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20)
        --e;
    return s.substr(b, e - b);
}

std::string_view IniEntryName(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : IniTrim(line.substr(0, eq));
}

std::string_view IniEntryValue(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : IniTrim(line.substr(eq + 1));
}

std::string IniEntryLine(std::string_view name, std::string_view value) {
    std::string line;
    line.reserve(name.size() + 1 + value.size());
    line += name;
    line += '=';
    line += value;
    return line;
}

std::string IniSectionLine(std::string_view name) {
    std::string line;
    line.reserve(name.size() + 2);
    line += '[';
    line += name;
    line += ']';
    return line;
}

bool IniHasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// ASCII is lowered first. Only when a byte is 0x80 or above are Latin-1 letters folded, as UTF-8
// pairs if the whole text is valid UTF-8, otherwise as single bytes.
std::string IniFoldCase(std::string_view s) {
    std::string out(s);
    bool ascii = true;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80)
            ascii = false;
        c = static_cast<char>(AsciiLower(u));
    }
    if (ascii)
        return out;
    if (IsValidUtf8(s)) {
        // U+00C0-U+00DE except U+00D7 are C3 80-9E; lower case is 0x20 further on the second byte.
        for (std::size_t i = 0; i + 1 < out.size(); ++i) {
            if (static_cast<unsigned char>(out[i]) != 0xC3)
                continue;
            const auto t = static_cast<unsigned char>(out[i + 1]);
            // Example: É is C3 89 and becomes C3 A9 (é); 0x97 is the × sign, which has no lower
            // case.
            if (t >= 0x80 && t <= 0x9E && t != 0x97)
                out[i + 1] = static_cast<char>(t + 0x20);
            ++i;
        }
    } else {
        for (char& c : out) {
            const auto u = static_cast<unsigned char>(c);
            // These are the same letters as single bytes, so C9 (É) becomes E9.
            if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
                c = static_cast<char>(u + 0x20);
        }
    }
    return out;
}

// Differing ASCII bytes are settled at once. A differing byte of 0x80 or above defers to comparing
// both folded copies, which holds because folding keeps the length.
bool IniEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    bool nonAscii = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80) {
            nonAscii = true;
            continue;
        }
        if (AsciiLower(x) != AsciiLower(y))
            return false;
    }
    return !nonAscii || IniFoldCase(a) == IniFoldCase(b);
}

bool IniParseInt(std::string_view s, bool wholeText, int& out) {
    std::string_view t = s;
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    // Without a hex digit after "0x", the text is decimal, so "0x" alone parses as 0 unless
    // wholeText rejects the "x".
    const bool hex = t.size() >= 3 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X') && HexDigit(t[2]) >= 0;
    // t is shorter than s only when a sign was taken off, so with wholeText a signed hex number
    // fails.
    if (hex && wholeText && t.size() != s.size())
        return false;
    const std::size_t start = hex ? 2 : 0;
    // The decimal limit admits 2147483648 so that "-2147483648" parses; unsigned, it fails the
    // range check below.
    const std::int64_t limit = hex ? 0xFFFFFFFFLL : 2147483648LL;
    std::int64_t v = 0;
    std::size_t i = start;
    for (; i < t.size(); ++i) {
        const int d = hex ? HexDigit(t[i]) : (t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : -1);
        if (d < 0)
            break;
        v = v * (hex ? 16 : 10) + d;
        // The check after each digit keeps v far inside 64 bits.
        if (v > limit)
            return false;
    }
    if (i == start || (wholeText && i != t.size()))
        return false;
    // Hex is a 32-bit pattern: 0x80000000 becomes -2147483648 and 0xFFFFFFFF becomes -1.
    if (hex)
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    // Without wholeText a sign may precede hex: "-0x1" gives -1, and "-0x80000000" negates past
    // the range and fails.
    if (negative)
        v = -v;
    if (v > 2147483647LL || v < -2147483648LL)
        return false;
    out = static_cast<int>(v);
    return true;
}
