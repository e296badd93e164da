// Families, child links and partners of other programs' files: read and
// written again, every family stays one, every child keeps each family it
// stood in, and no parent, child or family is invented.

#include <gtest/gtest.h>

#include "GedcomReExportFixture.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "GedcomExportChecks.h"
#include "GedcomTestFamily.h"
#include "GedcomTestSupport.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "files/CsvTable.h"
#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/ScriptedUi.h"

namespace familylinks {

class GedcomFamilyLinksTest : public gedcomtest::ReExportTest {};

std::size_t CountOf(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// The export's record of the person with the given name ("Kind"), up to the next record.
std::string PersonRecord(const std::string& file, const std::string& given) {
    const std::size_t name = file.find("1 NAME " + given + " ");
    if (name == std::string::npos) return {};
    const std::size_t start = file.rfind("\r\n0 ", name) + 2;
    return file.substr(start, file.find("\r\n0 ", name) + 2 - start);
}

const std::string kCouple = "0 @I1@ INDI\n1 NAME Vater /Berg/\n1 SEX M\n0 @I2@ INDI\n1 NAME Mutter /Berg/\n1 SEX F\n";

// Each row: the records read; pieces the export holds (the persons are
// written in the order of their names: Kind @I1@, Mutter @I2@, Vater @I3@);
// pieces the child's record holds; the number of families written.
struct FamilyRow {
    const char* name;
    std::string records;
    std::vector<std::string> written;
    std::vector<std::string> childLines;
    std::size_t families;
};

TEST_F(GedcomFamilyLinksTest, EveryFamilyOfAChildIsKept) {
    const FamilyRow rows[] = {
        {"adopted by its own father alone beside the couple's family",
         kCouple + "0 @I3@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F1@\n1 FAMC @F2@\n2 PEDI adopted\n"
                   "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n",
         {"1 HUSB @I3@\r\n1 WIFE @I2@\r\n1 CHIL @I1@\r\n", "1 HUSB @I3@\r\n1 CHIL @I1@\r\n"},
         {"1 FAMC @F1@\r\n", "1 FAMC @F2@\r\n2 PEDI adopted\r\n"},
         2},
        {"listed by its own father alone before the couple's family",
         kCouple + "0 @I3@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F2@\n1 FAMC @F1@\n"
                   "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n",
         {"1 HUSB @I3@\r\n1 WIFE @I2@\r\n1 CHIL @I1@\r\n", "1 HUSB @I3@\r\n1 CHIL @I1@\r\n"},
         {"1 FAMC @F1@\r\n", "1 FAMC @F2@\r\n"},
         2},
        {"listed by its own father alone after the couple's family",
         kCouple + "0 @I3@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F2@\n1 FAMC @F1@\n"
                   "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n",
         {"1 HUSB @I3@\r\n1 WIFE @I2@\r\n1 CHIL @I1@\r\n", "1 HUSB @I3@\r\n1 CHIL @I1@\r\n"},
         {"1 FAMC @F1@\r\n", "1 FAMC @F2@\r\n"},
         2},
        {"named by its own FAMC line, not listed by the family",
         kCouple + "0 @I3@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n",
         {"1 HUSB @I3@\r\n1 WIFE @I2@\r\n1 CHIL @I1@\r\n"},
         {"1 FAMC @F1@\r\n"},
         1},
        {"named by its FAMC line twice, listed once",
         kCouple + "0 @I3@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F1@\n1 FAMC @F1@\n"
                   "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n",
         {"1 HUSB @I3@\r\n1 WIFE @I2@\r\n1 CHIL @I1@\r\n0 "},
         {"1 FAMC @F1@\r\n"},
         1},
    };
    for (const FamilyRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = ReExport(row.records);
        for (const std::string& piece : row.written) EXPECT_NE(file.find(piece), std::string::npos) << piece << "\n" << file;
        const std::string child = PersonRecord(file, "Kind");
        for (const std::string& piece : row.childLines) EXPECT_NE(child.find(piece), std::string::npos) << piece << "\n" << file;
        EXPECT_EQ(CountOf(file, " FAM\r\n"), row.families) << file;
        ExpectFixedPoint(file);
        // The father and mother are those by birth.
        const TPerson* kind = ByGiven("Kind");
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->Father, ByGiven("Vater"));
        EXPECT_EQ(kind->Mother, ByGiven("Mutter"));
    }
}

// A spouse whose FAMC line names its own family cannot be its own child: the
// line is kept as it came and written again, every other link stays.
TEST_F(GedcomFamilyLinksTest, AFamilysOwnSpouseNamedAsItsChildKeepsTheLine) {
    const std::string child = "0 @I3@ INDI\n1 NAME Kind /Berg/\n";
    const std::string family = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n";
    struct Row {
        const char* name;
        std::string husband;
        std::string kept;
    } rows[] = {
        {"a bare line", "0 @I1@ INDI\n1 NAME Vater /Berg/\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F1@\n", "1 FAMC @F1@\r\n"},
        {"a line with a pedigree", "0 @I1@ INDI\n1 NAME Vater /Berg/\n1 SEX M\n1 FAMC @F1@\n2 PEDI birth\n",
         "1 FAMC @F1@\r\n2 PEDI birth\r\n"},
        {"the line twice", "0 @I1@ INDI\n1 NAME Vater /Berg/\n1 SEX M\n1 FAMC @F1@\n1 FAMC @F1@\n",
         "1 FAMC @F1@\r\n1 FAMC @F1@\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file =
            ReExport(row.husband + "0 @I2@ INDI\n1 NAME Mutter /Berg/\n1 SEX F\n" + child + family);
        EXPECT_NE(PersonRecord(file, "Vater").find(row.kept), std::string::npos) << file;
        EXPECT_EQ(CountOf(file, "1 FAMC @F1@\r\n"), CountOf(row.kept, "FAMC") + 1) << file;
        EXPECT_NE(file.find("1 HUSB @I3@\r\n1 WIFE @I2@\r\n1 CHIL @I1@\r\n"), std::string::npos) << file;
        ExpectFixedPoint(file);
        const TPerson* vater = ByGiven("Vater");
        ASSERT_NE(vater, nullptr);
        EXPECT_EQ(vater->Father, nullptr);
        EXPECT_EQ(ByGiven("Kind")->Father, vater);
    }
}

// Families the model makes no couple of, or whose roles the sexes do not
// tell, stay in the file as they came: each row's records, pieces the export
// holds, pieces the record of the person named holds.
TEST_F(GedcomFamilyLinksTest, FamiliesNoCoupleHoldsAreWrittenAsTheyCame) {
    struct Row {
        const char* name;
        std::string records;
        std::vector<std::string> written;
        std::string given;
        std::vector<std::string> personLines;
    } rows[] = {
        {"one person as husband and wife, with a marriage, a note and a child",
         "0 @I1@ INDI\n1 NAME Selbst /Berg/\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I1@\n1 MARR\n2 DATE 1900\n1 NOTE Allein\n",
         {"0 @K1@ FAM\r\n1 HUSB @I2@\r\n1 WIFE @I2@\r\n1 NOTE Allein\r\n1 CHIL @I1@\r\n1 MARR\r\n2 DATE 1900\r\n"},
         "Selbst",
         {"1 FAMS @K1@\r\n"}},
        {"a second husband beside the first",
         "0 @I1@ INDI\n1 NAME Vater /Berg/\n1 SEX M\n0 @I2@ INDI\n1 NAME Onkel /Berg/\n1 SEX M\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 HUSB @I2@\n1 MARR\n2 DATE 1901\n",
         {"0 @F1@ FAM\r\n1 HUSB @I2@\r\n1 HUSB @I1@\r\n1 MARR\r\n2 DATE 1901\r\n"},
         "Onkel",
         {"1 FAMS @F1@\r\n"}},
        {"husband and wife of unknown sex",
         "0 @I1@ INDI\n1 NAME Berta /Berg/\n1 SEX U\n0 @I2@ INDI\n1 NAME Anton /Berg/\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1900\n",
         {"0 @F1@ FAM\r\n1 HUSB @I2@\r\n1 WIFE @I1@\r\n1 MARR\r\n2 DATE 1900\r\n"},
         "Berta",
         {"1 FAMS @F1@\r\n"}},
        {"a wife alone of unknown sex with her marriage",
         "0 @I1@ INDI\n1 NAME Carla /Berg/\n1 SEX U\n0 @F1@ FAM\n1 WIFE @I1@\n1 MARR\n2 DATE 1910\n",
         {"0 @F1@ FAM\r\n1 WIFE @I1@\r\n1 MARR\r\n2 DATE 1910\r\n"},
         "Carla",
         {"1 FAMS @F1@\r\n"}},
        {"a family record without a line",
         "0 @I1@ INDI\n1 NAME Vater /Berg/\n0 @F7@ FAM\n",
         {"0 @K1@ FAM\r\n0 TRLR"},
         "Vater",
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = ReExport(row.records);
        for (const std::string& piece : row.written) EXPECT_NE(file.find(piece), std::string::npos) << piece << "\n" << file;
        const std::string person = PersonRecord(file, row.given);
        for (const std::string& piece : row.personLines) EXPECT_NE(person.find(piece), std::string::npos) << piece << "\n" << file;
        ExpectFixedPoint(file);
    }
}

// A FAMC or FAMS line naming no family record of the file is not written:
// the report says so, once per line, and nothing is made up for it.
TEST_F(GedcomFamilyLinksTest, ALinkToNoFamilyRecordIsReported) {
    const std::string file = ReExport("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 FAMC @F999@\n1 FAMS @F998@\n"
                                      "0 @I2@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F1@\n0 @F1@ FAM\n1 CHIL @I2@\n");
    EXPECT_EQ(file.find("@F99"), std::string::npos) << file;
    EXPECT_EQ(CountOf(file, " FAM\r\n"), 1u) << file;
    const std::vector<WideString> expected = {u"The line FAMC @F999@ of Anna Berg names no family record of the file and is left out",
                                              u"The line FAMS @F998@ of Anna Berg names no family record of the file and is left out"};
    std::vector<WideString> found;
    for (const WideString& line : ImportReport.SonstigesList)
        if (line.find(u"family record") != WideString::npos) found.push_back(line);
    EXPECT_EQ(found, expected);
}

// A couple read in two family records: each child stands in the family that
// listed it, not in both, whichever of the two lists it.
TEST_F(GedcomFamilyLinksTest, TwoFamiliesOfOneCoupleKeepTheirOwnChildren) {
    const std::string child = "0 @I3@ INDI\n1 NAME Kind /Berg/\n";
    const std::string empty = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n";
    const std::string withChild = "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1900\n";
    struct Row {
        const char* name;
        std::string records;
    } rows[] = {{"the child in the second family", kCouple + child + empty + withChild},
                {"the child in the first family", kCouple + child + withChild + empty}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = ReExport(row.records);
        EXPECT_EQ(CountOf(file, " FAM\r\n"), 2u) << file;
        EXPECT_EQ(CountOf(file, "1 CHIL @I1@\r\n"), 1u) << file;
        EXPECT_NE(file.find("1 CHIL @I1@\r\n1 MARR\r\n2 DATE 1900\r\n"), std::string::npos) << file;
        EXPECT_EQ(CountOf(PersonRecord(file, "Kind"), "1 FAMC"), 1u) << file;
        ExpectFixedPoint(file);
    }
}

// A parent's families without a second spouse, each with a child of its own:
// the children stand apart, not in one family as of one other parent.
TEST_F(GedcomFamilyLinksTest, FamiliesOfOneParentKeepTheirOwnChildren) {
    const std::string father = "0 @I1@ INDI\n1 NAME Vater /Berg/\n1 SEX M\n";
    const std::string kids = "0 @I2@ INDI\n1 NAME Anna /Berg/\n0 @I3@ INDI\n1 NAME Bert /Berg/\n"
                             "0 @I4@ INDI\n1 NAME Carl /Berg/\n";
    struct Row {
        const char* name;
        std::string records;
        std::size_t families;
    } rows[] = {
        {"two families", father + kids + "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I4@\n"
                                         "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n", 2},
        {"three families", father + kids + "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I1@\n"
                                           "1 CHIL @I3@\n0 @F3@ FAM\n1 HUSB @I1@\n1 CHIL @I4@\n", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = ReExport(row.records);
        EXPECT_EQ(CountOf(file, " FAM\r\n"), row.families) << file;
        // Anna and Bert never share a family; each child has one.
        const std::string anna = PersonRecord(file, "Anna"), bert = PersonRecord(file, "Bert");
        ASSERT_EQ(CountOf(anna, "1 FAMC"), 1u) << file;
        ASSERT_EQ(CountOf(bert, "1 FAMC"), 1u) << file;
        EXPECT_NE(anna.substr(anna.find("1 FAMC")), bert.substr(bert.find("1 FAMC"))) << file;
        ExpectFixedPoint(file);
    }
}

// The families and child links of a file by given names, each family as
// "father+mother: children in their order" (with "_MARR N" where written),
// each child's links as "child < family, family" in the order of its FAMC
// lines; sorted, so that a file read and written again compares with the one read.
std::vector<std::string> FamilyShape(const std::string& file) {
    struct Record {
        std::string type;
        std::vector<std::string> lines;
    };
    std::vector<std::pair<std::string, Record>> records;
    std::size_t at = 0;
    while (at < file.size()) {
        std::size_t end = file.find('\n', at);
        if (end == std::string::npos) end = file.size();
        std::string line = file.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("0 @", 0) == 0) {
            const std::size_t blank = line.find(' ', 2);
            records.push_back({line.substr(2, blank - 2), {line.substr(blank + 1), {}}});
        } else if (line.rfind("1 ", 0) == 0 && !records.empty()) {
            records.back().second.lines.push_back(line.substr(2));
        }
    }
    std::map<std::string, std::string> given;
    for (const auto& [ref, r] : records)
        for (const std::string& line : r.lines)
            if (r.type == "INDI" && line.rfind("NAME ", 0) == 0) given[ref] = line.substr(5, line.find(" /") - 5);
    std::map<std::string, std::string> parents;
    std::vector<std::string> shape;
    for (const auto& [ref, r] : records) {
        if (r.type != "FAM") continue;
        std::string husband = "-", wife = "-", children, marr;
        for (const std::string& line : r.lines) {
            const std::string value = line.substr(line.find(' ') + 1);
            if (line.rfind("HUSB ", 0) == 0) husband = given[value];
            else if (line.rfind("WIFE ", 0) == 0) wife = given[value];
            else if (line.rfind("CHIL ", 0) == 0) children += " " + given[value];
            else if (line.rfind("_MARR", 0) == 0) marr = " " + line;
        }
        parents[ref] = husband + "+" + wife;
        shape.push_back(husband + "+" + wife + ":" + children + marr);
    }
    for (const auto& [ref, r] : records) {
        std::string links;
        for (const std::string& line : r.lines)
            if (line.rfind("FAMC ", 0) == 0) links += (links.empty() ? " < " : ", ") + parents[line.substr(5)];
        if (!links.empty()) shape.push_back(given[ref] + links);
    }
    std::sort(shape.begin(), shape.end());
    return shape;
}

const std::string kTwoCouples = kCouple + "0 @I4@ INDI\n1 NAME Other /Ost/\n1 SEX M\n"
                                          "0 @I5@ INDI\n1 NAME Otherw /Ost/\n1 SEX F\n";

// A child with links to two couples' families: the family its FAMC lines
// name first gives its father and mother, whichever record comes first, and
// the links come back in their order.
TEST_F(GedcomFamilyLinksTest, TwoCouplesOfAChildComeBackInTheOrderOfItsLinks) {
    const std::string first = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n";
    const std::string second = "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I3@\n";
    const std::string links[] = {"1 FAMC @F1@\n1 FAMC @F2@\n", "1 FAMC @F2@\n1 FAMC @F1@\n"};
    struct Row {
        const char* name;
        std::string records;
        const char* father;
    } rows[] = {
        {"named in record order", links[0] + first + second, "Vater"},
        {"named in record order, the second first", links[1] + second + first, "Other"},
        {"named against record order", links[0] + second + first, "Vater"},
        {"named against record order, the second first", links[1] + first + second, "Other"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string records = kTwoCouples + "0 @I3@ INDI\n1 NAME Kind /Berg/\n" + row.records;
        const std::string file = ReExport(records);
        EXPECT_EQ(FamilyShape(file), FamilyShape(records)) << file;
        const TPerson* kind = ByGiven("Kind");
        ASSERT_NE(kind, nullptr);
        ASSERT_NE(kind->Father, nullptr);
        EXPECT_EQ(kind->Father->GivenNames.view(), row.father);
        ExpectFixedPoint(file);
    }
}

// A child adopted by its mother alone (its FAMC line says so, with a note)
// and in its father's family alone: both families of one parent come back,
// no couple of the two, the adoption below its link, whether the family
// records come before the child's or after it.
TEST_F(GedcomFamilyLinksTest, AnAdoptionByOneParentKeepsItsFamilyInEitherOrder) {
    const std::string parents = "0 @I1@ INDI\n1 NAME Vater /Berg/\n1 SEX M\n1 FAMS @F7@\n"
                                "0 @I2@ INDI\n1 NAME Mutter /Berg/\n1 SEX F\n1 FAMS @F4@\n";
    const std::string kind = "0 @I3@ INDI\n1 NAME Kind /Berg/\n1 SEX M\n1 FAMC @F4@\n2 PEDI adopted\n"
                             "2 NOTE adopted by Mutter\n1 FAMC @F7@\n";
    const std::string families = "0 @F4@ FAM\n1 WIFE @I2@\n1 CHIL @I3@\n0 @F7@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n";
    struct Row {
        const char* name;
        std::string records;
    } rows[] = {
        {"the child's record first", parents + kind + families},
        {"the families first", families + parents + kind},
        {"the families between the parents and the child", parents + families + kind},
        // A PEDI that says "by birth", in any case, leaves the father's family one by birth.
        {"the families first, the father's link by birth", families + parents + kind + "2 PEDI Birth\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = ReExport(row.records);
        EXPECT_EQ(FamilyShape(file), FamilyShape(row.records)) << file;
        EXPECT_EQ(CountOf(file, "_MARR N"), 0u) << file;
        const std::string child = PersonRecord(file, "Kind");
        // The mother's family, named by her FAMS line.
        const std::string mother = PersonRecord(file, "Mutter");
        const std::size_t fams = mother.find("1 FAMS ");
        ASSERT_NE(fams, std::string::npos) << file;
        const std::string family = mother.substr(fams + 7, mother.find('\r', fams) - fams - 7);
        EXPECT_NE(child.find("1 FAMC " + family + "\r\n2 PEDI adopted\r\n2 NOTE adopted by Mutter\r\n"),
                  std::string::npos)
            << file;
        ExpectFixedPoint(file);
        const TPerson* k = ByGiven("Kind");
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->Father, ByGiven("Vater"));
        EXPECT_EQ(k->Mother, nullptr);
    }
}

// A plain FAMC line ahead of one that has lines of its own (a PEDI) comes
// back ahead of it, whatever family the second names.
TEST_F(GedcomFamilyLinksTest, APlainLinkAheadOfALinkWithItsLinesStaysAhead) {
    const std::string couple = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n";
    struct Row {
        const char* name;
        std::string second;
    } rows[] = {
        {"another couple", "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I3@\n"},
        {"another man alone", "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I3@\n"},
        {"its own father alone", "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string records = kTwoCouples + "0 @I3@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F1@\n"
                                                  "1 FAMC @F2@\n2 PEDI adopted\n" + couple + row.second;
        const std::string file = ReExport(records);
        EXPECT_EQ(FamilyShape(file), FamilyShape(records)) << file;
        const std::string child = PersonRecord(file, "Kind");
        EXPECT_EQ(CountOf(child, "1 FAMC"), 2u) << child;
        EXPECT_NE(child.find("2 PEDI adopted\r\n"), std::string::npos) << child;
        ASSERT_NE(ByGiven("Kind"), nullptr);
        EXPECT_EQ(ByGiven("Kind")->Father, ByGiven("Vater"));
        EXPECT_EQ(ByGiven("Kind")->Mother, ByGiven("Mutter"));
        ExpectFixedPoint(file);
    }
}

// Children in two families of one parent: every family comes back with its
// children in its order, and the parent's list of children keeps the order
// of each.
TEST_F(GedcomFamilyLinksTest, ChildrenOfTwoFamiliesKeepTheirOrderInEach) {
    const std::string kids = "0 @I11@ INDI\n1 NAME Carl /Berg/\n1 FAMC @F1@\n0 @I12@ INDI\n1 NAME Anna /Berg/\n"
                             "1 FAMC @F1@\n1 FAMC @F2@\n0 @I13@ INDI\n1 NAME Bert /Berg/\n1 FAMC @F1@\n"
                             "0 @I14@ INDI\n1 NAME Dora /Ost/\n1 FAMC @F2@\n";
    const std::string couple = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I11@\n1 CHIL @I12@\n1 CHIL @I13@\n";
    struct Row {
        const char* name;
        std::string records;
    } rows[] = {
        {"a later family of the father alone",
         couple + "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I14@\n1 CHIL @I12@\n"},
        {"an earlier family of the mother alone",
         "0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I14@\n1 CHIL @I12@\n" + couple},
        {"a later family of the mother with another man",
         couple + "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I2@\n1 CHIL @I14@\n1 CHIL @I12@\n"},
        {"an earlier family of the father with another woman",
         "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I5@\n1 CHIL @I14@\n1 CHIL @I12@\n" + couple},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string records = kTwoCouples + kids + row.records;
        const std::string file = ReExport(records);
        EXPECT_EQ(FamilyShape(file), FamilyShape(records)) << file;
        ExpectFixedPoint(file);
    }
}

// A family of one father who is no parent of the couple, read before the
// couple's family of a child that both list: it comes back as it came, with
// the child and the father's own, and with no mother of the couple's.
TEST_F(GedcomFamilyLinksTest, AnEarlierFamilyOfAnotherFatherAloneIsKept) {
    const std::string couple = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n";
    struct Row {
        const char* name;
        std::string persons;
        std::string alone;
    } rows[] = {
        {"the child alone", "", "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I3@\n"},
        {"beside a child of his own", "0 @I14@ INDI\n1 NAME Dora /Ost/\n1 FAMC @F2@\n",
         "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I14@\n1 CHIL @I3@\n"},
        {"its own father alone, beside a child of his", "0 @I14@ INDI\n1 NAME Dora /Ost/\n1 FAMC @F2@\n",
         "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I14@\n1 CHIL @I3@\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string records =
            kTwoCouples + row.persons + "0 @I3@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F1@\n1 FAMC @F2@\n" + row.alone + couple;
        const std::string file = ReExport(records);
        EXPECT_EQ(FamilyShape(file), FamilyShape(records)) << file;
        EXPECT_EQ(CountOf(file, "_MARR"), 0u) << file;
        const TPerson* kind = ByGiven("Kind");
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->Father, ByGiven("Vater"));
        EXPECT_EQ(kind->Mother, ByGiven("Mutter"));
        ExpectFixedPoint(file);
    }
}

// A father's family of his own listing the couple's children in another
// order: one list of his cannot hold both orders, and the couple's family,
// which each child's first FAMC line names, keeps its order in both.
TEST_F(GedcomFamilyLinksTest, TheCouplesFamilyKeepsItsChildrenOrderBesideAParentsOwn) {
    const std::string kids = "0 @I11@ INDI\n1 NAME Carl /Berg/\n1 FAMC @F1@\n1 FAMC @F2@\n"
                             "0 @I12@ INDI\n1 NAME Anna /Berg/\n1 FAMC @F1@\n1 FAMC @F2@\n"
                             "0 @I13@ INDI\n1 NAME Bert /Berg/\n1 FAMC @F1@\n1 FAMC @F2@\n";
    const std::string couple = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I11@\n1 CHIL @I12@\n1 CHIL @I13@\n";
    struct Row {
        const char* name;
        std::string alone;
    } rows[] = {
        {"the father alone", "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I13@\n1 CHIL @I11@\n1 CHIL @I12@\n"},
        {"the mother alone", "0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I12@\n1 CHIL @I13@\n1 CHIL @I11@\n"},
    };
    for (const Row& row : rows) {
        for (const bool aloneFirst : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (aloneFirst ? ", read first" : ", read last"));
            const std::string file = ReExport(kCouple + kids + (aloneFirst ? row.alone + couple : couple + row.alone));
            std::vector<std::string> orders;
            for (const std::string& line : FamilyShape(file))
                if (line.find(':') != std::string::npos) orders.push_back(line.substr(line.find(':')));
            ASSERT_EQ(orders.size(), 2u) << file;
            EXPECT_EQ(orders[0], ": Carl Anna Bert") << file;
            EXPECT_EQ(orders[1], ": Carl Anna Bert") << file;
            ExpectFixedPoint(file);
        }
    }
}

// A member line that names no person links no one: no person is made for
// it, and the second round trip writes the first one's file.
TEST_F(GedcomFamilyLinksTest, AMemberLineThatNamesNoPersonLinksNoOne) {
    const std::string ann = "0 @I1@ INDI\n1 NAME Ann /Berg/\n1 FAMC @F1@\n";
    struct Row {
        const char* name;
        std::string records;
    } rows[] = {
        {"two pointers in one", ann + "0 @F1@ FAM\n1 CHIL @X1@@Y@\n"},
        {"a pointer with text after it", ann + "0 @F1@ FAM\n1 CHIL @I1@ and more\n"},
        {"text that begins with a sign", ann + "0 @F1@ FAM\n1 CHIL @@I1@@\n"},
        {"beside a father", ann + "0 @I2@ INDI\n1 NAME Bob /Berg/\n1 SEX M\n0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @X1@@Y@\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string first = ReExport(row.records);
        const std::size_t persons = CountOf(row.records, " INDI\n");
        EXPECT_EQ(CountOf(first, " INDI\r\n"), persons) << first;
        ASSERT_TRUE(Import(first));
        const std::string second = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(CountOf(second, " INDI\r\n"), persons) << second;
        ExpectFixedPoint(second);
        EXPECT_EQ(gedexport::FirstDifference(first, second), "");
    }
}

// "@VOID@" points to no record: no placeholder person is made for it, no
// other line is resolved to one, and each line goes with a line in the report.
TEST_F(GedcomFamilyLinksTest, APointerToNoRecordStaysNothing) {
    const std::string records = "0 @I1@ INDI\n1 NAME Ann /Berg/\n1 SEX F\n1 ASSO @VOID@\n2 RELA Friend\n1 FAMS @F1@\n"
                                "0 @I2@ INDI\n1 NAME Bob /Berg/\n1 SEX M\n1 FAMS @F1@\n"
                                "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @VOID@\n2 _FREL Natural\n"
                                "1 OBJE @VOID@\n1 CHIL @VOID@\n";
    const std::string file = ReExport(records);
    EXPECT_EQ(CountOf(file, " INDI\r\n"), 2u) << file;
    EXPECT_EQ(CountOf(file, "ASSO"), 0u) << file;
    EXPECT_EQ(CountOf(file, "OBJE"), 0u) << file;
    EXPECT_EQ(CountOf(file, "CHIL"), 0u) << file;
    EXPECT_EQ(CountOf(file, "_FREL"), 0u) << file;
    ASSERT_TRUE(Import(gedcomtest::kReExportHead + records + "0 TRLR\n"));
    std::vector<std::string> said;
    for (const WideString& line : ImportReport.IgnoriertList)
        if (line.find(u"@VOID@") != WideString::npos) said.push_back(WideToUtf8(line));
    EXPECT_EQ(said, (std::vector<std::string>{"The line ASSO @VOID@ (line 8) points to no record and is left out",
                                             "The line CHIL @VOID@ (line 18) points to no record and is left out",
                                             "The line OBJE @VOID@ (line 20) points to no record and is left out",
                                             "The line CHIL @VOID@ (line 21) points to no record and is left out"}));
    ExpectFixedPoint(file);
}

// A kept pointer is written only to a record of the kind its line names.
TEST_F(GedcomFamilyLinksTest, AKeptPointerNamesOnlyARecordOfItsKind) {
    const std::string file = ReExport("0 @I1@ INDI\n1 NAME Ann /Berg/\n1 ASSO @F1@\n2 RELA Friend\n1 ASSO @I2@\n"
                                      "2 RELA Neighbour\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Bob /Berg/\n1 SEX M\n1 FAMS @F1@\n"
                                      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 _LINK @I1@\n");
    EXPECT_EQ(CountOf(file, "1 ASSO @I"), 1u) << file;
    EXPECT_EQ(CountOf(file, "RELA Friend"), 0u) << file;
    EXPECT_EQ(CountOf(file, "RELA Neighbour"), 1u) << file;
    EXPECT_EQ(CountOf(file, "1 _LINK @I"), 1u) << file;
    ExpectFixedPoint(file);
}

} // namespace familylinks

namespace familylinks {

// A child of its parents' family, of its father's family alone and of a
// family of no spouse: every link comes back at every trip, the export read
// as this program's own file and through the family file.
TEST_F(GedcomFamilyLinksTest, EveryLinkOfAChildComesBackAtEveryTrip) {
    const std::string records = kCouple + "0 @I3@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F1@\n1 FAMC @F2@\n1 FAMC @F3@\n"
                                          "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                                          "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n0 @F3@ FAM\n1 CHIL @I3@\n";
    const std::string first = ReExport(records);
    // The families as read; the child's links in the order the export writes them.
    std::vector<std::string> shape = FamilyShape(first), read = FamilyShape(records);
    std::erase_if(shape, [](const std::string& line) { return line.find(':') == std::string::npos; });
    std::erase_if(read, [](const std::string& line) { return line.find(':') == std::string::npos; });
    EXPECT_EQ(shape, read) << first;
    EXPECT_EQ(CountOf(PersonRecord(first, "Kind"), "1 FAMC"), 3u) << first;
    const kgtest::TempDir dir;
    const std::string path = (dir / "trip.ahn").string();
    std::string file = first;
    for (int trip = 1; trip <= 2; ++trip) {
        SCOPED_TRACE(trip);
        // The header names this program: the file is read as its own.
        ASSERT_TRUE(Import(file));
        file = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(gedexport::FirstDifference(first, file), "");
        ASSERT_NO_FATAL_FAILURE(SaveAndLoad(path));
        file = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(gedexport::FirstDifference(first, file), "");
        const TPerson* kind = ByGiven("Kind");
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->Father, ByGiven("Vater"));
        EXPECT_EQ(kind->Mother, ByGiven("Mutter"));
    }
}

// A name is a text, though it looks like a reference ("@@I1@@" is the text
// "@I1@"): each person keeps its family, the family its members.
TEST_F(GedcomFamilyLinksTest, ANameThatLooksLikeAReferenceLinksNoOne) {
    const struct {
        const char* name;
        std::string records;
    } rows[] = {
        {"a child named as its father's reference",
         "0 @I2@ INDI\n1 NAME @@I1@@ /Berg/\n1 FAMC @F1@\n0 @I1@ INDI\n1 NAME Bob /Berg/\n1 SEX M\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"},
        {"a child named as its own reference",
         "0 @I1@ INDI\n1 NAME @@I1@@ /Berg/\n1 FAMC @F1@\n0 @I2@ INDI\n1 NAME Bob /Berg/\n1 SEX M\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"},
        {"a father named as his child's reference",
         "0 @I1@ INDI\n1 NAME @@I3@@ /Berg/\n1 SEX M\n0 @I2@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n"
         "0 @I3@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"},
        {"a wife named as her husband's reference",
         "0 @I1@ INDI\n1 NAME Bob /Berg/\n1 SEX M\n0 @I2@ INDI\n1 NAME @@I1@@ /Berg/\n1 SEX F\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1900\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = ReExport(row.records);
        EXPECT_EQ(FamilyShape(file), FamilyShape(row.records)) << file;
        EXPECT_EQ(CountOf(file, " FAM\r\n"), 1u) << file;
        for (const TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            EXPECT_NE(p->Father, p);
            for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
                EXPECT_TRUE(e->Person->Father == p || e->Person->Mother == p);
            for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) EXPECT_NE(e->Partner, p);
        }
        ExpectFixedPoint(file);
    }
}

// Our own file whose child links name the family of no parent, the couple's
// and the father's alone in any order: the family of no parent gives no
// parents, and every link stays at the first open and every trip after it.
TEST_F(GedcomFamilyLinksTest, OurOwnFileKeepsEveryLinkOfAChildInAnyOrder) {
    const std::string families = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                                 "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n0 @F3@ FAM\n1 CHIL @I3@\n";
    std::vector<std::string> links = {"1 FAMC @F1@\n", "1 FAMC @F2@\n", "1 FAMC @F3@\n"};
    std::sort(links.begin(), links.end());
    do {
        const std::string records =
            kCouple + "0 @I3@ INDI\n1 NAME Kind /Berg/\n" + links[0] + links[1] + links[2] + families;
        SCOPED_TRACE(links[0] + links[1] + links[2]);
        const std::string read = "0 HEAD\n1 SOUR KINSGROVE\n1 CHAR UTF-8\n" + records + "0 TRLR\n";
        ASSERT_TRUE(Import(read));
        const std::string first = gedexport::Export(GedcomDialect551);
        std::vector<std::string> shape = FamilyShape(first), given = FamilyShape(records);
        std::erase_if(shape, [](const std::string& line) { return line.find(':') == std::string::npos; });
        std::erase_if(given, [](const std::string& line) { return line.find(':') == std::string::npos; });
        EXPECT_EQ(shape, given) << first;
        EXPECT_EQ(CountOf(PersonRecord(first, "Kind"), "1 FAMC"), 3u) << first;
        ExpectFixedPoint(first);
    } while (std::next_permutation(links.begin(), links.end()));
}

// A table where one man is the mother of one child and the father of
// another, and where each of two persons is the father of one child and the
// mother of the other: each child stands only in the family of the parents
// it was given, in the GEDCOM file, read again and through the family file.
TEST_F(GedcomFamilyLinksTest, BothRolesOfOnePersonInATableStayApart) {
    const kgtest::TempDir dir;
    const std::string table = (dir / "roles.csv").string();
    kgtest::WriteFileBytes(table, "NAME;FATH.NAME;MOTH.NAME\r\nHans Meier\r\nAnna Meier;;Hans Meier\r\n"
                                  "Paul Meier;Hans Meier\r\nOtto Ost\r\nErna Ost\r\nCarl Ost;Otto Ost;Erna Ost\r\n"
                                  "Dora Ost;Erna Ost;Otto Ost\r\n");
    gedcomtest::ClearImportedFamily();
    ASSERT_TRUE(ReadTableIntoFamily(table).Loaded());
    OriginatorText = "Tester";
    std::vector<std::string> expected = {"-+Hans: Anna",    "Hans+-: Paul",    "Otto+Erna: Carl _MARR N",
                                         "Erna+Otto: Dora _MARR N", "Anna < -+Hans", "Paul < Hans+-",
                                         "Carl < Otto+Erna", "Dora < Erna+Otto"};
    std::sort(expected.begin(), expected.end());
    const std::string file = gedexport::Export(GedcomDialect551);
    EXPECT_EQ(FamilyShape(file), expected) << file;
    const std::string path = (dir / "roles.ahn").string();
    ASSERT_NO_FATAL_FAILURE(SaveAndLoad(path));
    EXPECT_EQ(gedexport::FirstDifference(file, gedexport::Export(GedcomDialect551)), "");
    ASSERT_TRUE(Import(file));
    const struct {
        const char* child;
        const char* father;
        const char* mother;
    } parents[] = {{"Anna", nullptr, "Hans"}, {"Paul", "Hans", nullptr}, {"Carl", "Otto", "Erna"}, {"Dora", "Erna", "Otto"}};
    for (const auto& p : parents) {
        SCOPED_TRACE(p.child);
        const TPerson* child = ByGiven(p.child);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->Father, p.father ? ByGiven(p.father) : nullptr);
        EXPECT_EQ(child->Mother, p.mother ? ByGiven(p.mother) : nullptr);
    }
    ExpectFixedPoint(file);
}

} // namespace familylinks
