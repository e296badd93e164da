#include "tools/CommonAncestor.h"

#include "app/Language.h"
#include "model/Person.h"
#include "model/Relations.h"
#include "platform/PointerMap.h"

#include <vector>

PersonPtr CommonAncestorFirst;
PersonPtr CommonAncestorSecond;
PersonPtr CommonAncestor;
PersonPtr GVPersons[16];

namespace {

// The search and the columns read the marks of the two persons' ancestors and
// of those ancestors' children only: they start from nothing, and the rest of
// the family is not walked (WorkNumber is scratch that every pass sets first).
void ClearAncestryMarks(TPerson* first, TPerson* second) {
    FamilyList = GetFirstPerson(FamilyList); // where a clear of the whole family leaves it
    PointerMap<bool> seen;
    std::vector<TPerson*> stack{first, second};
    while (!stack.empty()) {
        TPerson* p = stack.back();
        stack.pop_back();
        if (!p || !seen.TryEmplace(p, true).second) continue;
        p->WorkNumber = 0;
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
            if (e->Person) e->Person->WorkNumber = 0;
        stack.push_back(p->Father);
        stack.push_back(p->Mother);
    }
}

} // namespace

TPerson* FindCommonAncestor(TPerson* first, TPerson* second) {
    CommonAncestorFirst = first;
    CommonAncestorSecond = second;
    ClearAncestryMarks(first, second);
    MarkAncestorsFindCommon(first, 1);
    CommonAncestor = MarkAncestorsFindCommon(second, -1);
    return CommonAncestor;
}

namespace {

// The last linked child carrying the mark; null when none does.
TPerson* ChildWithMark(const TPerson* person, int mark) {
    TPerson* found = nullptr;
    for (const TRelativeEntry* e = person->Children.get(); e; e = e->Next.get())
        if (e->Person && e->Person->WorkNumber == mark) found = e->Person;
    return found;
}

struct LineStep {
    TPerson* person; // null: no child carries the mark
    int mark;
};

// The walk of the view: from the ancestor's mark towards ±1.
std::vector<LineStep> WalkLine(TPerson* ancestor, int distance) {
    std::vector<LineStep> steps;
    TPerson* x = ancestor;
    const int sign = distance > 0 ? 1 : -1;
    while (x && distance * sign > 1) {
        distance -= sign;
        x = ChildWithMark(x, distance);
        steps.push_back({x, distance});
    }
    return steps;
}

AncestorColumn FillColumn(int distance, TPerson* chosen, int firstTag) {
    AncestorColumn column;
    for (int i = 0; i < 8; ++i) GVPersons[firstTag + i] = nullptr;
    const int sign = distance > 0 ? 1 : -1;
    int next = 0;
    int leftOut = 0;
    for (const LineStep& step : WalkLine(CommonAncestor, distance)) {
        if (!step.person) {
            for (; next < 7; ++next) column[static_cast<std::size_t>(next)].text = u"...";
            column[7].person = chosen;
            GVPersons[firstTag + 7] = chosen;
            return column;
        }
        if (next == 3 && step.mark * sign > 5) {
            ++leftOut;
            continue;
        }
        if (next > 7) break;
        AncestorPanel& panel = column[static_cast<std::size_t>(next)];
        if (leftOut > 0) {
            panel.text = u"... (" + FormatLangTextI("XGenerationen", leftOut + 1) + u")";
            leftOut = 0;
        } else {
            panel.person = step.person;
            GVPersons[firstTag + next] = step.person;
        }
        ++next;
    }
    return column;
}

} // namespace

std::vector<TPerson*> DescentLine(TPerson* ancestor, int distance, TPerson* chosen) {
    std::vector<TPerson*> line;
    for (const LineStep& step : WalkLine(ancestor, distance)) {
        line.push_back(step.person);
        if (!step.person) {
            line.push_back(chosen);
            break;
        }
    }
    return line;
}

AncestorColumn FirstAncestorColumn() { return FillColumn(GVDistances[0], CommonAncestorFirst, 0); }

AncestorColumn SecondAncestorColumn() { return FillColumn(GVDistances[1], CommonAncestorSecond, 8); }
