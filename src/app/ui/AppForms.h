#pragma once
// The forms of the program: each form class has one instance, created at
// start in a fixed order and living until the program ends. The list keeps
// that order; the language is applied to the forms in it.

#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

// Takes the form over and appends it to the list; forget runs once the form
// is gone (it clears the form's global, so nothing points at a dead form).
void RegisterAppForm(std::unique_ptr<QWidget> form, std::function<void()> forget = {});
// The forms in creation order.
std::vector<QWidget*> AppForms();
// Ends a form before the program does (the splash window); null does nothing.
void FreeAppForm(QWidget* form);
// Ends every form, the last created first.
void DestroyAppForms();

// Shows an error that escaped a handler (the application's standard exception
// display) and goes on.
void ShowExceptionMessage(const std::exception& e);

// Creates a form: an error of its construction passes on and ends the start;
// an error of its create handler (FormCreate) is shown and the start goes on.
template <class Form>
Form* CreateAppForm(Form*& global) {
    auto form = std::make_unique<Form>();
    Form* raw = form.get();
    global = raw;
    RegisterAppForm(std::move(form), [&global, raw] {
        if (global == raw) global = nullptr;
    });
    try {
        raw->FormCreate();
    } catch (const std::exception& e) {
        ShowExceptionMessage(e);
    }
    return raw;
}

// A form of a subsystem above the foundation, created at its place in the
// start order (the main window is place 1).
struct StartForm {
    int place = 0;
    std::function<void()> create; // creates the form with CreateAppForm
};

// Creates the forms of the start order, as far as they exist: the main
// window first (createMainWindow, which creates it with CreateAppForm), then
// the splash window (2), the progress window (14), the about window (15),
// the options dialog (17), the message box with its check box (35), the
// tool-bar dialog (36) and the forms given, each at its place.
void CreateAppForms(const std::function<void()>& createMainWindow, const std::vector<StartForm>& otherForms = {});
