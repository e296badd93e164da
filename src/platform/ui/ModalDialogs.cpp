#include "platform/ui/ModalDialogs.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
ModalResponder& Responder() {
    static ModalResponder r;
    return r;
}

QString PlainButtonText(QString text) { return text.remove(QLatin1Char('&')); }
} // namespace

void SetModalResponder(ModalResponder responder) { Responder() = std::move(responder); }

int ExecModal(QDialog& dialog) {
    if (Responder()) return Responder()(dialog);
    return dialog.exec();
}

void PressDefaultButton(QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        if (QAbstractButton* b = box->defaultButton()) {
            b->click();
            return;
        }
    }
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->isDefault() && b->isVisible() && b->isEnabled()) {
            b->click();
            return;
        }
    }
    dialog.accept();
}

ScriptedDialogs::ScriptedDialogs() {
    SetModalResponder([this](QDialog& dialog) {
        shown_.push_back(dialog.objectName());
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        dialog.setResult(0);
        dialog.show(); // the show handler runs, as it would under exec()
        texts_.push_back(box ? box->text() : dialog.windowTitle());
        if (!actions_.empty()) {
            Action action = std::move(actions_.front());
            actions_.pop_front();
            action(dialog);
        }
        if (dialog.isVisible()) PressDefaultButton(dialog);
        if (dialog.isVisible()) dialog.hide();
        return dialog.result();
    });
}

ScriptedDialogs::~ScriptedDialogs() { SetModalResponder({}); }

void ScriptedDialogs::AnswerButton(const QString& objectNameOrText) {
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

void ScriptedDialogs::AnswerClose() {
    Answer([](QDialog& dialog) { dialog.close(); });
}
