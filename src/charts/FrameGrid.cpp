/*
 * Keeps the rows of frames of a poster chart and answers the layouts' questions about where frames
 * and their relatives stand. Positions come from a lazy per-row index. Every row carries a version
 * drawn from one global counter, and Index stamps each frame with that version and its position. A
 * cached position counts only while the frame's stamp equals its row's current version. Append,
 * Insert and Delete keep the stamps right in place when the row's index is current, and otherwise
 * give the row a new version so the next query stamps it again; this holds only while each frame
 * stands in one row at a time.
 */
#include "charts/FrameGrid.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "model/Person.h"
#include "model/Relatives.h"

namespace {

bool ListShows(const FrameList& list, const TPerson* person) {
    return std::any_of(list.begin(), list.end(), [&](const TRahmenData* f) { return f && f->Person == person; });
}

bool Contains(const FrameList& list, const TRahmenData* frame) {
    return std::find(list.begin(), list.end(), frame) != list.end();
}

// Returned by RowFrames for a row outside the grid or an emptied slot, so callers can loop over it
// without a null test.
const FrameList kEmptyRow;

// Row versions are unique across all grids, so a frame's stamp names one row state.
std::uint64_t NextVersion() {
    // Starts at 0 and is raised before use, so the first version is 1 and 0 stays free to mean "no
    // stamp" in IndexStamp and "never built" in RowIndex::builtFor.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

} // namespace

bool TRahmenData::HasSibling(const TPerson* person) const { return ListShows(Siblings, person); }

// A null person never counts as a child here.
bool TRahmenData::HasChild(const TPerson* person) const { return person && ListShows(Children, person); }

bool TRahmenData::HasPartner(const TPerson* person) const { return ListShows(Partners, person); }

bool TRahmenData::HasPartnerFrame(const TRahmenData* frame) const { return Contains(Partners, frame); }

// The first child frame that shows a person decides. Only when no such frame exists is the
// person's own first child, found through GetChild, read instead; false when neither exists.
bool TRahmenData::IsFatherOfFirstChild() const {
    for (const TRahmenData* c : Children)
        if (c && c->Person) return GetFather(c->Person) == Person;
    const int n = GetChildCount(Person);
    for (int i = 0; i < n; ++i)
        if (TPerson* child = GetChild(Person, i)) return GetFather(child) == Person;
    return false;
}

// The frames are held by unique_ptr, so a returned pointer stays valid when the vector grows,
// until the arena itself is freed.
TRahmenData* FrameArena::New(TPerson* person) {
    frames_.push_back(std::make_unique<TRahmenData>(person));
    return frames_.back().get();
}

int FrameListIndexOfPerson(const FrameList* list, const TPerson* person) {
    if (!list) return -1;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] && (*list)[i]->Person == person) return static_cast<int>(i);
    return -1;
}

// ---- Rows ---------------------------------------------------------------------------

FrameList* TArray::RowList(int row) const {
    // Null both outside 1..RowCount and for a slot that AdoptRowsReversed emptied.
    if (row < 1 || row > RowCount()) return nullptr;
    return rows_[static_cast<std::size_t>(row - 1)].get();
}

// Rows up to row are added with a fresh version each and an index never built, so their first
// query stamps them; an emptied slot gets a new list but keeps its version.
FrameList& TArray::EnsureRow(int row) {
    while (RowCount() < row) {
        rows_.push_back(std::make_unique<FrameList>());
        versions_.push_back(NextVersion());
        index_.emplace_back();
    }
    auto& slot = rows_[static_cast<std::size_t>(row - 1)];
    if (!slot) slot = std::make_unique<FrameList>();
    return *slot;
}

// Every stamp in the row now differs from the row's version, so IndexOfFrame gives -1 for its
// frames until Index stamps the row again.
void TArray::Changed(int row) { versions_[static_cast<std::size_t>(row - 1)] = NextVersion(); }

// A frame stands in one row at a time: its stamp says where its position is good.
const TArray::RowIndex* TArray::Index(int row) const {
    const FrameList* list = RowList(row);
    if (!list) return nullptr;
    const auto i = static_cast<std::size_t>(row - 1);
    RowIndex& index = index_[i];
    const std::uint64_t version = versions_[i];
    // Walked from the back so that a frame standing twice ends with its first position; e.g. a
    // frame at 2 and 5 is stamped 5, then 2. Null entries are skipped, and the mutable fields let
    // const queries stamp.
    if (index.builtFor != version) {
        for (int k = static_cast<int>(list->size()) - 1; k >= 0; --k) {
            const TRahmenData* f = (*list)[static_cast<std::size_t>(k)];
            if (!f) continue;
            f->IndexStamp = version;
            f->IndexPosition = k;
        }
        index.builtFor = version;
    }
    return &index;
}

const FrameList& TArray::RowFrames(int row) const {
    const FrameList* list = RowList(row);
    return list ? *list : kEmptyRow;
}

int TArray::RowLength(int row) const { return static_cast<int>(RowFrames(row).size()); }

int TArray::MaxRowLength() const {
    int best = 0;
    for (int r = 1; r <= RowCount(); ++r) best = std::max(best, RowLength(r));
    return best;
}

TRahmenData* TArray::GetFrame(int row, int position) const {
    const FrameList& list = RowFrames(row);
    if (position < 0 || position >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(position)];
}

TPerson* TArray::GetPerson(int row, int position) const {
    TRahmenData* f = GetFrame(row, position);
    return f ? f->Person : nullptr;
}

void TArray::Append(int row, TRahmenData* frame) {
    if (row < 1) return;
    const auto i = static_cast<std::size_t>(row - 1);
    // Read before EnsureRow, so a row this call creates or refills counts as not current.
    const bool current = row <= RowCount() && rows_[i] && index_[i].builtFor == versions_[i];
    FrameList& list = EnsureRow(row);
    list.push_back(frame);
    // E.g. appending to a row of 3 with a built index stamps the frame with position 3 and keeps
    // the version, so no rebuild follows. A null frame or a stale index gives the row a new
    // version instead.
    if (current && frame) {
        // An appended frame moves nobody: the index stays good with one entry more.
        frame->IndexStamp = versions_[i];
        frame->IndexPosition = static_cast<int>(list.size()) - 1;
    } else {
        Changed(row);
    }
}

void TArray::Insert(int row, int position, TRahmenData* frame) {
    if (row < 1) return;
    const auto i = static_cast<std::size_t>(row - 1);
    const bool current = row <= RowCount() && rows_[i] && index_[i].builtFor == versions_[i];
    FrameList& list = EnsureRow(row);
    // A position past the end appends and a negative one inserts at the front: in a row of 3, 10
    // becomes 3 and -2 becomes 0.
    const int at = std::clamp(position, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + at, frame);
    const std::uint64_t version = versions_[i];
    // A frame stamped for another row state keeps the old way: the row is indexed again when asked.
    if (!current || !frame || (frame->IndexStamp != 0 && frame->IndexStamp != version)) {
        Changed(row);
        return;
    }
    // The frames behind move one place on; a frame standing twice keeps its first place
    // (from the back, so a second place next to the first is not taken for it).
    for (int k = static_cast<int>(list.size()) - 1; k > at; --k) {
        const TRahmenData* f = list[static_cast<std::size_t>(k)];
        if (f && f->IndexStamp == version && f->IndexPosition == k - 1) f->IndexPosition = k;
    }
    // A frame already in the row was shifted by the loop when its first place lay at or behind at,
    // so the smaller of the two values is its new first place.
    if (frame->IndexStamp == version) {
        frame->IndexPosition = std::min(frame->IndexPosition, at);
    } else {
        frame->IndexStamp = version;
        frame->IndexPosition = at;
    }
}

void TArray::Delete(int row, int position) {
    FrameList* list = RowList(row);
    if (!list || position < 0 || position >= static_cast<int>(list->size())) return;
    const auto i = static_cast<std::size_t>(row - 1);
    const TRahmenData* gone = (*list)[static_cast<std::size_t>(position)];
    list->erase(list->begin() + position);
    const std::uint64_t version = versions_[i];
    // With the index not built the stamps are stale anyway, and a new version is all that is
    // needed.
    if (index_[i].builtFor != version) {
        Changed(row);
        return;
    }
    // Forward order suffices here: places only move down, so a frame counted at k+1 becomes k
    // exactly once.
    for (int k = position; k < static_cast<int>(list->size()); ++k) {
        const TRahmenData* f = (*list)[static_cast<std::size_t>(k)];
        if (f && f->IndexStamp == version && f->IndexPosition == k + 1) f->IndexPosition = k;
    }
    if (gone && gone->IndexStamp == version && gone->IndexPosition == position) {
        // Its first place went: a later one counts, else it stands no longer in the row.
        const auto later = std::find(list->begin() + position, list->end(), gone);
        if (later != list->end()) {
            gone->IndexPosition = static_cast<int>(later - list->begin());
        } else {
            // Stamp 0 matches no version, so the frame reads as not in this row.
            gone->IndexStamp = 0;
            gone->IndexPosition = -1;
        }
    }
}

int TArray::IndexOfFrame(int row, const TRahmenData* frame) const {
    // Builds the row's index first if needed; -1 for a null frame, a missing row or a frame whose
    // stamp names another row state.
    if (!frame || !Index(row)) return -1;
    return frame->IndexStamp == versions_[static_cast<std::size_t>(row - 1)] ? frame->IndexPosition : -1;
}

// A linear scan by person in which the first frame in the row wins, unlike FindPersonInRow, which
// returns the last.
int TArray::IndexOfPerson(int row, const TPerson* person) const {
    const FrameList& list = RowFrames(row);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->Person == person) return static_cast<int>(i);
    return -1;
}

TRahmenData* TArray::FindPersonInRow(int row, const TPerson* person) const {
    const FrameList& list = RowFrames(row);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it && (*it)->Person == person) return *it;
    return nullptr;
}

// Rows are searched from the last to the first, and within a row the rightmost frame is taken.
TRahmenData* TArray::FindPerson(const TPerson* person) const {
    for (int r = RowCount(); r >= 1; --r)
        if (TRahmenData* f = FindPersonInRow(r, person)) return f;
    return nullptr;
}

// Every count is reset before any is raised, so a person standing in several frames ends with the
// total and earlier counts do not add up. Persons shown in no frame keep their old WorkNumber.
void CountFrameVisits(const TArray& grid) {
    for (int r = 1; r <= grid.RowCount(); ++r)
        for (TRahmenData* f : grid.RowFrames(r))
            if (f && f->Person) f->Person->WorkNumber = 0;
    for (int r = 1; r <= grid.RowCount(); ++r)
        for (TRahmenData* f : grid.RowFrames(r))
            if (f && f->Person) ++f->Person->WorkNumber;
}

// ---- Clean-up passes ------------------------------------------------------------------

void TArray::PullPartnersTogether() {
    // Only a frame with no parent frames and exactly one partner is moved, and only towards a
    // partner in the same row that has at most two partners.
    for (int r = RowCount(); r >= 1; --r) {
        for (int i = RowLength(r) - 1; i >= 0; --i) {
            TRahmenData* f = GetFrame(r, i);
            if (!f || !f->Parents.empty() || f->Partners.size() != 1) continue;
            TRahmenData* partner = f->Partners.front();
            const int b = IndexOfFrame(r, partner);
            if (b < 0 || partner->Partners.size() > 2) continue;
            // Inserting at b puts f just left of the partner, who moves to b+1; deleting the old
            // place i, left of b, then shifts both down. E.g. i=1, b=4 leaves f at 3 and the
            // partner at 4. Insert keeps f's first place at 1 and Delete then finds its later
            // place, so the index stays current.
            if (i < b && b - i > 1) {
                Insert(r, b, f);
                Delete(r, i);
            } else if (i > b && i - b > 1) {
                Delete(r, i);
                Insert(r, b + 1, f);
            }
        }
    }
}

void TArray::ClosePartnerGaps(int distance) {
    for (int r = RowCount(); r >= 1; --r) {
        const FrameList& row = RowFrames(r);
        for (int j = static_cast<int>(row.size()) - 1; j >= 1; --j) {
            TRahmenData* p = row[static_cast<std::size_t>(j)];
            TRahmenData* q = row[static_cast<std::size_t>(j - 1)];
            if (!p || !q || p->Partners.empty() || !Contains(p->Partners, q)) continue;
            // Neighbours q (left) and p (right) that are partners are set exactly distance apart
            // when their X differ by more; pairs with a child frame in common are left where they
            // are.
            if (std::llabs(static_cast<long long>(p->X) - q->X) <= distance) continue;
            const bool common = std::any_of(p->Children.begin(), p->Children.end(),
                                            [&](const TRahmenData* c) { return Contains(q->Children, c); });
            if (common) continue;
            // With q.X=100, p.X=400 and distance 150, p normally moves to 250. When p has no
            // siblings but several partners, q moves to 250 instead.
            if (p->Siblings.empty() && p->Partners.size() > 1)
                q->X = p->X - distance;
            else
                p->X = q->X + distance;
        }
    }
}

// Tells whether a sibling link joins a frame left of the frame's position k with one right of it.
// Only this row counts, since PositionAt gives -1 for a sibling stamped for another row.
bool TArray::HasCrossingSiblingLink(int row, const TRahmenData* frame) const {
    const int k = IndexOfFrame(row, frame);
    if (k < 0) return false;
    const FrameList& list = RowFrames(row);
    const int n = static_cast<int>(list.size());
    const std::uint64_t version = versions_[static_cast<std::size_t>(row - 1)];
    // The shorter side is scanned: in a row of 10, k=3 reads positions 0 to 2 and k=7 reads 8 and
    // 9.
    if (k <= n - 1 - k) {
        for (int i = 0; i < k; ++i)
            for (const TRahmenData* s : list[static_cast<std::size_t>(i)]->Siblings)
                if (PositionAt(version, s) > k) return true;
        return false;
    }
    // The layouts link siblings both ways, so a link over k shows from its right
    // end as well; the shorter side is read (a frame counts at its first place).
    for (int j = k + 1; j < n; ++j) {
        const TRahmenData* f = list[static_cast<std::size_t>(j)];
        if (PositionAt(version, f) != j) continue;
        for (const TRahmenData* s : f->Siblings) {
            const int i = PositionAt(version, s);
            if (i >= 0 && i < k) return true;
        }
    }
    return false;
}

bool TArray::StandsWithSiblings(int row, const TRahmenData* frame, const TRahmenData* parentA,
                                const TRahmenData* parentB) const {
    if (!frame) return false;
    // After the swap a single given parent is always parentB.
    if (!parentB) std::swap(parentA, parentB);
    const FrameList& list = RowFrames(row);
    const int k = IndexOfFrame(row, frame);
    const int n = static_cast<int>(list.size());
    // With parent frames given, only the nearest frame on each side that has parent frames is
    // compared, passing over frames without parents. It matches when it has parentB and either
    // parentA too or, with parentA null, just one parent.
    if (parentB) {
        auto matches = [&](const TRahmenData* f) {
            if (!Contains(f->Parents, parentB)) return false;
            return parentA ? Contains(f->Parents, parentA) : f->Parents.size() == 1;
        };
        for (int i = k - 1; i >= 0; --i) {
            const TRahmenData* f = list[static_cast<std::size_t>(i)];
            if (f->Parents.empty()) continue;
            if (matches(f)) return true;
            break;
        }
        // A frame not in the row gives k=-1, so the left loop ran no steps and the answer is
        // false.
        if (k < 0) return false;
        for (int i = k + 1; i < n; ++i) {
            const TRahmenData* f = list[static_cast<std::size_t>(i)];
            if (f->Parents.empty()) continue;
            return matches(f);
        }
        return false;
    }
    // Without parent frames the persons' father and mother are compared instead, over the run of
    // neighbours without parent frames on each side.
    if (k < 0) return false;
    const TPerson* father = GetFather(frame->Person);
    const TPerson* mother = GetMother(frame->Person);
    auto sameParents = [&](const TRahmenData* f) {
        return GetFather(f->Person) == father && GetMother(f->Person) == mother;
    };
    for (int i = k - 1; i >= 0; --i) {
        const TRahmenData* f = list[static_cast<std::size_t>(i)];
        if (!f->Parents.empty()) break;
        if (sameParents(f)) return true;
    }
    for (int i = k + 1; i < n; ++i) {
        const TRahmenData* f = list[static_cast<std::size_t>(i)];
        if (!f->Parents.empty()) break;
        if (sameParents(f)) return true;
    }
    return false;
}

// E.g. source rows A, B, C and own rows D, E become C, B, A, D, E, so the numbers of the own rows
// grow by the source's row count. The source keeps its row count with null slots.
void TArray::AdoptRowsReversed(TArray& source) {
    std::vector<std::unique_ptr<FrameList>> rows;
    rows.reserve(source.rows_.size() + rows_.size());
    for (auto it = source.rows_.rbegin(); it != source.rows_.rend(); ++it) rows.push_back(std::move(*it));
    for (auto& row : rows_) rows.push_back(std::move(row));
    rows_ = std::move(rows);
    // Both grids get new versions and unbuilt indexes, so every old stamp goes stale and positions
    // are stamped again on the next query.
    versions_.assign(rows_.size(), 0);
    index_.assign(rows_.size(), RowIndex{});
    for (auto& v : versions_) v = NextVersion();
    source.versions_.assign(source.rows_.size(), 0);
    source.index_.assign(source.rows_.size(), RowIndex{});
    for (auto& v : source.versions_) v = NextVersion();
}

// ---- Neighbourhood queries --------------------------------------------------------------

int TArray::ExtremeChildIndex(const TRahmenData* frame, int childRow, bool smallest) const {
    if (!frame || !Index(childRow)) return -1;
    return ExtremePosition(frame, versions_[static_cast<std::size_t>(childRow - 1)], smallest);
}

// Children standing in another row than the one of childVersion have no matching stamp and are
// skipped; -1 when none stands there.
int TArray::ExtremePosition(const TRahmenData* frame, std::uint64_t childVersion, bool smallest) {
    int best = -1;
    if (!frame) return best;
    for (const TRahmenData* c : frame->Children) {
        const int i = PositionAt(childVersion, c);
        if (i < 0) continue;
        if (best < 0 || (smallest ? i < best : i > best)) best = i;
    }
    return best;
}

// The leftmost child, in row r-1, of the frame at (r, p); LastChildIndexNextRow gives the
// rightmost one in row r+1.
int TArray::FirstChildIndexPrevRow(int r, int p) const { return ExtremeChildIndex(GetFrame(r, p), r - 1, true); }

int TArray::LastChildIndexNextRow(int r, int p) const { return ExtremeChildIndex(GetFrame(r, p), r + 1, false); }

// Takes the first frame right of p in row r that has children in row r-1 and returns the leftmost
// of those children. Gives -1 when there is none or row r-1 does not exist; versions_[r-2] is row
// r-1's version.
int TArray::ChildrenStartAfter(int r, int p) const {
    const FrameList& list = RowFrames(r);
    if (!Index(r - 1)) return -1;
    const std::uint64_t version = versions_[static_cast<std::size_t>(r - 2)];
    for (int i = std::max(p + 1, 0); i < static_cast<int>(list.size()); ++i) {
        const int c = ExtremePosition(list[static_cast<std::size_t>(i)], version, true);
        if (c >= 0) return c;
    }
    return -1;
}

int TArray::ChildrenEndBefore(int r, int p) const {
    const FrameList& list = RowFrames(r);
    if (!Index(r - 1)) return -1;
    const std::uint64_t version = versions_[static_cast<std::size_t>(r - 2)];
    // A p past the row's end is clamped to its last frame.
    for (int i = std::min(p - 1, static_cast<int>(list.size()) - 1); i >= 0; --i) {
        const int c = ExtremePosition(list[static_cast<std::size_t>(i)], version, false);
        if (c >= 0) return c;
    }
    return -1;
}

// The leftmost child in row r+1 of the nearest frame right of p is moved left along partner links
// in that row until no partner stands further left. E.g. a child at 5 with a partner at 4, who has
// one at 2, gives 2. Each step lowers pos, so the loop ends.
int TArray::NextRowChildrenStartAfter(int r, int p) const {
    int pos = -1;
    for (int i = std::max(p + 1, 0); i < RowLength(r) && pos < 0; ++i)
        pos = ExtremeChildIndex(GetFrame(r, i), r + 1, true);
    if (pos < 0) return -1;
    for (;;) {
        int best = pos;
        for (const TRahmenData* m : GetFrame(r + 1, pos)->Partners) {
            const int i = IndexOfFrame(r + 1, m);
            if (i >= 0 && i < best) best = i;
        }
        if (best == pos) return pos;
        pos = best;
    }
}

// Mirror of NextRowChildrenStartAfter: the rightmost child, then rightwards along partners, with
// each step raising pos.
int TArray::NextRowChildrenEndBefore(int r, int p) const {
    int pos = -1;
    for (int i = std::min(p - 1, RowLength(r) - 1); i >= 0 && pos < 0; --i)
        pos = ExtremeChildIndex(GetFrame(r, i), r + 1, false);
    if (pos < 0) return -1;
    for (;;) {
        int best = pos;
        for (const TRahmenData* m : GetFrame(r + 1, pos)->Partners) {
            const int i = IndexOfFrame(r + 1, m);
            if (i > best) best = i;
        }
        if (best == pos) return pos;
        pos = best;
    }
}

// The leftmost of the frame's parent frames in row, and LastParentIndex the rightmost; both give
// -1 when none stands there.
int TArray::FirstParentIndex(int row, const TRahmenData* frame) const {
    if (!frame || !RowList(row)) return -1;
    int best = -1;
    for (const TRahmenData* f : frame->Parents) {
        const int i = IndexOfFrame(row, f);
        if (i >= 0 && (best < 0 || i < best)) best = i;
    }
    return best;
}

int TArray::LastParentIndex(int row, const TRahmenData* frame) const {
    if (!frame || !RowList(row)) return -1;
    int best = -1;
    for (const TRahmenData* f : frame->Parents) best = std::max(best, IndexOfFrame(row, f));
    return best;
}

// The two row-wide scans of the ancestor layout: the version of the parents' row is read once.
int TArray::ParentsStartFrom(int r, int p) const {
    // The leftmost position in row r+1 of a parent of any frame from p rightwards. With none found
    // the result is RowLength(r+1), one past that row's end; versions_[r] is row r+1's version.
    int best = -1;
    const FrameList& list = RowFrames(r);
    if (Index(r + 1)) {
        const std::uint64_t version = versions_[static_cast<std::size_t>(r)];
        for (int i = std::max(p, 0); i < static_cast<int>(list.size()); ++i) {
            const TRahmenData* f = list[static_cast<std::size_t>(i)];
            if (!f) continue;
            for (const TRahmenData* parent : f->Parents) {
                const int k = PositionAt(version, parent);
                if (k >= 0 && (best < 0 || k < best)) best = k;
            }
            if (best == 0) break; // nothing lies further left
        }
    }
    return best < 0 ? RowLength(r + 1) : best;
}

int TArray::ParentsEndUpTo(int r, int p) const {
    int best = -1;
    const FrameList& list = RowFrames(r);
    if (Index(r + 1)) {
        const std::uint64_t version = versions_[static_cast<std::size_t>(r)];
        const int rightmost = RowLength(r + 1) - 1;
        // The scan stops once the rightmost place of row r+1 is reached; with no parent found the
        // result is 0.
        for (int i = std::min(p, static_cast<int>(list.size()) - 1); i >= 0 && best < rightmost; --i) {
            const TRahmenData* f = list[static_cast<std::size_t>(i)];
            if (!f) continue;
            for (const TRahmenData* parent : f->Parents) best = std::max(best, PositionAt(version, parent));
        }
    }
    return best < 0 ? 0 : best;
}

// The rightmost of the first frame of the father and the first frame of the mother in row; -1 when
// neither stands there.
int TArray::ParentIndexOfPerson(int row, const TPerson* person) const {
    if (!person) return -1;
    int best = -1;
    if (const TPerson* father = GetFather(person)) best = std::max(best, IndexOfPerson(row, father));
    if (const TPerson* mother = GetMother(person)) best = std::max(best, IndexOfPerson(row, mother));
    return best;
}

// ---- Dump --------------------------------------------------------------------------------

std::string DumpGrid(const TArray& grid, std::string (*namer)(const TPerson*)) {
    // emplace keeps the first entry, so a frame standing twice is named by its first place.
    std::unordered_map<const TRahmenData*, std::pair<int, int>> where;
    for (int r = 1; r <= grid.RowCount(); ++r)
        for (int i = 0; i < grid.RowLength(r); ++i) where.emplace(grid.GetFrame(r, i), std::make_pair(r, i));
    // An empty link list prints "-", a link to a frame in no row of the grid "?", and the others
    // row.position, comma-separated.
    auto links = [&](const FrameList& list) {
        if (list.empty()) return std::string("-");
        std::string s;
        for (const TRahmenData* f : list) {
            if (!s.empty()) s += ',';
            auto it = where.find(f);
            s += it == where.end() ? std::string("?")
                                   : std::to_string(it->second.first) + "." + std::to_string(it->second.second);
        }
        return s;
    };
    std::string out;
    for (int r = 1; r <= grid.RowCount(); ++r) {
        out += "row " + std::to_string(r) + ":\n";
        for (int i = 0; i < grid.RowLength(r); ++i) {
            const TRahmenData* f = grid.GetFrame(r, i);
            // Each line reads "  pos name x=X p=parents m=partners c=children s=siblings".
            out += "  " + std::to_string(i) + " " + namer(f->Person) + " x=" + std::to_string(f->X) +
                   " p=" + links(f->Parents) + " m=" + links(f->Partners) + " c=" + links(f->Children) +
                   " s=" + links(f->Siblings) + "\n";
        }
    }
    return out;
}
