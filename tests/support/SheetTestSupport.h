#pragma once
// Shared by the person-sheet tests: a clean family state, a fixture person
// with every field the sheet shows, a host that records what the sheet asks
// of the main window, and the family-file bytes of the open family.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyFileTestSupport.h"
#include "FamilyBuilder.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "editing/EditingHost.h"
#include "files/FamilyFile.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "model/TagTree.h"

namespace sheettest {

// Records the main window's share and answers the input check from a script.
class RecordingHost : public EditingHost {
public:
    void ShowPersonWithPartner(TPerson* person) override { shown.push_back(person); }
    void SetNavigatorVisible(bool visible) override { navigatorVisible = visible; }
    TPerson* NavigatorCentre() override { return centre; }
    bool NavigatorHoldsPersons() override { return centre != nullptr; }
    bool CheckPersonPlausibility(TPerson* person) override {
        checked.push_back(person);
        return check ? check(person) : true;
    }

    TPerson* centre = nullptr;
    std::vector<TPerson*> shown;
    std::vector<TPerson*> checked;
    bool navigatorVisible = false;
    std::function<bool(TPerson*)> check;
};


// The bytes of the open family as the family file writes them.
inline std::string FamilyBytes() {
    FileRecordList = FamilyList;
    std::string bytes;
    WriteFamilyFileBytes(bytes, "/tmp/sheet-test.ahn");
    FileRecordList = nullptr;
    return bytes;
}

struct Fixture {
    TPerson* person = nullptr;
    TPerson* father = nullptr;
    TPerson* mother = nullptr;
    std::vector<TPerson*> siblings; // linked siblings (entries 0, 2, 4, ...)
    std::vector<TPerson*> children;
    std::vector<TPerson*> partners; // partners of entries 0-3 (entry 4 is known by name only)
};

// A person with every field set: names, sex, partial dates, places, church
// texts, multi-line notes and sources (LF, a private "//" line), 14 siblings,
// 13 children, 5 marriages, relatives known only by name, media and tag trees.
inline Fixture BuildFixture() {
    using namespace kgfamily;
    Fixture f;
    f.father = AddPerson("Berger", "Karl", "1870");
    f.mother = AddPerson("Huber", "Maria", "~1875");
    f.person = AddPerson("Berger", "Anna _Maria_", "12.03.1900");
    TPerson* p = f.person;
    p->Title = OwnedText("Dr.");
    p->SecondGivenNames = OwnedText("Theresia");
    p->CurrentSurname = OwnedText("Schmidt");
    p->Nicknames = OwnedText("Anni");
    p->BirthPlace = OwnedText("Wien");
    p->Occupation = OwnedText("Lehrerin");
    p->DeathDate = OwnedText("?.1980");
    p->DeathPlace = OwnedText("Graz");
    p->Sex = 2;
    const char* church[10] = {"rk.", "14.03.1900", "St. Stephan", "Wien", "Paten A und B",
                              "05.1914", "St. Peter", "Linz", "1980", "Zentralfriedhof"};
    for (int i = 0; i < 10; ++i) p->ExtraTexts[i] = OwnedText(church[i]);
    p->Notes = OwnedText("Erste Zeile\nZweite Zeile\n//privat");
    p->Sources = OwnedText("Taufbuch 1900\nSterbebuch");
    SetFather(p, f.father);
    SetFatherName(p, "Karl Berger");
    SetMother(p, f.mother);
    SetMotherName(p, "Maria Huber");
    AddChildEntry(f.father, "Anna", p);
    AddChildEntry(f.mother, "Anna", p);
    for (int i = 0; i < 14; ++i) {
        const std::string name = "Geschwister " + std::to_string(i + 1);
        TPerson* link = nullptr;
        if (i % 2 == 0) {
            link = AddPerson("Berger", name.c_str());
            f.siblings.push_back(link);
            AddSiblingEntry(link, "Anna", p);
        }
        AddSiblingEntry(p, name.c_str(), link);
    }
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Partner " + std::to_string(i + 1);
        const std::string date = std::to_string(1920 + i);
        TPerson* link = nullptr;
        if (i < 4) {
            link = AddPerson("Partner", std::to_string(i + 1).c_str());
            f.partners.push_back(link);
            AddPartnerEntry(link, date.c_str(), "Ort", "Anna Berger", p);
        }
        AddPartnerEntry(p, date.c_str(), "Ort", name.c_str(), link);
    }
    for (int i = 0; i < 13; ++i) {
        const std::string name = "Kind " + std::to_string(i + 1);
        TPerson* link = nullptr;
        if (i % 3 == 0) {
            link = AddPerson("Schmidt", name.c_str());
            f.children.push_back(link);
            SetMother(link, p);
            SetMotherName(link, "Anna Berger");
        }
        AddChildEntry(p, name.c_str(), link);
    }
    AddMediaEntry(p, "bild.jpg", "Portrait", "/tmp/bilder/", "bilder/");
    AddMediaEntry(p, "brief.txt", "Brief", "/tmp/texte/", "texte/");
    SetTagValue(p->TagTree, "_UID", u"ABC");
    SetTagValue(p->TagTree, "EVEN.TYPE", u"Reise");
    SetTagValue(p->TagTree, "EVEN.DATE", u"1925");
    ClearModified();
    return f;
}

// The settings the sheet reads, pinned for a test and put back after it.
class ScopedSheetSettings {
public:
    ScopedSheetSettings(int lookup, int refresh, int plausi)
        : lookup_(UseLookupLists), refresh_(RefreshNamedLinks), plausi_(PlausiBeiEingabe) {
        UseLookupLists = lookup;
        RefreshNamedLinks = static_cast<std::uint8_t>(refresh);
        PlausiBeiEingabe = plausi;
    }
    ~ScopedSheetSettings() {
        UseLookupLists = lookup_;
        RefreshNamedLinks = refresh_;
        PlausiBeiEingabe = plausi_;
    }

private:
    int lookup_;
    std::uint8_t refresh_;
    int plausi_;
};

} // namespace sheettest
