// The lines the import keeps for itself in the trees (a record's reference in
// its file, a name as the file gave it, the text a kept line shows): a file's
// own copies of them are dropped and reported, so that no file can steer the
// export, and no writer writes one, wherever in a tree it stands.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "FamilyFileRoundTrip.h"
#include "GedcomReExportFixture.h"
#include "app/Language.h"
#include "files/FamilyFile.h"
#include "files/GedcomReport.h"
#include "model/Relatives.h"
#include "model/TagTree.h"
#include "platform/StoredText.h"

namespace {

using gedcomtest::ReExportTest;

// Every tree of the family: the persons', the partnerships' and the file's.
std::string AllTrees() {
    std::string out;
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) {
        out += "person " + p->GivenNames.str() + "\n" + gedcomtest::TreeText(p->TagTree.get());
        for (int i = 0; i < GetPartnerCount(p); ++i) out += "partner\n" + gedcomtest::TreeText(GetPartnerFamily(p, i));
    }
    return out + "file\n" + gedcomtest::TreeText(FileTagTree.get());
}

// The report's items on dropped hidden lines.
std::vector<std::string> DroppedItems() {
    const WideString mark = GetLangText("GedcomHiddenLineDropped");
    const WideString tail = mark.substr(mark.rfind(u"%s") + 2);
    std::vector<std::string> out;
    for (const WideString& item : ImportReport.IgnoriertList)
        if (item.size() >= tail.size() && item.compare(item.size() - tail.size(), tail.size(), tail) == 0)
            out.push_back(WideToUtf8(item));
    return out;
}

class GedcomHiddenLinesTest : public ReExportTest {};

// A copy of the hidden name line in the file says nothing: the name is
// written from what the person shows (or as the import itself kept it), and
// the second export is the first.
TEST_F(GedcomHiddenLinesTest, AFilesCopyOfTheNameAsGivenNeverChangesTheName) {
    const struct {
        const char* with;    // the records with the file's hidden lines
        const char* without; // the same records without them
    } cases[] = {
        {"0 @I1@ INDI\n1 NAME John /Smith/\n2 _KGNAM /John//Smith\n3 NAME Evil /Other/\n3 GIVN Evil\n3 SURN Other\n"
         "1 SEX M\n",
         "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n"},
        // The same in lower case, and with the pieces below the name.
        {"0 @I1@ INDI\n1 NAME John /Smith/\n2 GIVN John\n2 _kgnam /John//Smith\n3 NAME Evil /Other/\n2 SURN Smith\n",
         "0 @I1@ INDI\n1 NAME John /Smith/\n2 GIVN John\n2 SURN Smith\n"},
        // A name the import keeps as given itself: the file's copy neither
        // takes its place (it matches what the person shows) nor stands beside it.
        {"0 @I1@ INDI\n1 NAME Lorenzo /Medicis/\n2 _KGNAM /Lorenzo//(de) Medicis\n3 NAME Evil /Medicis/\n"
         "3 _KGKEPT\n2 SPFX de\n",
         "0 @I1@ INDI\n1 NAME Lorenzo /Medicis/\n2 SPFX de\n"},
        {"0 @I1@ INDI\n1 NAME Lorenzo /Medicis/\n2 SPFX de\n2 _KGNAM /Cosimo//Medici\n3 NAME Cosimo /Medici/\n",
         "0 @I1@ INDI\n1 NAME Lorenzo /Medicis/\n2 SPFX de\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.with);
        const std::string expected = ReExport(c.without);
        const std::string first = ReExport(c.with);
        EXPECT_EQ(gedexport::FirstDifference(expected, first), "");
        EXPECT_EQ(first.find("_KG"), std::string::npos) << first;
        EXPECT_EQ(first.find("Evil"), std::string::npos) << first;
        EXPECT_EQ(first.find("Cosimo"), std::string::npos) << first;
        EXPECT_EQ(DroppedItems().size(), 1u);
        ExpectFixedPoint(first);
    }
    ReExport(cases[0].with);
    const TPerson* john = ByGiven("John");
    ASSERT_NE(john, nullptr);
    EXPECT_EQ(john->BirthName.view(), "Smith");
    EXPECT_NE(ReExport(cases[0].with).find("1 NAME John /Smith/\r\n"), std::string::npos);
}

// Hidden lines of every kind, at every level of persons, families, shared
// records and lines outside records, with lines below them: none reaches a
// tree, each is named in the report with its line and path, and the family
// and its export are those of the file without them.
TEST_F(GedcomHiddenLinesTest, AFilesHiddenLinesAreDroppedAndReported) {
    const std::vector<std::string> lines = {
        "0 @I1@ INDI",
        "1 _KGREF @I2@",
        "1 NAME Anna /Berg/",
        "2 GIVN Anna",
        "3 _KGKEPT",
        "2 _KGKEPT",
        "1 NOTE @N1@",
        "2 _KGTXT Shared note",
        "1 NOTE Own note",
        "2 _CTAG x",
        "2 _KGTXT Own",
        "3 CONT note",
        "1 BIRT",
        "2 DATE 1900",
        "2 SOUR @S1@",
        "3 PAGE 4",
        "3 _KGTXT Register",
        "2 NOTE born at home",
        "3 _KgTxt born",
        "1 FAMS @F1@",
        "0 @I2@ INDI",
        "1 NAME Karl /Berg/",
        "1 _KGREF @I1@",
        "2 NOTE below",
        "1 FAMS @F1@",
        "0 @F1@ FAM",
        "1 _KGREF @F7@",
        "1 HUSB @I2@",
        "1 WIFE @I1@",
        "1 MARR",
        "2 TYPE civil",
        "2 _kgref @I1@",
        "0 @N1@ NOTE Shared note",
        "1 CONT more",
        "1 _KGTXT Other text",
        "0 @S1@ SOUR",
        "1 TITL Register",
        "1 _KGTXT Register",
        "0 @R1@ REPO",
        "1 NAME Archive",
        "1 _KGNAM x",
        "2 NAME y",
        "0 _KGREF @I1@",
        "1 NOTE outside",
    };
    std::string with, without;
    std::vector<std::string> reported;
    std::vector<std::string> path; // tags by level
    int droppedBelow = -1;         // the level of the hidden line being left out
    const int headLines = 4;       // kReExportHead
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        with += line + "\n";
        const int level = line[0] - '0';
        const std::size_t blank = line.find(' ', 2);
        std::string tag = line.substr(2, blank == std::string::npos ? std::string::npos : blank - 2);
        for (char& ch : tag) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
        path.resize(static_cast<std::size_t>(level));
        path.push_back(tag);
        if (droppedBelow >= 0 && level > droppedBelow) continue;
        droppedBelow = -1;
        if (tag.rfind("_KG", 0) == 0) {
            droppedBelow = level;
            std::string dotted;
            for (std::size_t l = level == 0 ? 0 : 1; l < path.size(); ++l) dotted += (dotted.empty() ? "" : ".") + path[l];
            reported.push_back(WideToUtf8(FormatLangTextIS("GedcomHiddenLineDropped",
                                                           static_cast<long long>(i) + 1 + headLines, Utf8ToWide(dotted))));
            continue;
        }
        without += line + "\n";
    }
    ASSERT_EQ(reported.size(), 14u);

    const std::string expected = ReExport(without);
    const std::string trees = AllTrees();
    EXPECT_TRUE(DroppedItems().empty());
    const std::string first = ReExport(with);
    EXPECT_EQ(AllTrees(), trees);
    EXPECT_EQ(DroppedItems(), reported);
    EXPECT_EQ(gedexport::FirstDifference(expected, first), "");
    EXPECT_EQ(first.find("_KG"), std::string::npos) << first;
    ExpectFixedPoint(first);
}

// Lines the import keeps for itself planted anywhere in the trees, with lines
// below them: below an event, deep below a kept line, a second NAME holding
// nothing else (as a merge leaves one), below a marriage, in a kept record;
// and a family added to one that holds them. Neither GEDCOM 5.5.1 nor GedML
// writes one of them, and the rest is written as before.
TEST_F(GedcomHiddenLinesTest, HiddenLinesAnywhereInATreeAreNeverWritten) {
    const std::string records = "0 @I1@ INDI\n1 NAME Lorenzo /Medicis/\n2 SPFX de\n1 SEX M\n1 BIRT\n2 DATE 1449\n"
                                "2 _CTAG c\n3 _SUB s\n1 NOTE Own note\n2 _CTAG n\n1 FAMS @F1@\n"
                                "0 @I2@ INDI\n1 NAME Clarice /Orsini/\n1 SEX F\n1 FAMS @F1@\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 TYPE civil\n"
                                "0 @N1@ NOTE A shared note\n1 CONT more\n";
    ReExport(records);
    const std::string plain551 = gedexport::Export(GedcomDialect551);
    const std::string plainGedml = gedexport::Export(GedcomDialectGedML);
    ASSERT_EQ(plain551.find("_KG"), std::string::npos);

    TPerson* lorenzo = ByGiven("Lorenzo");
    ASSERT_NE(lorenzo, nullptr);
    auto below = [](TTagNode* node, std::string_view tag, const char16_t* value) {
        return AddTagValue(node->FirstChild, tag, value);
    };
    auto top = [](TTagNode* tree, std::string_view tag) {
        for (TTagNode* n = tree; n; n = n->NextSibling.get())
            if (n->Tag.view() == tag) return n;
        return static_cast<TTagNode*>(nullptr);
    };
    TTagNode* birth = top(lorenzo->TagTree.get(), "BIRT");
    ASSERT_NE(birth, nullptr);
    below(birth, kKeptNameLineTag, u"");
    TTagNode* deep = below(top(birth->FirstChild.get(), "_CTAG")->FirstChild.get(), kKeptRefTag, u"@I2@");
    below(below(deep, "NOTE", u"under a hidden line"), kShownTextTag, u"under a hidden line");
    TTagNode* second = AddTagValue(lorenzo->TagTree, "NAME._KGNAM", u"/Lorenzo//Medici");
    below(second, "NAME", u"Lorenzo /Medici/");
    below(second, "GIVN", u"Lorenzo");
    below(second, "SURN", u"Medici");
    below(top(lorenzo->TagTree.get(), "NOTE"), kNameAsGivenTag, u"x");
    TTagNode* marriage = top(GetPartnerFamily(lorenzo, 0), "MARR");
    ASSERT_NE(marriage, nullptr);
    below(below(marriage, kShownTextTag, u"not shown"), "CONT", u"at all");
    below(FileTagTree.get(), kKeptNameLineTag, u"");
    AddTagValue(FileTagTree, "_KGTXT", u"outside every record");

    EXPECT_EQ(gedexport::FirstDifference(plain551, gedexport::Export(GedcomDialect551)), "");
    EXPECT_EQ(gedexport::FirstDifference(plainGedml, gedexport::Export(GedcomDialectGedML)), "");

    // The family's own file added to it: every person twice, each with its hidden lines.
    ASSERT_NE(kgtest::AppendFamilyFileCopy("/nonexistent/family.ahn"), nullptr);
    for (const int dialect : {GedcomDialect551, GedcomDialectGedML}) {
        SCOPED_TRACE(dialect);
        const std::string added = gedexport::Export(dialect);
        // GedML writes a tag without its underscore.
        for (const std::string_view tag : {kKeptRefTag, kNameAsGivenTag, kKeptNameLineTag, kShownTextTag})
            EXPECT_EQ(added.find(tag.substr(1)), std::string::npos) << tag << "\n" << added;
        EXPECT_EQ(added.find("Medici/"), std::string::npos) << added;
        EXPECT_EQ(added.find("not shown"), std::string::npos) << added;
    }
}

// A file's hidden line among a note's continuation lines takes only the lines
// below it: the CONC and CONT beside it, at its level, go on the note (a
// person's note, an event's, a note record's), the report names the hidden
// line alone, and the export is that of the file without it.
TEST_F(GedcomHiddenLinesTest, AFilesHiddenLineAmongANotesLinesTakesOnlyItself) {
    for (const char* hidden : {"_KGAT 5 5", "_KGTXT x", "_KGREF @I1@", "_kgat 0 3"}) {
        const struct {
            const char* what;
            std::string with, without;
        } cases[] = {
            {"a person's note",
             std::string("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE The first part of the note \n2 ") + hidden +
                 "\n3 CONC below it\n2 CONC and the second part.\n2 CONT A third line.\n",
             "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE The first part of the note \n2 CONC and the second part.\n"
             "2 CONT A third line.\n"},
            {"an event's note",
             std::string("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 BIRT\n2 DATE 1900\n2 NOTE born\n3 ") + hidden +
                 "\n3 CONT at home\n",
             "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 BIRT\n2 DATE 1900\n2 NOTE born\n3 CONT at home\n"},
            {"a note record",
             std::string("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE @N1@\n0 @N1@ NOTE Line one\n1 ") + hidden +
                 "\n2 CONT below it\n1 CONT Line two\n1 CONT Line three\n",
             "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE @N1@\n0 @N1@ NOTE Line one\n1 CONT Line two\n"
             "1 CONT Line three\n"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(hidden) + " in " + c.what);
            const std::string expected = ReExport(c.without);
            const std::string notes = ByGiven("Anna")->Notes.str();
            const std::size_t others = ImportReport.SonstigesList.size();
            const std::string first = ReExport(c.with);
            EXPECT_EQ(ByGiven("Anna")->Notes.view(), notes);
            EXPECT_EQ(DroppedItems().size(), 1u);
            EXPECT_EQ(ImportReport.SonstigesList.size(), others);
            EXPECT_EQ(gedexport::FirstDifference(expected, first), "");
            EXPECT_EQ(first.find("below it"), std::string::npos) << first;
            ExpectFixedPoint(first);
        }
    }
}

} // namespace
