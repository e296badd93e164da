/*
 * Sets the horizontal positions of the frames in the grid's 1-based rows within a poster width. It
 * starts at the first row of greatest length w. Pass A goes from w in the chosen direction, and
 * pass B covers the rows on the other side, moving away from w. An X of 1 marks a frame not yet
 * placed. Each row keeps its frames in order, about 1.1 frame widths apart, between MinX and MaxX.
 */
#include "charts/Arrangement.h"

#include <cstdint>
#include <vector>

#include "charts/ChartRounding.h"
#include "charts/FrameGrid.h"
#include "model/Person.h"
#include "model/Relatives.h"

using charts::R;
using charts::T;

namespace {

constexpr std::int32_t kUnplaced = 1;

// F, P and d come from the frame width, poster width and row length. Positions are left edges (the
// last frame's MaxX is P - F). Before R, F 100, P 1000 and d 3 give MinX 0, 110, 220 and MaxX 680,
// 790, 900.
struct RowMetrics {
    double F;
    std::int32_t P;
    int d;
    std::int32_t MinX(int k) const { return R(k * 1.1 * F); }
    std::int32_t MaxX(int k) const { return R(P - ((d - k) * 1.1 - 0.1) * F); }
};

bool Placed(const TRahmenData* f) { return f->X != kUnplaced; }

int ChartedChildren(const TRahmenData* f) {
    int n = 0;
    // Only children with a positive WorkNumber count.
    auto count = [&](const TPerson* c) {
        if (c && c->WorkNumber > 0) ++n;
    };
    if (f->Parents.size() >= 2) {
        const TPerson* a = f->Parents[0]->Person;
        const TPerson* b = f->Parents[1]->Person;
        const int m = CountChildrenWith(a, b);
        for (int i = 0; i < m; ++i) count(GetNthChildWith(a, i, b));
    } else if (CountParents(f->Person) == 1) {
        const TPerson* a = f->Parents[0]->Person;
        const int m = CountChildrenWith(a, nullptr);
        for (int i = 0; i < m; ++i) count(GetNthChildWith(a, i, nullptr));
    } else {
        const TPerson* a = f->Parents[0]->Person;
        const int m = GetChildCount(a);
        for (int i = 0; i < m; ++i) count(GetChild(a, i));
    }
    return n;
}

void PassARow(const TArray& grid, int row, int longest, const RowMetrics& m) {
    const FrameList& frames = grid.RowFrames(row);
    for (int k = m.d - 1; k >= 0; --k) {
        TRahmenData* f = frames[static_cast<std::size_t>(k)];
        std::int32_t x = f->X;
        // In the longest row every frame starts at MinX(k), whatever it held, which packs the row
        // from the left.
        if (m.d == longest) {
            x = m.MinX(k);
        } else if (!Placed(f) && !f->Children.empty()) {
            double sum = 0;
            for (const TRahmenData* c : f->Children) sum += c->X;
            // The frame goes 0.55F left of its children's mean when the last child's other parent
            // is already placed, else 0.55F right; a mean of 500 with F 100 gives 445 or 555.
            const double mean = R(sum / static_cast<double>(f->Children.size()));
            const TRahmenData* c = f->Children.back();
            if (c->Parents.size() == 1) {
                x = static_cast<std::int32_t>(mean);
            } else {
                const TRahmenData* other = nullptr;
                if (c->Parents[0] == f) other = c->Parents[1];
                else if (c->Parents[1] == f) other = c->Parents[0];
                if (other) x = Placed(other) ? R(mean - 0.55 * m.F) : R(mean + 0.55 * m.F);
            }
        }
        // Unplaced or too far right goes to MaxX(k); MinX(k) is applied after, so it wins if the
        // two clash.
        if (x == kUnplaced || x > m.MaxX(k)) x = m.MaxX(k);
        if (x < m.MinX(k)) x = m.MinX(k);
        if (k < m.d - 1) {
            // The frame to the right was set earlier in this sweep, so k must end about 1.1F left
            // of it, but never below MinX(k).
            std::int32_t limit = T(frames[static_cast<std::size_t>(k + 1)]->X - 1.1 * m.F);
            if (limit < m.MinX(k)) limit = m.MinX(k);
            if (x > limit) x = limit;
        }
        f->X = x;
    }
}

// The rooms pass B's limits add up over the unplaced frames between a frame and
// its nearest placed neighbour, summed as the limits sum them, step by step:
// left[j] after j frames, rounded up or cut; right[j] likewise.
struct PassBRooms {
    // Index j counts unplaced frames in between. Left rooms start at 0 and right rooms at F, since
    // a frame's own width lies right of its position.
    std::vector<std::int32_t> leftCut, leftUp, rightCut, rightUp;
    PassBRooms(int d, const RowMetrics& m) {
        const auto n = static_cast<std::size_t>(d) + 1;
        leftCut.assign(n, 0);
        leftUp.assign(n, 0);
        rightCut.assign(n, T(m.F));
        rightUp.assign(n, R(m.F));
        for (std::size_t j = 1; j < n; ++j) {
            leftCut[j] = T(leftCut[j - 1] + 1.1 * m.F);
            leftUp[j] = leftUp[j - 1] + R(1.1 * m.F);
            rightCut[j] = rightCut[j - 1] + R(1.1 * m.F);
            rightUp[j] = rightUp[j - 1] + R(1.1 * m.F);
        }
    }
};

// The four limits of pass B; roundUp: the second sweep's rounding of the rooms.
// left and right: the nearest placed frames beside k (-1 for none).
std::int32_t LimitPassB(const FrameList& frames, int k, std::int32_t x, const RowMetrics& m, bool roundUp, int left,
                        int right, const PassBRooms& rooms) {
    if (x < m.MinX(k)) x = m.MinX(k);
    std::int32_t g = 0;
    if (left < 0) {
        g = (roundUp ? rooms.leftUp : rooms.leftCut)[static_cast<std::size_t>(k)];
    } else {
        const TRahmenData* n = frames[static_cast<std::size_t>(left)];
        g = (roundUp ? rooms.leftUp : rooms.leftCut)[static_cast<std::size_t>(k - 1 - left)];
        // With a placed left neighbour, x must start one 1.1F step past it plus room for the k - 1
        // - left frames between.
        g = roundUp ? g + R(1.1 * m.F + n->X) : T(g + 1.1 * m.F + n->X);
    }
    if (x < g) x = g;
    if (x > m.MaxX(k)) x = m.MaxX(k);
    const std::vector<std::int32_t>& rightRooms = roundUp ? rooms.rightUp : rooms.rightCut;
    std::int32_t o = 0;
    if (right < 0) {
        // With no placed frame on the right, the d - 1 - k frames after k and k's own width must
        // fit before P.
        o = m.P - rightRooms[static_cast<std::size_t>(m.d - 1 - k)];
    } else {
        const TRahmenData* n = frames[static_cast<std::size_t>(right)];
        o = R(n->X - 0.1 * m.F - rightRooms[static_cast<std::size_t>(right - 1 - k)]);
    }
    // The right limit is applied last, so it wins over the left one when they clash.
    if (x > o) x = o;
    return x;
}

// Nearest placed frame left of each position, as the frames stand now.
std::vector<int> PlacedBefore(const FrameList& frames) {
    std::vector<int> before(frames.size(), -1);
    int last = -1;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        before[k] = last;
        if (Placed(frames[k])) last = static_cast<int>(k);
    }
    return before;
}

// Each sweep runs right to left: the frames left of k are as the sweep found
// them, the ones right of k as it left them.
void PassBRow(const TArray& grid, int row, const RowMetrics& m) {
    const FrameList& frames = grid.RowFrames(row);
    const PassBRooms rooms(m.d, m);
    std::vector<int> before = PlacedBefore(frames);
    int after = -1;
    for (int k = m.d - 1; k >= 0; --k) {
        TRahmenData* f = frames[static_cast<std::size_t>(k)];
        if (!f->Parents.empty()) {
            const int n = ChartedChildren(f);
            std::int64_t sum = 0;
            for (const TRahmenData* p : f->Parents) sum += p->X;
            // The sum is divided as integers first: parents at 100 and 331 give 215, not 215.5.
            const auto a = static_cast<double>(sum / static_cast<std::int64_t>(f->Parents.size()));
            // Each charted child beyond the first shifts the frame 0.55F right (3 children with F
            // 100 give 110); with none it moves 0.55F left.
            f->X = R(a + (n - 1) * 0.55 * m.F);
        }
        if (Placed(f)) f->X = LimitPassB(frames, k, f->X, m, false, before[static_cast<std::size_t>(k)], after, rooms);
        if (Placed(f)) after = k;
    }
    // Recomputed so the second sweep sees the placements the first sweep left.
    before = PlacedBefore(frames);
    after = -1;
    for (int k = m.d - 1; k >= 0; --k) {
        TRahmenData* f = frames[static_cast<std::size_t>(k)];
        // Frames still unplaced start from half the poster width and use the second sweep's
        // rounding of the rooms.
        if (!Placed(f)) f->X = LimitPassB(frames, k, T(m.P * 0.5), m, true, before[static_cast<std::size_t>(k)], after, rooms);
        if (Placed(f)) after = k;
    }
}

} // namespace

void ArrangeFramesHorizontally(TArray& grid, double frameWidth, std::int32_t posterWidth, bool upward) {
    const int longest = grid.MaxRowLength();
    if (longest == 0) return;
    // Finds the first row, counting from 1, whose length is the longest.
    int w = 1;
    while (grid.RowLength(w) != longest) ++w;
    const int step = upward ? 1 : -1;
    auto metrics = [&](int row) { return RowMetrics{frameWidth, posterWidth, grid.RowLength(row)}; };
    // With upward, pass A runs from w towards higher rows and pass B from w - 1 down to 1;
    // otherwise the other way round.
    for (int row = w; row >= 1 && row <= grid.RowCount(); row += step) PassARow(grid, row, longest, metrics(row));
    for (int row = w - step; row >= 1 && row <= grid.RowCount(); row -= step) PassBRow(grid, row, metrics(row));
}
