/*
 * Defines the program's settings globals and describes nearly all of them as `Setting` tables
 * grouped by section. The number defaults are applied when this file's namespace-scope objects are
 * initialised. `LoadSettings` opens the file once; `LoadFrom` then reads the tables in a fixed
 * order, with derived values, fallbacks, folders and the window rectangle worked in between, and
 * the registered tables last. Each saver writes its own subset in a single `RunSettingWriter` run.
 * Dialogs reach the numbers by section and key through `FindNumberSetting`, which searches
 * `kNumberTables` first and then the registered tables.
 */
#include "app/Settings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>

#include "app/DataFolders.h"
#include "app/Language.h"
#include "app/SettingTable.h"
#include "app/SettingsHooks.h"
#include "app/StandardWarnings.h"
#include "platform/StoredText.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/IniText.h"
#include "platform/ProfileIni.h"

// Numbers get their defaults from the setting tables below when the program starts.
std::string TextModuleStrings[12];

// The indexes follow `kFolderKeys`: 0..2 are the working folders, 3 is "Bilder" and 4 is
// "Tafelbilder". Only `ReadFolders` fills them.
std::string FolderSettings[5];
int BackupNum;
std::int16_t Kopie;
std::int16_t Info;
std::uint8_t AutoSpeichern;
int AutoSpeichernMinuten;
std::string GedcomSzenario;
// In milliseconds; it keeps this 15-minute value until `LoadFrom` derives it from
// `AutoSpeichernMinuten`.
int AutoSaveTimerInterval = 15 * 60000;
bool AutoSaveTimerEnabled = true;

TListPrintOptions ListPrintOptions;
std::uint8_t PbPrintPics;
int ReplaceNewlines;

std::uint8_t TafelUeberschrift;
std::uint8_t TafelUeberschriftEigene;
WideString TafelUeberschriftText;
float PlatzZwischenRahmen;
int LinienDicke;
std::uint8_t UseBackgroundPicture;
std::uint8_t BackgroundPictureProportional;
std::string BackgroundPictureName;
std::uint8_t RahmenMitBilder;
int Tafelbilder;

int ATMaxAnzGen;
std::uint8_t ATNichtAlleGen;
std::uint8_t ATPartner;
std::uint8_t ATPartnerPartner;
std::uint8_t ATGeschwister;
std::uint8_t ATGeschwisterPartner;
std::uint8_t ATGeschwisterKinder;
int ATGwMaxAnzGen;
std::uint8_t ATGwNichtAlleGen;
int ATStil;
std::uint8_t ATStiefeltern;
std::uint8_t ATStiefgeschwister;
// Stays -1 when `ATGwNichtAlleGen` is off; otherwise `LoadFrom` copies `ATGwMaxAnzGen` into it.
int SiblingGenerationLimit = -1;

int STStil;
int STMaxAnzGen;
std::uint8_t STNichtAlleGen;
std::uint8_t STPartner;
std::uint8_t STPartnerPartner;
std::uint8_t STNFLPartner;
std::uint8_t STProbandenGeschwister;
int ZuDruckendeNF;

TSearchOptions SearchOptions;

int DSLebende;
int DSLRB;
int DSLAnmerkungen;
int DSLQuellen;
int DSLBilder;
int DSmaxAlter;
int DSVRB;
int DSVJahretot;

std::int16_t LetzteAHN;
int GrossKlein;
int UseLookupLists;
int RufnameOnly;
int NoSurname;
int HTMLColor;
int HTMLColor1;
int HTMLColor2;
int HTMLColor3;
int HTMLColor4;
int HTMLColor5;
int HTMLFont;
int HTMLPics;
int HTMLDatenschutz;
int AhnLink;
int GedLink;
int OpenLastUsed;
std::string LastFileName;
int BigIcons;
int IconText;
int UnknownGEDCOMNote;
int UnknownGEDCOMSource;
int UnknownGEDCOMReplaceOnly;
int SuchlisteVorab;
int GeschlosseneSuchgruppe;
int NavigatorBild;
int VornamenZuerstImNavigator;
int NurRufnamenImNavigator;
int EinsegnungIstKonfirmation;
int PlausiSuchtBilder;
int PlausiBeiEingabe;
int PlausiDoppeltePersonen;
int PlausiUnbekanntesGeschlecht;
int PlausiKeineVerweise;
int PlausiUnterstriche;
int PlausiZukunftsdatum;
int PlausiMinAlterGeburt;
int PlausiMaxAlterGeburtM;
int PlausiMaxAlterGeburtW;
int PlausiMinAlterEhe;
int PlausiMaxDiffPartner;
int PlausiMaxDiffGeschwister;
int PlausiMaxAlter;
int ShowGedcomReport;
int PLauchVerweise;
int NewPersonInfo;
int InsertPersonInfo;
int EndOfSortInfo;
std::uint8_t RefreshNamedLinks;
int RemovableDrivePicCopy;
int ShowNavigator;
int NavigatorColor;
// `ReadShowSplash` keeps this in step with the file.
std::uint8_t ShowSplashFlag = 1;

TWindowBounds MainWindowBounds;
// `ReadWindowRect` also falls back to 3 for any stored state other than 1 or 3.
std::int16_t MainWindowShowState = 3;

namespace {

// Section names as written in the source (UTF-8); SettingFileName turns them into the file's form.
constexpr const char* kTextbausteine = "Textbausteine";
constexpr const char* kRaender = "Ränder";
constexpr const char* kSchrift = "Schrift";
constexpr const char* kDateien = "Dateien";
constexpr const char* kDruck = "Druck";
constexpr const char* kTafel = "Tafel";
constexpr const char* kAhnenposter = "Ahnenposter";
constexpr const char* kStammposter = "Stammposter";
constexpr const char* kSuchen = "Suchen";
constexpr const char* kDatenschutz = "Datenschutz";
constexpr const char* kAllgemein = "Allgemein";
constexpr const char* kPosition = "Position";

// Serves both as `NavigatorColor`'s table default and as the value `LoadFrom` forces, because that
// key is only written.
constexpr int kNavigatorColorAtStart = 0xFBF8F0;

// The rows' kinds, named short in the tables below.
using Kind = SettingKind;

// ---- the tables -------------------------------------------------------------------

const Setting kTextModules[] = {
    {kTextbausteine, "geboren", Kind::Text, &TextModuleStrings[0], 0, "*"},
    {kTextbausteine, "getauft", Kind::Text, &TextModuleStrings[1], 0, "~"},
    {kTextbausteine, "eingesegnet", Kind::Text, &TextModuleStrings[2], 0, "", LANG_KEY("blessed")},
    {kTextbausteine, "geheiratet", Kind::Text, &TextModuleStrings[3], 0, "oo"},
    {kTextbausteine, "gestorben", Kind::Text, &TextModuleStrings[4], 0, "+"},
    {kTextbausteine, "begraben", Kind::Text, &TextModuleStrings[5], 0, "[]"},
    {kRaender, "links", Kind::Text, &TextModuleStrings[6], 0, "2.54"},
    {kRaender, "rechts", Kind::Text, &TextModuleStrings[7], 0, "2.54"},
    {kRaender, "oben", Kind::Text, &TextModuleStrings[8], 0, "2.54"},
    {kRaender, "unten", Kind::Text, &TextModuleStrings[9], 0, "2.54"},
    {kSchrift, "Name", Kind::Text, &TextModuleStrings[10], 0, "Arial"},
    {kSchrift, "Größe", Kind::IntText, &TextModuleStrings[11], 10},
};

// The order must match the `FolderSettings` indexes that `ReadFolders` and `SaveGeneralSettings`
// use.
const char* const kFolderKeys[5] = {"Familien", "Suchbegriffe", "Ausgaben", "Bilder", "Tafelbilder"};

// `LoadFrom` reads row 1 (Kopie) a second time by its index, so the rows must not be reordered.
const Setting kDateienNumbers[] = {
    {kDateien, "BackupNum", Kind::Int, &BackupNum, 5},
    {kDateien, "Kopie", Kind::Int, &Kopie, 1},
    {kDateien, "Info", Kind::Int, &Info, 1},
    {kDateien, "AutoSpeichern", Kind::Bool, &AutoSpeichern, 1},
    {kDateien, "AutoSpeichernMinuten", Kind::Int, &AutoSpeichernMinuten, 15},
};

const Setting kGedcomSzenario{kDateien, "GedcomSzenario", Kind::Text, &GedcomSzenario};

const Setting kDruckKeys[] = {
    {kDruck, "Liste", Kind::Int, &ListPrintOptions.Liste, 0},
    {kDruck, "Linie", Kind::Int, &ListPrintOptions.Linie, 0},
    {kDruck, "ALSortierung", Kind::Int, &ListPrintOptions.ALSortierung, 0},
    {kDruck, "GenArt", Kind::Int, &ListPrintOptions.GenArt, 0},
    {kDruck, "GenMax", Kind::Int, &ListPrintOptions.GenMax, 2},
    {kDruck, "GenLetzt", Kind::Int, &ListPrintOptions.GenLetzt, 2},
    {kDruck, "Geschwister", Kind::Int, &ListPrintOptions.Geschwister, 0},
    {kDruck, "Partner", Kind::Int, &ListPrintOptions.Partner, 0},
    {kDruck, "FLSortierung", Kind::Int, &ListPrintOptions.FLSortierung, 0},
    {kDruck, "PersDaten", Kind::Int, &ListPrintOptions.PersDaten, 15},
    {kDruck, "GLnurLebende", Kind::Bool, &ListPrintOptions.GLnurLebende, 1},
    {kDruck, "GLmaxAlter", Kind::Int, &ListPrintOptions.GLmaxAlter, 120},
    {kDruck, "GLKurznamen", Kind::Bool, &ListPrintOptions.GLKurznamen, 1},
    {kDruck, "PbPrintPics", Kind::Bool, &PbPrintPics, 1},
    {kDruck, "ReplaceNewlines", Kind::Int, &ReplaceNewlines, 0},
};

// PlatzZwischenRahmen is stored as whole percent: 100 in the file is 1.0f in the global.
const Setting kTafelKeys[] = {
    {kTafel, "TafelUeberschrift", Kind::Bool, &TafelUeberschrift, 1},
    {kTafel, "TafelUeberschriftEigene", Kind::Bool, &TafelUeberschriftEigene, 0},
    {kTafel, "TafelUeberschriftText", Kind::StoredWide, &TafelUeberschriftText, 0, "", LANG_KEY("MyFamily")},
    {kTafel, "PlatzZwischenRahmen", Kind::Percent, &PlatzZwischenRahmen, 100},
    {kTafel, "LinienDicke", Kind::Int, &LinienDicke, 5},
    {kTafel, "UseBackgroundPicture", Kind::Bool, &UseBackgroundPicture, 0},
    {kTafel, "BackgroundPictureProportional", Kind::Bool, &BackgroundPictureProportional, 0},
    {kTafel, "BackgroundPictureName", Kind::Text, &BackgroundPictureName},
    {kTafel, "RahmenMitBilder", Kind::Bool, &RahmenMitBilder, 0},
    {kTafel, "Tafelbilder", Kind::Int, &Tafelbilder, 0},
};

// ATGwNichtAlleGen and ATGwMaxAnzGen together give `SiblingGenerationLimit` at load.
const Setting kAhnenposterKeys[] = {
    {kAhnenposter, "ATMaxAnzGen", Kind::Int, &ATMaxAnzGen, 4},
    {kAhnenposter, "ATNichtAlleGen", Kind::Bool, &ATNichtAlleGen, 0},
    {kAhnenposter, "ATPartner", Kind::Bool, &ATPartner, 0},
    {kAhnenposter, "ATPartnerPartner", Kind::Bool, &ATPartnerPartner, 0},
    {kAhnenposter, "ATGeschwister", Kind::Bool, &ATGeschwister, 0},
    {kAhnenposter, "ATGeschwisterPartner", Kind::Bool, &ATGeschwisterPartner, 0},
    {kAhnenposter, "ATGeschwisterKinder", Kind::Bool, &ATGeschwisterKinder, 0},
    {kAhnenposter, "ATGwMaxAnzGen", Kind::Int, &ATGwMaxAnzGen, 2},
    {kAhnenposter, "ATGwNichtAlleGen", Kind::Bool, &ATGwNichtAlleGen, 0},
    {kAhnenposter, "ATStil", Kind::Int, &ATStil, 0},
    {kAhnenposter, "ATStiefeltern", Kind::Bool, &ATStiefeltern, 0},
    {kAhnenposter, "ATStiefgeschwister", Kind::Bool, &ATStiefgeschwister, 0},
};

const Setting kStammposterKeys[] = {
    {kStammposter, "STStil", Kind::Int, &STStil, 0},
    {kStammposter, "STMaxAnzGen", Kind::Int, &STMaxAnzGen, 4},
    {kStammposter, "STNichtAlleGen", Kind::Bool, &STNichtAlleGen, 0},
    {kStammposter, "STPartner", Kind::Bool, &STPartner, 0},
    {kStammposter, "STPartnerPartner", Kind::Bool, &STPartnerPartner, 0},
    {kStammposter, "STNFLPartner", Kind::Bool, &STNFLPartner, 0},
    {kStammposter, "STProbandenGeschwister", Kind::Bool, &STProbandenGeschwister, 0},
    {kStammposter, "ZuDruckendeNF", Kind::Int, &ZuDruckendeNF, 2},
};

// Every switch starts on except the last three (Worte, GrossKlein, Phonetisch).
const Setting kSuchenKeys[] = {
    {kSuchen, "Name", Kind::Bool, &SearchOptions.Names, 1},
    {kSuchen, "Partner", Kind::Bool, &SearchOptions.Occupation, 1},
    {kSuchen, "Beruf", Kind::Bool, &SearchOptions.Dates, 1},
    {kSuchen, "GeKi", Kind::Bool, &SearchOptions.Places, 1},
    {kSuchen, "Datum", Kind::Bool, &SearchOptions.ParentNames, 1},
    {kSuchen, "Kirche", Kind::Bool, &SearchOptions.PartnerNames, 1},
    {kSuchen, "Orte", Kind::Bool, &SearchOptions.ChildSiblingNames, 1},
    {kSuchen, "Quellen", Kind::Bool, &SearchOptions.ChurchFields, 1},
    {kSuchen, "Eltern", Kind::Bool, &SearchOptions.Sources, 1},
    {kSuchen, "Zusatz", Kind::Bool, &SearchOptions.Notes, 1},
    {kSuchen, "Übereinstimmung", Kind::Bool, &SearchOptions.AnyWord, 1},
    {kSuchen, "Worte", Kind::Bool, &SearchOptions.WholeWords, 0},
    {kSuchen, "GrossKlein", Kind::Bool, &SearchOptions.CaseSensitive, 0},
    {kSuchen, "Phonetisch", Kind::Bool, &SearchOptions.Phonetic, 0},
};

const Setting kDatenschutzKeys[] = {
    {kDatenschutz, "DSLebende", Kind::Int, &DSLebende, 1},
    {kDatenschutz, "DSLRB", Kind::Int, &DSLRB, 0},
    {kDatenschutz, "DSLAnmerkungen", Kind::Int, &DSLAnmerkungen, 0},
    {kDatenschutz, "DSLQuellen", Kind::Int, &DSLQuellen, 0},
    {kDatenschutz, "DSLBilder", Kind::Int, &DSLBilder, 0},
    {kDatenschutz, "DSmaxAlter", Kind::Int, &DSmaxAlter, 120},
    {kDatenschutz, "DSVRB", Kind::Int, &DSVRB, 0},
    {kDatenschutz, "DSVJahretot", Kind::Int, &DSVJahretot, 50},
};

// [Allgemein], in runs of the order the savers write them.
const Setting kNameSwitches[] = {
    {kAllgemein, "LetzteAHN", Kind::Bool, &LetzteAHN, 1},
    {kAllgemein, "GrossKlein", Kind::Bool, &GrossKlein, 0},
    {kAllgemein, "UseLookupLists", Kind::Bool, &UseLookupLists, 1},
    {kAllgemein, "RufnameOnly", Kind::Bool, &RufnameOnly, 1},
    {kAllgemein, "NoSurname", Kind::Bool, &NoSurname, 1},
};

// Colours are written as "0x%06x", so 0xCC is written "0x0000cc"; reading accepts that hex form as
// well as decimal.
const Setting kHtmlKeys[] = {
    {kAllgemein, "HTMLColor", Kind::Colour, &HTMLColor, 0xFFFFFF},
    {kAllgemein, "HTMLColor1", Kind::Colour, &HTMLColor1, 0},
    {kAllgemein, "HTMLColor2", Kind::Colour, &HTMLColor2, 0xEE0000},
    {kAllgemein, "HTMLColor3", Kind::Colour, &HTMLColor3, 0xEE0000},
    {kAllgemein, "HTMLColor4", Kind::Colour, &HTMLColor4, 0x8B1A55},
    {kAllgemein, "HTMLColor5", Kind::Colour, &HTMLColor5, 0xCC},
    {kAllgemein, "HTMLFont", Kind::Int, &HTMLFont, 0},
    {kAllgemein, "HTMLPics", Kind::Bool, &HTMLPics, 1},
    {kAllgemein, "HTMLDatenschutz", Kind::Bool, &HTMLDatenschutz, 1},
};

// Not a table row: its value lives behind Get/SetTipsShowOnStartUp, is read with default 1 and is
// written as "1"/"0".
constexpr const char* kTippsKey = "Tipps";

// OpenLastUsed decides whether `LoadFrom` reads LastFileName at all.
const Setting kLinkKeys[] = {
    {kAllgemein, "AhnLink", Kind::Int, &AhnLink, 1},
    {kAllgemein, "GedLink", Kind::Int, &GedLink, 2},
    {kAllgemein, "OpenLastUsed", Kind::Bool, &OpenLastUsed, 0},
};

// Read only when OpenLastUsed is set, otherwise it keeps its current value; written at exit.
const Setting kLastFileName{kAllgemein, "LastFileName", Kind::Text, &LastFileName};

// "IconText" has a default of its own at load: the screen must be wider than 800 pixels.
const Setting kToolbarKeys[] = {
    {kAllgemein, "BigIcons", Kind::Bool, &BigIcons, 1},
    {kAllgemein, "IconText", Kind::Bool, &IconText, 1},
};

const Setting kUnknownGedcomKeys[] = {
    {kAllgemein, "UnknownGEDCOMNote", Kind::Bool, &UnknownGEDCOMNote, 0},
    {kAllgemein, "UnknownGEDCOMSource", Kind::Bool, &UnknownGEDCOMSource, 0},
    {kAllgemein, "UnknownGEDCOMReplaceOnly", Kind::Bool, &UnknownGEDCOMReplaceOnly, 0},
};

const Setting kSearchListKeys[] = {
    {kAllgemein, "SuchlisteVorab", Kind::Bool, &SuchlisteVorab, 1},
    {kAllgemein, "GeschlosseneSuchgruppe", Kind::Bool, &GeschlosseneSuchgruppe, 0},
};

const Setting kNavigatorKeys[] = {
    {kAllgemein, "NavigatorBild", Kind::Bool, &NavigatorBild, 1},
    {kAllgemein, "VornamenZuerstImNavigator", Kind::Bool, &VornamenZuerstImNavigator, 0},
    {kAllgemein, "NurRufnamenImNavigator", Kind::Bool, &NurRufnamenImNavigator, 0},
    {kAllgemein, "EinsegnungIstKonfirmation", Kind::Bool, &EinsegnungIstKonfirmation, 1},
};

// The two maximum ages at a child's birth fall back to the older single key.
constexpr const char* kOldMaxAgeKey = "PlausiMaxAlterGeburt";

// `LoadFrom` reads rows 8 and 9 (the M and W maximum ages) again by index, so inserting rows
// before them shifts the fallback onto other keys.
const Setting kPlausiKeys[] = {
    {kAllgemein, "PlausiSuchtBilder", Kind::Bool, &PlausiSuchtBilder, 0},
    {kAllgemein, "PlausiBeiEingabe", Kind::Bool, &PlausiBeiEingabe, 1},
    {kAllgemein, "PlausiDoppeltePersonen", Kind::Bool, &PlausiDoppeltePersonen, 1},
    {kAllgemein, "PlausiUnbekanntesGeschlecht", Kind::Bool, &PlausiUnbekanntesGeschlecht, 0},
    {kAllgemein, "PlausiKeineVerweise", Kind::Bool, &PlausiKeineVerweise, 0},
    {kAllgemein, "PlausiUnterstriche", Kind::Bool, &PlausiUnterstriche, 1},
    {kAllgemein, "PlausiZukunftsdatum", Kind::Bool, &PlausiZukunftsdatum, 1},
    {kAllgemein, "PlausiMinAlterGeburt", Kind::Int, &PlausiMinAlterGeburt, 10},
    {kAllgemein, "PlausiMaxAlterGeburtM", Kind::Int, &PlausiMaxAlterGeburtM, 85},
    {kAllgemein, "PlausiMaxAlterGeburtW", Kind::Int, &PlausiMaxAlterGeburtW, 55},
    {kAllgemein, "PlausiMinAlterEhe", Kind::Int, &PlausiMinAlterEhe, 15},
    {kAllgemein, "PlausiMaxDiffPartner", Kind::Int, &PlausiMaxDiffPartner, 90},
    {kAllgemein, "PlausiMaxDiffGeschwister", Kind::Int, &PlausiMaxDiffGeschwister, 40},
    {kAllgemein, "PlausiMaxAlter", Kind::Int, &PlausiMaxAlter, 120},
};

const Setting kSwitchKeys[] = {
    {kAllgemein, "ShowGedcomReport", Kind::Bool, &ShowGedcomReport, 0},
    {kAllgemein, "PLauchVerweise", Kind::Bool, &PLauchVerweise, 1},
    {kAllgemein, "NewPersonInfo", Kind::Bool, &NewPersonInfo, 1},
    {kAllgemein, "InsertPersonInfo", Kind::Bool, &InsertPersonInfo, 1},
    {kAllgemein, "EndOfSortInfo", Kind::Bool, &EndOfSortInfo, 1},
    {kAllgemein, "RefreshNamedLinks", Kind::Bool, &RefreshNamedLinks, 1},
    {kAllgemein, "RemovableDrivePicCopy", Kind::Bool, &RemovableDrivePicCopy, 1},
};

// Written at exit, never read.
const Setting kShowNavigator{kAllgemein, "ShowNavigator", Kind::Int, &ShowNavigator, 1};
const Setting kNavigatorColor{kAllgemein, "NavigatorColor", Kind::Colour, &NavigatorColor, kNavigatorColorAtStart};

// The numbers start with the defaults of the tables.
const bool kNumberDefaultsApplied = [] {
    // Only number and Percent rows are touched. `kTextModules`, `kLastFileName` and
    // `kGedcomSzenario` are left out here; their texts, and the IntText font size, are set only
    // when the file is read.
    ApplySettingDefaults(kDateienNumbers);
    ApplySettingDefaults(kDruckKeys);
    ApplySettingDefaults(kTafelKeys);
    ApplySettingDefaults(kAhnenposterKeys);
    ApplySettingDefaults(kStammposterKeys);
    ApplySettingDefaults(kSuchenKeys);
    ApplySettingDefaults(kDatenschutzKeys);
    ApplySettingDefaults(kNameSwitches);
    ApplySettingDefaults(kHtmlKeys);
    ApplySettingDefaults(kLinkKeys);
    ApplySettingDefaults(kToolbarKeys);
    ApplySettingDefaults(kUnknownGedcomKeys);
    ApplySettingDefaults(kSearchListKeys);
    ApplySettingDefaults(kNavigatorKeys);
    ApplySettingDefaults(kPlausiKeys);
    ApplySettingDefaults(kSwitchKeys);
    ApplySettingDefaults(SettingTable(&kShowNavigator, 1));
    ApplySettingDefaults(SettingTable(&kNavigatorColor, 1));
    return true;
}();

// For example, 40000 becomes 32767 and -40000 becomes -32768.
std::int16_t Clamp16(long long v) {
    return static_cast<std::int16_t>(std::clamp<long long>(v, INT16_MIN, INT16_MAX));
}

// Working folders are created when missing; only absolute paths, so that a
// value from another system (say "C:\Familien") never creates folders here.
void CreateWorkingFolder(const std::string& folder) {
    // A value such as "C:\Familien" does not start with '/' and is skipped, as is an empty value.
    if (!folder.empty() && folder.front() == '/')
        CreateDirectories(folder);
}

// The working default is the program folder in portable mode or when there is no documents folder;
// otherwise it is "kinsgrove" in the documents folder. Only the first three folders are created
// when missing. Tafelbilder defaults to "TafelPics" in the program folder.
void ReadFolders(const ProfileIniFile& ini) {
    const std::string program = ProgramFolder();
    const bool portable = IsPortableMode();
    std::string documents = GetMyDocumentsFolder();
    std::string working = portable || documents.empty() ? program : JoinPath(documents, "kinsgrove");
    const std::string section = SettingFileName(kDateien);
    // Folders are file-system paths and stay in the file system's form.
    for (int i = 0; i < 3; ++i) {
        FolderSettings[i] = ini.ReadString(section, kFolderKeys[i], working);
        CreateWorkingFolder(FolderSettings[i]);
    }
    FolderSettings[4] = ini.ReadString(section, kFolderKeys[4], JoinPath(program, "TafelPics"));
    std::string pictures = program;
    // For the pictures default, a non-portable run prefers the pictures folder, then the documents
    // folder, and falls back to the program folder.
    if (!portable) {
        const std::string myPictures = GetMyPicturesFolder();
        if (!myPictures.empty())
            pictures = myPictures;
        else if (!documents.empty())
            pictures = documents;
    }
    FolderSettings[3] = ini.ReadString(section, kFolderKeys[3], pictures);
}

// "Pos": left, top, right and bottom separated by blanks; missing or broken numbers count as 0.
void ReadWindowRect(const ProfileIniFile& ini) {
    // Only states 1 and 3 are kept; any other value, or a missing key, gives 3.
    const int state = ReadSettingFileInt(ini, kPosition, "Status", 3);
    MainWindowShowState = static_cast<std::int16_t>(state == 1 || state == 3 ? state : 3);

    const ScreenSize screen = GetPrimaryScreenSize();
    const std::string pos = ini.ReadString(kPosition, "Pos", "");
    long long left = 0;
    long long top = 0;
    long long width = 0;
    long long height = 0;
    // For example, "100 50 900 650" is read as edges, giving left 100, top 50, width 800 and
    // height 600.
    if (!pos.empty()) {
        long long edges[4] = {0, 0, 0, 0};
        std::size_t at = 0;
        // Runs of blanks between numbers are skipped, and anything after the fourth number is
        // ignored. A token that does not parse leaves its edge at 0 but still moves the scan on.
        for (int n = 0; n < 4; ++n) {
            while (at < pos.size() && pos[at] == ' ')
                ++at;
            if (at >= pos.size())
                break;
            std::size_t end = pos.find(' ', at);
            if (end == std::string::npos)
                end = pos.size();
            int v = 0;
            if (IniParseInt(IniTrim(std::string_view(pos).substr(at, end - at)), true, v))
                edges[n] = v;
            at = end;
        }
        left = edges[0];
        top = edges[1];
        width = edges[2] - edges[0];
        height = edges[3] - edges[1];
    } else {
        // With no "Pos", a 500 by 300 window is centred; on a 1920 by 1080 screen that puts it at
        // left 710, top 390.
        width = 500;
        height = 300;
        left = (static_cast<long long>(screen.width) - 500) / 2;
        top = (static_cast<long long>(screen.height) - 300) / 2;
    }
    // Keep the window reachable on this screen.
    const long long maxLeft = static_cast<long long>(screen.width) - 300;
    const long long maxTop = static_cast<long long>(screen.height) - 200;
    // The left edge is pulled back to at most 300 pixels short of the screen's right side: a left
    // of 5000 on a 1920-wide screen becomes 1620, and a negative left becomes 0.
    left = std::min(std::max(left, 0LL), maxLeft);
    top = std::min(std::max(top, 0LL), maxTop);
    // Sizes below 300 by 200, including the zero or negative ones from broken or reversed edges,
    // are raised to that minimum.
    width = std::max(width, 300LL);
    height = std::max(height, 200LL);
    MainWindowBounds.Left = Clamp16(left);
    MainWindowBounds.Top = Clamp16(top);
    MainWindowBounds.Width = Clamp16(width);
    MainWindowBounds.Height = Clamp16(height);
}

// Reads the tables in file order and works the derived values in between; the registered tables
// come last.
void LoadFrom(const ProfileIniFile& ini) {
    ReadSettingTable(ini, kTextModules);
    ReadFolders(ini);

    ReadSettingTable(ini, kDateienNumbers);
    // Kopie's default follows BackupNum (1 when backups are kept, else 0), and a positive
    // BackupNum then forces Kopie to 1 whatever the file says.
    ReadSettingRow(ini, kDateienNumbers[1], BackupNum > 0 ? 1 : 0);
    if (BackupNum > 0)
        Kopie = 1;
    // A timer of no interval would never be meant to run.
    const long long interval = static_cast<long long>(AutoSpeichernMinuten) * 60000;
    AutoSaveTimerInterval = static_cast<int>(std::clamp<long long>(interval, 0, INT_MAX));
    AutoSaveTimerEnabled = AutoSpeichern != 0 && AutoSaveTimerInterval > 0;

    ReadSettingTable(ini, kDruckKeys);
    if (ListPrintOptions.GLmaxAlter < 0)
        ListPrintOptions.GLmaxAlter = 0;

    ReadSettingTable(ini, kTafelKeys);
    ReadSettingTable(ini, kAhnenposterKeys);
    // Read right after the Ahnenposter table, so it sees this file's values.
    SiblingGenerationLimit = ATGwNichtAlleGen ? ATGwMaxAnzGen : -1;
    ReadSettingTable(ini, kStammposterKeys);

    // Ausrichtung is not part of any table; it goes straight to the printer setup.
    const int orientation = ReadSettingFileInt(ini, kDruck, "Ausrichtung", 0);
    try {
        SetPrinterOrientation(orientation);
    } catch (...) {
        // The printer may refuse; the setting is simply not applied.
    }

    ReadSettingTable(ini, kSuchenKeys);

    ReadSettingTable(ini, kNameSwitches);
    // NavigatorColor is never read from the file, so each start resets it to this constant.
    NavigatorColor = kNavigatorColorAtStart;
    ReadSettingTable(ini, kHtmlKeys);
    // A missing Tipps key counts as 1, so tips show on start-up.
    SetTipsShowOnStartUp(ReadSettingFileInt(ini, kAllgemein, kTippsKey, 1) != 0);
    ReadSettingTable(ini, kLinkKeys);
    if (OpenLastUsed)
        ReadSettingRow(ini, kLastFileName);
    ReadSettingRow(ini, kToolbarKeys[0]);
    // IconText's default depends on the screen: on a screen 1024 pixels wide it is 1, on one 800
    // wide it is 0.
    ReadSettingRow(ini, kToolbarKeys[1], GetPrimaryScreenSize().width > 800 ? 1 : 0);
    ReadSettingTable(ini, kUnknownGedcomKeys);
    ReadSettingTable(ini, kSearchListKeys);
    // ShowNavigator is likewise only written, so each start turns it on.
    ShowNavigator = 1;
    ReadSettingTable(ini, kNavigatorKeys);
    ReadSettingTable(ini, kPlausiKeys);
    // The table read above already used defaults 85 and 55; these reads replace them. A file
    // holding only PlausiMaxAlterGeburt=70 therefore gives 70 for both, while a file holding the
    // new keys keeps its own values.
    ReadSettingRow(ini, kPlausiKeys[8], ReadSettingFileInt(ini, kAllgemein, kOldMaxAgeKey, 85));
    ReadSettingRow(ini, kPlausiKeys[9], ReadSettingFileInt(ini, kAllgemein, kOldMaxAgeKey, 55));
    ReadSettingTable(ini, kSwitchKeys);

    ReadSettingRow(ini, kGedcomSzenario);
    ReadSettingTable(ini, kDatenschutzKeys);

    ReadWindowRect(ini);

    // The registered tables are read after all the main keys, in registration order.
    for (SettingTable table : RegisteredSettingTables())
        ReadSettingTable(ini, table);
}

// The tables whose numbers dialogs bind to by section and key, in look-up order.
const SettingTable kNumberTables[] = {kDateienNumbers, kDruckKeys, kTafelKeys, kAhnenposterKeys,
                                      kStammposterKeys, kSuchenKeys, kDatenschutzKeys, kNameSwitches,
                                      kHtmlKeys, kLinkKeys, kToolbarKeys, kUnknownGedcomKeys,
                                      kSearchListKeys, kNavigatorKeys, kPlausiKeys, kSwitchKeys};

// In a table, the first row of the section and key decides; a text row there hides the key.
const Setting* FindNumberIn(SettingTable table, std::string_view section, std::string_view key) {
    // The names are compared in their UTF-8 source spelling, not in the file's form.
    for (const Setting& s : table)
        if (section == s.section && key == s.key) return IsNumberSetting(s) ? &s : nullptr;
    return nullptr;
}

// The number settings that dialogs bind to by section and key: the main table's, then the registered.
const Setting* FindNumberSetting(std::string_view section, std::string_view key) {
    // `kNumberTables` leaves out the text tables and the two rows written at exit, so
    // ShowNavigator and NavigatorColor cannot be looked up; the first match wins, so a main key
    // shadows a registered one.
    for (SettingTable table : kNumberTables)
        if (const Setting* s = FindNumberIn(table, section, key)) return s;
    for (SettingTable table : RegisteredSettingTables())
        if (const Setting* s = FindNumberIn(table, section, key)) return s;
    return nullptr;
}

} // namespace

bool HasSettingNumber(std::string_view section, std::string_view key) {
    return FindNumberSetting(section, key) != nullptr;
}

// An unknown section and key give 0, which cannot be told from a stored 0 without
// `HasSettingNumber`.
int GetSettingNumber(std::string_view section, std::string_view key) {
    const Setting* s = FindNumberSetting(section, key);
    return s ? GetSettingRowNumber(*s) : 0;
}

// An unknown key is ignored; a 16-bit or byte global is clamped or turned into 0/1 as
// `SetSettingRowNumber` does.
void SetSettingNumber(std::string_view section, std::string_view key, int value) {
    if (const Setting* s = FindNumberSetting(section, key)) SetSettingRowNumber(*s, value);
}

// Lists the tables in the order `LoadFrom` reads them, including the single text rows, then
// appends the two rows that are only written at exit, then the registered tables.
std::vector<SettingTable> AllSettingTables() {
    std::vector<SettingTable> tables = {
        kTextModules,  kDateienNumbers,    kDruckKeys,      kTafelKeys,          kAhnenposterKeys,
        kStammposterKeys, kSuchenKeys,     kNameSwitches,   kHtmlKeys,           kLinkKeys,
        SettingTable(&kLastFileName, 1),   kToolbarKeys,    kUnknownGedcomKeys,  kSearchListKeys,
        kNavigatorKeys, kPlausiKeys,       kSwitchKeys,     SettingTable(&kGedcomSzenario, 1),
        kDatenschutzKeys, SettingTable(&kShowNavigator, 1), SettingTable(&kNavigatorColor, 1)};
    for (SettingTable table : RegisteredSettingTables())
        tables.push_back(table);
    return tables;
}

void LoadSettings() {
    SettingsWaitCursor cursor;
    const ProfileIniFile ini(GetSettingsFilePath(false));
    LoadFrom(ini);
}

// All keys go into one update of the file; if any write fails, the failure is reported once and
// the result is false.
bool SaveGeneralSettings() {
    return RunSettingWriter([](SettingWriteRun& run) {
        run.Put(kTextModules);
        // In portable mode the folders are derived from the program folder at each start, so they
        // are not written.
        if (!IsPortableMode())
            for (int i = 0; i < 5; ++i)
                run.Put(kDateien, kFolderKeys[i], FolderSettings[i]);
        run.Put(kDateienNumbers);
        run.Put(kSuchenKeys);
        run.Put(kNameSwitches);
        run.Put(kLinkKeys);
        run.PutBool(kAllgemein, kTippsKey, GetTipsShowOnStartUp());
        run.Put(kToolbarKeys);
        run.Put(kUnknownGedcomKeys);
        run.Put(kSearchListKeys);
        run.Put(kGedcomSzenario);
        run.Put(kDatenschutzKeys);
    });
}

bool SaveToolbarSettings() {
    return RunSettingWriter([](SettingWriteRun& run) { run.Put(kToolbarKeys); });
}

bool SavePrintSettings() {
    return RunSettingWriter([](SettingWriteRun& run) {
        run.Put(kTextModules);
        run.Put(kDruckKeys);
        run.Put(kTafelKeys);
        run.Put(kAhnenposterKeys);
        run.Put(kStammposterKeys);
    });
}

bool SaveHtmlSettings() {
    return RunSettingWriter([](SettingWriteRun& run) { run.Put(kHtmlKeys); });
}

// The keys saved at exit go into one run; the language name and id are written here, and both are
// left out of every table above.
bool SaveSettingsOnExit() {
    return RunSettingWriter([](SettingWriteRun& run) {
        run.Put(kPlausiKeys);
        run.Put(kSwitchKeys);
        run.Put(kNavigatorKeys);
        run.Put(kShowNavigator);
        run.Put(kSearchListKeys);
        // A file name with a line break (legal on Linux) cannot stand in the
        // settings file: such a file is not remembered, and the rest is written.
        run.Put(kLastFileName.section, kLastFileName.key, IniHasLineBreak(LastFileName) ? "" : LastFileName);
        run.PutBool(kAllgemein, kTippsKey, GetTipsShowOnStartUp());
        run.Put(kNavigatorColor);
        run.Put(kAllgemein, "LangName", CurrentLangName);
        run.Put(kAllgemein, "LangID", std::to_string(CurrentLangID));
        MainWindowPlacement placement;
        // Without a placement, Status and Pos keep what the file already holds. Pos is written as
        // left, top, right and bottom, which `ReadWindowRect` turns back into a width and height
        // by subtraction.
        if (GetMainWindowPlacement(placement)) {
            run.Put(kPosition, "Status", std::to_string(placement.showCommand));
            char pos[64];
            std::snprintf(pos, sizeof pos, "%d %d %d %d", placement.left, placement.top, placement.right,
                          placement.bottom);
            run.Put(kPosition, "Pos", pos);
        }
    });
}

// `clear` keeps each string's capacity.
void ClearGlobalStrings() {
    for (std::string& s : TextModuleStrings)
        s.clear();
}

// Swapping with a temporary empty string hands each buffer to that temporary, which frees it when
// it is destroyed.
void FreeGlobalStrings() {
    for (std::string& s : TextModuleStrings)
        std::string().swap(s);
}

// Each call is a run of its own, so writing several keys this way updates the file several times.
bool WriteSettingInt(std::string_view section, std::string_view key, int value) {
    return RunSettingWriter([&](SettingWriteRun& run) { run.Put(section, key, std::to_string(value)); });
}

bool WriteSettingString(std::string_view section, std::string_view key, std::string_view text) {
    return RunSettingWriter([&](SettingWriteRun& run) { run.Put(section, key, text); });
}

// The names go through `SettingFileName` as in the tables; if the file cannot be opened or read,
// the result is an empty string rather than def.
std::string ReadSettingString(std::string_view section, std::string_view key, std::string_view def) {
    try {
        const ProfileIniFile ini(GetSettingsFilePath(false));
        return ini.ReadString(SettingFileName(section), SettingFileName(key), def);
    } catch (const std::exception&) {
        return {};
    }
}

// If the file cannot be opened or read, the result is 0 rather than def; a missing key or one
// holding no number gives def.
int ReadSettingInt(std::string_view section, std::string_view key, int def) {
    try {
        const ProfileIniFile ini(GetSettingsFilePath(false));
        return ReadSettingFileInt(ini, section, key, def);
    } catch (const std::exception&) {
        return 0;
    }
}

// A failure to read counts as "show". The result is also stored in `ShowSplashFlag`.
bool ReadShowSplash() {
    bool show = true;
    try {
        const ProfileIniFile ini(GetSettingsFilePath(false));
        show = ReadSettingFileInt(ini, kAllgemein, "ShowSplash", 1) != 0;
    } catch (const std::exception&) {
        show = true;
    }
    ShowSplashFlag = show ? 1 : 0;
    return show;
}

// Written as "1"/"0" in one run of its own; `ShowSplashFlag` is not updated here.
bool WriteShowSplash(bool value) {
    return RunSettingWriter([&](SettingWriteRun& run) { run.PutBool(kAllgemein, "ShowSplash", value); });
}
