#include <gtest/gtest.h>

#include "ChartFixtures.h"
#include "ScopedState.h"
#include "app/Language.h"
#include "charts/ChartTitle.h"

namespace {

using chartfix::Children;

class ChartTitleTest : public ::testing::Test {
protected:
    ChartTitleTest() {
        LangConstants.push_back(u"And=und");
        ReindexLangConstants();
    }
    ~ChartTitleTest() override { ClearFamily(); }
    static TPerson* P(const char* birthName, const char* given, int sex = 0) {
        TPerson* p = kgfamily::AddPerson(birthName, given);
        p->Sex = sex;
        return p;
    }
    static std::string Title(const TPerson* start, bool siblings, bool callNameOnly = false) {
        return WideToUtf8(BuildChartTitle(u"Ahnentafel", start, siblings, callNameOnly));
    }
    kgtest::ScopedLanguageState language;
};

TEST_F(ChartTitleTest, WithoutSiblingsTheFullName) {
    TPerson* karl = P("Meier", "Karl _Fritz_ Otto");
    EXPECT_EQ(Title(karl, false), "Ahnentafel Karl Fritz Otto Meier");
    EXPECT_EQ(Title(karl, false, true), "Ahnentafel Fritz Meier");
}

TEST_F(ChartTitleTest, SiblingGroups) {
    TPerson* father = P("Meier", "Hans", 1);
    TPerson* mother = P("Schulz", "Erna", 2);
    TPerson* other = P("Kurz", "Berta", 2);
    TPerson* only = P("Meier", "Karl _Fritz_ Otto");
    // The only child: the call name, never the further given names.
    Children(father, mother, {only});
    EXPECT_EQ(Title(only, true), "Ahnentafel Fritz Meier");
    // Two children: no comma; a half sibling of another mother is left out, and
    // a child entry that is only a name counts as nobody.
    TPerson* anna = P("Schmidt", "Anna");
    Children(father, mother, {anna});
    Children(father, other, {P("Meier", "Halb")});
    kgfamily::AddChildEntry(father, "Nur Name", nullptr);
    EXPECT_EQ(Title(only, true), "Ahnentafel Fritz und Anna Meier");
    // Three: a comma after the first; the birth name is the start person's.
    Children(father, mother, {P("Meier", "Paul")});
    EXPECT_EQ(Title(anna, true), "Ahnentafel Fritz, Anna und Paul Schmidt");
}

TEST_F(ChartTitleTest, MotherOnlyAndNoParents) {
    TPerson* mother = P("Schulz", "Erna", 2);
    TPerson* father = P("Lang", "Otto", 1);
    TPerson* a = P("Schulz", "Anna");
    TPerson* b = P("Schulz", "Berta");
    TPerson* withFather = P("Lang", "Carl");
    Children(nullptr, mother, {a, b});
    Children(father, mother, {withFather});
    EXPECT_EQ(Title(b, true), "Ahnentafel Anna und Berta Schulz");

    // No parents: the person first, then its sibling list in order, names only left out.
    TPerson* solo = P("Frei", "Xaver");
    kgfamily::AddSiblingEntry(solo, "Zenzi", P("Frei", "Zenzi"));
    kgfamily::AddSiblingEntry(solo, "Nur Name", nullptr);
    kgfamily::AddSiblingEntry(solo, "Ulla", P("Frei", "Ulla"));
    EXPECT_EQ(Title(solo, true), "Ahnentafel Xaver, Zenzi und Ulla Frei");
}

} // namespace
