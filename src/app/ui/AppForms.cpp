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
std::vector<std::unique_ptr<QWidget>>& Forms() {
    static auto* forms = new std::vector<std::unique_ptr<QWidget>>;
    return *forms;
}
} // namespace

void RegisterAppForm(std::unique_ptr<QWidget> form) { Forms().push_back(std::move(form)); }

std::vector<QWidget*> AppForms() {
    std::vector<QWidget*> out;
    for (const auto& f : Forms()) out.push_back(f.get());
    return out;
}

void FreeAppForm(QWidget* form) {
    auto& forms = Forms();
    auto it = std::find_if(forms.begin(), forms.end(), [form](const auto& f) { return f.get() == form; });
    if (it == forms.end()) return;
    std::unique_ptr<QWidget> owned = std::move(*it);
    forms.erase(it);
    owned.reset();
}

void DestroyAppForms() {
    auto& forms = Forms();
    while (!forms.empty()) {
        std::unique_ptr<QWidget> last = std::move(forms.back());
        forms.pop_back();
        last.reset();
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
    std::stable_sort(forms.begin(), forms.end(), [](const StartForm& a, const StartForm& b) { return a.place < b.place; });
    for (const StartForm& f : forms)
        if (f.create) f.create();
}
