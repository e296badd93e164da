/*
 * A dialog that lists the main tool bar's plain buttons as check items. ShowModal keeps the tool
 * bar and runs the dialog; each showing rebuilds the list from PlainButtons, with checks taken
 * from the buttons' visibility. OK turns the checks into one '1' or '0' per plain button, applies
 * and stores that text and closes with 1; Abbruch closes with 2. Both steps call PlainButtons, so
 * list rows and flag characters line up as long as the tool bar stays as it was.
 */
#include "app/ui/TBAnpassenForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "app/Settings.h"
#include "app/ui/FormConventions.h"
#include "app/ui/MainWindowAccess.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

TTBAnpassenForm* TBAnpassenForm = nullptr;

namespace {
constexpr const char* kPosterButton = "TBPosterdruck";
}

TTBAnpassenForm::TTBAnpassenForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "TBAnpassenForm", QStringLiteral("Symbolleiste anpassen"));
    setProperty("helpContext", 431);
    TBButtonsListe = new QListWidget(this);
    TBButtonsListe->setObjectName(QStringLiteral("TBButtonsListe"));
    MakeOkCancelButtons(this, ButtonOK, "ButtonOK", ButtonNein, "ButtonNein", QStringLiteral("&Abbruch"));
    connect(ButtonOK, &QPushButton::clicked, this, &TTBAnpassenForm::ButtonOKClick);
    connect(ButtonNein, &QPushButton::clicked, this, [this] { done(2); });
    auto* buttons = RightAlignedRow({ButtonOK, ButtonNein});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TBButtonsListe, 1);
    layout->addLayout(buttons);
    resize(300, 380);
}

TTBAnpassenForm::~TTBAnpassenForm() {
    if (TBAnpassenForm == this) TBAnpassenForm = nullptr;
}

void TTBAnpassenForm::TntFormCreate() { FormCreateConventions(this); }

std::vector<QAction*> TTBAnpassenForm::PlainButtons(const QToolBar* toolBar) {
    std::vector<QAction*> buttons;
    if (!toolBar) return buttons;
    for (QAction* a : toolBar->actions()) {
        // Separators, widget actions and buttons with a menu get no list row and no flag
        // character.
        if (a->isSeparator() || qobject_cast<QWidgetAction*>(a) || a->menu()) continue;
        if (a->objectName() == QLatin1String(kPosterButton)) continue;
        buttons.push_back(a);
    }
    return buttons;
}

int TTBAnpassenForm::ShowModal(QToolBar* toolBar) {
    ToolBar = toolBar;
    return ExecModal(*this);
}

void TTBAnpassenForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShowConventions(this);
    TBButtonsListe->clear();
    for (QAction* a : PlainButtons(ToolBar)) {
        // Mnemonic markers go: "&Open" is listed as "Open".
        auto* item = new QListWidgetItem(a->text().remove(QLatin1Char('&')), TBButtonsListe);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(a->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
    ButtonOK->setFocus();
}

void TTBAnpassenForm::ButtonOKClick() {
    std::string flags;
    const auto buttons = PlainButtons(ToolBar);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QListWidgetItem* item = TBButtonsListe->item(static_cast<int>(i));
        // A missing row counts as hidden; three buttons with the first and third checked give
        // "101".
        flags += item && item->checkState() == Qt::Checked ? '1' : '0';
    }
    if (ApplyVisibility) ApplyVisibility(flags);
    else if (MainWindowAccess* main = MainWindow()) main->ApplyToolButtonVisibility(flags);
    // Stored under Allgemein whichever way the flags were applied.
    WriteSettingString("Allgemein", "TBButtonVisibility", flags);
    done(1);
}
