/*
 * Checks loading and saving of the program's settings file: the defaults when the file is missing
 * or empty, the exact keys and order each saver writes, round trips, range limits and number
 * forms, colours, fallbacks to older keys, names matched without regard to case, keys owned by
 * other parts, damaged files, folder creation, portable mode, failure reporting and the UI
 * services for printer and tips. The fixture redirects the configuration, documents and pictures
 * folders through XDG environment variables, sets a program folder, a fixed drive and a German
 * user language, and writes a language file whose constants supply text defaults. TearDown reloads
 * with no file and restores language state, so later tests start from defaults.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/SettingsHooks.h"
#include "platform/Folders.h"
#include "platform/ScriptedUi.h"

namespace fs = std::filesystem;

namespace {

// "Section/key=value" for every entry line of an initialisation file, in file order.
std::vector<std::string> EntriesOf(const std::string& bytes) {
    // Unlike a key/value map, this keeps file order and duplicates, so a saver's output can be
    // compared entry by entry with an expected list.
    std::vector<std::string> out;
    std::string section;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(at, end - at);
        at = end + 2;
        // Empty lines are skipped, so blank separators between sections do not count as entries.
        if (line.empty())
            continue;
        // A line counts as a section header only when it both starts with '[' and ends with ']';
        // any other line is kept whole, with or without '='.
        if (line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else
            out.push_back(section + "/" + line);
    }
    return out;
}

// For example, Prefixed("Schrift", {"Name=Arial"}) gives {"Schrift/Name=Arial"}.
std::vector<std::string> Prefixed(const std::string& section, const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        out.push_back(section + "/" + l);
    return out;
}

// Keeps the parts in the given order, which matters because savers are checked against file order.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Names of the file in the test code page 1252.
const std::string kRaender = "R\xE4nder";
// Byte forms as the file stores these names in code page 1252; the expectations below are built
// with them.
const std::string kGroesse = "Gr\xF6\xDF" "e";
const std::string kUebereinstimmung = "\xDC" "bereinstimmung";

class SettingsTest : public ::testing::Test {
protected:
    // Creates every redirected folder first, because defaults such as the pictures folder name
    // these paths.
    void SetUp() override {
        for (const auto& d : {config_, documents_, pictures_, program_})
            fs::create_directories(d);
        // The program folder holds the language files and, in portable mode, the settings file
        // itself.
        SetProgramFolderForTesting(program_.string());
        // A fixed drive keeps the settings under the per-user configuration folder;
        // PortableModeKeepsEverythingInTheProgramFolder switches to a removable drive.
        SetDriveTypeOverride(DriveType::Fixed);
        // Selects the German language file written next, whose constants the text defaults are
        // taken from.
        SetUserLanguageForTesting("de_DE");
        // The blessed constant gives the eingesegnet text module default "Konf." and MyFamily
        // gives the default board title expected in the saver cases.
        kgtest::WriteFileBytes(program_ / "German.lng",
                               "[General]\r\nLangName=Deutsch\r\n[$CONSTANTS]\r\nblessed=Konf.\r\n"
                               "MyFamily=Familie M\xC3\xBCller\r\n");
        // The main window defaults and IconText depend on this screen size; 1280 by 1024 centres a
        // 500 by 300 window at 390, 362.
        boxes_.screenSize = [] { return ScreenSize{1280, 1024}; };
        // LastFileName is cleared and the language globals saved, because tests change them and
        // TearDown puts the saved ones back.
        LastFileName.clear();
        savedConstants_ = LangConstants;
        savedLangName_ = CurrentLangName;
        savedLangID_ = CurrentLangID;
    }

    // TearDown removes both possible settings files and reloads, so the globals return to their
    // no-file defaults.
    void TearDown() override {
        // Other tests of this program see the globals as at a start without settings file.
        fs::remove_all(config_ / "kinsgrove");
        fs::remove(program_ / "kinsgrove.ini");
        // The drive must be fixed for this reload so the folder defaults are the per-user ones,
        // not the program folder.
        SetDriveTypeOverride(DriveType::Fixed);
        LoadSettings();
        ClearGlobalStrings();
        for (std::string& f : FolderSettings)
            f.clear();
        LastFileName.clear();
        GedcomSzenario.clear();
        BackgroundPictureName.clear();
        TafelUeberschriftText.clear();
        LangConstants = savedConstants_;
        ReindexLangConstants();
        CurrentLangName = savedLangName_;
        CurrentLangID = savedLangID_;

        // Reset only after the reload, which still needs the program folder and language.
        SetProgramFolderForTesting("");
        SetDriveTypeOverride(DriveType::Unknown);
        SetUserLanguageForTesting("");
    }

    // The same location tests read and write, under the redirected XDG_CONFIG_HOME.
    fs::path SettingsFile() const { return config_ / "kinsgrove" / "kinsgrove.ini"; }
    void WriteSettings(const std::string& text) {
        fs::create_directories(SettingsFile().parent_path());
        kgtest::WriteFileBytes(SettingsFile(), text);
    }
    std::string SettingsBytes() const { return kgtest::ReadFileBytes(SettingsFile()); }
    std::vector<std::string> Entries() const { return EntriesOf(SettingsBytes()); }
    void LoadFrom(const std::string& text) {
        WriteSettings(text);
        LoadSettings();
    }

    // The default families, search terms and outputs folder; LoadSettings creates it when it is
    // missing.
    std::string Documents() const { return (documents_ / "kinsgrove").string(); }

    // Declared first so the settings snapshot is restored after everything else is torn down.
    kgtest::ScopedSettings settings_;
    kgtest::TempDir dir_;
    // root_ and the folders after it are initialised in declaration order from dir_, which must
    // therefore come first.
    fs::path root_ = dir_.path();
    fs::path config_ = root_ / "config";
    fs::path documents_ = root_ / "Documents";
    fs::path pictures_ = root_ / "Pictures";
    fs::path program_ = root_ / "program";
    // The variables are set after the paths they name, which are declared earlier.
    kgtest::ScopedEnvVar configVar_{"XDG_CONFIG_HOME", config_.string()};
    kgtest::ScopedEnvVar documentsVar_{"XDG_DOCUMENTS_DIR", documents_.string()};
    kgtest::ScopedEnvVar picturesVar_{"XDG_PICTURES_DIR", pictures_.string()};
    std::vector<WideString> savedConstants_;
    std::string savedLangName_;
    int savedLangID_ = 0;
    ScriptedUi boxes_;
};

// ---- defaults, and each saver's keys in order ---------------------------------------

struct SaverCase {
    const char* name;
    std::function<bool()> save;
    std::vector<std::string> expected;
};

// Builds the expected output of each saver from all defaults; the folder values depend on the
// test's temporary paths.
std::vector<SaverCase> DefaultSaverCases(const std::string& documents, const std::string& pictures,
                                         const std::string& program) {
    // The general and print savers both write the text modules, margins and font first, so the
    // list is shared.
    const std::vector<std::string> textModules = Concat({
        Prefixed("Textbausteine", {"geboren=*", "getauft=~", "eingesegnet=Konf.", "geheiratet=oo", "gestorben=+",
                                   "begraben=[]"}),
        Prefixed(kRaender, {"links=2.54", "rechts=2.54", "oben=2.54", "unten=2.54"}),
        Prefixed("Schrift", {"Name=Arial", kGroesse + "=10"}),
    });
    // For example AutoSpeichernMinuten=15 matches the 15 * 60000 ms timer checked below, and
    // Pos=10 20 810 620 comes from the placement callback as left, top, right and bottom.
    return {
        {"SaveGeneralSettings", SaveGeneralSettings,
         Concat({textModules,
                 Prefixed("Dateien", {"Familien=" + documents, "Suchbegriffe=" + documents, "Ausgaben=" + documents,
                                      "Bilder=" + pictures, "Tafelbilder=" + program + "/TafelPics", "BackupNum=5",
                                      "Kopie=1", "Info=1", "AutoSpeichern=1", "AutoSpeichernMinuten=15",
                                      "GedcomSzenario="}),
                 Prefixed("Suchen", {"Name=1", "Partner=1", "Beruf=1", "GeKi=1", "Datum=1", "Kirche=1", "Orte=1",
                                     "Quellen=1", "Eltern=1", "Zusatz=1", kUebereinstimmung + "=1", "Worte=0",
                                     "GrossKlein=0", "Phonetisch=0"}),
                 Prefixed("Allgemein", {"LetzteAHN=1", "GrossKlein=0", "UseLookupLists=1", "RufnameOnly=1",
                                        "NoSurname=1", "AhnLink=1", "GedLink=2", "OpenLastUsed=0", "Tipps=1",
                                        "BigIcons=1", "IconText=1", "UnknownGEDCOMNote=0", "UnknownGEDCOMSource=0",
                                        "UnknownGEDCOMReplaceOnly=0", "SuchlisteVorab=1",
                                        "GeschlosseneSuchgruppe=0"}),
                 Prefixed("Datenschutz", {"DSLebende=1", "DSLRB=0", "DSLAnmerkungen=0", "DSLQuellen=0", "DSLBilder=0",
                                          "DSmaxAlter=120", "DSVRB=0", "DSVJahretot=50"})})},
        {"SaveToolbarSettings", SaveToolbarSettings, Prefixed("Allgemein", {"BigIcons=1", "IconText=1"})},
        {"SavePrintSettings", SavePrintSettings,
         Concat({textModules,
                 Prefixed("Druck", {"Liste=0", "Linie=0", "ALSortierung=0", "GenArt=0", "GenMax=2", "GenLetzt=2",
                                    "Geschwister=0", "Partner=0", "FLSortierung=0", "PersDaten=15", "GLnurLebende=1",
                                    "GLmaxAlter=120", "GLKurznamen=1", "PbPrintPics=1", "ReplaceNewlines=0"}),
                 Prefixed("Tafel", {"TafelUeberschrift=1", "TafelUeberschriftEigene=0",
                                    "TafelUeberschriftText=Familie M\xFCller", "PlatzZwischenRahmen=100",
                                    "LinienDicke=5", "UseBackgroundPicture=0", "BackgroundPictureProportional=0",
                                    "BackgroundPictureName=", "RahmenMitBilder=0", "Tafelbilder=0"}),
                 Prefixed("Ahnenposter", {"ATMaxAnzGen=4", "ATNichtAlleGen=0", "ATPartner=0", "ATPartnerPartner=0",
                                          "ATGeschwister=0", "ATGeschwisterPartner=0", "ATGeschwisterKinder=0",
                                          "ATGwMaxAnzGen=2", "ATGwNichtAlleGen=0", "ATStil=0", "ATStiefeltern=0",
                                          "ATStiefgeschwister=0"}),
                 Prefixed("Stammposter", {"STStil=0", "STMaxAnzGen=4", "STNichtAlleGen=0", "STPartner=0",
                                          "STPartnerPartner=0", "STNFLPartner=0", "STProbandenGeschwister=0",
                                          "ZuDruckendeNF=2"})})},
        {"SaveHtmlSettings", SaveHtmlSettings,
         Prefixed("Allgemein", {"HTMLColor=0xffffff", "HTMLColor1=0x000000", "HTMLColor2=0xee0000",
                                "HTMLColor3=0xee0000", "HTMLColor4=0x8b1a55", "HTMLColor5=0x0000cc", "HTMLFont=0",
                                "HTMLPics=1", "HTMLDatenschutz=1"})},
        {"SaveSettingsOnExit", SaveSettingsOnExit,
         Concat({Prefixed("Allgemein",
                          {"PlausiSuchtBilder=0", "PlausiBeiEingabe=1", "PlausiDoppeltePersonen=1",
                           "PlausiUnbekanntesGeschlecht=0", "PlausiKeineVerweise=0", "PlausiUnterstriche=1",
                           "PlausiZukunftsdatum=1", "PlausiMinAlterGeburt=10", "PlausiMaxAlterGeburtM=85",
                           "PlausiMaxAlterGeburtW=55", "PlausiMinAlterEhe=15", "PlausiMaxDiffPartner=90",
                           "PlausiMaxDiffGeschwister=40", "PlausiMaxAlter=120", "ShowGedcomReport=0",
                           "PLauchVerweise=1", "NewPersonInfo=1", "InsertPersonInfo=1", "EndOfSortInfo=1",
                           "RefreshNamedLinks=1", "RemovableDrivePicCopy=1", "NavigatorBild=1",
                           "VornamenZuerstImNavigator=0", "NurRufnamenImNavigator=0", "EinsegnungIstKonfirmation=1",
                           "ShowNavigator=1", "SuchlisteVorab=1", "GeschlosseneSuchgruppe=0", "LastFileName=",
                           "Tipps=1", "NavigatorColor=0xfbf8f0", "LangName=Deutsch", "LangID=1031"}),
                 Prefixed("Position", {"Status=3", "Pos=10 20 810 620"})})},
    };
}

// Runs once with no file and once with an empty file; both must give the same defaults and saver
// output.
TEST_F(SettingsTest, MissingOrEmptyFileGivesEveryDefaultAndEachSaverWritesItsKeysInOrder) {
    // Each round removes the settings and documents folders, so LoadSettings must create the
    // documents folder again.
    for (bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "empty file" : "no file");
        fs::remove_all(config_ / "kinsgrove");
        fs::remove_all(documents_ / "kinsgrove");
        if (emptyFile)
            WriteSettings("");
        LoadSettings();

        // Values no saver writes.
        EXPECT_TRUE(fs::is_directory(Documents()));
        // 15 minutes is 900000 ms.
        EXPECT_EQ(AutoSaveTimerInterval, 15 * 60000);
        EXPECT_TRUE(AutoSaveTimerEnabled);
        EXPECT_EQ(SiblingGenerationLimit, -1);
        EXPECT_FLOAT_EQ(PlatzZwischenRahmen, 1.0f);
        EXPECT_EQ(TafelUeberschriftText, u"Familie M\u00fcller");
        EXPECT_EQ(GetPrinterOrientation(), 0);
        EXPECT_TRUE(GetTipsShowOnStartUp());
        EXPECT_EQ(MainWindowShowState, 3);
        // (1280 - 500) / 2 = 390 and (1024 - 300) / 2 = 362: the default window is centred on the
        // scripted screen.
        EXPECT_EQ(MainWindowBounds.Left, (1280 - 500) / 2);
        EXPECT_EQ(MainWindowBounds.Top, (1024 - 300) / 2);
        EXPECT_EQ(MainWindowBounds.Width, 500);
        EXPECT_EQ(MainWindowBounds.Height, 300);
        // The groups' own defaults agree with the file's.
        const TListPrintOptions listDefaults;
        // Requires every field of the loaded group to match a default-constructed one byte for
        // byte.
        EXPECT_EQ(0, std::memcmp(&ListPrintOptions, &listDefaults, sizeof listDefaults));
        const TSearchOptions searchDefaults;
        EXPECT_EQ(0, std::memcmp(&SearchOptions, &searchDefaults, sizeof searchDefaults));

        // SaveSettingsOnExit writes LangName and LangID from these globals and Position from the
        // placement callback set next.
        CurrentLangName = "Deutsch";
        CurrentLangID = 1031;
        boxes_.placement = [](MainWindowPlacement& p) {
            p = MainWindowPlacement{3, 10, 20, 810, 620};
            return true;
        };
        // Each saver runs against a removed file, so the entries checked are that saver's alone.
        for (const SaverCase& c :
             DefaultSaverCases(Documents(), pictures_.string(), program_.string())) {
            SCOPED_TRACE(c.name);
            fs::remove(SettingsFile());
            EXPECT_TRUE(c.save());
            EXPECT_EQ(Entries(), c.expected);
        }
        boxes_.placement = nullptr;
        EXPECT_TRUE(boxes_.Asked().empty());
    }
}

// A first start reads the defaults that are texts from the language file the
// program will show, found by the user's language identifier: the German file
// is "Deutsch", which the English name of the language ("German") does not name.
TEST_F(SettingsTest, AFirstStartTakesTextDefaultsFromTheUsersLanguageFile) {
    // With German.lng gone, the German file is found only by its LangID 1031 inside Deutsch.lng,
    // not by the language's English name.
    fs::remove(program_ / "German.lng");
    kgtest::WriteFileBytes(program_ / "Deutsch.lng", "[General]\r\nLangName=Deutsch\r\nLangID=1031\r\n[$CONSTANTS]\r\n"
                                                     "blessed=konf.\r\nMyFamily=Meine Familie\r\n");
    kgtest::WriteFileBytes(program_ / "English.lng", "[General]\r\nLangName=English\r\nLangID=1033\r\n[$CONSTANTS]\r\n"
                                                     "blessed=conf.\r\nMyFamily=My Family\r\n");
    struct Case {
        const char* locale;
        const char* blessed;
        const char16_t* title;
    };
    // Each case gives a locale and the blessed text and title expected from the file that locale
    // picks.
    for (const Case& c : {Case{"de_DE.UTF-8", "konf.", u"Meine Familie"}, Case{"en_US.UTF-8", "conf.", u"My Family"},
                          Case{"de_AT.UTF-8", "conf.", u"My Family"}}) { // no Austrian file: the menu shows English
        SCOPED_TRACE(c.locale);
        SetUserLanguageForTesting(c.locale);
        fs::remove_all(config_ / "kinsgrove");
        LoadSettings();
        // Index 2 is the third text module, eingesegnet, which takes its default from the blessed
        // constant.
        EXPECT_EQ(TextModuleStrings[2], c.blessed);
        EXPECT_EQ(TafelUeberschriftText, c.title);
        EXPECT_TRUE(SavePrintSettings());
        const std::vector<std::string> entries = Entries();
        EXPECT_NE(std::find(entries.begin(), entries.end(), std::string("Textbausteine/eingesegnet=") + c.blessed),
                  entries.end());
        EXPECT_NE(std::find(entries.begin(), entries.end(), "Tafel/TafelUeberschriftText=" + WideToUtf8(c.title)),
                  entries.end());
    }
}

// Every key read from the file goes to the global that its saver writes back.
TEST_F(SettingsTest, EveryKeyReadIsWrittenBackUnchanged) {
    // Every key the savers write is set to a non-default value, so a key dropped or misrouted
    // shows up as a missing entry.
    const std::string file =
        "[Textbausteine]\r\ngeboren=g\r\ngetauft=t\r\neingesegnet=e\r\ngeheiratet=h\r\ngestorben=s\r\nbegraben=b\r\n"
        "[" + kRaender + "]\r\nlinks=1\r\nrechts=2\r\noben=3\r\nunten=4,5\r\n"
        "[Schrift]\r\nName=Times\r\n" + kGroesse + "=12\r\n"
        "[Dateien]\r\nFamilien=" + (root_ / "fam").string() + "\r\nSuchbegriffe=" + (root_ / "such").string() +
        "\r\nAusgaben=" + (root_ / "aus").string() + "\r\nBilder=/bilder\r\nTafelbilder=/tafel\r\nBackupNum=0\r\n"
        "Kopie=0\r\nInfo=0\r\nAutoSpeichern=0\r\nAutoSpeichernMinuten=7\r\nGedcomSzenario=Szenario\r\n"
        "[Suchen]\r\nName=0\r\nPartner=0\r\nBeruf=0\r\nGeKi=0\r\nDatum=0\r\nKirche=0\r\nOrte=0\r\nQuellen=0\r\n"
        "Eltern=0\r\nZusatz=0\r\n" + kUebereinstimmung + "=0\r\nWorte=1\r\nGrossKlein=1\r\nPhonetisch=1\r\n"
        "[Allgemein]\r\nLetzteAHN=0\r\nGrossKlein=1\r\nUseLookupLists=0\r\nRufnameOnly=0\r\nNoSurname=0\r\n"
        "AhnLink=0\r\nGedLink=1\r\nOpenLastUsed=1\r\nLastFileName=/x/y.ahn\r\nTipps=0\r\nBigIcons=0\r\nIconText=0\r\n"
        "UnknownGEDCOMNote=1\r\nUnknownGEDCOMSource=1\r\nUnknownGEDCOMReplaceOnly=1\r\nSuchlisteVorab=0\r\n"
        "GeschlosseneSuchgruppe=1\r\nHTMLColor=0x010203\r\nHTMLColor1=0x040506\r\nHTMLColor2=0x070809\r\n"
        "HTMLColor3=0x0a0b0c\r\nHTMLColor4=0x0d0e0f\r\nHTMLColor5=0x101112\r\nHTMLFont=2\r\nHTMLPics=0\r\n"
        "HTMLDatenschutz=0\r\nPlausiSuchtBilder=1\r\nPlausiBeiEingabe=0\r\nPlausiDoppeltePersonen=0\r\n"
        "PlausiUnbekanntesGeschlecht=1\r\nPlausiKeineVerweise=1\r\nPlausiUnterstriche=0\r\nPlausiZukunftsdatum=0\r\n"
        "PlausiMinAlterGeburt=11\r\nPlausiMaxAlterGeburtM=86\r\nPlausiMaxAlterGeburtW=56\r\nPlausiMinAlterEhe=16\r\n"
        "PlausiMaxDiffPartner=91\r\nPlausiMaxDiffGeschwister=41\r\nPlausiMaxAlter=121\r\nShowGedcomReport=1\r\n"
        "PLauchVerweise=0\r\nNewPersonInfo=0\r\nInsertPersonInfo=0\r\nEndOfSortInfo=0\r\nRefreshNamedLinks=0\r\n"
        "RemovableDrivePicCopy=0\r\nNavigatorBild=0\r\nVornamenZuerstImNavigator=1\r\nNurRufnamenImNavigator=1\r\n"
        "EinsegnungIstKonfirmation=0\r\n"
        "[Druck]\r\nListe=1\r\nLinie=2\r\nALSortierung=1\r\nGenArt=1\r\nGenMax=3\r\nGenLetzt=4\r\nGeschwister=1\r\n"
        "Partner=2\r\nFLSortierung=1\r\nPersDaten=5\r\nGLnurLebende=0\r\nGLmaxAlter=99\r\nGLKurznamen=0\r\n"
        "PbPrintPics=0\r\nReplaceNewlines=1\r\n"
        "[Tafel]\r\nTafelUeberschrift=0\r\nTafelUeberschriftEigene=1\r\nTafelUeberschriftText=Titel\r\n"
        "PlatzZwischenRahmen=29\r\nLinienDicke=3\r\nUseBackgroundPicture=1\r\nBackgroundPictureProportional=1\r\n"
        "BackgroundPictureName=/p.jpg\r\nRahmenMitBilder=1\r\nTafelbilder=2\r\n"
        "[Ahnenposter]\r\nATMaxAnzGen=5\r\nATNichtAlleGen=1\r\nATPartner=1\r\nATPartnerPartner=1\r\nATGeschwister=1\r\n"
        "ATGeschwisterPartner=1\r\nATGeschwisterKinder=1\r\nATGwMaxAnzGen=3\r\nATGwNichtAlleGen=1\r\nATStil=-1\r\n"
        "ATStiefeltern=1\r\nATStiefgeschwister=1\r\n"
        "[Stammposter]\r\nSTStil=2\r\nSTMaxAnzGen=6\r\nSTNichtAlleGen=1\r\nSTPartner=1\r\nSTPartnerPartner=1\r\n"
        "STNFLPartner=1\r\nSTProbandenGeschwister=1\r\nZuDruckendeNF=0\r\n"
        "[Datenschutz]\r\nDSLebende=0\r\nDSLRB=1\r\nDSLAnmerkungen=1\r\nDSLQuellen=1\r\nDSLBilder=1\r\nDSmaxAlter=100\r\n"
        "DSVRB=1\r\nDSVJahretot=30\r\n";
    // Spot checks: ATGwNichtAlleGen=1 with ATGwMaxAnzGen=3 gives SiblingGenerationLimit 3; Kopie=0
    // holds since BackupNum=0; AutoSpeichern=0 disables the timer; Suchen and Allgemein each read
    // their own GrossKlein.
    LoadFrom(file);
    EXPECT_EQ(SiblingGenerationLimit, 3);
    EXPECT_EQ(Kopie, 0);
    EXPECT_FALSE(AutoSaveTimerEnabled);
    EXPECT_EQ(SearchOptions.CaseSensitive, 1);
    EXPECT_EQ(GrossKlein, 1);

    // The file's own entries are the list every written entry is checked against.
    const std::vector<std::string> written = EntriesOf(file);
    fs::remove(SettingsFile());
    ASSERT_TRUE(SaveGeneralSettings());
    ASSERT_TRUE(SavePrintSettings());
    ASSERT_TRUE(SaveHtmlSettings());
    ASSERT_TRUE(SaveSettingsOnExit());
    const std::vector<std::string> read = Entries();
    // A set, since the savers' order differs from the file's.
    const std::set<std::string> readSet(read.begin(), read.end());
    for (const std::string& e : written)
        EXPECT_TRUE(readSet.count(e)) << e;
    // Beyond the file's keys only those written at exit from elsewhere: ShowNavigator,
    // NavigatorColor, LangName and LangID.
    EXPECT_EQ(read.size(), written.size() + 4);
}

// ---- clamping and number forms --------------------------------------------------------

TEST_F(SettingsTest, ValuesAreKeptInRange) {
    // Each case loads one file and checks the clamped or parsed values.
    struct Case {
        const char* file;
        std::function<void()> check;
    };
    // A negative maximum age is raised to 0.
    const Case cases[] = {
        {"[Druck]\r\nGLmaxAlter=-5\r\n", [] { EXPECT_EQ(ListPrintOptions.GLmaxAlter, 0); }},
        {"[Druck]\r\nListe=70000\r\nLinie=-70000\r\n",
         [] {
             // 70000 and -70000 are clamped to the 16-bit range, 32767 and -32768.
             EXPECT_EQ(ListPrintOptions.Liste, 32767);
             EXPECT_EQ(ListPrintOptions.Linie, -32768);
         }},
        {"[Position]\r\nStatus=2\r\n", [] { EXPECT_EQ(MainWindowShowState, 3); }},
        {"[Position]\r\nStatus=1\r\n", [] { EXPECT_EQ(MainWindowShowState, 1); }},
        {"[Position]\r\nStatus=x\r\n", [] { EXPECT_EQ(MainWindowShowState, 3); }},
        {"[Position]\r\nPos=-50 -20 100 80\r\n",
         [] {
             // Pos is left top right bottom: -50 and -20 rise to 0, and a 150 by 100 window grows
             // to the minimum of 300 by 200.
             EXPECT_EQ(MainWindowBounds.Left, 0);
             EXPECT_EQ(MainWindowBounds.Top, 0);
             EXPECT_EQ(MainWindowBounds.Width, 300);
             EXPECT_EQ(MainWindowBounds.Height, 200);
         }},
        {"[Position]\r\nPos=10 20 810 620\r\n",
         [] {
             EXPECT_EQ(MainWindowBounds.Left, 10);
             EXPECT_EQ(MainWindowBounds.Top, 20);
             EXPECT_EQ(MainWindowBounds.Width, 800);
             EXPECT_EQ(MainWindowBounds.Height, 600);
         }},
        // Missing and broken numbers count as 0.
        {"[Position]\r\nPos=100  x\r\n",
         [] {
             EXPECT_EQ(MainWindowBounds.Left, 100);
             EXPECT_EQ(MainWindowBounds.Top, 0);
             EXPECT_EQ(MainWindowBounds.Width, 300);
             EXPECT_EQ(MainWindowBounds.Height, 200);
         }},
        {"[Position]\r\nPos=5000 3000 5600 3400\r\n",
         [] {
             // On the 1280 by 1024 screen the test expects Left clamped to 1280 - 300 = 980 and
             // Top to 1024 - 200 = 824, while the 600 by 400 size stays.
             EXPECT_EQ(MainWindowBounds.Left, 1280 - 300);
             EXPECT_EQ(MainWindowBounds.Top, 1024 - 200);
             EXPECT_EQ(MainWindowBounds.Width, 600);
             EXPECT_EQ(MainWindowBounds.Height, 400);
         }},
        {"[Position]\r\nPos=0 0 2147483647 99999999999\r\n",
         [] {
             // A width of 2147483647 is capped at 32767; an overflowing height falls to the
             // minimum of 200.
             EXPECT_EQ(MainWindowBounds.Width, 32767);
             EXPECT_EQ(MainWindowBounds.Height, 200);
         }},
        {"[Dateien]\r\nBackupNum=3\r\nKopie=0\r\n", [] { EXPECT_EQ(Kopie, 1); }},
        {"[Dateien]\r\nBackupNum=0\r\n", [] { EXPECT_EQ(Kopie, 0); }},
        {"[Dateien]\r\nBackupNum=0\r\nKopie=1\r\n", [] { EXPECT_EQ(Kopie, 1); }},
        {"[Dateien]\r\nAutoSpeichernMinuten=2\r\n",
         [] {
             // 2 minutes is 120000 ms.
             EXPECT_EQ(AutoSaveTimerInterval, 120000);
             EXPECT_TRUE(AutoSaveTimerEnabled);
         }},
        {"[Dateien]\r\nAutoSpeichernMinuten=0\r\n", [] { EXPECT_FALSE(AutoSaveTimerEnabled); }},
        {"[Dateien]\r\nAutoSpeichernMinuten=99999999\r\n",
         [] { EXPECT_EQ(AutoSaveTimerInterval, 2147483647); }},
        {"[Dateien]\r\nAutoSpeichern=7\r\n", [] { EXPECT_EQ(AutoSpeichern, 1); }},
        {"[Druck]\r\nGenMax= 7 \r\nGenLetzt=7x\r\nPersDaten=0x1F\r\nGLmaxAlter=\r\n",
         [] {
             // " 7 " reads as 7, "7x" falls back to the default 2, "0x1F" reads as 31, and an
             // empty value keeps the default 120.
             EXPECT_EQ(ListPrintOptions.GenMax, 7);
             // A number with trailing characters is rejected as a whole rather than read up to the
             // letter.
             EXPECT_EQ(ListPrintOptions.GenLetzt, 2);
             EXPECT_EQ(ListPrintOptions.PersDaten, 31);
             EXPECT_EQ(ListPrintOptions.GLmaxAlter, 120);
         }},
        {"[Ahnenposter]\r\nATGwMaxAnzGen=3\r\n", [] { EXPECT_EQ(SiblingGenerationLimit, -1); }},
        {"[Allgemein]\r\nUseLookupLists=5\r\n", [] { EXPECT_EQ(UseLookupLists, 1); }},
    };
    // Each file replaces the one before, so every case starts from defaults plus its own keys.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LoadFrom(c.file);
        c.check();
    }
}

TEST_F(SettingsTest, IconTextDefaultFollowsTheScreenWidth) {
    // Up to 800 pixels wide, IconText defaults to 0.
    boxes_.screenSize = [] { return ScreenSize{800, 600}; };
    LoadFrom("");
    EXPECT_EQ(IconText, 0);
    // From 801 pixels on, the default is 1.
    boxes_.screenSize = [] { return ScreenSize{801, 600}; };
    LoadFrom("");
    EXPECT_EQ(IconText, 1);
    // A value in the file wins over the width-based default.
    LoadFrom("[Allgemein]\r\nIconText=0\r\n");
    EXPECT_EQ(IconText, 0);
}

TEST_F(SettingsTest, PercentGapReadsAsFractionAndWritesBackAsWholePercent) {
    // The file stores whole percent: 29 reads as 0.29 and is written back as "29".
    LoadFrom("[Tafel]\r\nPlatzZwischenRahmen=29\r\n");
    EXPECT_FLOAT_EQ(PlatzZwischenRahmen, 0.29f);
    ASSERT_TRUE(SavePrintSettings());
    EXPECT_NE(SettingsBytes().find("\r\nPlatzZwischenRahmen=29\r\n"), std::string::npos);
}

// ---- colours, fallbacks, last file, names ------------------------------------------------

TEST_F(SettingsTest, ColoursReadInEitherFormAndAreWrittenAsHex) {
    // 15597568 is 0xEE0000, so both forms give the same colour; "junk" leaves HTMLColor2 at its
    // default 0xee0000.
    LoadFrom("[Allgemein]\r\nHTMLColor=0xee0000\r\nHTMLColor1=15597568\r\nHTMLColor2=junk\r\n");
    EXPECT_EQ(HTMLColor, 0xEE0000);
    EXPECT_EQ(HTMLColor1, 0xEE0000);
    // Colours are written as six lowercase hex digits after 0x, whichever form was read.
    EXPECT_EQ(HTMLColor2, 0xEE0000);
    ASSERT_TRUE(SaveHtmlSettings());
    const std::string bytes = SettingsBytes();
    EXPECT_NE(bytes.find("\r\nHTMLColor=0xee0000\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nHTMLColor1=0xee0000\r\n"), std::string::npos);
}

TEST_F(SettingsTest, NavigatorColourIsWrittenAtExitButNeverReadBack) {
    // Both keys keep their defaults after loading, even though the file sets them.
    LoadFrom("[Allgemein]\r\nNavigatorColor=0x123456\r\nShowNavigator=0\r\n");
    EXPECT_EQ(NavigatorColor, 0xFBF8F0);
    EXPECT_EQ(ShowNavigator, 1);
    NavigatorColor = 0xABCDEF;
    ASSERT_TRUE(SaveSettingsOnExit());
    EXPECT_NE(SettingsBytes().find("\r\nNavigatorColor=0xabcdef\r\n"), std::string::npos);
    // The written colour is not read back either.
    LoadSettings();
    EXPECT_EQ(NavigatorColor, 0xFBF8F0);
}

TEST_F(SettingsTest, MaximumAgesAtBirthFallBackToTheOlderKey) {
    // With only the older key, both the male and female maximum take its 70, and the save writes
    // all three keys.
    LoadFrom("[Allgemein]\r\nPlausiMaxAlterGeburt=70\r\n");
    EXPECT_EQ(PlausiMaxAlterGeburtM, 70);
    EXPECT_EQ(PlausiMaxAlterGeburtW, 70);
    ASSERT_TRUE(SaveSettingsOnExit());
    const std::vector<std::string> e = Entries();
    const std::set<std::string> s(e.begin(), e.end());
    EXPECT_TRUE(s.count("Allgemein/PlausiMaxAlterGeburt=70"));
    EXPECT_TRUE(s.count("Allgemein/PlausiMaxAlterGeburtM=70"));
    EXPECT_TRUE(s.count("Allgemein/PlausiMaxAlterGeburtW=70"));

    // A present PlausiMaxAlterGeburtM wins; the female value still falls back to the older key.
    LoadFrom("[Allgemein]\r\nPlausiMaxAlterGeburt=70\r\nPlausiMaxAlterGeburtM=90\r\n");
    EXPECT_EQ(PlausiMaxAlterGeburtM, 90);
    EXPECT_EQ(PlausiMaxAlterGeburtW, 70);
}

TEST_F(SettingsTest, LastFileNameIsReadOnlyWhenOpenLastUsedIsSet) {
    // With OpenLastUsed=0 the file's name is ignored and the value set beforehand stays.
    LastFileName = "/before.ahn";
    LoadFrom("[Allgemein]\r\nOpenLastUsed=0\r\nLastFileName=/file.ahn\r\n");
    EXPECT_EQ(LastFileName, "/before.ahn");
    // A 2000-character name survives the round trip unshortened.
    const std::string longName = "/" + std::string(2000, 'a') + ".ahn";
    LoadFrom("[Allgemein]\r\nOpenLastUsed=1\r\nLastFileName=" + longName + "\r\n");
    EXPECT_EQ(LastFileName, longName);
    ASSERT_TRUE(SaveSettingsOnExit());
    LastFileName.clear();
    LoadSettings();
    EXPECT_EQ(LastFileName, longName);
}

TEST_F(SettingsTest, AFileNameWithALineBreakIsNotRememberedAndEveryOtherSettingIsWritten) {
    LoadFrom("[Allgemein]\r\nOpenLastUsed=1\r\nLastFileName=/older.ahn\r\n");
    // Both a line feed and a carriage return would break the line-based file, so either makes the
    // save write an empty LastFileName.
    for (const char* name : {"/home/a/new\nline.ahn", "/home/a/new\rline.ahn"}) {
        SCOPED_TRACE(name);
        LastFileName = name;
        CurrentLangName = "Deutsch";
        NavigatorColor = 0xABCDEF;
        ASSERT_TRUE(SaveSettingsOnExit());
        EXPECT_TRUE(boxes_.Asked().empty()); // no save problem of the settings file
        const std::vector<std::string> e = Entries();
        const std::set<std::string> s(e.begin(), e.end());
        // Neither the new name nor the older one: the last file is simply not remembered.
        EXPECT_TRUE(s.count("Allgemein/LastFileName="));
        // The keys written after it.
        EXPECT_TRUE(s.count("Allgemein/LangName=Deutsch"));
        EXPECT_TRUE(s.count("Allgemein/NavigatorColor=0xabcdef"));
        EXPECT_TRUE(s.count("Allgemein/Tipps=1") || s.count("Allgemein/Tipps=0"));
        EXPECT_EQ(SettingsBytes().find("line.ahn"), std::string::npos);
    }
}

TEST_F(SettingsTest, NamesMatchWithoutRegardToCase) {
    // Upper-case section and key names, and a lower-case key, still match.
    LoadFrom("[STAMMPOSTER]\r\nstmaxanzgen=7\r\n[R\xC4NDER]\r\nLINKS=3\r\n[suchen]\r\n\xFC" "bereinstimmung=0\r\n");
    EXPECT_EQ(STMaxAnzGen, 7);
    // Index 6 is the first margin, links, after the six text modules.
    EXPECT_EQ(TextModuleStrings[6], "3");
    EXPECT_EQ(SearchOptions.AnyWord, 0);
    // A saver updates those entries in place instead of adding new ones.
    ASSERT_TRUE(SavePrintSettings());
    const std::string bytes = SettingsBytes();
    // The saver keeps the file's spelling of the section but writes the key in its own spelling.
    EXPECT_NE(bytes.find("[STAMMPOSTER]\r\nSTMaxAnzGen=7\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("[Stammposter]"), std::string::npos);
}

TEST_F(SettingsTest, StoredTextsKeepTheirFormAndTitleIsDecoded) {
    LoadSettings();
    // A title outside code page 1252 is expected in the file as UTF-8 and decoded back unchanged.
    TafelUeberschriftText = u"\u0141\u00f3d\u017a";  // not in code page 1252: UTF-8 in the file
    TextModuleStrings[0] = "\xE6";                      // stored-text bytes stay as they are
    ASSERT_TRUE(SavePrintSettings());
    const std::string bytes = SettingsBytes();
    EXPECT_NE(bytes.find("TafelUeberschriftText=\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("geboren=\xE6\r\n"), std::string::npos);
    TafelUeberschriftText.clear();
    TextModuleStrings[0].clear();
    LoadSettings();
    EXPECT_EQ(TafelUeberschriftText, u"\u0141\u00f3d\u017a");
    EXPECT_EQ(TextModuleStrings[0], "\xE6");
}

// ---- the file as a whole ---------------------------------------------------------------

TEST_F(SettingsTest, SaversKeepKeysOtherPartsOwn) {
    const std::string foreign =
        "[Historie]\r\nFile0=/home/a.ahn\r\nFile1=/home/b.ged\r\n"
        "[Allgemein]\r\nTBButtonVisibility=1111100111111\r\nGLFlag=9\r\nShowSplash=0\r\n"
        "[Druck]\r\nAusrichtung=1\r\nZuDruckendeNF=1\r\n"
        "[Ahnentafel]\r\nMaxAnzGen=6\r\n"
        "[Datenangleicher]\r\nGeburtsnamen=3\r\n";
    // Keys no saver owns must survive every saver, and recent files must keep their order.
    LoadFrom(foreign);
    CurrentLangName = "Deutsch";
    ASSERT_TRUE(SaveGeneralSettings());
    ASSERT_TRUE(SaveToolbarSettings());
    ASSERT_TRUE(SavePrintSettings());
    ASSERT_TRUE(SaveHtmlSettings());
    ASSERT_TRUE(SaveSettingsOnExit());
    const std::vector<std::string> e = Entries();
    const std::set<std::string> s(e.begin(), e.end());
    for (const std::string& kept : EntriesOf(foreign))
        EXPECT_TRUE(s.count(kept)) << kept;
    // The recent files stay in their order.
    const auto f0 = std::find(e.begin(), e.end(), "Historie/File0=/home/a.ahn");
    // File1 must directly follow File0, so the savers do not reorder or split the section.
    ASSERT_NE(f0, e.end());
    EXPECT_EQ(*(f0 + 1), "Historie/File1=/home/b.ged");
    // Druck/Ausrichtung is not written by a saver but is still read as the printer orientation.
    EXPECT_EQ(GetPrinterOrientation(), 1);
}

TEST_F(SettingsTest, DamagedFileIsReadAsFarAsItGoes) {
    std::string binary;
    // A linear congruential generator with a fixed seed, so the 64 KiB of bytes are the same on
    // each run.
    unsigned x = 12345;
    for (int i = 0; i < 65536; ++i) {
        // The high byte of each step is appended as one file byte.
        x = x * 1103515245u + 12345u;
        binary += static_cast<char>(x >> 24);
    }
    LoadFrom(binary);
    // Nothing readable in the noise, so each value keeps its default.
    EXPECT_EQ(ListPrintOptions.GenMax, 2);
    EXPECT_EQ(TextModuleStrings[0], "*");
    EXPECT_EQ(BackupNum, 5);

    std::string damaged = "[Druck]\r\nGenMax=7\r\nGenLetzt=";
    // Junk after GenLetzt= and a cut-off "[Suc" header; the entries before them must still be
    // read.
    const char tail[] = "\0\xFF\xFE\x01 junk\x80\r\n[Suc";
    damaged.append(tail, sizeof tail - 1);
    LoadFrom(damaged);
    EXPECT_EQ(ListPrintOptions.GenMax, 7);
    // The damaged value falls back to the default 2; the unfinished Suchen section leaves its
    // defaults.
    EXPECT_EQ(ListPrintOptions.GenLetzt, 2);
    EXPECT_EQ(SearchOptions.Names, 1);

    // A file that ends in the middle of a key keeps the full entry before it.
    LoadFrom("[Druck]\r\nGenMax=8\r\nGenLe");
    EXPECT_EQ(ListPrintOptions.GenMax, 8);
    EXPECT_EQ(ListPrintOptions.GenLetzt, 2);
    EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(SettingsTest, WorkingFoldersAreCreatedOnlyForAbsolutePaths) {
    const fs::path nested = root_ / "a" / "b" / "c";
    // Familien names a nested absolute path, Suchbegriffe a path that is not absolute here, and
    // Ausgaben is empty.
    LoadFrom("[Dateien]\r\nFamilien=" + nested.string() + "\r\nSuchbegriffe=C:\\Familien\r\nAusgaben=\r\n");
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(FolderSettings[1], "C:\\Familien");
    // The non-absolute path is kept as the folder setting but not created.
    EXPECT_FALSE(fs::exists("C:\\Familien"));
    EXPECT_EQ(FolderSettings[2], "");
    EXPECT_EQ(FolderSettings[3], pictures_.string());
}

TEST_F(SettingsTest, PortableModeKeepsEverythingInTheProgramFolder) {
    // A removable drive turns on portable mode: every folder is the program folder and the file is
    // written there.
    SetDriveTypeOverride(DriveType::Removable);
    LoadSettings();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FolderSettings[i], program_.string()) << i;
    ASSERT_TRUE(SaveGeneralSettings());
    const std::string bytes = kgtest::ReadFileBytes(program_ / "kinsgrove.ini");
    EXPECT_NE(bytes.find("BackupNum=5"), std::string::npos);
    for (const char* key : {"Familien=", "Suchbegriffe=", "Ausgaben=", "Bilder=", "Tafelbilder="})
        EXPECT_EQ(bytes.find(std::string("\r\n") + key), std::string::npos) << key;
    // Portable mode writes no folder keys and never writes the per-user file.
    EXPECT_FALSE(fs::exists(SettingsFile()));
}

TEST_F(SettingsTest, FailedWriteIsReportedOncePerRun) {
    LangConstants = {u"ProblemWhileSaving=Fehler beim Speichern von %s"};
    ReindexLangConstants();
    // The per-user folder cannot be made: a regular file stands in its place.
    kgtest::WriteFileBytes(config_ / "kinsgrove", "not a folder");
    // Loading with the folder blocked shows no box; only the writers below do.
    LoadSettings();
    const std::string expected = "Fehler beim Speichern von " + SettingsFile().string();
    // Whole-group savers and single-key writers must each report the failure the same way.
    const std::function<bool()> writers[] = {
        SaveGeneralSettings, SaveToolbarSettings, SavePrintSettings, SaveHtmlSettings, SaveSettingsOnExit,
        [] { return WriteSettingInt("Dateien", "Info", 0); },
        [] { return WriteSettingString("Allgemein", "TBButtonVisibility", "1"); },
        [] { return WriteShowSplash(false); },
    };
    // The boxes are cleared before each writer, so each one must show exactly one message.
    for (const auto& write : writers) {
        boxes_.Clear();
        EXPECT_FALSE(write());
        ASSERT_EQ(boxes_.AskedTexts().size(), 1u);
        EXPECT_EQ(boxes_.AskedTexts()[0], expected);
        EXPECT_EQ(boxes_.Asked()[0].flags, 48u); // OK button, exclamation icon
    }
    // A failed write is not redirected into the program folder.
    EXPECT_FALSE(fs::exists(program_ / "kinsgrove.ini"));
}

// ---- devices and single keys --------------------------------------------------------------

TEST_F(SettingsTest, PrinterAndTipsGoThroughTheUiServices) {
    {
        // Records what the settings code sends to the printer and tips services, and returns it
        // when saving.
        struct RecordingDevices : ScriptedUi {
            int orientation = -1;
            bool tips = true;
            int PrinterOrientation() override { return orientation; }
            void SetPrinterOrientation(int o) override { orientation = o; }
            bool TipsShowOnStartUp() override { return tips; }
            void SetTipsShowOnStartUp(bool t) override { tips = t; }
        } ui;
        // Loading passes Ausrichtung to the printer orientation and Tipps to the tips flag.
        LoadFrom("[Druck]\r\nAusrichtung=1\r\n[Allgemein]\r\nTipps=0\r\n");
        EXPECT_EQ(ui.orientation, 1);
        EXPECT_FALSE(ui.tips);
        ui.tips = true;
        ASSERT_TRUE(SaveGeneralSettings());
        EXPECT_NE(SettingsBytes().find("\r\nTipps=1\r\n"), std::string::npos);
    }

    // A printer that refuses the orientation does not stop the loading.
    struct RefusingPrinter : ScriptedUi {
        // Throws from the printer service to check that loading goes on past the failure.
        void SetPrinterOrientation(int) override { throw std::runtime_error("no printer"); }
    } ui;
    // The Suchen key after the refused orientation must still be read.
    LoadFrom("[Druck]\r\nAusrichtung=1\r\n[Suchen]\r\nName=0\r\n");
    EXPECT_EQ(SearchOptions.Names, 0);
}

TEST_F(SettingsTest, SingleKeysAreReadAndWrittenAtOnce) {
    // With no file, each read returns the default it is given.
    EXPECT_EQ(ReadSettingInt("Druck", "ZuDruckendeNF", 0), 0);
    EXPECT_EQ(ReadSettingString("Allgemein", "TBButtonVisibility", "1111100111111"), "1111100111111");
    ASSERT_TRUE(WriteSettingInt("Druck", "ZuDruckendeNF", 2));
    ASSERT_TRUE(WriteSettingString("Ränder", "links", "1,5"));
    EXPECT_EQ(ReadSettingInt("Druck", "ZuDruckendeNF", 0), 2);
    EXPECT_EQ(ReadSettingString("Ränder", "links", ""), "1,5");
    EXPECT_NE(SettingsBytes().find("[" + kRaender + "]\r\nlinks=1,5\r\n"), std::string::npos);
    // A text that is not a number reads back as the given default 4.
    ASSERT_TRUE(WriteSettingString("Druck", "GenMax", "abc"));
    EXPECT_EQ(ReadSettingInt("Druck", "GenMax", 4), 4);

    EXPECT_TRUE(ReadShowSplash());
    EXPECT_EQ(ShowSplashFlag, 1);
    // Writing the splash key leaves ShowSplashFlag unchanged; it follows the file only on the next
    // ReadShowSplash.
    ASSERT_TRUE(WriteShowSplash(false));
    EXPECT_EQ(ShowSplashFlag, 1);
    EXPECT_FALSE(ReadShowSplash());
    EXPECT_EQ(ShowSplashFlag, 0);
    EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(SettingsTest, ClearGlobalStringsEmptiesTheTextModules) {
    LoadSettings();
    // Index 10 is the font name, after six text modules and four margins.
    EXPECT_EQ(TextModuleStrings[10], "Arial");
    ClearGlobalStrings();
    for (const std::string& s : TextModuleStrings)
        EXPECT_TRUE(s.empty());
    LoadSettings();
    // FreeGlobalStrings empties the text modules just as ClearGlobalStrings does.
    FreeGlobalStrings();
    for (const std::string& s : TextModuleStrings)
        EXPECT_TRUE(s.empty());
}

} // namespace
