// The picture size proposal and the size dialog's values.
#include "charts/BildgroesseFormState.h"

#include <gtest/gtest.h>

namespace {

// Each shrunk proposal keeps the picture's ratio: 5164 / 4131 and 10000 / 8000 are both about
// 1.25, 5796 / 3681 and 47244 / 30000 both about 1.575.
TEST(PictureSizeProposal, KeepsA24BitPictureUnder64MillionBytesAndNeverEnlarges) {
    struct Case {
        std::int64_t w, h;
        PictureSize expected;
    } cases[] = {
        {10'000, 8'000, {5164, 4131}},
        {1'000, 800, {1000, 800}},     // small posters keep their size
        {4'619, 4'619, {4619, 4619}},  // just at the limit
        {70'000, 10, {70000, 10}},
        // 30,000 x 3 x 47,244 is past 32 bits.
        {47'244, 30'000, {5796, 3681}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(ProposePictureSize(c.w, c.h), c.expected);
    }
}

// Every dialog opens at 5164 x 4131; a left edit sets the other edit from that ratio.
TEST(PictureSizeDialog, EditsFollowTheProposalsRatio) {
    struct Case {
        const char* typed;
        bool intoWidth;
        const char* width;
        const char* height;
    } cases[] = {
        {"2582", true, "2582", "2066"},
        {"0", true, "1", "1"},           // at least 1, the height after the ratio
        {"abc", true, "1", "1"},
        {"", true, "1", "1"},
        {" 1000 ", false, "1250", "1000"},
        {"-5", false, "1", "1"},
        {"99999999999", true, "1", "1"}, // no int: unreadable
        {"2000000000", true, "2000000000", "1599922541"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Open writes the proposal into both edits as text.
        BildgroesseFormState state = BildgroesseFormState::Open({5164, 4131});
        EXPECT_EQ(state.widthText, "5164");
        EXPECT_EQ(state.heightText, "4131");
        if (c.intoWidth) {
            state.widthText = c.typed;
            state.WidthLeft();
        } else {
            state.heightText = c.typed;
            state.HeightLeft();
        }
        EXPECT_EQ(state.widthText, c.width);
        EXPECT_EQ(state.heightText, c.height);
    }
}

// Ok first applies the focused edit's leave handler, so the result already follows the ratio.
TEST(PictureSizeDialog, OkRunsTheLeaveHandlerOfTheFocusedEditFirst) {
    BildgroesseFormState state = BildgroesseFormState::Open({5164, 4131});
    state.widthText = "0";
    EXPECT_EQ(state.Ok(BildgroesseFormState::Focus::Width), (PictureSize{1, 1}));

    state = BildgroesseFormState::Open({5164, 4131});
    state.heightText = "1000";
    EXPECT_EQ(state.Ok(BildgroesseFormState::Focus::Height), (PictureSize{1250, 1000}));

    // Focus elsewhere: the edits as they stand, each at least 1.
    state = BildgroesseFormState::Open({5164, 4131});
    state.widthText = "300";
    state.heightText = "x";
    // With the focus elsewhere no ratio is applied, and the unreadable height becomes 1.
    EXPECT_EQ(state.Ok(BildgroesseFormState::Focus::Elsewhere), (PictureSize{300, 1}));
}

} // namespace
