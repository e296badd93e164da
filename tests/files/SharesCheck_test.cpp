// The check every writer of the persons' notes, sources and kept lines ends
// with (WrittenSharesCheck, model/TextShares.h): a mark one person had sound
// fails it though another's is mended, a kept line with lines below it may
// go only with the text the user deleted, and the writers that make no check
// of their own run one.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GedcomReExportFixture.h"
#include "files/KeptTextEdit.h"
#include "model/DeletePerson.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "model/TagTree.h"
#include "model/TextShares.h"

namespace {

using gedcomtest::kReExportHead;

// Karl's sources: his own book, a citation with its page and quality; his
// notes a note record's text. Anna cites the same records.
const std::string kTwoPersons = kReExportHead +
                                "0 @I1@ INDI\n1 NAME Karl /Alt/\n1 SOUR Eigenes Buch\n1 SOUR @S1@\n2 PAGE 12\n"
                                "2 QUAY 3\n1 NOTE @N1@\n0 @I2@ INDI\n1 NAME Anna /Alt/\n1 NOTE @N1@\n1 SOUR @S1@\n"
                                "0 @N1@ NOTE Hof in Altdorf\n0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n0 TRLR\n";

TPerson* Named(std::string_view given) {
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
        if (p->GivenNames.view() == given) return p;
    return nullptr;
}

TTagNode* TopLine(TPerson& p, std::string_view tag, std::string_view value) {
    for (TTagNode* n = p.TagTree.get(); n; n = n->NextSibling.get())
        if (n->Tag.view() == tag && n->Value.view() == value) return n;
    return nullptr;
}

// A mark moved one byte into its piece: it no longer shows its line's text.
void Break(TTagNode& line) {
    std::size_t start = 0, end = 0;
    ASSERT_EQ(ReadShare(line, start, end), ShareMark::Placed);
    PlaceShare(line, start + 1, end);
}

class SharesCheckTest : public gedcomtest::ReExportTest {
protected:
    void SetUp() override {
#ifdef NDEBUG
        GTEST_SKIP() << "the check is made in debug builds";
#endif
        ASSERT_TRUE(Import(kTwoPersons));
        karl_ = Named("Karl");
        anna_ = Named("Anna");
        ASSERT_TRUE(karl_ && anna_);
        ASSERT_EQ(karl_->Sources.view(), "Eigenes Buch\r\nKirchenbuch Alt");
        ASSERT_EQ(ShareFaults(*karl_) + ShareFaults(*anna_), "");
    }
    TPerson* karl_ = nullptr;
    TPerson* anna_ = nullptr;
};

// Karl's broken note mark mended while Anna's breaks: as many marks fail as
// before, but Anna has one she did not have; one that stays broken is no fault.
TEST_F(SharesCheckTest, AMarkBrokenWhileAnothersIsMendedFails) {
    TTagNode* karlsNote = TopLine(*karl_, "NOTE", "@N1@");
    TTagNode* annasNote = TopLine(*anna_, "NOTE", "@N1@");
    ASSERT_TRUE(karlsNote && annasNote);
    const std::uint64_t sound = karlsNote->Share;
    Break(*karlsNote);
    ASSERT_NE(ShareFaults(*karl_), "");
    {
        const WrittenSharesCheck check;
        EXPECT_EQ(check.Faults({karl_, anna_}), "") << "Karl's mark failed before";
        karlsNote->Share = sound;
        Break(*annasNote);
        const std::string faults = check.Faults({karl_, anna_});
        EXPECT_NE(faults.find("Anna: NOTE @N1@"), std::string::npos) << faults;
        EXPECT_EQ(faults.find("Karl"), std::string::npos) << faults;
    }
}

// Karl's citation with its page and quality, taken out by a pass (with or
// without its text) or by the user's edit of his sources.
TEST_F(SharesCheckTest, AKeptLineWithLinesBelowGoesOnlyWithTheTextTheUserDeleted) {
    const auto citation = [this] { return TopLine(*karl_, "SOUR", "@S1@"); };
    const auto deleteText = [this] { EditSharedText(*karl_, false, {{12, 17, {}}}); };
    const struct {
        const char* name;
        SharesWriter writer;
        std::function<void()> pass;
        bool sound;
    } rows[] = {
        {"a pass takes the line, the text stays", SharesWriter::Pass,
         [&] { ASSERT_TRUE(RemoveLine(karl_->TagTree, citation())); }, false},
        {"a pass deletes the text", SharesWriter::Pass, deleteText, false},
        {"the user deletes the text", SharesWriter::User, deleteText, true},
        {"the user keeps the text", SharesWriter::User, [&] { ASSERT_TRUE(RemoveLine(karl_->TagTree, citation())); },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Import(kTwoPersons));
        karl_ = Named("Karl");
        ASSERT_TRUE(citation());
        const WrittenSharesCheck check({karl_}, row.writer);
        row.pass();
        const std::string faults = check.Faults({karl_});
        if (row.sound) EXPECT_EQ(faults, "");
        else EXPECT_NE(faults.find("Karl: SOUR record Kirchenbuch Alt: gone"), std::string::npos) << faults;
    }
    // The sheet's way: the user's text without the citation's piece.
    ASSERT_TRUE(Import(kTwoPersons));
    karl_ = Named("Karl");
    EXPECT_TRUE(SetSources(karl_, OwnedText("Eigenes Buch")));
    EXPECT_EQ(citation(), nullptr);
}

// The writers that change the notes or sources of a person, or the lines
// of others, each make the check.
TEST_F(SharesCheckTest, EveryWriterRunsTheCheck) {
    const struct {
        const char* name;
        std::function<void()> write;
    } rows[] = {
        {"SetNotes", [this] { EXPECT_TRUE(SetNotes(karl_, OwnedText("Hof in Altdorf\r\nMehr"))); }},
        {"SetSources", [this] { EXPECT_TRUE(SetSources(karl_, OwnedText("Buch\r\nKirchenbuch Alt"))); }},
        {"the sheet's commit", [this] { EXPECT_TRUE(SetKeptText(karl_, true, OwnedText("Mehr\r\nHof in Altdorf"))); }},
        {"the umlaut repair", [this] { RepairAllUmlauts(karl_); }},
        {"the trim", [this] { TrimNotesAndSources(karl_); }},
        {"the deletion", [this] { DeletePersonEx(anna_, true); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Import(kTwoPersons));
        karl_ = Named("Karl");
        anna_ = Named("Anna");
        const std::size_t runs = WrittenSharesCheck::Runs();
        row.write();
        EXPECT_GT(WrittenSharesCheck::Runs(), runs);
        EXPECT_EQ(ShareFaults(*karl_), "");
        EXPECT_NE(TopLine(*karl_, "SOUR", "@S1@"), nullptr);
    }
}

} // namespace

// The sheet's edit of an event's citation that no record's text and page
// can show (its title and page joined in one line) keeps the citation with
// its quality: the text whole is a copy's title; a citation with nothing
// beyond its text leaves the text as the person's (PersonSheet's tests).
TEST_F(SharesCheckTest, AnEditedCitationKeepsWhatItsTextLeavesOut) {
    ASSERT_TRUE(Import(kReExportHead + "0 @I1@ INDI\n1 BIRT\n2 SOUR @S1@\n3 PAGE p. 56\n3 QUAY 3\n2 DATE 1900\n"
                       "1 NAME Eva /Alt/\n1 SOUR @S1@\n2 PAGE p. 12\n0 @S1@ SOUR\n1 TITL Parish register Lindau\n0 TRLR\n"));
    TPerson* eva = Named("Eva");
    ASSERT_EQ(eva->Sources.view(), "Parish register Lindau\r\np. 56\r\nParish register Lindau");
    const std::string edited = "Parish register Lindow, p. 56\r\nParish register Lindau";
    EXPECT_TRUE(SetKeptText(eva, false, OwnedText(edited)));
    EXPECT_EQ(ShareFaults(*eva), "");
    const std::string file = gedexport::Export(GedcomDialect551);
    EXPECT_NE(file.find("1 BIRT\r\n2 SOUR @S2@\r\n3 QUAY 3\r\n2 DATE 1900\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("1 SOUR @S1@\r\n2 PAGE p. 12\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("0 @S1@ SOUR\r\n1 TITL Parish register Lindau\r\n0 @S2@ SOUR\r\n1 TITL Parish register Lindow, p. 56\r\n"),
              std::string::npos)
        << file;
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Named("Eva")->Sources.view(), edited);
    EXPECT_EQ(gedexport::Export(GedcomDialect551), file);
}
