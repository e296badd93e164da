// The import's reference map: references found again in any ASCII case while
// the table grows, short and long references side by side, references that
// are absent, and each person's reference as first given.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/GedcomImportRun.h"
#include "files/GedcomReferenceMap.h"
#include "model/Person.h"

namespace {

std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// References of the forms files use: short ones that fit a slot, ones of
// exactly the slot's size, and long ones that differ only at their end.
std::string Reference(int n) {
    switch (n % 4) {
    case 0: return "@I" + std::to_string(n) + "@";
    case 1: return "@Fam" + std::to_string(n) + "@";
    case 2: {
        std::string r = "@P" + std::to_string(n);
        r.resize(14, 'x');
        return r + "@"; // fifteen bytes
    }
    default: return "@A-long-reference-of-person-" + std::to_string(n) + "@";
    }
}

TEST(GedcomReferenceMapTest, FindsEveryReferenceInAnyCaseWhileItGrows) {
    GedcomReferenceMap map; // no Reserve: every growth step is taken
    std::vector<std::unique_ptr<TPerson>> persons;
    const int count = 5000;
    for (int n = 0; n < count; ++n) {
        bool added = false;
        TPerson*& place = map.FindOrAdd(Reference(n), added);
        ASSERT_TRUE(added) << Reference(n);
        ASSERT_EQ(place, nullptr);
        persons.push_back(std::make_unique<TPerson>());
        place = persons.back().get();
        map.NoteLatestPerson(persons.back().get());
    }
    EXPECT_EQ(map.Count(), static_cast<std::size_t>(count));

    std::set<std::size_t> numbers;
    for (int n = 0; n < count; ++n) {
        const std::string ref = Reference(n);
        SCOPED_TRACE(ref);
        const TPerson* p = persons[static_cast<std::size_t>(n)].get();
        EXPECT_EQ(map.Find(ref), p);
        EXPECT_EQ(map.Find(LowerAscii(ref)), p);
        bool added = true;
        EXPECT_EQ(map.FindOrAdd(LowerAscii(ref), added), p);
        EXPECT_FALSE(added);
        EXPECT_EQ(map.ReferenceOf(p), ref); // as first given, not as looked up
        const std::size_t number = map.NumberOf(p);
        EXPECT_GT(number, 0u);
        EXPECT_LT(number, map.NumberLimit());
        numbers.insert(number);
    }
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(map.Count(), static_cast<std::size_t>(count));

    // Absent references, many of them sharing a probe byte with present ones.
    for (int n = count; n < 3 * count; ++n) EXPECT_EQ(map.Find(Reference(n)), nullptr) << Reference(n);
    const TPerson stranger;
    EXPECT_EQ(map.NumberOf(&stranger), 0u);
    EXPECT_TRUE(map.ReferenceOf(&stranger).empty());
}

TEST(GedcomReferenceMapTest, ReferencesThatDifferOnlyBeyondAsciiOrInLengthStayApart) {
    // Case is ignored for ASCII letters only; a prefix is another reference.
    const char* const refs[] = {"@I1@", "@I1@@", "@\xC3\xA4@", "@\xC3\x84@", "@A-long-reference-x@", "@A-long-reference-X1@"};
    GedcomReferenceMap map;
    map.Reserve(4);
    std::vector<std::unique_ptr<TPerson>> persons;
    for (const char* ref : refs) {
        bool added = false;
        TPerson*& place = map.FindOrAdd(ref, added);
        EXPECT_TRUE(added) << ref;
        persons.push_back(std::make_unique<TPerson>());
        place = persons.back().get();
        map.NoteLatestPerson(place);
    }
    for (std::size_t i = 0; i < std::size(refs); ++i) EXPECT_EQ(map.Find(refs[i]), persons[i].get()) << refs[i];
    EXPECT_EQ(map.Find("@a-LONG-reference-X@"), persons[4].get());
    EXPECT_EQ(map.Find("@I@"), nullptr);
    EXPECT_EQ(map.Find(""), nullptr);

    map.Clear();
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.Find("@I1@"), nullptr);
    EXPECT_EQ(map.NumberOf(persons[0].get()), 0u);
}

// Numbered references ("@I12@") stand by their number, the others by their
// text: either way a reference names its person in any case of its letters,
// and its text comes back as first given.
TEST(GedcomReferenceMapTest, NumberedReferencesNameTheirPersonsInAnyCaseAndKeepTheirText) {
    struct Met {
        const char* ref;
        int same; // the earlier line naming the same person; -1 for a new one
    };
    const Met met[] = {
        {"@I5000@", -1},       // 0: beyond the numbers taken before any came
        {"@I1@", -1},          // 1
        {"@i1@", 1},           // 2
        {"@i2@", -1},          // 3: the first prefix in another case
        {"@I2@", 3},           // 4
        {"@I02@", -1},         // 5: a leading zero makes another reference
        {"@I0@", -1},          // 6
        {"@P1@", -1},          // 7: another prefix
        {"@1@", -1},           // 8: no prefix
        {"@I@", -1},           // 9: no number
        {"@I1234567890@", -1}, // 10: ten digits
        {"@I3@", -1},          // 11
        {"@i5000@", 0},        // 12
        {"@p1@", 7},           // 13
        {"@I1234567890@", 10}, // 14
    };
    GedcomReferenceMap map;
    std::vector<std::unique_ptr<TPerson>> persons;
    std::vector<TPerson*> of; // the person of each line
    auto meet = [&](const std::string& ref) {
        bool added = false;
        TPerson*& place = map.FindOrAdd(ref, added);
        if (added) {
            EXPECT_EQ(place, nullptr) << ref;
            persons.push_back(std::make_unique<TPerson>());
            place = persons.back().get();
            map.NoteLatestPerson(place);
        }
        return std::pair(place, added);
    };
    for (const Met& m : met) {
        const auto [p, added] = meet(m.ref);
        EXPECT_EQ(added, m.same < 0) << m.ref;
        if (m.same >= 0) {
            EXPECT_EQ(p, of[static_cast<std::size_t>(m.same)]) << m.ref;
        }
        of.push_back(p);
    }
    // Enough numbers that the table reaches beyond 5000, which stands apart.
    for (int n = 4; n < 6000; ++n) {
        const auto [p, added] = meet("@I" + std::to_string(n) + "@");
        EXPECT_EQ(added, n != 5000) << n;
        if (n == 5000) {
            EXPECT_EQ(p, of[0]);
        }
    }
    EXPECT_EQ(map.Count(), persons.size());
    std::set<std::size_t> numbers;
    for (std::size_t i = 0; i < std::size(met); ++i) {
        const Met& m = met[i];
        SCOPED_TRACE(m.ref);
        EXPECT_EQ(map.Find(m.ref), of[i]);
        EXPECT_EQ(map.Find(LowerAscii(m.ref)), of[i]);
        if (m.same < 0) {
            EXPECT_EQ(map.ReferenceOf(of[i]), m.ref);
            numbers.insert(map.NumberOf(of[i]));
        }
    }
    for (int n = 4; n < 6000; ++n) {
        const std::string ref = "@I" + std::to_string(n) + "@";
        const TPerson* p = map.Find(LowerAscii(ref));
        ASSERT_NE(p, nullptr) << ref;
        if (n != 5000) {
            EXPECT_EQ(map.ReferenceOf(p), ref);
        }
        numbers.insert(map.NumberOf(p));
    }
    EXPECT_EQ(numbers.size(), persons.size());
    EXPECT_EQ(numbers.count(0), 0u);
    for (const char* absent : {"@I6000@", "@I03@", "@P2@", "@2@", "@i12345@", "@I1@ "}) EXPECT_EQ(map.Find(absent), nullptr) << absent;
}

// The family references of an import: numbered ones of the first prefix by
// their number, all others by their text; each reference keeps one number
// and gives back its own text, however the forms mix.
TEST(GedcomReferenceMapTest, FamilyReferencesKeepOneNumberEachAndTheirText) {
    GedcomImportRun::FamilyNumbers numbers;
    const std::vector<std::string> refs = {"@F1@",  "@F01@", "@G1@",      "@F2@", "@F@",     "@F0@",
                                           "@1@",   "@F1X@", "@F9999999@", "@F3@", "@F 4@",  "@F1234567890@",
                                           "@FF1@", "F5",    "@F5@",       "@F6",  "@@F7@@", "@F10@"};
    std::vector<std::uint32_t> given;
    for (const std::string& ref : refs) given.push_back(numbers.Of(ref));
    EXPECT_EQ(std::set<std::uint32_t>(given.begin(), given.end()).size(), refs.size()) << "one number each";
    for (std::size_t i = 0; i < refs.size(); ++i) {
        SCOPED_TRACE(refs[i]);
        EXPECT_EQ(numbers.Of(refs[i]), given[i]);
        EXPECT_EQ(numbers.Of(refs[i], false), given[i]);
        EXPECT_EQ(numbers.Text(given[i]), refs[i]);
    }
    // A number far beyond the others when first seen, and again once many more stand between.
    const std::uint32_t far = numbers.Of("@F40000@");
    for (int i = 100; i < 10100; ++i) numbers.Of("@F" + std::to_string(i) + "@");
    EXPECT_EQ(numbers.Of("@F40000@", false), far);
    EXPECT_EQ(numbers.Of("@F40000@"), far);
    EXPECT_EQ(numbers.Text(far), "@F40000@");
    EXPECT_EQ(numbers.Of("@F11@", false), GedcomImportRun::FamilyNumbers::kNone);
    EXPECT_EQ(numbers.Of("@X11@", false), GedcomImportRun::FamilyNumbers::kNone);
    EXPECT_EQ(numbers.Size(), refs.size() + 1 + 10000);
}

} // namespace
