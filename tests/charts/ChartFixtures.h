#pragma once
// Small families for the chart layout tests, built through the model's
// setters, and the checks every laid-out grid must pass.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "charts/FrameGrid.h"
#include "model/Relatives.h"

namespace chartfix {

inline TPerson* Person(const char* name, int sex = 0, const char* birthName = nullptr) {
    TPerson* p = kgfamily::AddPerson(birthName ? birthName : name, name);
    p->Sex = sex;
    return p;
}
inline TPerson* Man(const char* name, const char* birthName = nullptr) { return Person(name, 1, birthName); }
inline TPerson* Woman(const char* name, const char* birthName = nullptr) { return Person(name, 2, birthName); }

inline void Marry(TPerson* a, TPerson* b) {
    kgfamily::AddPartnerEntry(a, "", "", b->GivenNames.c_str(), b);
    kgfamily::AddPartnerEntry(b, "", "", a->GivenNames.c_str(), a);
}

// The children of father and mother (either may be null), linked both ways
// and as siblings of each other.
inline void Children(TPerson* father, TPerson* mother, std::initializer_list<TPerson*> kids) {
    for (TPerson* k : kids) {
        if (father) {
            SetFather(k, father);
            kgfamily::AddChildEntry(father, k->GivenNames.c_str(), k);
        }
        if (mother) {
            SetMother(k, mother);
            kgfamily::AddChildEntry(mother, k->GivenNames.c_str(), k);
        }
        for (TPerson* s : kids)
            if (s != k) kgfamily::AddSiblingEntry(k, s->GivenNames.c_str(), s);
    }
}

// A's father F has a second wife W, whose father X married A: a marriage
// cycle, with a son H of F and W and a son Y of X and A.
struct MarriageCycle {
    TPerson *f, *m, *w, *x, *a;
};
inline MarriageCycle AddMarriageCycle() {
    MarriageCycle c{Man("F"), Woman("M"), Woman("W"), Man("X"), Woman("A")};
    Marry(c.f, c.m);
    Marry(c.f, c.w);
    Marry(c.x, c.a);
    Children(c.f, c.m, {c.a});
    Children(c.x, nullptr, {c.w});
    Children(c.f, c.w, {Man("H")});
    Children(c.x, c.a, {Man("Y")});
    return c;
}

// Kid, son of Dad and Mum, and his half-brother Half, son of Dad and Other,
// with a son HalfKid; the parents married only when asked.
struct HalfSiblings {
    TPerson *dad, *mum, *other, *kid, *half, *halfKid;
};
inline HalfSiblings AddHalfSiblings(bool married = false) {
    HalfSiblings h{Man("Dad"), Woman("Mum"), Woman("Other"), Man("Kid"), Man("Half"), Man("HalfKid")};
    if (married) {
        Marry(h.dad, h.mum);
        Marry(h.dad, h.other);
    }
    Children(h.dad, h.mum, {h.kid});
    Children(h.dad, h.other, {h.half});
    kgfamily::AddSiblingEntry(h.kid, "Half", h.half);
    kgfamily::AddSiblingEntry(h.half, "Kid", h.kid);
    Children(h.half, nullptr, {h.halfKid});
    return h;
}

inline std::string Name(const TPerson* p) { return p && p->GivenNames.c_str() ? p->GivenNames.c_str() : "?"; }

inline std::vector<std::string> RowNames(const TArray& g, int row) {
    std::vector<std::string> out;
    for (const TRahmenData* f : g.RowFrames(row)) out.push_back(Name(f->Person));
    return out;
}

// Links are symmetric; partners and siblings stand in the frame's own row,
// parents one row toward parentStep, children one row the other way (children
// standing in no row only where allowed); nobody stands in more than 10 frames.
inline void ExpectSoundGrid(const TArray& g, int parentStep, bool unplacedChildrenAllowed = false) {
    std::map<const TRahmenData*, int> rowOf;
    std::map<const TPerson*, int> frames;
    for (int r = 1; r <= g.RowCount(); ++r)
        for (const TRahmenData* f : g.RowFrames(r)) {
            EXPECT_TRUE(rowOf.emplace(f, r).second) << "frame twice in the grid: " << Name(f->Person);
            ++frames[f->Person];
        }
    for (const auto& [person, n] : frames) EXPECT_LE(n, 10) << Name(person);
    auto rowIs = [&](const TRahmenData* f, int want, bool mayBeOutside, const char* what) {
        auto it = rowOf.find(f);
        if (it == rowOf.end()) {
            EXPECT_TRUE(mayBeOutside) << what << " link to a frame in no row: " << Name(f->Person);
            return;
        }
        EXPECT_EQ(it->second, want) << what << " " << Name(f->Person);
    };
    for (const auto& [f, r] : rowOf) {
        for (const TRahmenData* p : f->Parents) {
            rowIs(p, r + parentStep, false, "parent");
            EXPECT_NE(std::find(p->Children.begin(), p->Children.end(), f), p->Children.end());
        }
        for (const TRahmenData* c : f->Children) {
            rowIs(c, r - parentStep, unplacedChildrenAllowed, "child");
            EXPECT_NE(std::find(c->Parents.begin(), c->Parents.end(), f), c->Parents.end());
        }
        for (const TRahmenData* m : f->Partners) {
            rowIs(m, r, false, "partner");
            EXPECT_NE(std::find(m->Partners.begin(), m->Partners.end(), f), m->Partners.end());
        }
        for (const TRahmenData* s : f->Siblings) {
            rowIs(s, r, false, "sibling");
            EXPECT_NE(std::find(s->Siblings.begin(), s->Siblings.end(), f), s->Siblings.end());
        }
    }
}

} // namespace chartfix
