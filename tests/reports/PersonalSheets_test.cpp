/*
 * Tests WritePersonalSheets, which writes one sheet of "Label: value" rows per chosen person,
 * through plain text split into lines and through a preview sink that draws pages on a fixed 300
 * dpi A4 printer. The fixture fixes today's date and builds Carl with birth, church and burial
 * data. The flags in SheetOptions decide which row groups appear. CreatePersonalSheets is also
 * driven as a command, through the scripted UI and an installed printer host.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PagePrinterTestSupport.h"
#include "FamilyBuilder.h"
#include "ListTestSupport.h"
#include "PictureSamples.h"
#include "ScopedState.h"
#include "TestEnvironment.h"
#include "controls/ReportPrinter.h"
#include "files/FileGlobals.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/ScriptedUi.h"
#include "reports/BirthdayReport.h"
#include "reports/ListReportFrame.h"
#include "reports/PersonalSheets.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportPreview.h"

namespace {

using liststest::Lines;
using liststest::Parents;
using liststest::Written;

class PersonalSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateReportGlobals();
        // A fixed date keeps the "Stand:" row stable.
        options.today = u"13.12.2026";
        options.flags = 0;
        carl = kgfamily::AddPerson("Muster", "Carl _Friedrich_", "1.1.1900");
        kgfamily::SetSex(carl, 1);
        carl->BirthPlace.assign("Bonn");
        carl->DeathDate.assign("1970");
        SetExtraText(carl, 0, OwnedText("ev."));
        SetExtraText(carl, 1, OwnedText("2.1.1900"));
        SetExtraText(carl, 2, OwnedText("St. Remigius"));
        SetExtraText(carl, 4, OwnedText("Anna Muster"));
        SetExtraText(carl, 7, OwnedText("Bonn"));
        SetExtraText(carl, 9, OwnedText("Bonn"));
    }
    void TearDown() override {
        ClearFamily();
        CreateReportGlobals();
    }
    // Writes a single sheet as plain text and splits it into lines.
    std::vector<std::string> Sheet(TPerson* p) {
        return Lines(Written([&](ReportWriter& w) { WritePersonalSheets(w, {p}, options, nullptr); }));
    }

    // Records the messages and dialogs the command asks for instead of showing them.
    ScriptedUi ui;
    SheetOptions options;
    TPerson* carl = nullptr;
};

// Flags 0 gives only name, gender, birth and death. Flags 4 adds occupation, confession, baptism
// with indented church and godparent rows, confirmation and burial.
TEST_F(PersonalSheetsTest, RowsWithAndWithoutChurchData) {
    EXPECT_EQ(Sheet(carl), (std::vector<std::string>{"PersonalSheet", "Stand: 13.12.2026", "BirthName: Muster",
                                                     "FirstNames: Carl Friedrich", "Gender: male", "Born: 1.1.1900 In Bonn",
                                                     "Died: 1970"}));
    options.flags = 4;
    carl->Occupation.assign("Bauer");
    EXPECT_EQ(Sheet(carl), (std::vector<std::string>{"PersonalSheet", "Stand: 13.12.2026", "BirthName: Muster",
                                                     "FirstNames: Carl Friedrich", "Gender: male", "Occupation: Bauer",
                                                     "Confession: ev.", "Born: 1.1.1900 In Bonn",
                                                     "Christened: 2.1.1900", "  Religion: St. Remigius",
                                                     "  GodParents: Anna Muster", "Confirmation: In Bonn", "Died: 1970",
                                                     "Burried: In Bonn"}));
}

// A linked father shows his life years in brackets, while the mother is known by name only. The
// empty first sibling entry is skipped, and the label moves to the next entry. A marriage without
// a partner continues as an indented "  1940" row, a "//" note line is dropped and "Paul_II" loses
// its underscore.
TEST_F(PersonalSheetsTest, RelativesByLinkOrByName) {
    TPerson* vater = kgfamily::AddPerson("Muster", "Max", "1870");
    vater->DeathDate.assign("1940");
    Parents(carl, vater, nullptr);
    carl->FatherName.assign("Max Muster");
    carl->MotherName.assign("Erna Klein");
    kgfamily::AddSiblingEntry(carl, nullptr, nullptr);   // an empty first entry: the label waits
    kgfamily::AddSiblingEntry(carl, "Berta Muster", nullptr);
    // Names known only by their text show their call-name marks as a sheet's own names do.
    kgfamily::AddPartnerEntry(carl, "1925", "Bonn", "_Anna_ Schmidt", nullptr);
    kgfamily::AddPartnerEntry(carl, "1940", nullptr, nullptr, nullptr);
    kgfamily::AddChildEntry(carl, "Otto Muster", nullptr);
    kgfamily::AddChildEntry(carl, "Paul_II Muster", nullptr);
    carl->Notes.assign("kam aus Bonn\n//privat");
    carl->Sources.assign("KB Bonn");
    options.flags = 3;
    const std::vector<std::string> lines = Sheet(carl);
    const std::vector<std::string> expected = {
        "Father: Max Muster [1870 - 1940]", "Mother: Erna Klein", "BroSis: Berta Muster",
        "Marriages: 1925 In Bonn With Anna Schmidt", "  1940", "Children: Otto Muster", "  Paul II Muster",
        "Infos: kam aus Bonn", "Sources: KB Bonn"};
    ASSERT_GE(lines.size(), expected.size());
    // Only the tail is compared; the rows above it were checked in the previous test.
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()), expected);
    // Call names only: the relative by call name and birth name.
    options.callNamesOnly = true;
    vater->GivenNames.assign("Max _Otto_");
    EXPECT_NE(Written([&](ReportWriter& w) { WritePersonalSheets(w, {carl}, options, nullptr); }).find("Father: Otto Muster [1870 - 1940]"),
              std::string::npos);
}

// The language texts are lower case, but sheet labels start with a capital. ScopedLanguageState
// restores the constants afterwards.
TEST_F(PersonalSheetsTest, LabelsSharedWithRunningTextBeginInCapitals) {
    kgtest::ScopedLanguageState language;
    LangConstants = {u"Children=children", u"BroSis=brother or sister", u"Father=Father", u"Born=born"};
    ReindexLangConstants();
    kgfamily::AddSiblingEntry(carl, "Berta Muster", nullptr);
    kgfamily::AddChildEntry(carl, "Otto Muster", nullptr);
    const std::vector<std::string> lines = Sheet(carl);
    for (const char* line : {"Born: 1.1.1900 In Bonn", "Brother or sister: Berta Muster", "Children: Otto Muster"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << ::testing::PrintToString(lines);
    }
}

// Sheets follow the given order, not the names, with a section break between sheets and none after
// the last. WorkNumber is set to each person's index in the chosen list.
TEST_F(PersonalSheetsTest, ChosenPersonsInListOrderSeparatedBySectionBreaks) {
    TPerson* anna = kgfamily::AddPerson("Alt", "Anna");
    TPerson* bert = kgfamily::AddPerson("Bach", "Bert");
    const std::string text = Written([&](ReportWriter& w) { WritePersonalSheets(w, {bert, carl, anna}, options, nullptr); });
    const std::size_t b = text.find("BirthName: Bach"), c = text.find("BirthName: Muster"), a = text.find("BirthName: Alt");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(b, c);
    EXPECT_LT(c, a);
    std::size_t breaks = 0;
    // Searching again 60 characters on skips the rest of one run of '=', so each break is counted
    // once.
    for (std::size_t at = text.find("====="); at != std::string::npos; at = text.find("=====", at + 60)) ++breaks;
    EXPECT_EQ(breaks, 2u);
    EXPECT_EQ(bert->WorkNumber, 0);
    EXPECT_EQ(anna->WorkNumber, 2);
    // Files never carry the creator lines.
    OriginatorText = "Hans Forscher";
    // Flags 8 brings the creator footer in the preview, but a written file still has none.
    options.flags = 8;
    EXPECT_EQ(Written([&](ReportWriter& w) { WritePersonalSheets(w, {carl}, options, nullptr); }).find("Forscher"),
              std::string::npos);
    OriginatorText.clear();
}

// An empty choice returns 0 after one message, before any file dialog.
TEST_F(PersonalSheetsTest, CommandRefusesWithoutAChosenPerson) {
    EXPECT_EQ(CreatePersonalSheets(ReportToFile, 0, {}), 0);
    ASSERT_EQ(ui.AskedTexts().size(), 1u);
    EXPECT_EQ(ui.AskedTexts()[0], "NoPersonChoosenForPrinting");
    EXPECT_TRUE(ui.FileDialogsAsked().empty());
}

// Adds PNG pictures in a temporary folder and renders sheets into preview pages, to check picture
// placement and footers.
class PersonalSheetPreviewTest : public PersonalSheetsTest {
protected:
    std::string Picture(const char* name, int width, int height) {
        const kgtest::Bytes png = kgtest::WritePng(kgtest::QuarterPicture(width, height), false);
        kgtest::WriteFileBytes(dir.path() / name, std::string(png.begin(), png.end()));
        return name;
    }
    void AddPicture(TPerson* p, const std::string& name) {
        // The media entry holds the bare file name with the folder, ending in '/', given as its
        // path.
        kgfamily::AddMediaEntry(p, name.c_str(), nullptr, (dir.str() + "/").c_str(), nullptr);
    }
    void Preview(const std::vector<TPerson*>& persons) {
        // Begin, write, End: the sink adds the drawn pages to the printer only between these
        // calls.
        PreviewReportSink sink(printer);
        sink.Begin(ReportPreviewStyle{});
        ReportWriter writer(sink);
        WritePersonalSheets(writer, persons, options, &printer);
        sink.End();
    }
    // Collects the picture draw operations of one page; pages are counted from 1.
    std::vector<DrawOp> PictureOps(int page) const {
        std::vector<DrawOp> out;
        for (const DrawOp& op : printer.GetPages(page)->Ops())
            if (op.kind == DrawKind::Picture) out.push_back(op);
        return out;
    }

    kgtest::TempDir dir;
    FixedPrinterDevice device = kgtest::A4Printer(300);
    TPagePrinter printer{&device};
};

// Four wide 200x100 pictures cannot all fit right of the title, so at least one and at most three
// are drawn. The broken and the missing file are skipped without a message. Anna's sheet has no
// pictures.
TEST_F(PersonalSheetPreviewTest, EachSheetAPageWithPicturesRightOfTheTitle) {
    TPerson* anna = kgfamily::AddPerson("Alt", "Anna");
    // Wide pictures: only as many as fit right of the title; broken ones are left out silently.
    kgtest::WriteFileBytes(dir.path() / "broken.png", "not a picture");
    AddPicture(carl, "broken.png");
    AddPicture(carl, "missing.png");
    for (const char* name : {"w1.png", "w2.png", "w3.png", "w4.png"}) AddPicture(carl, Picture(name, 200, 100));
    Preview({carl, anna});
    ASSERT_EQ(printer.GetPageCount(), 2);
    const std::vector<DrawOp> pictures = PictureOps(1);
    ASSERT_GE(pictures.size(), 1u);
    ASSERT_LT(pictures.size(), 4u);
    // The title's right end: its width in bold, ten points above the list font.
    const TFont listFont = printer.GetFont();
    TFont titleFont = listFont;
    titleFont.Style = fsBold;
    titleFont.Size += 10;
    printer.SetFont(titleFont);
    const int titleWidth = printer.WideTextWidth(u"PersonalSheet");
    printer.SetFont(listFont);
    int titleRight = 0;
    for (const kgtest::TextRun& run : kgtest::TextRuns(printer, 1))
        if (run.text == "PersonalSheet") titleRight = run.x + titleWidth;
    ASSERT_GT(titleRight, 0);
    // The right edge of the printable area.
    const int right = printer.StartingLeft() + printer.PixelPrintWidth();
    // Starts past the edge so the first picture passes the right-to-left check.
    int previousLeft = right + 1;
    for (const DrawOp& op : pictures) {
        EXPECT_LE(op.x2, right);
        EXPECT_LT(op.x2, previousLeft); // from right to left
        EXPECT_GT(op.x1, titleRight);   // never over the title
        previousLeft = op.x1;
    }
    EXPECT_TRUE(PictureOps(2).empty());
}

TEST_F(PersonalSheetPreviewTest, TheOriginatorFooterWithTodayOnEveryPage) {
    TPerson* anna = kgfamily::AddPerson("Alt", "Anna");
    FixedReportPrinterHost host(printer);
    // Installs the host so the command prints into this fixture's printer.
    const ScopedReportPrinterHost installed(host);
    // $datum is replaced by today's short date in the footer.
    OriginatorText = "Hans Forscher, $datum";
    const std::string footer = "Hans Forscher, " + WideToUtf8(TodayShortDate());
    auto footers = [&] {
        int pages = 0;
        for (int page = 1; page <= printer.GetPageCount(); ++page)
            for (const kgtest::TextRun& run : kgtest::TextRuns(printer, page)) pages += run.text == footer ? 1 : 0;
        return pages;
    };
    ASSERT_EQ(CreatePersonalSheets(ReportToPreview, 8, {anna, carl}), 1);
    EXPECT_EQ(printer.GetPageCount(), 2);
    EXPECT_EQ(footers(), 2);
    EXPECT_EQ(anna->WorkNumber, 0);
    EXPECT_EQ(carl->WorkNumber, 1);
    ASSERT_EQ(CreatePersonalSheets(ReportToPreview, 0, {anna, carl}), 1);
    // The second run replaces the pages, and with flags 0 none of them carries the footer.
    EXPECT_EQ(footers(), 0);
    OriginatorText.clear();
    // The command leaves the sheet mode switched off.
    EXPECT_EQ(PersonalSheetMode, 0);
}

TEST_F(PersonalSheetPreviewTest, ALongDateLineStartsAtTheMargin) {
    kgtest::ScopedLanguageState kept;
    LangConstants = {u"Stand=Stand der Daten nach der letzten groszen Durchsicht aller Kirchenbuecher"};
    ReindexLangConstants();
    Preview({carl});
    bool found = false;
    for (const kgtest::TextRun& run : kgtest::TextRuns(printer, 1)) {
        // rfind at position 0 tests whether the run starts with the text.
        if (run.text.rfind("Stand der Daten", 0) != 0) continue;
        found = true;
        // The long date row is not right-aligned past the margin but starts inside it.
        EXPECT_GE(run.x, printer.StartingLeft());
    }
    EXPECT_TRUE(found);
}

} // namespace
