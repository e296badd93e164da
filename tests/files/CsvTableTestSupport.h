#pragma once
// Shared by the table tests: the families of the golden tables (see
// golden/make_csv_golden.py, which writes the expected bytes from the
// format's rules), a readable dump of a family for comparisons, and reading
// a table from text.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "FamilyFileTestSupport.h"
#include "files/CsvTable.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/Relatives.h"

namespace csvtest {

inline std::string GoldenTable(const std::string& name) { return kgtest::ReadFileBytes(fftest::GoldenDir() / name); }

using kgfamily::AddPerson;
using kgfamily::AddChildEntry;
using kgfamily::AddMediaEntry;
using kgfamily::AddPartnerEntry;

// "K\xF6ln" is "Köln" in code page 1252, the stored form of texts that fit it.
inline void BuildFamily() {
    TPerson* hans = AddPerson("Meier", "Hans", 1);
    TPerson* anna = AddPerson("Meier", "Anna", 2);
    TPerson* berta = AddPerson("Schulz", "Berta", 2);
    AddPerson("Weber", nullptr, 0);
    hans->SecondGivenNames.assign("Peter");
    hans->BirthDate.assign("01.02.1860");
    hans->BirthPlace.assign("K\xF6ln");
    hans->Occupation.assign("Bauer");
    hans->ExtraTexts[0].assign("ev.");
    AddPartnerEntry(hans, "12.05.1890", "Bonn", "Berta Schulz", berta);
    AddMediaEntry(hans, "opa.jpg", "Opa", "C:\\Bilder\\", nullptr);
    AddMediaEntry(hans, "brief.pdf", nullptr, "/nonexistent/docs/", nullptr);

    anna->Father = hans;
    anna->Mother = berta;
    anna->FatherName.assign("Hans Meier");
    anna->MotherName.assign("Berta Schulz");
    anna->Notes.assign("Zeile 1\r\nsagte \"ja\"\nEnde");
    anna->Occupation.assign("0");
    anna->ExtraTexts[1].assign("03.04.1891");
    anna->ExtraTexts[2].assign("St. Marien");
    anna->ExtraTexts[3].assign("Bonn");
    anna->ExtraTexts[4].assign("Tante Emma");
    anna->Sources.assign("KB Bonn");
    anna->Title.assign("Dr.");
    anna->Nicknames.assign("Anni");
    anna->CurrentSurname.assign("Schmitz");
    anna->DeathDate.assign("1950");
    anna->DeathPlace.assign("Bonn");
    anna->ExtraTexts[8].assign("1950");
    anna->ExtraTexts[9].assign("Bonn");
    AddChildEntry(hans, "Anna Meier", anna);
    AddChildEntry(berta, "Anna Meier", anna);

    AddPartnerEntry(berta, nullptr, nullptr, "Hans Meier", hans);
    AddPartnerEntry(berta, "1900", nullptr, "Karl Weber", nullptr);
}

// Texts beyond the code page, one outside the 16-bit range, in the stored
// encoding (UTF-8 where the code page cannot hold them).
inline void BuildWideFamily() {
    TPerson* p = AddPerson("M\xC3\xBCller", "\xF0\x9D\x94\x84nna", 2);
    p->Notes.assign("\xE6\x9D\xB1\xE4\xBA\xAC\r\n\xE3\x81\x8A\xE3\x81\x8A\xE3\x81\x95\xE3\x81\x8B");
}

inline std::string Write(bool wide, TPerson* family = FamilyList) {
    std::ostringstream out;
    CsvWriteOptions options;
    options.wide = wide;
    EXPECT_EQ(WriteCsvTable(out, family, options).code, CsvOk);
    return out.str();
}

// What the table carries of a person, one line per item, relatives by name.
inline std::string Name(const TPerson* p) { return p ? p->GivenNames.str() + " " + p->BirthName.str() : "-"; }

inline std::vector<std::string> DumpPerson(const TPerson* p) {
    std::vector<std::string> d;
    auto add = [&d](const std::string& key, const OwnedText& t) {
        if (!t.empty()) d.push_back(key + "=" + t.str());
    };
    d.push_back("person " + Name(p) + " sex " + std::to_string(p->Sex));
    add("second", p->SecondGivenNames);
    add("current", p->CurrentSurname);
    add("title", p->Title);
    add("nick", p->Nicknames);
    add("birth", p->BirthDate);
    add("birthplace", p->BirthPlace);
    add("occupation", p->Occupation);
    add("fathername", p->FatherName);
    add("mothername", p->MotherName);
    add("death", p->DeathDate);
    add("deathplace", p->DeathPlace);
    for (int i : {0, 1, 2, 3, 4, 8, 9}) add("extra" + std::to_string(i), p->ExtraTexts[i]);
    add("notes", p->Notes);
    add("sources", p->Sources);
    d.push_back("father " + Name(p->Father) + " mother " + Name(p->Mother));
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
        d.push_back("partner " + Name(e->Partner) + " [" + e->PartnerName.str() + "] " + e->MarriageDate.str() + " / " +
                    e->MarriagePlace.str());
    for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
        d.push_back("child " + Name(e->Person) + " [" + e->NameText.str() + "]");
    for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
        d.push_back("sibling " + Name(e->Person) + " [" + e->NameText.str() + "]");
    for (const TMediaEntry* m = p->Media.get(); m; m = m->Next.get())
        d.push_back("media " + m->Folder.str() + "|" + m->FileName.str() + "|" + m->Title.str());
    return d;
}

// The persons of the chain at first, each dumped, sorted by their first line.
inline std::vector<std::string> Dump(const TPerson* first) {
    std::vector<std::vector<std::string>> persons;
    for (const TPerson* p = GetFirstPerson(const_cast<TPerson*>(first)); p; p = p->Next) persons.push_back(DumpPerson(p));
    std::sort(persons.begin(), persons.end());
    std::vector<std::string> out;
    for (const auto& d : persons) out.insert(out.end(), d.begin(), d.end());
    return out;
}

} // namespace csvtest
