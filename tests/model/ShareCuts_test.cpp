#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/TagTree.h"
#include "model/TextShares.h"

namespace {

// A person's notes or sources as the import and the merge join them: words,
// each a share or the person's own text, behind a line break, ", ", " ; "
// or nothing; each share stored behind the separator the text holds there.
struct JoinedField {
    std::string text;
    std::vector<TextShare> shares;
    std::vector<std::string> pieces; // of the shares, by index
};

JoinedField Generate(std::mt19937& random) {
    static const char* const kSeparators[] = {"\r\n", ", ", " ; ", "", " "};
    JoinedField field;
    const int words = 1 + static_cast<int>(random() % 7);
    for (int w = 0; w < words; ++w) {
        if (w > 0 || random() % 6 == 0) field.text += kSeparators[random() % 5];
        const std::string word = "w" + std::to_string(w) + std::string(random() % 3, 'x');
        if (random() % 4 != 0) {
            const std::size_t start = field.text.size();
            field.shares.push_back({nullptr, start, start + word.size(), SeparatorBefore(field.text, start)});
            field.pieces.push_back(word);
        }
        field.text += word;
    }
    return field;
}

// The export cuts a share where its stored separator and the text after it
// say; the one derivation for family files without marks finds pieces by
// their bytes. Both must part a piece alike, or a file read without marks
// would be written otherwise than one read with them.
TEST(ShareCutsTest, TheStoredCutIsTheOneTheSearchFinds) {
    std::mt19937 random(20261216);
    for (int round = 0; round < 3000; ++round) {
        const JoinedField field = Generate(random);
        for (std::size_t i = 0; i < field.shares.size(); ++i)
            for (const bool notes : {true, false})
                for (const bool ownText : {true, false}) {
                    const TextShare& share = field.shares[i];
                    const ShownPiece parted = PartedShare(field.text, share, notes, ownText);
                    const bool alone =
                        (share.start == 0 || parted.lead) && (share.end == field.text.size() || parted.trail);
                    const ShownPiece found = FindShownPiece(field.text, field.pieces[i],
                                                            ShownPieceSearch{!notes, ownText, share.start});
                    SCOPED_TRACE(testing::Message() << "text \"" << field.text << "\" piece " << field.pieces[i]
                                                    << " notes " << notes << " own text " << ownText);
                    ASSERT_EQ(alone, found && found.at == share.start);
                    if (!alone) continue;
                    EXPECT_EQ(parted.lead, found.lead);
                    EXPECT_EQ(parted.trail, found.trail);
                }
    }
}

// Cut after cut, as the export writes one kept line after another: every
// share left still shows its piece behind the separator it is stored with,
// which is the one the text holds before it, so that the next cut reads it.
TEST(ShareCutsTest, CutsKeepEveryOtherShareBehindTheSeparatorTheTextHolds) {
    std::mt19937 random(1216);
    for (int round = 0; round < 3000; ++round) {
        JoinedField field = Generate(random);
        const bool notes = random() % 2 == 0;
        std::vector<std::size_t> left(field.shares.size());
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
        std::shuffle(left.begin(), left.end(), random);
        const std::string before = field.text;
        while (!left.empty()) {
            const std::size_t i = left.back();
            left.pop_back();
            const ShownPiece piece = PartedShare(field.text, field.shares[i], notes, true);
            if ((piece.at > 0 && !piece.lead) || (piece.end < field.text.size() && !piece.trail)) continue;
            CutPartedPiece(field.text, field.shares, piece);
            for (const std::size_t o : left) {
                const TextShare& s = field.shares[o];
                SCOPED_TRACE(testing::Message() << "text \"" << before << "\" now \"" << field.text << "\" piece "
                                                << field.pieces[o]);
                ASSERT_EQ(field.text.substr(s.start, s.end - s.start), field.pieces[o]);
                ASSERT_EQ(s.separator, SeparatorBefore(field.text, s.start));
            }
        }
    }
}

} // namespace
