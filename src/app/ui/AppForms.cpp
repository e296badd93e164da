/*
 * Owns the program's forms in a list kept in creation order, each paired with a callback that
 * clears the form's global after the form is destroyed. Forms leave the list one at a time through
 * FreeAppForm, or all at once, newest first, through DestroyAppForms. CreateAppForms creates the
 * main window, then the other forms sorted by place.
 */
#include "app/ui/AppForms.h"

#include <QPointer>

#include <algorithm>

#include "app/ui/InfoForm.h"
#include "app/ui/MsgBoxForm.h"
#include "app/ui/OptionenForm.h"
#include "app/ui/ProgressForm.h"
#include "app/ui/SplashForm.h"
#include "app/ui/TBAnpassenForm.h"
#include "platform/MessageBox.h"

namespace {
// The forms go in DestroyAppForms before the program ends. When the window
// system ends the process with exit() (the display is lost), the list is
// never destroyed: the forms would go among the static objects, after
// globals they touch.
struct AppForm {
    std::unique_ptr<QWidget> form;
    std::function<void()> forget;
};
std::vector<AppForm>& Forms() {
    // The list is allocated and never deleted, so it has no static destructor that could run at
    // exit() after globals the forms use.
    static auto* forms = new std::vector<AppForm>;
    return *forms;
}
// The form is destroyed before forget runs.
void End(AppForm owned) {
    owned.form.reset();
    if (owned.forget) owned.forget();
}
} // namespace

void RegisterAppForm(std::unique_ptr<QWidget> form, std::function<void()> forget) {
    Forms().push_back({std::move(form), std::move(forget)});
}

std::vector<QWidget*> AppForms() {
    std::vector<QWidget*> out;
    for (const auto& f : Forms()) out.push_back(f.form.get());
    return out;
}

void FreeAppForm(QWidget* form) {
    auto& forms = Forms();
    auto it = std::find_if(forms.begin(), forms.end(), [form](const auto& f) { return f.form.get() == form; });
    if (it == forms.end()) return;
    // The entry leaves the list before the form is destroyed, so code that runs while the form
    // dies no longer finds it in AppForms.
    AppForm owned = std::move(*it);
    forms.erase(it);
    End(std::move(owned));
}

void DestroyAppForms() {
    auto& forms = Forms();
    while (!forms.empty()) {
        AppForm last = std::move(forms.back());
        forms.pop_back();
        End(std::move(last));
    }
}

void ShowExceptionMessage(const std::exception& e) { ShowMessageBox(Utf8ToWide(e.what()), MB_OK | MB_ICONHAND); }

void CreateAppForms(const std::function<void()>& createMainWindow, const std::vector<StartForm>& otherForms) {
    if (createMainWindow) createMainWindow();
    std::vector<StartForm> forms = {
        {2, [] { CreateAppForm(SplashForm); }},
        {14, [] { CreateAppForm(ProgressForm); }},
        {15, [] { CreateAppForm(InfoForm); }},
        {17, [] { CreateAppForm(OptionenForm); }},
        {35, [] { CreateAppForm(MsgBoxForm); }},
        {36, [] { CreateAppForm(TBAnpassenForm); }},
    };
    forms.insert(forms.end(), otherForms.begin(), otherForms.end());
    // stable_sort puts a given form after a built-in form of the same place and keeps the given
    // forms in their order.
    std::stable_sort(forms.begin(), forms.end(), [](const StartForm& a, const StartForm& b) { return a.place < b.place; });
    for (const StartForm& f : forms)
        if (f.create) f.create();
}
