/*
 * Writes the open family as GEDCOM 5.5.1, GedML or GEDCOM XML 6.0, and runs the save command
 * around that writer. WriteGedcomStream builds one GedcomExportRun that holds the output, the
 * options, the result, the date word lists and a date cache. It writes the prolog and header,
 * numbers the persons, then calls the record writers in a fixed order for each dialect, passing
 * each writer its pass number for the progress bar. Stored dates are turned into GEDCOM dates by
 * the cheapest reading that succeeds, falling back to a cached general reading. ExportGedcomFile
 * streams into an atomic writer, commits the file, and only then touches file names, change state
 * and messages.
 */
#include "files/GedcomExport.h"

#include <cstdlib>
#include <streambuf>

#include "app/Language.h"
#include "app/Progress.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "files/GedcomExportRun.h"
#include "files/GedcomImport.h"
#include "model/ChangeState.h"
#include "model/GedcomDate.h"
#include "model/Media.h"
#include "model/PersonTexts.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/Locale.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "platform/Product.h"

namespace {

constexpr const char* kProductWeb = "https://www.kinsgrove.example";
constexpr const char* kProductMail = "info@kinsgrove.example";

// Only a to z are changed; every other byte, including any at 0x80 and above, is kept as it is.
std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// In GEDCOM XML 6.0 the header ends after its SUBM pointer, with no DATE, FILE, GEDC, CHAR or PLAC
// lines. That pointer must name the record id that WriteGedcomSubmitter writes: @CN1@ in 6.0,
// @SUBM@ otherwise.
void WriteHeader(GedcomExportRun& run) {
    GedcomOutput& out = run.out;
    const bool v60 = out.dialect == GedcomDialect60;
    WriteGedcomTag(out, 0, "HEAD");
    WriteGedcomText(out, 1, "SOUR", UpperAscii(ProductName));
    WriteGedcomText(out, 2, "VERS", "1.05");
    WriteGedcomText(out, 2, "NAME", ProductDisplayName);
    WriteGedcomText(out, 2, "CORP", "Quorvik GmbH");
    WriteGedcomText(out, 3, "WWW", kProductWeb);
    WriteGedcomText(out, 3, "EMAIL", kProductMail);
    WriteGedcomText(out, 1, "DEST", "ANSTFILE");
    if (!v60) {
        // The date and time come from out.clock, so a run given a fixed clock writes the same
        // header every time.
        WriteGedcomText(out, 1, "DATE", FormatGedcomDate(out.clock));
        WriteGedcomText(out, 2, "TIME", FormatGedcomTime(out.clock));
    }
    WriteGedcomLine(out, 1, "SUBM", v60 ? "@CN1@" : "@SUBM@");
    if (v60) return;
    WriteGedcomText(out, 1, "FILE", StoredToOutputText(run.options.fileName, out.utf8));
    WriteGedcomTag(out, 1, "GEDC");
    WriteGedcomText(out, 2, "VERS", "5.5.1");
    WriteGedcomText(out, 2, "FORM", "LINEAGE-LINKED");
    WriteGedcomText(out, 1, "CHAR", out.utf8 ? "UTF-8" : "ANSI");
    // An ANSI file names its code page number in a VERS line below CHAR, so a reader can decode
    // its bytes.
    if (!out.utf8) WriteGedcomText(out, 2, "VERS", std::to_string(SystemAnsiCodePage()));
    // Freely typed places follow no form: only one the imported file declared is declared again.
    if (!ImportPlaceForm.empty()) {
        WriteGedcomTag(out, 1, "PLAC");
        WriteGedcomText(out, 2, "FORM", StoredToOutputText(ImportPlaceForm, out.utf8));
    }
}

// Writes level-1 lines, so it must run while HEAD is still open, before the submitter record.
// WriteGedcomStream also calls it after numbering, which is what sets WorkNumber.
void WriteStartPerson(GedcomExportRun& run) {
    // The usual start (mode 0, no person chosen) is what a file without the line gives.
    if (StartPersonMode < 0 || (StartPersonMode == 0 && !StartPerson)) return;
    WriteGedcomText(run.out, 1, "_NAVM", std::to_string(StartPersonMode));
    TPerson* start = StartPerson.get();
    // _NAVI is written only for a start person who received an export number; otherwise _NAVM
    // stands alone.
    if (start && start->WorkNumber > 0) WriteGedcomLine(run.out, 2, "_NAVI", PersonRef(start));
}

// Output to an atomic file writer.
class AtomicStreamBuf : public std::streambuf {
public:
    // No put area is set, so every character reaches the writer through xsputn or overflow.
    explicit AtomicStreamBuf(AtomicFileWriter& w) : w_(w) {}

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // Returning 0 on a failed write makes the ostream set badbit, which GedcomOutput::Failed
        // can then see.
        return w_.Write(s, static_cast<std::size_t>(n)) ? n : 0;
    }
    int_type overflow(int_type c) override {
        // Writing EOF is a no-op that counts as success: not_eof turns it into a non-EOF value.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return w_.Write(&ch, 1) ? c : traits_type::eof();
    }

private:
    AtomicFileWriter& w_;
};

// The extension is compared without regard to case, so "family.ged" and "FAMILY.GED" both match.
bool HasGedExtension(const std::string& path) {
    return UpperAscii(FileExtension(path)) == ".GED";
}

// The language texts of the items GedcomExportResult::notWritten names.
struct NotWrittenItem {
    std::string_view what;
    const char* key;
};
// Maps each <what> word of GedcomExportResult::notWritten to its language text. An entry whose
// word is not listed still counts in the total but shows no line.
constexpr NotWrittenItem kNotWrittenItems[] = {
    {"FatherName", LANG_KEY("NotExported.FatherName")},   {"MotherName", LANG_KEY("NotExported.MotherName")},
    {"SiblingName", LANG_KEY("NotExported.SiblingName")}, {"ChildName", LANG_KEY("NotExported.ChildName")},
    {"PartnerName", LANG_KEY("NotExported.PartnerName")}, {"MarriageData", LANG_KEY("NotExported.MarriageData")},
    {"FamilyLines", LANG_KEY("NotExported.FamilyLines")}, {"KeptLines", LANG_KEY("NotExported.KeptLines")},
    {"PictureLines", LANG_KEY("NotExported.PictureLines")}, {"NamesFamily", LANG_KEY("NotExported.NamesFamily")},
    {"NamesOtherKind", LANG_KEY("NotExported.NamesOtherKind")}, {"Incomplete", LANG_KEY("NotExported.Incomplete")},
    {"Cut", LANG_KEY("NotExported.Cut")},                 {"Long", LANG_KEY("NotExported.Long")},
    {"SharedText", LANG_KEY("NotExported.SharedText")},
};

// What the export could not write, by person and item: the first lines and the count.
WideString NotWrittenText(const std::vector<std::string>& notWritten) {
    // The message names only the first kShown entries; the heading counts all of them.
    constexpr std::size_t kShown = 20;
    WideString text = FormatLangCount("xEntriesNotExported", static_cast<long long>(notWritten.size()));
    std::vector<const TPerson*> persons;
    // The persons are gathered in list order, so persons[n - 1] is the person whose WorkNumber is
    // n. This holds because the export numbers from the first person and leaves FamilyList there.
    for (const TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) persons.push_back(p);
    for (std::size_t i = 0; i < notWritten.size() && i < kShown; ++i) {
        // "@I<n>@ What [TAG]" or "What TAG" for lines of no person.
        std::string_view line = notWritten[i];
        WideString who;
        // For "@I12@ KeptLines NOTE", n is 12 and who is that person's given names. The line then
        // becomes "KeptLines NOTE", giving what "KeptLines" and tag "NOTE". "Cut ADDR" has no
        // prefix, so who stays empty.
        if (line.rfind("@I", 0) == 0) {
            const std::size_t end = line.find("@ ", 2);
            // Without "@ ", or with a number atoi cannot read, n is 0 and no name is shown.
            const std::size_t n = end == std::string_view::npos ? 0 : static_cast<std::size_t>(std::atoi(std::string(line.substr(2, end - 2)).c_str()));
            if (n >= 1 && n <= persons.size()) who = DecodeStoredText(FormatGivenNames(persons[n - 1])) + u": ";
            if (end != std::string_view::npos) line.remove_prefix(end + 2);
        }
        const std::size_t blank = line.find(' ');
        const std::string_view what = line.substr(0, blank);
        const WideString tag = blank == std::string_view::npos ? WideString() : DecodeStoredText(line.substr(blank + 1));
        for (const NotWrittenItem& item : kNotWrittenItems)
            if (item.what == what) text += u"\n" + who + FormatLangTextS(item.key, tag);
    }
    // With 25 entries, 20 lines are shown, followed by a line about 5 more.
    if (notWritten.size() > kShown) text += u"\n" + FormatLangTextI("xMoreNotExported", static_cast<long long>(notWritten.size() - kShown));
    return text;
}

// Bytes at 0x80 and above fail whether char is signed (they are below ' ') or unsigned (they are
// above '~').
bool IsPrintableAscii(std::string_view s) {
    for (char c : s)
        if (c < ' ' || c > '~') return false;
    return true;
}

char AsciiUpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsAsciiWord(WideStringView w) {
    for (char16_t c : w)
        if (c < u' ' || c > u'~') return false;
    return true;
}

// Only called after IsAsciiWord, so each UTF-16 unit fits in one char unchanged.
std::string NarrowAsciiWord(WideStringView w) {
    std::string s;
    for (char16_t c : w) s += static_cast<char>(c);
    return s;
}

// The words of the language that printable ASCII text can hold (a word with
// other letters never matches it), in the order the general rules try them.
GedcomExportRun::AsciiDateWords AsciiDateWordsOf(const DisplayDateWords& words) {
    // Every qualifier is kept even when none of its words are ASCII. Its tag and its place in the
    // order then still match the general rules.
    GedcomExportRun::AsciiDateWords ascii;
    for (const DisplayDateWords::Qualifier& q : words.qualifiers) {
        GedcomExportRun::AsciiDateWords::Qualifier a;
        a.tag = q.tag;
        for (const WideString& w : q.openers)
            if (IsAsciiWord(w)) a.openers.push_back(NarrowAsciiWord(w));
        for (const WideString& w : q.closers)
            if (IsAsciiWord(w)) a.closers.push_back(NarrowAsciiWord(w));
        ascii.qualifiers.push_back(std::move(a));
    }
    for (const WideString& w : words.eras)
        if (IsAsciiWord(w)) ascii.eras.push_back(NarrowAsciiWord(w));
    return ascii;
}

// The text begins with the upper-case word in any case.
bool StartsWithUpper(std::string_view text, std::string_view word) {
    // Only the text is upper-cased, so a word that holds a lower-case letter never matches.
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (AsciiUpperChar(text[i]) != word[i]) return false;
    return true;
}

// The first position where the word starts, in any case. An empty word is found at 0.
std::size_t FindUpper(std::string_view text, std::string_view word) {
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at)
        if (StartsWithUpper(text.substr(at), word)) return at;
    return std::string_view::npos;
}

// Only blanks are trimmed; tabs and other spacing stay.
std::string_view TrimBlanksView(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The general reading of a display date (DisplayDateToGedcom) step by step
// for printable ASCII text, without wide copies: qualifier words, the TO and
// AND words of ranges and the dates between them. False where the text takes
// the general rules after all (an era word, a date with blanks or of another
// form than FastStoredDateToGedcom reads, ranges nested too deep).
bool AsciiWordDateToGedcom(const GedcomExportRun::AsciiDateWords& words, std::string_view text, int depth,
                           std::string& out) {
    // For example, with a qualifier tag ABT whose opener is "CA.", the text "ca. 1920" gives t = "
    // 1920". No closer is found, so remaining is "1920", the fast reading gives "1920", and out
    // becomes "ABT 1920".
    constexpr int kDeepest = 32; // as deep as the general rules follow ranges
    const std::string_view trimmed = TrimBlanksView(text);
    out.clear();
    // Empty or blank text reads as an empty date at any depth.
    if (trimmed.empty()) return true;
    if (depth > kDeepest) return false;
    std::string_view t = trimmed;
    std::string result, tail;
    bool found = false;
    // Qualifier words are only tried when the text has a blank: a single word is a date or
    // nothing.
    if (t.find(' ') != std::string_view::npos) {
        for (const GedcomExportRun::AsciiDateWords::Qualifier& q : words.qualifiers) {
            for (const std::string& probe : q.openers) {
                if (!StartsWithUpper(t, probe)) continue;
                found = true;
                // Several openers in a row stack their tags, separated by blanks, in the order of
                // words.qualifiers.
                if (!result.empty()) result += ' ';
                result += q.tag;
                t.remove_prefix(probe.size());
                for (const std::string& needle : q.closers) {
                    const std::size_t pos = FindUpper(t, needle);
                    if (pos == std::string_view::npos) continue;
                    std::string inner;
                    // The date after the closer is read by the same rules one level deeper. Its
                    // failure fails the whole text, and its result ends the output as tail.
                    if (!AsciiWordDateToGedcom(words, t.substr(pos + 1), depth + 1, inner)) return false;
                    tail.assign(1, ' ');
                    tail += inner;
                    // What stays in t is the part between the opener and the closer.
                    t = t.substr(0, pos);
                    break;
                }
            }
        }
    }
    const std::string_view remaining = TrimBlanksView(t);
    // The text was qualifier words and a closed range only, so the tags and the tail are the whole
    // date.
    if (found && remaining.empty()) {
        out = result + tail;
        return true;
    }
    // A text that ends in an era word, and is longer than that word, is left to the general rules.
    for (const std::string& era : words.eras)
        if (remaining.size() > era.size() && StartsWithUpper(remaining.substr(remaining.size() - era.size()), era))
            return false;
    std::string date;
    // Whatever remains must be one word that FastStoredDateToGedcom reads; anything else falls
    // back to the general rules.
    if (remaining.find(' ') != std::string_view::npos || !FastStoredDateToGedcom(remaining, date)) return false;
    out = std::move(result);
    if (!out.empty()) out += ' ';
    out += date;
    out += tail;
    return true;
}

} // namespace

// The person's WorkNumber is its progress position within the pass.
void GedcomExportRun::Progress(const TPerson* person, int pass) { ProgressAt(static_cast<int>(person->WorkNumber), pass); }

void GedcomExportRun::ProgressAt(int number, int pass) {
    const int position = ProgressPosition(number, pass, passes);
    // The bar is only redrawn when its position moves, so calling this for every person costs
    // little.
    if (position == lastProgress) return;
    lastProgress = position;
    ShowProgress(number, pass, passes);
}

// Tries the cheapest readings first: the fast stored form, then the plain form, then the ASCII
// word reader, whose result must pass IsGedcomDateValue. Only then does it use the cache or the
// general rules. A null or empty stored date gives an empty result.
std::string GedcomDateText(GedcomExportRun& run, const char* stored) {
    if (!stored || !*stored) return {};
    if (std::string fast; FastStoredDateToGedcom(stored, fast)) return fast;
    if (std::optional<std::string> plain = PlainStoredDateToGedcom(stored)) return std::move(*plain);
    const std::string_view key(stored);
    // Most dates with words ("ca. 1920", "vor 12.05.1850") are read without the cache.
    if (std::string ascii; IsPrintableAscii(key) && AsciiWordDateToGedcom(run.asciiDateWords, key, 0, ascii) &&
                           IsGedcomDateValue(ascii))
        return ascii;
    // Other dates with words: the many repeated ones are worked out once.
    if (const auto it = run.dates.find(key); it != run.dates.end()) return it->second;
    std::string gedcom = OutWide(run, StoredDateToGedcom(key, run.dateWords));
    // Each distinct text is converted once per export; later equal texts are found at the cache
    // lookup above.
    run.dates.emplace(key, gedcom);
    return gedcom;
}

// The same order of readings as GedcomDateText, but with a wide result and no cache.
WideString GedcomDateWide(GedcomExportRun& run, const char* stored) {
    if (!stored || !*stored) return {};
    if (std::string fast; FastStoredDateToGedcom(stored, fast)) return AsciiToWide(fast);
    if (std::optional<std::string> plain = PlainStoredDateToGedcom(stored)) return AsciiToWide(*plain);
    const std::string_view key(stored);
    if (std::string ascii; IsPrintableAscii(key) && AsciiWordDateToGedcom(run.asciiDateWords, key, 0, ascii) &&
                           IsGedcomDateValue(ascii))
        return AsciiToWide(ascii);
    return StoredDateToGedcom(key, run.dateWords);
}

std::string OutText(const GedcomExportRun& run, const char* stored) { return CStrToOutputText(stored, run.Utf8()); }

// Returns a view of stored itself when every byte is below 0x80, since ASCII needs no conversion.
// Otherwise it returns a view of the converted buffer, valid only while buffer stays unchanged.
// Null gives an empty view.
std::string_view OutView(const GedcomExportRun& run, const char* stored, std::string& buffer) {
    if (!stored) return {};
    unsigned char bits = 0;
    const char* end = stored;
    // OR-ing all the bytes leaves the high bit set if any byte has it.
    for (; *end; ++end) bits |= static_cast<unsigned char>(*end);
    const std::string_view text(stored, static_cast<std::size_t>(end - stored));
    if (bits < 0x80) return text;
    buffer = StoredToOutputText(text, run.Utf8());
    return buffer;
}
std::string OutWide(const GedcomExportRun& run, WideStringView text) { return WideToOutputText(text, run.Utf8()); }

std::string GedcomMediaPath(const TPerson* person, int position) {
    std::string path = GetMediaFullPath(person, position);
    // Without a full path, the folder and the file name are joined instead.
    if (path.empty()) path = GetMediaFolder(person, position) + GetMediaFileName(person, position);
    return path;
}

std::string GedcomMediaForm(const std::string& path) {
    // A stored picture path may be another program's Windows path.
    const std::string dotted = FileExtension(ExtractMediaFileName(path));
    // No extension, or a lone dot, gives "unknown". Otherwise the result is the extension
    // lower-cased without its dot: "C:\Pics\Anna.JPG" gives "jpg".
    if (dotted.size() < 2) return "unknown";
    std::string ext = dotted.substr(1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

void WriteGedcomSubmitter(GedcomExportRun& run) {
    GedcomOutput& out = run.out;
    WriteGedcomLine(out, 0, out.dialect == GedcomDialect60 ? "@CN1@" : "@SUBM@", "SUBM");
    // Empty lines ahead of the name name no one: an empty NAME is read back as no originator.
    const std::string originator(OriginatorFromName(OriginatorText));
    if (!originator.empty()) WriteGedcomText(out, 1, "NAME", OutWide(run, GetTextLineW(originator.c_str(), 1)));
    // The address: its line and at most three CONT lines, further lines joined
    // into the last. An address takes no CONC: a long line goes on in CONT
    // lines, and what four lines cannot hold is cut (and reported).
    constexpr std::size_t room = GedcomMaxLineBytes - 2 - std::char_traits<char>::length("2 CONT ");
    std::vector<std::string> address;
    // The lines after the name in one pass (a final line break adds none), each up to a CR.
    const std::string_view text(originator);
    // Starting after the first line break skips the name. The loop condition means a final line
    // break adds no empty line.
    std::size_t next = text.find('\n');
    while (next != std::string_view::npos && next + 1 < text.size()) {
        const std::size_t start = next + 1;
        next = text.find('\n', start);
        std::string_view line = text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
        line = line.substr(0, line.find('\r'));
        std::string rest = OutWide(run, DecodeStoredText(line));
        // A long line is split at room, or at GedcomCutPosition's cut when that lies between 1 and
        // room. Splitting stops while one address slot must stay free; the rest of the line goes
        // whole into the next slot.
        while (rest.size() > room && address.size() + 1 < kMaxAddressLines) {
            std::size_t cut = GedcomCutPosition(rest, room, out.utf8);
            if (cut == 0 || cut > room) cut = room;
            address.push_back(rest.substr(0, cut));
            rest.erase(0, cut);
        }
        address.push_back(std::move(rest));
    }
    // Empty lines at the end are no address (and an empty ADDR no reader wants).
    while (!address.empty() && address.back().empty()) address.pop_back();
    // Lines beyond the limit are joined into the last slot, so the ADDR line and its CONT lines
    // never exceed kMaxAddressLines.
    if (address.size() > kMaxAddressLines) {
        const std::vector<std::string_view> views(address.begin(), address.end());
        address[kMaxAddressLines - 1] = JoinAddressLines(views, kMaxAddressLines - 1);
        address.resize(kMaxAddressLines);
    }
    for (std::string& line : address) {
        if (line.size() <= room) continue;
        std::size_t cut = room;
        while (cut > 0 && out.utf8 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.resize(cut);
        out.cutTags.emplace_back("ADDR");
    }
    for (std::size_t i = 0; i < address.size(); ++i)
        WriteGedcomText(out, i == 0 ? 1 : 2, i == 0 ? "ADDR" : "CONT", address[i]);
    // Kept submitter lines are only written outside GEDCOM XML 6.0.
    if (out.dialect != GedcomDialect60) WriteKeptSubmitterLines(run);
}

void WriteGedcomMediaRecords(GedcomExportRun& run, int pass) {
    int number = 0;
    // Once the gathering passes have run, only run.mediaPersons are walked. Progress for all
    // persons is then shown after the loop instead of per person.
    const std::vector<TPerson*>& persons = run.gathered ? run.mediaPersons : run.persons;
    for (std::size_t at = 0; at < persons.size(); ++at) {
        TPerson* p = persons[at];
        PrefetchPersons(persons, at);
        const int count = GetMediaCount(p);
        for (int i = 0; i < count; ++i) {
            const std::string path = GedcomMediaPath(p, i);
            // A picture with no path gets no record and uses no number, so the @O<n>@ numbers stay
            // consecutive across all persons.
            if (path.empty()) continue;
            WriteGedcomLine(run.out, 0, "@O" + std::to_string(++number) + "@", "OBJE");
            const std::string title = GetMediaTitle(p, i);
            // 6.0 always writes TITL, even when empty; the other dialects leave out an empty
            // title.
            if (!title.empty() || run.out.dialect == GedcomDialect60)
                WriteGedcomText(run.out, 1, "TITL", StoredToOutputText(title, run.Utf8()));
            WriteGedcomText(run.out, 1, "FILE", StoredToOutputText(path, run.Utf8()));
            WriteGedcomText(run.out, 1, "FORM", GedcomMediaForm(path));
        }
        if (!run.gathered) run.Progress(p, pass);
    }
    if (run.gathered)
        for (std::size_t at = 0; at < run.persons.size(); ++at) run.ProgressAt(static_cast<int>(at) + 1, pass);
    run.result.mediaRecords = number;
}

GedcomExportResult WriteGedcomStream(std::ostream& stream, const GedcomExportOptions& options) {
    GedcomExportResult result;
    // Every attached file is looked for in the same few folders, some of them twice.
    const ScopedFolderListings listings;
    GedcomOutput out(stream, options.dialect, options.utf8, options.clock);
    // The values are positional and must follow the field order of GedcomExportRun.
    GedcomExportRun run{out, options, result, nullptr, {}, 2, {}, {}, {}, {}, {}, -1, {}, false, {}, {}, {}, {},
                        DisplayDateWords::FromLanguage(), {}, {}, {}, {}, {}, {}};
    run.asciiDateWords = AsciiDateWordsOf(run.dateWords);
    // The number of passes must match the highest pass number handed to the writers below: 2, 3 or
    // 7.
    run.passes = options.dialect == GedcomDialect551 ? 2 : options.dialect == GedcomDialectGedML ? 3 : 7;

    WriteXmlProlog(out);
    WriteHeader(run);
    // Rewinds FamilyList to its first person before numbering; the header promises that it stays
    // there.
    FamilyList = GetFirstPerson(FamilyList);
    run.first = FamilyList;
    // GEDCOM XML 6.0 writes no family with the one spouse: it reports what it holds.
    run.persons = NumberGedcomPersons(run.first, options.dialect != GedcomDialect60);
    // Every dialect runs the passes that gather before those that use the lists.
    run.gathered = true;
    result.persons = static_cast<int>(run.persons.size());
    // One more step than there are persons, so the bar does not reach its end before the trailer
    // is written.
    SetProgressCount(result.persons + 1);
    if (options.dialect != GedcomDialect60) {
        // The kept reference map must exist before any writer turns kept pointers into export
        // references.
        BuildKeptReferenceMap(run);
        WriteStartPerson(run);
        WriteGedcomSubmitter(run);
        WriteGedcomIndividuals(run, 1);
        WriteGedcomFamilies(run, 2);
        if (options.dialect == GedcomDialectGedML) WriteGedcomMediaRecords(run, 3);
        WriteKeptRecords(run);
    } else {
        // 6.0 writes families first, then individuals in two passes, with marriage events between
        // them, then the submitter, sources, media and godparents.
        WriteGedcom60Families(run, 1);
        WriteGedcom60Individuals(run, 2, false);
        WriteGedcom60MarriageEvents(run, 3);
        WriteGedcom60Individuals(run, 4, true);
        WriteGedcomSubmitter(run);
        WriteGedcom60Sources(run, 5);
        WriteGedcomMediaRecords(run, 6);
        WriteGedcom60Godparents(run, 7);
    }
    WriteGedcomTrailer(out);
    for (const std::string& tag : out.cutTags) result.notWritten.push_back("Cut " + tag);
    for (const std::string& tag : out.longTags) result.notWritten.push_back("Long " + tag);
    // written reflects only the stream's state; committing the file is checked by the caller.
    result.written = !out.Failed();
    // Frees the numbering records; the WorkNumber values stay on the persons.
    FreeGedcomImportRecords(run.persons);
    return result;
}

namespace {
// Holds the last export's message until the next export clears it.
WideString lastNotWrittenText;
} // namespace

const WideString& LastExportNotWrittenText() { return lastNotWrittenText; }

int ExportGedcomFile(int dialect, bool askName, bool utf8) {
    // Cleared first, so a failed export leaves no text from an earlier one.
    lastNotWrittenText.clear();
    const std::string target = TargetFileName;
    AtomicFileWriter writer(target);
    // A target that cannot be opened ends the command before the progress bar is shown and before
    // anything changes.
    if (!writer.Open()) {
        ShowCouldNotOpenFile();
        return 0;
    }
    ShowFileWaitCursor(true);
    ProgressSetCaption(GetLangText("SaveFile"));
    ProgressShow();

    GedcomExportOptions options;
    options.dialect = dialect;
    options.utf8 = utf8;
    options.fileName = FileNamePart(target);
    options.confirmationIsConf = EinsegnungIstKonfirmation != 0;
    GedcomExportResult result;
    {
        // The stream and its buffer end in this scope, before the writer's state is checked and
        // the file is committed.
        AtomicStreamBuf buf(writer);
        std::ostream stream(&buf);
        result = WriteGedcomStream(stream, options);
    }
    // Success needs a clean stream, a writer without errors and a committed file. Only then is the
    // new file announced.
    const bool ok = result.written && !writer.Failed() && writer.Commit();
    if (ok) NewFileInPlace(target);
    ProgressClose();
    ShowFileWaitCursor(false);

    if (!ok) {
        WideString text = FormatLangTextS("ProblemWhileSaving", DecodeStoredText(target));
        // The full-drive hint is added when the writer saw a full disk or the target's drive is
        // now full.
        if (writer.DiskFull() || DriveOfPathIsFull(target)) text += u"\n\n" + GetLangText("DriveIsFull");
        ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The document type file goes beside the XML file; without it the export stands all the same.
    if (dialect != GedcomDialect551) {
        const char* dtd = dialect == GedcomDialectGedML ? "gedml.dtd" : "GEDCOM60.dtd";
        const std::string source = ProgramFolder() + "/" + dtd;
        // A missing document type file, or a failed copy, does not fail the export.
        if (FileExists(source)) CopyFileReplace(source, FolderPart(target) + dtd);
    }
    // After a save dialog, the family's current name is only replaced when it has none yet.
    if (!askName || CurrentFamilyFileName.empty()) {
        LastFileName = target;
        CurrentFamilyFileName = target;
    }
    // The change state is cleared only when the family's file name is empty or ends in .GED. A
    // family kept under another kind of file name stays marked as changed.
    if (LastFileName.empty() || HasGedExtension(LastFileName)) ClearModified();
    if (!result.notWritten.empty()) {
        lastNotWrittenText = NotWrittenText(result.notWritten);
        ShowMessageBox(lastNotWrittenText, MB_OK | MB_ICONASTERISK);
    }
    // A file written with some items it could not hold still counts as success.
    return 1;
}
