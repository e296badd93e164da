/*
 * Shared setup for dialog forms: object names converted from Latin-1, a fixed set of frame flags,
 * an OK and cancel pair owned by the dialog, a right-aligned button row, and radio groups read or
 * set by position.
 */
#include "platform/ui/DialogFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

void SetUpDialog(QWidget* dialog, const char* objectName, const QString& caption, Qt::WindowFlags extraFlags) {
    dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->setWindowTitle(caption);
    // The extra flags are added to the fixed set; they cannot remove any of it.
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           extraFlags);
}

void MakeOkCancelButtons(QWidget* dialog, QPushButton*& ok, const char* okName, QPushButton*& cancel,
                         const char* cancelName, const QString& cancelText) {
    // Both buttons get the dialog as Qt parent, which deletes them; the caller gets the pointers
    // through the references.
    ok = new QPushButton(QStringLiteral("&OK"), dialog);
    ok->setObjectName(QString::fromLatin1(okName));
    ok->setDefault(true);
    cancel = new QPushButton(cancelText, dialog);
    cancel->setObjectName(QString::fromLatin1(cancelName));
}

QHBoxLayout* RightAlignedRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    // The stretch ahead of the buttons pushes them to the right edge.
    row->addStretch();
    for (QWidget* button : buttons) row->addWidget(button);
    return row;
}

int CheckedRadioIndex(std::initializer_list<QRadioButton*> group) {
    int i = 0;
    for (QRadioButton* button : group) {
        if (button->isChecked()) return i;
        ++i;
    }
    return -1;
}

void CheckRadioIndex(std::initializer_list<QRadioButton*> group, int index) {
    int i = 0;
    // Auto-exclusive buttons cannot all be unchecked one by one.
    for (QRadioButton* button : group) button->setAutoExclusive(false);
    // Every button's state is set, so an index outside the group leaves all unchecked; exclusivity
    // is restored afterwards.
    for (QRadioButton* button : group) button->setChecked(i++ == index);
    for (QRadioButton* button : group) button->setAutoExclusive(true);
}
