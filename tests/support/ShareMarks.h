#pragma once
// The share marks of a tree as written, unchecked, for tests that look at
// what the marks say (the passes read them checked, by ReadFieldShares).

#include <algorithm>
#include <vector>

#include "model/TagLines.h"
#include "model/TextShares.h"

namespace kgtest {

// The placed shares of the tree's NOTE (or SOUR) lines in the notes (or
// sources), by start.
inline std::vector<TextShare> MarkedShares(TTagNode* tree, bool notes) {
    std::vector<TextShare> shares;
    ForEachTagLine(tree, [&](TTagNode& line) {
        if ((line.Tag.view() != "NOTE" && line.Tag.view() != "SOUR") || ShareInNotes(line) != notes) return;
        TextShare share{&line};
        bool known = false;
        if (ReadShare(line, share, known) == ShareMark::Placed) shares.push_back(share);
    });
    std::stable_sort(shares.begin(), shares.end(), [](const TextShare& a, const TextShare& b) { return a.start < b.start; });
    return shares;
}

} // namespace kgtest
