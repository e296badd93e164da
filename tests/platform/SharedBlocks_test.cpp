#include "platform/SharedBlocks.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/OwnedText.h"

namespace {

// A record that opts in, as the family's entries do.
struct Node {
    std::unique_ptr<Node> next;
    OwnedText text;
    static void* operator new(std::size_t size) { return shared_blocks::NewRecord(size, alignof(Node)); }
    static void operator delete(void* p) noexcept { shared_blocks::DeleteRecord(p); }
};

// Every operation of the text interface, applied alike to a text made on the
// heap and to one made in a block, ends in the same text; the block is given
// back once both the scope and the last text of it are gone.
TEST(SharedBlocksTest, TextsInABlockBehaveAsHeapTextsAndTheBlockGoesWithTheLast) {
    ASSERT_EQ(shared_blocks::LiveBlocks(), 0u);
    struct Step {
        const char* name;
        void (*apply)(OwnedText&);
        std::optional<std::string> expected; // none: no text
    };
    const Step steps[] = {
        {"shorter", [](OwnedText& t) { t.assign("Anna"); }, "Anna"},
        {"longer", [](OwnedText& t) { t.assign("Anna Maria Theresia"); }, "Anna Maria Theresia"},
        {"own tail", [](OwnedText& t) { t.assign(t.view().substr(5)); }, "Maria Theresia"},
        {"own text doubled",
         [](OwnedText& t) {
             const std::string twice = t.str() + t.str();
             t.assign(twice);
         },
         "Maria TheresiaMaria Theresia"},
        {"in place", [](OwnedText& t) { t.data()[0] = 'm'; }, "maria TheresiaMaria Theresia"},
        {"empty", [](OwnedText& t) { t.assign(""); }, std::nullopt},
        {"again", [](OwnedText& t) { t = OwnedText("Müller"); }, "Müller"},
        {"copy", [](OwnedText& t) { t = OwnedText(t); }, "Müller"},
        {"released", [](OwnedText& t) { t = OwnedText::Adopt(t.release()); }, "Müller"},
        {"null", [](OwnedText& t) { t = nullptr; }, std::nullopt},
        {"long", [](OwnedText& t) { t.assign(std::string(300, 'x')); }, std::string(300, 'x')},
    };
    const auto run = [&steps](OwnedText& t) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.apply(t);
            if (step.expected) {
                EXPECT_EQ(t.view(), *step.expected);
                EXPECT_EQ(t.size(), step.expected->size());
                EXPECT_STREQ(t.c_str(), step.expected->c_str());
            } else {
                EXPECT_EQ(t.get(), nullptr);
                EXPECT_STREQ(t.c_str(), "");
            }
            EXPECT_EQ(t.empty(), !step.expected);
        }
    };
    {
        SCOPED_TRACE("heap");
        OwnedText heap("Anna Maria");
        run(heap);
        EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
    }
    OwnedText kept;
    {
        SCOPED_TRACE("block");
        const ScopedSharedBlocks blocks;
        OwnedText inBlock("Anna Maria");
        EXPECT_EQ(shared_blocks::LiveBlocks(), 1u);
        run(inBlock);
        kept = std::move(inBlock);
        EXPECT_EQ(inBlock.get(), nullptr);
    }
    // The text outlives the scope and keeps its block; a text changed now
    // takes a heap block, the block goes with its last text.
    EXPECT_EQ(kept.view(), std::string(300, 'x'));
    EXPECT_EQ(shared_blocks::LiveBlocks(), 1u);
    kept.assign(std::string(400, 'y'));
    EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
    EXPECT_EQ(kept.view(), std::string(400, 'y'));
}

// Many texts and records fill several blocks; records made outside the scope
// stay on the heap; freeing them in any order gives every block back.
TEST(SharedBlocksTest, RecordsAndTextsFillBlocksAndFreeThemInAnyOrder) {
    std::unique_ptr<Node> outside = std::make_unique<Node>();
    EXPECT_FALSE(shared_blocks::Holds(outside.get()));
    std::vector<std::unique_ptr<Node>> lists;
    {
        const ScopedSharedBlocks blocks;
        {
            const ScopedSharedBlocks nested;
        }
        for (int list = 0; list < 200; ++list) {
            auto head = std::make_unique<Node>();
            Node* tail = head.get();
            for (int i = 0; i < 2000; ++i) {
                tail->text.assign("entry " + std::to_string(list) + "." + std::to_string(i));
                tail->next = std::make_unique<Node>();
                tail = tail->next.get();
            }
            lists.push_back(std::move(head));
        }
        EXPECT_TRUE(shared_blocks::Holds(lists.front().get()));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(lists.back().get()) % alignof(Node), 0u);
        // A text longer than a place may be goes to the heap.
        lists.front()->text.assign(std::string(100000, 'z'));
    }
    EXPECT_GT(shared_blocks::LiveBlocks(), 2u);
    EXPECT_EQ(lists[7]->next->next->text.view(), "entry 7.2");
    EXPECT_EQ(lists.front()->text.size(), 100000u);
    // Every other list first, then the rest from the back, each chain freed iteratively.
    const auto freeList = [](std::unique_ptr<Node>& head) {
        std::unique_ptr<Node> n = std::move(head);
        while (n) n = std::move(n->next);
    };
    for (std::size_t i = 0; i < lists.size(); i += 2) freeList(lists[i]);
    EXPECT_GT(shared_blocks::LiveBlocks(), 0u);
    for (std::size_t i = lists.size(); i-- > 0;) freeList(lists[i]);
    EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
    outside.reset();
}

// Texts soon replaced go to a block of their own: the lasting texts made
// between them follow each other without holes, and once every short-lived
// text is replaced its block goes though the scope still lives. Outside a
// scope they are heap texts like any other.
TEST(SharedBlocksTest, ShortLivedTextsLeaveNoHolesAndTheirBlockGoesWhenAllAreReplaced) {
    ASSERT_EQ(shared_blocks::LiveBlocks(), 0u);
    {
        OwnedText outside;
        outside.assignShortLived("@N1@");
        EXPECT_EQ(outside.view(), "@N1@");
        EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
    }
    std::vector<OwnedText> lasting(3), references(3);
    {
        const ScopedSharedBlocks blocks;
        for (std::size_t i = 0; i < 3; ++i) {
            lasting[i].assign("name " + std::to_string(i));
            references[i].assignShortLived("@N" + std::to_string(i) + "@");
        }
        EXPECT_EQ(shared_blocks::LiveBlocks(), 2u);
        EXPECT_EQ(lasting[1].get(), lasting[0].get() + lasting[0].size() + 1);
        EXPECT_EQ(lasting[2].get(), lasting[1].get() + lasting[1].size() + 1);
        EXPECT_TRUE(shared_blocks::Holds(references[0].get()));
        // Written where it stands when no longer; a longer one moves to the lasting texts.
        const char* before = references[0].get();
        references[0].assign("Anna");
        EXPECT_EQ(references[0].get(), before);
        references[1].assign("Anna Maria Theresia");
        EXPECT_EQ(references[1].get(), lasting[2].get() + lasting[2].size() + 1);
        EXPECT_EQ(shared_blocks::LiveBlocks(), 2u);
        references[0] = OwnedText("Maria");
        references[2] = nullptr;
        EXPECT_EQ(shared_blocks::LiveBlocks(), 1u);
        // Again after the block went: a new one.
        references[2].assignShortLived("@S7@");
        EXPECT_EQ(shared_blocks::LiveBlocks(), 2u);
        EXPECT_EQ(references[2].view(), "@S7@");
    }
    EXPECT_EQ(references[0].view(), "Maria");
    EXPECT_EQ(references[1].view(), "Anna Maria Theresia");
    references[2] = OwnedText::Adopt(references[2].release());
    EXPECT_EQ(references[2].view(), "@S7@");
    EXPECT_EQ(shared_blocks::LiveBlocks(), 1u);
    lasting.clear();
    references.clear();
    EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
}

// A copy of a text in a block shares its place; a change of either, in place
// or through data(), leaves the other as it was; the latest place given back
// by one owner is not used again while the other holds it; the block goes
// with the last owner. Heap texts are copied as before.
TEST(SharedBlocksTest, CopiesShareTheirPlaceUntilOneIsChanged) {
    ASSERT_EQ(shared_blocks::LiveBlocks(), 0u);
    {
        const OwnedText heap("Anna");
        const OwnedText copy(heap);
        EXPECT_NE(copy.get(), heap.get());
        EXPECT_EQ(copy.view(), "Anna");
    }
    std::vector<OwnedText> kept;
    {
        const ScopedSharedBlocks blocks;
        auto latest = std::make_unique<OwnedText>("Anna Maria");
        const OwnedText sibling(*latest);
        EXPECT_EQ(sibling.get(), latest->get());
        latest.reset();
        const OwnedText next("Johann Georg Friedrich");
        EXPECT_EQ(sibling.view(), "Anna Maria");
        EXPECT_EQ(next.view(), "Johann Georg Friedrich");

        OwnedText a("Johann Georg");
        OwnedText b;
        b = a;
        EXPECT_EQ(b.get(), a.get());
        a.assign("Hans");
        EXPECT_EQ(a.view(), "Hans");
        EXPECT_EQ(b.view(), "Johann Georg");
        OwnedText c(b);
        c.data()[0] = 'j';
        EXPECT_EQ(c.view(), "johann Georg");
        EXPECT_EQ(b.view(), "Johann Georg");
        b = c;
        c = b; // already sharing the place
        EXPECT_EQ(b.view(), "johann Georg");
        EXPECT_EQ(c.view(), "johann Georg");
        EXPECT_EQ(OwnedText::Adopt(c.release()).view(), "johann Georg");
        EXPECT_EQ(b.view(), "johann Georg");
        kept.push_back(sibling);
        kept.push_back(b);
    }
    EXPECT_EQ(kept[0].view(), "Anna Maria");
    EXPECT_EQ(kept[1].view(), "johann Georg");
    EXPECT_EQ(shared_blocks::LiveBlocks(), 1u);
    OwnedText last(kept[1]);
    kept.clear();
    EXPECT_EQ(shared_blocks::LiveBlocks(), 1u);
    EXPECT_EQ(last.view(), "johann Georg");
    last = nullptr;
    EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
}

// A record-sized place that opts in, with contents that show any overlap.
struct Packed {
    std::uint64_t words[5];
    static void* operator new(std::size_t size) { return shared_blocks::NewRecord(size, alignof(Packed)); }
    static void operator delete(void* p) noexcept { shared_blocks::DeleteRecord(p); }
};

// Texts of any length follow each other without padding and records follow
// each other at their alignment, though the two are made in turns; a temporary
// of either kind given back at once leaves its room to the next; when the two
// meet the block is full and everything in it is still intact.
TEST(SharedBlocksTest, TextsAndRecordsMadeInTurnsShareABlockWithoutPadding) {
    ASSERT_EQ(shared_blocks::LiveBlocks(), 0u);
    std::vector<OwnedText> texts;
    std::vector<std::unique_ptr<Packed>> records;
    {
        const ScopedSharedBlocks blocks;
        const auto text = [](std::size_t i) { return "t" + std::string(i % 7, 'x') + std::to_string(i); };
        const auto fill = [](Packed& r, std::size_t i) {
            for (std::uint64_t& w : r.words) w = i * 0x9E3779B97F4A7C15ull;
        };
        for (std::size_t i = 0; i < 3; ++i) {
            texts.emplace_back(text(i));
            records.push_back(std::make_unique<Packed>());
            fill(*records.back(), i);
        }
        EXPECT_EQ(texts[1].get(), texts[0].get() + texts[0].size() + 1);
        EXPECT_EQ(texts[2].get(), texts[1].get() + texts[1].size() + 1);
        const auto recordAt = [&records](std::size_t i) { return reinterpret_cast<std::uintptr_t>(records[i].get()); };
        EXPECT_EQ(recordAt(0) - recordAt(1), sizeof(Packed));
        EXPECT_EQ(recordAt(1) % alignof(Packed), 0u);
        {
            const auto* nextText = texts[2].get() + texts[2].size() + 1;
            OwnedText temporary("gone at once");
            EXPECT_EQ(temporary.get(), nextText);
            const std::uintptr_t nextRecord = recordAt(2) - sizeof(Packed);
            auto tempRecord = std::make_unique<Packed>();
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(tempRecord.get()), nextRecord);
            tempRecord.reset();
            temporary = nullptr;
            texts.emplace_back(text(3));
            EXPECT_EQ(texts.back().get(), nextText);
            records.push_back(std::make_unique<Packed>());
            fill(*records.back(), 3);
            EXPECT_EQ(recordAt(3), nextRecord);
        }
        // Far beyond one block: the ends meet, further places open new blocks.
        for (std::size_t i = 4; shared_blocks::LiveBlocks() < 3; ++i) {
            texts.emplace_back(text(i));
            records.push_back(std::make_unique<Packed>());
            fill(*records.back(), i);
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(texts[i].view(), "t" + std::string(i % 7, 'x') + std::to_string(i)) << i;
        for (const std::uint64_t w : records[i]->words) ASSERT_EQ(w, i * 0x9E3779B97F4A7C15ull) << i;
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(records[i].get()) % alignof(Packed), 0u);
    }
    // A text at an odd place is known as a block's and behaves as any other.
    const auto oddAt = std::find_if(texts.begin(), texts.end(),
                                    [](const OwnedText& t) { return reinterpret_cast<std::uintptr_t>(t.get()) % 2 == 1; });
    ASSERT_NE(oddAt, texts.end());
    OwnedText& odd = *oddAt;
    const std::string was = odd.str();
    EXPECT_EQ(OwnedText(odd), was);
    odd.assign(was.substr(1));
    EXPECT_EQ(odd.view(), was.substr(1));
    odd = OwnedText::Adopt(odd.release());
    EXPECT_EQ(odd.view(), was.substr(1));
    odd.assign(was + was);
    EXPECT_EQ(odd.view(), was + was);
    texts.clear();
    records.clear();
    EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
}

// A family that fills block after block gets them made ready ahead by
// another thread, for lasting places and for short-lived texts alike: each
// one handed over starts at a block boundary, reads as zero where it is
// placed into, counts among the live blocks from then on and goes with its
// last place, and the places keep what was written into them. Spares left
// unused are unmapped when the scope ends or when a step asks for it. A
// scope that fills no more than one block has no spare made.
TEST(SharedBlocksTest, BlocksMadeReadyAheadAreZeroAlignedCountedAndGoBack) {
    constexpr std::size_t kBlock = std::size_t{2} << 20;
    constexpr std::size_t kPlace = std::size_t{64} << 10;
    const auto blockOf = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p) & ~(kBlock - 1); };
    const auto unmapped = [](const void* block) {
        unsigned char resident[kBlock / 4096];
        errno = 0;
        return ::mincore(const_cast<void*>(block), kBlock, resident) == -1 && errno == ENOMEM;
    };
    ASSERT_EQ(shared_blocks::LiveBlocks(), 0u);
    EXPECT_EQ(shared_blocks::WaitForSpare(), nullptr);
    {
        const ScopedSharedBlocks small;
        OwnedText text("Anna");
        OwnedText reference;
        reference.assignShortLived("@I1@");
        EXPECT_EQ(shared_blocks::WaitForSpare(), nullptr);
        EXPECT_EQ(shared_blocks::WaitForSpare(true), nullptr);
    }
    EXPECT_EQ(shared_blocks::SpareBlocks(), 0u);

    struct Kind {
        const char* name;
        bool shortLived;
    };
    for (const Kind kind : {Kind{"lasting", false}, Kind{"short-lived", true}}) {
        SCOPED_TRACE(kind.name);
        struct Written {
            unsigned char* at;
            unsigned char mark;
        };
        std::vector<Written> places;
        // A fresh place is zero throughout; then it is written over.
        const auto place = [&places](bool shortLived) {
            auto* at = static_cast<unsigned char*>(shortLived ? shared_blocks::PlaceApart(kPlace, 1)
                                                              : shared_blocks::Place(kPlace, 1));
            if (!at) return at;
            EXPECT_TRUE(std::all_of(at, at + kPlace, [](unsigned char c) { return c == 0; })) << places.size();
            const auto mark = static_cast<unsigned char>(places.size() % 251 + 1);
            std::memset(at, mark, kPlace);
            places.push_back(Written{at, mark});
            return at;
        };
        // Places of the kind until the next block of it opens; the latest place.
        const auto fillBlock = [&place](bool shortLived) {
            const std::size_t live = shared_blocks::LiveBlocks();
            unsigned char* at = nullptr;
            while (shared_blocks::LiveBlocks() == live)
                if (!(at = place(shortLived))) break;
            return at;
        };
        const void* unused = nullptr;
        {
            const ScopedSharedBlocks blocks;
            // Two blocks of each kind needed so far.
            for (bool shortLived : {false, kind.shortLived})
                for (int i = 0; i < 2; ++i) ASSERT_NE(fillBlock(shortLived), nullptr);
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(round);
                const void* spare = shared_blocks::WaitForSpare(kind.shortLived);
                ASSERT_NE(spare, nullptr);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(spare) % kBlock, 0u);
                EXPECT_GE(shared_blocks::SpareBlocks(), 1u);
                EXPECT_LE(shared_blocks::SpareBlocks(), 3u);
                EXPECT_FALSE(shared_blocks::Holds(spare));
                unsigned char* at = fillBlock(kind.shortLived);
                ASSERT_NE(at, nullptr);
                EXPECT_EQ(blockOf(at), reinterpret_cast<std::uintptr_t>(spare));
                EXPECT_TRUE(shared_blocks::Holds(spare));
                // The rest of the handed-over block.
                while (blockOf(at) == reinterpret_cast<std::uintptr_t>(spare)) ASSERT_NE(at = place(kind.shortLived), nullptr);
            }
            // Spares given back inside the scope are prepared again once blocks are needed.
            unused = shared_blocks::WaitForSpare(kind.shortLived);
            ASSERT_NE(unused, nullptr);
            shared_blocks::DropSpares();
            EXPECT_EQ(shared_blocks::SpareBlocks(), 0u);
            EXPECT_TRUE(unmapped(unused));
            EXPECT_EQ(shared_blocks::WaitForSpare(kind.shortLived), nullptr);
            ASSERT_NE(fillBlock(false), nullptr);
            ASSERT_NE(fillBlock(kind.shortLived), nullptr);
            unused = shared_blocks::WaitForSpare(kind.shortLived);
            ASSERT_NE(unused, nullptr);
            EXPECT_FALSE(unmapped(unused));
        }
        EXPECT_EQ(shared_blocks::SpareBlocks(), 0u);
        EXPECT_TRUE(unmapped(unused)) << "the unused spare is still mapped";
        EXPECT_GE(shared_blocks::LiveBlocks(), 5u);
        for (const Written& w : places) {
            ASSERT_TRUE(std::all_of(w.at, w.at + kPlace, [&w](unsigned char c) { return c == w.mark; }));
            shared_blocks::Release(w.at);
        }
        EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
    }
}

// Whether the mapping holding address asked for huge pages (its VmFlags in
// /proc/self/smaps hold "hg"); nullopt when the mapping is not found.
std::optional<bool> AskedForHugePages(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = at >= from && at < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            std::istringstream flags(line.substr(8));
            std::string flag;
            while (flags >> flag)
                if (flag == "hg") return true;
            return false;
        }
    }
    return std::nullopt;
}

// The first block of a scope is on small pages: a small family pays only for
// the pages it writes, never for gathering a huge page. The blocks after it
// ask for huge pages where the system has them.
TEST(SharedBlocksTest, OnlyTheBlocksAfterTheFirstOfAScopeAskForHugePages) {
    constexpr std::size_t kPlace = std::size_t{64} << 10;
    ASSERT_EQ(shared_blocks::LiveBlocks(), 0u);
    std::vector<void*> places;
    {
        const ScopedSharedBlocks blocks;
        places.push_back(shared_blocks::Place(kPlace, 1));
        ASSERT_NE(places.back(), nullptr);
        EXPECT_EQ(AskedForHugePages(places.back()), std::optional<bool>(false));
        while (shared_blocks::LiveBlocks() == 1) {
            places.push_back(shared_blocks::Place(kPlace, 1));
            ASSERT_NE(places.back(), nullptr);
        }
        if (std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled")) {
            EXPECT_EQ(AskedForHugePages(places.back()), std::optional<bool>(true));
        }
    }
    for (const void* place : places) shared_blocks::Release(place);
    EXPECT_EQ(shared_blocks::LiveBlocks(), 0u);
}

} // namespace
