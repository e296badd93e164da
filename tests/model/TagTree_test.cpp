#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "model/Person.h"
#include "model/Relatives.h"
#include "model/TagTree.h"
#include "platform/SharedBlocks.h"
#include "platform/StoredText.h"

namespace {

class TagTreeTest : public ::testing::Test {
protected:
    void TearDown() override { ClearTagTreeList(PartnershipTagTrees); }

    static int SiblingCount(const TTagNode* n) {
        int count = 0;
        for (; n; n = n->NextSibling.get()) ++count;
        return count;
    }

    // Shape and texts in one line: TAG=value{children} ...
    static std::string Dump(const TTagNode* n) {
        std::string out;
        for (; n; n = n->NextSibling.get()) {
            out += n->Tag.str();
            if (n->Value.get()) out += "=" + n->Value.str();
            if (n->FirstChild) out += "{" + Dump(n->FirstChild.get()) + "}";
            if (n->NextSibling) out += " ";
        }
        return out;
    }

    TagTreePtr tree;
};

// Kept lines read in one go lie in shared blocks. When the process ends
// through exit() (the window system gone, say), the family's static trees
// give them back in whatever order the statics end: with the process's own
// status and not a word from the allocator.
TEST(KeptLinesAtExitTest, StaticTreesOfSharedBlocksEndWithTheProcessesStatus) {
    EXPECT_EXIT(
        {
            {
                const ScopedSharedBlocks read;
                for (int i = 0; i < 50; ++i) {
                    AddTagValue(FileTagTree, "_REC.NOTE", u"kept");
                    TagTreePtr tree;
                    SetTagValue(tree, "_MARR.PLAC", u"kept");
                    PartnershipTagTrees.Add("F" + std::to_string(i), std::move(tree));
                }
            }
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "^$");
}

TEST_F(TagTreeTest, PathHeadAndTail) {
    const struct {
        const char* path;
        const char* head;
        const char* tail;
    } cases[] = {
        {"BIRT.SOUR.PAGE", "BIRT", "SOUR.PAGE"}, {"NOTE", "NOTE", ""}, {"", "", ""}, {"BIRT.", "BIRT", ""},
        {".DATE", "", "DATE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TagPathHead(c.path), c.head) << c.path;
        EXPECT_EQ(TagPathTail(c.path), c.tail) << c.path;
    }
}

// Every hidden line's tag is one in any case, the shortest too; a file's
// own tags that begin alike are not.
TEST_F(TagTreeTest, HiddenTagsAreKnownInAnyCase) {
    for (const std::string_view tag : {kKeptRefTag, kNameAsGivenTag, kKeptNameLineTag, kShownTextTag,
                                       kMediaTitlePlaceTag, kNoCoupleFamilyRefTag, kLiteralValueTag, kTextShareTag}) {
        SCOPED_TRACE(std::string(tag));
        EXPECT_TRUE(IsHiddenTag(tag));
        std::string lower(tag);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(IsHiddenTag(lower));
    }
    for (const char* tag : {"_KGA", "_KGATX", "_KG", "_UID", "NOTE", ""}) EXPECT_FALSE(IsHiddenTag(tag)) << tag;
}

TEST_F(TagTreeTest, SetAndGetByDottedPath) {
    EXPECT_EQ(GetTagValue(tree.get(), "BIRT.DATE"), u"");
    TTagNode* date = SetTagValue(tree, "BIRT.DATE", u"ABT 1850");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Dump(tree.get()), "BIRT{DATE=ABT 1850}");
    EXPECT_EQ(date, tree->FirstChild.get());
    EXPECT_EQ(GetTagValue(tree.get(), "BIRT.DATE"), u"ABT 1850");
    EXPECT_EQ(GetTagValue(tree.get(), "birt.date"), u"ABT 1850");
    EXPECT_EQ(GetTagValue(tree.get(), "BIRT.PLAC"), u"");
    EXPECT_EQ(GetTagValue(tree.get(), "BIRT"), u"");

    EXPECT_EQ(SetTagValue(tree, "birt.date", u"1851"), date); // one node, the second value
    EXPECT_EQ(Dump(tree.get()), "BIRT{DATE=1851}");
    SetTagValue(tree, "BIRT.PLAC", u"K\u00f6ln");
    SetTagValue(tree, "_UID", u"");
    EXPECT_EQ(Dump(tree.get()), "BIRT{DATE=1851 PLAC=K\xF6ln} _UID"); // stored text, null value
    EXPECT_EQ(GetTagValue(tree.get(), "BIRT.PLAC"), u"K\u00f6ln");
    EXPECT_EQ(SetTagValueIfNotEmpty(tree, "DEAT.DATE", u""), nullptr);
    EXPECT_EQ(SiblingCount(tree.get()), 2);
    EXPECT_NE(SetTagValueIfNotEmpty(tree, "DEAT.DATE", u"1900"), nullptr);
    EXPECT_EQ(GetTagValue(tree.get(), "DEAT.DATE"), u"1900");
}

TEST_F(TagTreeTest, AddAppendsRepeatedTags) {
    AddTagValue(tree, "NOTE", u"eins");
    TTagNode* second = AddTagValue(tree, "NOTE", u"zwei");
    EXPECT_EQ(Dump(tree.get()), "NOTE=eins NOTE=zwei");
    EXPECT_EQ(second, tree->NextSibling.get());
    EXPECT_EQ(GetTagValue(tree.get(), "NOTE"), u"eins");
    TTagNode* page = AddTagValue(tree, "SOUR.PAGE", u"S. 4");
    EXPECT_EQ(Dump(tree.get()), "NOTE=eins NOTE=zwei SOUR{PAGE=S. 4}");
    EXPECT_EQ(page->Tag.str(), "PAGE");
    // Adding below an existing node goes to its child place.
    AddTagValue(tree->FirstChild, "CONT", u"weiter");
    EXPECT_EQ(Dump(tree.get()), "NOTE=eins{CONT=weiter} NOTE=zwei SOUR{PAGE=S. 4}");
}

TEST_F(TagTreeTest, CopyIsDeepAndIndependent) {
    EXPECT_EQ(CopyTagTree(nullptr), nullptr);
    AddTagValue(tree, "NOTE", u"a");
    AddTagValue(tree, "NOTE", u"b");
    SetTagValue(tree, "BIRT.SOUR.PAGE", u"1");
    SetTagValue(tree, "BIRT.SOUR.QUAY", u"3");
    SetTagValue(tree, "BIRT.DATE", u"1800");
    TagTreePtr copy;
    TTagNode* root = CopyTagTree(copy, tree.get());
    EXPECT_EQ(root, copy.get());
    EXPECT_EQ(Dump(copy.get()), Dump(tree.get()));
    EXPECT_NE(copy->Value.get(), tree->Value.get()); // separate texts
    SetTagValue(copy, "NOTE", u"changed");
    EXPECT_EQ(GetTagValue(tree.get(), "NOTE"), u"a");
    FreeTagTree(copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(Dump(tree.get()), "NOTE=a NOTE=b BIRT{SOUR{PAGE=1 QUAY=3} DATE=1800}");
}

// Trees from files can be long and deep; neither copying nor freeing may recurse per node.
TEST_F(TagTreeTest, LongAndDeepTreesAreCopiedAndFreedSlow) {
    TagTreePtr* place = &tree;
    for (int i = 0; i < 100000; ++i) {
        TTagNode* n = AddTagValue(*place, "CONC", u"x");
        AddTagValue(*place, "NOTE", u"y");
        place = &n->FirstChild;
    }
    TagTreePtr copy = CopyTagTree(tree.get());
    EXPECT_EQ(SiblingCount(copy.get()), 2);
    FreeTagTree(copy);
    FreeTagTree(tree);
    EXPECT_EQ(tree, nullptr);
}

// Keys spell both identities in eight upper-case hexadecimal digits and the
// first person's partner count in decimal, whatever their sizes.
TEST_F(TagTreeTest, PartnershipKeysSpellIdentitiesAndCount) {
    std::vector<std::unique_ptr<TPerson>> persons;
    for (int i = 0; i < 40; ++i) persons.push_back(std::make_unique<TPerson>());
    TPerson* many = persons[0].get();
    for (int i = 0; i < 12; ++i) SetPartnerLink(many, i, persons[static_cast<std::size_t>(i + 1)].get());
    const auto spelt = [](const TPerson* a, int count, const TPerson* b) {
        char key[40];
        std::snprintf(key, sizeof key, "%08X-%d-%08X", a ? static_cast<unsigned>(a->Identity) : 0u, count,
                      b ? static_cast<unsigned>(b->Identity) : 0u);
        return std::string(key);
    };
    struct Made {
        TPerson* first;
        TPerson* partner;
        int count;
    };
    const Made made[] = {
        {many, persons[30].get(), 12}, {persons[39].get(), many, 0}, {nullptr, persons[26].get(), 0},
        {persons[15].get(), nullptr, 0}, {persons[1].get(), persons[2].get(), 0},
    };
    for (const Made& m : made) {
        const std::string key = MakePartnershipTagKey(m.first, m.partner, std::make_unique<TTagNode>());
        EXPECT_EQ(key, spelt(m.first, m.count, m.partner));
        EXPECT_TRUE(PartnershipTagTrees.Remove(key)) << key;
    }
    // Identities beyond four hexadecimal digits.
    while (persons.back()->Identity < 0x12345) persons.back() = std::make_unique<TPerson>();
    const std::string key = MakePartnershipTagKey(persons.back().get(), many, nullptr);
    EXPECT_EQ(key, spelt(persons.back().get(), 0, many));
}

TEST_F(TagTreeTest, PartnershipTreesByKey) {
    TPerson husband, wife;
    SetPartnerLink(&husband, 0, &wife);
    SetPartnerLink(&husband, 1, &wife);
    SetTagValue(tree, "MARR.PLAC", u"Bonn");
    TTagNode* raw = tree.get();
    std::string key = MakePartnershipTagKey(&husband, &wife, std::move(tree));
    EXPECT_TRUE(std::regex_match(key, std::regex("[0-9A-F]{8}-2-[0-9A-F]{8}"))) << key;
    EXPECT_EQ(PartnershipTagTrees.Find(key), raw);
    std::string lower = key;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(PartnershipTagTrees.Find(lower), raw); // keys without case

    EXPECT_EQ(MakePartnershipTagKey(nullptr, nullptr, std::make_unique<TTagNode>()), "");
    EXPECT_EQ(PartnershipTagTrees.Count(), 1u);
    std::string single = MakePartnershipTagKey(nullptr, &wife, nullptr);
    EXPECT_TRUE(std::regex_match(single, std::regex("00000000-0-[0-9A-F]{8}"))) << single;
    EXPECT_NE(MakePartnershipTagKey(&wife, &husband, nullptr), key);
    // Two entries of one person without a partner keep a tree each.
    TPerson alone;
    TagTreePtr a, b;
    SetTagValue(a, "_UID", u"a");
    SetTagValue(b, "_UID", u"b");
    TTagNode* rawA = a.get();
    TTagNode* rawB = b.get();
    const std::string keyA = MakePartnershipTagKey(&alone, nullptr, std::move(a));
    const std::string keyB = MakePartnershipTagKey(&alone, nullptr, std::move(b));
    EXPECT_NE(keyA, keyB);
    EXPECT_EQ(PartnershipTagTrees.Find(keyA), rawA);
    EXPECT_EQ(PartnershipTagTrees.Find(keyB), rawB);
    PartnershipTagTrees.Remove(keyA);
    PartnershipTagTrees.Remove(keyB);

    SetPartnerFamilyKey(&husband, 1, key.c_str());
    SetPartnerFamilyKey(&wife, 0, key.c_str());
    EXPECT_EQ(GetPartnerFamily(&wife, 0), raw);
    FreeTagTreeByKey(OwnedText(lower));
    EXPECT_EQ(GetPartnerFamily(&husband, 1), nullptr);
    FreeTagTreeByKey(OwnedText());
    FreeTagTreeByKey(OwnedText("unknown"));

    EXPECT_EQ(PartnershipTagTrees.Count(), 2u);
    ClearTagTreeList(PartnershipTagTrees);
    EXPECT_EQ(PartnershipTagTrees.Count(), 0u);
}

// The list against a plain map of lower-cased keys over random steps: keys
// short and long (beside the length a slot holds), empty, with bytes outside
// ASCII, in mixed case; many more than the first table holds, so that it
// grows, room made ahead now and then, and many removals in between, so that
// runs of taken slots close up.
TEST_F(TagTreeTest, PartnershipListAgreesWithAMapOverRandomSteps) {
    auto lower = [](std::string k) {
        for (char& c : k)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return k;
    };
    std::mt19937 random(7);
    const std::string pieces[] = {"", "a", "B", "0001ABCD-1-0000FFFE", "\xC4\xD6", "\xE4", "Zz@[`{", "-2-"};
    std::vector<std::string> keys;
    for (int i = 0; i < 1500; ++i) {
        std::string k = pieces[random() % std::size(pieces)] + std::to_string(i % 700);
        while (random() % 4 == 0) k += pieces[random() % std::size(pieces)];
        keys.push_back(k);
    }
    keys.push_back("");
    keys.push_back(std::string(23, 'Q'));
    keys.push_back(std::string(24, 'Q'));
    keys.push_back(std::string(23, 'q') + "\xC4");

    TTagTreeList list;
    std::map<std::string, const TTagNode*> model;
    auto newTree = [](int n) {
        TagTreePtr t;
        SetTagValue(t, "_UID", StoredToWide(std::to_string(n).c_str()));
        return t;
    };
    auto check = [&](const std::string& key) {
        const auto at = model.find(lower(key));
        ASSERT_EQ(list.Contains(key), at != model.end()) << key;
        ASSERT_EQ(list.Find(key), at == model.end() ? nullptr : at->second) << key;
    };
    for (int step = 0; step < 20000; ++step) {
        std::string key = keys[random() % keys.size()];
        // Another case of the same key.
        for (char& c : key)
            if (std::isalpha(static_cast<unsigned char>(c)) && random() % 2) c = static_cast<char>(c ^ 0x20);
        const std::string folded = lower(key);
        switch (random() % 5) {
        case 0: { // Add replaces
            TagTreePtr t = random() % 8 ? newTree(step) : nullptr;
            model[folded] = t.get();
            list.Add(key, std::move(t));
            break;
        }
        case 1: { // AddNew keeps the first
            TagTreePtr t = newTree(step);
            const TTagNode* raw = t.get();
            const bool fresh = !model.count(folded);
            ASSERT_EQ(list.AddNew(key, t), fresh) << key;
            EXPECT_EQ(t == nullptr, fresh);
            if (fresh) model[folded] = raw;
            break;
        }
        case 2:
        case 3:
            ASSERT_EQ(list.Remove(key), model.erase(folded) == 1) << key;
            break;
        default: // now and then room made ahead, as an import does
            if (random() % 40 == 0) list.Reserve(list.Count() + random() % 3000);
            break;
        }
        ASSERT_EQ(list.Count(), model.size());
        check(key);
        check(keys[random() % keys.size()]);
    }
    for (const std::string& key : keys) check(key);
    // Every entry is still found after the steps, then the list empties and fills again.
    for (const auto& [key, raw] : model) ASSERT_EQ(list.Find(key), raw) << key;
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Find(keys[3]), nullptr);
    EXPECT_FALSE(list.Remove(keys[3]));
    list.Add("ABC", newTree(1));
    EXPECT_NE(list.Find("abc"), nullptr);
    EXPECT_EQ(list.Count(), 1u);
}
} // namespace
