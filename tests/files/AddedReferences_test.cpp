// Adding a file to the open family, as the add command does, where both
// files number their records alike (@S1@, @N1@, @I1@, @F1@): the family
// keeps its own sources, notes and submitter lines, the added persons and
// couples cite the added file's records under free references, and a family
// file saved and loaded afterwards gives the same export.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "GedcomExportChecks.h"
#include "GedcomTestSupport.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/AddedReferences.h"
#include "files/FamilyStore.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "model/Person.h"
#include "model/TextShares.h"
#include "platform/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;

// The lines of each level-0 record of an export, by the record's reference
// (the header and trailer by their tags).
std::map<std::string, std::vector<std::string>> Records(const std::string& file) {
    std::map<std::string, std::vector<std::string>> records;
    std::string current;
    for (const std::string& line : gedcomtest::FileLines(file)) {
        if (line.rfind("0 ", 0) == 0) {
            const std::size_t blank = line.find(' ', 2);
            current = line.substr(2, blank == std::string::npos ? std::string::npos : blank - 2);
        }
        records[current].push_back(line);
    }
    return records;
}

// The value of the first line of the record that starts with the piece
// ("2 SOUR " gives "@S1@"); empty when none does.
std::string ValueAfter(const std::vector<std::string>& record, const std::string& piece) {
    for (const std::string& line : record)
        if (line.rfind(piece, 0) == 0) return line.substr(piece.size());
    return {};
}

bool Holds(const std::vector<std::string>& record, const std::string& line) {
    return std::find(record.begin(), record.end(), line) != record.end();
}

class AddedReferencesTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override {
        Clear();
        ShowGedcomReport = 0;
        Info = 0;
        Kopie = 0;
        CurrentFileType = OpenFileType = SaveFileType = 1;
    }
    void TearDown() override {
        Clear();
        CurrentFileType = OpenFileType = SaveFileType = 1;
    }
    static void Clear() { gedcomtest::ClearImportedFamily(); }

    static std::string Fixture(const char* name) { return (kgtest::SourceDir() / "tests/tools/add" / name).string(); }

    static void Open(const std::string& path) {
        TargetFileName = path;
        ASSERT_EQ(OpenFamily(OpenNamedReplace), 1);
    }

    // The add command's road: the add dialog answered with the file in its type's row.
    void Add(const std::string& path, int row) {
        OpenFileType = 1;
        ui_.AnswerFileDialog({true, path, row});
        ASSERT_EQ(OpenFamily(OpenAppend), 1);
    }

    // The family saved as a family file and opened again, as the program does.
    void SaveAndOpen() {
        const std::string path = (dir_ / "saved.ahn").string();
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        Open(path);
    }

    static TPerson* ByGiven(const char* given) {
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            if (p->GivenNames.view() == given) return p;
        return nullptr;
    }

    gedcomtest::ScopedEnglishTexts texts_;
    ScriptedUi ui_;
    kgtest::TempDir dir_;
};

TEST_F(AddedReferencesTest, AnAddedFileKeepsItsRecordsApartFromTheFamilysOwn) {
    // The added file as GEDCOM, and as a family file saved from it.
    for (bool familyFile : {false, true}) {
        SCOPED_TRACE(familyFile ? "family file added" : "GEDCOM file added");
        std::string added = Fixture("family-b.ged");
        if (familyFile) {
            Open(added);
            added = (dir_ / "b.ahn").string();
            ASSERT_EQ(StoreFamilyFile(added, true), 1);
            Clear();
        }
        Open(Fixture("family-a.ged"));
        Add(added, familyFile ? 1 : 2);
        ASSERT_NE(ByGiven("Carl"), nullptr);
        // A text of the family's that merely looks like a reference is no added file's pointer.
        EXPECT_EQ(ByGiven("Carl")->Notes.view(), "see @N2@");
        EXPECT_EQ(ByGiven("Anna")->Notes.view(), "Family A note");
        EXPECT_EQ(ByGiven("Bert")->Notes.view(), "Family B note");

        const std::string first = gedexport::Export(GedcomDialect551);
        auto records = Records(first);
        const auto person = [&](const std::string& name) {
            for (const auto& [ref, lines] : records)
                if (Holds(lines, "1 NAME " + name)) return lines;
            ADD_FAILURE() << name << " not in\n" << first;
            return std::vector<std::string>{};
        };
        const std::vector<std::string> anna = person("Anna /Alpha/"), bert = person("Bert /Beta/");
        const std::string annaSource = ValueAfter(anna, "2 SOUR "), bertSource = ValueAfter(bert, "2 SOUR ");
        EXPECT_EQ(annaSource, "@S1@");
        EXPECT_TRUE(Holds(records[annaSource], "1 TITL Parish book of Alpha")) << first;
        EXPECT_NE(bertSource, annaSource);
        EXPECT_TRUE(Holds(records[bertSource], "1 TITL Census of Beta")) << first;
        const std::string annaNote = ValueAfter(anna, "1 NOTE "), bertNote = ValueAfter(bert, "1 NOTE ");
        EXPECT_TRUE(Holds(records[annaNote], "0 " + annaNote + " NOTE Family A note")) << first;
        EXPECT_TRUE(Holds(records[bertNote], "0 " + bertNote + " NOTE Family B note")) << first;
        // The added file's own pointer to its person follows that person.
        EXPECT_TRUE(Holds(records[ValueAfter(bert, "1 ASSO ")], "1 NAME Greta /Beta/")) << first;
        // Each couple's marriage cites its own file's source.
        EXPECT_EQ(ValueAfter(records[ValueAfter(anna, "1 FAMS ")], "2 SOUR "), annaSource) << first;
        EXPECT_EQ(ValueAfter(records[ValueAfter(bert, "1 FAMS ")], "2 SOUR "), bertSource) << first;
        EXPECT_NE(first.find("0 @N2@ NOTE Second note of Beta"), std::string::npos) << first;
        // The family's originator's lines only.
        EXPECT_TRUE(Holds(records["@SUBM@"], "1 PHON 111")) << first;
        EXPECT_FALSE(Holds(records["@SUBM@"], "1 PHON 222")) << first;

        SaveAndOpen();
        EXPECT_EQ(gedexport::FirstDifference(first, gedexport::Export(GedcomDialect551)), "");
        Clear();
    }
}

// The family's start person stays when a file that names its own is added,
// as GEDCOM (_NAVM, _NAVI) or as a family file.
TEST_F(AddedReferencesTest, AnAddedFileLeavesTheFamilysStartPerson) {
    const std::string named = (dir_ / "named.ged").string();
    kgtest::WriteFileBytes(named, "0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n1 _NAVM 2\n2 _NAVI @I1@\n0 @U1@ SUBM\n"
                                  "1 NAME Tester\n0 @I1@ INDI\n1 NAME Nora /Named/\n0 TRLR\n");
    for (bool familyFile : {false, true}) {
        SCOPED_TRACE(familyFile ? "family file added" : "GEDCOM file added");
        std::string added = named;
        if (familyFile) {
            Open(named);
            ASSERT_EQ(StartPersonMode, 2);
            added = (dir_ / "named.ahn").string();
            ASSERT_EQ(StoreFamilyFile(added, true), 1);
            Clear();
        }
        Open(Fixture("family-a.ged"));
        StartPersonMode = 3;
        StartPerson = ByGiven("Carl");
        Add(added, familyFile ? 1 : 2);
        ASSERT_NE(ByGiven("Nora"), nullptr);
        EXPECT_EQ(StartPersonMode, 3);
        EXPECT_EQ(StartPerson.get(), ByGiven("Carl"));
        Clear();
    }
}

// An added person's further pointers to its own long note stand in its notes
// as the note's reference (the note's text is put in once): they follow the
// note's new reference there as the kept lines do, so the added person is
// written after the add as the added file alone writes it, and the next
// open gives it its own note, never the family's.
TEST_F(AddedReferencesTest, AnAddedPersonsTextsFollowItsRenamedReferences) {
    const std::string family = (dir_ / "family.ged").string(), other = (dir_ / "other.ged").string();
    kgtest::WriteFileBytes(family, "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n"
                                   "1 NAME Anna /Alpha/\n1 NOTE @N1@\n0 @N1@ NOTE Family note\n0 TRLR\n");
    const std::string note = "Long note " + std::string(200, 'a');
    // Bert's lines: the note cited twice, and an event's citation as well;
    // beside a note of his own whose text is "@N1@", which the add leaves a text.
    for (const char* lines : {"1 NOTE @N1@\n1 NOTE @N1@\n", "1 NOTE @N1@\n1 NOTE @N1@\n1 BIRT\n2 DATE 1900\n2 NOTE @N1@\n",
                              "1 NOTE @N1@\n1 NOTE @N1@\n1 NOTE @@N1@@\n", "1 NOTE @@N1@@\n1 NOTE @N1@\n1 NOTE @N1@\n"})
        for (bool familyFile : {false, true}) {
            SCOPED_TRACE(std::string(lines) + (familyFile ? "family file added" : "GEDCOM file added"));
            kgtest::WriteFileBytes(other, "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n"
                                          "1 NAME Bert /Beta/\n" + std::string(lines) + "0 @N1@ NOTE " + note +
                                          "\n1 CONC " + std::string(100, 'b') + "\n0 TRLR\n");
            // The reference an export gave Bert's note.
            const auto noteRefIn = [](const std::string& file) {
                for (const auto& [ref, record] : Records(file))
                    if (record.front().find(" NOTE Long note") != std::string::npos) return ref;
                ADD_FAILURE() << file;
                return std::string("@none@");
            };
            // Every place of the reference in text as "@N1@".
            const auto asN1 = [](std::string text, const std::string& ref) {
                for (std::size_t at = text.find(ref); at != std::string::npos; at = text.find(ref, at + 4))
                    text.replace(at, ref.size(), "@N1@");
                return text;
            };
            // Bert's record as an export writes it, the note's reference as "@N1@".
            const auto bertAsWritten = [&](const std::string& file) {
                std::vector<std::string> bert;
                for (const auto& [ref, record] : Records(file))
                    if (Holds(record, "1 NAME Bert /Beta/"))
                        for (std::size_t i = 1; i < record.size(); ++i) bert.push_back(asN1(record[i], noteRefIn(file)));
                return bert;
            };
            Open(other);
            const std::string alone = gedexport::Export(GedcomDialect551);
            const std::string bertNotes(ByGiven("Bert")->Notes.view());
            std::string added = other;
            if (familyFile) {
                added = (dir_ / "other.ahn").string();
                ASSERT_EQ(StoreFamilyFile(added, true), 1);
            }
            Clear();
            Open(family);
            Add(added, familyFile ? 1 : 2);
            const std::string joined = gedexport::Export(GedcomDialect551);
            EXPECT_EQ(bertAsWritten(joined), bertAsWritten(alone)) << joined;
            // The family holds "@N1@": any left in Bert's notes is his text, as read.
            const std::vector<std::string> pieces = gedcomtest::NotePieces(ByGiven("Bert")->Notes.str());
            const bool literal = std::string_view(lines).find("@@N1@@") != std::string_view::npos;
            EXPECT_EQ(std::count(pieces.begin(), pieces.end(), "@N1@"), literal ? 1 : 0) << ByGiven("Bert")->Notes.str();
            for (const auto& [ref, record] : Records(joined))
                if (Holds(record, "1 NAME Bert /Beta/")) {
                    EXPECT_EQ(Holds(record, "1 NOTE @@N1@@"), literal) << joined;
                    EXPECT_EQ(std::count(record.begin(), record.end(), "1 NOTE " + noteRefIn(joined)), 2) << joined;
                }
            if (literal) {
                // His notes in the order read, the literal where it stood and the
                // pointer's reference renamed, in the text and the export alike.
                std::vector<std::string> written, expected, shown;
                for (const auto& [ref, record] : Records(joined))
                    if (Holds(record, "1 NAME Bert /Beta/"))
                        std::copy_if(record.begin(), record.end(), std::back_inserter(written),
                                     [](const std::string& line) { return line.rfind("1 NOTE ", 0) == 0; });
                for (const std::string& line : gedcomtest::FileLines(lines)) {
                    const bool pointer = line == "1 NOTE @N1@";
                    expected.push_back(pointer ? "1 NOTE " + noteRefIn(joined) : line);
                    if (!pointer || std::count(expected.begin(), expected.end(), expected.back()) > 1)
                        shown.push_back(pointer ? noteRefIn(joined) : "@N1@");
                }
                EXPECT_EQ(written, expected) << joined;
                std::string notes = ByGiven("Bert")->Notes.str();
                notes.erase(notes.find("Long note"), note.size() + 100);
                std::vector<std::string> others = gedcomtest::FileLines(notes);
                std::erase(others, "");
                EXPECT_EQ(others, shown) << ByGiven("Bert")->Notes.str();
            }

            const std::string reopened = (dir_ / "joined.ged").string();
            kgtest::WriteFileBytes(reopened, joined);
            Clear();
            Open(reopened);
            ASSERT_NE(ByGiven("Bert"), nullptr);
            EXPECT_EQ(ByGiven("Anna")->Notes.view(), "Family note");
            // The same pieces: an event's note, written ahead of the person's, is read first.
            EXPECT_EQ(gedcomtest::NotePieces(asN1(ByGiven("Bert")->Notes.str(), noteRefIn(joined))),
                      gedcomtest::NotePieces(bertNotes));
            Clear();
        }
}

// The add reads an added person's shares checked, before it renames any
// line: a further pointer whose share shows its reference follows the
// rename in the text; where the marks fail the check (the first pointer's
// share over a word of the text, so that no share shows the record's text)
// no share is used and the text stays as it is.
TEST_F(AddedReferencesTest, TheAddRenamesTheTextsOfCheckedSharesOnly) {
    const std::string family = (dir_ / "family.ged").string();
    kgtest::WriteFileBytes(family, "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n"
                                   "1 NAME Anna /Alpha/\n1 NOTE @N1@\n0 @N1@ NOTE Family note\n0 TRLR\n");
    const auto line = [](std::string_view tag, std::string_view value) {
        auto n = std::make_unique<TTagNode>();
        n->Tag.assign(tag);
        n->Value.assign(value);
        return n;
    };
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound marks" : "wrong marks");
        Open(family);
        OwnedPerson bert = std::make_unique<TPerson>();
        bert->Notes.assign("Long note\r\n@N1@");
        bert->TagTree = line("NOTE", "@N1@");
        TakeShareMarkLine(*bert->TagTree, sound ? "0 9" : "0 4");
        bert->TagTree->NextSibling = line("NOTE", "@N1@");
        TTagNode* further = bert->TagTree->NextSibling.get();
        TakeShareMarkLine(*further, "11 15 1");
        TagTreePtr records = line("@N1@", "NOTE");
        records->FirstChild = line(kShownTextTag, "Long note");
        KeepAddedFileApart(FamilyReferences::OfFamily(), bert.get(), {bert->TagTree.get()}, records, false);
        ASSERT_NE(further->Value.view(), "@N1@");
        EXPECT_EQ(records->Tag.view(), further->Value.view());
        EXPECT_EQ(bert->Notes.view(), "Long note\r\n" + (sound ? further->Value.str() : std::string("@N1@")));
        Clear();
    }
}

// A file whose person links a media record, added to itself (as GEDCOM and
// as a family file): each picture is written as one record that someone
// names, never as a second copy that no line names, now and after a save
// and an open.
TEST_F(AddedReferencesTest, AFileAddedToItselfWritesNoMediaRecordNamedByNoOne) {
    const std::string path = (dir_ / "photo.ged").string();
    struct Case {
        const char* name;
        const char* lines; // the person's and the records' lines
        int records;       // OBJE records written
    };
    const Case cases[] = {
        {"a linked record", "1 OBJE @O1@\n0 @O1@ OBJE\n1 FILE photo.jpg\n2 FORM jpg\n", 1},
        {"a record an event links as well",
         "1 OBJE @O1@\n1 BIRT\n2 DATE 1900\n2 OBJE @O1@\n0 @O1@ OBJE\n1 FILE photo.jpg\n2 FORM jpg\n", 1},
        {"two records", "1 OBJE @O1@\n1 OBJE @O2@\n0 @O1@ OBJE\n1 FILE photo.jpg\n2 FORM jpg\n"
                        "0 @O2@ OBJE\n1 FILE other.jpg\n2 FORM jpg\n", 2},
    };
    for (const Case& c : cases)
        for (bool familyFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (familyFile ? ", family file added" : ", GEDCOM file added"));
            kgtest::WriteFileBytes(path, "0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n"
                                         "0 @I1@ INDI\n1 NAME Anna /Alpha/\n" + std::string(c.lines) + "0 TRLR\n");
            std::string added = path;
            if (familyFile) {
                Open(path);
                added = (dir_ / "photo.ahn").string();
                ASSERT_EQ(StoreFamilyFile(added, true), 1);
                Clear();
            }
            Open(path);
            Add(added, familyFile ? 1 : 2);
            const std::string first = gedexport::Export(GedcomDialect551);
            int records = 0;
            for (const auto& [ref, lines] : Records(first)) {
                if (lines.front() != "0 " + ref + " OBJE") continue;
                ++records;
                bool named = false;
                for (const auto& [holder, held] : Records(first))
                    for (std::size_t i = 1; i < held.size() && !named; ++i)
                        named = held[i].size() > ref.size() && held[i].ends_with(" " + ref);
                EXPECT_TRUE(named) << ref << " named by no one in\n" << first;
            }
            EXPECT_EQ(records, c.records) << first;
            SaveAndOpen();
            EXPECT_EQ(gedexport::FirstDifference(first, gedexport::Export(GedcomDialect551)), "");
            Clear();
        }
}

} // namespace
