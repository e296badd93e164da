#include "reports/DescendantList.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/Language.h"
#include "app/Progress.h"
#include "app/StandardWarnings.h"
#include "files/FileGlobals.h"
#include "model/FamilyOrder.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/CStrings.h"
#include "platform/Locale.h"
#include "platform/PathParts.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "reports/ListOptions.h"
#include "reports/ListReportFrame.h"
#include "reports/PersonEntry.h"
#include "reports/ProbandSiblings.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportWriter.h"

namespace {

bool IsFamilyList(int kind) { return kind >= 4; }

// The title of a descendant list: the text of "DescendantList" and the sibling
// group for all descendants, else "MainList" (the HTML prefill: "MainLine")
// and the birth name.
WideString DescendantTitle(TPerson* start, const ListOptions& options, const char* mainKey) {
    if (options.descendantFilter == 2) return FormatSiblingGroupName(GetLangText("DescendantList"), start, options);
    WideString title = GetLangText(mainKey);
    if (!IsEmptyText(start->BirthName.c_str())) title += u" " + StoredToWide(start->BirthName.c_str());
    return title;
}

WideString FamilyTitle() {
    std::string name = FileNameWithoutExt(CurrentFamilyFileName);
    WideString wide = Utf8ToWide(name);
    if (!wide.empty()) wide[0] = WideCharUpper(wide[0]);
    return GetLangText("Family") + u" " + wide;
}

class DescendantRun {
public:
    DescendantRun(ReportWriter& out, TPerson* start, int kind, int flags, const ListOptions& options,
                  FamilyBookLinks& links)
        : out_(out), start_(start), kind_(kind), flags_(flags), options_(options), links_(links) {
        if (kind_ == 2) flags_ |= EntryPartnerData;
    }

    // How many descendants the line rule left out.
    int Run() {
        const bool family = IsFamilyList(kind_);
        // The sort runs its own passes on the progress window: the list's count comes after it.
        // The list reads the relatives in their natural order; a look leaves the family's own order.
        const ScopedNaturalOrder natural;
        if (family) {
            ProgressSetCaption(GetLangText("CreateFamilyList"));
            // The sort collected the chain: no walk along the links of the sorted list.
            persons_ = CollectChain(FamilyList);
            SetProgressCount(static_cast<int>(persons_.size()));
            ProgressShow();
        }
        ClearPersonRefList();
        if (flags_ & EntryOriginator) WriteOriginatorLines(out_);
        if (!family) {
            if (const WideString* title = out_.Sink().DocumentTitle()) {
                out_.AppendBoldText(*title, u"FONT SIZE=5");
            } else {
                out_.AppendBoldText(DescendantTitle(start_, options_, "MainList"));
            }
            out_.EndParagraph(2);
            ClearPersonRefList();
        }
        ClearPersonMarks();
        if (family) FamilyRoots();
        else DescendantRoots();
        if (family) ProgressClose();
        const int leftOut = family ? 0 : CountLeftOut();
        if (leftOut > 0) {
            out_.EndParagraph(1);
            out_.AppendWrappedText(LineRuleLeftOutText(leftOut, options_.descendantFilter));
            out_.EndParagraph(2);
        }
        ClearPersonRefList();
        return leftOut;
    }

private:
    bool PassesFilter(const TPerson* parent, const TPerson* child) const {
        if (IsFamilyList(kind_)) return true;
        switch (options_.descendantFilter) {
        case 0: return child->Father == parent;
        case 1: return StartsWithText(child->BirthName.c_str(), start_->BirthName.c_str(), options_.matchCase);
        default: return true;
        }
    }

    void Write(TPerson* p) {
        p->WorkNumber = next_++;
        WritePersonEntry(out_, 0, p, flags_, options_, links_);
        if (IsFamilyList(kind_)) Progress(static_cast<int>(next_ - 1));
    }

    // The bar and the pending events only when the bar moves: a family list
    // writes a hundred thousand entries for a bar of a few hundred steps.
    void Progress(int done) {
        const int position = ProgressPosition(done, 1, 1);
        if (position == lastProgress_) return;
        lastProgress_ = position;
        ShowProgress(done, 1, 1);
    }

    // Breadth-first from root; entriesOnly writes the root and nothing of its descendants.
    void Process(TPerson* root, const std::vector<TPerson*>& alsoQueued, bool entriesOnly) {
        if (entriesOnly && alsoQueued.empty() && root->WorkNumber < 1) {
            Write(root);
            return;
        }
        // The queue and the children keep their room from root to root.
        std::deque<TPerson*>& queue = queue_;
        queue.clear();
        queue.push_back(root);
        queue.insert(queue.end(), alsoQueued.begin(), alsoQueued.end());
        std::vector<TPerson*>& children = children_;
        while (!queue.empty()) {
            TPerson* p = queue.front();
            if (p->WorkNumber < 1) {
                Write(p);
                if (entriesOnly) queue.pop_front();
                continue;
            }
            children.clear();
            const int count = GetChildCount(p);
            for (int i = 0; i < count; ++i) {
                TPerson* c = GetChild(p, i);
                if (c == nullptr || c->WorkNumber >= 1 || !PassesFilter(p, c)) continue;
                // A child listed twice is written once.
                if (std::find(children.begin(), children.end(), c) != children.end()) continue;
                children.push_back(c);
            }
            if (!children.empty()) {
                out_.EndParagraph(1);
                out_.AppendWrappedText(FormatLangTextII(children.size() == 1 ? "XChildOfNoY" : "XChildrenOfNoY",
                                                        static_cast<long long>(children.size()), p->WorkNumber));
                out_.EndParagraph(2);
                for (TPerson* c : children) {
                    Write(c);
                    queue.push_back(c);
                }
            }
            if (!IsFamilyList(kind_)) {
                const int partners = GetPartnerCount(p);
                for (int i = 0; i < partners; ++i) {
                    TPerson* partner = GetPartner(p, i);
                    if (partner != nullptr && partner->WorkNumber == 0) partner->WorkNumber = -1;
                }
            }
            queue.pop_front();
        }
    }

    void DescendantRoots() {
        Process(start_, {}, false);
        if (kind_ != 1) return;
        bool started = false;
        for (TPerson* p = GetFirstPerson(FamilyList); p != nullptr; p = p->Next) {
            if (p->WorkNumber >= 0) continue;
            if (!started) {
                out_.EndParagraph(1);
                out_.AppendBoldText(GetLangText("RelatedByMarriage") + u":");
                out_.EndParagraph(2);
                started = true;
            }
            Process(p, {}, true);
        }
    }

    // The descendants of the start person that no entry numbers, each once:
    // without a line rule every one of them has an entry, so the rule left
    // these out (loops of the family end at the visited set).
    int CountLeftOut() const {
        if (options_.descendantFilter == 2) return 0;
        std::unordered_set<const TPerson*> seen{start_};
        std::vector<const TPerson*> todo{start_};
        int leftOut = 0;
        while (!todo.empty()) {
            const TPerson* p = todo.back();
            todo.pop_back();
            const int count = GetChildCount(p);
            for (int i = 0; i < count; ++i) {
                const TPerson* c = GetChild(p, i);
                if (c == nullptr || !seen.insert(c).second) continue;
                if (c->WorkNumber < 1) ++leftOut;
                todo.push_back(c);
            }
        }
        return leftOut;
    }

    // Kind 5: from the first unnumbered person up through parents of its name.
    TPerson* Climb(TPerson* from) {
        const std::string surname = from->BirthName.c_str() ? from->BirthName.c_str() : "";
        auto matches = [&](const TPerson* p) {
            return StartsWithText(p->BirthName.c_str(), surname.c_str(), options_.matchCase);
        };
        TPerson* current = from;
        for (;;) {
            if (current->WorkNumber < 1) current->WorkNumber = -1;
            TPerson* parent = nullptr;
            if (current->Father != nullptr && matches(current->Father)) parent = current->Father;
            else if (current->Mother != nullptr && matches(current->Mother)) parent = current->Mother;
            else if (current->Father != nullptr) parent = current->Father;
            else parent = current->Mother;
            if (parent == nullptr || parent->WorkNumber > 0) return current;
            current = parent;
            if (current->WorkNumber == -1) return current; // passed already in this climb
        }
    }

    void FamilyRoots() {
        const std::size_t n = persons_.size();
        for (std::size_t at = 0;;) {
            // Numbers never fall back below 1, so earlier persons need no second look.
            while (at < n && persons_[at]->WorkNumber >= 1) ++at;
            if (at == n) break;
            TPerson* const cursor = persons_[at];
            if (kind_ == 4) {
                // Kind 4 writes the persons in list order.
                FetchEntriesAhead(persons_, at);
                Process(cursor, {}, true);
                continue;
            }
            TPerson* root = Climb(cursor);
            std::vector<TPerson*> siblings;
            const int count = GetSiblingCount(root);
            for (int i = 0; i < count; ++i)
                if (TPerson* s = GetSibling(root, i)) siblings.push_back(s);
            Process(root, siblings, false);
            out_.EndParagraph(1);
        }
    }

    ReportWriter& out_;
    TPerson* start_;
    int kind_;
    int flags_;
    const ListOptions& options_;
    FamilyBookLinks& links_;
    std::int64_t next_ = 1;
    int lastProgress_ = -2;
    std::vector<TPerson*> persons_; // the family list's chain (family lists)
    std::deque<TPerson*> queue_;
    std::vector<TPerson*> children_;
};

} // namespace

int WriteDescendantList(ReportWriter& out, TPerson* start, int kind, int flags, const ListOptions& options,
                        FamilyBookLinks& links) {
    if (kind < 1 || kind > 5 || (kind <= 3 && start == nullptr)) return 0;
    return DescendantRun(out, start, kind, flags, options, links).Run();
}

WideString LineRuleLeftOutText(int leftOut, int lineRule) {
    if (leftOut < 1 || (lineRule != 0 && lineRule != 1)) return {};
    return FormatLangTextI(leftOut == 1 ? "XDescendantLeftOut" : "XDescendantsLeftOut", leftOut) + u": " +
           GetLangText(lineRule == 0 ? "LineRuleMale" : "LineRuleSameName");
}

int CreateDescendantList(TPerson* start, ListDestination destination, int kind, int flags) {
    if (FamilyList == nullptr) {
        ShowNoFamilyAvailable();
        return 0;
    }
    if (kind < 1 || kind > 5 || (kind <= 3 && start == nullptr)) return 0;
    const ListOptions options = ListOptions::FromSettings(IsFamilyList(kind) ? 2 : 1);
    ListFrameRequest request;
    request.destination = destination;
    request.htmlTitle = [&] {
        return IsFamilyList(kind) ? FamilyTitle() : DescendantTitle(start, options, "MainLine");
    };
    int leftOut = 0;
    const int made = RunListFrame(request, [&](ReportWriter& out) {
        FamilyBookLinks links(TargetFileName, out.Sink().HasLinks());
        leftOut = WriteDescendantList(out, start, kind, flags, options, links);
    });
    ListStatusText = LineRuleLeftOutText(leftOut, options.descendantFilter);
    return made;
}
