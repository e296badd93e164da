/*
 * Provides the style-sheet choice dialog, a combo box with a single OK button, and the function
 * that fills and runs it. ChooseCssFile lists the entries for the target folder, shows the dialog
 * only when there are at least two, preselects the second entry and turns the index finally
 * selected back into a file name through CssFileOfEntry.
 */
#include "reports/ui/CSSSelectForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

#include "app/Language.h"
#include "app/ui/FormConventions.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "reports/HtmlOptions.h"

TCSSSelectForm* CSSSelectForm = nullptr;

TCSSSelectForm::TCSSSelectForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "CSSSelectForm", QStringLiteral("CSS Auswahl"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("CSS-Datei"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* groupLayout = new QVBoxLayout(group);
    auto* label1 = new QLabel(QStringLiteral("In dem Zielverzeichnis befindet sich (mindestens) eine CSS-Datei."), group);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("Welche CSS-Datei soll verwendet werden?"), group);
    label2->setObjectName(QStringLiteral("Label2"));
    cbCSSFile = new QComboBox(group);
    cbCSSFile->setObjectName(QStringLiteral("cbCSSFile"));
    label2->setBuddy(cbCSSFile);
    groupLayout->addWidget(label1);
    groupLayout->addWidget(label2);
    groupLayout->addWidget(cbCSSFile);
    layout->addWidget(group);
    OK = new QPushButton(QStringLiteral("&OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    layout->addLayout(RightAlignedRow({OK}));
    // OK is the only button and ends with 1; the result is not read, as ChooseCssFile uses only
    // the selection.
    connect(OK, &QPushButton::clicked, this, [this] { done(1); });
}

void TCSSSelectForm::FormCreate() { FormCreateConventions(this); }

void TCSSSelectForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShowConventions(this);
}

std::string ChooseCssFile(const std::string& targetPath) {
    const std::vector<WideString> entries = CssFileEntries(targetPath, GetLangText("NoCssFile"));
    // With fewer than two entries, or before the form is created, the answer is an empty name and
    // no dialog appears.
    if (entries.size() < 2 || CSSSelectForm == nullptr) return {};
    // The combo box is cleared first because the single form is reused for every HTML file.
    CSSSelectForm->cbCSSFile->clear();
    for (const WideString& entry : entries) CSSSelectForm->cbCSSFile->addItem(ToQString(entry));
    CSSSelectForm->cbCSSFile->setCurrentIndex(1);
    ExecModal(*CSSSelectForm); // OK and the close box both take the entry selected
    return CssFileOfEntry(entries, CSSSelectForm->cbCSSFile->currentIndex());
}
