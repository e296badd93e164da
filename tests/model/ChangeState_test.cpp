/*
 * Checks the journal of changed persons. A change marked by SetModified while a PersonChangeScope
 * is alive is recorded for the person of the innermost scope. PersonsChangedSince then lists the
 * identities changed after a given FamilyGeneration value. It returns false when a change since
 * then could not be tied to one person, such as a change made outside any scope, a new person, a
 * scope without a person, or clearing the modified state. The fixture builds two persons and
 * clears the modified state before noting the generation, so the set-up itself counts for nobody.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "FamilyBuilder.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/TextChanges.h"

namespace {

using Ids = std::vector<std::uint32_t>;

class ChangeJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearFamily();
        anna = kgfamily::AddPerson("Meier", "Anna");
        berta = kgfamily::AddPerson("Schulz", "Berta");
        ClearModified();
        // The generation is taken after ClearModified, because clearing counts as a change of the
        // whole family, as the last case below shows.
        since = FamilyGeneration;
    }
    void TearDown() override {
        ClearFamily();
        ClearModified();
    }
    // The result is compared element by element against a sorted expected list.
    static Ids Sorted(Ids ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The persons changed since the set-up; false when that is not known.
    bool Changed(Ids& ids) const { return PersonsChangedSince(since, ids); }

    TPerson* anna = nullptr;
    TPerson* berta = nullptr;
    unsigned long long since = 0;
};

TEST_F(ChangeJournalTest, ChangesInsideScopesNameTheirPersonsOnce) {
    Ids ids;
    ASSERT_TRUE(Changed(ids));
    EXPECT_TRUE(ids.empty());
    {
        // Four edits fall under two persons, and the result names each person once.
        const PersonChangeScope scope(anna);
        SetModified(ReplaceStr(anna->Notes, "eins"));
        SetModified(ReplaceStr(anna->Notes, "zwei"));
        {
            const PersonChangeScope inner(berta); // the innermost scope names the person
            SetModified(ReplaceStr(berta->Notes, "drei"));
        }
        SetModified(ReplaceStr(anna->Occupation, "Lehrerin"));
    }
    ASSERT_TRUE(Changed(ids));
    EXPECT_EQ(ids, Sorted({anna->Identity, berta->Identity}));
    // Asked from a later generation, only the later changes count.
    const unsigned long long later = FamilyGeneration;
    {
        const PersonChangeScope scope(berta);
        SetModified(ReplaceStr(berta->Notes, "vier"));
    }
    ASSERT_TRUE(PersonsChangedSince(later, ids));
    EXPECT_EQ(ids, Ids{berta->Identity});
    // A new order of the list changes no texts.
    NoteListOrderChanged();
    ASSERT_TRUE(PersonsChangedSince(later, ids));
    EXPECT_EQ(ids, Ids{berta->Identity});
}

TEST_F(ChangeJournalTest, ChangesOutsideScopesAndChangesOfTheListConcernTheWholeFamily) {
    struct Case {
        const char* what;
        void (*change)(TPerson* anna, TPerson* berta);
    };
    // Each case makes a change that the journal cannot tie to one person.
    const Case cases[] = {
        {"a text outside a scope", [](TPerson* a, TPerson*) { SetModified(ReplaceStr(a->Notes, "x")); }},
        {"a new person inside a scope",
         [](TPerson* a, TPerson*) {
             const PersonChangeScope scope(a);
             kgfamily::AddPerson("Neu", "Nora");
         }},
        {"a scope without a person",
         [](TPerson* a, TPerson*) {
             const PersonChangeScope scope(nullptr);
             SetModified(ReplaceStr(a->Notes, "y"));
         }},
        {"the modified state cleared", [](TPerson*, TPerson*) { ClearModified(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned long long before = FamilyGeneration;
        {
            // A tied change comes first, so each case shows that a later untied change makes the
            // whole answer unknown, not just that change.
            const PersonChangeScope scope(berta);
            SetModified(ReplaceStr(berta->Notes, c.what));
        }
        c.change(anna, berta);
        // Every such change must advance the generation.
        EXPECT_GT(FamilyGeneration, before);
        Ids ids;
        EXPECT_FALSE(PersonsChangedSince(before, ids));
        // From then on the journal is complete again.
        const unsigned long long after = FamilyGeneration;
        ASSERT_TRUE(PersonsChangedSince(after, ids));
        EXPECT_TRUE(ids.empty());
    }
}

} // namespace
