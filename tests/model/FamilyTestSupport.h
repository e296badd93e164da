#pragma once
// Shared by the model tests of the family list: builders of persons and small
// families, and views of the list to compare against.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

#include "model/OwnedText.h"
#include "model/Person.h"

namespace familytest {

// A new person with the given names (null for none) after the last person of
// listPerson's chain; for null a person in no list that the caller links or frees.
inline TPerson* NewPerson(const char* birthName, const char* givenNames, TPerson* listPerson = nullptr) {
    TPerson* p = AppendNewPerson(listPerson);
    p->BirthName = OwnedText(birthName);
    p->GivenNames = OwnedText(givenNames);
    return p;
}

// A new person at the end of the family list; the first one becomes FamilyList.
inline TPerson* AddPerson(const char* birthName = nullptr, const char* givenNames = nullptr,
                          const char* birthDate = nullptr) {
    TPerson* p = NewPerson(birthName, givenNames, FamilyList);
    if (!FamilyList) FamilyList = p;
    p->BirthDate = OwnedText(birthDate);
    return p;
}

// One person per name (birth name and given names both the name), appended in
// turn: auto [a, b, c] = AddPersons({"A", "B", "C"});
template <std::size_t N>
std::array<TPerson*, N> AddPersons(const char* const (&names)[N]) {
    std::array<TPerson*, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = AddPerson(names[i], names[i]);
    return out;
}

// The family in list order, from the first person.
inline std::vector<TPerson*> FamilyPersons() {
    std::vector<TPerson*> out;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) out.push_back(p);
    return out;
}

// Every person's Previous link is the person before it.
inline void ExpectLinksConsistent() {
    TPerson* prev = nullptr;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        EXPECT_EQ(p->Previous, prev);
        prev = p;
    }
}

} // namespace familytest
