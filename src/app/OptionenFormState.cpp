/*
 * Binds the options dialog's controls to settings and globals, and keeps the GEDCOM scenario
 * page's list. Load fills values with one normalized number per entry of kBindings, in table
 * order, and copies other globals (splash, tips, text modules, folders, frame distance, chart
 * heading) into members. Apply writes everything back and then derives the backup flag, sibling
 * generation limit and autosave timer. Value finds a slot by control name, so Load must run before
 * it. ScenarioPage lists the scenario files, seeds a "Gedcom" copy when there are none, and loads,
 * saves, renames or deletes the selected one; the free helpers convert between date-format choices
 * and format strings.
 */
#include "app/OptionenFormState.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <filesystem>

#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"

namespace {

using K = OptionControl;

// The general page's check list, item by item; items 2 and 5 are fields of their own.
const OptionBinding kBindings[] = {
    {"AllgemeineOptionen.0", "Allgemein", "LetzteAHN", K::Check},
    {"AllgemeineOptionen.1", "Allgemein", "GrossKlein", K::Check},
    {"AllgemeineOptionen.3", "Allgemein", "UseLookupLists", K::Check},
    {"AllgemeineOptionen.4", "Allgemein", "OpenLastUsed", K::Check},
    {"AllgemeineOptionen.6", "Allgemein", "BigIcons", K::Check},
    {"AllgemeineOptionen.7", "Allgemein", "IconText", K::Check},
    {"AllgemeineOptionen.8", "Allgemein", "RufnameOnly", K::Check},
    {"AllgemeineOptionen.9", "Allgemein", "NoSurname", K::Check},
    {"AllgemeineOptionen.10", "Allgemein", "NavigatorBild", K::InvertedCheck},
    {"AllgemeineOptionen.11", "Allgemein", "NurRufnamenImNavigator", K::Check},
    {"AllgemeineOptionen.12", "Allgemein", "EinsegnungIstKonfirmation", K::Check},
    {"AllgemeineOptionen.13", "Allgemein", "ShowGedcomReport", K::Check},
    {"AllgemeineOptionen.14", "Allgemein", "PLauchVerweise", K::Check},
    {"AllgemeineOptionen.15", "Allgemein", "NewPersonInfo", K::Check},
    {"AllgemeineOptionen.16", "Allgemein", "EndOfSortInfo", K::Check},
    {"AllgemeineOptionen.17", "Allgemein", "RefreshNamedLinks", K::Check},
    {"AllgemeineOptionen.18", "Allgemein", "RemovableDrivePicCopy", K::Check},
    {"AllgemeineOptionen.19", "Allgemein", "InsertPersonInfo", K::Check},
    // Folders page.
    {"SichKopie", "Dateien", "BackupNum", K::Spin, 0, 999},
    {"InfoText", "Dateien", "Info", K::Check},
    {"cbAutoSpeichern", "Dateien", "AutoSpeichern", K::Check},
    {"seAutoSpeichern", "Dateien", "AutoSpeichernMinuten", K::Spin, 1, 999},
    // Search page: the boxes pair with the keys in this order, not by caption.
    {"VorGeburtsnamen", "Suchen", "Name", K::Check},
    {"Beruf", "Suchen", "Partner", K::Check},
    {"Datumsfelder", "Suchen", "Beruf", K::Check},
    {"Ortsfelder", "Suchen", "GeKi", K::Check},
    {"Eltern", "Suchen", "Datum", K::Check},
    {"Partner", "Suchen", "Kirche", K::Check},
    {"GeschwisterKinder", "Suchen", "Orte", K::Check},
    {"brigeKirchenfelder", "Suchen", "Quellen", K::Check},
    {"Quellen", "Suchen", "Eltern", K::Check},
    {"Zustze", "Suchen", "Zusatz", K::Check},
    {"Uebereinstimmungen", "Suchen", "Übereinstimmung", K::Choice},
    {"GanzeWorte", "Suchen", "Worte", K::Check},
    {"GrossKleinSuche", "Suchen", "GrossKlein", K::Check},
    // List print page.
    {"ReplaceNewlines", "Druck", "ReplaceNewlines", K::Check},
    // Chart page.
    {"TafelUeberschriftCB", "Tafel", "TafelUeberschrift", K::Check},
    {"TafelUeberschriftCB", "Tafel", "TafelUeberschriftEigene", K::Choice},
    {"UseBackgroundPictureCB", "Tafel", "UseBackgroundPicture", K::Check},
    {"BackgroundPictureProportionalCB", "Tafel", "BackgroundPictureProportional", K::Check},
    {"MitBildCGB", "Tafel", "RahmenMitBilder", K::Check},
    {"TafelbilderCB", "Tafel", "Tafelbilder", K::Choice},
    {"LinienDicke", "Tafel", "LinienDicke", K::Spin, 1, 999},
    // Ancestor poster page.
    {"NichtAlleGenAT", "Ahnenposter", "ATNichtAlleGen", K::Check},
    {"MaxAnzGenAT", "Ahnenposter", "ATMaxAnzGen", K::Spin, 2, 99},
    {"GeschwisterAT", "Ahnenposter", "ATGeschwister", K::Check},
    {"GwNichtAlleGenAT", "Ahnenposter", "ATGwNichtAlleGen", K::Check},
    {"GwMaxAnzGenAT", "Ahnenposter", "ATGwMaxAnzGen", K::Spin, 1, 99},
    {"GwNachkommenAT", "Ahnenposter", "ATGeschwisterKinder", K::Check},
    {"GwPartnerAT", "Ahnenposter", "ATGeschwisterPartner", K::Check},
    {"PartnerAT", "Ahnenposter", "ATPartner", K::Check},
    {"PartnerPartnerAT", "Ahnenposter", "ATPartnerPartner", K::Check},
    {"StiefelternAT", "Ahnenposter", "ATStiefeltern", K::Check},
    {"StiefgeschwisterAT", "Ahnenposter", "ATStiefgeschwister", K::Check},
    // Descendant poster page.
    {"ZuDruckendeNF", "Stammposter", "ZuDruckendeNF", K::Choice},
    {"NichtAlleGenST", "Stammposter", "STNichtAlleGen", K::Check},
    {"MaxAnzGenST", "Stammposter", "STMaxAnzGen", K::Spin, 2, 99},
    {"ProbandenGeschwisterST", "Stammposter", "STProbandenGeschwister", K::Check},
    {"PartnerST", "Stammposter", "STPartner", K::Check},
    {"PartnerSTNFL", "Stammposter", "STNFLPartner", K::Check},
    {"PartnerPartnerST", "Stammposter", "STPartnerPartner", K::Check},
    // Scenario page switches (settings, not part of the scenario).
    {"NotesActive", "Allgemein", "UnknownGEDCOMNote", K::Check},
    {"SourcesActive", "Allgemein", "UnknownGEDCOMSource", K::Check},
    {"ReplaceOnly", "Allgemein", "UnknownGEDCOMReplaceOnly", K::Check},
    // Privacy page.
    {"GBDSLebende", "Datenschutz", "DSLebende", K::Check},
    {"GBDSLebende", "Datenschutz", "DSLRB", K::Choice},
    {"DSLAnmerkungen", "Datenschutz", "DSLAnmerkungen", K::Check},
    {"DSLQuellen", "Datenschutz", "DSLQuellen", K::Check},
    {"DSLBilder", "Datenschutz", "DSLBilder", K::Check},
    {"EditDSmaxAlter", "Datenschutz", "DSmaxAlter", K::Number},
    {"EditDSVJahretot", "Datenschutz", "DSVJahretot", K::Number},
    {"GBVerstorbene", "Datenschutz", "DSVRB", K::Choice},
    // File-association page.
    {"RGAhnDatei", "Allgemein", "AhnLink", K::Choice},
    {"RGGedDatei", "Allgemein", "GedLink", K::Choice},
    // Plausibility page.
    {"PlausiOptionen.0", "Allgemein", "PlausiBeiEingabe", K::Check},
    {"PlausiOptionen.1", "Allgemein", "PlausiDoppeltePersonen", K::Check},
    {"PlausiOptionen.2", "Allgemein", "PlausiSuchtBilder", K::Check},
    {"PlausiOptionen.3", "Allgemein", "PlausiUnbekanntesGeschlecht", K::Check},
    {"PlausiOptionen.4", "Allgemein", "PlausiKeineVerweise", K::Check},
    {"PlausiOptionen.5", "Allgemein", "PlausiUnterstriche", K::Check},
    {"PlausiOptionen.6", "Allgemein", "PlausiZukunftsdatum", K::Check},
    {"EditPlausiMinAlterGeburt", "Allgemein", "PlausiMinAlterGeburt", K::Number},
    {"EditPlausiMaxAlterGeburtW", "Allgemein", "PlausiMaxAlterGeburtW", K::Number},
    {"EditPlausiMaxAlterGeburtM", "Allgemein", "PlausiMaxAlterGeburtM", K::Number},
    {"EditPlausiMinAlterEhe", "Allgemein", "PlausiMinAlterEhe", K::Number},
    {"EditPlausiMaxDiffPartner", "Allgemein", "PlausiMaxDiffPartner", K::Number},
    {"EditPlausiMaxDiffGeschwister", "Allgemein", "PlausiMaxDiffGeschwister", K::Number},
    {"EditPlausiMaxAlter", "Allgemein", "PlausiMaxAlter", K::Number},
};

// Text module slots shown as stored texts (the event symbols) or plain text.
constexpr int kEventSymbols = 6;

// Normalizes the stored number for the control. Check gives 0 or 1. InvertedCheck flips it, so a
// stored 1 shows unchecked. Spin is clamped to its range: a BackupNum of 1500 shows 999. Number
// turns negatives into 0. Choice passes through unchanged.
int LoadValue(const OptionBinding& b) {
    int v = GetSettingNumber(b.section, b.key);
    switch (b.kind) {
    case K::Check: return v != 0 ? 1 : 0;
    case K::InvertedCheck: return v != 0 ? 0 : 1;
    case K::Spin: return std::clamp(v, b.min, b.max);
    case K::Number: return std::max(v, 0);
    case K::Choice: return v;
    }
    return v;
}

// Reverses LoadValue for saving. The InvertedCheck flip undoes itself, and Spin and Number are
// bounded again: an autosave spin of 0 is stored as 1. Check and Choice are stored exactly as
// given.
int StoreValue(const OptionBinding& b, int v) {
    switch (b.kind) {
    case K::InvertedCheck: return v != 0 ? 0 : 1;
    case K::Spin: return std::clamp(v, b.min, b.max);
    case K::Number: return std::max(v, 0);
    default: return v;
    }
}

// Takes the parent directory of a write path built for a placeholder name, which is the folder
// where scenarios are written.
std::string PerUserScenarioFolder() {
    return std::filesystem::path(GedcomScenarioWritePath("x")).parent_path().string();
}

} // namespace

// Built once on first call; entry i pairs with values[i] in OptionenFormState.
const std::vector<OptionBinding>& OptionBindings() {
    static const std::vector<OptionBinding> bindings(std::begin(kBindings), std::end(kBindings));
    return bindings;
}

// Reads the decimal digits at the start and stops at the first other character, saturating at
// INT_MAX: "12ab" gives 12, while "", "abc" and "-5" give 0. n stays at most INT_MAX, so n * 10
// cannot overflow long long.
int LeadingNumber(const std::string& text) {
    long long n = 0;
    bool any = false;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        any = true;
        n = std::min<long long>(n * 10 + (c - '0'), INT_MAX);
    }
    return any ? static_cast<int>(n) : 0;
}

// Linear search by name, where the first matching entry wins; TafelUeberschriftCB and GBDSLebende
// each appear twice, and this returns their Check slot. Throws std::out_of_range for an unknown
// name, or when values is shorter than the table because Load has not run.
int& OptionenFormState::Value(const char* control) {
    const auto& b = OptionBindings();
    for (std::size_t i = 0; i < b.size(); ++i)
        if (std::strcmp(b[i].control, control) == 0) return values.at(i);
    throw std::out_of_range(control);
}

// Reuses the non-const search, but returns a copy, so nothing is changed.
int OptionenFormState::Value(const char* control) const { return const_cast<OptionenFormState*>(this)->Value(control); }

// Clearing first keeps values index-aligned with the bindings on every reload.
void OptionenFormState::Load(bool withNavigatorColor) {
    values.clear();
    for (const OptionBinding& b : OptionBindings()) values.push_back(LoadValue(b));
    // Without the flag, the member keeps whatever color it already has.
    if (withNavigatorColor) NavigatorColor = ::NavigatorColor;
    ShowSplash = ReadShowSplash();
    TipsAtStart = Ui().TipsShowOnStartUp();
    for (int i = 0; i < 12; ++i)
        TextModules[i] = i < kEventSymbols ? DecodeStoredText(TextModuleStrings[i]) : AnsiToWide(TextModuleStrings[i]);
    for (int i = 0; i < 5; ++i) Folders[i] = FolderSettings[i];
    // The frame gap is shown in hundredths: 0.25 becomes 25, rounded to the nearest whole number.
    FrameDistance = static_cast<int>(std::lround(static_cast<double>(PlatzZwischenRahmen) * 100.0));
    BackgroundPictureFile = BackgroundPictureName;
    TafelUeberschriftText = ::TafelUeberschriftText;
}

// Checks modules 6 to 9 in turn. Each is read by StrToFloatTolerant with -1.0 as the default, and
// the result is the offset (0 to 3) of the first one below zero. For example, "abc" in module 7
// gives 1. The result is -1 when all four are zero or more.
int OptionenFormState::BadMargin() const {
    for (int i = 0; i < 4; ++i)
        if (StrToFloatTolerant(WideToUtf8(TextModules[6 + i]), -1.0) < 0) return i;
    return -1;
}

// The loop is bounded by both sizes, so an Apply without a prior Load writes no bindings.
void OptionenFormState::Apply() const {
    const auto& b = OptionBindings();
    for (std::size_t i = 0; i < b.size() && i < values.size(); ++i)
        SetSettingNumber(b[i].section, b[i].key, StoreValue(b[i], values[i]));
    ::NavigatorColor = NavigatorColor;
    WriteShowSplash(ShowSplash);
    Ui().SetTipsShowOnStartUp(TipsAtStart);
    // Kopie is only an on/off flag derived from the backup count.
    Kopie = BackupNum > 0 ? 1 : 0;
    for (int i = 0; i < 5; ++i) FolderSettings[i] = Folders[i];
    // Mirrors Load: the first six modules are encoded as stored texts, and the rest are converted
    // back to ANSI.
    for (int i = 0; i < 12; ++i)
        TextModuleStrings[i] = i < kEventSymbols ? EncodeStoredText(TextModules[i]) : WideToAnsi(TextModules[i]);
    // Inverse of Load's scaling: 25 becomes 0.25.
    PlatzZwischenRahmen = static_cast<float>(FrameDistance * 0.01);
    BackgroundPictureName = BackgroundPictureFile;
    ::TafelUeberschriftText = TafelUeberschriftText;
    // -1 when the sibling generation box is off; otherwise the chosen generation count.
    SiblingGenerationLimit = ATGwNichtAlleGen ? ATGwMaxAnzGen : -1;
    // Minutes become milliseconds in 64 bits, so large values cannot overflow int: 999 minutes
    // give 59,940,000. The clamp keeps the result within 0 to INT_MAX, and negative minutes become
    // 0.
    const long long interval = static_cast<long long>(AutoSpeichernMinuten) * 60000;
    AutoSaveTimerInterval = static_cast<int>(std::clamp<long long>(interval, 0, INT_MAX));
    // The timer runs only when autosave is checked and the interval is positive.
    AutoSaveTimerEnabled = AutoSpeichern != 0 && AutoSaveTimerInterval > 0;
}

// ---- scenarios ------------------------------------------------------------------

std::string ScenarioPage::SelectedName() const {
    // Empty when nothing is selected or the index is outside Names.
    return Selected >= 0 && Selected < static_cast<int>(Names.size()) ? Names[static_cast<std::size_t>(Selected)]
                                                                      : std::string();
}

// With no scenarios listed, copies the shipped default into the per-user folder as "Gedcom". Every
// step (exists, read, create folder, atomic write) must succeed, or the list stays empty.
void ScenarioPage::Rebuild(char systemSeparator, const std::string& systemFormat) {
    Names = ListGedcomScenarioNames();
    if (Names.empty()) {
        const std::string source = GedcomScenarioReadPath("");
        const std::string target = GedcomScenarioWritePath("Gedcom");
        std::string bytes;
        if (FileExists(source) && ReadWholeFile(source, bytes) && CreateDirectories(PerUserScenarioFolder()) &&
            WriteFileAtomic(target, bytes))
            Names.push_back("Gedcom");
    }
    // Selects the current scenario GedcomSzenario if it is listed, else the first entry, else -1
    // for an empty list.
    auto it = std::find(Names.begin(), Names.end(), GedcomSzenario);
    Selected = it != Names.end() ? static_cast<int>(it - Names.begin()) : (Names.empty() ? -1 : 0);
    LoadSelected(systemSeparator, systemFormat);
}

// With nothing selected, starts from a default scenario carrying the system's date separator and
// format.
void ScenarioPage::LoadSelected(char systemSeparator, const std::string& systemFormat) {
    if (Selected < 0) {
        Scenario = GedcomScenario{};
        Scenario.DateSeparator = systemSeparator;
        Scenario.ShortDateFormat = systemFormat;
        return;
    }
    Scenario = ReadGedcomScenario(SelectedName(), systemSeparator, systemFormat);
}

// Makes the selected name current and returns whether the write succeeded.
bool ScenarioPage::Save() {
    const std::string name = SelectedName();
    const bool ok = WriteGedcomScenario(name, Scenario);
    GedcomSzenario = name;
    return ok;
}

// An empty name, or one without a relative path, shows the saving problem and changes nothing. If
// the write fails, the selection stays as it was.
bool ScenarioPage::SaveAs(const std::string& name) {
    if (GedcomScenarioRelativePath(name).empty() || name.empty()) {
        ShowProblemWhileSavingFile(name);
        return false;
    }
    if (!WriteGedcomScenario(name, Scenario)) return false;
    GedcomSzenario = name;
    // A new name is appended; an existing name is simply reselected.
    auto it = std::find(Names.begin(), Names.end(), name);
    if (it == Names.end()) {
        Names.push_back(name);
        it = Names.end() - 1;
    }
    Selected = static_cast<int>(it - Names.begin());
    return true;
}

bool ScenarioPage::DeleteSelected(char systemSeparator, const std::string& systemFormat) {
    if (Selected < 0) return false;
    const std::string name = SelectedName();
    // Only Yes deletes; the close box answers no.
    if (ShowMessageBox(FormatLangTextS("DeleteFile", Utf8ToWide(name)), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES)
        return false;
    // Removes the file from the per-user write folder.
    DeleteFileIfExists(GedcomScenarioWritePath(name));
    Names.erase(Names.begin() + Selected);
    // Deleting the last entry moves the selection up one; deleting the only entry leaves -1, which
    // then loads the default scenario.
    if (Selected >= static_cast<int>(Names.size())) Selected = static_cast<int>(Names.size()) - 1;
    LoadSelected(systemSeparator, systemFormat);
    return true;
}

// Separator index 1 is '/', 2 is '-', and any other is '.'. For example, indices (1, 2) give '/'
// and "yyyy/MM/dd". An unknown format index means day first.
void ScenarioFormatFromChoice(int separatorIndex, int formatIndex, char& separator, std::string& format) {
    separator = separatorIndex == 1 ? '/' : separatorIndex == 2 ? '-' : '.';
    const std::string s(1, separator);
    switch (formatIndex) {
    case 1: format = "MM" + s + "dd" + s + "yyyy"; break;
    case 2: format = "yyyy" + s + "MM" + s + "dd"; break;
    case 3: format = "yyyy" + s + "dd" + s + "MM"; break;
    default: format = "dd" + s + "MM" + s + "yyyy"; break;
    }
}

// An unknown separator gives -1. The format is judged only by its first and last letters:
// "yyyy-MM-dd" gives 2, and an empty or unrecognized format gives 0.
void ScenarioChoiceFromFormat(char separator, const std::string& format, int& separatorIndex, int& formatIndex) {
    separatorIndex = separator == '.' ? 0 : separator == '/' ? 1 : separator == '-' ? 2 : -1;
    formatIndex = 0;
    if (format.empty()) return;
    const char first = format.front();
    const char last = format.back();
    if (first == 'd' && last == 'y') formatIndex = 0;
    else if (first == 'M' && last == 'y') formatIndex = 1;
    else if (first == 'y' && last == 'd') formatIndex = 2;
    else if (first == 'y' && last == 'M') formatIndex = 3;
}

// Replaces "yyyy" with a four-digit year and "MM" or "dd" with two digits; every other character
// is copied as it is. For example, "dd.MM.yyyy" with 987, 3, 5 gives "05.03.0987".
std::string FormatDateAs(const std::string& format, int year, int month, int day) {
    std::string out;
    char buf[8];
    for (std::size_t i = 0; i < format.size();) {
        // compare stops at the end of format, so a trailing "yy" does not match "yyyy" and is
        // copied literally.
        auto starts = [&](const char* p) { return format.compare(i, std::strlen(p), p) == 0; };
        if (starts("yyyy")) {
            std::snprintf(buf, sizeof buf, "%04d", year);
            out += buf;
            i += 4;
        } else if (starts("MM") || starts("dd")) {
            std::snprintf(buf, sizeof buf, "%02d", format[i] == 'M' ? month : day);
            out += buf;
            i += 2;
        } else {
            out += format[i++];
        }
    }
    return out;
}
