// The GEDCOM import report: its lists, the order in which they are shown and
// saved, and the report file with its failures.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "GedcomTestSupport.h"
#include "files/GedcomReport.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "platform/ScriptedUi.h"

namespace {

class GedcomReportTest : public ::testing::Test {
protected:
    std::string Golden(const std::string& name) {
        return kgtest::ReadFileBytes(kgtest::SourceDir() / "tests" / "files" / "gedcom-report" / name);
    }
    gedcomtest::ScopedEnglishTexts texts_;
    kgtest::TempDir dir_;
    ScriptedUi boxes_;
};

TEST_F(GedcomReportTest, FileHoldsTheFiveSectionsAsTheGoldenFiles) {
    GedcomReport report;
    EXPECT_EQ(ImportReportFileBytes(report), Golden("empty.txt"));

    // Sorted lists are saved in alphabetical order; the general and other lists as they came.
    report.IgnoriertList = {u"Tag X ignored", u"Empty line found (line 3)"};
    report.AllgemeinList = {u"Character coding: ANSEL"};
    report.SonstigesList = {u"Zweite \u00C4nderung", u"Erste"};
    const std::string path = (dir_ / "Family-Gedcom.txt").string();
    EXPECT_EQ(WriteImportReportFile(path, report), ReportFileWritten);
    EXPECT_EQ(kgtest::ReadFileBytes(path), Golden("two-ignored.txt"));
}

TEST_F(GedcomReportTest, TextsTheCodePageLacksAreSavedInUtf8) {
    GedcomReport report;
    report.UebernommenList = {u"\u0141ukasz Erd\u0151s"};
    const std::string bytes = ImportReportFileBytes(report);
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(bytes.find("TAKEN OVER:\r\n\r\n  \xC5\x81ukasz Erd\xC5\x91s\r\n\r\nOTHER:"), std::string::npos);
}

// What an export could not write follows the lists: its first line as a
// heading, the others as items, in UTF-8 where the code page lacks a letter.
TEST_F(GedcomReportTest, AFurtherTextFollowsTheListsAsASection) {
    GedcomReport report;
    EXPECT_EQ(ImportReportFileBytes(report, {}), Golden("empty.txt"));
    const std::string bytes = ImportReportFileBytes(report, u"2 entries:\nAda: SLGC\n\u0141ukasz: OBJE");
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.substr(3), Golden("empty.txt") + "2 entries:\r\n\r\n  Ada: SLGC\r\n  \xC5\x81ukasz: OBJE\r\n\r\n");
}

TEST_F(GedcomReportTest, FailuresAreShownAndLeaveNoFile) {
    GedcomReport report;
    report.AllgemeinList = {u"x"};
    const std::string missing = (dir_ / "no-such-folder" / "r.txt").string();
    EXPECT_EQ(WriteImportReportFile(missing, report), ReportFileCreateError);
    EXPECT_FALSE(SaveImportReportFile(missing, report));
    ASSERT_EQ(boxes_.AskedTexts().size(), 1u);
    EXPECT_EQ(boxes_.AskedTexts()[0], "The file " + missing + " could not be opened.");

    // A report that exists stays as it was when the new one cannot be written.
    const std::string path = (dir_ / "r.txt").string();
    kgtest::WriteFileBytes(path, "old");
    ::chmod(dir_.str().c_str(), 0500);
    if (::access(dir_.str().c_str(), W_OK) != 0) {
        EXPECT_FALSE(SaveImportReportFile(path, report));
        EXPECT_EQ(kgtest::ReadFileBytes(path), "old");
    }
    ::chmod(dir_.str().c_str(), 0700);
}

TEST_F(GedcomReportTest, SortedListsSortOnceAndStayFast) {
    GedcomReport report;
    for (int i = 100000; i > 0; --i) report.ErsetztList.push_back(u"Item " + Utf8ToWide(std::to_string(i)));
    report.ErsetztList.push_back(u"\u00C4rger");
    report.ErsetztList.push_back(u"Aal");
    const std::vector<WideString> sorted = SortedReportItems(report, ReportErsetzt);
    ASSERT_EQ(sorted.size(), report.ErsetztList.size());
    EXPECT_EQ(sorted[0], u"Aal");
    EXPECT_EQ(sorted[1], u"\u00C4rger");
    EXPECT_EQ(sorted[2], u"Item 1");
    // Numbers by their value, not digit by digit.
    EXPECT_EQ(sorted[3], u"Item 2");
    EXPECT_EQ(sorted[11], u"Item 10");
    EXPECT_EQ(sorted.back(), u"Item 100000");
    // The lists themselves keep the order in which the items came.
    EXPECT_EQ(report.ErsetztList[0], u"Item 100000");
    EXPECT_EQ(SortedReportItems(report, ReportSonstiges), report.SonstigesList);
}

TEST_F(GedcomReportTest, LineNumbersSortByValueWithinTheirText) {
    GedcomReport report;
    report.IgnoriertList = {u"Empty line found (line 215)", u"GEDCOM tag _UID ignored (line 9)",
                            u"Empty line found (line 22)", u"Empty line found (line 3)",
                            u"GEDCOM tag _UID ignored (line 1040)", u"empty line found (line 100)"};
    EXPECT_EQ(SortedReportItems(report, ReportIgnoriert),
              (std::vector<WideString>{u"Empty line found (line 3)", u"Empty line found (line 22)",
                                       u"empty line found (line 100)", u"Empty line found (line 215)",
                                       u"GEDCOM tag _UID ignored (line 9)", u"GEDCOM tag _UID ignored (line 1040)"}));
}

TEST_F(GedcomReportTest, ClearAndAppend) {
    ImportReport.AllgemeinList = {u"a"};
    GedcomReport more;
    more.AllgemeinList = {u"b"};
    more.SonstigesList = {u"c"};
    ImportReport.Append(std::move(more));
    EXPECT_EQ(ImportReport.AllgemeinList, (std::vector<WideString>{u"a", u"b"}));
    EXPECT_EQ(ImportReport.SonstigesList, std::vector<WideString>{u"c"});
    EXPECT_TRUE(more.Empty());
    ClearImportReport();
    EXPECT_TRUE(ImportReport.Empty());
}

// A damaged file repeats findings of one kind line after line: the first
// items of a kind are kept, the rest counted and shown as one total right
// after the kind's last item, also in the sorted lists and after an append.
TEST_F(GedcomReportTest, RepeatedFindingsKeepTheirFirstItemsAndATotalAfterThem) {
    const char decimal = LocaleDecimalSeparator();
    SetLocaleDecimalSeparator('.');
    GedcomReport report;
    report.IgnoriertList = {u"Tag X ignored", u"Zeta ignored"};
    int made = 0;
    for (int line = 1; line <= 2500; ++line) {
        report.AddRepeated(ReportIgnoriert, "EmptyLineFound", [&] {
            ++made;
            return FormatLangTextI("EmptyLineFound", line);
        });
        if (line % 2 == 0)
            report.AddRepeated(ReportIgnoriert, "CommentLineFound", [&] {
                ++made;
                return FormatLangTextSI("CommentLineFound", u";", line);
            });
    }
    for (int line = 1; line <= 3; ++line)
        report.AddRepeated(ReportSonstiges, "GedcomLineTooLong", [&] { return FormatLangTextI("GedcomLineTooLong", line); });
    // Texts are made only for the items kept.
    EXPECT_EQ(made, 2000);
    EXPECT_EQ(report.IgnoriertList.size(), 2002u);
    ImportReport.IgnoriertList = {u"From the import before"};
    ImportReport.Append(std::move(report));

    const std::vector<WideString> sorted = SortedReportItems(ImportReport, ReportIgnoriert);
    ASSERT_EQ(sorted.size(), 2005u);
    const auto at = [&](const WideString& text) {
        return static_cast<std::size_t>(std::find(sorted.begin(), sorted.end(), text) - sorted.begin());
    };
    const std::size_t empties = at(u"\u2026 and 1,500 more");
    const std::size_t comments = at(u"\u2026 and 250 more");
    ASSERT_LT(empties, sorted.size());
    ASSERT_LT(comments, sorted.size());
    // Each total follows the items of its kind, which stand together.
    const auto kindOf = [](const WideString& item) { return WideToUtf8(item).substr(0, 7); };
    EXPECT_EQ(kindOf(sorted[empties - 1]), "Empty l");
    EXPECT_EQ(kindOf(sorted[comments - 1]), "Comment");
    EXPECT_EQ(std::count_if(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(empties),
                            [&](const WideString& s) { return kindOf(s) == "Empty l"; }),
              1000);
    EXPECT_EQ(std::count_if(sorted.begin() + static_cast<std::ptrdiff_t>(empties), sorted.end(),
                            [&](const WideString& s) { return kindOf(s) == "Empty l"; }),
              0);
    // Lists without more than the first items of a kind show no total; the file holds the totals.
    EXPECT_EQ(SortedReportItems(ImportReport, ReportSonstiges), ImportReport.SonstigesList);
    EXPECT_NE(ImportReportFileBytes(ImportReport).find("\r\n  \x85 and 1,500 more\r\n"), std::string::npos);
    ClearImportReport();
    EXPECT_TRUE(ImportReport.Repeats.empty());
    SetLocaleDecimalSeparator(decimal);
}

} // namespace
