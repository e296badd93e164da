/*
 * Runs modal dialogs through the installed services. For form tests, RunModal shows the dialog
 * without a loop, records its name and text, and runs the next queued action. A dialog still open
 * after that gets its default button.
 */
#include "platform/ui/ModalDialogs.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Drops mnemonic ampersands, so "&No" and "No" compare equal.
QString PlainButtonText(QString text) { return text.remove(QLatin1Char('&')); }
} // namespace

int ExecModal(QDialog& dialog) { return Ui().RunModal(dialog); }

void PressDefaultButton(QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        if (QAbstractButton* b = box->defaultButton()) {
            b->click();
            return;
        }
    }
    // Only a visible, enabled default push button counts, and the first one found is clicked.
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->isDefault() && b->isVisible() && b->isEnabled()) {
            b->click();
            return;
        }
    }
    dialog.accept();
}

int ScriptedFormsUi::RunModal(QDialog& dialog) {
    shown_.push_back(dialog.objectName());
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    // The result starts at 0, so a dialog that is only hidden, never accepted or rejected, returns
    // 0.
    dialog.setResult(0);
    dialog.show(); // the show handler runs, as it would under exec()
    texts_.push_back(box ? box->text() : dialog.windowTitle());
    if (!actions_.empty()) {
        Action action = std::move(actions_.front());
        actions_.pop_front();
        action(dialog);
    }
    // The default button answers a dialog the action left open. One still shown after that is
    // hidden, so no dialog stays on screen after the call.
    if (dialog.isVisible()) PressDefaultButton(dialog);
    if (dialog.isVisible()) dialog.hide();
    return dialog.result();
}

void ScriptedFormsUi::Clear() {
    ScriptedUi::Clear();
    shown_.clear();
    texts_.clear();
    actions_.clear();
}

void ScriptedFormsUi::AnswerButton(const QString& objectNameOrText) {
    Answer([objectNameOrText](QDialog& dialog) {
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
            if (b->objectName() == objectNameOrText ||
                PlainButtonText(b->text()) == PlainButtonText(objectNameOrText)) {
                b->click();
                return;
            }
        }
    });
}

void ScriptedFormsUi::AnswerClose() {
    Answer([](QDialog& dialog) { dialog.close(); });
}
