/*
 * A name search dialog that shows the stored surname and given-name buffers in two edits. On OK it
 * writes the trimmed edit text back through SetNameBuffer and closes with result 1. Cancel, Escape
 * and the close box go through reject, close with 2 and leave the buffers untouched. Each show
 * runs showEvent, then FormShow, which binds the completion list, fills both edits and places
 * focus; setVisible then puts the caret back after Qt has placed focus. The global PersSuche1Form
 * pointer is cleared when the instance it names is destroyed.
 */
#include "mainwin/ui/PersSuche1Form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/ui/FormConventions.h"
#include "controls/ui/TntLookupEdit.h"
#include "mainwin/ui/PersonRowsView.h"
#include "model/LookupLists.h"
#include "model/NameBuffers.h"
#include "platform/StoredText.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

TPersSuche1Form* PersSuche1Form = nullptr;

namespace {
// The buffers hold text in the stored encoding; it is decoded to UTF-16 for the widgets.
QString FromStored(const std::string& text) { return QString::fromStdU16String(DecodeStoredText(text)); }
// Trims before encoding, so "  Meier " is stored as "Meier" and an all-blank entry becomes empty.
std::string ToStored(const QString& text) { return EncodeStoredText(text.trimmed().toStdU16String()); }
} // namespace

TPersSuche1Form::TPersSuche1Form(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "PersSuche1Form", QStringLiteral("Person suchen"));
    resize(380, 130);

    Label1 = new QLabel(QStringLiteral("Geburtsname:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    EditNachnamen = new TTntLookupEdit(this);
    EditNachnamen->setObjectName(QStringLiteral("EditNachnamen"));
    Label1->setBuddy(EditNachnamen);
    Label2 = new QLabel(QStringLiteral("Vorname(n):"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    EditVornamen = new QLineEdit(this);
    EditVornamen->setObjectName(QStringLiteral("EditVornamen"));
    Label2->setBuddy(EditVornamen);
    MakeOkAbbruch(this, OK, Abbruch);
    connect(OK, &QPushButton::clicked, this, &TPersSuche1Form::OKClick);
    connect(Abbruch, &QPushButton::clicked, this, &TPersSuche1Form::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(EditNachnamen, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(EditVornamen, 1, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
}

TPersSuche1Form::~TPersSuche1Form() {
    // Clears the global only when it still names this instance, so destroying some other instance
    // keeps the registered one.
    if (PersSuche1Form == this) PersSuche1Form = nullptr;
}

void TPersSuche1Form::TntFormCreate() { FormCreateConventions(this); }

void TPersSuche1Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPersSuche1Form::FormShow() {
    FormShowConventions(this);
    // The completion source is set again on every show, before the text goes in.
    EditNachnamen->SetStringList(&SurnameList.Items());
    {
        // Showing the buffer is no typing: nothing is completed.
        const QSignalBlocker block(EditNachnamen);
        EditNachnamen->setText(FromStored(NameSearchSurname));
    }
    EditVornamen->setText(FromStored(NameSearchGivenNames));
    // With a surname already buffered, focus goes to the given names and end(false) puts the caret
    // after them without a selection; otherwise the surname edit gets focus.
    if (!NameSearchSurname.empty()) {
        EditVornamen->setFocus();
        EditVornamen->end(false);
    } else {
        EditNachnamen->setFocus();
    }
}

void TPersSuche1Form::OKClick() {
    SetNameBuffer(NameSearchSurname, ToStored(EditNachnamen->text()));
    SetNameBuffer(NameSearchGivenNames, ToStored(EditVornamen->text()));
    // 1 is what ShowModal reports for OK; reject reports 2.
    done(1);
}

// Showing a dialog enters its focus widget as if by Tab, which selects the
// whole text: the caret goes back after the first names.
void TPersSuche1Form::setVisible(bool visible) {
    QDialog::setVisible(visible);
    if (visible && !NameSearchSurname.empty()) EditVornamen->end(false);
}

int TPersSuche1Form::ShowModal() { return ExecModal(*this); }

// Escape and the window's close box also reach this override, so every way of leaving without OK
// yields 2.
void TPersSuche1Form::reject() { done(2); }
