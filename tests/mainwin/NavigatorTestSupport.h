#pragma once
// The navigator's fixture family and a fixture that starts and ends with no
// family, empty histories, the default display switches and no sheet calls.
//
//   FFF FFM FMF FMM MFF MFM MMF MMM   great-grandparents
//     FF    FM    MF    MM            grandparents
//        F           M                parents
//              C                      centre (male)
//   partners of C: P1 (10 children K0-K9 with C), P2 (1 child Q0)

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "mainwin/Navigator.h"
#include "SheetCallsDouble.h"
#include "model/HeldPersonLists.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/ScriptedUi.h"

namespace navtest {

inline void Parents(TPerson* child, TPerson* father, TPerson* mother) {
    if (father) {
        SetFather(child, father);
        SetChildLink(father, GetChildCount(father), child);
    }
    if (mother) {
        SetMother(child, mother);
        SetChildLink(mother, GetChildCount(mother), child);
    }
}

// Linked both ways with the partner's name, as the person sheet enters them.
inline void Partners(TPerson* a, TPerson* b) {
    kgfamily::AddPartnerEntry(a, nullptr, nullptr, b->BirthName.c_str(), b);
    kgfamily::AddPartnerEntry(b, nullptr, nullptr, a->BirthName.c_str(), a);
}

// No family, empty histories, default switches and no sheet calls.
inline void ResetNavigatorState() {
    ClearFamily();
    BackHistory.Clear();
    ForwardHistory.Clear();
    CurrentPerson = nullptr;
    StartPerson = nullptr;
    StartPersonMode = 0;
    NavigatorBild = 1;
    VornamenZuerstImNavigator = 0;
    NurRufnamenImNavigator = 0;
    // Texts a main window test may have loaded from the settings (the marriage symbol).
    for (std::string& text : TextModuleStrings) text.clear();
    ClearModified();
}

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() { ResetNavigatorState(); }

    kgtest::FunctionSheetCalls sheet_; // no sheet, no relation entry until a test sets one

    // A person of that sex (1 male, 2 female) named "name, name".
    TPerson* Add(const std::string& name, int sex) {
        TPerson* x = kgfamily::AddPerson(name.c_str(), name.c_str());
        x->Sex = sex;
        p[name] = x;
        return x;
    }

    // The family of the header; children K0-K(children-1) with P1.
    void MakeFamily(int children = 10) {
        const char* ancestors[] = {"F", "M", "FF", "FM", "MF", "MM", "FFF", "FFM", "FMF", "FMM",
                                   "MFF", "MFM", "MMF", "MMM"};
        Add("C", 1);
        for (const char* a : ancestors) Add(a, std::string(a).back() == 'F' ? 1 : 2);
        Parents(p["C"], p["F"], p["M"]);
        for (const char* k : {"F", "M", "FF", "FM", "MF", "MM"}) {
            const std::string s = k;
            Parents(p[s], p[s + "F"], p[s + "M"]);
        }
        Add("P1", 2);
        Add("P2", 2);
        Partners(p["C"], p["P1"]);
        Partners(p["C"], p["P2"]);
        for (int i = 0; i < children; ++i) Parents(Add("K" + std::to_string(i), i % 2 ? 2 : 1), p["C"], p["P1"]);
        Parents(Add("Q0", 1), p["C"], p["P2"]);
    }

    void Show(const char* name) {
        CurrentPerson = p[name];
        nav.ShowPersonWithPartner(p[name]);
    }

    std::string Centre() const { return nav.Centre() ? nav.Centre()->BirthName.str() : std::string(); }
    // The history list's persons by name, newest first.
    static std::string Names(const PersonTextList& list) {
        std::string s;
        for (const auto& item : list.Items()) s += (s.empty() ? "" : " ") + item.Object->BirthName.str();
        return s;
    }

    std::map<std::string, TPerson*> p;
    TNavigator nav;
    ScriptedUi boxes;
};

} // namespace navtest
