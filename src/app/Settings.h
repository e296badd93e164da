#pragma once
// Settings globals, filled by LoadSettings at start and written back by the group
// savers. The settings file is "kinsgrove.ini" (GetSettingsFilePath); its section
// and key names are German and kept in the system code page, values are bytes.
//
// Every number starts with its default, so code that runs before LoadSettings
// (and tests) sees the same numbers as a start without a settings file; the
// texts get theirs from LoadSettings.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/WideString.h"

// ---- [Textbausteine], [Ränder], [Schrift] ----------------------------------------
// 0-5 the symbols before born, baptised, blessed, married, died, buried; 6-9 the page
// margins left, right, top, bottom in centimetres; 10 the list font name; 11 the list
// font size as decimal text. Empty means none. Stored-text form.
extern std::string TextModuleStrings[12];

// ---- [Dateien] --------------------------------------------------------------------
// The five folders: 0 family files, 1 search-word files, 2 output files, 3 pictures,
// 4 chart background pictures. File-system paths.
extern std::string FolderSettings[5];
extern int BackupNum;                 // number of numbered backups
extern std::int16_t Kopie;            // backups on (always 1 while BackupNum > 0)
extern std::int16_t Info;             // notice "xPersonsLoaded" after loading
extern std::uint8_t AutoSpeichern;    // auto-save of the safety file
extern int AutoSpeichernMinuten;      // auto-save interval in minutes
extern std::string GedcomSzenario;    // chosen GEDCOM import scenario
// What LoadSettings leaves for the main window's auto-save timer.
extern int AutoSaveTimerInterval;     // milliseconds
extern bool AutoSaveTimerEnabled;

// ---- [Druck] ----------------------------------------------------------------------
struct TListPrintOptions {
    std::int16_t Liste = 0;         // 0 ancestor, 1 descendant, 2 family, 3 birthday list, 4 personal sheets
    std::int16_t Linie = 0;         // 0 all ancestors, 1 main line, 2 mother line
    std::int16_t ALSortierung = 0;  // 0 by number, 1 by line
    std::int16_t GenArt = 0;        // 0 all, 1 up to GenMax, 2 the last GenLetzt
    std::int16_t GenMax = 2;
    std::int16_t GenLetzt = 2;
    std::int16_t Geschwister = 0;   // siblings also as probands
    std::int16_t Partner = 0;       // in-laws: 0 appendix, 1 in the text, 2 left out
    std::int16_t FLSortierung = 0;  // 0 alphabetical, 1 chronological
    std::int16_t PersDaten = 15;    // 1 notes, 2 sources, 4 church data, 8 creator
    std::int16_t GLnurLebende = 1;  // birthday list: living persons only
    std::int16_t GLmaxAlter = 120;  // birthday list: maximum age (never negative)
    std::int16_t GLKurznamen = 1;   // birthday list: short names
};
extern TListPrintOptions ListPrintOptions;
extern std::uint8_t PbPrintPics;      // pictures on personal sheets
extern int ReplaceNewlines;           // line breaks of notes and sources as running text

// ---- Chart options: [Tafel], [Ahnenposter], [Stammposter] -------------------------
extern std::uint8_t TafelUeberschrift;
extern std::uint8_t TafelUeberschriftEigene;
extern WideString TafelUeberschriftText;
extern float PlatzZwischenRahmen;     // gap between frame rows as a fraction of the frame width
extern int LinienDicke;
extern std::uint8_t UseBackgroundPicture;
extern std::uint8_t BackgroundPictureProportional;
extern std::string BackgroundPictureName;
extern std::uint8_t RahmenMitBilder;
extern int Tafelbilder;               // 0 normal, 1 black and white, 2 sepia

extern int ATMaxAnzGen;
extern std::uint8_t ATNichtAlleGen;
extern std::uint8_t ATPartner;
extern std::uint8_t ATPartnerPartner;
extern std::uint8_t ATGeschwister;
extern std::uint8_t ATGeschwisterPartner;
extern std::uint8_t ATGeschwisterKinder;
extern int ATGwMaxAnzGen;
extern std::uint8_t ATGwNichtAlleGen;
extern int ATStil;
extern std::uint8_t ATStiefeltern;
extern std::uint8_t ATStiefgeschwister;
// ATGwMaxAnzGen while ATGwNichtAlleGen is set, else -1 (all generations).
extern int SiblingGenerationLimit;

extern int STStil;
extern int STMaxAnzGen;
extern std::uint8_t STNichtAlleGen;
extern std::uint8_t STPartner;
extern std::uint8_t STPartnerPartner;
extern std::uint8_t STNFLPartner;
extern std::uint8_t STProbandenGeschwister;
extern int ZuDruckendeNF;             // descendant lines: 0 male only, 1 same name, 2 all

// ---- [Suchen] ---------------------------------------------------------------------
// The person search's switches, in key order ("Name" ... "Phonetisch"); 0 off.
struct TSearchOptions {
    std::int16_t Names = 1;
    std::int16_t Occupation = 1;
    std::int16_t Dates = 1;
    std::int16_t Places = 1;
    std::int16_t ParentNames = 1;
    std::int16_t PartnerNames = 1;
    std::int16_t ChildSiblingNames = 1;
    std::int16_t ChurchFields = 1;
    std::int16_t Sources = 1;
    std::int16_t Notes = 1;
    std::int16_t AnyWord = 1;         // one word suffices; 0 every word must occur
    std::int16_t WholeWords = 0;
    std::int16_t CaseSensitive = 0;   // [Suchen] "GrossKlein"
    std::int16_t Phonetic = 0;
};
extern TSearchOptions SearchOptions;

// ---- [Datenschutz] ----------------------------------------------------------------
extern int DSLebende;
extern int DSLRB;
extern int DSLAnmerkungen;
extern int DSLQuellen;
extern int DSLBilder;
extern int DSmaxAlter;
extern int DSVRB;
extern int DSVJahretot;

// ---- [Allgemein] ------------------------------------------------------------------
extern std::int16_t LetzteAHN;        // recent files in the File menu
// [Allgemein] "GrossKlein": name prefix tests of the person search fields compare with
// regard to case. Not the search switch of the same key in [Suchen] (SearchOptions).
extern int GrossKlein;
extern int UseLookupLists;
extern int RufnameOnly;
extern int NoSurname;
extern int HTMLColor;                 // HTML export colours (Windows colour values)
extern int HTMLColor1;
extern int HTMLColor2;
extern int HTMLColor3;
extern int HTMLColor4;
extern int HTMLColor5;
extern int HTMLFont;
extern int HTMLPics;
extern int HTMLDatenschutz;
extern int AhnLink;                   // file association at start: 0 never, 1 when none, 2 always
extern int GedLink;
extern int OpenLastUsed;
// [Allgemein] "LastFileName": the family file last opened or saved (read at start only
// while OpenLastUsed is set).
extern std::string LastFileName;
extern int BigIcons;
extern int IconText;
extern int UnknownGEDCOMNote;
extern int UnknownGEDCOMSource;
extern int UnknownGEDCOMReplaceOnly;
extern int SuchlisteVorab;
extern int GeschlosseneSuchgruppe;
extern int NavigatorBild;
extern int VornamenZuerstImNavigator;
extern int NurRufnamenImNavigator;
extern int EinsegnungIstKonfirmation;
extern int PlausiSuchtBilder;
extern int PlausiBeiEingabe;
extern int PlausiDoppeltePersonen;
extern int PlausiUnbekanntesGeschlecht;
extern int PlausiKeineVerweise;
extern int PlausiUnterstriche;
extern int PlausiZukunftsdatum;
extern int PlausiMinAlterGeburt;
extern int PlausiMaxAlterGeburtM;
extern int PlausiMaxAlterGeburtW;
extern int PlausiMinAlterEhe;
extern int PlausiMaxDiffPartner;
extern int PlausiMaxDiffGeschwister;
extern int PlausiMaxAlter;
extern int ShowGedcomReport;
extern int PLauchVerweise;
extern int NewPersonInfo;
extern int InsertPersonInfo;
extern int EndOfSortInfo;
extern std::uint8_t RefreshNamedLinks;
extern int RemovableDrivePicCopy;
// Fixed at every start (1 and 0xFBF8F0) and only written, at exit.
extern int ShowNavigator;
extern int NavigatorColor;
// "ShowSplash", read before anything else at start by ReadShowSplash.
extern std::uint8_t ShowSplashFlag;

// ---- [Position] -------------------------------------------------------------------
struct TWindowBounds {
    std::int16_t Left = 0;
    std::int16_t Top = 0;
    std::int16_t Width = 500;
    std::int16_t Height = 300;
};
extern TWindowBounds MainWindowBounds;   // the main window's normal rectangle
extern std::int16_t MainWindowShowState; // 1 normal, 3 maximised

// ---- Reading and writing ----------------------------------------------------------
// Reads the whole settings file into the globals; a missing file, section or key
// gives the default. Creates the three working folders when they are missing.
void LoadSettings();

// The group savers. Each writes its keys in one run; when the file cannot be
// written the user is told once ("ProblemWhileSaving") and the result is false.
bool SaveGeneralSettings();
bool SaveToolbarSettings();
bool SavePrintSettings();
bool SaveHtmlSettings();
bool SaveSettingsOnExit();

// The twelve TextModuleStrings (the texts of the family file last read are kept by
// the family-file code itself).
void ClearGlobalStrings();
void FreeGlobalStrings();

// Single keys, each in a run of its own. Section and key names are given as UTF-8
// (as in the source); writes report a failure like the savers and return false.
bool WriteSettingInt(std::string_view section, std::string_view key, int value);
bool WriteSettingString(std::string_view section, std::string_view key, std::string_view text);
std::string ReadSettingString(std::string_view section, std::string_view key, std::string_view def);
int ReadSettingInt(std::string_view section, std::string_view key, int def);

// The number globals by section and key (UTF-8), as the settings tables pair
// them: dialogs bind their controls to these. A switch stores 1 for any value
// other than 0; an unknown key reads 0 and stores nothing.
bool HasSettingNumber(std::string_view section, std::string_view key);
int GetSettingNumber(std::string_view section, std::string_view key);
void SetSettingNumber(std::string_view section, std::string_view key, int value);

// "Allgemein" "ShowSplash": ReadShowSplash also sets ShowSplashFlag; WriteShowSplash
// leaves it alone (the change counts from the next start).
bool ReadShowSplash();
bool WriteShowSplash(bool value);
