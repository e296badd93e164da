/*
 * Maps the user's locale to Windows-style ANSI and OEM code page numbers and converts between
 * those code pages and UTF-16 with iconv. Info resolves each code page number under one mutex and
 * caches it: the first iconv name that opens and, for single-byte pages, a SingleByteTable built
 * by decoding each byte once. Decoding a single-byte page is a table lookup, and encoding fills
 * the table's entries lazily under the same mutex with an exact byte or a best-fit one. Other
 * pages go through iconv loops that replace unconvertible input instead of stopping. The system
 * pair is read from the environment on first query unless a setter ran before.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <QChar>
#include <QString>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Zero in ansi means not yet derived, which EnsureState tests.
struct CodePageState {
    int ansi = 0;
    int oem = 0;
};

CodePageState& State() {
    static CodePageState s;
    return s;
}

std::string EnvLocaleName() {
    // The first non-empty variable of the three wins; with none set the C locale is assumed.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return "C";
}

void EnsureState() {
    // Pinning ansi to 0 with SetSystemCodePages makes the next query derive both pages again from
    // the environment.
    if (State().ansi == 0) SetSystemLocaleName("");
}

bool In(const std::string& s, std::initializer_list<const char*> set) {
    for (const char* x : set)
        if (s == x) return true;
    return false;
}

// iconv name of a Windows code page number, empty when none is known.
std::vector<std::string> IconvNames(int cp) {
    switch (cp) {
    case 65001: return {"UTF-8"};
    case 1200: return {"UTF-16LE"};
    case 1201: return {"UTF-16BE"};
    case 20127: return {"ASCII"};
    case 10000: return {"MACINTOSH"};
    case 10007: return {"MAC-CYRILLIC", "MACCYRILLIC"};
    case 10029: return {"MAC-CENTRALEUROPE", "MACCENTRALEUROPE"};
    case 10006: return {"MACGREEK"};
    case 10081: return {"MACTURKISH"};
    case 20866: return {"KOI8-R"};
    case 21866: return {"KOI8-U"};
    case 936: return {"CP936", "GBK"};
    case 54936: return {"GB18030"};
    case 950: return {"CP950", "BIG5"};
    case 20932: return {"EUC-JP"};
    case 51949: return {"EUC-KR"};
    default: break;
    }
    // The ISO range maps by offset: 28592 gives "ISO-8859-2".
    if (cp >= 28591 && cp <= 28606) return {"ISO-8859-" + std::to_string(cp - 28590)};
    // Otherwise several spellings are offered, such as "CP1252", "WINDOWS-1252" and "IBM1252", and
    // FindIconvName keeps the first that iconv accepts.
    return {"CP" + std::to_string(cp), "WINDOWS-" + std::to_string(cp), "IBM" + std::to_string(cp)};
}

struct IconvHandle {
    // (iconv_t)-1 is iconv_open's failure value, so a default handle is not ok and is never
    // closed.
    iconv_t h = reinterpret_cast<iconv_t>(-1);
    IconvHandle() = default;
    explicit IconvHandle(iconv_t x) : h(x) {}
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    ~IconvHandle() {
        if (ok()) iconv_close(h);
    }
    bool ok() const { return h != reinterpret_cast<iconv_t>(-1); }
};

std::string FindIconvName(int cp) {
    for (const auto& n : IconvNames(cp)) {
        // Each candidate is tested by opening a converter to UTF-16LE; it is closed at once and
        // only the name is kept.
        iconv_t h = iconv_open("UTF-16LE", n.c_str());
        if (h != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(h);
            return n;
        }
    }
    return {};
}

// A single-byte code page: decode table of 256 units and a lazily filled encode table.
struct SingleByteTable {
    std::array<char16_t, 256> decode{};
    std::array<bool, 256> defined{};

    // The encode table in blocks of 256 characters, each made when a character
    // of it is first met: a whole table zeroed up front touched 32 pages, the
    // larger part of a small conversion's own page faults.
    struct Block {
        // 0 = not yet computed, else (byte + 1), or 0x100 + '?' for "lossy fallback" marker.
        std::array<std::uint16_t, 256> encode{};
        std::array<bool, 256> exact{};
    };
    std::array<std::unique_ptr<Block>, 256> blocks;

    Block& BlockOf(char16_t u) {
        // The high byte of the unit picks the block and the low byte the entry within it.
        auto& b = blocks[u >> 8];
        if (!b) b = std::make_unique<Block>();
        return *b;
    }
    // Creates the block when it is missing, so even a lookup allocates memory.
    std::uint16_t& Encode(char16_t u) { return BlockOf(u).encode[u & 0xFF]; }
    // Unlike Encode this creates no block; a missing block means no exact mapping is recorded.
    bool Exact(char16_t u) const {
        const auto& b = blocks[u >> 8];
        return b && b->exact[u & 0xFF];
    }
};

struct CodePageInfo {
    // known means an iconv name was found; singleByte means table is set and conversion bypasses
    // iconv.
    bool known = false;
    bool singleByte = false;
    std::string iconvName;
    std::unique_ptr<SingleByteTable> table;
};

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

std::map<int, std::unique_ptr<CodePageInfo>>& Cache() {
    // Entries are never removed, so the references Info returns stay valid for the life of the
    // process.
    static std::map<int, std::unique_ptr<CodePageInfo>> c;
    return c;
}

bool ConvertIconv(const std::string& from, const std::string& to, std::string_view in, std::string& out,
                  bool stopOnError) {
    IconvHandle h(iconv_open(to.c_str(), from.c_str()));
    if (!h.ok()) return false;
    out.clear();
    // Four output bytes per input byte plus slack; when that is still too short, E2BIG sends the
    // loop round again.
    std::vector<char> buf(in.size() * 4 + 16);
    char* inp = const_cast<char*>(in.data());
    size_t inleft = in.size();
    bool clean = true;
    while (inleft > 0) {
        char* outp = buf.data();
        size_t outleft = buf.size();
        size_t r = iconv(h.h, &inp, &inleft, &outp, &outleft);
        // Whatever iconv produced before stopping is kept, on success and on error alike.
        out.append(buf.data(), buf.size() - outleft);
        if (r == static_cast<size_t>(-1)) {
            // Output buffer full: what was written has just been appended, so the loop simply
            // continues.
            if (errno == E2BIG) continue;
            clean = false;
            if (stopOnError) return false;
            // Skip one undecodable byte and go on, so nothing after it is lost.
            ++inp;
            --inleft;
            out.append("\xFD\xFF", 2); // U+FFFD in UTF-16LE
        }
    }
    char* outp = buf.data();
    size_t outleft = buf.size();
    // A call without input flushes any pending shift state into the output.
    iconv(h.h, nullptr, nullptr, &outp, &outleft);
    out.append(buf.data(), buf.size() - outleft);
    // Without stopOnError the result is true once the converter opened, even when bytes were
    // replaced.
    return clean || !stopOnError;
}

WideString FromUtf16LeBytes(const std::string& b) {
    // An odd trailing byte is dropped by the division.
    WideString w(b.size() / 2, u'\0');
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<char16_t>(static_cast<unsigned char>(b[2 * i]) |
                                     (static_cast<unsigned char>(b[2 * i + 1]) << 8));
    return w;
}

std::string ToUtf16LeBytes(WideStringView w) {
    std::string b(w.size() * 2, '\0');
    for (size_t i = 0; i < w.size(); ++i) {
        b[2 * i] = static_cast<char>(w[i] & 0xFF);
        b[2 * i + 1] = static_cast<char>(w[i] >> 8);
    }
    return b;
}

// The character of one byte alone, as a conversion of that byte would give it;
// false when the byte is no character of its own. One converter serves every
// byte: opening one per byte cost a start more than the rest of a small import.
bool DecodeOneByte(const IconvHandle& h, char byte, char16_t& unit) {
    // Resets the shift state left by the previous byte.
    iconv(h.h, nullptr, nullptr, nullptr, nullptr);
    char* inp = &byte;
    size_t inleft = 1;
    char out[16];
    char* outp = out;
    size_t outleft = sizeof out;
    if (iconv(h.h, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1)) return false;
    iconv(h.h, nullptr, nullptr, &outp, &outleft);
    // Only exactly one UTF-16 unit counts; a byte that yields nothing or a surrogate pair is
    // treated as undefined.
    if (sizeof out - outleft != 2) return false;
    unit = static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
    return true;
}

std::unique_ptr<SingleByteTable> BuildSingleByteTable(const std::string& name) {
    auto t = std::make_unique<SingleByteTable>();
    // If the converter cannot be opened, every byte takes the fallback below.
    const IconvHandle h(iconv_open("UTF-16LE", name.c_str()));
    for (int b = 0; b < 256; ++b) {
        char16_t unit = 0;
        if (h.ok() && DecodeOneByte(h, static_cast<char>(b), unit)) {
            t->decode[b] = unit;
            t->defined[b] = true;
        } else {
            // Windows maps undefined bytes to the control character of the same value.
            t->decode[b] = static_cast<char16_t>(b);
            t->defined[b] = false;
        }
    }
    // Exact reverse mappings; the first byte wins where two bytes share a character.
    for (int b = 255; b >= 0; --b) {
        char16_t u = t->decode[b];
        SingleByteTable::Block& block = t->BlockOf(u);
        // Stored as byte plus 1 so that 0 can mean not yet computed; byte 0 is stored as 1.
        block.encode[u & 0xFF] = static_cast<std::uint16_t>(b + 1);
        block.exact[u & 0xFF] = true;
    }
    return t;
}

bool ProbeSingleByte(const std::string& name) {
    // Single-byte when no byte alone is the start of a longer sequence (iconv reports EINVAL for those).
    IconvHandle h(iconv_open("UTF-16LE", name.c_str()));
    if (!h.ok()) return false;
    int ok = 0;
    // Only the upper half is probed; bytes below 0x80 are not tested.
    for (int b = 0x80; b < 0x100; ++b) {
        char c = static_cast<char>(b);
        char* inp = &c;
        size_t inleft = 1;
        char out[16];
        char* outp = out;
        size_t outleft = sizeof out;
        iconv(h.h, nullptr, nullptr, nullptr, nullptr);
        size_t r = iconv(h.h, &inp, &inleft, &outp, &outleft);
        if (r == static_cast<size_t>(-1)) {
            // EINVAL means an incomplete sequence, so this byte leads a multi-byte character.
            if (errno == EINVAL) return false;
            // Other errors, such as an undefined byte, leave the page single-byte.
            continue;
        }
        // A byte giving anything but one UTF-16 unit also rules out a table.
        if (sizeof out - outleft != 2) return false;
        ++ok;
    }
    // At least one upper-half byte must decode for the page to count as single-byte.
    return ok > 0;
}

CodePageInfo& Info(int cp) {
    std::lock_guard<std::mutex> lock(Mutex());
    // operator[] inserts an empty slot for a new number, which the block below fills; unknown
    // numbers are cached too, with known false.
    auto& slot = Cache()[cp];
    if (!slot) {
        slot = std::make_unique<CodePageInfo>();
        slot->iconvName = FindIconvName(cp);
        slot->known = !slot->iconvName.empty();
        // UTF-8, both UTF-16 forms and GB18030 skip the probe and always go through iconv.
        if (slot->known && cp != 65001 && cp != 1200 && cp != 1201 && cp != 54936 &&
            ProbeSingleByte(slot->iconvName)) {
            slot->singleByte = true;
            slot->table = BuildSingleByteTable(slot->iconvName);
        }
    }
    return *slot;
}

// Best-fit byte for a character the code page lacks: the first character of its
// canonical decomposition when the code page has that, else "?".
std::uint16_t BestFit(SingleByteTable& t, char16_t u) {
    // Letters with a stroke have no decomposition; Windows maps them to the plain letter.
    static const std::pair<char16_t, char16_t> strokes[] = {
        {u'\u0141', u'L'}, {u'\u0142', u'l'}, {u'\u0110', u'D'}, {u'\u0111', u'd'}, {u'\u00D8', u'O'},
        {u'\u00F8', u'o'}, {u'\u0126', u'H'}, {u'\u0127', u'h'}, {u'\u0131', u'i'}, {u'\u0166', u'T'},
        {u'\u0167', u't'}, {u'\u2018', u'\''}, {u'\u2019', u'\''}, {u'\u201C', u'"'}, {u'\u201D', u'"'},
        {u'\u2013', u'-'}, {u'\u2014', u'-'}, {u'\u00A0', u' '}};
    // A listed letter maps only when its replacement has an exact byte; otherwise decomposition is
    // tried.
    for (const auto& [from, to] : strokes)
        if (u == from && t.Exact(to)) return t.Encode(to);
    QChar qc(u);
    // A letter such as é decomposes into e followed by a combining accent; only that base letter
    // is used, and only when it has an exact byte.
    QString d = qc.decomposition();
    if (!d.isEmpty()) {
        char16_t base = d.at(0).unicode();
        if (t.Exact(base)) return t.Encode(base);
    }
    // The question mark, stored as byte plus 1; it is never marked exact, so the text is reported
    // as lossy.
    return static_cast<std::uint16_t>('?' + 1);
}

} // namespace

void SplitLocaleName(std::string_view name, std::string& lang, std::string& territory) {
    auto cut = name.find_first_of(".@");
    // Encoding and modifier are cut first; "zh-tw" then gives "zh" and "TW", and hence code page
    // 950.
    if (cut != std::string_view::npos) name = name.substr(0, cut);
    auto us = name.find_first_of("_-");
    lang = std::string(name.substr(0, us));
    // Without a separator the territory stays empty.
    territory = us == std::string_view::npos ? std::string() : std::string(name.substr(us + 1));
    for (auto& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

int AnsiCodePageForLocale(std::string_view localeName) {
    std::string lang, terr;
    SplitLocaleName(localeName, lang, terr);
    if (In(lang, {"cs", "hu", "pl", "ro", "sk", "sl", "hr", "sq", "bs", "hsb", "dsb"})) return 1250;
    if (In(lang, {"ru", "uk", "be", "bg", "mk", "sr", "kk", "ky", "mn", "tt", "ba", "sah"})) return 1251;
    if (lang == "el") return 1253;
    if (In(lang, {"tr", "az", "uz"})) return 1254;
    if (lang == "he" || lang == "yi") return 1255;
    if (In(lang, {"ar", "fa", "ur", "ps"})) return 1256;
    if (In(lang, {"et", "lv", "lt"})) return 1257;
    if (lang == "vi") return 1258;
    if (lang == "th") return 874;
    if (lang == "ja") return 932;
    if (lang == "ko") return 949;
    // Chinese depends on the territory: TW, HK and MO get 950, any other territory 936.
    if (lang == "zh") return (terr == "TW" || terr == "HK" || terr == "MO") ? 950 : 936;
    // Any language not listed, English and German included, gets 1252.
    return 1252;
}

int OemCodePageForLocale(std::string_view localeName) {
    std::string lang, terr;
    SplitLocaleName(localeName, lang, terr);
    // The C and POSIX locales and an empty language give 437.
    if (lang == "c" || lang == "posix" || lang.empty()) return 437;
    if (lang == "en" && (terr == "US" || terr.empty())) return 437;
    if (In(lang, {"cs", "hu", "pl", "ro", "sk", "sl", "hr", "sq", "bs"})) return 852;
    if (In(lang, {"ru", "uk", "be", "bg", "kk", "tt"})) return 866;
    if (In(lang, {"mk", "sr"})) return 855;
    if (lang == "el") return 737;
    if (In(lang, {"tr", "az"})) return 857;
    if (lang == "he") return 862;
    if (lang == "ar") return 720;
    if (In(lang, {"et", "lv", "lt"})) return 775;
    if (lang == "th") return 874;
    if (lang == "ja") return 932;
    if (lang == "ko") return 949;
    if (lang == "zh") return (terr == "TW" || terr == "HK" || terr == "MO") ? 950 : 936;
    // Remaining languages, German included, get 850.
    return 850;
}

void SetSystemLocaleName(std::string_view localeName) {
    std::string name = localeName.empty() ? EnvLocaleName() : std::string(localeName);
    int ansi = AnsiCodePageForLocale(name);
    int oem = OemCodePageForLocale(name);
    // The C locale behaves as US English.
    if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) {
        ansi = 1252;
        oem = 437;
    }
    State().ansi = ansi;
    State().oem = oem;
}

// The numbers are taken as given, without asking iconv whether it knows them.
void SetSystemCodePages(int ansi, int oem) {
    State().ansi = ansi;
    State().oem = oem;
}

int SystemAnsiCodePage() {
    EnsureState();
    return State().ansi;
}

int SystemOemCodePage() {
    EnsureState();
    return State().oem;
}

// Zero and negative numbers are rejected before Info, so they never enter the cache.
bool IsKnownCodePage(int codePage) { return codePage > 0 && Info(codePage).known; }

WideString CodePageToWide(std::string_view bytes, int codePage, bool* known) {
    if (codePage <= 0) {
        if (known) *known = false;
        return {};
    }
    CodePageInfo& info = Info(codePage);
    if (known) *known = info.known;
    // An unknown page and an empty input both give an empty text; known is set before either
    // return.
    if (!info.known || bytes.empty()) return {};
    if (info.singleByte) {
        WideString w(bytes.size(), u'\0');
        const auto& dec = info.table->decode;
        // One unit per byte; undefined bytes decode to the unit of the same value.
        for (size_t i = 0; i < bytes.size(); ++i) w[i] = dec[static_cast<unsigned char>(bytes[i])];
        return w;
    }
    if (codePage == 65001) return Utf8ToWide(bytes);
    std::string out;
    // stopOnError is false, so undecodable bytes become U+FFFD and decoding goes on; the return
    // value is not needed.
    ConvertIconv(info.iconvName, "UTF-16LE", bytes, out, false);
    return FromUtf16LeBytes(out);
}

std::string WideToCodePage(WideStringView text, int codePage, bool* lossless) {
    if (lossless) *lossless = true;
    if (text.empty()) return {};
    CodePageInfo* info = codePage > 0 ? &Info(codePage) : nullptr;
    // An unknown page falls back to the system ANSI page's info.
    if (!info || !info->known) info = &Info(SystemAnsiCodePage());
    // Checked after the fallback, so UTF-8 output is chosen only when 65001 itself was asked for.
    if (codePage == 65001) return WideToUtf8(text);
    if (info->singleByte) {
        SingleByteTable& t = *info->table;
        std::string out(text.size(), '\0');
        bool exactAll = true;
        // The lock covers the lazily filled encode entries, which other conversions can reach at
        // the same time.
        std::lock_guard<std::mutex> lock(Mutex());
        for (size_t i = 0; i < text.size(); ++i) {
            char16_t u = text[i];
            SingleByteTable::Block& block = t.BlockOf(u);
            std::uint16_t e = block.encode[u & 0xFF];
            // A character with no entry yet gets its best fit computed once and cached.
            if (e == 0) {
                e = BestFit(t, u);
                block.encode[u & 0xFF] = e;
            }
            // Every cached best fit has exact false, so one such character clears lossless.
            if (!block.exact[u & 0xFF]) exactAll = false;
            out[i] = static_cast<char>(e - 1);
        }
        if (lossless) *lossless = exactAll;
        return out;
    }
    // Multi-byte code pages: convert character by character where iconv refuses.
    std::string out;
    std::string utf16 = ToUtf16LeBytes(text);
    std::string target = info->iconvName;
    IconvHandle h(iconv_open(target.c_str(), "UTF-16LE"));
    // When no converter opens, each unit becomes one "?".
    if (!h.ok()) return std::string(text.size(), '?');
    std::vector<char> buf(utf16.size() * 2 + 16);
    char* inp = utf16.data();
    size_t inleft = utf16.size();
    while (inleft > 0) {
        char* outp = buf.data();
        size_t outleft = buf.size();
        size_t r = iconv(h.h, &inp, &inleft, &outp, &outleft);
        out.append(buf.data(), buf.size() - outleft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            if (lossless) *lossless = false;
            out.push_back('?');
            // One UTF-16 unit (two bytes) is skipped for each refused character; the guard keeps
            // inleft from wrapping when fewer than two bytes remain.
            inp += 2;
            inleft -= inleft >= 2 ? 2 : inleft;
        }
    }
    return out;
}

std::string OemToAnsiBytes(std::string_view bytes) {
    // Both steps use the current system pair; a character the target lacks becomes its best fit or
    // "?".
    return WideToCodePage(CodePageToWide(bytes, SystemOemCodePage()), SystemAnsiCodePage());
}

std::string AnsiToOemBytes(std::string_view bytes) {
    return WideToCodePage(CodePageToWide(bytes, SystemAnsiCodePage()), SystemOemCodePage());
}
