/*
 * Builds a poster's frame grid from a start person on a thread with a large stack. BuildPosterGrid
 * packs the inputs into a Job, and RunWithLargeStack runs Build on that thread. Any exception
 * Build throws is kept in the Job and rethrown on the caller's thread. Kind 2 lays out descendants
 * only. Other kinds place the start row and then the ancestors; kind 3 first lays the descendants
 * into a separate grid and takes it over reversed. Persons' WorkNumber is shared by all the
 * layouts, and RunMarks and Renumber reset and recount it between steps.
 */
#include "charts/PosterGrid.h"

#include <pthread.h>

#include <exception>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include "charts/Arrangement.h"
#include "charts/ChartLayout.h"
#include "charts/ChartRounding.h"
#include "model/Person.h"
#include "model/Relations.h"
#include "model/Relatives.h"

namespace {

// 2 << 30 bytes, that is 2 GiB, the stack size asked for the layout thread.
constexpr std::size_t kLayoutStack = std::size_t{2} << 30; // reserved, touched only as deep as needed

// Everyone whose WorkNumber a run may have raised since its family-wide clear:
// the persons with frames and those a layout counted. Clearing them instead of
// walking the whole family again keeps a run's cost to the persons it shows.
struct RunMarks {
    // Its frames' persons are the ones Clear resets along with the counted list.
    const FrameArena& arena;
    // Each layout handed to Watch keeps this vector's address, so the vector must outlive those
    // layouts.
    std::vector<TPerson*> counted;

    void Watch(ChartLayout& layout) { layout.CountedPersons = &counted; }
    void Clear() const {
        for (const auto& f : arena.Frames())
            if (f->Person) f->Person->WorkNumber = 0;
        for (TPerson* p : counted) p->WorkNumber = 0;
    }
};

// Recounts WorkNumber as the number of frames each person has in the grid, and sets each frame's
// Row to its current row index so Row matches the frame's position after rows are reordered. A
// person standing in two frames ends with WorkNumber 2.
void Renumber(TArray& grid, const RunMarks& marks) {
    marks.Clear();
    for (int r = 1; r <= grid.RowCount(); ++r)
        for (TRahmenData* f : grid.RowFrames(r)) {
            ++f->Person->WorkNumber;
            f->Row = r;
        }
}

// Carries the inputs into the worker thread and the results and any caught exception back out; it
// lives on the caller's stack for the whole run.
struct Job {
    TPerson* start;
    int kind;
    const ChartOptions* options;
    // Set from BuildPosterGrid's frameWidth.
    double F;
    PosterGrid* out;
    std::exception_ptr error;
    std::vector<std::pair<TPerson*, int>> refused; // by the line rule, with their rows
    int limit = -1;                                // the descendant rows' limit
};

// Moves the layout's refused persons into the job; clearing them keeps a repeated call on the same
// layout from adding them twice.
void KeepRefused(Job& job, ChartLayout& layout) {
    job.refused.insert(job.refused.end(), layout.LineRuleRefused.begin(), layout.LineRuleRefused.end());
    layout.LineRuleRefused.clear();
}

// The refused children and their descendants within the row limit that stand
// in no frame, each counted once.
int CountLeftOut(const Job& job, const TArray& grid) {
    // With no refused child nothing was left out, and the grid is not scanned.
    if (job.refused.empty()) return 0;
    std::unordered_set<const TPerson*> shown;
    for (int r = 1; r <= grid.RowCount(); ++r)
        for (const TRahmenData* f : grid.RowFrames(r))
            if (f && f->Person) shown.insert(f->Person);
    // Guards against persons reachable along several lines or through loops, so each is counted
    // once.
    std::unordered_set<const TPerson*> seen;
    // Reversed so that popping from the back takes the refused persons in their stored order.
    std::vector<std::pair<TPerson*, int>> todo(job.refused.rbegin(), job.refused.rend());
    int leftOut = 0;
    while (!todo.empty()) {
        const auto [person, row] = todo.back();
        todo.pop_back();
        // A limit of -1 means no row limit. With limit 3, a refused child in row 3 is looked at
        // and its children in row 4 are skipped; a skipped person is not marked seen.
        if ((job.limit != -1 && row > job.limit) || !seen.insert(person).second) continue;
        // Shown persons are not counted, but their children are still walked.
        if (!shown.count(person)) ++leftOut;
        for (int i = 0; i < GetChildCount(person); ++i)
            if (TPerson* c = GetChild(person, i)) todo.emplace_back(c, row + 1);
    }
    return leftOut;
}

// Fills the start row h. With siblings wanted, every child of the parents is placed, from the last
// child index down. Without parents, the start and its siblings are placed. With no siblings
// wanted, only the start frame is placed, and only under ATPartner. startFrame is a reference so
// the hourglass can swap in a frame already in the row.
void PlaceStartRow(ChartLayout& layout, TArray& grid, TPerson* start, TRahmenData*& startFrame, int h, bool hourglass,
                   const ChartOptions& o) {
    // Siblings are off when ATGwNichtAlleGen limits the generations to fewer than one.
    const bool siblingsWanted = o.ATGeschwister && !(o.ATGwNichtAlleGen && o.ATGwMaxAnzGen < 1);
    TPerson* father = GetFather(start);
    TPerson* mother = GetMother(start);
    // A child with a frame in the start row keeps it in the hourglass (with
    // either parent) and is skipped in the ancestor poster.
    auto handle = [&](TPerson* c) {
        TRahmenData* used = nullptr;
        // A negative index means the child has no frame in row h yet.
        const int i = grid.IndexOfPerson(h, c);
        if (i < 0) {
            ++c->WorkNumber;
            // The start person reuses the frame Build made; everyone else gets a new one.
            used = c == start ? startFrame : layout.NewFrame(c);
            grid.Append(h, used);
            used->Row = h;
        } else if (hourglass) {
            used = grid.GetFrame(h, i);
        }
        if (used && o.ATPartner) layout.PlaceAncestorPartners(used, c, h);
    };
    if (siblingsWanted && father) {
        for (int i = CountChildrenWith(father, mother) - 1; i >= 0; --i)
            if (TPerson* c = GetNthChildWith(father, i, mother)) handle(c);
    } else if (siblingsWanted && mother) {
        // With no father, the mother's children are taken with nullptr as the other parent.
        for (int i = CountChildrenWith(mother, nullptr) - 1; i >= 0; --i)
            if (TPerson* c = GetNthChildWith(mother, i, nullptr)) handle(c);
    } else if (siblingsWanted) {
        auto own = [&](TPerson* p) {
            ++p->WorkNumber;
            // Unlike handle, own reuses a frame already in the row on every kind and raises
            // WorkNumber even then.
            TRahmenData* f = grid.FindPersonInRow(h, p);
            if (!f) {
                f = layout.NewFrame(p);
                grid.Append(h, f);
                f->Row = h;
            }
            if (o.ATPartner) layout.PlaceAncestorPartners(f, p, h);
        };
        own(start);
        for (int i = GetSiblingCount(start) - 1; i >= 0; --i)
            if (TPerson* s = GetSibling(start, i)) own(s);
    } else if (o.ATPartner) {
        const int i = grid.IndexOfPerson(h, start);
        if (i < 0) {
            ++start->WorkNumber;
            grid.Append(h, startFrame);
            startFrame->Row = h;
            layout.PlaceAncestorPartners(startFrame, start, h);
        } else if (hourglass) {
            // The caller's startFrame now points at the frame already standing in row h.
            startFrame = grid.GetFrame(h, i);
            layout.PlaceAncestorPartners(startFrame, start, h);
        }
    }
}

void Build(Job& job) {
    const ChartOptions& o = *job.options;
    PosterGrid& out = *job.out;
    TArray& grid = out.frames.grid;
    FrameArena& arena = out.frames.frames;
    TPerson* start = job.start;
    // Made before either branch, so both paths start from a frame owned by the output's arena.
    TRahmenData* startFrame = arena.New(start);
    if (job.kind == 2) {
        // -1 means no generation limit.
        out.MaxGenerationRow = o.STNichtAlleGen ? o.STMaxAnzGen : -1;
        ClearPersonMarks();
        ChartLayout layout(grid, arena, o);
        layout.MaxGenerationRow = out.MaxGenerationRow;
        if (o.STProbandenGeschwister) layout.PlaceProbandSiblings(startFrame, 1, false, out.MaxGenerationRow);
        else layout.PlaceDescendants(startFrame, 1, out.MaxGenerationRow);
        KeepRefused(job, layout);
        job.limit = out.MaxGenerationRow;
        // Rows of frames F wide with gaps of 0.1 F: F = 100 and a longest row of 5 give 100 x (5.5
        // - 0.1) = 540 before rounding.
        out.PosterWidth = charts::R(job.F * (1.1 * grid.MaxRowLength() - 0.1));
        ArrangeFramesHorizontally(grid, job.F, out.PosterWidth, false);
        grid.ClosePartnerGaps(charts::R(job.F * 1.1));
        CountFrameVisits(grid);
        out.DescendantsLeftOut = CountLeftOut(job, grid);
        return;
    }
    // Any kind other than 2 and 3 takes the ancestor poster's path.
    const bool hourglass = job.kind == 3;
    RunMarks marks{arena, {}};
    TArray descendants;
    if (hourglass) {
        ClearPersonMarks();
        ChartLayout layout(descendants, arena, o);
        marks.Watch(layout);
        const int limit = o.STNichtAlleGen ? o.STMaxAnzGen : -1;
        layout.MaxGenerationRow = limit;
        startFrame->Mark = o.STProbandenGeschwister ? 1 : 0;
        if (o.STProbandenGeschwister) layout.PlaceProbandSiblings(startFrame, 1, true, limit);
        else layout.PlaceDescendants(startFrame, 1, limit);
        KeepRefused(job, layout);
        job.limit = limit;
    }
    // The hourglass resets only the persons its descendant layout touched; the ancestor poster
    // clears the whole family.
    if (hourglass)
        marks.Clear();
    else
        ClearPersonMarks();
    // The descendant rows are taken over in reverse order, then Renumber recounts frames and rows.
    if (hourglass && descendants.RowCount() > 0) {
        grid.AdoptRowsReversed(descendants);
        Renumber(grid, marks);
    }
    // The start row is the last row when the grid already has two or more rows, else row 1: three
    // descendant rows give h = 3.
    const int h = grid.RowCount() >= 2 ? grid.RowCount() : 1;
    ChartLayout layout(grid, arena, o);
    marks.Watch(layout);
    PlaceStartRow(layout, grid, start, startFrame, h, hourglass, o);
    startFrame->Mark = 0;
    startFrame->Row = h;
    // In the hourglass this is the number of rows above the start row, never below 0; with h = 3
    // the offset is 2.
    out.ProbandRowOffset = hourglass ? grid.RowCount() - 1 : 0;
    if (out.ProbandRowOffset < 0) out.ProbandRowOffset = 0;
    // The ancestor limit counts from that offset: offset 2 and ATMaxAnzGen 4 give row 6; -1 means
    // none.
    out.MaxGenerationRow = o.ATNichtAlleGen ? out.ProbandRowOffset + o.ATMaxAnzGen : -1;
    layout.ProbandRowOffset = out.ProbandRowOffset;
    layout.MaxGenerationRow = out.MaxGenerationRow;
    start->WorkNumber = 0;
    layout.PlaceAncestors(startFrame, startFrame->Row, !hourglass, out.MaxGenerationRow);
    // With proband siblings in the hourglass, the grid is turned over so that siblings not sharing
    // both parents with the start can get their descendants, then it is turned back.
    if (hourglass && o.STProbandenGeschwister) {
        TArray turned;
        turned.AdoptRowsReversed(grid);
        // The rows now live in turned; grid is emptied so it can take them back.
        grid = TArray();
        Renumber(turned, marks);
        ChartLayout down(turned, arena, o);
        marks.Watch(down);
        for (int i = 0; i < GetSiblingCount(start); ++i) {
            TPerson* s = GetSibling(start, i);
            // Skips missing entries and siblings with the same father and mother as the start.
            if (!s || (GetFather(s) == GetFather(start) && GetMother(s) == GetMother(start))) continue;
            TRahmenData* f = turned.FindPerson(s);
            // Only a sibling already in a frame that has no partners or children yet, and who has
            // mates or children, is extended.
            if (!f || !f->Partners.empty() || !f->Children.empty()) continue;
            if (CountMates(s) == 0 && GetChildCount(s) == 0) continue;
            const int limit = o.STNichtAlleGen ? o.STMaxAnzGen : -1;
            down.MaxGenerationRow = limit;
            f->Mark = 0;
            s->WorkNumber = 0;
            down.PlaceDescendantsOf(f, f->Row, false, limit);
        }
        KeepRefused(job, down);
        grid.AdoptRowsReversed(turned);
        Renumber(grid, marks);
    }
    grid.PullPartnersTogether();
    // Renumber follows so the counts and Row values reflect the grid after partners are pulled
    // together.
    Renumber(grid, marks);
    out.PosterWidth = charts::R(job.F * (1.1 * grid.MaxRowLength() - 0.1));
    ArrangeFramesHorizontally(grid, job.F, out.PosterWidth, true);
    grid.ClosePartnerGaps(charts::R(job.F * 1.1));
    for (int r = 1; r <= grid.RowCount(); ++r)
        for (TRahmenData* f : grid.RowFrames(r)) {
            f->Mark = 0;
            // Only the hourglass rewrites Row here; the ancestor poster keeps the rows its frames
            // already hold.
            if (hourglass) f->Row = r;
        }
    CountFrameVisits(grid);
    out.DescendantsLeftOut = CountLeftOut(job, grid);
}

void* RunJob(void* arg) {
    // Unpacks the work function and its context from the pair RunWithLargeStack passed.
    auto* call = static_cast<std::pair<void (*)(void*), void*>*>(arg);
    call->first(call->second);
    return nullptr;
}

} // namespace

void RunWithLargeStack(void (*work)(void*), void* context) {
    // Lives on this stack; pthread_join below keeps it alive while the thread reads it.
    std::pair<void (*)(void*), void*> call{work, context};
    pthread_attr_t attr;
    pthread_t thread;
    // A failure in any of the three calls means no thread; once one call fails, the later ones are
    // not made.
    const bool ok = pthread_attr_init(&attr) == 0 && pthread_attr_setstacksize(&attr, kLayoutStack) == 0 &&
                    pthread_create(&thread, &attr, RunJob, &call) == 0;
    pthread_attr_destroy(&attr);
    if (!ok) {
        work(context); // no thread to be had: the caller's stack it is
        return;
    }
    pthread_join(thread, nullptr);
}

// Exceptions from Build are caught on the worker thread and rethrown here on the caller's; out is
// then discarded.
PosterGrid BuildPosterGrid(TPerson& start, int kind, const ChartOptions& options, double frameWidth) {
    PosterGrid out;
    Job job{&start, kind, &options, frameWidth, &out, nullptr, {}, -1};
    RunWithLargeStack(
        [](void* p) {
            auto& j = *static_cast<Job*>(p);
            try {
                Build(j);
            } catch (...) {
                j.error = std::current_exception();
            }
        },
        &job);
    if (job.error) std::rethrow_exception(job.error);
    return out;
}
