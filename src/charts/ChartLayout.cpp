/*
 * Builds the frame grid for ancestor, hourglass and descendant charts. It makes a frame per shown
 * person, puts it into a grid row at a chosen index and links frames as parents, children,
 * partners and siblings, always on both sides. Ancestor placement recurses row by row through
 * PlaceAncestorsAt, PlaceSiblings and PlaceParents, with parents going into row r + 1. Descendant
 * placement recurses through PlaceDescendantsAt, with children also going into row r + 1.
 * TPerson::WorkNumber counts how often a person has been placed and decides both whether a person
 * is drawn again and whether their relatives are followed. runCount_, startRowVisits_ and
 * firstDescendantFrame_ bound the recursion.
 */
#include "charts/ChartLayout.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/CStrings.h"
#include "model/Dates.h"
#include "model/Person.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "platform/TextUtils.h"

namespace {

// A person is declined by the ancestor recursion once WorkNumber, or this run's count plus
// start-row visits, exceeds this bound.
constexpr int kVisitBound = 9;

bool Has(const FrameList& list, const TRahmenData* f) { return std::find(list.begin(), list.end(), f) != list.end(); }

// Erases every occurrence of the frame, not just the first.
void Remove(FrameList& list, const TRahmenData* f) { list.erase(std::remove(list.begin(), list.end(), f), list.end()); }

// Compares the parent pointers only, so two persons whose parents are both unknown also count as
// full siblings.
bool FullSibling(const TPerson* person, const TPerson* s) {
    return s && GetFather(s) == GetFather(person) && GetMother(s) == GetMother(person);
}

} // namespace

// Appends on both sides without a duplicate test; callers check Has or HasChild first where a link
// may already exist.
void LinkParent(TRahmenData* parent, TRahmenData* child) {
    parent->Children.push_back(child);
    child->Parents.push_back(parent);
}
void LinkPartners(TRahmenData* a, TRahmenData* b) {
    a->Partners.push_back(b);
    b->Partners.push_back(a);
}
void LinkSiblings(TRahmenData* a, TRahmenData* b) {
    a->Siblings.push_back(b);
    b->Siblings.push_back(a);
}

// WorkNumber is bumped on every call, while runCount_ counts this run. CountedPersons, which may
// be null, receives each person only on their first count in the run, so it holds no duplicates.
void ChartLayout::Count(TPerson* person) {
    ++person->WorkNumber;
    if (++runCount_[person] == 1 && CountedPersons) CountedPersons->push_back(person);
}

// A frame can carry a Row without standing in that row, for example after it was declined, so
// membership is checked in the grid itself.
bool ChartLayout::StandsInRow(const TRahmenData* frame) const {
    return frame->Row >= 1 && grid_.IndexOfFrame(frame->Row, frame) >= 0;
}

// Used when a frame is declined, so that no neighbour keeps a link to a frame that is never drawn.
// The neighbours' back-links go first, then the frame's own lists are cleared.
void ChartLayout::Unlink(TRahmenData* f) {
    for (TRahmenData* p : f->Parents) Remove(p->Children, f);
    for (TRahmenData* c : f->Children) Remove(c->Parents, f);
    for (TRahmenData* m : f->Partners) Remove(m->Partners, f);
    for (TRahmenData* s : f->Siblings) Remove(s->Siblings, f);
    f->Parents.clear();
    f->Children.clear();
    f->Partners.clear();
    f->Siblings.clear();
}

// Picks up to two shown mates. The best has the most children with the person, with ties going to
// the mate who has fewer mates of their own, and the mate displaced as best becomes second.
// Example: mates 0, 1, 2 with 1, 3 and 3 children, where mate 1 has two mates and mate 2 has one.
// Then best runs 0, 1, 2 and second runs -1, 0, 1, and the result is {1, 2}.
template <class Filter>
ChartLayout::MainMates ChartLayout::ChooseMainMates(const TPerson* person, Filter shown) const {
    int best = -1, second = -1;
    const int n = CountMates(person);
    for (int i = 0; i < n; ++i) {
        const TPerson* m = GetMate(person, i);
        if (!m || !shown(m)) continue;
        bool better = best < 0;
        if (!better) {
            const TPerson* b = GetMate(person, best);
            const int cm = CountChildrenWith(person, m), cb = CountChildrenWith(person, b);
            better = cm > cb || (cm == cb && CountMates(m) < CountMates(b));
        }
        if (better) {
            second = best;
            best = i;
        }
    }
    // A shown mate 0 fills whichever slot is still empty. A mate 0 that would only duplicate best
    // is removed again below.
    const TPerson* mate0 = GetMate(person, 0);
    if (mate0 && shown(mate0)) {
        if (best < 0) best = 0;
        if (second < 0) second = 0;
    }
    if (best == second) second = -1;
    // The pair is returned in index order, so first is not always the one with more children.
    if (second >= 0 && second < best) std::swap(best, second);
    return {best, second};
}

// ---- Ancestors ---------------------------------------------------------------------

void ChartLayout::PlaceAncestorsAt(TRahmenData* q, int r, int a, bool insert, int L) {
    // Beyond the generation limit, or for an empty frame, nothing is placed. A frame that does not
    // stand in a row is unlinked so the caller's links to it vanish.
    if ((L != -1 && r > L) || !q->Person) {
        if (!StandsInRow(q)) Unlink(q);
        return;
    }
    TPerson* person = q->Person;
    if (person->WorkNumber > kVisitBound || runCount_[person] + startRowVisits_[person] > kVisitBound) {
        // Declined: the caller's links to it go again.
        if (!StandsInRow(q)) Unlink(q);
        return;
    }
    // At the start row the frame already standing in row 1 for this person is used instead. It
    // takes the new frame's mark, the new frame is dropped, and only the parents are placed.
    if (r <= ProbandRowOffset + 1 && grid_.RowLength(1) > 0) {
        const int i = grid_.IndexOfPerson(1, person);
        TRahmenData* other = grid_.GetFrame(1, i);
        if (other && other != q) {
            other->Mark = q->Mark;
            if (!StandsInRow(q)) Unlink(q);
            q = other;
        }
        // The start row is not placed again, but it obeys the circular-parentage
        // test and the visit bound like every row: a parent loop through the
        // descendant rows of an hourglass would come back here without end.
        if (CheckCircularParentage(person)) {
            if (!StandsInRow(q)) Unlink(q);
            return;
        }
        ++startRowVisits_[person];
        PlaceParents(q, r, a, L);
        return;
    }
    // With insert, a negative index appends. Without insert the frame already stands in the row,
    // and its index is looked up for the sibling and parent placement below.
    if (insert) {
        if (a < 0) grid_.Append(r, q);
        else grid_.Insert(r, a, q);
    } else {
        a = grid_.IndexOfFrame(r, q);
    }
    // A row given earlier is kept, so q->Row can differ from r.
    if (q->Row < 1) q->Row = r;
    // A person in a parentage loop stays in the row, but is neither counted nor followed further.
    if (CheckCircularParentage(person)) return;
    // Taken before Count, so the sibling test can tell a repeat visit from the first.
    const bool countedBefore = person->WorkNumber > 0;
    Count(person);
    // On a repeat visit the climb stops when every existing one of father, paternal grandfather,
    // mother and maternal grandmother is already charted.
    if (person->WorkNumber > 1) {
        bool allShown = true;
        for (const TPerson* p : {GetFather(person), GetFather(GetFather(person)), GetMother(person),
                                 GetMother(GetMother(person))})
            if (p && p->WorkNumber <= 0) allShown = false;
        if (allShown) return;
    }
    const int sgl = o_.SiblingGenerationLimit;
    // -1 means no sibling generation limit; otherwise siblings are shown only up to sgl rows above
    // the proband row.
    if (o_.ATGeschwister && (sgl == -1 || r <= ProbandRowOffset + sgl)) {
        // On a first visit siblings are always placed. On a repeat visit they are placed only if
        // some sibling is uncharted or not yet linked to q.
        bool done = countedBefore;
        for (int i = 0; done && i < GetSiblingCount(person); ++i) {
            const TPerson* s = GetSibling(person, i);
            if (s && (s->WorkNumber <= 0 || !q->HasSibling(s))) done = false;
        }
        if (!done) {
            // A crossing sibling link ends this branch, parents included.
            if (grid_.HasCrossingSiblingLink(r, q)) return;
            PlaceSiblings(q, r, a);
        }
    }
    PlaceParents(q, r, a, L);
}

// Puts the person's full siblings beside q in row r. With ATGeschwisterPartner their partners also
// go into row r; with ATGeschwisterKinder their uncharted children go into row r - 1. partnerLeft
// records whether q's first partner stands left of q and decides on which side the additions go.
void ChartLayout::PlaceSiblings(TRahmenData* q, int r, int a) {
    TPerson* person = q->Person;
    const int qpos = grid_.IndexOfFrame(r, q);
    const bool partnerLeft = !q->Partners.empty() && grid_.IndexOfFrame(r, q->Partners.front()) >= 0 &&
                             grid_.IndexOfFrame(r, q->Partners.front()) < qpos;
    const int n = GetSiblingCount(person);
    if (q->IsFatherOfFirstChild()) {
        // P is q's index, or the index after it when the partner stands left of q.
        const int P = qpos + (partnerLeft ? 1 : 0);
        // A single start index for the siblings' children is computed before any insertion.
        const int j = grid_.ChildrenStartAfter(r, qpos);
        // Siblings are walked from the last, and each is inserted at the same P, so they end up in
        // sibling order.
        for (int i = n - 1; i >= 0; --i) {
            TPerson* s = GetSibling(person, i);
            if (!FullSibling(person, s) || q->HasSibling(s)) continue;
            TRahmenData* F = grid_.FindPersonInRow(r, s);
            // An existing frame for the sibling is reused when it stands next to q or already
            // stands with its siblings; otherwise a new frame is inserted.
            const bool reuse = F && (std::abs(grid_.IndexOfFrame(r, F) - grid_.IndexOfFrame(r, q)) <= 1 ||
                                     grid_.StandsWithSiblings(r, F, nullptr, nullptr));
            if (!reuse) {
                F = NewFrame(s);
                grid_.Insert(r, P, F);
            }
            Count(s);
            F->Row = r;
            if (F != q && !Has(q->Siblings, F)) LinkSiblings(q, F);
            if (o_.ATGeschwisterPartner) {
                PlaceSiblingPartners(F, r, j, true, !partnerLeft);
            } else if (o_.ATGeschwisterKinder) {
                int k = -1;
                bool first = true;
                for (int c = 0; c < GetChildCount(s); ++c) {
                    TPerson* child = GetChild(s, c);
                    // Row 1 has no row below it, so children are only added from row 2 up.
                    if (!child || child->WorkNumber > 0 || r <= 1) continue;
                    // k is fixed at the first child and then incremented, so one sibling's
                    // children stay together in order.
                    if (first) k = grid_.ChildrenStartAfter(r, grid_.IndexOfFrame(r, F));
                    first = false;
                    TRahmenData* C = NewFrame(child);
                    if (k < 0) grid_.Append(r - 1, C);
                    else grid_.Insert(r - 1, k++, C);
                    Count(child);
                    C->Row = r - 1;
                    LinkParent(F, C);
                }
            }
        }
        return;
    }
    // Without the father case, each sibling is inserted at q's index, pushing q right, so later
    // siblings end up further left. With a partner on the left, ++P puts them right of q instead,
    // in sibling order.
    int P = qpos;
    for (int i = 0; i < n; ++i) {
        TPerson* s = GetSibling(person, i);
        if (!FullSibling(person, s) || q->HasSibling(s)) continue;
        TRahmenData* F = NewFrame(s);
        // a < 0 means q was appended, so its siblings are appended too.
        if (a < 0) {
            grid_.Append(r, F);
        } else if (partnerLeft) {
            grid_.Insert(r, ++P, F);
        } else {
            grid_.Insert(r, P, F);
        }
        F->Row = r;
        LinkSiblings(q, F);
        Count(s);
        if (o_.ATGeschwisterPartner) {
            int j = -1;
            int p = -1;
            bool pTaken = false;
            const int mates = CountMates(s);
            for (int mi = 0; mi < mates; ++mi) {
                TPerson* M = GetMate(s, mi);
                TRahmenData* MF = nullptr;
                // Only uncharted mates get a frame. p is taken at the first such mate and is -1
                // when F is not in the row, in which case the mate is linked but not inserted.
                if (M && M->WorkNumber <= 0) {
                    MF = NewFrame(M);
                    if (!pTaken) {
                        p = grid_.IndexOfFrame(r, F);
                        pTaken = true;
                    }
                    if (p >= 0) {
                        // The first of two or more mates is the outer one. It goes left of F when
                        // partners stand left (p then follows F), and right of F otherwise; the
                        // other mates go on the opposite side.
                        const bool outer = mi == 0 && mates >= 2;
                        if (partnerLeft) {
                            if (outer) grid_.Insert(r, p++, MF);
                            else grid_.Insert(r, ++p, MF);
                        } else {
                            grid_.Insert(r, outer ? p + 1 : p, MF);
                        }
                    }
                    LinkPartners(F, MF);
                    Count(M);
                    MF->Row = r;
                    // Moves the next sibling's insertion point past the mate just added.
                    if (partnerLeft) ++P;
                }
                // j is computed once per sibling, at the first child of any mate. With partners
                // left the children follow the end of the earlier children in order; otherwise
                // each goes to the same j, so they end up in reverse order.
                if (o_.ATGeschwisterKinder && r > 1) {
                    std::vector<TRahmenData*> made;
                    const int nc = CountChildrenWith(s, M);
                    for (int c = 0; c < nc; ++c) {
                        TPerson* child = GetNthChildWith(s, c, M);
                        if (!child || child->WorkNumber > 0) continue;
                        if (j < 0) {
                            const int fpos = grid_.IndexOfFrame(r, F);
                            j = partnerLeft ? grid_.ChildrenEndBefore(r, fpos) : grid_.ChildrenStartAfter(r, fpos);
                        }
                        TRahmenData* C = NewFrame(child);
                        if (j < 0) grid_.Append(r - 1, C);
                        else if (partnerLeft) grid_.Insert(r - 1, ++j, C);
                        else grid_.Insert(r - 1, j, C);
                        Count(child);
                        C->Row = r - 1;
                        LinkParent(F, C);
                        if (MF) LinkParent(MF, C);
                        // Children of the same mate are linked pairwise as siblings.
                        for (TRahmenData* before : made) LinkSiblings(before, C);
                        made.push_back(C);
                    }
                }
            }
        } else if (o_.ATGeschwisterKinder && r > 1) {
            int j = -1;
            for (int c = 0; c < GetChildCount(s); ++c) {
                TPerson* child = GetChild(s, c);
                if (!child || child->WorkNumber > 0) continue;
                // Here j is also found once and incremented, so these children keep their order.
                if (j < 0) j = grid_.ChildrenEndBefore(r, grid_.IndexOfFrame(r, F));
                TRahmenData* C = NewFrame(child);
                if (j < 0) grid_.Append(r - 1, C);
                else grid_.Insert(r - 1, ++j, C);
                Count(child);
                C->Row = r - 1;
                LinkParent(F, C);
            }
        }
    }
}

void ChartLayout::PlaceParents(TRahmenData* q, int r, int a, int L) {
    // Parents are placed only below the generation limit L.
    if (!(L == -1 || r < L)) return;
    if (grid_.HasCrossingSiblingLink(r, q)) return;
    TPerson* person = q->Person;
    TPerson* father = GetFather(person);
    TPerson* mother = GetMother(person);
    const int sgl = o_.SiblingGenerationLimit;
    // With sibling links, each parent frame is linked to every child of that parent standing in
    // row r with fewer than two parents, not only to q.
    const bool siblingLinks = o_.ATGeschwister && !(sgl != -1 && r > ProbandRowOffset + sgl);
    TRahmenData* FF = nullptr;
    if (father) {
        FF = NewFrame(father);
        if (!siblingLinks) {
            if (!Has(FF->Children, q)) LinkParent(FF, q);
        } else {
            for (int i = 0; i < GetChildCount(father); ++i) {
                TPerson* c = GetChild(father, i);
                if (!c) continue;
                TRahmenData* G = grid_.FindPersonInRow(r, c);
                if (!G || G->Row != r || G->Parents.size() >= 2) continue;
                // A child of the father by another mother is not linked, and its WorkNumber is
                // reset to 0.
                if (GetMother(c) != mother) c->WorkNumber = 0;
                else if (!FF->HasChild(c)) LinkParent(FF, G);
            }
        }
        const int qpos = grid_.IndexOfFrame(r, q);
        const int last = grid_.RowLength(r) - 1;
        int s = -1;
        // m is the mother's index in the parents' row, if she already stands there.
        const int m = mother ? grid_.IndexOfPerson(r + 1, mother) : -1;
        // Both scans go over the whole row: each is made once, and only when asked.
        std::optional<int> startRight, endLeft;
        auto R = [&] { return startRight ? *startRight : *(startRight = grid_.ParentsStartFrom(r, qpos + 1)); };
        auto E = [&] { return endLeft ? *endLeft : *(endLeft = grid_.ParentsEndUpTo(r, qpos - 1)); };
        // byMother is set when the mother already stands between the parents of the frames left of
        // q and those of the frames right of q. At the row ends the missing side is open. The
        // father then goes right of a mother without partners, or at her index otherwise.
        const bool byMother = m >= 0 && (qpos == 0 || m > E()) && m < (qpos == last ? grid_.RowLength(r) : R());
        if (byMother) {
            s = grid_.GetFrame(r + 1, m)->Partners.empty() ? m + 1 : m;
        } else if (R() == E() + 1) {
            s = R();
        } else {
            // Otherwise the father goes at the parent of the first frame right of q that has one.
            // If that parent has its own parent in row r + 2 at index 1 or more,
            // ChildrenStartAfter for that grandparent is used instead. s stays -1, which appends,
            // when no such frame exists.
            for (int i = qpos + 1; i < grid_.RowLength(r); ++i) {
                const int o = grid_.FirstParentIndex(r + 1, grid_.GetFrame(r, i));
                if (o < 0) continue;
                const int t = grid_.FirstParentIndex(r + 2, grid_.GetFrame(r + 1, o));
                s = t >= 1 ? grid_.ChildrenStartAfter(r + 2, t) : o;
                break;
            }
        }
        // q->Row is used, not r, because a frame keeps a row given earlier.
        PlaceAncestorsAt(FF, q->Row + 1, s, true, L);
        // A declined father gets no partner link to the mother below.
        if (!StandsInRow(FF)) FF = nullptr;
        if (FF && o_.ATStiefeltern) {
            int sp = grid_.IndexOfFrame(r + 1, FF);
            for (int mi = 0; mi < CountMates(father); ++mi) {
                TPerson* M = GetMate(father, mi);
                if (!M || M == mother || M == person || FF->HasPartner(M)) continue;
                TRahmenData* MF = nullptr;
                if (M->WorkNumber > 0) {
                    MF = grid_.FindPersonInRow(r + 1, M);
                    if (!MF) {
                        MF = NewFrame(M);
                        // A mate who is charted but has no frame in the parents' row gets a frame,
                        // and WorkNumber is reset to 0 so that the test below lets her through.
                        M->WorkNumber = 0;
                    }
                } else {
                    MF = NewFrame(M);
                }
                // Only mates whose WorkNumber is exactly 0 go on, and only while the father stands
                // in the row. Each is placed at sp, left of the father, pushing him right.
                if (M->WorkNumber != 0 || sp < 0) continue;
                LinkPartners(FF, MF);
                // A father with no siblings has the step-mother's own ancestors placed by
                // recursion; otherwise she is only inserted.
                if (GetSiblingCount(father) < 1) {
                    PlaceAncestorsAt(MF, r + 1, sp, true, L);
                } else {
                    grid_.Insert(r + 1, sp, MF);
                }
                if (grid_.IndexOfFrame(r + 1, MF) < 0) continue; // declined by the visit bound
                Count(M);
                MF->Row = r + 1;
                if (o_.ATStiefgeschwister) {
                    const int mpos = grid_.IndexOfFrame(r + 1, MF);
                    const int before = grid_.ChildrenEndBefore(r + 1, mpos);
                    int j = before >= 0 ? before + 1 : grid_.ChildrenStartAfter(r + 1, mpos);
                    const int nc = CountChildrenWith(M, father);
                    for (int c = 0; c < nc; ++c) {
                        TPerson* child = GetNthChildWith(M, c, father);
                        if (!child || child->WorkNumber > 0) continue;
                        TRahmenData* C = NewFrame(child);
                        // Each step-sibling goes into q's row at the same index, clamped to 0, so
                        // they end up in reverse order.
                        grid_.Insert(r, std::max(j, 0), C);
                        Count(child);
                        C->Row = r;
                        LinkParent(FF, C);
                        LinkParent(MF, C);
                    }
                }
            }
        }
    }
    if (!mother) return;
    TRahmenData* MoF = NewFrame(mother);
    if (FF) {
        // The mother is put at the front of both partner lists, so the parents are each other's
        // first partner, which Partners.front() relies on elsewhere.
        FF->Partners.insert(FF->Partners.begin(), MoF);
        MoF->Partners.insert(MoF->Partners.begin(), FF);
    }
    if (!siblingLinks) {
        if (!Has(MoF->Children, q)) LinkParent(MoF, q);
    } else {
        // With sibling links, the mother is linked to each common child of the couple in row r
        // that still has fewer than two parents.
        const int nc = CountChildrenWith(mother, father);
        for (int i = 0; i < nc; ++i) {
            TPerson* c = GetNthChildWith(mother, i, father);
            if (!c) continue;
            TRahmenData* G = grid_.FindPersonInRow(r, c);
            if (G && G->Row == r && G->Parents.size() < 2 && !MoF->HasChild(c)) LinkParent(MoF, G);
        }
    }
    int s = -1;
    // When q was inserted at an index, the mother goes before the parent of the first frame with
    // parents right of q and all its siblings. Otherwise s = -1 appends her.
    if (a >= 0) {
        int l = grid_.IndexOfFrame(r, q);
        for (const TRahmenData* sib : q->Siblings) l = std::max(l, grid_.IndexOfFrame(r, sib));
        for (int i = l + 1; i < grid_.RowLength(r); ++i) {
            const int o = grid_.FirstParentIndex(r + 1, grid_.GetFrame(r, i));
            if (o >= 0) {
                s = o;
                break;
            }
        }
    }
    PlaceAncestorsAt(MoF, q->Row + 1, s, true, L);
    if (!StandsInRow(MoF) || !o_.ATStiefeltern) return;
    int sp = -1;
    for (int mi = 0; mi < CountMates(mother); ++mi) {
        TPerson* P = GetMate(mother, mi);
        if (!P || P == person || MoF->HasPartner(P)) continue;
        TRahmenData* PF = nullptr;
        if (P->WorkNumber > 0) {
            PF = grid_.FindPersonInRow(r + 1, P);
            if (!PF) {
                PF = NewFrame(P);
                // A mate charted elsewhere but without a frame in this row gets a frame, and
                // WorkNumber is reset to 0 so the test below admits him.
                P->WorkNumber = 0;
            }
        } else {
            PF = NewFrame(P);
        }
        if (sp == -1) sp = grid_.IndexOfFrame(r + 1, MoF);
        if (P->WorkNumber != 0 || sp < 0) continue;
        LinkPartners(MoF, PF);
        // A later mate goes right of the mother. Only the first mate, when no father stands, goes
        // left. Example: mother at 4 with no father. Mate 0 is placed at 4, the mother moves to 5
        // and sp becomes 5; the next mate is placed at 6 and sp becomes 6.
        const bool later = mi != 0 || FF;
        if (GetSiblingCount(mother) < 1) {
            int c;
            if (later) {
                c = sp + 1;
                sp = c;
            } else {
                c = sp;
                sp = sp + 1;
            }
            PlaceAncestorsAt(PF, r + 1, c, true, L);
        } else if (later) {
            grid_.Insert(r + 1, ++sp, PF);
        } else {
            grid_.Insert(r + 1, sp++, PF);
        }
        if (grid_.IndexOfFrame(r + 1, PF) < 0) continue; // declined by the visit bound
        Count(P);
        PF->Row = r + 1;
        if (o_.ATStiefgeschwister) {
            const int mpos = grid_.IndexOfFrame(r + 1, MoF);
            int j;
            if (later) {
                // A later step-father's children follow the children ending before the mother's
                // right neighbour, or are appended. The first one's children start at
                // FirstChildIndexPrevRow. Each goes to the same j, so they end up in reverse
                // order.
                const int before = grid_.ChildrenEndBefore(r + 1, mpos + 1);
                j = before >= 0 ? before + 1 : -1;
            } else {
                j = grid_.FirstChildIndexPrevRow(r + 1, mpos);
            }
            const int nc = CountChildrenWith(P, mother);
            for (int c = 0; c < nc; ++c) {
                TPerson* child = GetNthChildWith(P, c, mother);
                if (!child || child->WorkNumber > 0) continue;
                TRahmenData* C = NewFrame(child);
                if (j < 0) grid_.Append(r, C);
                else grid_.Insert(r, j, C);
                Count(child);
                C->Row = r;
                LinkParent(MoF, C);
                LinkParent(PF, C);
            }
        }
    }
}

// Places the partners of a sibling frame S in row r, and with withChildren their children from
// index j in row r - 1. Mates are taken in this order: the main mate, then the pass with X null
// for children without another parent, then the second mate, then the rest.
void ChartLayout::PlaceSiblingPartners(TRahmenData* S, int r, int j, bool withChildren, bool leftSide) {
    if (!S || !S->Person) return;
    TPerson* person = S->Person;
    const MainMates mm = ChooseMainMates(person, [](const TPerson*) { return true; });
    std::vector<int> order; // -2 stands for the pass of children without other parent
    if (mm.first >= 0) order.push_back(mm.first);
    order.push_back(-2);
    if (mm.second >= 0) order.push_back(mm.second);
    const int mates = CountMates(person);
    for (int i = 0; i < mates; ++i)
        if (i != mm.first && i != mm.second && GetMate(person, i)) order.push_back(i);
    int p0 = -1, p = -1;
    bool firstPresent = true;
    for (const int mi : order) {
        TPerson* X = mi >= 0 ? GetMate(person, mi) : nullptr;
        if (mi >= 0 && !X) continue;
        TRahmenData* XF = nullptr;
        if (X) {
            TRahmenData* XF0 = grid_.FindPersonInRow(r, X);
            const int rowLast = grid_.RowLength(r) - 1;
            // A new frame is made unless the mate already has one that is last in the row or
            // already S's partner.
            const bool makeNew = !XF0 || (grid_.IndexOfFrame(r, XF0) != rowLast && !S->HasPartnerFrame(XF0));
            XF = makeNew ? NewFrame(X) : XF0;
            // p0 is S's index at the first mate handled; p tracks the right end of the inserted
            // group.
            if (firstPresent) {
                p0 = grid_.IndexOfFrame(r, S);
                p = p0;
                firstPresent = false;
            }
            if (p >= 0) {
                // Every mate but the main one goes right of S. The main mate goes left, unless
                // leftSide is false and the person has fewer than two mates. A frame of the same
                // person already next to S on that side is reused.
                const bool right = mi != mm.first || (!leftSide && mates < 2);
                if (right) {
                    TRahmenData* next = grid_.GetFrame(r, p + 1);
                    if (next && next->Person == X) XF = XF0;
                    else if (makeNew) grid_.Insert(r, ++p, XF);
                } else {
                    TRahmenData* prev = grid_.GetFrame(r, p - 1);
                    if (prev && prev->Person == X) XF = XF0;
                    else if (makeNew) {
                        // Inserting at p0 pushes S right, so p is moved along.
                        grid_.Insert(r, p0, XF);
                        ++p;
                    }
                }
                if (!S->HasPartnerFrame(XF)) LinkPartners(S, XF);
                if (o_.ATPartnerPartner) {
                    for (int yi = 0; yi < CountMates(X); ++yi) {
                        TPerson* Y = GetMate(X, yi);
                        if (!Y || Y == person || Y->WorkNumber > 0) continue;
                        TRahmenData* YF = NewFrame(Y);
                        // A partner's other uncharted mates go on that partner's outer side:
                        // before the group when the partner stands left of S, at its right end
                        // otherwise.
                        if (grid_.IndexOfFrame(r, XF) < grid_.IndexOfFrame(r, S)) {
                            grid_.Insert(r, p0, YF);
                            ++p;
                        } else {
                            grid_.Insert(r, ++p, YF);
                        }
                        LinkPartners(YF, XF);
                        Count(Y);
                        YF->Row = r;
                    }
                }
                Count(X);
                XF->Row = r;
            }
        }
        if (withChildren && o_.ATGeschwisterKinder && r > 1) {
            const int nc = CountChildrenWith(person, X);
            for (int c = 0; c < nc; ++c) {
                TPerson* child = GetNthChildWith(person, c, X);
                if (!child || child->WorkNumber > 0) continue;
                TRahmenData* C = NewFrame(child);
                // j is computed lazily, at the first child actually placed.
                if (j < 0) j = grid_.ChildrenStartAfter(r, grid_.IndexOfFrame(r, S));
                if (j < 0) grid_.Append(r - 1, C);
                else grid_.Insert(r - 1, j++, C);
                Count(child);
                C->Row = r - 1;
                LinkParent(S, C);
                // The other parent is linked only if its frame has been given a row.
                if (XF && XF->Row > 0) LinkParent(XF, C);
            }
        }
    }
}

void ChartLayout::PlaceAncestorPartners(TRahmenData* q, TPerson* P, int r) {
    if (!P || CountMates(P) == 0) return;
    // Without a frame, P's frame in row r is looked up.
    if (!q) q = grid_.GetFrame(r, grid_.IndexOfPerson(r, P));
    if (!q) return;
    const MainMates mm = ChooseMainMates(P, [](const TPerson*) { return true; });
    std::vector<int> order;
    if (mm.first >= 0) order.push_back(mm.first);
    if (mm.second >= 0) order.push_back(mm.second);
    for (int i = 0; i < CountMates(P); ++i)
        if (i != mm.first && i != mm.second) order.push_back(i);
    int nextRight = -1;
    for (const int mi : order) {
        TPerson* X = GetMate(P, mi);
        if (!X) continue;
        TRahmenData* XF = nullptr;
        if (X->WorkNumber > 0) {
            XF = grid_.FindPersonInRow(r, X);
            if (!XF) continue;
        } else {
            XF = NewFrame(X);
            // The main mate goes at q's index, left of q. The others go right of q, starting at q
            // + 1 in order. An already charted mate is linked only if it stands in row r.
            if (mi == mm.first) {
                grid_.Insert(r, grid_.IndexOfFrame(r, q), XF);
            } else {
                if (nextRight < 0) nextRight = grid_.IndexOfFrame(r, q) + 1;
                grid_.Insert(r, nextRight++, XF);
            }
        }
        if (!q->HasPartnerFrame(XF)) LinkPartners(q, XF);
        if (o_.ATPartnerPartner) {
            for (int yi = 0; yi < CountMates(X); ++yi) {
                TPerson* Y = GetMate(X, yi);
                if (!Y || Y == P) continue;
                TRahmenData* YF = grid_.FindPersonInRow(r, Y);
                if (!YF) {
                    YF = NewFrame(Y);
                    const int xpos = grid_.IndexOfFrame(r, XF);
                    if (xpos < grid_.IndexOfFrame(r, q)) {
                        // A partner's mate goes on the partner's far side from q. On the right,
                        // nextRight is moved past it so later mates do not land between the two.
                        grid_.Insert(r, xpos, YF); // on the partner's outer side
                    } else {
                        grid_.Insert(r, xpos + 1, YF);
                        nextRight = std::max(nextRight, xpos + 2);
                    }
                }
                if (!XF->HasPartnerFrame(YF)) LinkPartners(YF, XF);
                Count(Y);
                YF->Row = r;
            }
        }
        Count(X);
        XF->Row = r;
    }
}

// ---- Descendants ---------------------------------------------------------------------

bool LineFollowed(const TPerson& P, const ChartOptions& o) {
    // Without STPartnerNFL every line is followed. Mode 0 follows only persons with Sex 1. Mode 1
    // follows a person with a birth name that at least one child shares, ignoring case. Mode 2
    // follows all. Other modes follow none.
    if (!o.STPartnerNFL) return true;
    switch (o.ZuDruckendeNF) {
    case 0: return P.Sex == 1;
    case 1:
        if (IsEmptyText(P.BirthName.c_str())) return false;
        for (int i = 0; i < GetChildCount(&P); ++i) {
            const TPerson* c = GetChild(&P, i);
            if (c && !IsEmptyText(c->BirthName.c_str()) &&
                CompareStringsNoCase(c->BirthName.c_str(), P.BirthName.c_str()) == 0)
                return true;
        }
        return false;
    case 2: return true;
    default: return false;
    }
}

// Decides whether child c continues P's line. Mode 0 needs P to be c's father, mode 1 the same
// birth name ignoring case; other modes accept every child. A null child is never followed.
bool ChartLayout::Followed(const TPerson* P, const TPerson* c) const {
    if (!c) return false;
    switch (o_.ZuDruckendeNF) {
    case 0: return GetFather(c) == P;
    case 1: return CompareStringsNoCase(c->BirthName.c_str(), P->BirthName.c_str()) == 0;
    default: return true;
    }
}

bool ChartLayout::IsMateShown(const TPerson* P, const TPerson* M) const {
    if (!P) return false;
    // A mate is shown when IndexOfPartner finds them, or when at least one common child is
    // followed. M may be null for the pass of children without another parent.
    if (IndexOfPartner(P, M) >= 0) return true;
    const int n = CountChildrenWith(P, M);
    for (int i = 0; i < n; ++i)
        if (Followed(P, GetNthChildWith(P, i, M))) return true;
    return false;
}

void ChartLayout::PlaceDescendantsAt(TRahmenData* D, int r, bool insert, int b, int L) {
    // Places D in row r at b, or appends when b < 0, then its mates beside it and its followed
    // children in row r + 1. Rows past the limit L are not entered.
    if ((L != -1 && L < r) || !D->Person) return;
    TPerson* P = D->Person;
    if (insert) {
        if (b < 0) grid_.Append(r, D);
        else grid_.Insert(r, b, D);
    }
    Count(P);
    D->Row = r;
    // Only the first frame of a person places children: ends own-descendant loops.
    const bool firstFrame = firstDescendantFrame_.emplace(P, D).first->second == D;
    // When no mates are shown, children are placed only from the person's first frame and only on
    // the first count (WorkNumber 1). Children refused by the line rule are recorded with the row
    // they would have had.
    if (!o_.STPartner || !LineFollowed(*P, o_) || CountMates(P) == 0) {
        if (P->WorkNumber != 1 || !firstFrame) return;
        for (int i = 0; i < GetChildCount(P); ++i) {
            TPerson* c = GetChild(P, i);
            if (!Followed(P, c)) {
                if (c) LineRuleRefused.emplace_back(c, D->Row + 1);
                continue;
            }
            TRahmenData* C = NewFrame(c);
            LinkParent(D, C);
            PlaceDescendants(C, D->Row + 1, L);
        }
        return;
    }
    MainMates mm = ChooseMainMates(P, [&](const TPerson* m) { return IsMateShown(P, m); });
    bool partnerRight = false;
    if (!D->Partners.empty()) {
        const TRahmenData* fp = D->Partners.front();
        int h = -1;
        for (int i = 0; i < CountMates(P) && h < 0; ++i)
            if (GetMate(P, i) == fp->Person && fp->Person) h = i;
        // D's existing first partner, if it is one of P's mates, becomes the first main mate, and
        // the former first becomes second.
        if (h >= 0 && h != mm.first) {
            mm.second = mm.first;
            mm.first = h;
        }
        const int fpos = grid_.IndexOfFrame(r, fp);
        // partnerRight is true unless that partner stands in the row left of D.
        partnerRight = h >= 0 && !(fpos >= 0 && fpos < grid_.IndexOfFrame(r, D));
    }
    // k is the start of D's children in the next row, and N0 that row's first frame, both taken
    // before any insertion.
    int k = grid_.NextRowChildrenStartAfter(r, grid_.IndexOfFrame(r, D));
    TRahmenData* N0 = grid_.GetFrame(r + 1, 0);
    std::vector<int> order; // -2: the pass of children without other parent
    order.push_back(mm.first);
    order.push_back(-2);
    order.push_back(mm.second);
    for (int i = 0; i < CountMates(P); ++i)
        if (i != mm.first && i != mm.second) order.push_back(i);
    bool nullDone = false;
    int p = grid_.IndexOfFrame(r, D), q = p;
    for (std::size_t pass = 0; pass < order.size(); ++pass) {
        const int mi = order[pass];
        // A missing main mate (-1) is skipped. The pass without a mate runs at most once, through
        // nullDone.
        if (mi == -1) continue;
        TPerson* M = mi >= 0 ? GetMate(P, mi) : nullptr;
        if (!M && nullDone) continue;
        if (!IsMateShown(P, M)) continue;
        TRahmenData* MF = nullptr;
        bool mfNew = false;
        if (M) {
            if (M->WorkNumber <= 0) {
                MF = NewFrame(M);
                mfNew = true;
            } else {
                // When the mate is already charted, the existing frame is used only if it stands
                // within two places of b (or of the row end) and is not yet P's partner. Example:
                // b = 5 and the mate at 3 gives |5 - 3| = 2, so the frame is reused; at 2 a new
                // frame is made. A mate already partnered to D is handled as no mate.
                TRahmenData* MF0 = grid_.GetFrame(r, grid_.IndexOfPerson(r, M));
                if (MF0 && MF0->HasPartnerFrame(D)) {
                    M = nullptr;
                } else {
                    const int u = b < 0 ? grid_.RowLength(r) : b;
                    if (!MF0 || std::abs(u - grid_.IndexOfFrame(r, MF0)) > 2 || MF0->HasPartner(P)) {
                        MF = NewFrame(M);
                        mfNew = true;
                    } else {
                        MF = MF0;
                    }
                }
            }
        }
        // p is D's index; q follows the right end of D's group as mates are added.
        if (pass == 0) {
            p = grid_.IndexOfFrame(r, D);
            q = p;
        }
        if (M) {
            LinkPartners(D, MF);
            if (mfNew) {
                // The first new mate goes left of D. Later ones go right of the group, or left at
                // p when D's existing partner stands right.
                if (pass == 0) {
                    grid_.Insert(r, p, MF);
                    ++q;
                } else if (!partnerRight) {
                    grid_.Insert(r, ++q, MF);
                } else {
                    grid_.Insert(r, p, MF);
                    ++q;
                }
            }
            Count(M);
        }
        // Children come only from D's first frame, and not when both P and the mate have each been
        // counted more than once.
        if (firstFrame && (P->WorkNumber <= 1 || !M || M->WorkNumber <= 1)) {
            const int mfpos = MF ? grid_.IndexOfFrame(r, MF) : -1;
            const bool mateLeft = MF && mfpos >= 0 && mfpos < grid_.IndexOfFrame(r, D);
            const int nc = CountChildrenWith(P, M);
            for (int i = 0; i < nc; ++i) {
                TPerson* c = GetNthChildWith(P, i, M);
                if (!Followed(P, c)) {
                    if (c) LineRuleRefused.emplace_back(c, D->Row + 1);
                    continue;
                }
                // An existing child frame in row r + 1 is reused only when it fits. With b < 0 it
                // must stand with its siblings. With b >= 0 it is dropped when it lies left of
                // where D's children start, when b is 0 and it stands at index 2 or beyond, or
                // when it is not the last child and its first partner has parents.
                TRahmenData* CF = grid_.FindPersonInRow(r + 1, c);
                if (CF) {
                    const int cpos = grid_.IndexOfFrame(r + 1, CF);
                    if (b < 0) {
                        if (!grid_.StandsWithSiblings(r + 1, CF, MF, D)) CF = nullptr;
                    } else if (cpos < grid_.NextRowChildrenStartAfter(r, b) || (b == 0 && cpos >= 2) ||
                               (i != nc - 1 && !CF->Partners.empty() && !CF->Partners.front()->Parents.empty())) {
                        CF = nullptr;
                    }
                }
                const bool newChild = !CF;
                if (newChild) CF = NewFrame(c);
                LinkParent(D, CF);
                if (MF) LinkParent(MF, CF);
                const int dpos = grid_.IndexOfFrame(r, D);
                const int anchor = MF ? grid_.IndexOfFrame(r, MF) : dpos;
                int cp;
                // With b other than 0, a reused child keeps its place. A new child follows the
                // children ending before a left mate, or otherwise starts after the mate's (or
                // D's) children; without such an index it is placed without one.
                if (b != 0) {
                    if (!newChild) {
                        cp = grid_.IndexOfFrame(r + 1, CF);
                    } else if (mateLeft) {
                        const int e = grid_.NextRowChildrenEndBefore(r, anchor);
                        cp = e >= 0 ? e + 1 : grid_.NextRowChildrenStartAfter(r, dpos);
                    } else {
                        cp = grid_.NextRowChildrenStartAfter(r, anchor);
                    }
                    if (cp < 0) PlaceDescendantsOf(CF, D->Row + 1, newChild, L);
                    else PlaceDescendantsAt(CF, D->Row + 1, newChild, cp, L);
                    continue;
                }
                // With b == 0: a mate on the left puts a new child at index 0; an empty next row
                // places without an index; the first three passes place at N0's current index;
                // later passes go after D's last child.
                if (mateLeft) {
                    cp = newChild ? 0 : grid_.IndexOfFrame(r + 1, CF);
                } else if (!N0) {
                    PlaceDescendantsOf(CF, D->Row + 1, newChild, L);
                    continue;
                } else if (pass < 3) {
                    cp = grid_.IndexOfFrame(r + 1, N0);
                } else {
                    const int last = grid_.LastChildIndexNextRow(r, dpos);
                    cp = last >= 0 ? last + 1 : grid_.NextRowChildrenStartAfter(r, dpos);
                }
                PlaceDescendantsAt(CF, D->Row + 1, newChild, cp, L);
                // k is shifted when a child is inserted at or before it.
                if (k >= cp) ++k;
            }
        }
        // A newly placed mate's other uncharted mates get frames beside the mate, on the side away
        // from D. In mode 2 that mate's children with each of them are placed as well.
        if (M && mfNew && o_.STPartnerPartner) {
            for (int qi = 0; qi < CountMates(M); ++qi) {
                TPerson* Q = GetMate(M, qi);
                if (Q == P) continue;
                TRahmenData* QF = Q && Q->WorkNumber <= 0 ? NewFrame(Q) : nullptr;
                const bool mfLeft = grid_.IndexOfFrame(r, MF) < grid_.IndexOfFrame(r, D);
                if (QF) {
                    if (mfLeft) {
                        grid_.Insert(r, p, QF);
                        ++q;
                    } else {
                        grid_.Insert(r, ++q, QF);
                    }
                    Count(Q);
                    LinkPartners(QF, MF);
                    Count(Q);
                    QF->Row = r;
                }
                if (o_.ZuDruckendeNF == 2 && (M->WorkNumber <= 1 || !Q || Q->WorkNumber <= 1)) {
                    // k now marks where this mate's children start in the next row.
                    k = grid_.NextRowChildrenStartAfter(r, grid_.IndexOfFrame(r, MF));
                    const int ne = CountChildrenWith(M, Q);
                    for (int e = 0; e < ne; ++e) {
                        TPerson* E = GetNthChildWith(M, e, Q);
                        if (!E) continue;
                        TRahmenData* EF = NewFrame(E);
                        LinkParent(MF, EF);
                        if (QF) LinkParent(QF, EF);
                        const bool left = grid_.IndexOfFrame(r, MF) < grid_.IndexOfFrame(r, D);
                        if (b == 0) {
                            if (left) {
                                InsertDescendants(EF, D->Row + 1, 0, L);
                                ++k;
                            } else {
                                InsertDescendants(EF, D->Row + 1, k, L);
                            }
                        } else if (b >= 1) {
                            InsertDescendants(EF, D->Row + 1, k, L);
                        } else if (left) {
                            const int at = grid_.NextRowChildrenStartAfter(r, grid_.IndexOfFrame(r, QF ? QF : MF));
                            PlaceDescendantsAt(EF, D->Row + 1, true, at, L);
                        } else {
                            PlaceDescendants(EF, D->Row + 1, L);
                        }
                    }
                }
            }
        }
        // The mate is counted again here and given row r; a pass without a mate sets nullDone so
        // that it happens only once.
        if (M) {
            Count(M);
            MF->Row = r;
        } else {
            nullDone = true;
        }
    }
}

// Three-way order for sorting siblings. Frames without a person go last. Otherwise a smaller
// WorkNumber comes first, then the earlier birth date, using GetExtraText(p, 1) when the birth
// date is empty. A sibling without any date goes after one with a date.
int CompareSiblingFrames(const TRahmenData* a, const TRahmenData* b) {
    const bool aNone = !a || !a->Person, bNone = !b || !b->Person;
    if (aNone || bNone) return aNone == bNone ? 0 : (aNone ? 1 : -1);
    const auto va = static_cast<std::int32_t>(a->Person->WorkNumber);
    const auto vb = static_cast<std::int32_t>(b->Person->WorkNumber);
    if (va != vb) return va < vb ? -1 : 1;
    auto date = [](const TPerson* p) {
        const char* d = p->BirthDate.c_str();
        return IsEmptyText(d) ? GetExtraText(p, 1) : d;
    };
    const char* da = date(a->Person);
    const char* db = date(b->Person);
    const bool ua = IsEmptyText(da), ub = IsEmptyText(db);
    if (ua || ub) return ua == ub ? 0 : (ua ? 1 : -1);
    // Dates are compared through DateSortKey, not as text.
    const auto ka = DateSortKey(da), kb = DateSortKey(db);
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

// Collects S and its siblings. With fullSiblings these are the father's children with the mother,
// or the mother's children from GetNthChildWith with a null partner; otherwise all siblings. They
// are sorted with CompareSiblingFrames and each is placed as a descendant root in row r.
void ChartLayout::PlaceProbandSiblings(TRahmenData* S, int r, bool fullSiblings, int L) {
    TPerson* person = S->Person;
    FrameList list{S};
    auto add = [&](TPerson* s) {
        // A person already in the list, S included, is not added twice.
        if (s && FrameListIndexOfPerson(&list, s) < 0) list.push_back(NewFrame(s));
    };
    TPerson* father = GetFather(person);
    TPerson* mother = GetMother(person);
    if (fullSiblings && father) {
        for (int i = 0; i < CountChildrenWith(father, mother); ++i) add(GetNthChildWith(father, i, mother));
    } else if (fullSiblings && mother) {
        for (int i = 0; i < CountChildrenWith(mother, nullptr); ++i) add(GetNthChildWith(mother, i, nullptr));
    } else {
        for (int i = 0; i < GetSiblingCount(person); ++i) add(GetSibling(person, i));
    }
    if (list.size() > 1)
        std::sort(list.begin(), list.end(),
                  [](const TRahmenData* x, const TRahmenData* y) { return CompareSiblingFrames(x, y) < 0; });
    for (TRahmenData* f : list) {
        // Resetting WorkNumber makes the next Count set it to 1, which PlaceDescendantsAt requires
        // before it places children.
        f->Person->WorkNumber = 0;
        f->Mark = 0;
        // A sibling that already stands in row r is only linked to S and not placed again.
        TRahmenData* existing = grid_.GetFrame(r, grid_.IndexOfPerson(r, f->Person));
        if (!existing) {
            if (f != S && !Has(S->Siblings, f)) LinkSiblings(S, f);
            PlaceDescendants(f, r, L);
        } else if (f != S && existing != S && !Has(S->Siblings, existing)) {
            LinkSiblings(S, existing);
        }
    }
}
