/*
 * Writes the ancestor list through a ReportWriter. CreateAncestorList reads the list options, sets
 * up the list frame and calls WriteAncestorList, which runs an AncestorRun from the start person.
 * The run collects the probands and writes the title. It then walks a breadth-first queue of
 * number and person entries, queuing each father as 2n and each mother as 2n+1. Each person's
 * WorkNumber keeps its first number and its ListIndex keeps its generation. Kind 1 writes entries
 * during the walk; kind 2 only numbers the persons and afterwards writes surname lines from the
 * persons whose WorkNumber is still positive.
 */
#include "reports/AncestorList.h"

#include <deque>
#include <memory>
#include <unordered_set>
#include <vector>

#include "app/Language.h"
#include "app/StandardWarnings.h"
#include "files/FileGlobals.h"
#include "model/FamilyOrder.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "platform/CStrings.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "reports/ListOptions.h"
#include "reports/ListReportFrame.h"
#include "reports/PersonEntry.h"
#include "reports/ProbandSiblings.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportWriter.h"

bool TooManyGenerationsTold = false;

namespace {

// One pending ancestor under one number; the same person can be queued under several numbers when
// it appears more than once in the tree.
struct QueueEntry {
    std::int64_t number;
    TPerson* person;
};

// The probands: the start person or, with the option siblings, the children
// of its parents (placeholders for those known only by name).
std::vector<TPerson*> Probands(TPerson* start, const ListOptions& options, std::vector<OwnedPerson>& placeholders) {
    // Placeholders are kept in the caller's vector, so they live as long as that vector does.
    auto placeholder = [&](const char* name) {
        placeholders.push_back(PersonFromNameText(name));
        return placeholders.back().get();
    };
    std::vector<TPerson*> out;
    if (!options.siblings) {
        out.push_back(start);
        return out;
    }
    TPerson* father = start->Father;
    TPerson* mother = start->Mother;
    // With a known parent, the probands are that parent's children with the other parent; the
    // start person is included only as one of those children, and missing children become "..."
    // placeholders.
    if (father != nullptr || mother != nullptr) {
        TPerson* parent = father != nullptr ? father : mother;
        TPerson* other = father != nullptr ? mother : father;
        const int count = CountChildrenWith(parent, other);
        for (int i = 0; i < count; ++i) {
            TPerson* child = GetNthChildWith(parent, i, other);
            out.push_back(child != nullptr ? child : placeholder("..."));
        }
        return out;
    }
    // Without parents, the start person comes first and then its siblings; a sibling known only by
    // name becomes a placeholder, and a sibling with neither person nor name is dropped.
    out.push_back(start);
    const int siblings = GetSiblingCount(start);
    for (int i = 0; i < siblings; ++i) {
        TPerson* sibling = GetSibling(start, i);
        if (sibling != nullptr) out.push_back(sibling);
        else if (!IsEmptyText(GetSiblingName(start, i))) out.push_back(placeholder(GetSiblingName(start, i)));
    }
    return out;
}

WideString CallName(const TPerson* p) {
    const WideString call = GetCallNameW(StoredToWide(p->GivenNames.c_str()));
    return call.empty() ? WideString(u"...") : call;
}

// The title of the files other than HTML and of the preview: the key's text,
// then the probands by call name, the last one with the surname.
WideString ProbandTitle(const ListOptions& options, const std::vector<TPerson*>& probands) {
    // Example with probands A, B and C: the key's text, then " A, B And C", where A and B are call
    // names and C is the given names with the surname; a single proband gets one space and its
    // full name.
    WideString title = GetLangText(AncestorListTitleKey(options));
    for (std::size_t i = 0; i < probands.size(); ++i) {
        const bool last = i + 1 == probands.size();
        if (i == 0) title += u" ";
        else if (last) title += u" " + GetLangText("And") + u" ";
        else title += u", ";
        title += last ? FormatGivenNamesW(probands[i], true) : CallName(probands[i]);
    }
    return title;
}

bool SameNameCollated(const TPerson* a, const TPerson* b) {
    // Empty birth names never match, so a surname line cannot continue through a person without a
    // birth name.
    if (IsEmptyText(a->BirthName.c_str()) || IsEmptyText(b->BirthName.c_str())) return false;
    return LocaleCompareAnsi(a->BirthName.c_str(), b->BirthName.c_str()) == 0;
}

// The parent's number for a child numbered n: 2|n| or 2|n| + 1; -1 after an
// overflow or for a child without number.
std::int64_t ParentNumber(std::int64_t n, bool mother) {
    // -1 carries upward, so every ancestor above an overflowed number also gets -1.
    if (n == -1) return -1;
    const std::int64_t a = Abs64(n);
    // This is the largest a for which 2a+1 still fits in int64; for example, a = 2^40 gives 2^41
    // or 2^41+1.
    if (a > (INT64_MAX - 1) / 2) return -1;
    return 2 * a + (mother ? 1 : 0);
}

// Holds references to the writer, options and links passed to its constructor, so these must
// outlive the run; it owns the queue and the placeholders.
class AncestorRun {
public:
    AncestorRun(ReportWriter& out, int kind, int flags, const ListOptions& options, FamilyBookLinks& links)
        : out_(out), kind_(kind), flags_(flags), options_(options), links_(links) {}

    void Run(TPerson* start) {
        // Kind 2 sorts the family list before SurnameLines walks it in list order.
        if (kind_ == 2) SortFamily(true, false);
        ClearPersonRefList();
        ClearPersonMarksAll();
        if (flags_ & EntryOriginator) WriteOriginatorLines(out_);
        const std::vector<TPerson*> probands = Probands(start, options_, placeholders_);
        // The global ProbandSiblingCount gets the number of probands minus one.
        ProbandSiblingCount = static_cast<int>(probands.size()) - 1;
        // The title the user gave the document, else the probands' names.
        if (const WideString* title = out_.Sink().DocumentTitle()) {
            out_.AppendBoldText(*title, u"font size=5");
            HitList = AddPersonRef(HitList, start, false);
        } else {
            out_.AppendBoldText(ProbandTitle(options_, probands));
        }
        out_.EndParagraph(2);
        // Every proband starts at number 1 with WorkNumber 1.
        for (TPerson* p : probands) {
            p->WorkNumber = 1;
            queue_.push_back({1, p});
        }
        ProbandLetter = 'a';
        Numbering();
        if (kind_ == 2) SurnameLines();
    }

private:
    bool Passes(const TPerson* p) const {
        // With genArt 2, only persons for which SurnameLineEndsWithin(p, genLast) holds are
        // written; otherwise every person passes.
        return options_.genArt < 2 || SurnameLineEndsWithin(p, options_.genLast);
    }

    void Stop() {
        // Zeroing the queued persons keeps SurnameLines, which looks only at positive WorkNumbers,
        // from writing ancestors that were numbered but never reached.
        for (const QueueEntry& e : queue_) e.person->WorkNumber = 0;
        queue_.clear();
    }

    void Numbering() {
        std::int64_t generation = 0;
        int repeats = 0;
        bool allowRepeats = true;
        int probandsTaken = 0;
        while (!queue_.empty()) {
            const QueueEntry entry = queue_.front();
            TPerson* p = entry.person;
            const std::int64_t number = entry.number;
            if (number == 1) ++probandsTaken;
            // The first entry above the limit ends the whole run, including the rest of its
            // generation.
            if (number > AncestorNumberLimit) {
                if (!TooManyGenerationsTold) ShowMessageBox(GetLangText("TooManyGenerations"), 0);
                TooManyGenerationsTold = true;
                Stop();
                break;
            }
            // An entry whose ListIndex lies beyond the current generation starts the next
            // generation and its heading.
            if (p->ListIndex > generation) {
                // genArt 1 stops after genMax generations: with genMax 3, the first entry of
                // generation 4 ends the run.
                if (options_.genArt == 1 && generation >= options_.genMax) {
                    Stop();
                    break;
                }
                ++generation;
                if (kind_ == 1) {
                    out_.EndParagraph(1);
                    if (options_.line == 0) {
                        out_.AppendBoldText(FormatLangTextI("xAncestorGen", generation));
                        out_.EndParagraph(2);
                    }
                }
                // Once one generation has reached RepeatsPerGeneration repeats, allowRepeats stays
                // false for the rest of the run; the repeats counter starts again with each
                // generation.
                allowRepeats = allowRepeats && repeats < RepeatsPerGeneration;
                repeats = 0;
            }
            if (Passes(p)) {
                // A person is written under its first number, its WorkNumber; any other number is
                // a repeat and is written only while repeats are allowed.
                if (number == p->WorkNumber) {
                    if (kind_ == 1) WritePersonEntry(out_, number, p, flags_, options_, links_);
                } else if (allowRepeats) {
                    if (kind_ == 1) WritePersonEntry(out_, number, p, flags_, options_, links_);
                    ++repeats;
                }
            }
            // Parents are followed from ancestors and from the first proband only, because the
            // other probands are that proband's siblings; parents of a person in circular
            // parentage are skipped.
            if ((number != 1 || probandsTaken == 1) && !CheckCircularParentage(p)) {
                if (options_.line != 2) Queue(p, p->Father, number, false, allowRepeats);
                if (options_.line != 1) Queue(p, p->Mother, number, true, allowRepeats);
            }
            queue_.pop_front();
        }
    }

    void Queue(TPerson* child, TPerson* parent, std::int64_t number, bool mother, bool allowRepeats) {
        if (parent == nullptr) return;
        // An already numbered parent keeps its first number, while the queued entry carries this
        // path's number, which Numbering then treats as a repeat.
        const bool hadNumber = parent->WorkNumber != 0;
        const std::int64_t parentNumber = ParentNumber(number, mother);
        if (!hadNumber) parent->WorkNumber = parentNumber;
        // A person listed as its own parent is never queued; with repeats off, an already numbered
        // parent is not queued again.
        if (parent == child || (!allowRepeats && hadNumber)) return;
        // Only the first path that reaches a parent sets its generation.
        if (parent->ListIndex == 0) parent->ListIndex = child->ListIndex + 1;
        queue_.push_back({parentNumber, parent});
    }

    bool OfLine(const TPerson* p, const char* surname) const {
        return StartsWithText(p->BirthName.c_str(), surname, options_.matchCase);
    }

    // Kind 2: each surname line from its youngest numbered bearer up.
    void SurnameLines() {
        TPerson* cursor = GetFirstPerson(FamilyList);
        for (;;) {
            // Numbers only ever fall to 0 here, so the first positive one never lies behind the cursor.
            while (cursor != nullptr && cursor->WorkNumber <= 0) cursor = cursor->Next;
            if (cursor == nullptr) break;
            const std::string surname = cursor->BirthName.c_str() ? cursor->BirthName.c_str() : "";
            TPerson* current = cursor;
            // walked stops the walk down through the children when the data loops.
            std::unordered_set<const TPerson*> walked{current};
            // Steps down to a numbered child of the same surname again and again, so the line
            // starts at its youngest numbered bearer.
            for (bool moved = true; moved;) {
                moved = false;
                const int children = GetChildCount(current);
                for (int i = 0; i < children; ++i) {
                    TPerson* child = GetChild(current, i);
                    if (child == nullptr || child->WorkNumber <= 0 || !OfLine(child, surname.c_str())) continue;
                    if (!walked.insert(child).second) break; // a child loop in the data
                    current = child;
                    moved = true;
                    break;
                }
            }
            // Walks up the line, writing each person and then its numbered same-surname siblings;
            // the next person is the father if his birth name collates equal, else the mother.
            for (TPerson* l = current; l != nullptr;) {
                const bool passes = Passes(l);
                if (passes) WritePersonEntry(out_, 0, l, flags_, options_, links_);
                l->WorkNumber = 0;
                // NextSibling returns only siblings whose WorkNumber is nonzero, and each one is
                // zeroed here, so this loop ends.
                for (TPerson* s = NextSibling(l, surname.c_str()); s != nullptr; s = NextSibling(l, surname.c_str())) {
                    if (passes) WritePersonEntry(out_, 0, s, flags_, options_, links_);
                    s->WorkNumber = 0;
                }
                TPerson* next = nullptr;
                if (l->Father != nullptr && SameNameCollated(l->Father, l)) next = l->Father;
                else if (l->Mother != nullptr && SameNameCollated(l->Mother, l)) next = l->Mother;
                // The line ends at a parent whose WorkNumber is already 0, that is, a parent
                // already written or never numbered.
                l = next != nullptr && next->WorkNumber != 0 ? next : nullptr;
            }
            out_.EndParagraph(1);
        }
    }

    TPerson* NextSibling(const TPerson* l, const char* surname) const {
        const int count = GetSiblingCount(l);
        for (int i = 0; i < count; ++i) {
            TPerson* s = GetSibling(l, i);
            if (s != nullptr && s->WorkNumber != 0 && OfLine(s, surname)) return s;
        }
        return nullptr;
    }

    ReportWriter& out_;
    int kind_;
    int flags_;
    const ListOptions& options_;
    FamilyBookLinks& links_;
    std::deque<QueueEntry> queue_;
    std::vector<OwnedPerson> placeholders_;
};

} // namespace

const char* AncestorListTitleKey(const ListOptions& options) {
    // The line options take precedence over genArt.
    if (options.line == 1) return "MainLine";
    if (options.line == 2) return "MothersMain";
    return options.genArt == 2 ? "AncestorPeaks" : "AncestorList";
}

void WriteAncestorList(ReportWriter& out, TPerson* start, int kind, int flags, const ListOptions& options,
                       FamilyBookLinks& links) {
    if (start == nullptr) return;
    // Any kind other than 2 runs as kind 1.
    AncestorRun(out, kind == 2 ? 2 : 1, flags, options, links).Run(start);
}

int CreateAncestorList(TPerson* start, ListDestination destination, int kind, int flags) {
    if (FamilyList == nullptr) {
        ShowNoFamilyAvailable();
        return 0;
    }
    if (start == nullptr) return 0;
    const ListOptions options = ListOptions::FromSettings(0);
    ListFrameRequest request;
    request.destination = destination;
    // The frame calls this for the HTML title, built from the options and the start person's chart
    // sibling.
    request.htmlTitle = [&] {
        return FormatSiblingGroupName(GetLangText(AncestorListTitleKey(options)), FindChartSibling(start, options),
                                      options);
    };
    // The links follow TargetFileName and are active only when the sink has links; RunListFrame's
    // result is the command's result.
    return RunListFrame(request, [&](ReportWriter& out) {
        FamilyBookLinks links(TargetFileName, out.Sink().HasLinks());
        WriteAncestorList(out, start, kind, flags, options, links);
    });
}
