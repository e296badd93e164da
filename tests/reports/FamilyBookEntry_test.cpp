/*
 * Tests the text pieces that make up one person's family book entry: the display name, the life,
 * marriage and sources lines, and the rows of relatives. Each test builds persons with the
 * kgfamily helpers, asks for a piece under an output variant and a privacy flag, and compares the
 * result through Show, which turns the markup bytes into visible brackets. SetUp applies the
 * default privacy settings and TearDown empties the family. DSLRB and DSLebende are set inside the
 * tests, so the expected texts depend on the order of those assignments.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FamilyBookSamples.h"
#include "FamilyBuilder.h"
#include "SettingsSnapshot.h"
#include "app/Settings.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "reports/FamilyBookEntry.h"

namespace {

// Markup codes shown readably: 5/6 underline, 3/4 raw tag brackets.
std::string Show(const WideString& text) {
    // Walks the UTF-8 form byte by byte and maps each markup byte to a visible mark. Bytes of
    // multibyte characters are all above 0x7F, so they reach the default branch and pass
    // unchanged. For example "\x05Peter\x06" becomes "_[Peter]_".
    std::string out;
    for (const char c : WideToUtf8(text)) {
        switch (c) {
        case '\x03': out += '<'; break;
        case '\x04': out += '>'; break;
        case '\x05': out += "_["; break;
        case '\x06': out += "]_"; break;
        case '\x02': out += '}'; break;
        default: out += c;
        }
    }
    return out;
}

class FamilyBookEntryTest : public ::testing::Test {
protected:
    void SetUp() override { kgtest::SetDefaultPrivacy(); }
    void TearDown() override { ClearFamily(); }

    // Forwards to the shared sample builder, so every test here gets the same entry options for a
    // given variant and privacy flag.
    static FamilyBookEntryOptions Options(int variant, bool privacy) {
        return kgtest::SampleEntryOptions(variant, privacy);
    }

    kgtest::ScopedSettings settings;
};

// Surname first, then a comma. A null or empty part reads "...". Underscores in the given names
// mark an underline span. An unclosed underscore, as in "_Peter", underlines up to the end.
TEST_F(FamilyBookEntryTest, DisplayNames) {
    const struct {
        const char* surname;
        const char* given;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, "..., ..."},
        {"Miller", "Johann _Peter_", "Miller, Johann _[Peter]_"},
        {"Miller", "_Peter", "Miller, _[Peter]_"},
        {"", "Anna", "..., Anna"},
        {"M\xC3\xBCller", nullptr, "M\xC3\xBCller, ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case adds its own person, and none is removed inside the loop; TearDown clears them
        // all.
        EXPECT_EQ(Show(FamilyBookDisplayName(kgfamily::AddPerson(c.surname, c.given))), c.expected);
    }
}

// Every line of the entry for one person, under privacy or not.
TEST_F(FamilyBookEntryTest, LifeMarriageAndSourcesLines) {
    // Each case builds its person fresh and names the three lines it expects. An empty expectation
    // means that piece writes nothing at all.
    struct Case {
        const char* name;
        std::function<TPerson*()> make;
        int variant;
        bool privacy;
        int level; // DSLRB
        const char* life;
        const char* marriage;
        const char* sources;
    };
    // Extra-text slots 1 to 4 hold the baptism's date, church, place and godparents. The expected
    // line shows church and place first and the date after them.
    const auto baptised = [] {
        TPerson* p = kgfamily::AddPerson("Bauer", "Hans");
        SetExtraText(p, 1, OwnedText("1.5.1890"));
        SetExtraText(p, 2, OwnedText("St. Georg"));
        SetExtraText(p, 3, OwnedText("Ulm"));
        SetExtraText(p, 4, OwnedText("Jakob Bauer"));
        return p;
    };
    // Has a recent birth date and no death date, so privacy treats her as living. She carries
    // every field privacy can hide, and a marriage whose partner is known by name only.
    const auto living = [] {
        TPerson* p = kgfamily::AddPerson("Lebend", "Lena", "01.01.1990");
        p->BirthPlace = OwnedText("Ulm");
        p->Occupation = OwnedText("Lehrerin");
        p->Notes = OwnedText("privat");
        p->Sources = OwnedText("KB Ulm");
        kgfamily::AddPartnerEntry(p, "2015", "Bonn", "Karl Mann", nullptr);
        return p;
    };
    const Case cases[] = {
        {"religion, occupation, birth place",
         [] {
             TPerson* p = kgfamily::AddPerson("Bauer", "Hans");
             SetExtraText(p, 0, OwnedText("rk"));
             p->Occupation = OwnedText("Bauer");
             p->BirthPlace = OwnedText("Ulm");
             return p;
         },
         4, false, 0, "rk, Bauer, * Ulm", "", ""},
        {"baptism with church, place, date and godparents", baptised, 3, false, 0,
         "~ St. Georg, Ulm 1.5.1890, Paten: Jakob Bauer", "", ""},
        {"all events, place before date",
         [] {
             TPerson* p = kgfamily::AddPerson("Alt", "Otto", "1800");
             p->BirthPlace = OwnedText("Bonn");
             SetExtraText(p, 5, OwnedText("1814"));
             SetExtraText(p, 7, OwnedText("Bonn"));
             p->DeathDate = OwnedText("1870");
             SetExtraText(p, 8, OwnedText("1870"));
             SetExtraText(p, 9, OwnedText("Friedhof"));
             return p;
         },
         4, true, 0, "* Bonn 1800, konf. Bonn 1814, + 1870, [] Friedhof 1870", "", ""},
        {"only notes begin with a line break",
         [] {
             TPerson* p = kgfamily::AddPerson("N", "N");
             // A notes line beginning with "//" is dropped, and CR LF becomes LF. With notes as
             // the only content, the life line starts with the line break that separates them.
             p->Notes = OwnedText("eins\r\n// verborgen\r\nzwei");
             return p;
         },
         4, false, 0, "\neins\nzwei", "", ""},
        {"living under default privacy: names only", living, 6, true, 0, "", "oo Karl Mann", ""},
        {"the compact site hides as the site does", living, 7, true, 0, "", "oo Karl Mann", ""},
        {"the help project hides as the site does", living, 3, true, 0, "", "oo Karl Mann", ""},
        {"places without dates", living, 4, true, 2, "Lehrerin, * Ulm", "oo Bonn Karl Mann", ""},
        {"a birth with only a date under places without dates",
         [] { return kgfamily::AddPerson("D", "D", "02.02.1995"); }, 4, true, 2, "", "", ""},
        {"privacy off shows all", living, 6, false, 0, "Lehrerin, * Ulm 01.01.1990\nprivat",
         "oo Bonn 2015 Karl Mann", "Quellen: KB Ulm"},
        {"two marriages numbered, a place without name",
         [] {
             TPerson* p = kgfamily::AddPerson("E", "E");
             kgfamily::AddPartnerEntry(p, "1920", "Bonn", "Karl", nullptr);
             // The second marriage has only a place, so it is numbered II. and written with no
             // date or name.
             kgfamily::AddPartnerEntry(p, nullptr, "Köln", nullptr, nullptr);
             return p;
         },
         4, false, 0, "", "oo I. Bonn 1920 Karl, II. K\xC3\xB6ln", ""},
        {"the second marriage hidden entirely leaves the comma",
         [] {
             TPerson* p = kgfamily::AddPerson("F", "F", "01.01.1990");
             kgfamily::AddPartnerEntry(p, nullptr, nullptr, "Karl", nullptr);
             // The second marriage holds only a date, and privacy hides it for this living person.
             // What remains is "oo I. Karl," with the comma still in place.
             kgfamily::AddPartnerEntry(p, "2001", nullptr, nullptr, nullptr);
             return p;
         },
         4, true, 0, "", "oo I. Karl,", ""},
    };
    // ClearFamily after each case leaves the next case's person alone in the family.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the person is built. The "places without dates" rows use 2; the other rows
        // use 0.
        DSLRB = c.level;
        TPerson* p = c.make();
        const FamilyBookEntryOptions options = Options(c.variant, c.privacy);
        EXPECT_EQ(Show(FamilyBookLifeLine(p, options)), c.life);
        EXPECT_EQ(Show(FamilyBookMarriageLine(p, options)), c.marriage);
        EXPECT_EQ(Show(FamilyBookSourcesLine(p, options)), c.sources);
        ClearFamily();
    }
}

TEST_F(FamilyBookEntryTest, LinkedPartnersJumpOrLinkByVariant) {
    TPerson* anna = kgfamily::AddPerson("A", "Anna", "1850");
    anna->DeathDate = OwnedText("1900");
    TPerson* karl = kgfamily::AddPerson("K", "Karl", "01.01.1990");
    karl->WorkNumber = 12;
    kgfamily::AddPartnerEntry(anna, "1920", "Bonn", "Karl K", karl);
    // Under the default privacy settings the living partner keeps his name and link. The help
    // project writes a jump whose hidden target is the work number padded to five digits, so 12
    // becomes page00012.
    EXPECT_EQ(Show(FamilyBookMarriageLine(anna, Options(3, true))),
              "oo Bonn 1920 <>uldb Karl K}<>v page00012}");
    // Variant 4 links to an anchor on the same page, while variant 6 links to the partner's own
    // file ab12.htm.
    EXPECT_EQ(Show(FamilyBookMarriageLine(anna, Options(4, false))), "oo Bonn 1920 <a href=\"#12\">Karl K</a>");
    EXPECT_EQ(Show(FamilyBookMarriageLine(anna, Options(6, false))), "oo Bonn 1920 <a href=\"ab12.htm\">Karl K</a>");
    karl->WorkNumber = 123456;
    // The padding is only a minimum width: 123456 is written whole as page123456.
    EXPECT_EQ(Show(FamilyBookMarriageLine(anna, Options(3, false))),
              "oo Bonn 1920 <>uldb Karl K}<>v page123456}");
    // Under privacy the living partner is "..." without a link.
    DSLebende = 0;
    EXPECT_EQ(Show(FamilyBookMarriageLine(anna, Options(6, true))), "oo Bonn 1920 ...");
}

// Rows come as father (block 0), mother (1), siblings (2) and children (3). The rows lambda writes
// the block number, "L" when the row carries the block's label, the name, and "#number" when the
// row is linked.
TEST_F(FamilyBookEntryTest, RelativesRowsLabelsLinksAndHiddenOnes) {
    TPerson* p = kgfamily::AddPerson("K", "Kind");
    TPerson* father = kgfamily::AddPerson("V", "Vater", "01.01.1960");
    father->WorkNumber = 2;
    TPerson* brother = kgfamily::AddPerson("K", "Bruder");
    brother->WorkNumber = 3;
    SetFather(p, father);
    SetFatherName(p, "Vater V");
    SetMotherName(p, "Mutter M"); // known by name only
    // An empty sibling entry makes no row. The label therefore moves to the brother's row, and the
    // sister's row has none.
    kgfamily::AddSiblingEntry(p, "", nullptr); // no row, and the next one takes the label
    kgfamily::AddSiblingEntry(p, "Bruder K", brother);
    kgfamily::AddSiblingEntry(p, "Schwester", nullptr);
    kgfamily::AddChildEntry(p, "Enkel", nullptr);

    const auto rows = [&](const FamilyBookEntryOptions& options) {
        std::string out;
        for (const FamilyBookRelative& r : FamilyBookRelatives(p, options))
            out += std::to_string(static_cast<int>(r.block)) + (r.labelled ? "L " : "  ") + WideToUtf8(r.name) +
                   (r.linked ? " #" + std::to_string(r.number) : "") + "\n";
        return out;
    };
    EXPECT_EQ(rows(Options(4, true)),
              "0L Vater V #2\n1L Mutter M\n2L Bruder K #3\n2  Schwester\n3L Enkel\n");
    DSLebende = 0; // the living father is hidden; names without links never are
    // With DSLebende 0, both linked persons read "...": the living father and the brother, who has
    // no dates at all. The mother, sister and child are names without a person behind them, so
    // they stay.
    EXPECT_EQ(rows(Options(4, true)), "0L ...\n1L Mutter M\n2L ...\n2  Schwester\n3L Enkel\n");
    EXPECT_EQ(rows(Options(3, true)), "0L ...\n1L Mutter M\n2L ...\n2  Schwester\n3L Enkel\n");
    EXPECT_EQ(rows(Options(3, false)),
              "0L Vater V #2\n1L Mutter M\n2L Bruder K #3\n2  Schwester\n3L Enkel\n");
}

} // namespace
