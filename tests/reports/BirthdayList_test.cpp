/*
 * Tests the birthday list writer. SelectBirthdayPersons picks and orders people by the options,
 * and WriteBirthdayEntries writes them into a FileReportSink that fills a string. The numeric
 * format chooses the output: 2 gives month headings and CRLF text lines, 3 gives HTML table rows,
 * and 7 gives name;date;1 table lines, as the expectations show.
 */
#include <gtest/gtest.h>

#include <string>

#include "FamilyBuilder.h"
#include "model/Person.h"
#include "reports/BirthdayList.h"
#include "reports/ReportFormats.h"
#include "reports/ReportGlobals.h"

namespace {

class BirthdayListTest : public ::testing::Test {
protected:
    void SetUp() override { CreateReportGlobals(); }
    void TearDown() override {
        ClearFamily();
        CreateReportGlobals();
    }

    std::string List(int format) {
        const std::vector<TPerson*> persons = SelectBirthdayPersons(options);
        StringReportOutput output;
        ReportStyle style;
        FileReportSink sink(static_cast<ReportFormat>(format), output, style);
        ReportWriter writer(sink);
        WriteBirthdayEntries(writer, persons, options, months);
        // Finish must succeed; the text is returned even if it fails, so the later checks still
        // show what was written.
        EXPECT_TRUE(sink.Finish());
        return output.text;
    }

    BirthdayListOptions options{false, false};
    const WideString months[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                   u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
};

TEST_F(BirthdayListTest, MonthsInCalendarOrderEqualBirthdaysInListOrder) {
    // Dora has only a year and Emil has no day, so neither appears. January comes before March
    // whatever order the people were added in.
    TPerson* a = kgfamily::AddPerson("A", "Anna", "03.03.1950");
    kgfamily::AddPerson("B", "Berta", "01.01.1960");
    kgfamily::AddPerson("C", "Carl", "03.03.1940");
    kgfamily::AddPerson("D", "Dora", "1930");      // year only
    kgfamily::AddPerson("E", "Emil", "00.05.1930"); // month without day
    EXPECT_EQ(List(2), "  Jan\r\n01. Berta B (1960)\r\n\r\n  Mar\r\n03. Anna A (1950)\r\n03. Carl C (1940)\r\n");
    // A listed person's work number is back at 0 after writing.
    EXPECT_EQ(a->WorkNumber, 0);
    EXPECT_EQ(List(7), "Berta B;01.01.1960;1\r\nAnna A;03.03.1950;1\r\nCarl C;03.03.1940;1\r\n");
}

TEST_F(BirthdayListTest, LifeSpans) {
    struct Case {
        const char* birth;
        const char* death;
        const char* line;
    } cases[] = {
        {"05.03.1950", nullptr, "05. Anna A (1950)\r\n"},
        {"05.03.", "1980", "05. Anna A (...-1980)\r\n"},
        {"05.03.1900", "1980", "05. Anna A (1900-1980)\r\n"},
        {"05.03.", nullptr, "05. Anna A\r\n"},
        {"05.03.1900", "x", "05. Anna A (1900-...)\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TPerson* p = kgfamily::AddPerson("A", "Anna", c.birth);
        // No death date gives only the birth year. A death date without a birth year gives
        // "...-1980". A death date that does not parse, such as "x", gives "1900-...". With
        // neither year there are no parentheses.
        p->DeathDate = OwnedText(c.death);
        const std::string text = List(2);
        // Cuts off the month heading, the text up to the first CRLF.
        EXPECT_EQ(text.substr(text.find("\r\n") + 2), c.line);
        ClearFamily();
    }
    options.livingOnly = true;
    TPerson* dead = kgfamily::AddPerson("A", "Anna", "05.03.1900");
    dead->DeathDate = OwnedText("1980");
    EXPECT_TRUE(SelectBirthdayPersons(options).empty());
    // The key is month times 32 plus day: 5 March gives 3 * 32 + 5 = 101.
    EXPECT_EQ(dead->WorkNumber, 3 * 32 + 5); // the rejected person keeps its key
}

TEST_F(BirthdayListTest, CallNameMarkupOutsideTheTextFormats) {
    // The literal is split after \xFC so the hex escape stops there. The ü is written as &#xFC; in
    // HTML and as UTF-8 in text. The part between underscores is underlined in HTML and written
    // without the underscores in text.
    kgfamily::AddPerson("M\xFC" "ller", "Hans _Peter_", "05.03.1950");
    EXPECT_NE(List(3).find("<tr><td valign=\"top\">05.</td><td>Hans <u>Peter</u> M&#xFC;ller (1950)</td></tr>"), std::string::npos);
    EXPECT_NE(List(2).find("05. Hans Peter M\xC3\xBCller (1950)"), std::string::npos);
    options.callNameOnly = true;
    // With callNameOnly, only the underlined given name is written.
    EXPECT_NE(List(7).find("Peter M\xC3\xBCller;05.03.1950;1"), std::string::npos);
}

// Each name is one cell, read as text: quoted where it holds the separator,
// a quote or a line end, and never a formula.
TEST_F(BirthdayListTest, TableNamesStayOneCellOfText) {
    // A separator, a quote or a line end makes the name quoted, with quotes doubled. A leading =,
    // +, - or @ gets an apostrophe in front. Leading spaces and control characters are removed
    // before that check. An = that is not at the start is left alone.
    struct Case {
        const char* given;
        const char* surname;
        const char* line;
    } cases[] = {
        {"Anna", "A", "Anna A;03.03.1950;1\r\n"},
        {"Anna; Maria", "A", "\"Anna; Maria A\";03.03.1950;1\r\n"},
        {"Hans", "\"Q\"", "\"Hans \"\"Q\"\"\";03.03.1950;1\r\n"},
        {"=HYPERLINK(\"x\")", "B", "\"'=HYPERLINK(\"\"x\"\") B\";03.03.1950;1\r\n"},
        {"+1", "B", "'+1 B;03.03.1950;1\r\n"},
        {"-2", "B", "'-2 B;03.03.1950;1\r\n"},
        {"@SUM(A1)", "B", "'@SUM(A1) B;03.03.1950;1\r\n"},
        {"  =1", "B", "'=1 B;03.03.1950;1\r\n"},
        {"\x01=1", "B", "'=1 B;03.03.1950;1\r\n"},
        {"Eva\r\nLuise", "C", "\"Eva\r\nLuise C\";03.03.1950;1\r\n"},
        {"Eva", "M=1-2", "Eva M=1-2;03.03.1950;1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        kgfamily::AddPerson(c.surname, c.given, "03.03.1950");
        EXPECT_EQ(List(7), c.line);
        ClearFamily();
    }
}

} // namespace
