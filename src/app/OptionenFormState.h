#pragma once
// What the options dialog edits, without its window: Load fills it from the
// settings globals, Apply writes it back. Most controls map one to one onto a
// number setting; they are bound by table (OptionBindings), control name to
// section and key. The rest are fields of their own.

#include <string>
#include <vector>

#include "app/GedcomScenario.h"
#include "platform/WideString.h"

enum class OptionControl {
    Check,         // check box, check group box or check-list item: 0 or 1
    InvertedCheck, // ticked means 0
    Choice,        // radio buttons of a group (in order) or a combo box: the index
    Number,        // digits-only edit: its leading decimal number, 0 when none
    Spin,          // spin edit with a range
};

struct OptionBinding {
    const char* control;  // object name; "List.3" is item 3 of a check list
    const char* section;  // settings section and key (UTF-8)
    const char* key;
    OptionControl kind;
    int min = 0;          // Spin only
    int max = 0;
};

// Every control bound by table, page by page.
const std::vector<OptionBinding>& OptionBindings();

// The leading decimal number of an edit's text (0 when there is none; too
// many digits give the largest int).
int LeadingNumber(const std::string& text);

struct OptionenFormState {
    std::vector<int> values;        // one per OptionBindings() row
    int NavigatorColor = 0;
    bool ShowSplash = true;
    bool TipsAtStart = true;
    WideString TextModules[12];     // event symbols, margins, list font name and size
    std::string Folders[5];
    int FrameDistance = 100;        // "PlatzZwischenRahmen" in per cent
    std::string BackgroundPictureFile;
    WideString TafelUeberschriftText;

    int& Value(const char* control);
    int Value(const char* control) const;

    // From the globals; the navigator colour only when asked (the dialog
    // takes it at its creation).
    void Load(bool withNavigatorColor = true);
    // The first page margin (0 left, 1 right, 2 top, 3 bottom) that is no
    // number of 0 or more; -1 when all are.
    int BadMargin() const;
    // Into the globals ("ShowSplash" written at once); the savers are the caller's.
    void Apply() const;
};

// The scenario page: its list of scenarios, the one chosen and its contents.
// The list lives between shows of the dialog as long as one is chosen.
struct ScenarioPage {
    std::vector<std::string> Names;
    int Selected = -1;
    GedcomScenario Scenario;

    std::string SelectedName() const;
    // Lists the scenarios anew (the program's "Gedcom.ini" becomes the
    // scenario "Gedcom" when there is none), chooses "GedcomSzenario" or the
    // first and reads it.
    void Rebuild(char systemSeparator, const std::string& systemFormat);
    // Reads the chosen scenario (defaults when none).
    void LoadSelected(char systemSeparator, const std::string& systemFormat);
    // Writes the page into the chosen scenario, or "Gedcom.ini" when none is
    // chosen, and sets "GedcomSzenario". False when the write failed (shown).
    bool Save();
    // Writes the page as a scenario of that name (taken from a chosen file
    // name without folder and extension) and chooses it.
    bool SaveAs(const std::string& name);
    // Asks "DeleteFile"; on Yes removes the chosen scenario's own file and
    // chooses the neighbour. True when deleted.
    bool DeleteSelected(char systemSeparator, const std::string& systemFormat);
};

// The scenario's date format from the two drop-downs (separator entry, format entry).
void ScenarioFormatFromChoice(int separatorIndex, int formatIndex, char& separator, std::string& format);
// The drop-down entries that show a date format (-1: the separator is none of them).
void ScenarioChoiceFromFormat(char separator, const std::string& format, int& separatorIndex, int& formatIndex);
// A date in the format ("dd", "MM", "yyyy" with their separator).
std::string FormatDateAs(const std::string& format, int year, int month, int day);
