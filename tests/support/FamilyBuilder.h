#pragma once
// The one family builder of the tests and benchmarks. Two ways to a family:
//
// - Small explicit families, person by person, through the model's setters
//   as the person sheet enters them:
//       TPerson* anna = kgfamily::AddPerson("Meier", "Anna", "01.02.1900");
//       TPerson* karl = kgfamily::AddPerson("Meier", "Karl");
//       kgfamily::SetSex(karl, 1);
//       kgfamily::AddChildEntry(anna, "Karl Meier", karl);
//   Persons are appended to FamilyList (the first one becomes FamilyList);
//   NewPerson makes one in no list or in another chain; a RecordPool owns
//   records that belong to no family.
//
// - The deterministic generated family (FamilyGenerator.h): by default
//   100,000 persons over ten generations, the same on every platform, for
//   benchmarks and for tests that need a large realistic family:
//       kgfamily::PinGeneratedLocale();
//       familygen::Family f = kgfamily::GenerateFamily();     // or with familygen::Options
//
// Either way the family belongs to FamilyList; ClearFamily frees it. Nothing
// here depends on GoogleTest, so benchmarks include it as well.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "FamilyGenerator.h"
#include "model/ChangeState.h"
#include "platform/OwnedText.h"
#include "model/Person.h"
#include "model/Relatives.h"

namespace kgfamily {

// ---- Small explicit families ---------------------------------------------------------

// A new person with the given names (null for none) after the last person of
// listPerson's chain; for null a person in no list that the caller links or frees.
inline TPerson* NewPerson(const char* birthName, const char* givenNames, TPerson* listPerson = nullptr) {
    // As the model's setters do: what is made from the records is made anew.
    NotifyRecordsChanged();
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

inline void SetSex(TPerson* p, int sex) { p->Sex = sex; }

// A new person at the end of the family list with names and sex code.
inline TPerson* AddPerson(const char* birthName, const char* givenNames, int sex) {
    TPerson* p = AddPerson(birthName, givenNames);
    SetSex(p, sex);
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

// Relatives go through the model's setters; each new entry goes after the
// last one with content.
inline void AddSiblingEntry(TPerson* p, const char* name, TPerson* link) {
    NotifyRecordsChanged();
    const int n = GetSiblingCount(p);
    SetSiblingName(p, n, name);
    SetSiblingLink(p, n, link);
}
inline void AddChildEntry(TPerson* p, const char* name, TPerson* link) {
    NotifyRecordsChanged();
    const int n = GetChildCount(p);
    SetChildName(p, n, name);
    SetChildLink(p, n, link);
}
inline void AddPartnerEntry(TPerson* p, const char* date, const char* place, const char* name, TPerson* link) {
    NotifyRecordsChanged();
    const int n = GetPartnerCount(p);
    CopyMarriageDate(p, n, date);
    CopyMarriagePlace(p, n, place);
    CopyPartnerName(p, n, name);
    SetPartnerLink(p, n, link);
}
// Father and mother (either may be null) linked both ways: the child names
// them "F" and "M", each lists it as "C".
inline void LinkParents(TPerson* child, TPerson* father, TPerson* mother) {
    if (father) {
        child->Father = father;
        child->FatherName.assign("F");
        AddChildEntry(father, "C", child);
    }
    if (mother) {
        child->Mother = mother;
        child->MotherName.assign("M");
        AddChildEntry(mother, "C", child);
    }
}
// A couple listing each other (as "B" and "A") with the same marriage data.
inline void Marry(TPerson* a, TPerson* b, const char* date = nullptr, const char* place = nullptr) {
    AddPartnerEntry(a, date, place, "B", b);
    AddPartnerEntry(b, date, place, "A", a);
}
// Appended as it stands, also without a file name (which the model's media
// setters would not append).
inline void AddMediaEntry(TPerson* p, const char* file, const char* title, const char* folder, const char* relative) {
    std::unique_ptr<TMediaEntry>* slot = &p->Media;
    while (*slot) slot = &(*slot)->Next;
    *slot = std::make_unique<TMediaEntry>();
    TMediaEntry* e = slot->get();
    e->FileName.assign(file);
    e->Title.assign(title);
    e->Folder.assign(folder);
    e->RelativeFolder.assign(relative);
}

// Records in no list, owned by the pool and freed with it: for tests of
// links and texts that need no family.
class RecordPool {
public:
    // A blank record.
    TPerson* NewRecord() {
        records_.push_back(std::make_unique<TPerson>());
        return records_.back().get();
    }
    // WorkNumber = 0 for every record of the pool.
    void ClearMarks() {
        for (auto& p : records_) p->WorkNumber = 0;
    }
    // generations records below top, each listed repeats times as the only
    // child of the one above; returns the last.
    TPerson* RepeatedChildLine(TPerson* top, int generations, int repeats) {
        TPerson* p = top;
        for (int g = 0; g < generations; ++g) {
            TPerson* child = NewRecord();
            for (int i = 0; i < repeats; ++i) SetChildLink(p, i, child);
            p = child;
        }
        return p;
    }

private:
    std::vector<std::unique_ptr<TPerson>> records_;
};

// The family in list order, from the first person.
inline std::vector<TPerson*> FamilyPersons() {
    std::vector<TPerson*> out;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) out.push_back(p);
    return out;
}

// ---- The generated family ---------------------------------------------------------------

// Code pages 1252/850, German collation and "dd.MM.yyyy", as the generated texts are written.
inline void PinGeneratedLocale() { familygen::PinBenchLocale(); }

// Empties the family and generates a new one into FamilyList.
inline familygen::Family GenerateFamily(const familygen::Options& options = {}) {
    return familygen::GenerateFamily(options);
}

} // namespace kgfamily
