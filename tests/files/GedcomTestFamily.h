#pragma once
// Families for the GEDCOM export tests, made in the program: one with every
// field the export writes (and some it cannot), relatives of every kind, and
// extra-tag trees as an import would leave them (kept lines, kept pointers
// with their "_KGREF" records, kept records of no person in FileTagTree).

#include <string>

#include "FamilyBuilder.h"
#include "FamilyFileTestSupport.h"
#include "app/Settings.h"
#include "model/Media.h"
#include "model/Relatives.h"
#include "model/TagTree.h"

namespace gedtest {

using kgfamily::AddChildEntry;
using kgfamily::AddMediaEntry;
using kgfamily::AddPartnerEntry;

using kgfamily::AddPerson;

// Parent and child linked both ways.
inline void LinkChild(TPerson* parent, TPerson* child) {
    AddChildEntry(parent, nullptr, child);
    if (parent->Sex == 2) child->Mother = parent;
    else child->Father = parent;
}

inline void AddKept(TagTreePtr& tree, std::string_view path, const char16_t* value) { AddTagValue(tree, path, value); }

struct EveryFieldFamily {
    TPerson* hans = nullptr;   // every field, kept lines
    TPerson* anna = nullptr;   // his wife
    TPerson* fritz = nullptr;  // their child, kept reference @I7@
    TPerson* grete = nullptr;  // their child
    TPerson* berta = nullptr;  // lists Hans as partner, he does not list her
    TPerson* otto = nullptr;   // unmarried father
    TPerson* erna = nullptr;   // unmarried mother
    TPerson* kurt = nullptr;   // child of Otto and Erna
    TPerson* lisa = nullptr;   // child of Otto and Erna
    TPerson* mia = nullptr;    // child with a mother only
    TPerson* doc = nullptr;    // a title and no names
    TPerson* named = nullptr;  // relatives known only by name
};

inline EveryFieldFamily BuildEveryFieldFamily() {
    EveryFieldFamily f;
    f.hans = AddPerson("M\xFCller", "Hans _Peter_", 1);
    f.anna = AddPerson("Weber", "Anna", 2);
    f.fritz = AddPerson("M\xFCller", "Fritz", 1);
    f.grete = AddPerson("M\xFCller", "Grete", 2);
    f.berta = AddPerson("Klein", "Berta", 2);
    f.otto = AddPerson("Lang", "Otto", 1);
    f.erna = AddPerson("Kurz", "Erna", 2);
    f.kurt = AddPerson("Kurz", "Kurt", 1);
    f.lisa = AddPerson("Kurz", "Lisa", 2);
    f.mia = AddPerson("Einzeln", "Mia", 2);
    f.doc = AddPerson(nullptr, nullptr, 1);
    f.named = AddPerson("Namen", "Nur", 0);

    TPerson* h = f.hans;
    h->SecondGivenNames.assign("Karl/Ludwig");
    h->Title.assign("Dr.");
    h->CurrentSurname.assign("Schulz");
    h->Nicknames.assign("H\xE4nschen");
    h->BirthDate.assign("12.03.1850");
    h->BirthPlace.assign("K\xF6ln");
    h->Occupation.assign("B\xE4" "cker & Konditor <Meister>");
    h->DeathDate.assign("ca. 1920");
    // A place over the line limit, and one with a line break (from a table import).
    h->DeathPlace.assign(std::string(300, 'x') + " Ende");
    h->ExtraTexts[0].assign("ev.");
    h->ExtraTexts[1].assign("20.03.1850");
    h->ExtraTexts[2].assign("St. Marien");
    h->ExtraTexts[4].assign("Onkel Karl, Tante Frieda");
    h->ExtraTexts[5].assign("01.04.1864");
    h->ExtraTexts[6].assign("St. Petri");
    h->ExtraTexts[7].assign("Bonn");
    h->ExtraTexts[8].assign("05.05.1920");
    h->ExtraTexts[9].assign("Bonn\r\nAlter Friedhof");
    // Two lines, a long line, a text that looks like a pointer, a lone "@",
    // a control character and a character outside the BMP (stored as UTF-8).
    h->Notes.assign("Erste Zeile\r\nZweite Zeile\r\n" + std::string(190, 'a') + " " + std::string(200, 'b') +
                    "\r\n@N1@ und a@b und @@\r\nSteuer\x14zeichen \xF0\x9D\x94\x84 Ende");
    h->Sources.assign("Kirchenbuch Bonn\r\nBand 3");
    AddMediaEntry(h, "bild.JPG", "Portr\xE4t", "/nirgends/", nullptr);
    AddMediaEntry(h, "urkunde", nullptr, "/nirgends/", nullptr);
    AddPartnerEntry(h, "01.06.1875", "Bonn", nullptr, f.anna);
    AddPartnerEntry(f.anna, "01.06.1875", "Bonn", nullptr, h);
    // Berta lists Hans; Hans does not list her.
    AddPartnerEntry(f.berta, nullptr, nullptr, nullptr, h);
    LinkChild(h, f.fritz);
    LinkChild(f.anna, f.fritz);
    LinkChild(h, f.grete);
    LinkChild(f.anna, f.grete);

    // Kept lines of an import: a private tag, a kept event with a pointer to a
    // kept record, a pointer that names no record, a NCHI to be raised, and
    // a pointer to a kept record whose reference clashes with ours.
    AddKept(h->TagTree, "_KGREF", u"@I3@");
    AddKept(h->TagTree, "_UID", u"ABC123");
    TTagNode* birt = AddTagValue(h->TagTree, "BIRT", {});
    AddTagValue(birt->FirstChild, "SOUR", u"@S1@");
    AddKept(h->TagTree, "ASSO", u"@I99@");
    AddKept(h->TagTree, "NCHI", u"1");
    AddKept(h->TagTree, "NOTE", u"@F1@");
    AddKept(h->TagTree, "CUSTOM", u"vendor value");
    AddKept(f.fritz->TagTree, "_KGREF", u"@I7@");
    AddKept(f.grete->TagTree, "_KGREF", u"@I8@");

    // The partnership's kept tree: its own reference, a kept CHIL with its
    // relation lines, a kept CHIL of someone who is no child, a kept count.
    TagTreePtr family;
    AddKept(family, "_KGREF", u"@F9@");
    TTagNode* chil = AddTagValue(family, "CHIL", u"@I8@");
    AddTagValue(chil->FirstChild, "_FREL", u"Natural");
    AddKept(family, "CHIL", u"@I55@");
    AddKept(family, "NCHI", u"1");
    const std::string key = MakePartnershipTagKey(h, f.anna, std::move(family));
    SetPartnerFamilyKey(h, 0, key.c_str());

    // Kept records of no person: a source, and a note whose reference clashes.
    AddKept(FileTagTree, "@S1@", u"SOUR");
    TTagNode* sour = FileTagTree.get();
    AddTagValue(sour->FirstChild, "TITL", u"Kirchenbuch");
    AddTagValue(sour->FirstChild, "_LINK", u"@I7@");
    TTagNode* note = AddTagValue(FileTagTree, "@F1@", u"NOTE Eine Notiz");
    AddTagValue(note->FirstChild, "CONT", u"zweite Zeile");

    LinkChild(f.otto, f.kurt);
    LinkChild(f.erna, f.kurt);
    LinkChild(f.otto, f.lisa);
    LinkChild(f.erna, f.lisa);
    LinkChild(f.erna, f.mia);

    f.doc->Title.assign("Dr.");

    TPerson* n = f.named;
    n->FatherName.assign("Vater Namen");
    AddChildEntry(n, "Kind Namen", nullptr);
    AddPartnerEntry(n, "1900", "Ort", "Partner Namen", nullptr);

    OriginatorText = "Hans Muster\nHauptstr. 1\n12345 Bonn";
    StartPersonMode = 2;
    StartPerson = f.grete;
    return f;
}

} // namespace gedtest
