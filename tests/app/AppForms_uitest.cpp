// The program's forms: once a form is ended its global points nowhere, so a
// later form (or the next test) cannot reach a dead form through it.

#include <gtest/gtest.h>

#include <QWidget>

#include "QtTestApp.h"
#include "app/ui/AppForms.h"

namespace {

struct PlainForm : QWidget {
    void FormCreate() {}
};
PlainForm* FirstForm = nullptr;
PlainForm* SecondForm = nullptr;

TEST(AppForms, EndedFormsLeaveTheirGlobalsEmpty) {
    kgtest::QtTestApp();
    CreateAppForm(FirstForm);
    CreateAppForm(SecondForm);
    ASSERT_TRUE(FirstForm && SecondForm);
    FreeAppForm(FirstForm);
    EXPECT_EQ(FirstForm, nullptr);
    EXPECT_NE(SecondForm, nullptr);
    DestroyAppForms();
    EXPECT_EQ(SecondForm, nullptr);

    // A global already holding another form keeps it.
    PlainForm* replaced = CreateAppForm(FirstForm);
    PlainForm other;
    FirstForm = &other;
    FreeAppForm(replaced);
    EXPECT_EQ(FirstForm, &other);
    FirstForm = nullptr;
}

} // namespace
