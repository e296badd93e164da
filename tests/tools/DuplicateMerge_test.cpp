// The duplicate merge: the pair search, the merge of pairs and of the
// relatives they bring, refusals, texts and media joined without loss, the
// report, a family merged with its own copy, and seeded random runs whose
// every step keeps all links mutual.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "FamilyFileRoundTrip.h"
#include "FixedChangeClock.h"
#include "RelationTestSupport.h"
#include "ScopedState.h"
#include "ShareMarks.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "files/FamilyFile.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/ChangeState.h"
#include "model/DuplicateTests.h"
#include "model/FamilyOrder.h"
#include "model/LookupLists.h"
#include "model/Media.h"
#include "model/TagTree.h"
#include "model/TextShares.h"
#include "platform/ScriptedUi.h"
#include "SettingsSnapshot.h"
#include "tools/DuplicateMerge.h"
#include "tools/GroupDelete.h"
#include "tools/Plausibility.h"

namespace mergetest {

using kgfamily::AddChildEntry;
using kgfamily::AddPartnerEntry;
using reltest::CheckLinks;
using reltest::DumpFamily;

std::string U8(const WideString& w) { return WideToUtf8(w); }

std::vector<std::string> U8(const std::vector<WideString>& lines) {
    std::vector<std::string> out;
    for (const WideString& w : lines) out.push_back(WideToUtf8(w));
    return out;
}

TPerson* FindPersonForTest(const char* surname, const char* given) {
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
        if (p->BirthName.view() == surname && p->GivenNames.view() == given) return p;
    return nullptr;
}

using PairVector = std::vector<std::pair<TPerson*, TPerson*>>;

// The literal walk over every later person of the same bytes, in list order.
PairVector LiteralPairs() {
    const std::vector<TPerson*> all = kgfamily::FamilyPersons();
    PairVector literal;
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (all[i]->BirthName == all[j]->BirthName && all[i]->GivenNames == all[j]->GivenNames &&
                ArePossibleDuplicates(all[i], all[j]) == 1)
                literal.emplace_back(all[i], all[j]);
    return literal;
}

PairVector ListedPairs(const MergePairList& list) {
    PairVector found;
    for (int i = 0; i < list.Count(); ++i) found.emplace_back(list.MergeFirst[i], list.MergeSecond[i]);
    return found;
}

class MergeTest : public reltest::RelationTest {
protected:
    // The family file of the family, read again and added to it.
    static void AppendOwnCopy(const std::string& path) {
        ASSERT_NE(kgtest::AppendFamilyFileCopy(path), nullptr);
        SortPersonList();
        EXPECT_TRUE(HasAdjacentDuplicates());
    }
    MergeTest() {
        RufnameOnly = 0;
        NoSurname = 0;
    }
    ~MergeTest() override {
        RefusedFirst.Clear();
        RefusedSecond.Clear();
    }
    TPerson* Person(const char* surname, const char* given, const char* born = nullptr, int sex = 0) {
        TPerson* p = Add(surname, given, sex);
        p->BirthDate.assign(born);
        return p;
    }
    static void Child(TPerson* child, TPerson* father, TPerson* mother) {
        if (father) {
            child->Father = father;
            child->FatherName.assign(father->GivenNames.str() + " " + father->BirthName.str());
            AddChildEntry(father, child->GivenNames.c_str(), child);
        }
        if (mother) {
            child->Mother = mother;
            child->MotherName.assign(mother->GivenNames.str() + " " + mother->BirthName.str());
            AddChildEntry(mother, child->GivenNames.c_str(), child);
        }
    }
    static void Marry(TPerson* a, TPerson* b, const char* date) {
        AddPartnerEntry(a, date, nullptr, (b->GivenNames.str() + " " + b->BirthName.str()).c_str(), b);
        AddPartnerEntry(b, date, nullptr, (a->GivenNames.str() + " " + a->BirthName.str()).c_str(), a);
    }
    static std::vector<std::string> Rows(const MergePairList& list) { return U8(list.rows); }
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            out.push_back(p->BirthName.str() + ", " + p->GivenNames.str());
        return out;
    }
};

TEST_F(MergeTest, SearchPairsEqualNamesInListOrderAcrossOtherSpellings) {
    TPerson* a = Person("Meier", "Anna", "01.02.1900");
    Person("Braun", "Karl", "1850");
    TPerson* b = Person("Meier", "Anna", "01.02.1900");
    Person("MEIER", "Anna", "01.02.1900"); // another case sorts between, pairs with nobody byte-equal
    TPerson* c = Person("Meier", "Anna", "01.02.1900");
    Person("Meier", "Anna", "03.03.1903"); // other date: no duplicate
    Person("Meier", "Anna");               // no date: undecided, not proposed
    a->BirthPlace.assign("  Bonn  ");
    a->Notes.assign("  note  ");
    MergePairList list;
    const DuplicateSearch found = FindDuplicatePairs(list);
    EXPECT_TRUE(found.textsTrimmed);
    EXPECT_EQ(a->BirthPlace.view(), "Bonn");
    EXPECT_EQ(a->Notes.view(), "  note  "); // the merge trims the notes of the copies it merges
    EXPECT_NE(ModifiedFlag, 0);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.MergeFirst[0], a);
    EXPECT_EQ(list.MergeSecond[0], b);
    EXPECT_EQ(list.MergeFirst[1], a);
    EXPECT_EQ(list.MergeSecond[1], c);
    EXPECT_EQ(list.MergeFirst[2], b);
    EXPECT_EQ(list.MergeSecond[2], c);
    EXPECT_EQ(Rows(list)[0], "Meier, Anna / Meier, Anna");
    EXPECT_TRUE(list.ticks[2]);
}

// Generated families with namesakes added that share or lack each thing a
// duplicate is told by (long and short dates of every kind, the parents'
// names, a linked child, a mate, a partner's name and marriage place): the
// search proposes exactly the pairs of the literal walk, in its order.
TEST_F(MergeTest, SearchOfGeneratedFamiliesProposesThePairsOfTheLiteralWalk) {
    struct Case {
        std::uint64_t seed;
        bool dateWords;
        int duplicatePerMille;
    };
    for (const Case& c : {Case{11, false, 5}, Case{12, true, 60}, Case{13, false, 250}}) {
        SCOPED_TRACE(c.seed);
        familygen::Options o;
        o.persons = 1500;
        o.seed = c.seed;
        o.dateWords = c.dateWords;
        o.duplicatePerMille = c.duplicatePerMille;
        const familygen::Family family = kgfamily::GenerateFamily(o);
        std::mt19937 rng(static_cast<unsigned>(c.seed));
        auto chance = [&rng](unsigned percent) { return rng() % 100 < percent; };
        for (std::size_t i = 0; i < family.persons.size(); i += 5) {
            const TPerson* p = family.persons[i];
            TPerson* q = kgfamily::AddPerson(p->BirthName.c_str(), p->GivenNames.c_str());
            for (OwnedText TPerson::*date : {&TPerson::BirthDate, &TPerson::DeathDate})
                if (chance(50)) (q->*date).assign((p->*date).c_str());
            for (int extra : {1, 5, 8})
                if (chance(30)) q->ExtraTexts[extra].assign(p->ExtraTexts[extra].c_str());
            if (chance(25)) q->BirthDate.assign(std::to_string(1700 + rng() % 200));
            if (chance(60)) {
                q->FatherName.assign(p->FatherName.c_str());
                q->MotherName.assign(p->MotherName.c_str());
            }
            if (chance(40))
                for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
                    if (e->Person) {
                        AddChildEntry(q, e->NameText.c_str(), e->Person);
                        break;
                    }
            if (const TPartnerEntry* x = p->Partners.get(); x && chance(40))
                AddPartnerEntry(q, x->MarriageDate.c_str(), chance(70) ? x->MarriagePlace.c_str() : "Irgendwo am Rhein",
                                chance(60) ? x->PartnerName.c_str() : "N. N.", chance(50) ? x->Partner : nullptr);
        }
        MergePairList list;
        FindDuplicatePairs(list);
        EXPECT_EQ(ListedPairs(list), LiteralPairs());
        EXPECT_GT(list.Count(), 100);
        list.Clear();
        ClearFamily();
    }
}

TEST_F(MergeTest, ThreeEntriesOfOnePersonMergeIntoTheFirstWithCountTwo) {
    TPerson* a = Person("Meier", "Anna", "01.02.1900");
    Person("Meier", "Anna", "01.02.1900");
    Person("Meier", "Anna", "01.02.1900");
    MergePairList list;
    FindDuplicatePairs(list);
    ASSERT_EQ(list.Count(), 3);
    const MergeResult r = MergeTickedPairs(list);
    EXPECT_EQ(r.merged, 2);
    EXPECT_EQ(r.dropped, 1); // B/C became A/C, then A/A
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(GetFirstPerson(FamilyList), a);
    EXPECT_EQ(a->WorkNumber, 2);
    const MergeReport report = BuildMergeReport();
    EXPECT_EQ(U8(report.merged), std::vector<std::string>{"Meier, Anna [2]"});
    EXPECT_TRUE(report.notMerged.empty());
    EXPECT_EQ(CheckLinks(), "");
}

TEST_F(MergeTest, FathersFollowUnaskedButARefusedRowIsNeverMergedEvenAsParents) {
    for (bool refuseFathers : {false, true}) {
        SCOPED_TRACE(refuseFathers ? "fathers refused" : "fathers not listed");
        TPerson* f1 = Person("Meier", "Hans", "01.01.1870", 1);
        TPerson* f2 = Person("Meier", "Hans", "01.01.1870", 1);
        TPerson* c1 = Person("Meier", "Karl", "05.06.1900", 1);
        TPerson* c2 = Person("Meier", "Karl", "05.06.1900", 1);
        Child(c1, f1, nullptr);
        Child(c2, f2, nullptr);
        MergePairList list;
        if (refuseFathers) {
            FindDuplicatePairs(list);
            ASSERT_EQ(list.Count(), 2);
            ASSERT_EQ(list.MergeFirst[0], f1); // the fathers' row comes first
            list.ticks[0] = false;
        } else {
            list.Append(c1, c2);
        }
        MergeTickedPairs(list);
        EXPECT_EQ(c1->Father, f1);
        if (refuseFathers) {
            EXPECT_EQ(Names().size(), 3u);
            EXPECT_EQ(RefusedFirst.Count(), 1);
            // The second father keeps his entry for the child as a name without link.
            ASSERT_NE(f2->Children, nullptr);
            EXPECT_EQ(f2->Children->Person, nullptr);
            EXPECT_EQ(f2->Children->NameText.view(), "Karl");
        } else {
            EXPECT_EQ(Names().size(), 2u);
            EXPECT_EQ(f1->WorkNumber, 1);
            EXPECT_EQ(U8(BuildMergeReport().merged), (std::vector<std::string>{"Meier, Hans [1]", "Meier, Karl [1]"}));
        }
        EXPECT_EQ(CheckLinks(), "");
        RefusedFirst.Clear();
        RefusedSecond.Clear();
        ClearFamily();
    }
}

TEST_F(MergeTest, ADateStaysOneDateAndTheOtherGoesToTheReport) {
    struct Case {
        const char* e;
        const char* f;
        const char* kept;
        const char* reported; // the line under "still to check", if any
    } const cases[] = {
        {"12.03.1921", "05.07.1930", "12.03.1921", "  - >12.03.1921 ; 05.07.1930<"},
        {"1921", "12.03.1921", "12.03.1921", nullptr}, // the more precise date
        {"", "05.07.1930", "05.07.1930", nullptr},
        {"12.03.1921", "", "12.03.1921", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.e) + " + " + c.f);
        // Persons told apart by their given names only: the merge is the user's word.
        TPerson* e = Person("Meier", "Hans");
        TPerson* f = Person("Meier", "Otto");
        TPerson* partner = Person("Schulz", "Berta");
        e->DeathDate.assign(c.e);
        f->DeathDate.assign(c.f);
        e->ExtraTexts[8].assign(c.e); // burial date
        f->ExtraTexts[8].assign(c.f);
        AddPartnerEntry(e, c.e, "Bonn", "Berta Schulz", partner);
        AddPartnerEntry(f, c.f, "Bonn", "Berta Schulz", partner);
        AddPartnerEntry(partner, c.e, "Bonn", "Hans Meier", e);
        AddPartnerEntry(partner, c.f, "Bonn", "Otto Meier", f);
        MergeOnePair(e, f);
        EXPECT_EQ(e->DeathDate.view(), c.kept);
        EXPECT_EQ(e->ExtraTexts[8].view(), c.kept);
        ASSERT_NE(e->Partners, nullptr);
        EXPECT_EQ(e->Partners->MarriageDate.view(), c.kept);
        const MergeReport report = BuildMergeReport();
        std::vector<std::string> expected;
        if (c.reported) {
            // The names joined as before; each date field named once more with both dates.
            expected = {"Meier, Hans ; Otto", "  - >Hans ; Otto<", c.reported, c.reported, c.reported};
        } else {
            expected = {"Meier, Hans ; Otto", "  - >Hans ; Otto<"};
        }
        std::vector<std::string> toCheck = U8(report.toCheck);
        // The partner's own entries are merged too; their date is reported under the partner.
        std::erase_if(toCheck, [](const std::string& line) { return line.rfind("Schulz", 0) == 0; });
        if (c.reported) {
            ASSERT_FALSE(toCheck.empty());
            toCheck.resize(std::min<std::size_t>(toCheck.size(), expected.size()));
        }
        EXPECT_EQ(toCheck, expected);
        EXPECT_EQ(CheckLinks(), "");
        ClearFamily();
    }
}

TEST_F(MergeTest, PersonsLeftApartUnderOneNameSayWhyAndCountsAreSingularForOne) {
    // Texts by key: the language files' wording is checked with the files.
    // Added to itself: two "Miller, Stephen" with nothing to tell them one person.
    Person("Miller", "Stephen");
    Person("Miller", "Stephen");
    TPerson* a = Person("Meier", "Anna", "01.02.1900");
    TPerson* b = Person("Meier", "Anna", "01.02.1900");
    Person("Solo", "Hans");
    MergePairList list;
    FindDuplicatePairs(list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(U8(list.Caption()), U8(GetLangText("MeltTogether") + u" [" + FormatLangTextI("XPair", 1) + u"]"));
    list.ticks[0] = false; // the user keeps the two Annas apart
    MergeTickedPairs(list);
    EXPECT_EQ(a->WorkNumber + b->WorkNumber, 0);
    const MergeReport report = BuildMergeReport();
    const std::string refused = " (" + U8(GetLangText("NotMergedRefused")) + ")";
    const std::string tooLittle = " (" + U8(GetLangText("NotMergedTooLittle")) + ")";
    EXPECT_EQ(U8(report.notMerged), (std::vector<std::string>{"Meier, Anna" + refused, "Meier, Anna" + refused,
                                                              "Miller, Stephen" + tooLittle,
                                                              "Miller, Stephen" + tooLittle, "Solo, Hans"}));
    EXPECT_EQ(U8(report.MergedLabel()), "0 " + U8(GetLangText("Personsxxx")));
    MergeReport one;
    one.toCheckCount = 1;
    EXPECT_EQ(U8(one.ToCheckLabel()), "1 " + U8(GetLangText("Personxxx")));
}

TEST_F(MergeTest, TextsJoinAndTheReportListsWhatIsLeftToCheck) {
    struct Case {
        const char* e;
        const char* f;
        const char* merged;
    } const cases[] = {
        {"Berlin", "Berlin-Mitte", "Berlin-Mitte"},
        {"Bonn", "Köln", "Bonn ; Köln"},
        {"", "Köln", "Köln"},
        {"Köln", "", "Köln"},
        {" Köln", "Köln", "Köln"},
        {"Bonn-Beuel", "Bonn", "Bonn-Beuel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.e) + " + " + c.f);
        TPerson* e = Person("Meier", "Anna", "01.02.1900");
        TPerson* f = Person("Meier", "Anna", "01.02.1900");
        e->BirthPlace.assign(c.e);
        f->BirthPlace.assign(c.f);
        MergeOnePair(e, f);
        EXPECT_EQ(e->BirthPlace.view(), c.merged);
        const MergeReport report = BuildMergeReport();
        const bool joined = std::string(c.merged).find(" ; ") != std::string::npos;
        EXPECT_EQ(report.toCheckCount, joined ? 1 : 0);
        if (joined) {
            EXPECT_EQ(U8(report.toCheck), (std::vector<std::string>{"Meier, Anna", "  - >Bonn ; Köln<"}));
        }
        ClearFamily();
    }
}

TEST_F(MergeTest, NothingOfTheSecondPersonIsLost) {
    TPerson* e = Person("Meier", "Anna", "01.02.1900", 0);
    TPerson* f = Person("Meier", "Anna", "01.02.1900", 2);
    f->Title.assign("Dr.");
    f->Nicknames.assign("Anni");
    f->SecondGivenNames.assign("Luise");
    f->CurrentSurname.assign("Schulz");
    e->Notes.assign("first note");
    f->Notes.assign("second note");
    f->Sources.assign("KB Bonn");
    AddTagValue(e->TagTree, "_UID", u"1");
    AddTagValue(f->TagTree, "_UID", u"1");
    AddTagValue(f->TagTree, "_MILT", u"1914");
    kgfamily::AddMediaEntry(f, "gone.jpg", "Lost picture", "/nonexistent/folder/", "pics/");
    TPerson* husband = Person("Schulz", "Otto", "1895", 1);
    TPerson* named = nullptr;
    AddPartnerEntry(f, "1920", "Bonn", "Otto Schulz", husband);
    AddPartnerEntry(husband, "1920", "Bonn", "Anna Meier", f);
    AddChildEntry(f, "Paul", named); // a child known only by name
    MergeOnePair(e, f);
    EXPECT_EQ(e->Title.view(), "Dr.");
    EXPECT_EQ(e->Nicknames.view(), "Anni");
    EXPECT_EQ(e->SecondGivenNames.view(), "Luise");
    EXPECT_EQ(e->CurrentSurname.view(), "Schulz");
    EXPECT_EQ(e->Sex, 2);
    EXPECT_EQ(e->Notes.view(), "first note\r\nsecond note");
    EXPECT_EQ(e->Sources.view(), "KB Bonn");
    EXPECT_EQ(U8(GetTagValue(e->TagTree.get(), "_MILT")), "1914");
    int uids = 0;
    for (TTagNode* n = e->TagTree.get(); n; n = n->NextSibling.get()) uids += n->Tag.view() == "_UID" ? 1 : 0;
    EXPECT_EQ(uids, 1);
    ASSERT_EQ(GetMediaCount(e), 1);
    EXPECT_EQ(GetMediaFileName(e, 0), "gone.jpg");
    EXPECT_EQ(GetMediaTitle(e, 0), "Lost picture");
    EXPECT_EQ(e->Media->RelativeFolder.view(), "pics/");
    EXPECT_EQ(GetPartner(e, 0), husband);
    EXPECT_EQ(GetPartner(husband, 0), e);
    EXPECT_EQ(GetChildName(e, 0), std::string("Paul"));
    EXPECT_EQ(CheckLinks(), "");
}

TEST_F(MergeTest, EqualMediaInTwoFoldersStayOneEntryWithBothTitles) {
    kgtest::TempDir dir;
    const std::filesystem::path one = dir.path() / "one", two = dir.path() / "two";
    std::filesystem::create_directories(one);
    std::filesystem::create_directories(two);
    for (const auto& folder : {one, two}) std::ofstream(folder / "bild.jpg") << "same bytes";
    std::ofstream(two / "other.jpg") << "other bytes";
    TPerson* e = Person("Meier", "Anna", "01.02.1900");
    TPerson* f = Person("Meier", "Anna", "01.02.1900");
    const std::string folderE = one.string() + "/", folderF = two.string() + "/";
    AddMediaEntryIfNew(e, folderE, "", "bild.jpg", "Hochzeit");
    AddMediaEntryIfNew(f, folderF, "", "BILD.jpg", "Kirche");
    AddMediaEntryIfNew(f, folderF, "", "other.jpg", "");
    MergeOnePair(e, f);
    ASSERT_EQ(GetMediaCount(e), 2);
    EXPECT_EQ(GetMediaFolder(e, 0), folderE);
    EXPECT_EQ(GetMediaTitle(e, 0), "Hochzeit ; Kirche");
    EXPECT_EQ(GetMediaFileName(e, 1), "other.jpg");
}

// The titles of one picture join as the other texts do: as letters where one
// is stored in the code page and one as UTF-8, once where one holds the other.
TEST_F(MergeTest, TheTitlesOfOnePictureJoinAsTexts) {
    const struct {
        const char* first;
        const char* second;
        const char* joined;
    } cases[] = {
        {"K\xF6ln", "Brno \xC4\x8C" "echy", "K\xC3\xB6ln ; Brno \xC4\x8C" "echy"},
        {"Brno \xC4\x8C" "echy, K\xC3\xB6ln", "K\xF6ln", "Brno \xC4\x8C" "echy, K\xC3\xB6ln"},
        {"Hochzeit", "Hochzeit 1920", "Hochzeit 1920"},
    };
    kgtest::TempDir dir;
    std::ofstream(dir.path() / "bild.jpg") << "same bytes";
    const std::string folder = dir.path().string() + "/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joined);
        TPerson* e = Person("Meier", "Anna", "01.02.1900");
        TPerson* f = Person("Meier", "Anna", "01.02.1900");
        AddMediaEntryIfNew(e, folder, "", "bild.jpg", c.first);
        AddMediaEntryIfNew(f, folder, "", "bild.jpg", c.second);
        MergeOnePair(e, f);
        ASSERT_EQ(GetMediaCount(e), 1);
        EXPECT_EQ(GetMediaTitle(e, 0), c.joined);
        ClearFamily();
    }
}

TEST_F(MergeTest, RelativesAreNeverMergedIntoEachOther) {
    TPerson* father = Person("Meier", "Hans", "1870", 1);
    TPerson* son = Person("Meier", "Hans", "1900", 1);
    TPerson* wife = Person("Braun", "Eva", "1875", 2);
    Child(son, father, nullptr);
    Marry(father, wife, "1899");
    MergePairList list;
    EXPECT_EQ(list.AddByHand(father, son), "CannotMergeRelatives");
    EXPECT_EQ(list.AddByHand(wife, father), "CannotMergeRelatives");
    EXPECT_EQ(list.AddByHand(son, son), "SelectedSamePerson");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.AddByHand(son, wife), "");
    EXPECT_EQ(list.AddByHand(son, wife), "");
    EXPECT_EQ(U8(list.Caption()), U8(GetLangText("MeltTogether")) + " [" + U8(FormatLangTextI("XPairs", 2)) + "]");
    // The merge drops a pair that turned into relatives and the repeated pair.
    MergePairList pending;
    pending.Append(father, son);
    pending.Append(son, wife);
    pending.Append(son, wife);
    const MergeResult r = MergeTickedPairs(pending);
    EXPECT_EQ(r.merged, 1);
    EXPECT_EQ(r.dropped, 2);
    EXPECT_EQ(son->Father, father);
    EXPECT_EQ(CheckLinks(), "");
}

TEST_F(MergeTest, CancelLeavesTheFamilyAsItWasApartFromTrimmingAndOrder) {
    TPerson* a = Person("Meier", "Anna", "01.02.1900");
    TPerson* b = Person("Meier", "Anna", "01.02.1900");
    Child(b, a, nullptr);
    ClearModified();
    const std::string before = DumpFamily();
    MergePairList list;
    FindDuplicatePairs(list);
    EXPECT_EQ(DumpFamily(), before);
    EXPECT_EQ(ModifiedFlag, 0);
}

TEST_F(MergeTest, AFamilyMergedWithItsOwnCopyGivesTheOriginalBack) {
    // Three generations with full dates, partners, name-only relatives and a picture.
    TPerson* hans = Person("Meier", "Hans", "01.01.1870", 1);
    TPerson* eva = Person("Braun", "Eva", "02.02.1872", 2);
    TPerson* karl = Person("Meier", "Karl", "03.03.1900", 1);
    TPerson* lina = Person("Meier", "Lina", "04.04.1902", 2);
    TPerson* otto = Person("Schulz", "Otto", "05.05.1898", 1);
    TPerson* paul = Person("Schulz", "Paul", "06.06.1925", 1);
    Marry(hans, eva, "10.10.1899");
    Child(karl, hans, eva);
    Child(lina, hans, eva);
    kgfamily::AddSiblingEntry(karl, "Lina", lina);
    kgfamily::AddSiblingEntry(lina, "Karl", karl);
    Marry(lina, otto, "11.11.1924");
    Child(paul, otto, lina);
    AddChildEntry(karl, "Fritz", nullptr);
    hans->Notes.assign("Bauer in Bonn");
    hans->DeathPlace.assign("Bonn");
    AddTagValue(karl->TagTree, "_MILT", u"1918");
    kgfamily::AddMediaEntry(eva, "eva.jpg", "Eva 1900", "/nonexistent/", "");
    SortPersonList();
    const std::string original = DumpFamily();

    AppendOwnCopy("/nonexistent/family.ahn");

    MergePairList list;
    FindDuplicatePairs(list);
    EXPECT_EQ(list.Count(), 6);
    const MergeResult r = MergeTickedPairs(list);
    EXPECT_EQ(r.merged, 6);
    EXPECT_EQ(DumpFamily(), original);
    EXPECT_EQ(CheckLinks(), "");
    EXPECT_EQ(U8(GetTagValue(FindPersonForTest("Meier", "Karl")->TagTree.get(), "_MILT")), "1918");
    EXPECT_EQ(GetMediaCount(FindPersonForTest("Braun", "Eva")), 1);
    const MergeReport report = BuildMergeReport();
    EXPECT_EQ(report.mergedCount, 6);
    for (const std::string& line : U8(report.merged)) EXPECT_NE(line.find(" [1]"), std::string::npos) << line;
    EXPECT_EQ(report.toCheckCount, 0);
    EXPECT_EQ(report.notMergedCount, 0);
    // The report's three sections.
    const std::string text = U8(MergeReportText(report));
    EXPECT_EQ(text.rfind(U8(GetLangText("BigMeltedTogether")) + " (6 " + U8(GetLangText("Personsxxx")) + "):\r\n\r\n  ", 0), 0u);
    EXPECT_NE(text.find(U8(GetLangText("BigStillToProof")) + " (0 " + U8(GetLangText("Personsxxx")) + "):\r\n\r\n"),
              std::string::npos);
}


// A family added to itself, with a picture found beside the family file (its
// entry has no folder), a birth event with a line of its own and texts that
// held " ; " before: merged, every person is as before, with each picture and
// event once and nothing to check.
TEST_F(MergeTest, AFamilyMergedWithItsOwnCopyKeepsPicturesAndEventsOnceAndNothingToCheck) {
    kgtest::TempDir dir;
    kgtest::WriteFileBytes(dir / "hans.jpg", "picture of Hans");
    std::filesystem::create_directories(dir / "bilder");
    kgtest::WriteFileBytes(dir / "bilder" / "eva.jpg", "picture of Eva");
    const std::string savedLast = LastFileName;
    LastFileName = (dir / "family.ahn").string();
    TPerson* hans = Person("Meier", "Hans", "01.01.1870", 1);
    TPerson* eva = Person("Braun", "Eva", "02.02.1872", 2);
    Marry(hans, eva, "10.10.1899");
    kgfamily::AddMediaEntry(hans, "hans.jpg", "Hans 1900", "", "");
    kgfamily::AddMediaEntry(eva, "eva.jpg", "", "", "bilder/");
    AddTagValue(hans->TagTree, "BIRT.NOTE", u"born at home");
    hans->Notes.assign("Bauer ; Schmied");
    eva->BirthPlace.assign("Bonn ; Köln");
    SortPersonList();
    const std::string original = DumpFamily();
    AppendOwnCopy(LastFileName);

    MergePairList list;
    FindDuplicatePairs(list);
    EXPECT_EQ(MergeTickedPairs(list).merged, 2);
    EXPECT_EQ(DumpFamily(), original);
    for (const char* given : {"Hans", "Eva"}) {
        SCOPED_TRACE(given);
        const TPerson* p = FindPersonForTest(given[0] == 'H' ? "Meier" : "Braun", given);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(GetMediaCount(p), 1);
    }
    EXPECT_EQ(FindPersonForTest("Meier", "Hans")->Media->Title.view(), "Hans 1900");
    int births = 0;
    for (const TTagNode* n = FindPersonForTest("Meier", "Hans")->TagTree.get(); n; n = n->NextSibling.get())
        births += n->Tag.view() == "BIRT" ? 1 : 0;
    EXPECT_EQ(births, 1);
    const MergeReport report = BuildMergeReport();
    EXPECT_EQ(report.toCheckCount, 0);
    EXPECT_EQ(U8(report.toCheck), std::vector<std::string>{});
    LastFileName = savedLast;
}

// The person a merge made of two carries the merge's moment in its kept
// change date, whichever of the two brought it; a person the merge did not
// make keeps its own.
TEST_F(MergeTest, AMergedPersonCarriesTheMergesMomentInItsChangeDate) {
    const kgtest::FixedChangeClock clock;
    TPerson* e = Person("Meier", "Anna", "1900");
    TPerson* f = Person("Meier", "Anna", "1900");
    TPerson* other = Person("Meier", "Berta", "1902");
    SetTagValue(e->TagTree, "CHAN.DATE", u"14 MAR 2004");
    SetTagValue(f->TagTree, "CHAN.DATE", u"2 FEB 2010");
    SetTagValue(other->TagTree, "CHAN.DATE", u"14 MAR 2004");
    EXPECT_EQ(MergeOnePair(e, f).merged, 1);
    EXPECT_EQ(U8(GetTagValue(e->TagTree.get(), "CHAN.DATE")), "15 DEC 2026");
    EXPECT_EQ(U8(GetTagValue(e->TagTree.get(), "CHAN.DATE.TIME")), "09:05:07");
    EXPECT_EQ(U8(GetTagValue(other->TagTree.get(), "CHAN.DATE")), "14 MAR 2004");
}

// The lines of the family's GEDCOM export in the dialect that hold text.
std::vector<std::string> ExportedLinesWith(int dialect, std::string_view text) {
    std::ostringstream out;
    GedcomExportOptions options;
    options.dialect = dialect;
    options.clock = GedcomClock{};
    EXPECT_TRUE(WriteGedcomStream(out, options).written);
    std::vector<std::string> found;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
}

// Two persons whose names the import kept as given, with notes whose texts
// are kept below them, merged: within one file, and after the file was added
// to its own family. Neither GEDCOM 5.5.1 nor GedML writes a line the import
// kept for itself, nor a NAME that held nothing else.
TEST_F(MergeTest, NoHiddenLineOfAMergedPersonIsWritten) {
    const std::string file = "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n"
                             "0 @I1@ INDI\n1 NAME Karl /Vries/\n2 SPFX de\n1 SEX M\n1 NOTE Kept note\n2 _CTAG a\n"
                             "0 @I2@ INDI\n1 NAME Karl /Vries/\n2 SURN VRIES\n1 SEX M\n1 NOTE Other note\n2 _CTAG b\n"
                             "0 TRLR\n";
    for (const int mode : {GedcomImportReplaceTo, GedcomImportAdd}) {
        SCOPED_TRACE(mode);
        ClearFamily();
        FamilyList = nullptr;
        GedcomImportOptions options;
        options.mode = GedcomImportReplaceTo;
        options.bytes = file;
        ASSERT_EQ(ReadGedcomImport(options).code, 1);
        if (mode == GedcomImportAdd) {
            // The second copy of each: the first of the file and the first of the added file.
            options.mode = GedcomImportAdd;
            ASSERT_EQ(ReadGedcomImport(options).code, 1);
        }
        // The first Karl of the file and the second of the last file read.
        TPerson* first = nullptr;
        TPerson* second = nullptr;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            if (!first && p->Notes.view() == "Kept note") first = p;
            if (p->Notes.view() == "Other note") second = p;
        }
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        MergePairList list;
        ASSERT_EQ(list.AddByHand(first, second), "");
        EXPECT_EQ(MergeTickedPairs(list).merged, 1);
        for (const int dialect : {GedcomDialect551, GedcomDialectGedML}) {
            SCOPED_TRACE(dialect);
            // GedML writes a tag without its underscore.
            for (const std::string_view tag : {kKeptRefTag, kNameAsGivenTag, kKeptNameLineTag, kShownTextTag})
                EXPECT_EQ(ExportedLinesWith(dialect, tag.substr(1)), std::vector<std::string>{}) << tag;
        }
        for (const std::string& line : ExportedLinesWith(GedcomDialect551, "1 NAME")) EXPECT_NE(line, "1 NAME");
    }
    ClearImportReport();
    OriginatorText.clear();
    ImportSourceId.clear();
    ImportSourceProgram.clear();
    StartPerson = nullptr;
}

// Each relative list of every person: no entry without link and name, no
// person linked twice; "" when all hold.
std::string ListsHoldEachPersonOnce() {
    auto name = [](const TPerson* p) { return p->BirthName.str() + ", " + p->GivenNames.str(); };
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        for (const auto& [what, head] : {std::pair{"child", p->Children.get()}, std::pair{"sibling", p->Siblings.get()}}) {
            std::unordered_set<const TPerson*> seen;
            for (const TRelativeEntry* e = head; e; e = e->Next.get()) {
                if (!e->Person && e->NameText.empty()) return name(p) + ": empty " + what + " entry";
                if (e->Person && !seen.insert(e->Person).second) return name(p) + ": " + what + " linked twice";
            }
        }
        std::unordered_set<const TPerson*> seen;
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) {
            if (!e->Partner && e->PartnerName.empty() && e->MarriageDate.empty() && e->MarriagePlace.empty())
                return name(p) + ": empty partner entry";
            if (e->Partner && !seen.insert(e->Partner).second) return name(p) + ": partner linked twice";
        }
    }
    return {};
}

// The plausibility findings of every person, as "name: key".
std::vector<std::string> PlausibilityFindings() {
    struct Recorder final : PlausiSink {
        std::vector<std::string> found;
        void Deliver(const PlausiFinding& f) override {
            found.push_back(f.person->GivenNames.str() + ": " + std::string(f.key));
        }
    } recorder;
    PlausibilityEngine engine(PlausiOptions{}, CalendarDate{2020, 6, 15});
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) engine.Check(p, {true, true}, recorder);
    return recorder.found;
}

// Two brothers entered twice, merged by hand: the parents, the other siblings,
// the merged brother and his wife list everyone once, with no empty entry; the
// plausibility check finds nothing; the two birth events with lines of their
// own become one.
TEST_F(MergeTest, MergedBrothersLeaveEveryRelativeListWithEachPersonOnce) {
    TPerson* hans = Person("Meier", "Hans", "01.01.1870", 1);
    TPerson* eva = Person("Braun", "Eva", "02.02.1872", 2);
    Marry(hans, eva, "10.10.1899");
    TPerson* karl = Person("Meier", "Karl", "03.03.1900", 1);
    TPerson* otto = Person("Meier", "Otto", "04.04.1902", 1);
    TPerson* again = Person("Meier", "Otto", "04.04.1902", 1);
    TPerson* lina = Person("Meier", "Lina", "05.05.1905", 2);
    const std::vector<TPerson*> children{karl, otto, again, lina};
    for (TPerson* c : children) {
        Child(c, hans, eva);
        for (TPerson* s : children)
            if (s != c) kgfamily::AddSiblingEntry(c, s->GivenNames.c_str(), s);
    }
    TPerson* marie = Person("Schulz", "Marie", "06.06.1904", 2);
    Marry(otto, marie, "07.07.1925");
    Marry(again, marie, "07.07.1925");
    AddTagValue(otto->TagTree, "BIRT.NOTE", u"born at home");
    AddTagValue(again->TagTree, "BIRT.NOTE", u"baptism book");
    otto->BirthPlace.assign("Bonn");
    SortPersonList();

    MergePairList list;
    ASSERT_EQ(list.AddByHand(otto, again), "");
    const MergeResult r = MergeTickedPairs(list);
    EXPECT_EQ(r.merged, 1);
    EXPECT_EQ(CheckLinks(), "");
    EXPECT_EQ(ListsHoldEachPersonOnce(), "");
    EXPECT_EQ(PlausibilityFindings(), std::vector<std::string>{});
    EXPECT_EQ(GetChildCount(hans), 3);
    EXPECT_EQ(GetSiblingCount(karl), 2);
    EXPECT_EQ(GetSiblingCount(otto), 2);
    EXPECT_EQ(GetPartnerCount(marie), 1);
    // One birth event holding the lines of both.
    int births = 0;
    for (const TTagNode* n = otto->TagTree.get(); n; n = n->NextSibling.get())
        if (n->Tag.view() == "BIRT") {
            ++births;
            std::vector<std::string> notes;
            for (const TTagNode* c = n->FirstChild.get(); c; c = c->NextSibling.get()) notes.push_back(c->Value.str());
            EXPECT_EQ(notes, (std::vector<std::string>{"born at home", "baptism book"}));
        }
    EXPECT_EQ(births, 1);
    const MergeReport report = BuildMergeReport();
    EXPECT_EQ(U8(report.merged), std::vector<std::string>{"Meier, Otto [1]"});
    EXPECT_EQ(report.toCheckCount, 0);
}


// Every link has its back link, nobody links itself, every linked person is
// in the list and each person is in it once (merging hand-picked pairs may
// make a circle of ancestors; that is not checked here).
std::string MutualLinks() {
    std::unordered_set<const TPerson*> inList;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
        if (!inList.insert(p).second) return "a person is in the list twice";
    auto name = [](const TPerson* p) { return p->BirthName.str() + ", " + p->GivenNames.str(); };
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        for (TPerson* parent : {p->Father, p->Mother}) {
            if (!parent) continue;
            if (!inList.count(parent) || parent == p) return name(p) + ": bad parent";
            if (!HasChild(parent, p)) return name(p) + ": parent " + name(parent) + " does not list the child";
        }
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
            if (e->Person && (!inList.count(e->Person) || (e->Person->Father != p && e->Person->Mother != p)))
                return name(p) + ": child without parent link";
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
            if (e->Person && (e->Person == p || !inList.count(e->Person) || !HasSibling(e->Person, p)))
                return name(p) + ": sibling without back link";
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
            if (e->Partner && (e->Partner == p || !inList.count(e->Partner) || !HasPartner(e->Partner, p)))
                return name(p) + ": partner without back link";
    }
    for (const PersonList* list : {&RefusedFirst, &RefusedSecond})
        for (TPerson* p : list->Items())
            if (p && !inList.count(p)) return "a refused pair names a removed person";
    if (CurrentPerson && !inList.count(CurrentPerson.get())) return "the current person was removed";
    return {};
}

class MergeRandomTest : public MergeTest {
protected:
    std::mt19937 rng;
    int Rand(int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); }
    bool Chance(int percent) { return Rand(100) < percent; }
    std::vector<TPerson*> All() { return kgfamily::FamilyPersons(); }
    TPerson* Any() {
        auto all = All();
        return all.empty() ? nullptr : all[static_cast<std::size_t>(Rand(static_cast<int>(all.size())))];
    }

    // Twins of one name, double entries (a person entered again with its
    // parents' names), pedigree collapse (cousins who marry) and relatives known by name only.
    void Build() {
        const char* surnames[] = {"Meier", "Schulz", "Braun"};
        const char* given[] = {"Anna", "Hans", "Karl", "Eva", "Maria"};
        const char* dates[] = {"", "1880", "01.02.1900", "1900"};
        const int count = 30 + Rand(31);
        std::vector<TPerson*> ps;
        for (int i = 0; i < count; ++i) {
            TPerson* p = Person(surnames[Rand(3)], given[Rand(5)], dates[Rand(4)], 1 + Rand(2));
            if (Chance(30)) p->BirthPlace.assign(Chance(50) ? "Bonn" : "Köln");
            if (Chance(20)) p->Notes.assign("note " + std::to_string(i));
            ps.push_back(p);
            if (i > 0 && Chance(15)) {
                // A double entry of an earlier person.
                TPerson* o = ps[static_cast<std::size_t>(Rand(i))];
                TPerson* d = Person(o->BirthName.c_str(), o->GivenNames.c_str(), o->BirthDate.c_str(), o->Sex);
                ps.push_back(d);
            }
        }
        for (std::size_t i = 1; i < ps.size(); ++i) {
            TPerson* c = ps[i];
            for (bool father : {true, false}) {
                if (!Chance(45)) continue;
                TPerson* p = ps[static_cast<std::size_t>(Rand(static_cast<int>(i)))];
                if (p == c->Father || p == c->Mother || (father ? p->Sex != 1 : p->Sex != 2)) continue;
                (father ? c->Father : c->Mother) = p;
                (father ? c->FatherName : c->MotherName).assign(p->GivenNames.str() + " " + p->BirthName.str());
                AddChildEntry(p, c->GivenNames.c_str(), c);
            }
            if (Chance(20)) {
                TPerson* s = ps[static_cast<std::size_t>(Rand(static_cast<int>(i)))];
                if (!HasSibling(c, s)) {
                    kgfamily::AddSiblingEntry(c, s->GivenNames.c_str(), s);
                    kgfamily::AddSiblingEntry(s, c->GivenNames.c_str(), c);
                }
            }
            if (Chance(25)) {
                TPerson* s = ps[static_cast<std::size_t>(Rand(static_cast<int>(i)))];
                if (!HasPartner(c, s) && s != c->Father && s != c->Mother) Marry(c, s, Chance(50) ? "1920" : nullptr);
            }
            if (Chance(20)) kgfamily::AddSiblingEntry(c, given[Rand(5)], nullptr);
            if (Chance(20)) AddChildEntry(c, given[Rand(5)], nullptr);
            if (Chance(10)) AddPartnerEntry(c, "1930", nullptr, "Otto Fremd", nullptr);
        }
    }

    std::string MergeStep() {
        MergePairList list;
        FindDuplicatePairs(list);
        if (ListedPairs(list) != LiteralPairs()) return "the pairs differ from the literal walk";
        for (std::size_t i = 0; i < list.ticks.size(); ++i) list.ticks[i] = Chance(80);
        for (int i = Rand(3); i > 0; --i) list.AddByHand(Any(), Any());
        MergeTickedPairs(list);
        return "merge";
    }

    std::string DeleteStep() {
        const int criteria[] = {GL_AncestorsDirect, GL_DescendantsDirect, GL_Relatives, GL_AncestorsComplete,
                                GL_DescendantsComplete, GL_Individual};
        const int criterion = criteria[Rand(6)];
        const int flags = criterion | (Chance(80) ? GL_SelectionOnly : 0);
        MarkGroup(criterion, Any(), Rand(3));
        CollectGroup(flags);
        GroupDeleteQuestion q;
        q.Fill(flags, {}, nullptr);
        for (std::size_t i = 0; i < q.ticks.size(); ++i) q.ticks[i] = Chance(criterion == GL_Individual ? 10 : 70);
        if (q.CheckedCount() + 5 > static_cast<int>(All().size())) {
            ClearPersonRefList(); // as No does
            return "delete skipped";
        }
        DeleteGroup(q, Chance(50));
        return "delete";
    }

    std::string RoundTrip() {
        TPerson* first = GetFirstPerson(FamilyList);
        const std::string before = reltest::DumpLinks(first);
        FileRecordList = first;
        FileStartPerson = nullptr;
        std::string bytes;
        if (WriteFamilyFileBytes(bytes, "/nonexistent/family.ahn").code != 0) return "write failed";
        FileRecordList = nullptr;
        const int read = ReadFamilyFileBytes(bytes).code;
        TPerson* copy = FileRecordList;
        const std::string after = reltest::DumpLinks(copy);
        DestroyPersonChain(copy);
        FileRecordList = nullptr;
        FileStartPerson = nullptr;
        if (read < 0) return "read failed";
        return before == after ? std::string() : "links differ after a write and read";
    }
};

TEST_F(MergeRandomTest, MergesAndGroupDeletesKeepEveryLinkMutual) {
    int families = 10;
    if (const char* env = std::getenv("KG_MERGE_SEEDS")) families = std::max(1, std::atoi(env));
    int merged = 0;
    for (int f = 0; f < families; ++f) {
        const unsigned seed = 20261213u + static_cast<unsigned>(f);
        rng.seed(seed);
        Build();
        ASSERT_EQ(MutualLinks(), "") << "seed " << seed << " before the first step";
        for (int step = 0; step < 12; ++step) {
            CurrentPerson = Any();
            const std::size_t before = All().size();
            const std::string what = Chance(60) ? MergeStep() : DeleteStep();
            ASSERT_NE(what, "the pairs differ from the literal walk") << "seed " << seed << " step " << step;
            if (what == "merge") merged += static_cast<int>(before - All().size());
            ASSERT_EQ(MutualLinks(), "") << "seed " << seed << " step " << step << " (" << what << ")";
            ASSERT_EQ(RoundTrip(), "") << "seed " << seed << " step " << step << " (" << what << ")";
            EXPECT_EQ(HitList, nullptr);
        }
        CurrentPerson = nullptr;
        RefusedFirst.Clear();
        RefusedSecond.Clear();
        ClearFamily();
        ClearModified();
    }
    // The runs must have merged something, or they prove little.
    EXPECT_GT(merged, families);
}

} // namespace mergetest

// ---- Merged copies of a GEDCOM file, written as GEDCOM again ----------------

namespace mergeged {

const std::string kHead = "0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n";

// Tags GEDCOM 5.5.1 allows at most once below a line of the given tag (INDI
// and FAM: below the record line); a table of its grammar, apart from the code.
const std::vector<std::string>& OnceBelow(const std::string& parent) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> event = {"TYPE", "DATE", "PLAC", "ADDR", "AGE", "AGNC", "CAUS", "RELI",
                                                   "RESN", "FAMC", "HUSB", "WIFE"};
    static const std::map<std::string, std::vector<std::string>> table = {
        {"INDI", {"RESN", "SEX", "RFN", "AFN", "RIN", "CHAN"}},
        {"FAM", {"RESN", "HUSB", "WIFE", "NCHI", "RIN", "CHAN"}},
        {"NAME", {"NPFX", "GIVN", "NICK", "SPFX", "SURN", "NSFX", "TYPE"}},
        {"PLAC", {"FORM", "MAP"}},
        {"MAP", {"LATI", "LONG"}},
        {"ADDR", {"ADR1", "ADR2", "ADR3", "CITY", "STAE", "POST", "CTRY"}},
        {"CHAN", {"DATE"}},
        {"DATE", {"TIME"}},
        {"SOUR", {"PAGE", "EVEN", "DATA", "QUAY"}},
    };
    static const std::vector<std::string> events = {"BIRT", "CHR", "BAPM", "CONF", "BLES", "DEAT", "BURI",
                                                    "MARR", "DIV",  "ENGA", "RESI", "OCCU", "EVEN"};
    if (std::find(events.begin(), events.end(), parent) != events.end()) return event;
    const auto it = table.find(parent);
    return it == table.end() ? none : it->second;
}

// Where a file breaks GEDCOM 5.5.1's "once" or holds a line of the import's
// own, an empty date or place, or a name without value: "" when nowhere.
std::string SoundnessFaults(const std::string& file) {
    std::string faults;
    struct Open {
        std::string tag;
        std::vector<std::string> seen;
    };
    std::vector<Open> open; // open[level] is the line of that level
    int number = 0;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::size_t level = 0;
        std::string tag, value;
        words >> level >> tag;
        if (level == 0 && words >> value) std::swap(tag, value);
        else if (words.peek() == ' ') std::getline(words.ignore(), value);
        const std::string where = "line " + std::to_string(number) + " (" + line + "): ";
        if (tag.rfind("_KG", 0) == 0) faults += where + "a hidden line\n";
        if ((tag == "DATE" || tag == "PLAC" || tag == "NAME") && value.empty()) faults += where + "no value\n";
        open.resize(level);
        if (level > 0 && !open.empty()) {
            Open& parent = open.back();
            const std::vector<std::string>& once = OnceBelow(parent.tag);
            if (std::find(once.begin(), once.end(), tag) != once.end()) {
                if (std::find(parent.seen.begin(), parent.seen.end(), tag) != parent.seen.end())
                    faults += where + "a second " + tag + " below " + parent.tag + "\n";
                parent.seen.push_back(tag);
            }
        }
        open.push_back({tag, {}});
    }
    return faults;
}

// Every block of the record that starts with "1 <tag>", one after the other.
std::vector<std::string> Blocks(const std::string& file, const std::string& recordHead, const std::string& tag) {
    std::vector<std::string> out;
    bool inRecord = false, inBlock = false;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line[0] == '0') {
            if (inRecord) break;
            inRecord = line == recordHead;
            continue;
        }
        if (inRecord && line[0] == '1') inBlock = line == "1 " + tag || line.rfind("1 " + tag + " ", 0) == 0;
        if (inRecord && inBlock) out.push_back(line);
    }
    return out;
}

// The shares of the person's kept lines whose text is not the one the line
// stands for (its record's, its own shown text, or a note's own lines), as
// the export reads them.
std::string ShareFaults(TPerson* p) {
    std::string faults;
    for (const bool notes : {true, false}) {
        const std::string_view field = (notes ? p->Notes : p->Sources).view();
        for (const TextShare& s : kgtest::MarkedShares(p->TagTree.get(), notes)) {
            const TTagNode* line = s.line;
            std::string shown;
            const TTagNode* own = line->FirstChild.get();
            while (own && own->Tag.view() != kShownTextTag) own = own->NextSibling.get();
            if (own) {
                shown = own->Value.str();
            } else if (LooksLikeGedcomPointer(line->Value.view())) {
                for (const TTagNode* r = FileTagTree.get(); r; r = r->NextSibling.get())
                    if (SameReference(r->Tag.view(), line->Value.view()))
                        for (const TTagNode* c = r->FirstChild.get(); c; c = c->NextSibling.get())
                            if (c->Tag.view() == kShownTextTag) shown = c->Value.str();
            } else {
                shown = line->Value.str();
                for (const TTagNode* c = line->FirstChild.get(); c; c = c->NextSibling.get())
                    if (c->Tag.view() == "CONT") shown += "\r\n" + c->Value.str();
                    else if (c->Tag.view() == "CONC") shown += c->Value.str();
            }
            const std::string_view at = s.end <= field.size() ? field.substr(s.start, s.end - s.start) : "(beyond)";
            // The same letters count: a record's text in the code page beside a person's in UTF-8.
            if (!ShowsSharedText(field, at, shown)) faults += line->Tag.str() + " " + line->Value.str() + ": >" + std::string(at) + "< for >" + shown + "<\n";
        }
    }
    return faults;
}

class MergeExportTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    kgtest::ScopedEnglishTexts texts_;
    ScriptedUi ui_;
    kgtest::FixedChangeClock clock_; // the moment a merged person's CHAN takes
    ~MergeExportTest() override { Clear(); }

    static void Clear() {
        ClearFamily();
        FamilyList = nullptr;
        CurrentPerson = nullptr;
        StartPerson = nullptr;
        FreeTagTree(FileTagTree);
        OriginatorText.clear();
        ImportSourceId.clear();
        ImportSourceProgram.clear();
        ClearImportReport();
        RefusedFirst.Clear();
        RefusedSecond.Clear();
        ClearModified();
    }
    static void Import(const std::string& bytes) {
        Clear();
        GedcomImportOptions o;
        o.mode = GedcomImportReplaceTo;
        o.bytes = bytes;
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
    }
    static std::string Export() {
        GedcomExportOptions o;
        o.fileName = "merged.ged";
        o.clock = GedcomClock{};
        std::ostringstream out;
        EXPECT_TRUE(WriteGedcomStream(out, o).written);
        return out.str();
    }
    static TPerson* ByRef(std::string_view ref) {
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            if (WideToUtf8(GetTagValue(p->TagTree.get(), "_KGREF")) == ref) return p;
        return nullptr;
    }
    // Reads the records, merges @I2@ into @I1@ (and the relatives that
    // brings), writes the family, reads that and writes it again; toCheck
    // gets the lines of the report's "still to check".
    static std::string MergeAndWrite(const std::string& records, std::vector<std::string>* toCheck = nullptr) {
        Import(kHead + records + "0 TRLR\n");
        TPerson* first = ByRef("@I1@");
        TPerson* second = ByRef("@I2@");
        EXPECT_TRUE(first && second);
        if (!first || !second) return {};
        EXPECT_GE(MergeOnePair(first, second).merged, 1);
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) EXPECT_EQ(ShareFaults(p), "");
        if (toCheck) {
            toCheck->clear();
            for (const WideString& line : BuildMergeReport().toCheck) toCheck->push_back(WideToUtf8(line));
        }
        const std::string written = Export();
        EXPECT_EQ(SoundnessFaults(written), "");
        Import(written);
        const std::string again = Export();
        EXPECT_EQ(again, written) << "export, import, export is no fixed point";
        return written;
    }
};

// The head of the INDI record that holds the line ("0 @I4@ INDI").
std::string RecordHolding(const std::string& file, const std::string& line) {
    std::string head;
    std::istringstream in(file);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.rfind("0 ", 0) == 0) head = l;
        else if (l == line) return head;
    }
    return {};
}

// How often the line stands in the file.
int LinesOf(const std::string& file, const std::string& line) {
    int count = 0;
    std::istringstream in(file);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        count += l == line;
    }
    return count;
}

// The SOUR lines of the record, at any level, with the lines below them.
std::vector<std::string> CitationLines(const std::string& file, const std::string& head) {
    std::vector<std::string> out;
    bool inRecord = false;
    char sourLevel = 0;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 3) continue;
        if (line[0] == '0') {
            inRecord = line == head;
            continue;
        }
        if (!inRecord) continue;
        if (sourLevel && line[0] > sourLevel) {
            out.push_back(line);
            continue;
        }
        sourLevel = 0;
        if (line.compare(1, 6, " SOUR ") == 0 || line.substr(1) == " SOUR") {
            out.push_back(line);
            sourLevel = line[0];
        }
    }
    return out;
}

// A report line for a value the merge kept, naming the other.
std::string NotTaken(const std::string& path, const std::string& kept, const std::string& other) {
    return "  - " + path + ": >" + kept + "< kept, >" + other + "< not taken";
}

// Two copies of one person whose event lines carry lines of their own below
// the place, the date or the church: merged, each event is written with one
// PLAC, DATE and ADDR, and the lines below them are those of the text the
// merged fields show.
TEST_F(MergeExportTest, AMergedEventKeepsOnePlaceAndDateWithTheLinesOfTheTextShown) {
    struct Case {
        const char* name;
        const char* first;  // event lines of @I1@
        const char* second; // event lines of @I2@
        const char* tag;
        std::vector<std::string> written;
    };
    const std::vector<Case> cases = {
        {"the second copy's longer place brings its map",
         "1 BIRT\n2 DATE 20 NOV 1925\n2 PLAC Lindau\n3 MAP\n4 LATI N47.55\n4 LONG E9.68\n",
         "1 BIRT\n2 DATE 20 NOV 1925\n2 PLAC Lindau, Bodensee\n3 MAP\n4 LATI N47.546\n4 LONG E9.684\n",
         "BIRT",
         {"1 BIRT", "2 PLAC Lindau, Bodensee", "3 MAP", "4 LATI N47.546", "4 LONG E9.684", "2 DATE 20 NOV 1925"}},
        {"the first copy's longer place keeps its map",
         "1 BIRT\n2 DATE 20 NOV 1925\n2 PLAC Lindau, Bodensee\n3 MAP\n4 LATI N47.546\n4 LONG E9.684\n",
         "1 BIRT\n2 DATE 20 NOV 1925\n2 PLAC Lindau\n3 MAP\n4 LATI N47.55\n4 LONG E9.68\n",
         "BIRT",
         {"1 BIRT", "2 PLAC Lindau, Bodensee", "3 MAP", "4 LATI N47.546", "4 LONG E9.684", "2 DATE 20 NOV 1925"}},
        {"lines of one place from both copies join it",
         "1 BIRT\n2 DATE 20 NOV 1925\n2 PLAC Lindau\n3 FORM City\n3 NOTE am See\n",
         "1 BIRT\n2 DATE 20 NOV 1925\n2 PLAC Lindau\n3 FORM Town\n3 MAP\n4 LATI N47.55\n4 LONG E9.68\n",
         "BIRT",
         {"1 BIRT", "2 PLAC Lindau", "3 FORM City", "3 NOTE am See", "3 MAP", "4 LATI N47.55", "4 LONG E9.68",
          "2 DATE 20 NOV 1925"}},
        {"a date's own lines stay once",
         "1 BIRT\n2 DATE 20 NOV 1925\n1 DEAT\n2 DATE 3 MAR 1990\n3 TIME 10:00\n2 PLAC Bonn\n",
         "1 BIRT\n2 DATE 20 NOV 1925\n1 DEAT\n2 DATE 3 MAR 1990\n3 TIME 10:30\n2 PLAC Bonn\n",
         "DEAT",
         {"1 DEAT", "2 DATE 3 MAR 1990", "3 TIME 10:00", "2 PLAC Bonn"}},
        {"the church the merged fields show keeps its address lines",
         "1 BIRT\n2 DATE 20 NOV 1925\n1 CHR\n2 DATE 1 DEC 1925\n2 PLAC Lindau\n2 ADDR St. Stephan\n3 CITY Lindau\n",
         "1 BIRT\n2 DATE 20 NOV 1925\n1 CHR\n2 DATE 1 DEC 1925\n2 PLAC Lindau\n2 ADDR St. Stephan, Lindau\n"
         "3 CITY Lindau (Bodensee)\n3 CTRY Deutschland\n",
         "CHR",
         {"1 CHR", "2 ADDR St. Stephan, Lindau", "3 CITY Lindau (Bodensee)", "3 CTRY Deutschland",
          "2 DATE 1 DEC 1925", "2 PLAC Lindau"}},
        {"an event both copies hold is one event",
         "1 BIRT\n2 DATE 20 NOV 1925\n1 RESI\n2 DATE 1950\n2 PLAC Bonn\n3 FORM City\n",
         "1 BIRT\n2 DATE 20 NOV 1925\n1 RESI\n2 DATE 1950\n2 PLAC Bonn\n3 FORM Stadt\n2 NOTE Hauptstr. 3\n",
         "RESI",
         {"1 RESI", "2 DATE 1950", "2 PLAC Bonn", "3 FORM City", "2 NOTE Hauptstr. 3"}},
        {"a baptism read as BAPM joins the other copy's CHR",
         "1 BIRT\n2 DATE 20 NOV 1925\n1 CHR\n2 DATE 1 DEC 1925\n2 PLAC Lindau\n3 MAP\n4 LATI N47.55\n4 LONG E9.68\n",
         "1 BIRT\n2 DATE 20 NOV 1925\n1 BAPM\n2 DATE 1 DEC 1925\n2 PLAC Lindau\n3 MAP\n4 LATI N47.5\n4 LONG E9.7\n",
         "CHR",
         {"1 CHR", "2 PLAC Lindau", "3 MAP", "4 LATI N47.55", "4 LONG E9.68", "2 DATE 1 DEC 1925"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written =
            MergeAndWrite(std::string("0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n") + c.first +
                          "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n" + c.second);
        EXPECT_EQ(Blocks(written, "0 @I1@ INDI", c.tag), c.written) << written;
        EXPECT_EQ(written.find("1 BAPM"), std::string::npos) << written;
        const std::string line = "\n1 " + std::string(c.tag) + "\r";
        EXPECT_EQ(written.find(line, written.find(line) + 1), std::string::npos) << written;
    }
}

// The family's marriage of two copies of a couple, merged through the
// husbands: one MARR with one place, the map of the place shown, the
// engagement both copies hold once, one CHAN.
TEST_F(MergeExportTest, TheMarriageOfTwoCopiesOfACoupleKeepsOnePlaceAndOneChange) {
    std::vector<std::string> toCheck;
    const std::string written = MergeAndWrite(
        "0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 FAMS @F2@\n"
        "0 @I3@ INDI\n1 NAME Maria /Hahn/\n1 SEX F\n1 BIRT\n2 DATE 1902\n1 FAMS @F1@\n"
        "0 @I4@ INDI\n1 NAME Maria /Hahn/\n1 SEX F\n1 BIRT\n2 DATE 1902\n1 FAMS @F2@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 MARR\n2 DATE 5 MAY 1925\n2 PLAC Lindau\n3 MAP\n4 LATI N47.55\n"
        "4 LONG E9.68\n1 ENGA\n2 DATE 1924\n2 PLAC Lindau\n1 CHAN\n2 DATE 1 JAN 2020\n"
        "0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I4@\n1 MARR\n2 DATE 5 MAY 1925\n2 PLAC Lindau, Bodensee\n3 MAP\n"
        "4 LATI N47.546\n4 LONG E9.684\n1 ENGA\n2 DATE 1924\n2 PLAC Lindau\n3 MAP\n"
        "4 LATI N47.55\n4 LONG E9.68\n1 CHAN\n2 DATE 3 FEB 2021\n",
        &toCheck);
    // The husbands and wives the family lines name are merged too: only the
    // map of the place not shown is left to check.
    EXPECT_EQ(toCheck, (std::vector<std::string>{"Vogt, Karl", NotTaken("MARR.PLAC.MAP.LATI", "N47.546", "N47.55"),
                                                 NotTaken("MARR.PLAC.MAP.LONG", "E9.684", "E9.68")}));
    EXPECT_EQ(Blocks(written, "0 @F1@ FAM", "MARR"),
              (std::vector<std::string>{"1 MARR", "2 PLAC Lindau, Bodensee", "3 MAP", "4 LATI N47.546",
                                        "4 LONG E9.684", "2 DATE 5 MAY 1925"}))
        << written;
    EXPECT_EQ(Blocks(written, "0 @F1@ FAM", "ENGA"),
              (std::vector<std::string>{"1 ENGA", "2 DATE 1924", "2 PLAC Lindau", "3 MAP", "4 LATI N47.55",
                                        "4 LONG E9.68"}))
        << written;
    EXPECT_EQ(Blocks(written, "0 @F1@ FAM", "CHAN"), (std::vector<std::string>{"1 CHAN", "2 DATE 3 FEB 2021"}))
        << written;
    EXPECT_EQ(written.find("0 @F2@ FAM"), std::string::npos) << written;
}

// A family's change date stays the later copy's; a time that cannot be a
// time of day is read as no time, never as a number that overflows.
TEST_F(MergeExportTest, AFamilysChangeTimeOutOfRangeIsNoTime) {
    struct Case {
        const char* name;
        const char* secondTime; // the TIME line of @F2@'s CHAN
    };
    const std::vector<Case> cases = {
        {"minutes out of range", "3 TIME 0:35791395:0\n"},
        {"hours past the day's end", "3 TIME 99999999999:00\n"},
        {"no time at all", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = MergeAndWrite(
            std::string("0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 FAMS @F1@\n"
                        "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 FAMS @F2@\n"
                        "0 @I3@ INDI\n1 NAME Maria /Hahn/\n1 SEX F\n1 BIRT\n2 DATE 1902\n1 FAMS @F1@\n"
                        "0 @I4@ INDI\n1 NAME Maria /Hahn/\n1 SEX F\n1 BIRT\n2 DATE 1902\n1 FAMS @F2@\n"
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHAN\n2 DATE 5 MAR 2021\n3 TIME 10:00:00\n"
                        "0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I4@\n1 CHAN\n2 DATE 5 MAR 2021\n") +
            c.secondTime);
        EXPECT_EQ(Blocks(written, "0 @F1@ FAM", "CHAN"),
                  (std::vector<std::string>{"1 CHAN", "2 DATE 5 MAR 2021", "3 TIME 10:00:00"}))
            << written;
    }
}

// Two copies of a person whose names were kept as given: merged, the name is
// one NAME line with its pieces, the dropped copy's hidden line makes no name
// of its own, a stamp that no longer fits the merged name is not followed,
// and the record has one CHAN, with the merge's moment.
TEST_F(MergeExportTest, NamesKeptAsGivenMergeIntoOneNameAndOneChange) {
    struct Case {
        const char* name;
        const char* second; // the NAME lines of @I2@
        std::vector<std::string> nameLines;
    };
    const std::vector<Case> cases = {
        {"the same name with a note of its own",
         "1 NAME Anna /Berger/\n2 GIVN Anna\n2 SURN BERGER\n2 NOTE Rufname Anni\n",
         {"1 NAME Anna /Berger/", "2 GIVN Anna", "2 SURN BERGER", "2 NOTE Rufname Anni"}},
        {"a longer given name: the second copy's form fits the merged name",
         "1 NAME Anna Maria /Berger/\n2 GIVN Anna Maria\n2 SURN BERGER\n",
         {"1 NAME Anna Maria /Berger/", "2 GIVN Anna Maria", "2 SURN BERGER"}},
        {"a longer given name with a line of the name: neither form fits",
         "1 NAME Anna Maria /Berger/\n2 NOTE Taufbuch\n2 SURN BERGER\n",
         {"1 NAME Anna Maria /Berger/", "2 NOTE Taufbuch", "2 GIVN Anna Maria", "2 SURN Berger"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written =
            MergeAndWrite(std::string("0 @I1@ INDI\n1 NAME Anna /Berger/\n2 GIVN Anna\n2 SURN BERGER\n1 SEX F\n"
                                      "1 BIRT\n2 DATE 1 MAY 1900\n1 CHAN\n2 DATE 1 JAN 2020\n0 @I2@ INDI\n") +
                          c.second +
                          "1 SEX F\n1 BIRT\n2 DATE 1 MAY 1900\n1 CHAN\n2 DATE 5 MAR 2021\n3 TIME 10:00:00\n");
        EXPECT_EQ(Blocks(written, "0 @I1@ INDI", "NAME"), c.nameLines) << written;
        EXPECT_EQ(Blocks(written, "0 @I1@ INDI", "CHAN"),
                  (std::vector<std::string>{"1 CHAN", "2 DATE 15 DEC 2026", "3 TIME 09:05:07"}))
            << written;
        std::size_t names = 0;
        for (std::size_t at = written.find("\n1 NAME", written.find("0 @I1@ INDI")); at != std::string::npos;
             at = written.find("\n1 NAME", at + 1))
            ++names;
        EXPECT_EQ(names, 1u) << written;
    }
}

// A line allowed once whose value differs between the copies keeps the lines
// of the value written: one change date, the merge's, with no time of either
// copy's; two residences at one date and place with other addresses stay two.
TEST_F(MergeExportTest, ALineOfTheOtherCopysValueBringsNoLinesOfItsOwn) {
    struct Case {
        const char* name;
        const char* first;  // lines of @I1@
        const char* second; // lines of @I2@
        const char* tag;
        std::vector<std::string> written; // every block of the tag
    };
    const std::vector<Case> cases = {
        {"the first copy's later change takes no time of the other",
         "1 CHAN\n2 DATE 5 MAR 2021\n", "1 CHAN\n2 DATE 1 JAN 2020\n3 TIME 08:15:00\n", "CHAN",
         {"1 CHAN", "2 DATE 15 DEC 2026", "3 TIME 09:05:07"}},
        {"a change later on the same day by its time",
         "1 CHAN\n2 DATE 5 MAR 2021\n3 TIME 09:00:00\n", "1 CHAN\n2 DATE 5 mar 2021\n3 TIME 17:30:00\n", "CHAN",
         {"1 CHAN", "2 DATE 15 DEC 2026", "3 TIME 09:05:07"}},
        {"two addresses make two residences",
         "1 RESI\n2 DATE 1950\n2 PLAC Bonn\n2 ADDR Hauptstr. 3\n3 CITY Bonn\n",
         "1 RESI\n2 DATE 1950\n2 PLAC Bonn\n2 ADDR Marktplatz 1\n3 CITY Bonn\n3 POST 53111\n", "RESI",
         {"1 RESI", "2 DATE 1950", "2 PLAC Bonn", "2 ADDR Hauptstr. 3", "3 CITY Bonn", "1 RESI", "2 DATE 1950",
          "2 PLAC Bonn", "2 ADDR Marktplatz 1", "3 CITY Bonn", "3 POST 53111"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = MergeAndWrite(
            std::string("0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 BIRT\n2 DATE 20 NOV 1925\n") + c.first +
            "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 BIRT\n2 DATE 20 NOV 1925\n" + c.second);
        EXPECT_EQ(Blocks(written, "0 @I1@ INDI", c.tag), c.written) << written;
    }
}

// A line the copies hold once with other values is never dropped without a
// word: a free text joins as the fields join, any other value stays the
// first copy's (of two restrictions the stricter) and the report names
// the person, the tag and both values.
TEST_F(MergeExportTest, AMergeDropsNoLineWithoutAWord) {
    struct Case {
        const char* name;
        const char* first;  // lines of @I1@
        const char* second; // lines of @I2@
        std::vector<std::pair<std::string, std::vector<std::string>>> blocks; // tag, its blocks
        std::vector<std::string> toCheck;                                     // the report's lines
    };
    const std::vector<Case> cases = {
        {"restriction, record number, cause and age of death",
         "1 RESN locked\n1 RFN 111\n1 DEAT\n2 DATE 1890\n2 CAUS fever\n2 AGE 70y\n",
         "1 RESN privacy\n1 RFN 222\n1 DEAT\n2 DATE 1890\n2 CAUS cholera\n2 AGE 71y\n",
         {{"RESN", {"1 RESN privacy"}},
          {"RFN", {"1 RFN 111"}},
          {"DEAT", {"1 DEAT", "2 CAUS fever ; cholera", "2 AGE 70y", "2 DATE 1890"}}},
         {"Vogt, Karl", NotTaken("RESN", "privacy", "locked"), NotTaken("RFN", "111", "222"),
          "  - DEAT.CAUS: >fever ; cholera<", NotTaken("DEAT.AGE", "70y", "71y")}},
        {"the stricter restriction of the first copy stays", "1 RESN privacy\n", "1 RESN locked\n",
         {{"RESN", {"1 RESN privacy"}}},
         {"Vogt, Karl", NotTaken("RESN", "privacy", "locked")}},
        {"file number, the birth's address and its place's form and map",
         "1 AFN 1A\n1 BIRT\n2 DATE 1820\n2 PLAC Lindau\n3 FORM City\n3 MAP\n4 LATI N47.55\n4 LONG E9.68\n"
         "2 ADDR Hauptstr. 1\n3 CITY Lindau\n",
         "1 AFN 2B\n1 BIRT\n2 DATE 1820\n2 PLAC Lindau\n3 FORM Town\n3 MAP\n4 LATI N47.5\n4 LONG E9.7\n"
         "2 ADDR Marktplatz 2\n3 CITY Bodensee\n",
         {{"AFN", {"1 AFN 1A"}},
          {"BIRT",
           {"1 BIRT", "2 PLAC Lindau", "3 FORM City", "3 MAP", "4 LATI N47.55", "4 LONG E9.68",
            "2 ADDR Hauptstr. 1 ; Marktplatz 2", "3 CITY Lindau ; Bodensee", "2 DATE 1820"}}},
         {"Vogt, Karl", NotTaken("AFN", "1A", "2B"), NotTaken("BIRT.PLAC.FORM", "City", "Town"),
          NotTaken("BIRT.PLAC.MAP.LATI", "N47.55", "N47.5"), NotTaken("BIRT.PLAC.MAP.LONG", "E9.68", "E9.7"),
          "  - BIRT.ADDR: >Hauptstr. 1 ; Marktplatz 2<", "  - BIRT.ADDR.CITY: >Lindau ; Bodensee<"}},
        {"the copies' families merged: one FAMC with the first pedigree",
         "1 FAMC @F1@\n2 PEDI birth\n0 @I3@ INDI\n1 NAME Hans /Vogt/\n1 SEX M\n1 FAMS @F1@\n"
         "0 @I4@ INDI\n1 NAME Anna /Hahn/\n1 SEX F\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I1@\n",
         "1 FAMC @F2@\n2 PEDI adopted\n0 @I5@ INDI\n1 NAME Hans /Vogt/\n1 SEX M\n1 FAMS @F2@\n"
         "0 @I6@ INDI\n1 NAME Anna /Hahn/\n1 SEX F\n1 FAMS @F2@\n"
         "0 @F2@ FAM\n1 HUSB @I5@\n1 WIFE @I6@\n1 CHIL @I2@\n",
         {{"FAMC", {"1 FAMC @F1@", "2 PEDI birth"}}},
         {"Vogt, Karl", NotTaken("FAMC.PEDI", "birth", "adopted")}},
        {"a sex the first copy does not have", "1 SEX M\n", "1 SEX F\n", {{"SEX", {"1 SEX M"}}},
         {"Vogt, Karl", NotTaken("SEX", "M", "F")}},
        {"equal lines say nothing", "1 RESN locked\n1 DEAT\n2 CAUS fever\n", "1 RESN locked\n1 DEAT\n2 CAUS fever\n",
         {{"RESN", {"1 RESN locked"}}, {"DEAT", {"1 DEAT", "2 CAUS fever"}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> toCheck;
        const std::string written =
            MergeAndWrite(std::string("0 @I1@ INDI\n1 NAME Karl /Vogt/\n") + c.first +
                              "0 @I2@ INDI\n1 NAME Karl /Vogt/\n" + c.second,
                          &toCheck);
        const std::string head = RecordHolding(written, "1 NAME Karl /Vogt/");
        for (const auto& [tag, block] : c.blocks) EXPECT_EQ(Blocks(written, head, tag), block) << tag << "\n" << written;
        EXPECT_EQ(toCheck, c.toCheck);
    }
}

// The sources of both copies are their citations, each once: no joined
// text of the cited records beside them, and no record's text twice. Two
// citations of one source are two citations (another page, quality, note or
// picture below one); only citations equal in every line fold into one.
TEST_F(MergeExportTest, TheSourcesOfBothCopiesAreCitedOnce) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        std::vector<std::string> sources; // the merged person's SOUR lines and those below them
    };
    const std::vector<Case> cases = {
        {"citations of the births", "1 BIRT\n2 DATE 1820\n2 SOUR @S1@\n3 PAGE p. 12\n",
         "1 BIRT\n2 DATE 1820\n2 SOUR @S2@\n3 PAGE Entry 7\n",
         {"2 SOUR @S1@", "3 PAGE p. 12", "2 SOUR @S2@", "3 PAGE Entry 7"}},
        {"citations of the persons", "1 SOUR @S1@\n2 PAGE p. 12\n", "1 SOUR @S2@\n",
         {"1 SOUR @S1@", "2 PAGE p. 12", "1 SOUR @S2@"}},
        {"one record both cite beside texts of their own", "1 SOUR @S1@\n1 SOUR Letters\n",
         "1 SOUR @S1@\n1 SOUR Diary\n", {"1 SOUR @S1@", "1 SOUR Letters ; Diary"}},
        {"two pages of the person's source", "1 SOUR @S1@\n2 PAGE p. 10\n",
         "1 SOUR @S1@\n2 PAGE p. 20\n1 SOUR @S2@\n2 PAGE Nr. 5\n",
         {"1 SOUR @S1@", "2 PAGE p. 10", "1 SOUR @S2@", "2 PAGE Nr. 5", "1 SOUR @S1@", "2 PAGE p. 20"}},
        {"two qualities", "1 SOUR @S1@\n2 PAGE p. 10\n2 QUAY 2\n", "1 SOUR @S1@\n2 PAGE p. 10\n2 QUAY 3\n",
         {"1 SOUR @S1@", "2 PAGE p. 10", "2 QUAY 2", "1 SOUR @S1@", "2 PAGE p. 10", "2 QUAY 3"}},
        {"two notes", "1 SOUR @S1@\n2 NOTE seen\n", "1 SOUR @S1@\n2 NOTE checked again\n",
         {"1 SOUR @S1@", "2 NOTE seen", "1 SOUR @S1@", "2 NOTE checked again"}},
        {"two pictures", "1 SOUR @S1@\n2 OBJE\n3 FILE scan1.jpg\n", "1 SOUR @S1@\n2 OBJE\n3 FILE scan2.jpg\n",
         {"1 SOUR @S1@", "2 OBJE", "3 FILE scan1.jpg", "1 SOUR @S1@", "2 OBJE", "3 FILE scan2.jpg"}},
        {"the birth's citations of two pages", "1 BIRT\n2 DATE 1820\n2 SOUR @S1@\n3 PAGE p. 10\n",
         "1 BIRT\n2 DATE 1820\n2 SOUR @S1@\n3 PAGE p. 20\n2 SOUR @S2@\n3 PAGE Nr. 5\n",
         {"2 SOUR @S1@", "3 PAGE p. 10", "2 SOUR @S1@", "3 PAGE p. 20", "2 SOUR @S2@", "3 PAGE Nr. 5"}},
        {"the birth's citations of two qualities", "1 BIRT\n2 DATE 1820\n2 SOUR @S1@\n3 QUAY 2\n",
         "1 BIRT\n2 DATE 1820\n2 SOUR @S1@\n3 QUAY 3\n", {"2 SOUR @S1@", "3 QUAY 2", "2 SOUR @S1@", "3 QUAY 3"}},
        {"equal in every line", "1 SOUR @S1@\n2 PAGE p. 10\n2 QUAY 2\n",
         "1 SOUR @S1@\n2 PAGE p. 10\n2 QUAY 2\n1 SOUR @S2@\n",
         {"1 SOUR @S1@", "2 PAGE p. 10", "2 QUAY 2", "1 SOUR @S2@"}},
        {"the birth's equal in every line", "1 BIRT\n2 DATE 1820\n2 SOUR @S1@\n3 QUAY 2\n",
         "1 BIRT\n2 DATE 1820\n2 SOUR @S1@\n3 QUAY 2\n", {"2 SOUR @S1@", "3 QUAY 2"}},
        {"a citation beside the other's text that holds its record's", "1 SOUR @S1@\n2 PAGE 12\n2 QUAY 3\n",
         "1 SOUR Parish register Lindau, Band 2\n",
         {"1 SOUR Parish register Lindau, Band 2", "1 SOUR @S1@", "2 PAGE 12", "2 QUAY 3"}},
        {"one record named in another case", "1 SOUR @S1@\n2 PAGE p. 12\n", "1 SOUR @s1@\n2 PAGE p. 13\n",
         {"1 SOUR @S1@", "2 PAGE p. 12", "1 SOUR @S1@", "2 PAGE p. 13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = MergeAndWrite(
            std::string("0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n") + c.first +
            "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n" + c.second +
            "0 @S1@ SOUR\n1 TITL Parish register Lindau\n0 @S2@ SOUR\n1 TITL Civil register Lindau\n");
        EXPECT_EQ(CitationLines(written, RecordHolding(written, "1 NAME Karl /Vogt/")), c.sources) << written;
        EXPECT_EQ(LinesOf(written, "1 TITL Parish register Lindau"), 1) << written;
    }
}

// A copy merged before (its sources joined with " ; ") keeps its citation
// of a source the other copy cites with another page.
TEST_F(MergeExportTest, ACopyMergedBeforeKeepsItsSecondCitationOfOneSource) {
    Import(kHead +
           "0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 SOUR @S1@\n2 PAGE p. 10\n"
           "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 SOUR @S2@\n2 PAGE Nr. 5\n"
           "0 @I3@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 SOUR @S1@\n2 PAGE p. 20\n"
           "0 @S1@ SOUR\n1 TITL Parish register Lindau\n0 @S2@ SOUR\n1 TITL Civil register Lindau\n0 TRLR\n");
    ASSERT_TRUE(ByRef("@I1@") && ByRef("@I2@") && ByRef("@I3@"));
    EXPECT_EQ(MergeOnePair(ByRef("@I2@"), ByRef("@I3@")).merged, 1);
    EXPECT_NE(ByRef("@I2@")->Sources.str().find(" ; "), std::string::npos) << ByRef("@I2@")->Sources.str();
    EXPECT_EQ(MergeOnePair(ByRef("@I1@"), ByRef("@I2@")).merged, 1);
    const std::string written = Export();
    EXPECT_EQ(CitationLines(written, RecordHolding(written, "1 NAME Karl /Vogt/")),
              (std::vector<std::string>{"1 SOUR @S1@", "2 PAGE p. 10", "1 SOUR @S2@", "2 PAGE Nr. 5", "1 SOUR @S1@",
                                        "2 PAGE p. 20"}))
        << written;
    Import(written);
    EXPECT_EQ(Export(), written) << "export, import, export is no fixed point";
}

// A merge keeps the citations and notes of both copies, wherever the
// copies' texts stand in the merged one: each kept line's share holds the
// text the line stands for, and the merged person's notes and sources come
// back as they were after a trip through the file and after a second.
TEST_F(MergeExportTest, EachCopysKeptLinesKeepTheirTextsThroughTwoTrips) {
    const std::string longNote(300, 'x');
    struct Case {
        const char* name;
        std::string first, second, records;
        std::vector<std::pair<std::string, std::vector<std::string>>> blocks; // tag, the merged person's blocks
        std::vector<std::string> absent;                                      // lines no file may hold
        bool asMerged = true; // the texts read back are the merged ones (else an event's piece is written first)
    };
    const std::vector<Case> cases = {
        {"a citation beside the other's own text holding the record's", "1 SOUR @S1@\n2 PAGE 12\n2 QUAY 3\n",
         "1 SOUR Kirchenbuch Alt, Band 2\n", "0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n",
         {{"SOUR", {"1 SOUR Kirchenbuch Alt, Band 2", "1 SOUR @S1@", "2 PAGE 12", "2 QUAY 3"}}},
         {}},
        {"one record in two cases with two pages", "1 SOUR @S1@\n2 PAGE 12\n", "1 SOUR @s1@\n2 PAGE 13\n",
         "0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n",
         {{"SOUR", {"1 SOUR @S1@", "2 PAGE 12", "1 SOUR @S1@", "2 PAGE 13"}}},
         {"1 SOUR Kirchenbuch Alt"}},
        {"a note both point to beside an event's note", "1 NOTE @N1@\n1 BIRT\n2 DATE 1820\n2 NOTE Third note\n",
         "1 BIRT\n2 DATE 1820\n1 NOTE @N2@\n1 NOTE @N1@\n", "0 @N1@ NOTE Shared text\n0 @N2@ NOTE Second text\n",
         {{"NOTE", {"1 NOTE @N1@", "1 NOTE @N2@"}}, {"BIRT", {"1 BIRT", "2 NOTE Third note", "2 DATE 1820"}}},
         {"1 NOTE Shared text", "2 CONT Shared text"},
         false},
        {"a long source cited at the person and the burial", "1 SOUR @S1@\n1 BURI\n2 SOUR @S1@\n",
         "1 SOUR @S1@\n1 BURI\n2 SOUR @S1@\n", "0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n1 NOTE " + longNote + "\n",
         {{"SOUR", {"1 SOUR @S1@"}}, {"BURI", {"1 BURI", "2 SOUR @S1@"}}},
         {"1 SOUR @@S1@@", "1 SOUR Kirchenbuch Alt"}},
        {"a long source cited at both burials beside other sources", "1 SOUR @S2@\n1 BURI\n2 SOUR @S1@\n",
         "1 SOUR Diary\n1 BURI\n2 SOUR @S1@\n",
         "0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n1 NOTE " + longNote + "\n0 @S2@ SOUR\n1 TITL Letters\n",
         {{"SOUR", {"1 SOUR @S2@", "1 SOUR Diary"}}, {"BURI", {"1 BURI", "2 SOUR @S1@"}}},
         {"1 SOUR @@S1@@", "1 SOUR Kirchenbuch Alt", "2 CONT Kirchenbuch Alt"},
         false},
        {"a citation whose text the other's event citation holds with its page", "1 SOUR @S1@\n",
         "1 DEAT\n2 SOUR @S1@\n3 PAGE p. 142\n", "0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n",
         {{"SOUR", {"1 SOUR @S1@"}}, {"DEAT", {"1 DEAT", "2 SOUR @S1@", "3 PAGE p. 142"}}},
         {},
         false},
        {"a note record's text at the start of the other's note with a citation", "1 NOTE @N1@\n",
         "1 NOTE Letter from Lindau\n2 CONT and more\n2 SOUR @S1@\n",
         "0 @N1@ NOTE Letter from Lindau\n0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n",
         {{"NOTE", {"1 NOTE Letter from Lindau", "2 CONT and more", "2 SOUR @S1@", "1 NOTE @N1@"}}},
         {},
         false},
        // Two records of one text: each stays cited, each text once.
        {"two note records of one text beside a note of the first copy's", "1 NOTE @N1@\n1 NOTE Zusatz\n",
         "1 NOTE @N2@\n", "0 @N1@ NOTE Hof in Altdorf\n0 @N2@ NOTE Hof in Altdorf\n",
         {{"NOTE", {"1 NOTE @N1@", "1 NOTE Zusatz", "1 NOTE @N2@"}}},
         {}},
        {"two note records of one text alone", "1 NOTE @N1@\n", "1 NOTE @N2@\n",
         "0 @N1@ NOTE Hof in Altdorf\n0 @N2@ NOTE Hof in Altdorf\n",
         {{"NOTE", {"1 NOTE @N1@", "1 NOTE @N2@"}}},
         {}},
        {"two source records of one title beside a source of the first copy's", "1 SOUR @S1@\n1 SOUR Zusatz\n",
         "1 SOUR @S2@\n", "0 @S1@ SOUR\n1 TITL Hof in Altdorf\n0 @S2@ SOUR\n1 TITL Hof in Altdorf\n",
         {{"SOUR", {"1 SOUR @S1@", "1 SOUR Zusatz", "1 SOUR @S2@"}}},
         {}},
        {"two source records of one title with pages", "1 SOUR @S1@\n2 PAGE 12\n", "1 SOUR @S2@\n2 PAGE 13\n",
         "0 @S1@ SOUR\n1 TITL Hof in Altdorf\n0 @S2@ SOUR\n1 TITL Hof in Altdorf\n",
         {{"SOUR", {"1 SOUR @S1@", "2 PAGE 12", "1 SOUR @S2@", "2 PAGE 13"}}},
         {}},
        // Texts that hold each other: the shorter record's text on a line of its own.
        {"the second copy's note record holds the first's", "1 NOTE @N1@\n", "1 NOTE @N2@\n",
         "0 @N1@ NOTE Hof in Altdorf\n0 @N2@ NOTE Hof in Altdorf, Haus 3\n",
         {{"NOTE", {"1 NOTE @N2@", "1 NOTE @N1@"}}},
         {}},
        {"the first copy's note record holds the second's", "1 NOTE @N1@\n1 NOTE Zusatz\n", "1 NOTE @N2@\n",
         "0 @N1@ NOTE Hof in Altdorf, Haus 3\n0 @N2@ NOTE Hof in Altdorf\n",
         {{"NOTE", {"1 NOTE @N1@", "1 NOTE Zusatz", "1 NOTE @N2@"}}},
         {}},
        {"the first copy's source record holds the second's, cited with pages", "1 SOUR @S1@\n2 PAGE 12\n",
         "1 SOUR @S2@\n2 PAGE 13\n1 SOUR Zusatz\n",
         "0 @S1@ SOUR\n1 TITL Hof in Altdorf, Haus 3\n0 @S2@ SOUR\n1 TITL Hof in Altdorf\n",
         {{"SOUR", {"1 SOUR @S1@", "2 PAGE 12", "1 SOUR @S2@", "2 PAGE 13", "1 SOUR Zusatz"}}},
         {},
         false},
        // Texts one stored in the code page, the other in UTF-8: the join stores both anew.
        {"note records in two encodings beside a note", "1 NOTE @N1@\n1 NOTE Zusatz\n", "1 NOTE @N2@\n",
         "0 @N1@ NOTE K\xC3\xB6ln am Rhein\n0 @N2@ NOTE Brno \xC4\x8C" "echy\n",
         {{"NOTE", {"1 NOTE @N1@", "1 NOTE Zusatz", "1 NOTE @N2@"}}},
         {}},
        {"a note record in the code page held by one in UTF-8", "1 NOTE @N1@\n", "1 NOTE @N2@\n",
         "0 @N1@ NOTE K\xC3\xB6ln\n0 @N2@ NOTE K\xC3\xB6ln, \xC4\x8C" "echy\n",
         {{"NOTE", {"1 NOTE @N2@", "1 NOTE @N1@"}}},
         {}},
        // The second copy's text found inside the first's sentence: the
        // sentence stays whole, the event keeps its note on a line of its own.
        {"the second copy's event note inside the first's note", "1 NOTE Erst, Taufe, dann Umzug\n",
         "1 DEAT\n2 NOTE Taufe\n", "",
         {{"NOTE", {"1 NOTE Erst, Taufe, dann Umzug"}}, {"DEAT", {"1 DEAT", "2 NOTE Taufe"}}},
         {"1 NOTE Erst, dann Umzug", "1 NOTE Erst,", "2 CONT dann Umzug"},
         false},
        {"the second copy's event note inside the first's note, one death",
         "1 NOTE Erst, Taufe, dann Umzug\n1 DEAT\n2 DATE 1880\n", "1 DEAT\n2 DATE 1880\n2 NOTE Taufe\n", "",
         {{"NOTE", {"1 NOTE Erst, Taufe, dann Umzug"}}, {"DEAT", {"1 DEAT", "2 NOTE Taufe", "2 DATE 1880"}}},
         {"1 NOTE Erst, dann Umzug", "1 NOTE Erst,", "2 CONT dann Umzug"},
         false},
        {"the first copy's event note inside the second's note", "1 DEAT\n2 NOTE Taufe\n",
         "1 NOTE Erst, Taufe, dann Umzug\n", "",
         {{"NOTE", {"1 NOTE Erst, Taufe, dann Umzug"}}, {"DEAT", {"1 DEAT", "2 NOTE Taufe"}}},
         {"1 NOTE Erst, dann Umzug", "1 NOTE Erst,", "2 CONT dann Umzug"},
         false},
        {"the first copy's own note is the second's record's text", "1 NOTE Hof in Altdorf\n1 NOTE Zusatz\n",
         "1 NOTE @N2@\n", "0 @N2@ NOTE Hof in Altdorf\n",
         {{"NOTE", {"1 NOTE Hof in Altdorf", "1 NOTE Zusatz", "1 NOTE @N2@"}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(kHead + "0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n" + c.first +
               "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n" + c.second + c.records + "0 TRLR\n");
        ASSERT_TRUE(ByRef("@I1@") && ByRef("@I2@"));
        EXPECT_EQ(MergeOnePair(ByRef("@I1@"), ByRef("@I2@")).merged, 1);
        TPerson* karl = GetFirstPerson(FamilyList);
        ASSERT_TRUE(karl);
        EXPECT_EQ(ShareFaults(karl), "");
        std::string notes = karl->Notes.str(), sources = karl->Sources.str();
        std::string written = Export();
        for (int trip = 1; trip <= 2; ++trip) {
            SCOPED_TRACE(trip);
            EXPECT_EQ(SoundnessFaults(written), "");
            for (const auto& [tag, block] : c.blocks)
                EXPECT_EQ(Blocks(written, RecordHolding(written, "1 NAME Karl /Vogt/"), tag), block) << tag << "\n" << written;
            for (const std::string& line : c.absent) EXPECT_EQ(LinesOf(written, line), 0) << line << "\n" << written;
            Import(written);
            karl = GetFirstPerson(FamilyList);
            ASSERT_TRUE(karl);
            if (trip == 1 && !c.asMerged) {
                notes = karl->Notes.str();
                sources = karl->Sources.str();
            }
            EXPECT_EQ(karl->Notes.str(), notes) << written;
            EXPECT_EQ(karl->Sources.str(), sources) << written;
            EXPECT_EQ(ShareFaults(karl), "");
            const std::string again = Export();
            EXPECT_EQ(again, written) << "export, import, export is no fixed point";
            written = again;
        }
    }
}

// Each occupation (and religion) stays with its own lines: two values are
// two lines, two equal values one; a line repeated in a copy keeps its value.
TEST_F(MergeExportTest, AnOccupationKeepsItsDate) {
    struct Case {
        const char* name;
        const char* first;  // TAG for the tag
        const char* second;
        std::vector<std::string> lines; // every block of the tag
        std::vector<std::string> toCheck;
    };
    const std::vector<Case> cases = {
        {"two values with their dates", "1 TAG Smith\n2 DATE 1820\n", "1 TAG Miller\n2 DATE 1821\n",
         {"1 TAG Smith", "2 DATE 1820", "1 TAG Miller", "2 DATE 1821"}, {}},
        {"the first without lines of its own", "1 TAG Smith\n", "1 TAG Miller\n2 DATE 1821\n",
         {"1 TAG Smith", "1 TAG Miller", "2 DATE 1821"}, {}},
        {"the second without lines of its own", "1 TAG Smith\n2 DATE 1820\n", "1 TAG Miller\n",
         {"1 TAG Smith", "2 DATE 1820", "1 TAG Miller"}, {}},
        {"neither with lines of its own: one text, as texts join", "1 TAG Smith\n", "1 TAG Miller\n",
         {"1 TAG Smith ; Miller"}, {"Vogt, Karl", "  - >Smith ; Miller<"}},
        {"one value at two dates", "1 TAG Smith\n2 DATE 1820\n", "1 TAG Smith\n2 DATE 1821\n",
         {"1 TAG Smith", "2 DATE 1820"}, {"Vogt, Karl", NotTaken("TAG.DATE", "1820", "1821")}},
        {"one value repeated at two dates in the second", "1 TAG Smith\n2 DATE 1820\n",
         "1 TAG Smith\n2 DATE 1820\n1 TAG Smith\n2 DATE 1821\n",
         {"1 TAG Smith", "2 DATE 1820", "1 TAG Smith", "2 DATE 1821"}, {}},
        {"one value repeated in the first, another in the second", "1 TAG Smith\n2 DATE 1820\n1 TAG Smith\n",
         "1 TAG Miller\n2 DATE 1821\n",
         {"1 TAG Smith", "2 DATE 1820", "1 TAG Smith", "1 TAG Miller", "2 DATE 1821"}, {}},
    };
    const auto tagged = [](std::string text, const std::string& tag) {
        for (std::size_t at = text.find("TAG"); at != std::string::npos; at = text.find("TAG", at + tag.size()))
            text.replace(at, 3, tag);
        return text;
    };
    for (const std::string tag : {"OCCU", "RELI"})
        for (const Case& c : cases) {
            SCOPED_TRACE(tag + ": " + c.name);
            std::vector<std::string> toCheck;
            const std::string written =
                MergeAndWrite("0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n" + tagged(c.first, tag) +
                                  "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n" + tagged(c.second, tag),
                              &toCheck);
            std::vector<std::string> lines, check;
            for (const std::string& l : c.lines) lines.push_back(tagged(l, tag));
            for (const std::string& l : c.toCheck) check.push_back(tagged(l, tag));
            EXPECT_EQ(Blocks(written, RecordHolding(written, "1 NAME Karl /Vogt/"), tag), lines) << written;
            EXPECT_EQ(toCheck, check);
        }
}

// A family of the one spouse of each copy is merged as a couple's family:
// one family where the marriages agree (by date, or with neither dated), its
// places joined and named in the report, the lines of both kept; two
// families where they differ; a family of kept lines alone stays.
TEST_F(MergeExportTest, AFamilyOfTheOneSpouseMergesAsACouplesFamily) {
    const std::string copy = "1 NAME Andrew /May/\n1 SEX M\n1 BIRT\n2 DATE 1815\n";
    const std::string wife = "1 NAME Mary /Lee/\n1 SEX F\n1 BIRT\n2 DATE 1818\n";
    struct Case {
        const char* name;
        std::string first, second;                       // the families of @I1@ (and @I3@) and @I2@ (and @I4@)
        bool wives;                                      // a wife in both families
        std::vector<std::vector<std::string>> marriages; // the MARR blocks, by family
        std::vector<std::string> toCheck;
    };
    const char* both = "1 MARR\n2 DATE ABT 1841\n2 PLAC Union, IL\n";
    const char* bothF = "1 MARR\n2 DATE ABT 1841\n2 PLAC Union, Illinois\n2 NOTE Married in the county church\n";
    const std::vector<Case> cases = {
        {"the one spouse in both", both, bothF, false,
         {{"1 MARR", "2 NOTE Married in the county church", "2 DATE ABT 1841", "2 PLAC Union, IL ; Union, Illinois"}},
         {"May, Andrew", "  - >Union, IL ; Union, Illinois<"}},
        {"a wife in both", both, bothF, true,
         {{"1 MARR", "2 NOTE Married in the county church", "2 DATE ABT 1841", "2 PLAC Union, IL ; Union, Illinois"}},
         {"Lee, Mary", "  - >Union, IL ; Union, Illinois<", "May, Andrew", "  - >Union, IL ; Union, Illinois<"}},
        {"neither dated", "1 MARR\n2 PLAC Union, IL\n", "1 MARR\n2 PLAC Union, Illinois\n", false,
         {{"1 MARR", "2 PLAC Union, IL ; Union, Illinois"}},
         {"May, Andrew", "  - >Union, IL ; Union, Illinois<"}},
        {"two marriages", "1 MARR\n2 DATE 1841\n2 PLAC Union, IL\n", "1 MARR\n2 DATE 1852\n2 PLAC Dixon, IL\n",
         false, {{"1 MARR", "2 DATE 1841", "2 PLAC Union, IL"}, {"1 MARR", "2 DATE 1852", "2 PLAC Dixon, IL"}}, {}},
        {"a family of the second copy's notes alone", "", "1 NOTE Family bible lost\n", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string records =
            "0 @I1@ INDI\n" + copy + "1 FAMS @F1@\n0 @I2@ INDI\n" + copy + "1 FAMS @F2@\n" +
            (c.wives ? "0 @I3@ INDI\n" + wife + "1 FAMS @F1@\n0 @I4@ INDI\n" + wife + "1 FAMS @F2@\n" : std::string()) +
            "0 @F1@ FAM\n1 HUSB @I1@\n" + (c.wives ? "1 WIFE @I3@\n" : "") + c.first + "0 @F2@ FAM\n1 HUSB @I2@\n" +
            (c.wives ? "1 WIFE @I4@\n" : "") + c.second;
        std::vector<std::string> toCheck;
        const std::string written = MergeAndWrite(records, &toCheck);
        EXPECT_EQ(toCheck, c.toCheck);
        const std::string andrew = RecordHolding(written, "1 NAME Andrew /May/");
        const std::string ref = andrew.substr(2, andrew.find(' ', 2) - 2);
        std::vector<std::vector<std::string>> marriages;
        int families = 0;
        std::istringstream in(written);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("0 @F", 0) != 0) continue;
            families += Blocks(written, line, "HUSB") == std::vector<std::string>{"1 HUSB " + ref};
            const std::vector<std::string> marriage = Blocks(written, line, "MARR");
            if (!marriage.empty()) marriages.push_back(marriage);
        }
        EXPECT_EQ(marriages, c.marriages) << written;
        EXPECT_EQ(families, std::max<int>(1, static_cast<int>(c.marriages.size()))) << written;
        if (c.second.find("Family bible") != std::string::npos) {
            EXPECT_EQ(LinesOf(written, "1 NOTE Family bible lost"), 1) << written;
        }
    }
}

// A third person's association with the copy merged away names the person
// that remains, as does its alias; the copies' associations with each other
// become one association of the person with itself, which the report names.
TEST_F(MergeExportTest, AssociationsFollowTheMergedPerson) {
    std::vector<std::string> toCheck;
    const std::string written = MergeAndWrite(
        "0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 ASSO @I2@\n2 RELA Brother\n"
        "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 ASSO @I1@\n2 RELA Brother\n"
        "0 @I3@ INDI\n1 NAME Eva /Roth/\n1 SEX F\n1 ASSO @I2@\n2 RELA Godmother\n1 ALIA @I2@\n1 ALIA @I1@\n",
        &toCheck);
    const std::string karl = RecordHolding(written, "1 NAME Karl /Vogt/");
    const std::string ref = karl.substr(2, karl.find(' ', 2) - 2);
    EXPECT_EQ(Blocks(written, RecordHolding(written, "1 NAME Eva /Roth/"), "ASSO"),
              (std::vector<std::string>{"1 ASSO " + ref, "2 RELA Godmother"}))
        << written;
    EXPECT_EQ(Blocks(written, RecordHolding(written, "1 NAME Eva /Roth/"), "ALIA"),
              (std::vector<std::string>{"1 ALIA " + ref}))
        << written;
    EXPECT_EQ(Blocks(written, karl, "ASSO"), (std::vector<std::string>{"1 ASSO " + ref, "2 RELA Brother"}))
        << written;
    EXPECT_EQ(toCheck, (std::vector<std::string>{"Vogt, Karl",
                                                 "  - ASSO @I1@ Brother: the person is associated with itself"}));
}

// A kept record of no person (a group) that names the copy merged away
// names the person that remains, and is written with it.
TEST_F(MergeExportTest, AKeptRecordNamesThePersonThatRemains) {
    const std::string written = MergeAndWrite(
        "0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n"
        "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n"
        "0 @G1@ _GROUP\n1 NAME Vogts\n1 _MEMBER @I2@\n");
    const std::string karl = RecordHolding(written, "1 NAME Karl /Vogt/");
    const std::string ref = karl.substr(2, karl.find(' ', 2) - 2);
    EXPECT_EQ(LinesOf(written, "1 _MEMBER " + ref), 1) << written;
}

// Texts of the two copies that the family stores in different encodings
// (one fits the code page, one does not) join as letters, the notes line
// by line, the places as texts join, the joined place named in the report.
TEST_F(MergeExportTest, TextsStoredInTwoEncodingsJoinAsLetters) {
    std::vector<std::string> toCheck;
    const std::string written = MergeAndWrite(
        "0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 BIRT\n2 PLAC K\xC3\xB6ln\n1 NOTE K\xC3\xB6ln\n"
        "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 BIRT\n2 PLAC Brno \xC4\x8C" "echy\n1 NOTE Brno \xC4\x8C" "echy\n",
        &toCheck);
    const std::string karl = RecordHolding(written, "1 NAME Karl /Vogt/");
    EXPECT_EQ(Blocks(written, karl, "NOTE"),
              (std::vector<std::string>{"1 NOTE K\xC3\xB6ln", "2 CONT Brno \xC4\x8C" "echy"}))
        << written;
    EXPECT_EQ(Blocks(written, karl, "BIRT"),
              (std::vector<std::string>{"1 BIRT", "2 PLAC K\xC3\xB6ln ; Brno \xC4\x8C" "echy"}))
        << written;
    EXPECT_EQ(toCheck, (std::vector<std::string>{"Vogt, Karl", "  - >K\xC3\xB6ln ; Brno \xC4\x8C" "echy<"}));
}

// A note both copies point to stays the pointer only; the notes of their
// own follow it.
TEST_F(MergeExportTest, ANoteBothCopiesPointToIsWrittenOnce) {
    const std::string written = MergeAndWrite(
        "0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 NOTE @N1@\n1 NOTE Own one\n"
        "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 NOTE @N1@\n1 NOTE Own two\n"
        "0 @N1@ NOTE Shared text\n1 CONT second line\n");
    const std::vector<std::string> notes = Blocks(written, RecordHolding(written, "1 NAME Karl /Vogt/"), "NOTE");
    EXPECT_EQ(notes, (std::vector<std::string>{"1 NOTE @N1@", "1 NOTE Own one", "2 CONT Own two"})) << written;
    EXPECT_EQ(written.find("Shared text"), written.rfind("Shared text")) << written;
    // Beside a note of an event, which joins the notes with ", ".
    const std::string evented = MergeAndWrite(
        "0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 NOTE @N1@\n1 BIRT\n2 DATE 1820\n2 NOTE Third note\n"
        "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 BIRT\n2 DATE 1820\n1 NOTE @N2@\n1 NOTE @N1@\n"
        "0 @N1@ NOTE Shared text\n0 @N2@ NOTE Second text\n");
    EXPECT_EQ(Blocks(evented, RecordHolding(evented, "1 NAME Karl /Vogt/"), "NOTE"),
              (std::vector<std::string>{"1 NOTE @N1@", "1 NOTE @N2@"}))
        << evented;
    EXPECT_EQ(evented.find("Shared text"), evented.rfind("Shared text")) << evented;
    Import(evented);
    EXPECT_EQ(Export(), evented);
}

// A picture both copies show keeps the titles of both, joined as texts,
// also where its file is found nowhere at the time of the merge.
TEST_F(MergeExportTest, ThePictureOfBothCopiesKeepsBothTitles) {
    struct Case {
        const char* first;
        const char* second;
        const char* title; // the merged picture's TITL line
    };
    const Case cases[] = {
        {"Ilse and son", "Ilse with her son Jan", "2 TITL Ilse and son ; Ilse with her son Jan"},
        {"Ilse with her son Jan", "Ilse", "2 TITL Ilse with her son Jan"},
        {"", "Ilse and son", "2 TITL Ilse and son"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto picture = [](const char* title) {
            return std::string("1 OBJE\n2 FILE photos/ilse.jpg\n3 FORM jpg\n") +
                   (*title ? std::string("2 TITL ") + title + "\n" : std::string());
        };
        const std::string written =
            MergeAndWrite("0 @I1@ INDI\n1 NAME Ilse /Berg/\n1 SEX F\n" + picture(c.first) +
                          "0 @I2@ INDI\n1 NAME Ilse /Berg/\n1 SEX F\n" + picture(c.second));
        EXPECT_EQ(Blocks(written, RecordHolding(written, "1 NAME Ilse /Berg/"), "OBJE"),
                  (std::vector<std::string>{"1 OBJE", "2 FILE photos/ilse.jpg", "3 FORM jpg", c.title}))
            << written;
    }
}

// A source record whose text ends in a blank stays cited at the event of
// both copies, or at the person in another case of its reference, with the
// citation's lines: merged by hand, after the search, which trims the
// persons' texts, and after the search alone, the person still shows the
// text as stored, and nothing of it goes to the person's own sources.
TEST_F(MergeExportTest, ASourceWhoseTextEndsInABlankStaysCited) {
    struct Case {
        const char* name;
        std::string citation;
        std::vector<std::string> cited;
    };
    const Case cases[] = {
        {"at the birth", "1 BIRT\n2 DATE 3 MAR 1820\n2 SOUR @S1@\n3 QUAY 2\n", {"2 SOUR @S1@", "3 QUAY 2"}},
        {"at the person in another case", "1 BIRT\n2 DATE 3 MAR 1820\n1 SOUR @s1@\n2 QUAY 2\n",
         {"1 SOUR @S1@", "2 QUAY 2"}},
    };
    enum class Mode { ByHand, Searched, SearchAlone };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = "1 NAME Karl /Vogt/\n1 SEX M\n" + c.citation + "1 DEAT\n2 DATE 1880\n";
        const std::string records = "0 @I1@ INDI\n" + copy + "0 @I2@ INDI\n" + copy + "0 @S1@ SOUR\n1 TEXT Entry 77 \n";
        for (const Mode mode : {Mode::ByHand, Mode::Searched, Mode::SearchAlone}) {
            SCOPED_TRACE(static_cast<int>(mode));
            std::string written;
            if (mode != Mode::ByHand) {
                Import(kHead + records + "0 TRLR\n");
                MergePairList list;
                FindDuplicatePairs(list);
                ASSERT_EQ(list.Count(), 1);
                if (mode == Mode::Searched) {
                    EXPECT_EQ(MergeTickedPairs(list).merged, 1);
                }
                for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
                    EXPECT_EQ(p->Sources.str(), "Entry 77 ");
                    EXPECT_EQ(ShareFaults(p), "");
                }
                written = Export();
                Import(written);
                EXPECT_EQ(Export(), written) << "export, import, export is no fixed point";
            } else {
                std::vector<std::string> toCheck;
                written = MergeAndWrite(records, &toCheck);
                EXPECT_EQ(toCheck, std::vector<std::string>{});
            }
            EXPECT_EQ(CitationLines(written, RecordHolding(written, "1 NAME Karl /Vogt/")), c.cited) << written;
            // Both persons keep theirs where the search alone ran.
            for (const std::string& line : c.cited)
                EXPECT_EQ(LinesOf(written, line), mode == Mode::SearchAlone ? 2 : 1) << line << "\n" << written;
            EXPECT_EQ(LinesOf(written, "1 TEXT Entry 77 "), 1) << written;
        }
    }
}

// A search that finds no pair changes no note: a note that begins with an
// empty line or ends with one is written as read. The merge trims the notes
// of the copies it merges outside the kept lines' texts and moves their
// shares with the trim: a note pointer after a note that begins with an
// empty line stays a pointer.
TEST_F(MergeExportTest, TheSearchLeavesNotesAsReadAndTheMergeTrimsThemAroundTheKeptLines) {
    const std::string karl = "1 NAME Karl /Vogt/\n1 BIRT\n2 DATE 3 MAR 1820\n1 NOTE\n2 CONT Letters\n1 NOTE @N1@\n";
    const std::string records = "0 @I3@ INDI\n1 NAME Anna /Berg/\n1 NOTE\n2 CONT Born out of wedlock.\n"
                                "0 @I4@ INDI\n1 NAME Eva /Berg/\n1 NOTE Twin\n2 CONT\n0 @N1@ NOTE Shared text\n";
    Import(kHead + "0 @I1@ INDI\n" + karl + records + "0 TRLR\n");
    const std::string before = Export();
    ClearModified();
    MergePairList list;
    FindDuplicatePairs(list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Export(), before);
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(ByRef("@I1@")->Notes.str(), "\r\nLetters\r\nShared text");

    // Two copies of Karl: the merged one's notes are trimmed, the others' stay.
    Import(kHead + "0 @I1@ INDI\n" + karl + "0 @I2@ INDI\n" + karl + records + "0 TRLR\n");
    FindDuplicatePairs(list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(MergeTickedPairs(list).merged, 1);
    TPerson* merged = ByRef("@I1@");
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->Notes.str(), "Letters\r\nShared text");
    EXPECT_EQ(ShareFaults(merged), "");
    const std::string written = Export();
    EXPECT_EQ(Blocks(written, RecordHolding(written, "1 NAME Karl /Vogt/"), "NOTE"),
              (std::vector<std::string>{"1 NOTE Letters", "1 NOTE @N1@"}))
        << written;
    EXPECT_EQ(Blocks(written, RecordHolding(written, "1 NAME Anna /Berg/"), "NOTE"),
              (std::vector<std::string>{"1 NOTE", "2 CONT Born out of wedlock."}))
        << written;
    EXPECT_EQ(Blocks(written, RecordHolding(written, "1 NAME Eva /Berg/"), "NOTE"),
              (std::vector<std::string>{"1 NOTE Twin", "2 CONT"}))
        << written;
    Import(written);
    EXPECT_EQ(Export(), written) << "export, import, export is no fixed point";
}

// Harald is the child of two families of one parent each: Mor's, which
// adopted him (his FAMC says so, with a note), and Far's. Every merge keeps
// both families as a plain trip writes them, whether Harald is merged with
// a copy (either surviving) or two copies of another person are: no couple
// of Far and Mor, and the adoption with its note still below Harald's FAMC
// of Mor's family, with nothing to report; so too where the family records
// come before the persons' records.
TEST_F(MergeExportTest, AMergeKeepsTheFamiliesOfOneParentAsTheyWere) {
    const std::string families = "0 @I3@ INDI\n1 NAME Mor /Berg/\n1 SEX F\n1 FAMS @F4@\n"
                                 "0 @I4@ INDI\n1 NAME Far /Lund/\n1 SEX M\n1 FAMS @F7@\n"
                                 "0 @F4@ FAM\n1 WIFE @I3@\n1 CHIL @HARALD@\n0 @F7@ FAM\n1 HUSB @I4@\n1 CHIL @HARALD@\n";
    const std::string harald = "1 NAME Harald /Berg/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n"
                               "1 FAMC @F4@\n2 PEDI adopted\n2 NOTE adopted by Mor\n1 FAMC @F7@\n";
    const std::string copy = "1 NAME Harald /Berg/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n";
    const std::string otto = "1 NAME Otto /Stein/\n1 SEX M\n1 BIRT\n2 DATE 2 FEB 1850\n";
    struct Case {
        std::string name;
        std::string records;
    };
    const auto withHarald = [&](const std::string& ref) {
        std::string out = families;
        for (std::size_t at = out.find("@HARALD@"); at != std::string::npos; at = out.find("@HARALD@", at))
            out.replace(at, 8, ref);
        return out;
    };
    // The same records with the family records ahead of every other.
    const auto familiesFirst = [](const std::string& records) {
        std::string ahead, others;
        for (std::size_t at = 0; at < records.size();) {
            std::size_t end = records.find("\n0 ", at);
            end = end == std::string::npos ? records.size() : end + 1;
            const std::string record = records.substr(at, end - at);
            (record.substr(0, record.find('\n')).ends_with(" FAM") ? ahead : others) += record;
            at = end;
        }
        return ahead + others;
    };
    const Case cases[] = {
        {"Harald merged with his copy", "0 @I1@ INDI\n" + harald + "0 @I2@ INDI\n" + copy + withHarald("@I1@")},
        {"the copy first, Harald merged into it", "0 @I1@ INDI\n" + copy + "0 @I2@ INDI\n" + harald + withHarald("@I2@")},
        {"two copies of another person", "0 @I1@ INDI\n" + otto + "0 @I2@ INDI\n" + otto + "0 @I5@ INDI\n" + harald +
                                             withHarald("@I5@")},
    };
    std::vector<Case> inBothOrders;
    for (const Case& c : cases) {
        inBothOrders.push_back(c);
        inBothOrders.push_back({c.name + std::string(", the families first"), familiesFirst(c.records)});
    }
    for (const Case& c : inBothOrders)
        for (const bool searched : {false, true}) {
            SCOPED_TRACE(c.name + (searched ? ", after the search" : ", by hand"));
            std::string written;
            if (searched) {
                Import(kHead + c.records + "0 TRLR\n");
                MergePairList list;
                FindDuplicatePairs(list);
                ASSERT_EQ(list.Count(), 1);
                EXPECT_EQ(MergeTickedPairs(list).merged, 1);
                EXPECT_EQ(BuildMergeReport().toCheck, std::vector<WideString>{});
                written = Export();
                Import(written);
                EXPECT_EQ(Export(), written) << "export, import, export is no fixed point";
            } else {
                std::vector<std::string> toCheck;
                written = MergeAndWrite(c.records, &toCheck);
                EXPECT_EQ(toCheck, std::vector<std::string>{});
            }
            const auto ref = [](const std::string& head) {
                return head.size() > 2 ? head.substr(2, head.find(' ', 2) - 2) : std::string("@none@");
            };
            const std::string haraldRef = ref(RecordHolding(written, "1 NAME Harald /Berg/"));
            const std::string morsFamily = RecordHolding(written, "1 WIFE " + ref(RecordHolding(written, "1 NAME Mor /Berg/")));
            const std::string farsFamily = RecordHolding(written, "1 HUSB " + ref(RecordHolding(written, "1 NAME Far /Lund/")));
            ASSERT_FALSE(morsFamily.empty()) << written;
            EXPECT_NE(morsFamily, farsFamily) << written;
            EXPECT_EQ(LinesOf(written, "1 _MARR N"), 0) << written;
            EXPECT_EQ(LinesOf(written, "1 CHIL " + haraldRef), 2) << written;
            EXPECT_EQ(Blocks(written, RecordHolding(written, "1 NAME Harald /Berg/"), "FAMC"),
                      (std::vector<std::string>{"1 FAMC " + ref(morsFamily), "2 PEDI adopted", "2 NOTE adopted by Mor",
                                                "1 FAMC " + ref(farsFamily)}))
                << written;
        }
}

// Generated pairs of copies of Karl, each with a few lines of a table (own
// notes and sources, pointers to records in either case, event notes and
// citations, one copy's text inside the other's): merged, every kept line
// shows what it stands for, every own note of either copy is written whole
// on a line (no line of the other's takes some of its letters; a line of
// the same text may stand for it), and the file is a fixed point.
TEST_F(MergeExportTest, GeneratedCopiesKeepTheirOwnNotesWholeAndEveryLineItsText) {
    const std::vector<std::string> lines = {
        "1 NOTE @N1@\n", "1 NOTE @N2@\n", "1 NOTE Hof in Altdorf\n", "1 NOTE Zusatz\n", "1 SOUR @S1@\n2 PAGE 12\n",
        "1 SOUR @S1@\n", "1 SOUR @S2@\n2 PAGE 13\n", "1 SOUR Kirchenbuch Alt\n", "1 BIRT\n2 NOTE @N1@\n",
        "1 DEAT\n2 NOTE Taufe\n", "1 BIRT\n2 SOUR @S1@\n3 PAGE 4\n", "1 NOTE Erst, Taufe, dann Umzug\n",
        "1 SOUR @s1@\n2 PAGE 12\n", "1 NOTE @n1@\n", "1 DEAT\n2 SOUR @S2@\n", "1 BURI\n2 NOTE Hof in Altdorf\n"};
    const std::string records = "0 @N1@ NOTE Hof in Altdorf\n0 @N2@ NOTE Taufe\n0 @S1@ SOUR\n1 TITL Kirchenbuch Alt\n"
                                "0 @S2@ SOUR\n1 TITL Hof in Altdorf\n";
    std::mt19937 rng(11);
    for (int round = 0; round < 600; ++round) {
        std::string copies[2];
        std::vector<std::string> own[2];
        for (int copy = 0; copy < 2; ++copy) {
            const int n = static_cast<int>(rng() % 4);
            for (int i = 0; i < n; ++i) {
                const std::string& line = lines[rng() % lines.size()];
                copies[copy] += line;
                if (line.rfind("1 NOTE ", 0) == 0 && line[7] != '@') own[copy].push_back(line.substr(7, line.size() - 8));
            }
        }
        SCOPED_TRACE(copies[0] + "----\n" + copies[1]);
        const std::string written = MergeAndWrite("0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n" + copies[0] +
                                                  "0 @I2@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n" + copies[1] + records);
        for (const std::vector<std::string>& texts : own)
            for (const std::string& text : texts)
                EXPECT_NE(written.find(" " + text + "\r\n"), std::string::npos) << text << "\n" << written;
        if (HasFailure()) break;
    }
}

} // namespace mergeged
