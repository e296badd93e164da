#pragma once
// The seam every modal dialog runs through. The program runs dialogs with
// exec(); tests install ScriptedDialogs, which shows the dialog without a
// loop of its own, answers it from a script and returns at once.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

using ModalResponder = std::function<int(QDialog&)>;
// Installs the responder; an empty one restores exec().
void SetModalResponder(ModalResponder responder);
// Runs the dialog modally and returns its result.
int ExecModal(QDialog& dialog);

class ScriptedDialogs {
public:
    using Action = std::function<void(QDialog&)>;
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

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
    void Clear() { shown_.clear(); texts_.clear(); actions_.clear(); }

private:
    std::deque<Action> actions_;
    QStringList shown_;
    QStringList texts_;
};

// Presses the dialog's default push button; accepts it when it has none.
void PressDefaultButton(QDialog& dialog);
