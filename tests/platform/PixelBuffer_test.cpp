// Picture pixels shared between copies: every writing call leaves the other
// copies as they were, and reading never separates them.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/DisplayList.h"
#include "platform/PixelBuffer.h"

namespace {

using Pixels = std::vector<std::uint32_t>;

TEST(PixelBuffer, EachWriteChangesOnlyTheCopyWritten) {
    struct Row {
        const char* what;
        std::function<void(PixelBuffer&)> write;
        Pixels after;
    } rows[] = {
        {"Write", [](PixelBuffer& b) { b.Write()[1] = 9; }, {1, 9, 3}},
        {"operator[]", [](PixelBuffer& b) { b[2] = 8; }, {1, 2, 8}},
        {"assign", [](PixelBuffer& b) { b.assign(2, 7); }, {7, 7}},
        {"resize", [](PixelBuffer& b) { b.resize(4); }, {1, 2, 3, 0}},
        {"push_back", [](PixelBuffer& b) { b.push_back(4); }, {1, 2, 3, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const PixelBuffer original{1, 2, 3};
        PixelBuffer copy = original;
        ASSERT_TRUE(copy.SharesWith(original));
        ASSERT_EQ(copy.data(), original.data());
        row.write(copy);
        EXPECT_EQ(original, (Pixels{1, 2, 3}));
        EXPECT_EQ(copy, row.after);
        EXPECT_FALSE(copy.SharesWith(original));
        // The only owner writes in place.
        const std::uint32_t* own = copy.data();
        copy.Write()[0] = 5;
        EXPECT_EQ(copy.data(), own);
        EXPECT_EQ(original, (Pixels{1, 2, 3}));
    }
}

TEST(PixelBuffer, ReadingKeepsTheCopiesTogetherAndEmptyHoldsNothing) {
    const PixelBuffer a{4, 5};
    PixelBuffer b = a;
    const PixelBuffer& readOnly = b;
    EXPECT_EQ(readOnly[1], 5u);
    EXPECT_EQ(readOnly.front() + readOnly.back(), 9u);
    EXPECT_EQ(std::vector<std::uint32_t>(readOnly.begin(), readOnly.end()), (Pixels{4, 5}));
    EXPECT_TRUE(b.SharesWith(a));
    EXPECT_EQ(a, b);

    PixelBuffer moved = std::move(b);
    EXPECT_TRUE(moved.SharesWith(a));
    EXPECT_TRUE(b.empty());
    const PixelBuffer none;
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.begin(), none.end());
    EXPECT_FALSE(none.SharesWith(PixelBuffer{}));
    EXPECT_EQ(none, PixelBuffer(Pixels{}));
    EXPECT_FALSE(none == a);
}

// A kept picture is the picture as it was kept: a display list holds it
// unchanged whatever the caller does to its own copy later, and a keyed
// drawing changes neither.
TEST(PixelBuffer, DisplayListsKeepPicturesAsTheyWere) {
    TPicture frame{2, 1, {0xFFFF00FFu, 0xFF00FF00u}};
    DisplayList first, second;
    const std::size_t a = first.KeepPicture(frame);
    const std::size_t b = second.KeepPicture(frame);
    EXPECT_TRUE(first.Picture(a).Pixels.SharesWith(second.Picture(b).Pixels));
    first.AddKeyedPictureRef(0, 0, 2, 1, a, 0xFF00FF);
    EXPECT_EQ(first.DrawnPictureOf(first.Ops()[0]).Pixels, (Pixels{0x00FF00FFu, 0xFF00FF00u}));
    frame.Pixels[1] = 0xFF000000u;
    for (const DisplayList* list : {&first, &second}) {
        SCOPED_TRACE(list == &first ? "first" : "second");
        EXPECT_EQ(list->Picture(0).Pixels, (Pixels{0xFFFF00FFu, 0xFF00FF00u}));
    }
}

} // namespace
