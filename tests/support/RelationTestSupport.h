#pragma once
// Relation entry tests: scripted relation dialogs, a fixture with settings,
// scripted message boxes and no family left behind, a canonical dump of the
// family (for before/after comparisons) and a check of every back link.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "editing/RelationDialogs.h"
#include "editing/RelationEntry.h"
#include "model/ChangeState.h"
#include "model/NameBuffers.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedUi.h"
#include "SettingsSnapshot.h"

namespace reltest {

inline std::string U8(const WideString& w) { return WideToUtf8(w); }

// Every dialog answered from a queue of actions; what was shown is recorded.
// Unscripted: the question Yes, the name search OK as filled, the pick
// cancelled, the parents and children dialogs OK as filled.
class ScriptedRelationDialogs : public RelationDialogs {
public:
    ScriptedRelationDialogs() = default;

    std::deque<NoticeAnswer> questions;
    std::deque<std::function<bool()>> names;
    std::deque<std::function<int(PickRequest&)>> picks;
    std::deque<std::function<int(ElternFormState&)>> parents;
    std::deque<std::function<int(KinderFormState&)>> children;

    // Script helpers.
    void Question(int result, bool alwaysShow = true) { questions.push_back({result, alwaysShow}); }
    void Name(const char* surname, const char* given) {
        names.push_back([s = std::string(surname), g = std::string(given)] {
            SetNameBuffer(NameSearchSurname, s);
            SetNameBuffer(NameSearchGivenNames, g);
            return true;
        });
    }
    void NameCancel() { names.push_back([] { return false; }); }
    void Pick(TPerson* p) {
        picks.push_back([p](PickRequest& r) {
            r.chosen = p;
            return PickOk;
        });
    }
    void PickNew() { picks.push_back([](PickRequest&) { return PickNewPerson; }); }
    void PickCancelled() { picks.push_back([](PickRequest&) { return PickCancel; }); }

    // Records.
    std::vector<std::string> shown; // "question:<text>", "name", "pick", "parents", "children"
    std::vector<PickRequest> pickRequests;
    std::vector<std::string> refusals;
    std::vector<ElternFormState> parentStates;   // as shown
    std::vector<KinderFormState> childStates;   // as shown

    NoticeAnswer AskInsert(const WideString& text) override {
        shown.push_back("question:" + U8(text));
        if (questions.empty()) return {6, true};
        NoticeAnswer a = questions.front();
        questions.pop_front();
        return a;
    }
    bool SearchName() override {
        shown.push_back("name");
        if (names.empty()) return true;
        auto f = std::move(names.front());
        names.pop_front();
        return f();
    }
    int PickPerson(PickRequest& request) override {
        shown.push_back("pick");
        pickRequests.push_back(request);
        // The dialog stays open while a pick is refused.
        while (!picks.empty()) {
            auto f = std::move(picks.front());
            picks.pop_front();
            request.chosen = nullptr;
            const int r = f(request);
            if (r == PickOk) {
                const WideString refusal = request.refuse ? request.refuse(request.chosen) : WideString();
                if (!refusal.empty()) {
                    refusals.push_back(U8(refusal));
                    continue;
                }
            }
            return r;
        }
        return PickCancel;
    }
    int ShowParents(ElternFormState& state) override {
        shown.push_back("parents");
        parentStates.push_back(state);
        int r = 1;
        while (true) {
            if (!parents.empty()) {
                auto f = std::move(parents.front());
                parents.pop_front();
                r = f(state);
            }
            if (r != 1) break;
            const WideString refusal = state.OkRefusal();
            if (refusal.empty()) break;
            refusals.push_back(U8(refusal));
            if (parents.empty()) {
                r = 2;
                break;
            }
        }
        state.Closed();
        return r;
    }
    int ShowChildren(KinderFormState& state) override {
        shown.push_back("children");
        childStates.push_back(state);
        if (children.empty()) return 1;
        auto f = std::move(children.front());
        children.pop_front();
        return f(state);
    }

private:
    ScopedRelationDialogs installed_{*this};
};

// The family as text: one line per person in list order with its names,
// sex, parents and every entry (links as list positions).
inline std::string DumpFamily() {
    std::map<const TPerson*, int> index;
    int i = 0;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) index[p] = i++;
    auto ref = [&](const TPerson* p) -> std::string {
        if (!p) return "-";
        auto it = index.find(p);
        return it == index.end() ? "?" : std::to_string(it->second);
    };
    std::ostringstream out;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        out << index[p] << ' ' << p->BirthName.view() << ", " << p->GivenNames.view() << " sex " << p->Sex << " F "
            << ref(p->Father) << " '" << p->FatherName.view() << "' M " << ref(p->Mother) << " '"
            << p->MotherName.view() << "'";
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
            out << " S[" << e->NameText.view() << ':' << ref(e->Person) << ']';
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
            out << " C[" << e->NameText.view() << ':' << ref(e->Person) << ']';
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
            out << " P[" << e->PartnerName.view() << ':' << ref(e->Partner) << ':' << e->MarriageDate.view() << ':'
                << e->MarriagePlace.view() << ']';
        out << '\n';
    }
    return out.str();
}

// The links of the chain from first: per person its parents and linked
// children, siblings and partners as chain positions.
inline std::string DumpLinks(TPerson* first) {
    std::map<const TPerson*, int> index;
    int i = 0;
    for (TPerson* p = first; p; p = p->Next) index[p] = i++;
    auto ref = [&](const TPerson* p) { return p ? std::to_string(index.count(p) ? index[p] : -2) : std::string("-"); };
    std::ostringstream out;
    for (TPerson* p = first; p; p = p->Next) {
        out << index[p] << " F" << ref(p->Father) << " M" << ref(p->Mother);
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
            if (e->Person) out << " C" << ref(e->Person);
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
            if (e->Person) out << " S" << ref(e->Person);
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
            if (e->Partner) out << " P" << ref(e->Partner);
        out << '\n';
    }
    return out.str();
}

// Every link has its back link, nobody links itself or is its own ancestor,
// every linked person is in the list, and each person is in it once. Returns
// the first breach, empty when there is none.
inline std::string CheckLinks() {
    std::unordered_set<const TPerson*> inList;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
        if (!inList.insert(p).second) return "a person is in the list twice";
    auto name = [](const TPerson* p) { return p->BirthName.str() + ", " + p->GivenNames.str(); };
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        for (TPerson* parent : {p->Father, p->Mother}) {
            if (!parent) continue;
            if (!inList.count(parent)) return name(p) + ": parent not in the list";
            if (parent == p) return name(p) + ": own parent";
            if (!HasChild(parent, p)) return name(p) + ": parent " + name(parent) + " does not list the child";
        }
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) {
            if (!e->Person) continue;
            if (!inList.count(e->Person)) return name(p) + ": child not in the list";
            if (e->Person->Father != p && e->Person->Mother != p)
                return name(p) + ": child " + name(e->Person) + " lacks the parent link";
        }
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) {
            if (!e->Person) continue;
            if (e->Person == p) return name(p) + ": own sibling";
            if (!inList.count(e->Person)) return name(p) + ": sibling not in the list";
            if (!HasSibling(e->Person, p)) return name(p) + ": sibling " + name(e->Person) + " lacks the back link";
        }
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) {
            if (!e->Partner) continue;
            if (e->Partner == p) return name(p) + ": own partner";
            if (!inList.count(e->Partner)) return name(p) + ": partner not in the list";
            if (!HasPartner(e->Partner, p)) return name(p) + ": partner " + name(e->Partner) + " lacks the back link";
        }
        // Own ancestor: walk up with a visited set.
        std::unordered_set<const TPerson*> seen;
        std::vector<const TPerson*> stack{p->Father, p->Mother};
        while (!stack.empty()) {
            const TPerson* q = stack.back();
            stack.pop_back();
            if (!q || !seen.insert(q).second) continue;
            if (q == p) return name(p) + ": own ancestor";
            stack.push_back(q->Father);
            stack.push_back(q->Mother);
        }
    }
    return {};
}

// Settings of relation entry at their defaults, scripted message boxes and
// dialogs, empty name buffers; the family is cleared at the end.
class RelationTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    RelationTest() {
        InsertPersonInfo = 1;
        RufnameOnly = 1;
        NoSurname = 1;
        GrossKlein = 0;
        ClearNameBuffers();
    }
    ~RelationTest() override {
        CurrentPerson = nullptr;
        NewPersonMode = 0;
        ClearFamily();
        ClearModified();
        ClearNameBuffers();
    }
    TPerson* Add(const char* surname, const char* given, int sex = 0) {
        TPerson* p = kgfamily::AddPerson(surname, given);
        p->Sex = sex;
        return p;
    }
    ScriptedUi ui;
    ScriptedRelationDialogs dialogs;
};

} // namespace reltest
