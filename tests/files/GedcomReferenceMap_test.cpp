// The import's reference map: references found again in any ASCII case while
// the table grows, short and long references side by side, references that
// are absent, and each person's reference as first given.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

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

} // namespace
