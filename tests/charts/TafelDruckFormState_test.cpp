/*
 * Tests the headless state behind the chart print dialog. It covers reading the dialog's keys from
 * an INI settings file, and Ok checking, writing those keys and filling a ChartState. It also
 * covers the style boxes and their twins, the frame style files and the preview scaling. The
 * fixture points XDG_CONFIG_HOME and the program folder at a temporary directory, so each test
 * works on a settings file it writes itself. The scripted boxes record every question asked and
 * give the answers the test queued. Every test keeps the order Load, Show with the chart, edits,
 * then Ok.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PictureSamples.h"
#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "charts/TafelDruckFormState.h"
#include "charts/FramePicture.h"
#include "platform/ProfileIni.h"
#include "platform/Printer.h"
#include "platform/ScriptedUi.h"

namespace {

class ChartDialogTest : public kgtest::FolderTest {
protected:
    // The config folder must exist before a settings file can be written. The three language
    // constants carry the placeholders that the Ok checks fill, as in "5 generations: frames of 8
    // mm".
    ChartDialogTest() {
        std::filesystem::create_directories(dir / "config" / "kinsgrove");
        std::filesystem::create_directories(dir / "prog");
        LangConstants.push_back(u"UserDefined=user-defined");
        LangConstants.push_back(u"PersonFramesTooSmall=%d generations: frames of %d mm");
        LangConstants.push_back(u"NoDataSelected=No data selected");
        ReindexLangConstants();
    }
    std::string SettingsPath() const { return (dir / "config" / "kinsgrove" / "kinsgrove.ini").string(); }
    void Settings(const std::string& text) { kgtest::WriteFileBytes(SettingsPath(), text); }
    std::string Key(const char* section, const char* key) const {
        return ProfileIniFile(SettingsPath()).ReadString(section, key, "<none>");
    }
    // A fresh state after Load is the first step of every test's Load, Show, Ok order.
    static TafelDruckFormState Loaded() {
        TafelDruckFormState s;
        s.Load();
        return s;
    }
    // The result is one character per data item, nine in all, as in "110010101".
    static std::string Items(const TafelDruckFormState& s) { return s.DataItemFlags(); }

    // Members are built after the base fixture, so dir already exists when the environment and the
    // program folder are pointed into it.
    kgtest::ScopedEnvVar config{"XDG_CONFIG_HOME", (dir / "config").string()};
    kgtest::ScopedPlatformFolders program{(dir / "prog").string()};
    kgtest::ScopedSettings settings;
    kgtest::ScopedLanguageState language;
    ScriptedUi boxes;
    ChartState chart;
};

TEST_F(ChartDialogTest, LoadReadsTheDialogsKeys) {
    struct Case {
        const char* what;
        const char* file;
        const char* items;
        bool yearsOnly;
        int tab;
    } cases[] = {
        {"defaults", "", "110010101", false, 0},
        {"TafelDaten without TafelDaten2", "[Tafel]\nTafelDaten=10\n", "101000000", false, 0},
        {"a longer TafelDaten2 is cut at nine", "[Tafel]\nTafelDaten2=0000000011111\n", "000000001", false, 0},
        {"years only from the page chart's section", "[Ahnentafel]\nNurJahreszahlen=1\n", "110010101", true, 0},
        {"the chart section overrides", "[Ahnentafel]\nNurJahreszahlen=1\n[Tafel]\nNurJahreszahlen=0\n", "110010101", false, 0},
        {"TafelArt 3", "[Ahnentafel]\nTafelArt=3\n", "110010101", false, 3},
        {"TafelArt 7 keeps the form's tab", "[Ahnentafel]\nTafelArt=7\n", "110010101", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the file before loading, so no case sees another's keys.
        Settings(c.file);
        const TafelDruckFormState s = Loaded();
        EXPECT_EQ(Items(s), c.items);
        EXPECT_EQ(s.NurJahreszahlen, c.yearsOnly);
        EXPECT_EQ(s.Tab, c.tab);
        // No case sets these fields, so every case must still show their defaults.
        EXPECT_TRUE(s.NurErsterVorname);
        EXPECT_TRUE(s.UnbekanntesDatum);
        EXPECT_EQ(s.FrameFont, "Arial");
        EXPECT_EQ(s.RahmenBreiteSU, 40);
    }
}

TEST_F(ChartDialogTest, OkWritesTheKeysThenTheChartOptions) {
    Settings("[Tafel]\nSchriftRahmen=Times New Roman\n[Sanduhr]\nRahmenBreite=55\nStartPos=1\n");
    TafelDruckFormState s = Loaded();
    s.Show(chart);
    // Items 0, 2 and 8 are ticked. They are stored as "101000001" in TafelDaten2, and TafelDaten
    // gets its first eight characters. The chart gets three ids in that order.
    s.DataItems = {true, false, true, false, false, false, false, false, true};
    s.MitBild = true;
    s.ATStilCB.Index = 2;
    // StyleBoxChanged applies style 2. That is where ATMaxAnzGen 3 and SiblingGenerationLimit 2
    // come from, both in the file and in the globals.
    s.StyleBoxChanged(s.ATStilCB);
    ASSERT_TRUE(s.Ok(chart));
    EXPECT_TRUE(boxes.Asked().empty());
    EXPECT_EQ(chart.SelectedDataItems, (std::vector<int>{102, 105, 109}));
    EXPECT_EQ(chart.FrameFont, "Times New Roman");
    EXPECT_EQ(Key("Tafel", "TafelDaten"), "10100000");
    EXPECT_EQ(Key("Tafel", "TafelDaten2"), "101000001");
    EXPECT_EQ(Key("Tafel", "RahmenMitBilder"), "1");
    EXPECT_EQ(Key("Ahnentafel", "TafelArt"), "0");
    // These keys were only read at Load and come back unchanged on Ok.
    EXPECT_EQ(Key("Sanduhr", "RahmenBreite"), "55");
    EXPECT_EQ(Key("Sanduhr", "StartPos"), "1");
    EXPECT_EQ(Key("Ahnenposter", "ATStil"), "2");
    // SavePrintSettings: the style's options are in the file.
    EXPECT_EQ(Key("Ahnenposter", "ATMaxAnzGen"), "3");
    EXPECT_EQ(ATMaxAnzGen, 3);
    EXPECT_EQ(SiblingGenerationLimit, 2);
}

TEST_F(ChartDialogTest, AnUnappendableFileSkipsTheDialogsKeys) {
    std::filesystem::remove(SettingsPath());
    // The settings path is made a folder, so every write to it fails.
    std::filesystem::create_directories(SettingsPath()); // a folder where the file should be
    TafelDruckFormState s = Loaded();
    s.Show(chart);
    // Ok still succeeds. Exactly one box with the ProblemWhileSaving text must be shown.
    ASSERT_TRUE(s.Ok(chart));
    // The chart options were still saved (and failed, told once).
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text, GetLangText("ProblemWhileSaving"));
}

TEST_F(ChartDialogTest, OkChecks) {
    FixedPrinterDevice printer;
    printer.printerCount = 1;
    printer.dpiX = printer.dpiY = 600;
    // A page of 4800 by 7000 dots at 600 dpi is 8 by about 11.7 inches. The frame sizes in the
    // messages below are derived from it.
    printer.physicalWidth = 4800;
    printer.physicalHeight = 7000;
    const ScopedPrinter installed(printer);
    // Rahmen names a frame style that no file defines, and after Ok it is written back empty.
    Settings("[Tafel]\nRahmen=Old\n");
    TafelDruckFormState s = Loaded();
    s.Show(chart);
    s.Tab = 0;
    s.AnzGen = 5;
    // No keeps the dialog open. Because AnzGenSeite stays unwritten, this check must come before
    // anything is stored.
    boxes.Answer(IDNO);
    EXPECT_FALSE(s.Ok(chart));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(WideToUtf8(boxes.Asked()[0].text), "5 generations: frames of 8 mm");
    // The two questions in this test are asked with different box flags, 0x14 here and 0x124
    // below.
    EXPECT_EQ(boxes.Asked()[0].flags, 0x14u);
    EXPECT_EQ(Key("Ahnentafel", "AnzGenSeite"), "<none>"); // nothing stored
    // 32 generations: no overflow, the same question.
    boxes.Clear();
    s.AnzGen = 32;
    boxes.Answer(IDNO);
    EXPECT_FALSE(s.Ok(chart));
    EXPECT_EQ(WideToUtf8(boxes.Asked().at(0).text), "32 generations: frames of 0 mm");
    // Four generations fit (17 mm); no data item: "NoDataSelected", No keeps the dialog open.
    boxes.Clear();
    s.AnzGen = 4;
    // With no data item the NoDataSelected question is asked only after the settings are written,
    // as TafelDaten2 shows.
    s.DataItems = {};
    boxes.Answer(IDNO);
    EXPECT_FALSE(s.Ok(chart));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].flags, 0x124u);
    EXPECT_EQ(Key("Tafel", "TafelDaten2"), "000000000"); // the settings are written
    EXPECT_EQ(Key("Tafel", "Rahmen"), "");
    // Yes accepts the chart even with no data item.
    boxes.Answer(IDYES);
    EXPECT_TRUE(s.Ok(chart));
}

TEST_F(ChartDialogTest, StyleBoxesAndApplyChartStyles) {
    const WideString user = u"user-defined";
    // ATStil -1 and STStil 9 are no built-in style, so each box gets a user-defined entry after
    // its built-ins: index 5 after five styles, index 4 after four.
    ATStil = -1;
    STStil = 9;
    TafelDruckFormState s = Loaded();
    s.Show(chart);
    // A user-defined setup: the entry is added and chosen in both twins.
    EXPECT_EQ(s.ATStilCB.Text(), user);
    EXPECT_EQ(s.SUATStilCB.Index, 5);
    EXPECT_EQ(s.STStilCB.Index, 4);
    ATGeschwister = 0;
    ATPartner = 0;
    // With the user-defined entry chosen, ApplyChartStyles leaves ATStil and the ancestor options
    // as they were.
    s.ApplyChartStyles();
    EXPECT_EQ(ATStil, -1);
    EXPECT_EQ(ATGeschwister, 0); // the user-defined entry changes nothing
    // Style 4 drops the entry from both twins and sets its whole row.
    s.SUATStilCB.Index = 4;
    s.StyleBoxChanged(s.SUATStilCB);
    EXPECT_EQ(s.ATStilCB.Index, 4);
    EXPECT_EQ(s.ATStilCB.IndexOf(user), -1);
    EXPECT_EQ(s.SUATStilCB.IndexOf(user), -1);
    EXPECT_EQ(s.STStilCB.IndexOf(user), 4); // the other pair keeps its own
    // This is set to 1 so the test can see style 4 reset it to 0.
    ATGwNichtAlleGen = 1;
    s.ApplyChartStyles();
    EXPECT_EQ(ATStil, 4);
    EXPECT_TRUE(ATGeschwister && ATGeschwisterPartner && ATGeschwisterKinder && ATStiefeltern && ATStiefgeschwister &&
                ATPartner && ATPartnerPartner);
    EXPECT_EQ(ATNichtAlleGen, 0);
    EXPECT_EQ(ATGwNichtAlleGen, 0);
    EXPECT_EQ(SiblingGenerationLimit, -1);
    // Style 1 sets SiblingGenerationLimit to 1, where style 4 set -1.
    s.ATStilCB.Index = 1;
    s.StyleBoxChanged(s.ATStilCB);
    s.ApplyChartStyles();
    EXPECT_EQ(SiblingGenerationLimit, 1);
    // The options dialog confirmed: the user-defined entry, last, in all four.
    RahmenMitBilder = 1;
    s.OptionsConfirmed();
    for (const StyleBox* box : {&s.ATStilCB, &s.SUATStilCB, &s.STStilCB, &s.SUSTStilCB}) {
        EXPECT_EQ(box->Text(), user);
        EXPECT_EQ(box->Index, static_cast<int>(box->Items.size()) - 1);
    }
    EXPECT_TRUE(s.MitBild);
}

TEST_F(ChartDialogTest, TheStyleBoxShowsWhatTheOptionsDraw) {
    const WideString user = u"user-defined";
    // A box shows the user-defined entry exactly when the options differ from what the stored
    // style would set.
    struct Row {
        const char* what;
        int stored;        // STStil, as the settings hold it
        int lines;         // ZuDruckendeNF, as the options page left it
        bool userDefined;  // the box shows the user-defined entry
        int linesAfterOk;
    };
    const Row rows[] = {
        // The first start: "klassisch" would follow male lines, the options page says all.
        {"defaults", 0, 2, true, 2},
        {"male lines chosen by the style", 0, 0, false, 0},
        {"options page changed to same name", 0, 1, true, 1},
        {"all lines of style 1", 1, 2, false, 2},
        {"style 1 changed to male lines", 1, 0, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The globals are set before Loaded, so Load and Show see them.
        STStil = r.stored;
        ZuDruckendeNF = r.lines;
        TafelDruckFormState s = Loaded();
        s.Show(chart);
        EXPECT_EQ(s.STStilCB.Text() == user, r.userDefined);
        EXPECT_EQ(s.SUSTStilCB.Text() == user, r.userDefined);
        // Ok keeps ZuDruckendeNF as the options page left it and does not reapply the stored
        // style.
        ASSERT_TRUE(s.Ok(chart));
        EXPECT_EQ(ZuDruckendeNF, r.linesAfterOk);
        EXPECT_EQ(Key("Stammposter", "ZuDruckendeNF"), std::to_string(r.linesAfterOk));
        // Shown again after OK: the same entry.
        TafelDruckFormState again = Loaded();
        again.Show(chart);
        EXPECT_EQ(again.STStilCB.Text() == user, r.userDefined);
    }
    // Choosing a style in the box still sets its options.
    ZuDruckendeNF = 2;
    STStil = 1;
    TafelDruckFormState s = Loaded();
    s.Show(chart);
    // Choosing style 0 in the box sets its line option, so Ok stores 0 in place of 2.
    s.STStilCB.Index = 0;
    s.StyleBoxChanged(s.STStilCB);
    ASSERT_TRUE(s.Ok(chart));
    EXPECT_EQ(ZuDruckendeNF, 0);
    // An ancestor option changed on the options page: its box too.
    ATStil = 0;
    ATGeschwister = 1;
    TafelDruckFormState a = Loaded();
    a.Show(chart);
    EXPECT_EQ(a.ATStilCB.Text(), user);
    EXPECT_EQ(a.SUATStilCB.Text(), user);
    ASSERT_TRUE(a.Ok(chart));
    EXPECT_EQ(ATGeschwister, 1);
}

TEST_F(ChartDialogTest, StyleFiles) {
    // None: an empty box, nothing read.
    TafelDruckFormState empty = Loaded();
    empty.Show(chart);
    EXPECT_TRUE(empty.Kastenwahl.Names.empty());
    EXPECT_EQ(empty.KastenwahlIndex, -1);

    std::filesystem::create_directories(dir / "prog" / "Rahmen");
    std::filesystem::create_directories(dir / "config" / "kinsgrove" / "Rahmen");
    // Rahmen.ini in the program folder gives the sections Zweig and Alt. Rahmen2.ini gives zweig,
    // and Mein.ini in the config folder gives Blatt.
    Make("[Zweig]\nMann=Rahmen\\m.bmp\nRandLinks=3\nRandOben=4\n[Alt]\nFrau=w.bmp\n", "prog/Rahmen.ini");
    Make("[zweig]\nMann=x.png\n", "prog/Rahmen/Rahmen2.ini");
    Make("[Blatt]\nRandUnten=7\n", "config/kinsgrove/Rahmen/Mein.ini");
    Settings("[Tafel]\nRahmen=Zweig\n");
    TafelDruckFormState s = Loaded();
    s.Show(chart);
    // Names are sorted with capitals first, and Zweig and zweig are both kept. Files runs in
    // parallel, so Alt and Zweig both point at Rahmen.ini.
    EXPECT_EQ(s.Kastenwahl.Names, (std::vector<std::string>{"Alt", "Blatt", "Zweig", "zweig"}));
    const std::string prog = (dir / "prog").string();
    EXPECT_EQ(s.Kastenwahl.Files, (std::vector<std::string>{prog + "/Rahmen.ini",
                                                            (dir / "config" / "kinsgrove" / "Rahmen" / "Mein.ini").string(),
                                                            prog + "/Rahmen.ini", prog + "/Rahmen/Rahmen2.ini"}));
    // Index 2 is the Zweig named by the Rahmen key.
    EXPECT_EQ(s.KastenwahlIndex, 2);
    // The picture path is the ini file's folder joined with the value as written, with the
    // backslash kept. RandOben fills both top margin fields.
    EXPECT_EQ(chart.MaleFramePictureFile, prog + "/Rahmen\\m.bmp");
    EXPECT_EQ(chart.FrameMarginLeft, 3);
    EXPECT_EQ(chart.FrameStyleMarginTop, 4);
    EXPECT_EQ(chart.FrameMarginTop, 4);
    // Section zweig resolves x.png against its own file's folder, prog/Rahmen. It has no
    // RandLinks, so the left margin falls back to 0.
    s.KastenwahlIndex = 3;
    s.KastenwahlChange(chart);
    EXPECT_EQ(chart.MaleFramePictureFile, prog + "/Rahmen/x.png");
    EXPECT_EQ(chart.FrameMarginLeft, 0);
}

TEST_F(ChartDialogTest, PreviewScales) {
    TMyPicture male, female;
    male.MakeBitmap(200, 100);
    female.MakeBitmap(100, 100);
    // The 200 by 100 picture is scaled by 0.5 to fit the width of 100. That gives 100 by 50,
    // centred vertically from 25 to 75.
    const FramePreview m = PlaceFramePreview(&male, 100, 100);
    EXPECT_EQ((std::vector<int>{m.left, m.top, m.right, m.bottom}), (std::vector<int>{0, 25, 100, 75}));
    // Given the male preview, the female picture takes the same scale: 100 by 100 becomes 50 by
    // 50, at left 0 and top 25.
    const FramePreview w = PlaceFramePreview(&female, 100, 100, &m);
    EXPECT_EQ((std::vector<int>{w.left, w.top, w.right, w.bottom}), (std::vector<int>{0, 25, 50, 75}));
    // Without the male picture the female one fits on its own.
    TMyPicture none;
    // An empty picture is not shown, so the female picture below fills the whole 100 by 100 box.
    const FramePreview noMale = PlaceFramePreview(&none, 100, 100);
    EXPECT_FALSE(noMale.shown);
    const FramePreview own = PlaceFramePreview(&female, 100, 100, &noMale);
    EXPECT_EQ((std::vector<int>{own.left, own.top, own.right, own.bottom}), (std::vector<int>{0, 0, 100, 100}));
}

} // namespace
