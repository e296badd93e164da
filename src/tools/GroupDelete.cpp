/*
 * Deletes a group of persons in stages that share global state. MarkGroup marks persons by setting
 * WorkNumber to 1. CollectGroup or CollectBySearchWords then appends the chosen persons to HitList
 * and counts them in GroupDeleteCount. GroupDeleteQuestion::Fill turns HitList into confirmation
 * rows, and DeleteGroup deletes the persons of the ticked rows. The collectors read the marks
 * MarkGroup left and Fill reads HitList and GroupDeleteCount, so the calls must come in this
 * order.
 */
#include "tools/GroupDelete.h"

#include <algorithm>
#include <memory>

#include "app/Language.h"
#include "app/Progress.h"
#include "model/DeletePerson.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/RelativeMarks.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"

// These start values match the defaults in the settings table below; 9 is GL_SearchWords plus
// GL_SelectionOnly.
int GroupDeleteFlags = 9;
int GroupDeleteDepth = 4;
int GroupDeleteCount = 0;

namespace {
const Setting kGroupDeleteSettings[] = {
    {"Allgemein", "GLFlag", SettingKind::Int, &GroupDeleteFlags, 9},
    {"Allgemein", "GLSuchtiefe", SettingKind::Int, &GroupDeleteDepth, 4},
};
} // namespace

SettingTable GroupDeleteSettings() { return kGroupDeleteSettings; }

// The first listed bit that is set wins, not the lowest: flags 40 (32 + 8) give 32, flags 9 give
// 1, and flags 8 alone fall through to 16, since GL_SelectionOnly is not in the list.
int GroupDeleteCriterion(int flags) {
    for (int bit : {GL_Individual, GL_SearchWords, GL_AncestorsDirect, GL_DescendantsDirect, GL_AncestorsComplete,
                    GL_DescendantsComplete})
        if (flags & bit) return bit;
    return GL_Relatives;
}

GroupPickKeys GroupDeletePickKeys(int criterion) {
    switch (criterion) {
    case GL_AncestorsDirect: return {"DelGroupAncestorsDirect", "YoungestPerson"};
    case GL_DescendantsDirect: return {"DelGroupPedigrees", "OldestPerson"};
    case GL_AncestorsComplete: return {"DelGroupAncestorsComplete", "StartPerson"};
    case GL_DescendantsComplete: return {"DelGroupPedigreesComplete", "OldestPerson"};
    default: return {"DelGroupRelatives", "StartPerson"};
    }
}

// Marks are cleared before the null check, so a null person leaves every mark cleared. In the two
// complete cases the person is marked 1 first. Each parent, sibling or child starts MarkRelatives
// only while it is still 0, because an earlier start may already have reached it.
void MarkGroup(int criterion, TPerson* person, int depth) {
    ClearPersonMarks();
    if (!person) return;
    switch (criterion) {
    case GL_AncestorsDirect: MarkAllAncestors(person); break;
    case GL_DescendantsDirect: MarkDescendants(person); break;
    case GL_AncestorsComplete:
        person->WorkNumber = 1;
        for (TPerson* parent : {person->Father, person->Mother})
            if (parent && parent->WorkNumber == 0) MarkRelatives(parent, -1, 0, -1);
        for (TRelativeEntry* e = person->Siblings.get(); e; e = e->Next.get())
            if (e->Person && e->Person->WorkNumber == 0) MarkRelatives(e->Person, -1, 0, -1);
        break;
    case GL_DescendantsComplete:
        person->WorkNumber = 1;
        for (TRelativeEntry* e = person->Children.get(); e; e = e->Next.get())
            if (e->Person && e->Person->WorkNumber == 0) MarkRelatives(e->Person, -1, -1, 0);
        break;
    default: MarkAllRelatives(person, depth); break;
    }
}

namespace {

// Appends at the end of HitList, which stays on the node added last.
class HitListAppender {
public:
    HitListAppender() { ClearPersonRefList(); }
    // The node is linked after the one HitList points at and becomes the new end, so HitList names
    // the last node and readers walk Previous back to the head.
    void Add(TPerson* person) {
        TPersonRef* node = std::make_unique<TPersonRef>().release(); // owned by the hit list
        node->Person = person;
        node->Previous = HitList;
        if (HitList) HitList->Next = node;
        HitList = node;
        ++count;
    }
    int count = 0;
};

} // namespace

int CollectGroup(int flags) {
    HitListAppender hits;
    const bool all = (flags & GL_Individual) != 0;
    const bool selection = (flags & GL_SelectionOnly) != 0;
    int done = 0;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        ShowProgress(done++, 1, 1);
        // With GL_SelectionOnly set, persons marked 1 are taken; without it, every person whose
        // WorkNumber is not 1 is taken. GL_Individual takes every person regardless of marks.
        if (all || (p->WorkNumber == 1) == selection) hits.Add(p);
    }
    GroupDeleteCount = hits.count;
    return hits.count;
}

int CollectBySearchWords(int flags, bool (*matches)(TPerson*, void*), void* context) {
    HitListAppender hits;
    const bool selection = (flags & GL_SelectionOnly) != 0;
    int done = 0;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        ShowProgress(done++, 1, 1);
        // The same rule applies with the match result in place of the mark: bit 8 set keeps
        // matches, clear keeps the rest.
        if (matches(p, context) == selection) hits.Add(p);
    }
    GroupDeleteCount = hits.count;
    return hits.count;
}

namespace {

// "Surname, Given names", then ", " and the dates when there are any: one
// text, made in place.
WideString GroupRowText(const TPerson* person) {
    WideString row;
    row.reserve(64);
    AppendSurnameFirstW(row, person);
    const std::size_t nameEnd = row.size();
    row += u", ";
    AppendLifeDatesText(row, person);
    // When AppendLifeDatesText added nothing, only ", " follows the name and it is cut again, so a
    // person without dates shows the name alone.
    if (row.size() == nameEnd + 2) row.resize(nameEnd);
    return row;
}

} // namespace

void GroupDeleteQuestion::Fill(int flags, const std::vector<WideString>& words, const TPerson* person) {
    const int criterion = GroupDeleteCriterion(flags);
    line1 = GetLangText("DeletePersonsWho");
    // NOT is added only when neither GL_SelectionOnly nor GL_Individual is set, which is the case
    // where the collection took the unmarked persons.
    if ((flags & (GL_SelectionOnly | GL_Individual)) == 0) line1 += u" " + GetLangText("NOT");
    line1 += u" ...";
    if (criterion == GL_SearchWords) {
        WideString list;
        bool first = true;
        for (const WideString& w : words) {
            if (w.empty()) continue;
            if (!first) list += u", ";
            list += w;
            first = false;
        }
        line2 = GetLangText("SearchItems") + u" '" + list + u"'";
        line3 = u"... " + GetLangText("Contain") + u".";
    } else if (criterion == GL_Individual) {
        line2 = GetLangText("InTheFamily");
        line3 = u"... " + GetLangText("AreContained");
    } else {
        const char* key = criterion == GL_AncestorsDirect     ? "DirectAncestors"
                          : criterion == GL_DescendantsDirect ? "DescendantsOf"
                          : criterion == GL_AncestorsComplete ? "CompleteAncestors"
                          : criterion == GL_DescendantsComplete ? "CompleteDescendants"
                                                                : "RelativesOf";
        auto part = [](const char* text) { return text && *text ? DecodeStoredText(text) : WideString(u"..."); };
        line2 = GetLangText(key) + u" " + part(person ? person->GivenNames.get() : nullptr) + u" " +
                part(person ? person->BirthName.get() : nullptr);
        line3 = u"... " + GetLangText("AreIncluded");
    }
    rows.clear();
    persons.Clear();
    ticks.clear();
    ProgressSetCaption(GetLangText("FillList"));
    ProgressShow();
    SetProgressCount(GroupDeleteCount);
    // HitList rests on the last appended node; walking Previous to the head lists the rows in
    // family order.
    TPersonRef* head = HitList;
    while (head && head->Previous) head = head->Previous;
    const std::size_t expected = static_cast<std::size_t>(std::max(GroupDeleteCount, 0));
    rows.reserve(expected);
    persons.Reserve(expected);
    ticks.reserve(expected);
    for (TPersonRef* n = head; n; n = n->Next) {
        ShowProgress(static_cast<int>(rows.size()), 1, 1);
        // Progress counts filled rows, so a node without a person is skipped without advancing it.
        if (!n->Person) continue;
        rows.push_back(GroupRowText(n->Person));
        persons.Add(n->Person);
        // Only criterion 32, which lists every person, starts its rows unticked.
        ticks.push_back(criterion != GL_Individual);
    }
    ProgressClose();
}

int GroupDeleteQuestion::CheckedCount() const {
    int n = 0;
    for (bool t : ticks) n += t ? 1 : 0;
    return n;
}

void GroupDeleteQuestion::MarkAll(bool ticked) {
    for (std::size_t i = 0; i < ticks.size(); ++i) ticks[i] = ticked;
}

int DeleteGroup(GroupDeleteQuestion& question, bool clearNames) {
    std::vector<TPerson*> doomed;
    // A row's person becomes null once that person is deleted, and such rows are skipped along
    // with unticked ones.
    for (int i = 0; i < question.persons.Count(); ++i)
        if (question.ticks[static_cast<std::size_t>(i)] && question.persons[i]) doomed.push_back(question.persons[i]);
    // Held lists would each be searched at every deletion.
    question.persons.Clear();
    ClearPersonRefList();
    // With nothing ticked, 0 is returned before any progress window opens; HitList and the held
    // persons are already cleared.
    if (doomed.empty()) return 0;
    ProgressSetCaption(GetLangText("DeletePersons"));
    ProgressShow();
    SetProgressCount(static_cast<int>(doomed.size()));
    const int deleted =
        DeletePersons(doomed, clearNames, [](std::size_t i) { ShowProgress(static_cast<int>(i), 1, 1); });
    ProgressClose();
    return deleted;
}
