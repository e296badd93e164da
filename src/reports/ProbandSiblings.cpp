/*
 * Finds and names the proband group of the ancestor list and tests how far a surname line runs.
 * Group membership compares parent links through IsGroupMember, where the line option decides
 * which parent is checked. FormatSiblingGroupName also adds each member to HitList, sets its
 * WorkNumber to 1 and sets the global ProbandSiblingCount.
 */
#include "reports/ProbandSiblings.h"

#include <unordered_set>

#include "app/Language.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/CStrings.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "reports/ListOptions.h"
#include "reports/ReportGlobals.h"

namespace {

bool SameBirthName(const TPerson* a, const TPerson* b) {
    return CompareStrings(a->BirthName.c_str(), b->BirthName.c_str()) == 0;
}

bool IsGroupMember(const TPerson* candidate, const TPerson* person, int line) {
    return (candidate->Father == person->Father || line == 2) && (candidate->Mother == person->Mother || line == 1);
}

} // namespace

bool SurnameLineEndsWithin(const TPerson* person, int n) {
    if (n < 1 || person == nullptr) return true;
    // Iterative: a parent loop in the data must not exhaust the stack or run on.
    std::unordered_set<const TPerson*> walked;
    for (;;) {
        walked.insert(person);
        const TPerson* next = person->Father;
        // The later test wins: a father with the same birth name is preferred over the mother, and
        // the father is also the fallback when neither parent matches.
        if (person->Mother != nullptr && SameBirthName(person->Mother, person)) next = person->Mother;
        if (person->Father != nullptr && SameBirthName(person->Father, person)) next = person->Father;
        // Trace for n 2: the walk steps from the person to its parent with n 1, then returns true
        // when that parent has no next parent, which is a line of two.
        if (n == 1 || next == nullptr) return next == nullptr;
        // Reaching a person already walked ends the walk with false, so a parent loop cannot run
        // on forever.
        if (walked.count(next) != 0) return false;
        person = next;
        --n;
    }
}

WideString FormatSiblingGroupName(const WideString& prefix, TPerson* person, const ListOptions& options) {
    WideString text = prefix;
    // Reset before the null check, so it is 0 when there is no person.
    ProbandSiblingCount = 0;
    if (person == nullptr) return text;
    if (options.siblings && options.list == 0) {
        const int count = GetSiblingCount(person);
        for (int i = 0; i < count; ++i) {
            TPerson* sibling = GetSibling(person, i);
            if (sibling == nullptr || !IsGroupMember(sibling, person, options.line) || IsEmptyText(sibling->GivenNames.c_str()))
                continue;
            // Siblings Hans and Eva with person Karl Meier give prefix + " Hans, Eva " + the
            // AndOnly text + " Karl Meier".
            if (ProbandSiblingCount > 0) text += u',';
            text += u' ';
            text += GetCallNameW(StoredToWide(sibling->GivenNames.c_str()));
            HitList = AddPersonRef(HitList, sibling, false);
            sibling->WorkNumber = 1;
            ++ProbandSiblingCount;
        }
    }
    if (ProbandSiblingCount > 0) text += u" " + GetLangText("AndOnly");
    text += u' ';
    text += IsEmptyText(person->GivenNames.c_str()) ? WideString(u"...")
                                                    : GetCallNameW(StoredToWide(person->GivenNames.c_str()));
    text += u' ';
    text += IsEmptyText(person->BirthName.c_str()) ? WideString(u"...") : StoredToWide(person->BirthName.c_str());
    HitList = AddPersonRef(HitList, person, false);
    person->WorkNumber = 1;
    return text;
}

TPerson* FindChartSibling(TPerson* person, const ListOptions& options) {
    if (person == nullptr || !options.siblings || options.list != 0) return person;
    const TPerson* parent = person->Father != nullptr ? person->Father : person->Mother;
    if (parent == nullptr) return person;
    TPerson* found = nullptr;
    const int count = GetChildCount(parent);
    for (int i = 0; i < count; ++i) {
        TPerson* child = GetRelativeByKind(RK_Child, parent, i);
        // Keeps the last matching child in child order; with no match, person itself is returned.
        if (child != nullptr && IsGroupMember(child, person, options.line)) found = child;
    }
    return found != nullptr ? found : person;
}
