#pragma once
// The statistics of the open family: fourteen value distributions counted
// over all persons, their order, the window's layout of slices, legend,
// summary and grid, and the table file the window saves.
//
// - Values are counted by their exact text first and merged afterwards by the
//   locale's case-insensitive collation, each distinct text collated once;
//   two texts that compare equal make one entry shown in the form met first.
// - The order: larger counts first; equal counts by their texts in the system
//   ANSI code page, ASCII letters without regard to case; characters the code
//   page cannot hold sort after all others by their code point (never as "?").
// - Counting changes nothing but the persons' work numbers.
// - The table file: quotes inside a text are doubled, a leading formula
//   character is kept as text (FormulaAsText); ANSI with ";" when every
//   cell survives the code page, else UTF-16 LE with its byte-order mark and TAB.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/WideString.h"

struct TPerson;

struct StatisticEntry {
    WideString text;
    int count = 0;
};

// The entry list of a command: add or increment by text.
class StatisticCounter {
public:
    void Add(WideStringView text);
    // The distinct values merged by the locale's case-insensitive collation,
    // in the order first met.
    std::vector<StatisticEntry> Entries() const;

private:
    std::vector<StatisticEntry> exact_; // by exact text, in the order first met
    std::unordered_map<WideString, int> index_;
};

// The fourteen statistics, in the order of the menu.
enum class StatisticKind : int {
    Genders,
    BirthNames,
    FirstNames,
    Places,
    Occupations,
    Confessions,
    Living,
    ChildCount,
    AgeOfLiving,
    AgeOfDied,
    AgeOfMarriageFemale,
    AgeOfMarriageMale,
    AgeFirstChildFemale,
    AgeFirstChildMale,
};
inline constexpr int StatisticKindCount = 14;

struct StatisticCommand {
    StatisticKind kind;
    const char* menuItem;  // object name of the menu item
    const char* titleKey;  // language keys
    const char* columnKey;
    bool textList;         // the summary's wording for texts
};
const std::array<StatisticCommand, StatisticKindCount>& StatisticCommands();
// The row of a menu item's object name; null when none.
const StatisticCommand* FindStatisticCommand(std::string_view menuItem);

struct StatisticCount {
    std::vector<StatisticEntry> entries; // in the order first met
    int total = 0;
    int persons = 0; // persons of the family, for the summary
};
// Walks every person of the family from the first (progress through the
// progress window when showProgress) and counts; the persons are numbered on
// the way (the progress window needs their number before the walk).
StatisticCount CountStatistic(StatisticKind kind, bool showProgress = false);

// Negative when a goes before b, positive when after, 0 when tied.
int CompareStatisticEntries(const StatisticEntry& a, const StatisticEntry& b);
// Sorts in that order (ties keep their order).
void SortStatisticEntries(std::vector<StatisticEntry>& entries);

// trunc(x / total * 100 + 0.5) in floating point; 0 for a total of 0.
int StatisticPercent(int x, int total);

// What the window shows for one statistic.
struct StatisticLegendRow {
    bool visible = false;
    WideString text;
    WideString percent; // "13%"
};
struct StatisticView {
    WideString caption;            // "Statistics - title"
    bool pieVisible = false;       // total above 0
    int pieMaximum = 0;            // the total (0: the pie keeps its old values)
    std::array<int, 8> values{};   // slice counts
    int slices = 0;
    std::array<StatisticLegendRow, 8> legend;
    StatisticLegendRow rest;       // visible when the rest is above 0
    int restCount = 0;
    WideString summary;
    WideString columnCaption;
    WideString countCaption;
    std::vector<StatisticEntry> rows; // the grid's rows below the header, sorted
};
// Sorts entries and lays them out; texts come from the current language.
StatisticView LayoutStatistic(const WideString& title, const WideString& columnCaption, bool textList,
                              std::vector<StatisticEntry> entries, int total, int personCount);
// The number of slices for sorted entries (at most eight).
int StatisticSliceCount(const std::vector<StatisticEntry>& sorted);
// The persons of the family (0 without one).
int CountStatisticPersons();

// The table file's bytes: the header row (column caption, count caption), then
// each row's text and count.
std::string StatisticCsvBytes(const StatisticView& view);

// Writes the table file through a temporary file that replaces path only on
// success; false when anything failed (an older file then stays).
bool WriteStatisticTable(const std::string& path, const StatisticView& view);

// The save dialog's row (1 CSV, 2 BMP, 3 GIF, 4 JPEG, 5 PNG, 6 TIFF) of a file
// name's extension, without regard to case; 0 for any other.
int StatisticSaveRowOfExtension(const std::string& path);
// The row's extension (".csv" ... ".tif").
const char* StatisticSaveExtension(int row);

// The save command's questions: the save dialog (the row preselected, the
// output folder, the window caption as the proposed name) until a name is
// chosen whose file, with the row's extension, does not exist or may be
// overwritten; not chosen when the dialog is cancelled.
struct StatisticSaveChoice {
    bool chosen = false;
    std::string path;
    int row = 1;
};
StatisticSaveChoice ChooseStatisticFile(int preselectedRow, const WideString& caption, const WideString& title,
                                        const WideString& filter);
