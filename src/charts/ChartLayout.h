#pragma once
// The ancestor and descendant layouts of the poster charts: which frames
// exist, in which row and order they stand and how they are linked. X is
// left to the arrangement.
//
// - One ChartLayout is one layout run on one grid; its frames belong to the
//   FrameArena handed in.
// - TPerson::WorkNumber is the visit count the rules read (and in places set
//   back to 0). Beside it the run keeps its own count of frames per person that
//   is never set back: nobody gets more than 10 frames in one run, so marriage
//   cycles end. Visits of the start row, which place no frame, count against
//   the same bound, and a person with circular parentage gets no parents there
//   either, so a parent loop through the hourglass's rows ends as well.
// - A frame the ancestor layout declines is unlinked again: no link points to
//   a frame that stands in no row, except children beyond the descendant row
//   limit, which stay linked to their parents on purpose.
// - In the descendant layout only a person's first frame of the run places
//   children, so a person who is their own descendant ends the recursion.
// - The recursion goes once per generation; BuildPosterGrid (PosterGrid.h)
//   runs it on a thread with a large stack.

#include <unordered_map>
#include <utility>
#include <vector>

#include "charts/ChartOptions.h"
#include "charts/FrameGrid.h"

struct TPerson;

class ChartLayout {
public:
    ChartLayout(TArray& grid, FrameArena& arena, const ChartOptions& options)
        : grid_(grid), arena_(arena), o_(options) {}

    int MaxGenerationRow = -1;
    int ProbandRowOffset = 0;
    // When set, each person gets added the first time the layout counts it:
    // the caller can reset those marks without a walk over the family.
    std::vector<TPerson*>* CountedPersons = nullptr;
    // The children the line rule (ZuDruckendeNF) did not follow, with the row
    // they would have stood in: the poster tells how many it left out.
    std::vector<std::pair<TPerson*, int>> LineRuleRefused;

    // Ancestors.
    void PlaceAncestors(TRahmenData* q, int row, bool insert, int limit) { PlaceAncestorsAt(q, row, -1, insert, limit); }
    void PlaceAncestorsAt(TRahmenData* q, int r, int a, bool insert, int limit);
    void PlaceSiblingPartners(TRahmenData* s, int r, int j, bool withChildren, bool leftSide);
    void PlaceAncestorPartners(TRahmenData* q, TPerson* person, int r);

    // Descendants.
    void PlaceDescendants(TRahmenData* d, int row, int limit) { PlaceDescendantsAt(d, row, true, -1, limit); }
    void PlaceDescendantsOf(TRahmenData* d, int row, bool insert, int limit) { PlaceDescendantsAt(d, row, insert, -1, limit); }
    void InsertDescendants(TRahmenData* d, int row, int position, int limit) { PlaceDescendantsAt(d, row, true, position, limit); }
    void PlaceDescendantsAt(TRahmenData* d, int r, bool insert, int b, int limit);
    bool IsMateShown(const TPerson* person, const TPerson* mate) const;
    void PlaceProbandSiblings(TRahmenData* s, int r, bool fullSiblings, int limit);

    TRahmenData* NewFrame(TPerson* person) { return arena_.New(person); }

private:
    struct MainMates {
        int first = -1;
        int second = -1;
    };
    template <class Filter>
    MainMates ChooseMainMates(const TPerson* person, Filter shown) const;
    void Count(TPerson* person);
    bool Followed(const TPerson* parent, const TPerson* child) const;
    void Unlink(TRahmenData* frame);
    bool StandsInRow(const TRahmenData* frame) const;
    void PlaceSiblings(TRahmenData* q, int r, int a);
    void PlaceParents(TRahmenData* q, int r, int a, int limit);

    TArray& grid_;
    FrameArena& arena_;
    const ChartOptions& o_;
    std::unordered_map<const TPerson*, int> runCount_;
    std::unordered_map<const TPerson*, int> startRowVisits_; // kept apart: they do not count as shown
    std::unordered_map<const TPerson*, const TRahmenData*> firstDescendantFrame_;
};

// Whether the descendant layout shows the partners of person (and places
// children by partner): always without STPartnerNFL; with it by the line
// rule ZuDruckendeNF: 0 a man, 1 a person with a child of the same birth
// name (both present, case ignored), 2 everyone.
bool LineFollowed(const TPerson& person, const ChartOptions& options);

// Sort order of the start person's siblings: fewer visits first, then by
// birth (else baptism) date, undated last; a frame without person last.
int CompareSiblingFrames(const TRahmenData* a, const TRahmenData* b);

// Link helpers: parent -> child, and both ways for partners and siblings.
void LinkParent(TRahmenData* parent, TRahmenData* child);
void LinkPartners(TRahmenData* a, TRahmenData* b);
void LinkSiblings(TRahmenData* a, TRahmenData* b);
