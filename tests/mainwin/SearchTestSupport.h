#pragma once
// Shared by the search tests: a fixture that starts and ends with no family,
// no search words and the default switches, answers every message box, and
// builds small families.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "mainwin/PersonSearch.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "platform/StoredText.h"
#include "platform/ScriptedUi.h"

namespace searchtest {

using kgfamily::AddPerson;

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        ClearFamily();
        ClearSearchWords();
        SearchOptions = TSearchOptions{};
        SearchText.clear();
        ReplacementText.clear();
    }

    // Replaces the word list by these words (UTF-8 in, stored form in the list).
    static void Words(std::initializer_list<const char*> words) {
        ClearSearchWords();
        for (const char* w : words) AppendSearchWord(WideToStored(Utf8ToWide(w)));
    }

    // The hits of the last search from the first node; HitList stays.
    static std::vector<TPerson*> Hits() {
        std::vector<TPerson*> out;
        TPersonRef* n = HitList;
        while (n && n->Previous) n = n->Previous;
        for (; n; n = n->Next) out.push_back(n->Person);
        return out;
    }

    // Searches and returns the hits; HitList is emptied again.
    std::vector<TPerson*> Search(bool allFields = false) {
        SearchPersons(allFields);
        std::vector<TPerson*> hits = Hits();
        ClearPersonRefList();
        return hits;
    }

    // Every group switch to value.
    static void AllGroups(std::int16_t value) {
        TSearchOptions& o = SearchOptions;
        for (std::int16_t* s : {&o.Names, &o.Occupation, &o.Dates, &o.Places, &o.ParentNames, &o.PartnerNames,
                                &o.ChildSiblingNames, &o.ChurchFields, &o.Sources, &o.Notes})
            *s = value;
    }

    ScriptedUi boxes;
};

// The loaded search words in their order.
inline std::vector<std::string> StoredWords() {
    std::vector<std::string> out;
    for (const SearchWordEntry* w = SearchWords.get(); w; w = w->Next.get()) out.push_back(w->Text.str());
    return out;
}

} // namespace searchtest

namespace searchtest {
// The generated family, smaller (code page 1252 texts); persons in creation order.
inline std::vector<TPerson*> GenerateSearchFamily(int persons) {
    familygen::Options o;
    o.persons = persons;
    return kgfamily::GenerateFamily(o).persons;
}
} // namespace searchtest
