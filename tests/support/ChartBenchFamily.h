#pragma once
// The chart issues' benchmark family: additions to a family (usually the
// generated 100,000 persons of FamilyBuilder.h), appended to FamilyList.
//
//   TPerson* proband = chartbench::AddPedigree(12);     // full pedigree, 12 generations
//   TPerson* root = chartbench::AddDescendants(5000, 8); // 5,000 descendants, eight generations
//
// Every ancestor of the pedigree has a full sibling, and every father a second
// wife with a child; every descendant has a partner. Names are "Chart<n>".

#include <algorithm>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "model/Relatives.h"

namespace chartbench {

class Appender {
public:
    Appender() : last_(FamilyList ? GetLastPerson() : nullptr) {}
    TPerson* New(int sex) {
        const std::string name = "Chart" + std::to_string(++count_);
        TPerson* p = kgfamily::NewPerson(name.c_str(), name.c_str(), last_);
        if (!FamilyList) FamilyList = p;
        p->Sex = sex;
        last_ = p;
        return p;
    }

private:
    static TPerson* GetLastPerson() {
        TPerson* p = FamilyList;
        while (p->Next) p = p->Next;
        return p;
    }
    TPerson* last_;
    int count_ = 0;
};

inline void Marry(TPerson* a, TPerson* b) {
    kgfamily::AddPartnerEntry(a, "", "", "", b);
    kgfamily::AddPartnerEntry(b, "", "", "", a);
}

inline void Child(TPerson* father, TPerson* mother, TPerson* child) {
    if (father) {
        SetFather(child, father);
        kgfamily::AddChildEntry(father, "", child);
    }
    if (mother) {
        SetMother(child, mother);
        kgfamily::AddChildEntry(mother, "", child);
    }
}

inline void Siblings(TPerson* a, TPerson* b) {
    kgfamily::AddSiblingEntry(a, "", b);
    kgfamily::AddSiblingEntry(b, "", a);
}

// A proband with generations - 1 generations of ancestors above it.
inline TPerson* AddPedigree(int generations) {
    Appender add;
    TPerson* proband = add.New(1);
    std::vector<TPerson*> row{proband};
    for (int g = 1; g < generations; ++g) {
        std::vector<TPerson*> parents;
        for (TPerson* p : row) {
            TPerson* father = add.New(1);
            TPerson* mother = add.New(2);
            Marry(father, mother);
            TPerson* sibling = add.New(2);
            Child(father, mother, p);
            Child(father, mother, sibling);
            Siblings(p, sibling);
            TPerson* second = add.New(2);
            Marry(father, second);
            Child(father, second, add.New(1));
            parents.push_back(father);
            parents.push_back(mother);
        }
        row = parents;
    }
    return proband;
}

// A root with count descendants over generations generations below it, each with a partner.
inline TPerson* AddDescendants(int count, int generations) {
    Appender add;
    TPerson* root = add.New(1);
    std::vector<TPerson*> row{root};
    int made = 0;
    for (int g = 1; g < generations && made < count; ++g) {
        const int left = count - made;
        const int perParent = std::max(1, (left + static_cast<int>(row.size()) - 1) / static_cast<int>(row.size()));
        const int want = g + 1 == generations ? perParent : std::min(perParent, 4);
        std::vector<TPerson*> next;
        for (std::size_t i = 0; i < row.size() && made < count; ++i) {
            TPerson* parent = row[i];
            TPerson* partner = add.New(parent->Sex == 1 ? 2 : 1);
            Marry(parent, partner);
            TPerson* father = parent->Sex == 1 ? parent : partner;
            TPerson* mother = parent->Sex == 1 ? partner : parent;
            const int n = std::min(want - static_cast<int>(i % 2), count - made);
            for (int c = 0; c < std::max(n, 1) && made < count; ++c, ++made) {
                TPerson* child = add.New(c % 2 ? 2 : 1);
                Child(father, mother, child);
                next.push_back(child);
            }
        }
        row = next;
    }
    return root;
}

} // namespace chartbench
