// Extra-tag trees in the family file: the text form gives back every tree
// exactly, long trees are split over fields and joined again, partnership
// trees stay shared by their entries through a load, and fields that name
// entries a block does not have are ignored.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <tuple>

#include "FamilyFileTestSupport.h"
#include "GedcomImportDump.h"
#include "files/FamilyFileTrees.h"
#include "files/FamilyStore.h"
#include "model/TextShares.h"
#include "platform/StoredText.h"
#include "platform/ScriptedUi.h"
#include "SettingsSnapshot.h"

namespace {

using fftest::Bytes;

class FamilyFileTreesTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override { fftest::ResetFamilyState(); }
    void TearDown() override { fftest::ResetFamilyState(); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    kgtest::TempDir dir_;
    ScriptedUi ui_;
};

// Tag, value (null for none) and children of every node, with the depth.
std::string Shape(const TTagNode* tree) {
    std::string out;
    std::vector<std::pair<const TTagNode*, int>> pending;
    if (tree) pending.emplace_back(tree, 0);
    while (!pending.empty()) {
        auto [n, depth] = pending.back();
        pending.pop_back();
        out += std::to_string(depth) + "[" + n->Tag.str() + "]" + (n->Value.get() ? "=[" + n->Value.str() + "]" : "") + "\n";
        if (n->NextSibling) pending.emplace_back(n->NextSibling.get(), depth);
        if (n->FirstChild) pending.emplace_back(n->FirstChild.get(), depth + 1);
    }
    return out;
}

TagTreePtr Node(const char* tag, const char* value) {
    auto n = std::make_unique<TTagNode>();
    n->Tag.assign(tag);
    n->Value.assign(value);
    return n;
}

TEST_F(FamilyFileTreesTest, TheTextFormGivesBackEveryTree) {
    struct Row {
        const char* name;
        std::function<TagTreePtr()> build;
    };
    const Row rows[] = {
        {"nested with siblings", [] {
             TagTreePtr t = Node("_UID", "1");
             t->NextSibling = Node("BIRT", nullptr);
             t->NextSibling->FirstChild = Node("_XYZ", "x");
             t->NextSibling->FirstChild->FirstChild = Node("_DEEP", nullptr);
             t->NextSibling->FirstChild->NextSibling = Node("NOTE", "y");
             t->NextSibling->NextSibling = Node("_UID", "2");
             return t;
         }},
        {"escapes and blanks", [] {
             TagTreePtr t = Node("A B\\C", " lead and trail ");
             t->FirstChild = Node("NOTE", "one\ntwo\r\nthree\\n not a break\\");
             t->NextSibling = Node(nullptr, "value of an empty tag");
             t->NextSibling->NextSibling = Node(nullptr, nullptr);
             t->NextSibling->NextSibling->NextSibling = Node("_\xC3\xA4\xE2\x82\xAC", "\xC3\xBC \xE2\x80\x94 \xF0\x9F\x98\x80");
             return t;
         }},
        {"ten thousand levels", [] {
             TagTreePtr t = Node("L", "0");
             TTagNode* n = t.get();
             for (int i = 1; i < 10000; ++i) {
                 n->FirstChild = Node("L", std::to_string(i).c_str());
                 n = n->FirstChild.get();
             }
             return t;
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const TagTreePtr tree = r.build();
        const std::string text = TagTreeToText(tree.get());
        const TagTreePtr back = TagTreeFromText(text);
        EXPECT_EQ(Shape(back.get()), Shape(tree.get()));
        EXPECT_EQ(TagTreeToText(back.get()), text);
    }
    EXPECT_EQ(TagTreeToText(nullptr), "");
    EXPECT_EQ(TagTreeFromText(""), nullptr);
    // Damaged text: lines without depth are skipped, a jump counts one level.
    EXPECT_EQ(Shape(TagTreeFromText("3 A\nno depth\n7 B v\n0\n1 C\n").get()), "0[A]\n1[B]=[v]\n1[C]\n");
}

// The text form by its rule, a line at a time: the depth, a blank, the tag
// ("\\", line breaks and blanks escaped), a blank and the value when there
// is one (blanks as they are), the line end; the lines below a line follow it.
std::string EscapedByRule(std::string_view text, bool tag) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == ' ' && tag) out += "\\s";
        else out += c;
    }
    return out;
}

void TextByRule(const TTagNode* n, int depth, std::string& out) {
    for (; n; n = n->NextSibling.get()) {
        out += std::to_string(depth) + " " + EscapedByRule(n->Tag.view(), true);
        if (n->Value.get()) out += " " + EscapedByRule(n->Value.view(), false);
        out += "\n";
        TextByRule(n->FirstChild.get(), depth + 1, out);
    }
}

// Generated trees (bytes to escape at every place of short and long texts,
// depths of one and two digits) are written as the rule says.
TEST_F(FamilyFileTreesTest, TheTextFormIsWrittenByItsRule) {
    std::mt19937 random(7);
    const std::string letters = "AbZ_@ \\\n\r\t.\xC3\xA4";
    const auto text = [&](std::size_t most) {
        std::string t(random() % (most + 1), ' ');
        for (char& c : t) c = letters[random() % letters.size()];
        return t;
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        TagTreePtr tree;
        std::vector<TagTreePtr*> places{&tree};
        const int lines = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < lines; ++i) {
            // Deeper, as deep, or back up to a level above.
            const std::size_t depth = random() % 3 == 0 ? std::min<std::size_t>(places.size(), 14)
                                                        : 1 + random() % places.size();
            places.resize(depth);
            TagTreePtr* place = places.back();
            while (*place) place = &(*place)->NextSibling;
            const std::string tag = text(8), value = text(random() % 4 == 0 ? 300 : 12);
            *place = Node(tag.c_str(), random() % 5 == 0 ? nullptr : value.c_str());
            places.push_back(&(*place)->FirstChild);
        }
        std::string expected;
        TextByRule(tree.get(), 0, expected);
        EXPECT_EQ(TagTreeToText(tree.get()), expected);
    }
}

TEST_F(FamilyFileTreesTest, LongTreesAreSplitOverFieldsAndJoinedAgain) {
    TPerson* a = fftest::AddPerson("A", "A", 1);
    TPerson* b = fftest::AddPerson("B", "B", 2);
    fftest::AddPartnerEntry(a, "1900", nullptr, "B", b);
    fftest::AddPartnerEntry(b, "1900", nullptr, "A", a);
    // Three-byte characters, so that parts must not end inside one.
    std::string value;
    for (int i = 0; i < 40000; ++i) value += "x\xE2\x82\xAC";
    TagTreePtr couple;
    for (int i = 0; i < 3; ++i) AddTagValue(couple, "NOTE", StoredToWide(value.c_str()));
    fftest::FilePartnershipTree(a, 0, "K", std::move(couple));
    fftest::FilePartnershipTree(b, 0, "K", nullptr);
    for (int i = 0; i < 3; ++i) AddTagValue(a->TagTree, "_LONG", StoredToWide(value.c_str()));
    const std::string personText = TagTreeToText(a->TagTree.get());
    const std::string coupleText = TagTreeToText(GetPartnerFamily(a, 0));
    ASSERT_GT(personText.size(), 3 * FamilyFileFieldMax);

    ASSERT_EQ(fftest::WriteFamily(Path("long.ahn")).code, 0);
    ClearFamily();
    FamilyList = nullptr;
    ASSERT_TRUE(ReadAndMergeFamily(Path("long.ahn"), LoadFamilyOptions{}).Loaded());
    TPerson* a2 = GetFirstPerson(FamilyList);
    TPerson* b2 = a2->Next;
    EXPECT_EQ(TagTreeToText(a2->TagTree.get()), personText);
    EXPECT_EQ(TagTreeToText(GetPartnerFamily(a2, 0)), coupleText);
    EXPECT_EQ(GetPartnerFamily(b2, 0), GetPartnerFamily(a2, 0));

    // Every field fits its 16-bit length, and no part ends inside a character.
    const std::string bytes = kgtest::ReadFileBytes(Path("long.ahn"));
    int parts = 0;
    for (std::size_t at = 0; at + 8 < bytes.size(); ++at) {
        const auto tag = static_cast<unsigned char>(bytes[at]);
        if (tag != TagPersonTree && tag != TagPartnershipTree) continue;
        const std::size_t length = static_cast<unsigned char>(bytes[at + 1]) | static_cast<unsigned char>(bytes[at + 2]) << 8;
        if (length < 60000) continue;
        ++parts;
        const std::size_t text = at + 3 + (tag == TagPartnershipTree ? 4 : 0);
        EXPECT_NE(static_cast<unsigned char>(bytes[text]) & 0xC0, 0x80);
        EXPECT_EQ(bytes[at + 3 + length - 1], '\0');
    }
    EXPECT_GE(parts, 6);
}

TEST_F(FamilyFileTreesTest, LoadingSharesPartnershipTreesAndAppendsKeptRecords) {
    fftest::BuildTreesFamily();
    ASSERT_EQ(fftest::WriteFamily(Path("t.ahn")).code, 0);
    fftest::ResetFamilyState();
    ASSERT_TRUE(ReadAndMergeFamily(Path("t.ahn"), LoadFamilyOptions{}).Loaded());
    TPerson* hans = GetFirstPerson(FamilyList);
    TPerson* maria = hans->Next;
    EXPECT_EQ(hans->Title, "Dr.");
    EXPECT_EQ(hans->SecondGivenNames, "Karl");
    EXPECT_EQ(hans->Nicknames, "Hansi");
    EXPECT_EQ(maria->CurrentSurname, "Schmidt");
    // A tree without shares gets them on loading: this note shows no text of Hans's.
    EXPECT_EQ(gedcomtest::TreeText(hans->TagTree.get()), "_UID 0A1B\nBIRT\n  _XYZ a\\b c\nNOTE line1\nline2\n  _KGAT\n");
    ASSERT_NE(GetPartnerFamily(hans, 0), nullptr);
    EXPECT_EQ(GetPartnerFamily(maria, 0), GetPartnerFamily(hans, 0));
    EXPECT_EQ(gedcomtest::TreeText(GetPartnerFamily(hans, 0)), "_KGREF @F1@\nMARR\n  TYPE civil\n");
    EXPECT_EQ(gedcomtest::TreeText(GetPartnerFamily(hans, 1)), "_KGREF @F2@\n");
    ASSERT_NE(hans->Partners->Next, nullptr);
    const std::string records = "@N1@ NOTE Shared\n  CONT more\n@R1@ REPO\n  NAME Archiv\n";
    EXPECT_EQ(gedcomtest::TreeText(FileTagTree.get()), records);

    // Appending keeps the family's records first; the copy's follow under
    // references the family does not use.
    LoadFamilyOptions append;
    append.replace = false;
    ASSERT_TRUE(ReadAndMergeFamily(Path("t.ahn"), append).Loaded());
    EXPECT_EQ(gedcomtest::TreeText(FileTagTree.get()),
              records + "@N2@ NOTE Shared\n  CONT more\n@R2@ REPO\n  NAME Archiv\n");
}

TEST_F(FamilyFileTreesTest, OlderFilesAndFieldsNamingNoEntryReadAsBefore) {
    // The golden files of the format without trees: no key, no tree, no records.
    for (const char* name : {"siblings", "partners", "media"}) {
        SCOPED_TRACE(name);
        fftest::ResetFamilyState();
        FamilyFileReadResult read = ReadFamilyFileBytes(fftest::Golden(name));
        ASSERT_GT(read.code, 0);
        EXPECT_TRUE(read.partnershipTrees.empty());
        EXPECT_EQ(read.keptRecords, nullptr);
        for (const TPerson* p = FileRecordList; p; p = p->Next) {
            EXPECT_EQ(p->TagTree, nullptr);
            for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) EXPECT_TRUE(e->PartnershipKey.empty());
        }
        fftest::FreeReadChain();
    }
    // Tree fields for entries the block does not have, shared trees naming
    // no tree, a person tree without nodes: nothing is made.
    Bytes b;
    b.Header(2, false).U8(3).Text(101, "A").Text(109, "1900").Ref(154, 1, false);
    b.U8(177).U16(9).I32(5).Raw("0 X\n").U8(0);
    b.U8(177).U16(2).U16(0);
    b.U8(178).U16(12).I32(0).I32(1).I32(3);
    b.Text(176, "no depth\n").U8(1);
    b.U8(3).Text(101, "B").U8(178).U16(12).I32(2).I32(0).I32(0).U8(1).U8(99);
    FamilyFileReadResult read = ReadFamilyFileBytes(b.s);
    ASSERT_EQ(read.code, 2);
    EXPECT_TRUE(read.partnershipTrees.empty());
    const TPerson* a = FileRecordList;
    ASSERT_TRUE(a->Partners && !a->Partners->Next);
    EXPECT_TRUE(a->Partners->PartnershipKey.empty());
    EXPECT_EQ(a->TagTree, nullptr);
    EXPECT_EQ(a->Next->Partners, nullptr);
    fftest::FreeReadChain();
}

// A line's share is held in the line and written as the last line below it;
// a family file that carries shares gives it back into the line, and a line
// that only looks like one (another program's, with lines below it) stays a
// line. A file of an earlier version gives every such line as a line.
TEST(FamilyFileTreeTextTest, ALinesShareIsItsLastLineInTheFileAndItsOwnInMemory) {
    const auto line = [](std::string_view tag, std::string_view value) {
        auto n = std::make_unique<TTagNode>();
        n->Tag.assign(tag);
        n->Value.assign(value);
        return n;
    };
    TagTreePtr tree = line("NOTE", "@N1@");
    tree->FirstChild = line("PAGE", "p. 1");
    PlaceShare(*tree, 2, 9, ShareSeparator::LineBreak);
    TTagNode* source = (tree->NextSibling = line("SOUR", "Book")).get();
    PlaceShare(*source, 0, 4);
    TTagNode* empty = (source->NextSibling = line("NOTE", "@N2@")).get();
    MarkNoShare(*empty);
    TTagNode* wrong = (empty->NextSibling = line("NOTE", "@N3@")).get();
    TakeShareMarkLine(*wrong, "7 x");
    TTagNode* other = (wrong->NextSibling = line("_FOO", "bar")).get();
    other->FirstChild = line(kTextShareTag, "0 3");
    other->FirstChild->FirstChild = line("_X", "y");
    const std::string text = TagTreeToText(tree.get());
    EXPECT_EQ(text, "0 NOTE @N1@\n1 PAGE p. 1\n1 _KGAT 2 9 1\n0 SOUR Book\n1 _KGAT 0 4\n0 NOTE @N2@\n1 _KGAT\n"
                    "0 NOTE @N3@\n1 _KGAT ?\n0 _FOO bar\n1 _KGAT 0 3\n2 _X y\n");
    const TagTreePtr read = TagTreeFromText(text, true);
    EXPECT_EQ(gedcomtest::TreeText(read.get()), gedcomtest::TreeText(tree.get()));
    EXPECT_EQ(TagTreeToText(read.get()), text);
    const TTagNode* readOther = read->NextSibling->NextSibling->NextSibling->NextSibling.get();
    EXPECT_EQ(readOther->Share, 0u);
    ASSERT_NE(readOther->FirstChild, nullptr);
    EXPECT_EQ(readOther->FirstChild->Tag.view(), kTextShareTag);
    TextShare share;
    bool known = false;
    ASSERT_EQ(ReadShare(*read, share, known), ShareMark::Placed);
    EXPECT_EQ(std::make_tuple(share.start, share.end, share.separator, known), std::make_tuple(std::size_t{2}, std::size_t{9}, ShareSeparator::LineBreak, true));
    ASSERT_EQ(ReadShare(*read->NextSibling, share, known), ShareMark::Placed);
    EXPECT_FALSE(known);
    EXPECT_EQ(ReadShare(*read->NextSibling->NextSibling, share, known), ShareMark::NoText);
    // The file of an earlier version: its marks are lines, for the load to judge.
    const TagTreePtr earlier = TagTreeFromText(text, false);
    EXPECT_EQ(earlier->Share, 0u);
    EXPECT_EQ(TagTreeToText(earlier.get()), text);
    EXPECT_EQ(earlier->FirstChild->NextSibling->Tag.view(), kTextShareTag);
}

// A file this build wrote and an earlier build saved again (the header no
// longer says it carries marks, the marks are lines): every mark of this
// build's form (three numbers, "?") that the writer put below a line gives
// that line the share the file meant, as a file that carries marks does; the
// earlier build's forms (none, two numbers) go, for the shares to be derived.
TEST(FamilyFileTreeTextTest, AnEarlierBuildsCopyGivesBackThisBuildsMarks) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        TagTreePtr tree;
        TagTreePtr* end = &tree;
        std::vector<bool> own;
        for (int i = 1 + static_cast<int>(random() % 6); i > 0; --i) {
            *end = std::make_unique<TTagNode>();
            TTagNode& line = **end;
            line.Tag.assign(random() % 2 ? "NOTE" : "SOUR");
            line.Value.assign(random() % 2 ? "@N1@" : "Text");
            if (random() % 2) {
                line.FirstChild = std::make_unique<TTagNode>();
                line.FirstChild->Tag.assign("PAGE");
                line.FirstChild->Value.assign("p. 1");
            }
            const std::size_t start = random() % 50, end2 = start + random() % 50;
            switch (random() % 5) {
            case 0: PlaceShare(line, start, end2, static_cast<ShareSeparator>(random() % 4)); break;
            case 1: PlaceShare(line, start, end2); break;
            case 2: MarkNoShare(line); break;
            case 3: TakeShareMarkLine(line, "x"); break;
            default: break;
            }
            const std::optional<std::string> mark = ShareMarkLineValue(line);
            own.push_back(mark && (std::count(mark->begin(), mark->end(), ' ') == 2 || *mark == "?"));
            end = &line.NextSibling;
        }
        const std::string text = TagTreeToText(tree.get());
        const TagTreePtr marked = TagTreeFromText(text, true);
        const TagTreePtr earlier = TagTreeFromText(text, false);
        KeepForeignShareLines(earlier.get());
        std::size_t i = 0;
        for (const TTagNode *a = marked.get(), *b = earlier.get(); a || b; a = a->NextSibling.get(), b = b->NextSibling.get(), ++i) {
            ASSERT_TRUE(a && b && i < own.size());
            EXPECT_EQ(b->Share, own[i] ? a->Share : 0u) << text;
            for (const TTagNode* c = b->FirstChild.get(); c; c = c->NextSibling.get()) EXPECT_NE(c->Tag.view(), kTextShareTag) << text;
        }
    }
}

} // namespace
