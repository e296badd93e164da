#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "ListTestSupport.h"
#include "TestEnvironment.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "reports/PersonEntry.h"
#include "reports/ReportGlobals.h"

namespace {

using liststest::Written;

class PersonEntryTest : public ::testing::Test {
protected:
    void SetUp() override { CreateReportGlobals(); }
    void TearDown() override {
        ClearFamily();
        CreateReportGlobals();
    }
    // Returns the text written for one entry; the default format 2 is the plain-text form the
    // expected strings show.
    std::string Entry(TPerson* p, std::int64_t number, int flags, int format = 2) {
        return Written([&](ReportWriter& w) { WritePersonEntry(w, number, p, flags, options, links); }, format);
    }

    liststest::ListTexts texts;
    ListOptions options = liststest::Options(1);
    // Built without a report file, so no entry gets a family-book link.
    FamilyBookLinks links;
};

// With number 0 the work number is printed, with thin grouping only past four digits: 12345678
// gives "12 345 678" and 9999 stays whole. A different number gives the short "number. =
// workNumber." entry of a repeated ancestor, and a work number of -1 prints no number.
TEST_F(PersonEntryTest, NumbersAndRepeatedAncestors) {
    TPerson* p = kgfamily::AddPerson("Muster", "Carl", "1900");
    p->BirthPlace.assign("Bonn");
    struct Case {
        std::int64_t workNumber, number;
        const char* text;
    } cases[] = {
        {12345678, 0, "12 345 678. Muster, Carl, * Bonn 1900\n"},
        {9999, 0, "9999. Muster, Carl, * Bonn 1900\n"},
        {5, 5, "5. Muster, Carl, * Bonn 1900\n"},
        {5, 12, "12. = 5. Muster, Carl\n"},        // a repeated ancestor: the short entry
        {-1, 0, "Muster, Carl, * Bonn 1900\n"},    // the number overflowed
        {12345, 40000, "40 000. = 12 345. Muster, Carl\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One person serves all cases; only the work number changes between them.
        p->WorkNumber = c.workNumber;
        EXPECT_EQ(Entry(p, c.number, 0), c.text);
    }
}

// The extra-text slots, as the expected text shows, are: 0 confession, 1 baptism date, 2 baptism
// church, 3 baptism place, 4 godparents, 5 confirmation date, 6 confirmation church and 9 burial
// place. The underscores mark the call name, and plain text drops them.
TEST_F(PersonEntryTest, LifeDataWithAndWithoutChurchData) {
    TPerson* p = kgfamily::AddPerson("Muster", "Carl _Friedrich_");
    p->WorkNumber = 3;
    p->Occupation.assign("Bauer");
    SetExtraText(p, 0, OwnedText("ev."));
    SetExtraText(p, 1, OwnedText("2.1.1900"));
    SetExtraText(p, 2, OwnedText("St. Remigius"));
    SetExtraText(p, 3, OwnedText("Bonn"));
    SetExtraText(p, 4, OwnedText("Anna Muster"));
    SetExtraText(p, 6, OwnedText("St. Paul"));
    SetExtraText(p, 5, OwnedText("1914"));
    p->DeathDate.assign("1970");
    SetExtraText(p, 9, OwnedText("Bonn"));
    struct Case {
        const char* birthDate;
        int flags;
        const char* text;
    } cases[] = {
        // Without church data the baptism stands in only for a missing birth, the burial for a missing death.
        {"1.1.1900", 0, "3. Muster, Carl Friedrich, Bauer, * 1.1.1900, + 1970\n"},
        {nullptr, 0, "3. Muster, Carl Friedrich, Bauer, ~ Bonn 2.1.1900, + 1970\n"},
        {"1.1.1900", EntryChurch,
         "3. Muster, Carl Friedrich, ev., Bauer, * 1.1.1900, ~ St. Remigius, Bonn 2.\n"
         "  1.1900, Godparents: Anna Muster, conf St. Paul 1914, + 1970, bur Bonn\n"},
    };
    // The church case runs past the line width, so the writer breaks it, even inside the baptism
    // date, and indents the continuation by two blanks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A null birth date clears it, which lets the baptism stand in for the birth.
        p->BirthDate.assign(c.birthDate);
        EXPECT_EQ(Entry(p, 0, c.flags), c.text);
    }
    // Files other than plain text mark the call name.
    p->BirthDate.assign("1.1.1900");
    // The message repeats the whole entry so a failure shows what was written instead.
    EXPECT_NE(Entry(p, 0, 0, 6).find("Carl {\\ul Friedrich}"), std::string::npos) << Entry(p, 0, 0, 6);
}

// The empty partner entry uses up no numeral, so Berta Klein is II. Note lines starting with "//"
// are never written, for the person or the partner. Partner data adds the partner's occupation,
// birth and notes. With replaceNewlines the person's notes join the first paragraph, their line
// breaks becoming blanks.
TEST_F(PersonEntryTest, MarriagesPartnerDataNotesAndSources) {
    TPerson* p = kgfamily::AddPerson("Muster", "Carl");
    TPerson* anna = kgfamily::AddPerson("Schmidt", "Anna", "1902");
    anna->Occupation.assign("Lehrerin");
    anna->Notes.assign("kam aus Koeln\n// privat");
    p->WorkNumber = 1;
    kgfamily::AddPartnerEntry(p, "1925", "Bonn", "Anna Schmidt", anna);
    kgfamily::AddPartnerEntry(p, nullptr, nullptr, nullptr, nullptr); // nothing to show: skipped
    kgfamily::AddPartnerEntry(p, "1940", nullptr, "Berta Klein", nullptr);
    p->Notes.assign("Zeile 1\nZeile 2\n//geheim");
    p->Sources.assign("KB Bonn");
    // The paragraphs after the first take the indented style.
    EXPECT_EQ(Entry(p, 0, 0), "1. Muster, Carl\n  oo I. Bonn 1925 Anna Schmidt, II. 1940 Berta Klein\n");
    EXPECT_EQ(Entry(p, 0, EntryPartnerData | EntryNotes | EntrySources),
              "1. Muster, Carl\n  Zeile 1\n  Zeile 2\n"
              "  oo I. Bonn 1925 Anna Schmidt, Lehrerin, * 1902\n  kam aus Koeln, II. 1940 Berta Klein\n"
              "  Sources: KB Bonn\n");
    options.replaceNewlines = true;
    EXPECT_EQ(Entry(p, 0, EntryNotes), "1. Muster, Carl, Zeile 1 Zeile 2\n"
                                       "  oo I. Bonn 1925 Anna Schmidt, II. 1940 Berta Klein\n");
}

// A spouse's name text shows its call-name marks as the spouse's own entry
// shows them: removed in plain text, the call name underlined in HTML.
TEST_F(PersonEntryTest, SpouseNamesShowCallNameMarksAsTheirOwnEntries) {
    TPerson* p = kgfamily::AddPerson("Muster", "Carl");
    TPerson* leopold = kgfamily::AddPerson(nullptr, "Leopold_III");
    TPerson* anna = kgfamily::AddPerson("Berg", "Anna _Maria_");
    p->WorkNumber = 1;
    leopold->WorkNumber = 2;
    anna->WorkNumber = 3;
    kgfamily::AddPartnerEntry(p, nullptr, nullptr, "Leopold_III ...", leopold);
    kgfamily::AddPartnerEntry(p, nullptr, nullptr, "Anna _Maria_ Berg", anna);
    kgfamily::AddPartnerEntry(p, nullptr, nullptr, "Karl _Otto_ Klein", nullptr);
    struct Case {
        int format;
        const TPerson* person;
        const char* shows;
    } cases[] = {
        {2, p, "oo I. Leopold III ..., II. Anna Maria Berg, III. Karl Otto Klein"},
        {2, leopold, "..., Leopold III"},
        {3, p, "oo I. Leopold<u>III</u> ..., II. Anna <u>Maria</u> Berg, III. Karl <u>Otto</u> Klein"},
        {3, leopold, "..., Leopold<u>III</u>"},
        {3, anna, "<b>Berg</b>, Anna <u>Maria</u>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        // The cases hold const pointers, but Entry takes a mutable one.
        const std::string entry = Entry(const_cast<TPerson*>(c.person), 0, 0, c.format);
        EXPECT_NE(entry.find(c.shows), std::string::npos) << entry;
        EXPECT_EQ(entry.find('_'), std::string::npos) << entry;
    }
}

// A letter is added only for list 0 with siblings on and other probands counted. The letter then
// moves on after each entry, from 'a' to 'b'.
TEST_F(PersonEntryTest, ProbandLettersOnlyWithSeveralProbandsOfTheAncestorList) {
    TPerson* p = kgfamily::AddPerson("Muster", "Carl");
    p->WorkNumber = 1;
    struct Case {
        int list;
        bool siblings;
        int others;
        const char* first;
        const char* second;
    } cases[] = {
        {0, true, 2, "1a. Muster, Carl\n", "1b. Muster, Carl\n"},
        {0, true, 0, "1. Muster, Carl\n", "1. Muster, Carl\n"}, // a lone proband takes no letter
        {0, false, 2, "1. Muster, Carl\n", "1. Muster, Carl\n"},
        {1, true, 2, "1. Muster, Carl\n", "1. Muster, Carl\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        options.list = c.list;
        options.siblings = c.siblings;
        // Global state; each case sets it again so the previous case's letter does not carry over.
        ProbandSiblingCount = c.others;
        ProbandLetter = 'a';
        EXPECT_EQ(Entry(p, 1, 0), c.first);
        EXPECT_EQ(Entry(p, 1, 0), c.second);
    }
}

// Pages are looked up in a folder named after the report without its extension, as ab<place>.htm.
// Only the second person's page exists. An unlinked entry shows the surname bold, while a linked
// entry puts the plain name inside the link.
TEST_F(PersonEntryTest, HtmlLinksOnlyExistingFamilyBookPagesWithTheNameEscaped) {
    kgtest::TempDir dir;
    // The quote, blank, umlaut and ampersand in the name test escaping: percent-encoding for the
    // path, then &amp; for the attribute.
    const std::string report = (dir.path() / "a\"b ü&c.htm").string();
    std::filesystem::create_directories(dir.path() / "a\"b ü&c");
    kgtest::WriteFileBytes(dir.path() / "a\"b ü&c" / "ab2.htm", "x");
    TPerson* first = kgfamily::AddPerson("Alt", "Anna");
    TPerson* second = kgfamily::AddPerson("Muster", "Carl");
    first->WorkNumber = 12345;
    second->WorkNumber = 12346;
    FamilyBookLinks book(report, true);
    auto html = [&](TPerson* p, std::int64_t number) {
        return Written([&](ReportWriter& w) { WritePersonEntry(w, number, p, 0, options, book); }, 3);
    };
    EXPECT_EQ(html(first, 0), "<tr><td valign=\"top\">12 345.</td><td><b>Alt</b>, Anna</td></tr>\n");
    EXPECT_EQ(html(second, 0), "<tr><td valign=\"top\">12 346.</td><td><A HREF=\"a%22b%20%C3%BC&amp;c/ab2.htm\">"
                               "Muster, Carl</A></td></tr>\n");
    // Without a number the row keeps the whole link in its text cell.
    EXPECT_EQ(html(second, -1), "<tr><td valign=\"top\"></td><td><A HREF=\"a%22b%20%C3%BC&amp;c/ab2.htm\">"
                                "Muster, Carl</A></td></tr>\n");
    // A text file gets no links.
    EXPECT_EQ(Written([&](ReportWriter& w) { WritePersonEntry(w, 0, second, 0, options, book); }),
              "12 346. Muster, Carl\n");
}

// A page goes by the person's place in the family list, whatever order the
// list asks in: in list order, backwards, in jumps and twice in a row; a
// record in no list stands at place 0, which has no page here.
TEST_F(PersonEntryTest, FamilyBookPagesGoByListPlaceInAnyOrderOfAsking) {
    kgtest::TempDir dir;
    const std::string report = (dir.path() / "book.htm").string();
    std::filesystem::create_directories(dir.path() / "book");
    // Pages exist for places 1, 3, 4 and 9. Place 9 has no person, and places 2 and 5 have persons
    // but no page.
    for (const char* page : {"ab1.htm", "ab3.htm", "ab4.htm", "ab9.htm"}) kgtest::WriteFileBytes(dir.path() / "book" / page, "x");
    const auto persons = kgfamily::AddPersons({"A", "B", "C", "D", "E"});
    // Never added to the family list, so it stands at place 0.
    const OwnedPerson outside = std::make_unique<TPerson>();
    // persons[i] stands at place i + 1; an empty entry means no link.
    const char* const pages[] = {"book/ab1.htm", "", "book/ab3.htm", "book/ab4.htm", ""};
    FamilyBookLinks book(report, true);
    // In list order, backwards, with jumps and repeats (3 twice in a row), and part of the list.
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 3, 3, 1, 4, 2}, {1, 2, 3}};
    for (const std::vector<int>& order : orders) {
        for (const int i : order) {
            SCOPED_TRACE(i);
            EXPECT_EQ(book.Href(persons[static_cast<std::size_t>(i)]), pages[i]);
        }
        EXPECT_EQ(book.Href(outside.get()), "");
    }
}

} // namespace
