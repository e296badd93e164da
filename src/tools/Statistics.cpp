/*
 * Counts one kind of value over every person of FamilyList, lays the counts out as a pie chart
 * view and writes them as a table file. CountStatistic walks the persons once, feeding
 * CountPerson's values into a StatisticCounter, whose Entries merges texts of equal locale rank.
 * LayoutStatistic sorts those entries by count and tie key, picks the slices and the rest, and
 * builds the captions. StatisticCsvBytes and WriteStatisticTable turn a view's rows into bytes,
 * and ChooseStatisticFile finds the path and format row to save to. A count also leaves WorkNumber
 * set on each person.
 */
#include "tools/Statistics.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "app/DataFolders.h"
#include "app/FileQuestions.h"
#include "app/Language.h"
#include "app/Progress.h"
#include "model/Dates.h"
#include "model/Person.h"
#include "model/PersonDates.h"
#include "model/PersonTexts.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "platform/UiServices.h"
#include "app/Settings.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "reports/ReportFormats.h"

// ---- Counting -------------------------------------------------------------------

void StatisticCounter::Add(WideStringView text) {
    // Exact texts are counted first, each keeping the position where it was first met; locale
    // merging waits until Entries, so Add does no locale comparison.
    const auto [it, added] = index_.try_emplace(WideString(text), static_cast<int>(exact_.size()));
    if (added) exact_.push_back({WideString(text), 0});
    ++exact_[static_cast<std::size_t>(it->second)].count;
}

std::vector<StatisticEntry> StatisticCounter::Entries() const {
    std::vector<WideString> texts;
    texts.reserve(exact_.size());
    for (const StatisticEntry& e : exact_) texts.push_back(e.text);
    // Texts that get the same rank become one entry: one met first with count 3 and a later one of
    // equal rank with count 1 give a single entry of 4 under the first text.
    const std::vector<std::uint32_t> ranks = LocaleRanksTextW(texts);
    // Equal ranks make one entry, placed and spelt where the first of them was met.
    std::unordered_map<std::uint32_t, std::size_t> byRank;
    std::vector<StatisticEntry> out;
    for (std::size_t i = 0; i < exact_.size(); ++i) {
        const auto [it, added] = byRank.try_emplace(ranks[i], out.size());
        if (added) out.push_back(exact_[i]);
        else out[it->second].count += exact_[i].count;
    }
    return out;
}

namespace {

constexpr std::array<StatisticCommand, StatisticKindCount> kCommands = {{
    {StatisticKind::Genders, "Geschlecht1", "genders", "gender", false},
    {StatisticKind::BirthNames, "Geburtsnamen1", "BirthNames", "BirthName", true},
    {StatisticKind::FirstNames, "Vornamen1", "FirstNames", "FirstName", true},
    {StatisticKind::Places, "Orte1", "Places", "Place", true},
    {StatisticKind::Occupations, "Berufe1", "Occupations", "Occupation", true},
    {StatisticKind::Confessions, "Konfessionen1", "Confessions", "Confession", true},
    {StatisticKind::Living, "Lebend1", "BigLiving", "Status", false},
    {StatisticKind::ChildCount, "AnzahlKinder1", "ChildCount", "ChildCount", false},
    {StatisticKind::AgeOfLiving, "AlterLebende1", "AgeOfLiving", "AgeOfLiving", false},
    {StatisticKind::AgeOfDied, "AlterVerstorbene1", "AgeOfDied", "AgeOfDied", false},
    {StatisticKind::AgeOfMarriageFemale, "AlterbeiHeiratweiblich1", "AgeOfMarriageFemale", "AgeOfMarriageFemale", false},
    {StatisticKind::AgeOfMarriageMale, "AlterbeiHeiratmnnlich1", "AgeOfMarriageMale", "AgeOfMarriageMale", false},
    {StatisticKind::AgeFirstChildFemale, "AlterbeierstemKindweiblich1", "AgeFirstChildFemale", "AgeFirstChildFemale", false},
    {StatisticKind::AgeFirstChildMale, "AlterbeierstemKindmnnlich1", "AgeFirstChildMale", "AgeFirstChildMale", false},
}};

WideString Decimal(long long n) { return AsciiToWide(std::to_string(n)); }

// "lo - hi years"; the class width is 10 or 5.
WideString AgeClass(int age, int width, const WideString& years) {
    // Only 10 picks the factor 0.1; any other width uses 0.2, which fits a width of 5. Age 37:
    // width 10 gives 3.7, so 3 and 30, "30 - 39"; width 5 gives 7.4, so 7 and 35, "35 - 39".
    const double factor = width == 10 ? 0.1 : 0.2;
    const int lower = static_cast<int>(age * factor) * width;
    return Decimal(lower) + u" - " + Decimal(lower + width - 1) + u" " + years;
}

bool Present(const char* text) { return !IsEmptyText(text); }

// The smallest age above 0 at a later date of the person's (marriages or
// children's births); 0 when none counts.
int FirstEventAge(const TPerson* p, bool children) {
    // Each event with a known year and a positive age competes, and the smallest age wins.
    // Marriages at 31 and 24 give 24. A birth without a year gives 0 whatever the events say.
    const DmyDate birth = ReadDmyDate(GetText(p, 2));
    const int year = birth.year;
    int best = 0;
    auto consider = [&](const char* date) {
        if (!Present(date)) return;
        const DmyDate event = ReadDmyDate(date);
        const int a = YearsBetweenDmy(birth, event);
        if (a > 0 && event.year > 0 && (best == 0 || a < best)) best = a;
    };
    if (children) {
        const int count = GetChildCount(p);
        for (int i = 0; i < count; ++i)
            if (const TPerson* child = GetChild(p, i)) consider(GetText(child, 2));
    } else {
        const int count = GetPartnerCount(p);
        for (int i = 0; i < count; ++i) consider(GetMarriageDate(p, i));
    }
    return best > 0 && year > 0 ? best : 0;
}

void CountPerson(StatisticKind kind, const TPerson* p, StatisticCounter& counter, int& total,
                 const std::array<WideString, 6>& words) {
    // total counts values, not persons: one person can add several places or first names.
    auto add = [&](const char* stored) {
        ++total;
        counter.Add(StoredToWide(stored));
    };
    switch (kind) {
    case StatisticKind::Genders:
        ++total;
        // Sex 1 to 3 picks the male, female or unknown word. Any other value still raises total
        // but adds no entry, so it ends up in the rest of the layout.
        if (p->Sex >= 1 && p->Sex <= 3) counter.Add(words[static_cast<std::size_t>(p->Sex - 1)]);
        break;
    case StatisticKind::BirthNames:
        // Only a null text is skipped here; the other text kinds test with Present.
        if (GetText(p, 0)) add(GetText(p, 0));
        break;
    case StatisticKind::FirstNames: {
        const char* given = GetText(p, 1);
        if (!Present(given)) break;
        const WideString wide = StoredToWide(given);
        // The words are counted in the ANSI form but taken from the wide form by index, last word
        // first. Stripping the call name marks lets a marked and an unmarked name count as one
        // text.
        for (int i = CountWords(StoredToAnsi(given)) - 1; i >= 0; --i) {
            ++total;
            counter.Add(StripCallNameMarksW(GetWordW(wide, i)));
        }
        break;
    }
    case StatisticKind::Places: {
        auto place = [&](const char* text) {
            if (Present(text)) add(text);
        };
        // Birth and death related places, each marriage place and three extra texts each count on
        // their own, so a place named twice in one person counts twice.
        place(GetText(p, 3));
        place(GetText(p, 28));
        const int partners = GetPartnerCount(p);
        for (int i = 0; i < partners; ++i) place(GetMarriagePlace(p, i));
        place(GetExtraText(p, 3));
        place(GetExtraText(p, 7));
        place(GetExtraText(p, 9));
        break;
    }
    case StatisticKind::Occupations:
        if (Present(GetText(p, 4))) add(GetText(p, 4));
        break;
    case StatisticKind::Confessions:
        if (Present(GetExtraText(p, 0))) add(GetExtraText(p, 0));
        break;
    case StatisticKind::Living:
        ++total;
        counter.Add(IsLiving(p) ? words[3] : words[4]);
        break;
    case StatisticKind::ChildCount:
        ++total;
        counter.Add(Decimal(GetChildCount(p)));
        break;
    case StatisticKind::AgeOfLiving:
    case StatisticKind::AgeOfDied: {
        // AgeOfLiving takes only living persons and AgeOfDied only the others; a negative age is
        // left out of total too.
        if (IsLiving(p) != (kind == StatisticKind::AgeOfLiving)) break;
        const int age = GetAgeInYears(p);
        if (age < 0) break;
        ++total;
        counter.Add(AgeClass(age, 10, words[5]));
        break;
    }
    case StatisticKind::AgeOfMarriageFemale:
    case StatisticKind::AgeOfMarriageMale:
    case StatisticKind::AgeFirstChildFemale:
    case StatisticKind::AgeFirstChildMale: {
        const bool female =
            kind == StatisticKind::AgeOfMarriageFemale || kind == StatisticKind::AgeFirstChildFemale;
        const bool children =
            kind == StatisticKind::AgeFirstChildFemale || kind == StatisticKind::AgeFirstChildMale;
        // GetSex is compared with 1 for female and 0 for male; a person without a birth text is
        // skipped.
        if (!Present(GetText(p, 2)) || GetSex(p) != (female ? 1 : 0)) break;
        const int age = FirstEventAge(p, children);
        if (age <= 0) break;
        ++total;
        counter.Add(AgeClass(age, 5, words[5]));
        break;
    }
    }
}

} // namespace

const std::array<StatisticCommand, StatisticKindCount>& StatisticCommands() { return kCommands; }

const StatisticCommand* FindStatisticCommand(std::string_view menuItem) {
    for (const StatisticCommand& c : kCommands)
        if (menuItem == c.menuItem) return &c;
    return nullptr;
}

StatisticCount CountStatistic(StatisticKind kind, bool showProgress) {
    if (showProgress) {
        // The window needs the count first: the walk that gives it numbers the persons too.
        SetProgressCount(NumberPersonList(FamilyList));
        ProgressSetCaption(GetLangText("CreatingStatistics"));
        ProgressShow();
    }
    const std::array<WideString, 6> words = {GetLangText("male"),   GetLangText("female"), GetLangText("unknown"),
                                             GetLangText("living"), GetLangText("dead"),   GetLangText("years")};
    StatisticCounter counter;
    StatisticCount result;
    // One walk numbers (unless done above), counts the persons and counts the
    // values: on a large family each walk of the list costs as much as the counting.
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        // With progress shown, NumberPersonList has already set WorkNumber; without it this walk
        // sets it.
        if (showProgress) ShowProgress(result.persons, 1, 1);
        else p->WorkNumber = result.persons;
        ++result.persons;
        CountPerson(kind, p, counter, result.total, words);
    }
    if (showProgress) ProgressClose();
    result.entries = counter.Entries();
    return result;
}

// ---- Order ------------------------------------------------------------------------

namespace {

// A text as the tie order sees it: each character's ANSI byte with the ASCII
// letters in upper case, or 256 + its code for characters the code page lacks.
std::vector<std::uint32_t> TieKey(const WideString& text) {
    // ASCII letters are upper-cased by hand. Another character gives its single ANSI byte when the
    // code page holds it, otherwise 256 plus its code, so such characters sort after every byte.
    std::vector<std::uint32_t> key;
    key.reserve(text.size());
    const int codePage = SystemAnsiCodePage();
    for (char16_t c : text) {
        if (c < 0x80) {
            key.push_back(c >= u'a' && c <= u'z' ? static_cast<std::uint32_t>(c - 32) : c);
            continue;
        }
        bool lossless = false;
        const std::string byte = WideToCodePage(WideStringView(&c, 1), codePage, &lossless);
        key.push_back(lossless && byte.size() == 1 ? static_cast<unsigned char>(byte[0])
                                                   : 256u + static_cast<std::uint32_t>(c));
    }
    return key;
}

} // namespace

int CompareStatisticEntries(const StatisticEntry& a, const StatisticEntry& b) {
    // A higher count comes first. Equal counts go by tie key, and 0 comes only for equal keys,
    // such as "abc" and "ABC".
    if (a.count != b.count) return a.count > b.count ? -1 : 1;
    const auto ka = TieKey(a.text), kb = TieKey(b.text);
    if (ka == kb) return 0;
    return ka < kb ? -1 : 1;
}

void SortStatisticEntries(std::vector<StatisticEntry>& entries) {
    // Each key is built once per entry rather than in every comparison; the stable sort over
    // indices keeps first-met order where count and key are both equal.
    std::vector<std::vector<std::uint32_t>> keys;
    keys.reserve(entries.size());
    for (const StatisticEntry& e : entries) keys.push_back(TieKey(e.text));
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        if (entries[x].count != entries[y].count) return entries[x].count > entries[y].count;
        return keys[x] < keys[y];
    });
    std::vector<StatisticEntry> sorted;
    sorted.reserve(entries.size());
    for (std::size_t i : order) sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

int StatisticPercent(int x, int total) {
    if (total <= 0) return 0;
    // Rounds half up: 1 of 8 is 12.5 and gives 13, 1 of 3 gives 33. A total of zero or less gives
    // 0.
    return static_cast<int>(static_cast<double>(x) / total * 100.0 + 0.5);
}

int StatisticSliceCount(const std::vector<StatisticEntry>& sorted) {
    const int count = static_cast<int>(sorted.size());
    // Past nine entries, slices stop before a run of equal counts that would cross from slice into
    // rest. Counts 9,7,5,5,5,5,5,5,5,3 step n down from 8 while neighbours match, to 2. When the
    // first eight are all equal, 8 is kept, since stepping down would reach 0.
    if (count <= 9) return std::min(count, 8); // of nine, the ninth is the rest
    int n = 8;
    if (sorted[0].count == sorted[7].count) return n;
    while (n > 0 && sorted[static_cast<std::size_t>(n)].count == sorted[static_cast<std::size_t>(n - 1)].count) --n;
    return n;
}

// Walks with GetNextPerson, apart from the walk in CountStatistic.
int CountStatisticPersons() {
    int n = 0;
    for (const TPerson* p = GetFirstPerson(FamilyList); p; p = GetNextPerson(p)) ++n;
    return n;
}

StatisticView LayoutStatistic(const WideString& title, const WideString& columnCaption, bool textList,
                              std::vector<StatisticEntry> entries, int total, int personCount) {
    StatisticView v;
    v.caption = GetLangText("Statistics") + u" - " + title;
    SortStatisticEntries(entries);
    // No pie is shown for a total of zero. restCount holds every value outside the slices,
    // including values that made no entry.
    v.pieVisible = total > 0;
    v.pieMaximum = total > 0 ? total : 0;
    v.slices = StatisticSliceCount(entries);
    auto percent = [&](int x) { return Decimal(StatisticPercent(x, total)) + u"%"; };
    int sliced = 0;
    for (int i = 0; i < v.slices; ++i) {
        const StatisticEntry& e = entries[static_cast<std::size_t>(i)];
        StatisticLegendRow& row = v.legend[static_cast<std::size_t>(i)];
        row.visible = true;
        row.text = e.text;
        row.percent = percent(e.count);
        v.values[static_cast<std::size_t>(i)] = e.count;
        sliced += e.count;
    }
    v.restCount = total - sliced;
    v.rest.visible = v.restCount > 0;
    if (v.rest.visible) v.rest.percent = percent(v.restCount);
    // With exactly nine entries the eight slices leave the ninth as the rest, so the rest shows
    // its text; otherwise it is labelled Rest.
    v.rest.text = entries.size() == 9 ? entries[8].text : GetLangText("Rest");
    // Text kinds show how many values came from how many persons; the others show how many of the
    // persons were counted.
    v.summary = textList ? Decimal(total) + u" " + title + u" " + FormatLangTextI("FromXPersons", personCount)
                         : FormatLangTextII("XofYPersons", total, personCount);
    v.columnCaption = columnCaption;
    v.countCaption = GetLangText("Count");
    v.rows = std::move(entries);
    return v;
}

// ---- The table file -----------------------------------------------------------------

namespace {

// A spreadsheet reads every cell as data: a leading formula character is kept as text.
WideString Quoted(const WideString& text) {
    // An inner quote is doubled: a"b becomes "a""b".
    WideString out = u"\"";
    for (char16_t c : FormulaAsText(text)) {
        out += c;
        if (c == u'"') out += u'"';
    }
    return out + u"\"";
}

} // namespace

std::string StatisticCsvBytes(const StatisticView& view) {
    std::vector<std::pair<WideString, WideString>> cells;
    cells.reserve(view.rows.size() + 1);
    cells.emplace_back(view.columnCaption, view.countCaption);
    for (const StatisticEntry& e : view.rows) cells.emplace_back(e.text, Decimal(e.count));
    // The ANSI form with ';' between cells is used only when every caption, text and count
    // converts without loss; otherwise the whole file is UTF-16LE with tabs.
    bool ansi = true;
    for (const auto& [text, count] : cells) {
        bool lossless = true;
        WideToAnsi(text, &lossless);
        bool countLossless = true;
        WideToAnsi(count, &countLossless);
        if (!lossless || !countLossless) {
            ansi = false;
            break;
        }
    }
    std::string bytes;
    if (ansi) {
        for (const auto& [text, count] : cells) bytes += WideToAnsi(Quoted(text) + u";" + Quoted(count) + u"\n");
        return bytes;
    }
    // The byte order mark FF FE is written first, then each character low byte first.
    bytes = "\xFF\xFE";
    for (const auto& [text, count] : cells) {
        for (char16_t c : Quoted(text) + u"\t" + Quoted(count) + u"\n") {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
    }
    return bytes;
}

bool WriteStatisticTable(const std::string& path, const StatisticView& view) {
    // False as soon as opening, writing or committing fails.
    AtomicFileWriter out(path);
    return out.Open() && out.Write(StatisticCsvBytes(view)) && out.Commit();
}

namespace {
const char* const kSaveExtensions[] = {".csv", ".bmp", ".gif", ".jpg", ".png", ".tif"};
}

int StatisticSaveRowOfExtension(const std::string& path) {
    // The extension is compared in lower case, so "stats.PNG" gives row 5; an unknown extension
    // gives 0.
    const std::string ext = AnsiLower(FileExtension(path));
    for (int i = 0; i < 6; ++i)
        if (ext == kSaveExtensions[i]) return i + 1;
    return 0;
}

// A row outside 1 to 6 gives an empty extension.
const char* StatisticSaveExtension(int row) { return row >= 1 && row <= 6 ? kSaveExtensions[row - 1] : ""; }

StatisticSaveChoice ChooseStatisticFile(int preselectedRow, const WideString& caption, const WideString& title,
                                        const WideString& filter) {
    StatisticSaveChoice choice;
    for (;;) {
        FileDialogRequest request;
        request.title = title;
        request.filter = filter;
        request.filterRow = preselectedRow;
        // The dialog starts in the folder of FolderSettings[2] with the caption as the file name.
        request.path = JoinPath(FolderSettings[2], WideToUtf8(caption));
        const FileDialogResult answer = Ui().SaveFileDialog(request);
        if (!answer.accepted) return choice;
        // A filter row outside 1 to 6 falls back to row 1, the table file.
        const int row = answer.filterRow >= 1 && answer.filterRow <= 6 ? answer.filterRow : 1;
        const std::string chosen = answer.path;
        // The typed extension is replaced by that of the row: "stats.txt" saved with row 5 becomes
        // "stats.png".
        choice.path = chosen.substr(0, chosen.size() - FileExtension(chosen).size()) + StatisticSaveExtension(row);
        choice.row = row;
        // The one overwrite question, asked after the extension has been replaced.
        if (MayOverwriteFile(choice.path)) {
            choice.chosen = true;
            return choice;
        }
        // A declined overwrite reopens the dialog on the row just used; cancelling returns a
        // choice whose chosen stays false.
        preselectedRow = row;
    }
}
