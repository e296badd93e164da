#pragma once
// Shared by the model tests of the family list: the builders of
// FamilyBuilder.h and a check of the list's links.

#include <gtest/gtest.h>

#include "FamilyBuilder.h"
#include "model/Person.h"

namespace familytest {

using kgfamily::AddPerson;
using kgfamily::AddPersons;
using kgfamily::FamilyPersons;
using kgfamily::NewPerson;

// Every person's Previous link is the person before it.
inline void ExpectLinksConsistent() {
    TPerson* prev = nullptr;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        EXPECT_EQ(p->Previous, prev);
        prev = p;
    }
}

} // namespace familytest
