// An imported GEDCOM file saved as a family file and loaded again exports the
// same GEDCOM file: every kept line and custom tag in its place, kept
// records and kept pointers included.

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "FamilyFileTestSupport.h"
#include "GedcomExportChecks.h"
#include "GedcomImportDump.h"
#include "GedcomTestSupport.h"
#include "SettingsSnapshot.h"
#include "files/FamilyStore.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/TagLines.h"
#include "model/TextShares.h"
#include "platform/CodePage.h"
#include "platform/ScriptedUi.h"
#include "platform/SharedBlocks.h"

namespace {

class GedcomFamilyFileTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override { fftest::ResetFamilyState(); }
    void TearDown() override {
        fftest::ResetFamilyState();
        ClearImportReport();
        ImportSourceId.clear();
        ImportSourceProgram.clear();
    }
    kgtest::TempDir dir_;
    ScriptedUi ui_;
    gedcomtest::ScopedEnglishTexts texts_;
};

using gedcomtest::ExportText;

// The family with the trees of its persons and partnerships and its kept records.
std::string FamilyWithTrees() {
    std::string out = gedcomtest::FamilyDump();
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) {
        int i = 0;
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i)
            out += " partnership " + std::to_string(i) + "\n" + gedcomtest::TreeText(GetPartnerFamily(p, i));
    }
    return out + "records\n" + gedcomtest::TreeText(FileTagTree.get());
}

TEST_F(GedcomFamilyFileTest, AnImportedFileExportsTheSameAfterASaveAndLoad) {
    const std::filesystem::path corpus = kgtest::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no corpus";
    const char* files[] = {"gedcom4j/customtagstorture.ged", "gedcom-go/edge-cases/vendor-customtags-torture.ged",
                           "gedcom4j/TGC551LF.ged", "gedcom4j/TGC55C.ged", "gedcom4j/TGC55CLF.ged",
                           "gedcom-go/edge-cases/ancestry-2025-export.ged",
                           // Kept pointers: CHIL with _FREL, ASSO, FAMC under ADOP.
                           "gedcom-go/edge-cases/relationships-complex.ged", "gedkeeper/test_ages_adop.ged"};
    const std::string path = (dir_ / "round.ahn").string();
    for (const char* name : files) {
        SCOPED_TRACE(name);
        fftest::ResetFamilyState();
        GedcomImportOptions o;
        o.fileName = (corpus / name).string();
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
        const std::string exported = ExportText();
        const std::string family = FamilyWithTrees();
        ASSERT_EQ(StoreFamilyFile(path, true), 1);

        ClearFamily();
        FamilyList = nullptr;
        ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
        EXPECT_EQ(FamilyWithTrees(), family);
        EXPECT_EQ(ExportText(), exported);
    }
}

// The shares of kept NOTE and SOUR lines (where their texts stand in the
// notes and sources) are saved with the trees and loaded as saved; a family
// file of a version that wrote none gets them derived once on loading, the
// same the GEDCOM import gave, and keeps them from then on.
TEST_F(GedcomFamilyFileTest, SharesAreSavedAndAFileWithoutThemGetsThemOnce) {
    const std::string longNote = "Long note " + std::string(300, 'x');
    const std::string records =
        "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n"
        "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 NOTE Taufe, Pate Hans\n1 SOUR Kirchenbuch Alt, Band 2\n1 BIRT\n"
        "2 DATE 1800\n2 SOUR Kirchenbuch Alt\n2 NOTE Taufe\n1 SOUR @S1@\n2 PAGE p. 12\n2 QUAY 2\n"
        "0 @I2@ INDI\n1 NAME Bert /Alt/\n1 NOTE @N1@\n1 NOTE @N1@\n1 BIRT\n2 NOTE @N1@\n1 NOTE first\n2 SOUR @S1@\n"
        "1 NOTE\n2 SOUR @S1@\n1 NOTE moved to the city in 1890\n1 SOUR @s1@\n2 PAGE p. 13\n"
        "0 @N1@ NOTE " + longNote + "\n0 @S1@ SOUR\n1 TITL Register \n0 TRLR\n";
    GedcomImportOptions o;
    o.bytes = records;
    ASSERT_EQ(ReadGedcomImport(o).code, 1);
    const std::string exported = ExportText();
    const std::string family = FamilyWithTrees();
    ASSERT_NE(family.find("_KGAT"), std::string::npos) << family;
    // Saved with the shares, loaded as saved.
    const std::string path = (dir_ / "shares.ahn").string();
    const auto saveAndLoad = [&path] {
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        ClearFamily();
        FamilyList = nullptr;
        ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
    };
    saveAndLoad();
    EXPECT_EQ(FamilyWithTrees(), family);
    EXPECT_EQ(ExportText(), exported);

    // The trees as a version before the shares saved them.
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) DropShares(p->TagTree.get());
    ASSERT_EQ(FamilyWithTrees().find("_KGAT"), std::string::npos);
    saveAndLoad();
    EXPECT_EQ(FamilyWithTrees(), family);
    EXPECT_EQ(ExportText(), exported);
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) EXPECT_EQ(ShareFaults(*p), "");
    // Kept from then on, byte for byte.
    const std::string loaded = FamilyWithTrees();
    saveAndLoad();
    EXPECT_EQ(FamilyWithTrees(), loaded);
    EXPECT_EQ(ExportText(), exported);
}

// A family file saved under another code page has its texts recoded on
// loading, which moves them: the shares are derived anew, and the kept lines
// come back where they stood.
TEST_F(GedcomFamilyFileTest, SharesOfTextsRecodedOnLoadingAreDerivedAnew) {
    struct CodePages {
        CodePages() { SetSystemCodePages(1250, 852); }
        ~CodePages() { SetSystemCodePages(1252, 850); }
    };
    std::string exported;
    const std::string path = (dir_ / "cp1250.ahn").string();
    {
        const CodePages polish;
        GedcomImportOptions o;
        // Letters of code page 1250 that 1252 lacks, ahead of the kept lines.
        o.bytes = "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Anna /Alt/\n"
                  "1 NOTE Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\n1 NOTE @N1@\n1 SOUR G\xC4\x99\xC5\x9Bl\n1 SOUR @S1@\n"
                  "2 PAGE p. 12\n1 BIRT\n2 DATE 1800\n2 NOTE Taufe\n0 @N1@ NOTE Letter\n0 @S1@ SOUR\n1 TITL Register\n0 TRLR\n";
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
        exported = ExportText();
        ASSERT_NE(exported.find("1 NOTE @N1@"), std::string::npos) << exported;
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        ClearFamily();
        FamilyList = nullptr;
    }
    ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
    EXPECT_EQ(FileCodePage, 1250);
    EXPECT_EQ(ExportText(), exported);
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) EXPECT_EQ(ShareFaults(*p), "");
}

// A family read in one go keeps its texts and lists in a few shared blocks,
// whatever is changed afterwards; the blocks go with the family (the leak
// checker cannot see them).
TEST_F(GedcomFamilyFileTest, AnImportedOrLoadedFamilyLiesInFewBlocksThatGoWithIt) {
    ASSERT_EQ(shared_blocks::LiveBlocks(), 0u);
    std::string ged = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @U@ SUBM\r\n1 NAME Test\r\n";
    constexpr int kFamilies = 400;
    for (int i = 0; i < kFamilies; ++i) {
        const std::string n = std::to_string(i);
        ged += "0 @H" + n + "@ INDI\r\n1 NAME Johann /Müller" + n + "/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE ABT 1850\r\n"
               "2 PLAC Köln\r\n1 NOTE First line of a note\r\n2 CONT second line\r\n2 CONC , continued\r\n"
               "1 _CUSTOM kept " + n + "\r\n";
        ged += "0 @W" + n + "@ INDI\r\n1 NAME Anna /Schmidt/\r\n1 SEX F\r\n";
        ged += "0 @C" + n + "@ INDI\r\n1 NAME Karl /Müller" + n + "/\r\n";
        ged += "0 @D" + n + "@ INDI\r\n1 NAME Emma /Müller" + n + "/\r\n";
        ged += "0 @F" + n + "@ FAM\r\n1 HUSB @H" + n + "@\r\n1 WIFE @W" + n + "@\r\n1 MARR\r\n2 DATE 1875\r\n"
               "1 CHIL @C" + n + "@\r\n1 CHIL @D" + n + "@\r\n";
    }
    ged += "0 TRLR\r\n";
    GedcomImportOptions o;
    o.bytes = ged;
    ASSERT_EQ(ReadGedcomImport(o).code, 1);
    // About 160 KB of texts and entries: one block, at most a second one.
    EXPECT_GE(shared_blocks::LiveBlocks(), 1u);
    EXPECT_LE(shared_blocks::LiveBlocks(), 2u);
    const std::string family = FamilyWithTrees();
    EXPECT_NE(family.find("Karl"), std::string::npos);

    // Changes after the import: texts, entries and persons made and freed on the heap beside the blocks.
    TPerson* first = GetFirstPerson(FamilyList);
    first->Notes.assign(std::string(5000, 'n'));
    auto child = std::make_unique<TRelativeEntry>();
    child->NameText.assign("Unknown child");
    child->Next = std::move(first->Children);
    first->Children = std::move(child);
    first->Siblings.reset();
    ClearImportReport();
    ClearFamily();
    FamilyList = nullptr;
    EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);

    // The same family saved and loaded again.
    ASSERT_EQ(ReadGedcomImport(o).code, 1);
    const std::string path = (dir_ / "blocks.ahn").string();
    ASSERT_EQ(StoreFamilyFile(path, true), 1);
    fftest::ResetFamilyState();
    ClearImportReport();
    EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
    ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
    EXPECT_EQ(FamilyWithTrees(), family);
    EXPECT_GE(shared_blocks::LiveBlocks(), 1u);
    EXPECT_LE(shared_blocks::LiveBlocks(), 2u);
    fftest::ResetFamilyState();
    EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
}

// The shares of a family read in one go, imported or loaded, are held in
// their lines: no line of its own each; a family freed leaves no block.
TEST_F(GedcomFamilyFileTest, TheSharesOfAFamilyReadInOneGoAreHeldInTheirLines) {
    std::string ged = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @U@ SUBM\r\n1 NAME Test\r\n";
    for (int i = 0; i < 3; ++i)
        ged += "0 @I" + std::to_string(i) + "@ INDI\r\n1 NAME Anna /Alt/\r\n1 NOTE @N1@\r\n1 NOTE Own note " +
               std::to_string(i) + "\r\n1 SOUR @S1@\r\n2 PAGE p. 12\r\n2 QUAY 2\r\n";
    ged += "0 @N1@ NOTE Shared note\r\n0 @S1@ SOUR\r\n1 TITL Church book\r\n0 TRLR\r\n";
    // The lines holding a share, and those that stand for one.
    const auto shareLines = [] {
        int shares = 0, lines = 0;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            ForEachTagLine(p->TagTree.get(), [&](TTagNode& n) {
                shares += n.Share != 0;
                lines += n.Tag.view() == kTextShareTag;
            });
        EXPECT_EQ(shares, 6); // a pointer and a citation each: one note alone is the notes
        return lines;
    };
    GedcomImportOptions o;
    o.bytes = ged;
    ASSERT_EQ(ReadGedcomImport(o).code, 1);
    const std::string exported = ExportText();
    const std::string family = FamilyWithTrees();
    EXPECT_EQ(shareLines(), 0);

    const std::string path = (dir_ / "marks.ahn").string();
    ASSERT_EQ(StoreFamilyFile(path, true), 1);
    fftest::ResetFamilyState();
    ClearImportReport();
    EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
    ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
    EXPECT_EQ(shareLines(), 0);
    EXPECT_EQ(FamilyWithTrees(), family);
    EXPECT_EQ(ExportText(), exported);
    fftest::ResetFamilyState();
    EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
}

// A person's notes and sources come back in the order read, where a note or
// source with lines below it (a citation) stands between others: after an
// export read again and after a family file, and the second export is the
// first. The lines below a note stay with it.
TEST_F(GedcomFamilyFileTest, NotesAndSourcesComeBackInTheOrderRead) {
    const struct {
        const char* name;
        const char* lines; // Anna's, after her NAME
        const char* notes; // as read
        const char* written; // her NOTE lines and those below them, as the export writes them (none: not looked at)
    } cases[] = {
        {"a note with a citation between two others",
         "1 NOTE Alpha one.\n1 NOTE Beta two.\n2 SOUR @S1@\n3 PAGE folio 5\n1 NOTE Gamma three.\n",
         "Alpha one.\r\nBeta two.\r\nGamma three.",
         "1 NOTE Alpha one.|1 NOTE Beta two.|2 SOUR @S1@|3 PAGE folio 5|1 NOTE Gamma three."},
        {"two notes with citations in a row, behind a pointer",
         "1 NOTE @N1@\n1 NOTE Beta two.\n2 SOUR @S1@\n1 NOTE Gamma three.\n2 SOUR @S1@\n3 PAGE 7\n1 NOTE Delta four.\n",
         "Shared note\r\nBeta two.\r\nGamma three.\r\nDelta four.",
         "1 NOTE @N1@|1 NOTE Beta two.|2 SOUR @S1@|1 NOTE Gamma three.|2 SOUR @S1@|3 PAGE 7|1 NOTE Delta four."},
        {"a note with a citation first", "1 NOTE Alpha one.\n2 SOUR @S1@\n1 NOTE Beta two.\n",
         "Alpha one.\r\nBeta two.", nullptr},
        {"an event's note with a citation ahead of the notes",
         "1 BIRT\n2 DATE 1900\n2 NOTE Taufe\n3 SOUR @S1@\n1 NOTE Alpha one.\n1 NOTE Beta two.\n2 SOUR @S1@\n"
         "1 NOTE Gamma three.\n",
         "Taufe\r\nAlpha one.\r\nBeta two.\r\nGamma three.", nullptr},
        {"sources with lines below them between others",
         "1 SOUR Church book\n1 SOUR Letters\n2 NOTE from the attic\n1 SOUR @S1@\n2 PAGE folio 5\n1 SOUR Census\n"
         "2 QUAY 2\n1 SOUR Diary\n",
         nullptr, nullptr},
    };
    const std::string records = "0 @N1@ NOTE Shared note\n0 @S1@ SOUR\n1 TITL Register\n";
    const std::string path = (dir_ / "order.ahn").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fftest::ResetFamilyState();
        const std::string input =
            std::string(gedcomtest::kTesterHead) + "0 @I1@ INDI\n1 NAME Anna /Alt/\n" + c.lines + records + "0 TRLR\n";
        GedcomImportOptions o;
        o.bytes = input;
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
        ASSERT_TRUE(FamilyList);
        const TPerson* anna = GetFirstPerson(FamilyList);
        if (c.notes) {
            EXPECT_EQ(anna->Notes.view(), c.notes);
        }
        const std::string notes = anna->Notes.str(), sources = anna->Sources.str();
        const std::string first = ExportText();
        if (c.written) {
            std::string written;
            bool hers = false, note = false;
            for (const std::string& line : gedcomtest::FileLines(first)) {
                if (line.rfind("0 ", 0) == 0) hers = line == "0 @I1@ INDI";
                if (line.rfind("1 ", 0) == 0) note = line.rfind("1 NOTE", 0) == 0;
                if (hers && note) written += (written.empty() ? "" : "|") + line;
            }
            EXPECT_EQ(written, c.written) << first;
        }
        // Read again: the same texts, and the same file.
        fftest::ResetFamilyState();
        o.bytes = first;
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
        EXPECT_EQ(GetFirstPerson(FamilyList)->Notes.view(), notes) << first;
        EXPECT_EQ(GetFirstPerson(FamilyList)->Sources.view(), sources) << first;
        EXPECT_EQ(gedexport::FirstDifference(first, ExportText()), "");
        // Through a family file.
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        fftest::ResetFamilyState();
        ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
        EXPECT_EQ(gedexport::FirstDifference(first, ExportText()), "");
        std::filesystem::remove(path);
    }
}

// A family file this build wrote, saved again by an earlier build (which
// keeps the marks as lines and drops the header field that says the file
// carries them): each mark of this build's form is the share of its line
// again, checked as any; the export writes every note once and no mark.
TEST_F(GedcomFamilyFileTest, AFileSavedAgainByAnEarlierBuildKeepsThisBuildsMarks) {
    const std::string input =
        std::string(gedcomtest::kTesterHead) +
              "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 NOTE Alpha one.\n1 NOTE Beta two.\n2 SOUR @S1@\n3 PAGE folio 5\n"
              "1 NOTE Gamma three.\n1 SOUR Church book\n1 SOUR @S1@\n2 PAGE p. 12\n1 BIRT\n2 DATE 1900\n2 NOTE Taufe\n"
              "0 @S1@ SOUR\n1 TITL Register\n0 TRLR\n";
    GedcomImportOptions o;
    o.bytes = input;
    ASSERT_EQ(ReadGedcomImport(o).code, 1);
    const std::string first = ExportText();
    const std::string family = FamilyWithTrees();
    const std::string path = (dir_ / "older.ahn").string();
    ASSERT_EQ(StoreFamilyFile(path, true), 1);
    std::string bytes = kgtest::ReadFileBytes(path);
    // The fixture holds marks of three numbers (a share behind a separator).
    ASSERT_NE(bytes.find("_KGAT 12 21 1"), std::string::npos);
    kgtest::WriteFileBytes(path, fftest::WithoutHeaderField(bytes, TagShareMarks));
    for (int trip = 1; trip <= 2; ++trip) {
        SCOPED_TRACE(trip == 1 ? "saved by the earlier build" : "saved again here");
        fftest::ResetFamilyState();
        const LoadFamilyResult loaded = ReadAndMergeFamily(path, LoadFamilyOptions{});
        ASSERT_TRUE(loaded.Loaded());
        for (const FileMessage& m : loaded.messages) EXPECT_NE(std::string_view(m.key), "SharesFoundAgain");
        EXPECT_EQ(FamilyWithTrees(), family);
        const std::string exported = ExportText();
        EXPECT_EQ(exported.find("_KGAT"), std::string::npos) << exported;
        EXPECT_EQ(gedexport::FirstDifference(first, exported), "");
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
    }
    std::filesystem::remove(path);
}

// An event's note without text adds nothing to the person's notes: no
// separator is joined for it, and the notes and the file come back as read,
// trip after trip, through GEDCOM and through the family file, with its
// marks or without them.
TEST_F(GedcomFamilyFileTest, AnEmptyEventNoteAddsNothingTripAfterTrip) {
    struct Case {
        const char* name;
        std::string lines, notes;
        int eventNotes; // the event's NOTE lines every file holds
    };
    const Case cases[] = {
        {"after a note of the person's own", "1 NOTE Buch B\n1 BAPM\n2 DATE 1839\n2 NOTE\n", "Buch B", 1},
        {"after an event's note, without a note of the person's own",
         "1 DEAT\n2 NOTE Taufe, dann Umzug\n2 NOTE\n2 NOTE\n", "Taufe, dann Umzug", 3},
        {"before an event's note", "1 BIRT\n2 NOTE\n1 DEAT\n2 NOTE Grab\n", "Grab", 2},
        {"alone", "1 BIRT\n2 DATE 1800\n2 NOTE\n", "", 1},
    };
    const std::string path = (dir_ / "empty.ahn").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fftest::ResetFamilyState();
        const std::string ged =
            "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Vogt/\n" + c.lines + "0 TRLR\n";
        GedcomImportOptions o;
        o.bytes = ged;
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
        ASSERT_TRUE(FamilyList);
        EXPECT_EQ(GetFirstPerson(FamilyList)->Notes.str(), c.notes);
        const std::string first = ExportText();
        std::string written = first;
        for (int trip = 1; trip <= 2; ++trip) {
            SCOPED_TRACE(trip);
            EXPECT_EQ(written.find("NOTE ,"), std::string::npos) << written;
            EXPECT_EQ(written.find("CONT ,"), std::string::npos) << written;
            int eventNotes = 0;
            for (std::size_t at = written.find("\n2 NOTE"); at != std::string::npos; at = written.find("\n2 NOTE", at + 1))
                ++eventNotes;
            EXPECT_EQ(eventNotes, c.eventNotes) << written;
            // Through GEDCOM.
            fftest::ResetFamilyState();
            GedcomImportOptions again;
            again.bytes = written;
            ASSERT_EQ(ReadGedcomImport(again).code, 1);
            EXPECT_EQ(GetFirstPerson(FamilyList)->Notes.str(), c.notes);
            EXPECT_EQ(ShareFaults(*GetFirstPerson(FamilyList)), "");
            EXPECT_EQ(ExportText(), first);
            // Through the family file.
            ASSERT_EQ(StoreFamilyFile(path, true), 1);
            fftest::ResetFamilyState();
            ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
            EXPECT_EQ(GetFirstPerson(FamilyList)->Notes.str(), c.notes);
            EXPECT_EQ(ShareFaults(*GetFirstPerson(FamilyList)), "");
            written = ExportText();
            EXPECT_EQ(written, first);
        }
        // A family file without marks gets them derived: the same.
        DropShares(GetFirstPerson(FamilyList)->TagTree.get());
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        fftest::ResetFamilyState();
        ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
        EXPECT_EQ(GetFirstPerson(FamilyList)->Notes.str(), c.notes);
        EXPECT_EQ(ShareFaults(*GetFirstPerson(FamilyList)), "");
        EXPECT_EQ(ExportText(), first);
    }
}

} // namespace

namespace {

// The person's lines of an export, without the name's (written from the fields).
std::string PersonLinesBesideTheName(const std::string& file) {
    std::string lines;
    bool hers = false;
    for (const std::string& line : gedcomtest::FileLines(file)) {
        if (line.rfind("0 ", 0) == 0) hers = line == "0 @I1@ INDI";
        if (!hers || line.rfind("0 ", 0) == 0 || line.rfind("1 NAME", 0) == 0 || line.rfind("2 GIVN", 0) == 0 ||
            line.rfind("2 SURN", 0) == 0)
            continue;
        lines += line + "\n";
    }
    return lines;
}

struct AsRead {
    const char* lines;   // Karl's, after his NAME
    const char* written; // as the export writes them, where not as read
};

// Each row's lines written as read, trip after trip, through GEDCOM and
// through the family file, with its marks and with them derived anew.
void ExpectWrittenAsReadTripAfterTrip(const std::vector<AsRead>& rows, const std::string& path) {
    for (const AsRead& row : rows) {
        SCOPED_TRACE(row.lines);
        fftest::ResetFamilyState();
        const std::string input =
            std::string(gedcomtest::kTesterHead) + "0 @I1@ INDI\n1 NAME Karl /Vogt/\n" + row.lines + "0 TRLR\n";
        GedcomImportOptions o;
        o.bytes = input;
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
        const std::string first = ExportText();
        EXPECT_EQ(PersonLinesBesideTheName(first), row.written ? row.written : row.lines);
        std::string written = first, notes;
        for (int trip = 1; trip <= 2; ++trip) {
            SCOPED_TRACE(trip);
            fftest::ResetFamilyState();
            o.bytes = written;
            ASSERT_EQ(ReadGedcomImport(o).code, 1);
            if (trip == 1) notes = GetFirstPerson(FamilyList)->Notes.str();
            EXPECT_EQ(GetFirstPerson(FamilyList)->Notes.str(), notes);
            EXPECT_EQ(gedexport::FirstDifference(first, ExportText()), "");
            ASSERT_EQ(StoreFamilyFile(path, true), 1);
            fftest::ResetFamilyState();
            ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
            EXPECT_EQ(GetFirstPerson(FamilyList)->Notes.str(), notes);
            EXPECT_EQ(ShareFaults(*GetFirstPerson(FamilyList)), "");
            written = ExportText();
            EXPECT_EQ(gedexport::FirstDifference(first, written), "");
        }
        DropShares(GetFirstPerson(FamilyList)->TagTree.get());
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        fftest::ResetFamilyState();
        ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
        EXPECT_EQ(gedexport::FirstDifference(first, ExportText()), "");
        std::filesystem::remove(path);
    }
}

} // namespace

// A repeated line of an attribute one field holds keeps its value: the
// field fills the first line of its tag, every further one is written as read.
TEST_F(GedcomFamilyFileTest, RepeatedAttributeLinesKeepTheirValues) {
    ExpectWrittenAsReadTripAfterTrip(
        {
            {"1 OCCU Zimmermann\n2 DATE 1945\n1 OCCU Zimmermann\n2 DATE 1946\n", nullptr},
            {"1 OCCU Zimmermann\n2 DATE 1945\n1 OCCU Backer\n1 OCCU Zimmermann\n", nullptr},
            {"1 OCCU Zimmermann\n2 PLAC Bonn\n1 OCCU Zimmermann\n2 PLAC K\xC3\xB6ln\n", nullptr},
            {"1 OCCU Zimmermann\n2 PLAC Bonn\n1 OCCU Backer\n1 OCCU Zimmermann\n", nullptr},
            {"1 OCCU Zimmermann\n1 OCCU Zimmermann\n2 DATE 1946\n", nullptr},
            {"1 OCCU Zimmermann\n1 OCCU Zimmermann\n", nullptr},
            {"1 RELI rk\n2 DATE 1945\n1 RELI rk\n2 DATE 1946\n", nullptr},
            {"1 RELI rk\n2 DATE 1945\n1 RELI ev\n1 RELI rk\n", nullptr},
            {"1 RELI rk\n2 PLAC Bonn\n1 RELI rk\n2 PLAC K\xC3\xB6ln\n", nullptr},
            {"1 SEX M\n2 _QUAL a\n1 SEX M\n2 _QUAL b\n", nullptr},
            {"1 SEX F\n1 SEX M\n2 _QUAL b\n", nullptr},
            // A further SEX line says nothing of its own: without lines below it goes.
            {"1 SEX M\n1 SEX M\n", "1 SEX M\n"},
        },
        (dir_ / "attributes.ahn").string());
}

// An event's note or citation whose text begins on its CONT lines (an empty
// value) is written once, as read.
TEST_F(GedcomFamilyFileTest, EventNotesBeginningBelowTheirLineAreWrittenOnce) {
    ExpectWrittenAsReadTripAfterTrip(
        {
            {"1 DEAT\n2 NOTE\n3 CONT Zeile zwei\n3 CONT Zeile drei\n", nullptr},
            {"1 DEAT\n2 NOTE \n3 CONT Zeile zwei\n3 CONT Zeile drei\n",
             "1 DEAT\n2 NOTE\n3 CONT Zeile zwei\n3 CONT Zeile drei\n"},
            // The date from the field after the kept lines, the person's note after the events, as for any note.
            {"1 BIRT\n2 DATE 1900\n2 NOTE\n3 CONT Zeile zwei\n3 CONT Zeile drei\n",
             "1 BIRT\n2 NOTE\n3 CONT Zeile zwei\n3 CONT Zeile drei\n2 DATE 1900\n"},
            {"1 BIRT\n2 DATE 1900\n2 NOTE\n3 CONT Zeile zwei\n1 NOTE Eigene Notiz\n",
             "1 BIRT\n2 NOTE\n3 CONT Zeile zwei\n2 DATE 1900\n1 NOTE Eigene Notiz\n"},
            {"1 NOTE Eigene Notiz\n1 DEAT\n2 NOTE\n3 CONC Zeile\n3 CONT zwei\n",
             "1 DEAT\n2 NOTE\n3 CONC Zeile\n3 CONT zwei\n1 NOTE Eigene Notiz\n"},
            {"1 DEAT\n2 SOUR\n3 CONT Zeile zwei\n", nullptr},
            {"1 DEAT\n2 SOUR\n3 PAGE S. 5\n", nullptr},
        },
        (dir_ / "notes.ahn").string());
}
