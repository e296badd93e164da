#pragma once
// Shared by the family-file tests: a clean family state per test, small
// family builders, expected bytes written by the format's rules (composed
// here apart from the golden files' own writer, golden/make_golden.py, so
// that each checks the other), and a check that a chain read from a
// (possibly damaged) file links only its own records.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "FamilyBuilder.h"
#include "FamilyChainCheck.h"
#include "TestEnvironment.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FamilyFile.h"
#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace fftest {

inline std::filesystem::path GoldenDir() {
    std::filesystem::path root = kgtest::SourceDir();
    if (root.empty()) root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    return root / "tests" / "files" / "golden";
}

inline std::string Golden(const std::string& name) { return kgtest::ReadFileBytes(GoldenDir() / (name + ".ahn")); }

// The family and every global the family file touches, as after a start with the test locale.
inline void ResetFamilyState() {
    // A chain read but not joined into the family is freed here.
    if (FileRecordList && GetFirstPerson(FileRecordList) != GetFirstPerson(FamilyList))
        DestroyPersonChain(FileRecordList);
    FileRecordList = nullptr;
    FileStartPerson = nullptr;
    ClearFamily();
    FamilyList = nullptr;
    StartPerson = nullptr;
    CurrentPerson = nullptr;
    StartPersonMode = 0;
    OriginatorText.clear();
    CreatingProgramText.clear();
    ImportPlaceForm.clear();
    FileShortDateFormat.reset();
    SetSystemCodePages(1252, 850);
    DateSeparator = '.';
    ShortDateFormat = "dd.MM.yyyy";
    LastFileName.clear();
    CurrentFamilyFileName.clear();
    TargetFileName.clear();
    Info = 0;
    ClearModified();
}

using kgfamily::AddChildEntry;
using kgfamily::AddPerson;
using kgfamily::AddMediaEntry;
using kgfamily::AddPartnerEntry;
using kgfamily::AddSiblingEntry;

// The families of the golden files (see golden/make_golden.py).
inline void BuildSiblingsFamily() {
    TPerson* anna = AddPerson("Meier", "Anna", 2);
    TPerson* berta = AddPerson("Meier", "Berta", 2);
    berta->BirthDate.assign("01.02.1900");
    AddSiblingEntry(anna, "Karl", nullptr);
    AddSiblingEntry(anna, nullptr, berta);
    AddSiblingEntry(berta, "Anna Meier", anna);
    OriginatorText = "Hans Muster\nHauptstr. 1\n";
    StartPersonMode = 2;
    StartPerson = berta;
}

inline void BuildPartnersFamily() {
    TPerson* hans = AddPerson("Schmidt", "Hans", 1);
    TPerson* maria = AddPerson("Weber", "Maria", 2);
    TPerson* fritz = AddPerson("Schmidt", "Fritz", 1);
    AddPartnerEntry(hans, "1920", "Berlin", "Maria Weber", maria);
    AddPartnerEntry(hans, nullptr, "Hamburg", "Erna Kurz", nullptr);
    AddChildEntry(hans, "Fritz Schmidt", fritz);
    hans->DeathDate.assign("1970");
    hans->ExtraTexts[0].assign("ev.");
    AddPartnerEntry(maria, "1920", "Berlin", "Hans Schmidt", hans);
    AddChildEntry(maria, "Fritz Schmidt", fritz);
    fritz->Father = hans;
    fritz->Mother = maria;
    fritz->FatherName.assign("Hans Schmidt");
    fritz->MotherName.assign("Maria Weber");
    fritz->Notes.assign("Line 1\nLine 2");
    fritz->Sources.assign("KB");
}

inline void BuildMediaFamily() {
    TPerson* p = AddPerson("Bild", "Berta", 0);
    AddMediaEntry(p, "portrait_kg_golden.jpg", "Portr\xE4t", "C:\\Bilder\\", "Bilder\\");
    AddMediaEntry(p, nullptr, "ohne Datei", "/tmp/", nullptr);
    AddMediaEntry(p, "urkunde_kg_golden.pdf", nullptr, nullptr, "Dokumente/");
}

// A partnership tree filed under key for entry n of person.
inline void FilePartnershipTree(TPerson* person, int n, const char* key, TagTreePtr tree) {
    if (tree) PartnershipTagTrees.Add(key, std::move(tree));
    SetPartnerFamilyKey(person, n, key);
}

inline void BuildTreesFamily() {
    TPerson* hans = AddPerson("Schmidt", "Hans", 1);
    TPerson* maria = AddPerson("Weber", "Maria", 2);
    hans->SecondGivenNames.assign("Karl");
    hans->Title.assign("Dr.");
    hans->Nicknames.assign("Hansi");
    maria->CurrentSurname.assign("Schmidt");
    AddTagValue(hans->TagTree, "_UID", u"0A1B");
    AddTagValue(hans->TagTree, "BIRT._XYZ", u"a\\b c");
    AddTagValue(hans->TagTree, "NOTE", u"line1\nline2");
    AddPartnerEntry(hans, nullptr, nullptr, "Maria Weber", maria);
    AddPartnerEntry(hans, "1930", nullptr, nullptr, nullptr);
    AddPartnerEntry(maria, nullptr, nullptr, "Hans Schmidt", hans);
    TagTreePtr couple;
    AddTagValue(couple, "_KGREF", u"@F1@");
    AddTagValue(couple, "MARR.TYPE", u"civil");
    FilePartnershipTree(hans, 0, "K-couple", std::move(couple));
    FilePartnershipTree(maria, 0, "k-COUPLE", nullptr); // keys hold without regard to case
    TagTreePtr alone;
    AddTagValue(alone, "_KGREF", u"@F2@");
    FilePartnershipTree(hans, 1, "K-alone", std::move(alone));
    AddTagValue(FileTagTree, "@N1@.CONT", u"more");
    FileTagTree->Value.assign("NOTE Shared");
    AddTagValue(FileTagTree, "@R1@.NAME", u"Archiv");
    FileTagTree->NextSibling->Value.assign("REPO");
    ImportPlaceForm = "Town, County, Country";
}

// Writes the family as the saver does (header globals from the family state).
inline FamilyFileWriteResult WriteFamily(const std::string& path) {
    FileRecordList = FamilyList;
    FileStartPerson = StartPersonMode == 0 ? nullptr : StartPersonMode == 1 ? CurrentPerson.get() : StartPerson.get();
    FileDateSeparator = DateSeparator;
    FileShortDateFormat.assign(ShortDateFormat);
    const FamilyFileWriteResult result = WriteFamilyFile(path);
    FileRecordList = nullptr;
    FileStartPerson = nullptr;
    FileShortDateFormat.reset();
    return result;
}

// ---- Expected bytes by the format's rules ----------------------------------------

struct Bytes {
    std::string s;
    Bytes& Raw(std::string_view b) { s.append(b); return *this; }
    Bytes& U8(unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); return *this; }
    Bytes& U16(unsigned v) { return U8(v).U8(v >> 8); }
    Bytes& I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return U8(u).U8(u >> 8).U8(u >> 16).U8(u >> 24);
    }
    Bytes& Text(int tag, std::string_view t) {
        U8(tag);
        if (t.empty()) return U16(0);
        U16(static_cast<unsigned>(t.size() + 1));
        Raw(t);
        return U8(0);
    }
    Bytes& Word(int tag, unsigned v) { return U8(tag).U16(2).U16(v); }
    Bytes& Byte(int tag, unsigned v) { return U8(tag).U16(1).U8(v); }
    // A count or reference: 2 bytes (none = 0xFFFF) or 4 bytes (none = -1).
    Bytes& Ref(int tag, std::int32_t v, bool wide) {
        if (wide) return U8(tag).U16(4).I32(v);
        return U8(tag).U16(2).U16(v < 0 ? 0xFFFF : static_cast<unsigned>(v));
    }
    // The header block as written under the test locale.
    Bytes& Header(std::int32_t count, bool wide, std::string_view originator = {}, unsigned mode = 0,
                  std::int32_t start = -1, unsigned version = 103) {
        Raw("db").U16(version).U8(2);
        Text(202, "WURZELHAIN V.2.62").Text(201, "kinsgrove family file").Text(203, originator);
        Ref(204, count, wide).Word(206, mode);
        if (start >= 0) Ref(207, start, wide);
        return Byte(208, '.').Text(209, "dd.MM.yyyy").Word(210, 1252).U8(1);
    }
};

// Every record of the chain at first is linked both ways, and every link of
// every record points at a record of the same chain.
inline void ExpectChainSound(TPerson* first) { EXPECT_EQ(ChainFault(first), ""); }

inline int ChainLength(const TPerson* first) {
    int n = 0;
    for (; first; first = first->Next) ++n;
    return n;
}

// A family file's bytes without the header block's field of the tag, as a
// build that does not know the field writes the file again.
inline std::string WithoutHeaderField(std::string bytes, int tag) {
    std::size_t at = 5; // "db", the version, the header block's kind
    while (at + 3 <= bytes.size() && static_cast<unsigned char>(bytes[at]) != 1) {
        const std::size_t size = static_cast<unsigned char>(bytes[at + 1]) | static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 2])) << 8;
        if (static_cast<unsigned char>(bytes[at]) == tag) return bytes.erase(at, 3 + size);
        at += 3 + size;
    }
    ADD_FAILURE() << "the header holds no field " << tag;
    return bytes;
}

// Frees the chain a read left at FileRecordList.
inline void FreeReadChain() {
    DestroyPersonChain(FileRecordList);
    FileRecordList = nullptr;
    FileStartPerson = nullptr;
}

} // namespace fftest
