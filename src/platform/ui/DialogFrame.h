#pragma once
// What every dialog form sets up the same way: its component name, its
// built-in caption (the language file replaces it when the form is
// translated), a dialog frame with title and close button, and the row of an
// OK and a cancel button with the object names the language files translate.

#include <initializer_list>

#include <QString>
#include <Qt>

class QHBoxLayout;
class QPushButton;
class QRadioButton;
class QWidget;

// The widget, given its component name as object name (the language files
// find it by that name).
template <class W>
W* NamedWidget(W* widget, const char* objectName) {
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

// Object name, caption and the dialog frame (plus any extra flags).
void SetUpDialog(QWidget* dialog, const char* objectName, const QString& caption, Qt::WindowFlags extraFlags = {});

// "&OK", the default button, and the cancel button with the object names the
// caller gives; the cancel text differs between dialogs ("&Abbruch",
// "&Abbrechen"), so the caller gives it too.
void MakeOkCancelButtons(QWidget* dialog, QPushButton*& ok, const char* okName, QPushButton*& cancel,
                         const char* cancelName, const QString& cancelText);

// The usual button row: a stretch, then the buttons from left to right.
QHBoxLayout* RightAlignedRow(std::initializer_list<QWidget*> buttons);

// A radio group as an index: the position of the checked button, -1 when none
// is; checking index unchecks the others (an index outside checks none).
int CheckedRadioIndex(std::initializer_list<QRadioButton*> group);
void CheckRadioIndex(std::initializer_list<QRadioButton*> group, int index);
