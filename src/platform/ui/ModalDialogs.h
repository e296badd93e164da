#pragma once
// Modal dialogs run through the installed UI services (platform/UiServices.h):
// the program runs them with exec(); form tests hold a ScriptedFormsUi, which
// shows the dialog without a loop of its own, answers it from a script and
// returns at once.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

#include "platform/ScriptedUi.h"

// Runs the dialog modally and returns its result.
int ExecModal(QDialog& dialog);

// Scripted services (see ScriptedUi) that also answer modal dialogs.
class ScriptedFormsUi : public ScriptedUi {
public:
    using Action = std::function<void(QDialog&)>;
    using ScriptedUi::Answer;
    explicit ScriptedFormsUi(UiServices* fallback = nullptr) : ScriptedUi(fallback) {}

    // Runs on the next dialog while it is shown; a dialog the action leaves
    // open is answered with its default button.
    void Answer(Action action) { actions_.push_back(std::move(action)); }
    // Clicks the button of that object name (or the standard button of a
    // message box whose text is buttonText, such as "&No").
    void AnswerButton(const QString& objectNameOrText);
    // Closes the next dialog with its close box.
    void AnswerClose();

    // Object names of the dialogs run so far, and of each its window text
    // (a message box: its message).
    const QStringList& Shown() const { return shown_; }
    const QStringList& Texts() const { return texts_; }
    // Forgets the boxes and dialogs shown and every answer not yet given.
    void Clear();

    int RunModal(QDialog& dialog) override;

private:
    std::deque<Action> actions_;
    QStringList shown_;
    QStringList texts_;
};

// Presses the dialog's default push button; accepts it when it has none.
void PressDefaultButton(QDialog& dialog);
