/*
 * Builds the plausibility result dialog and keeps its widgets in step with PlausiFormState. A list
 * model reads the rows straight from State.rows, and the memo shows the message of the selected
 * row. Each time the dialog is shown, the button texts and the visibility of the buttons and check
 * box come from the face that State.Show returns. Moving the current row updates State.selected.
 * OK first asks State for a refusal, then chooses the selected row and ends with result 1. Every
 * close passes through done, which calls State.Close. RunInputCheck reuses the same dialog for the
 * quiet check of one person.
 */
#include "tools/ui/PlausiForm.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QFileDialog>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/FileAssociations.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/ui/FormConventions.h"
#include "app/ui/OptionenForm.h"
#include "files/ReportFiles.h"
#include "model/BidiIsolation.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "platform/MessageBox.h"
#include "platform/QtStrings.h"
#include "platform/UiServices.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "tools/Plausibility.h"
#include "tools/ui/PlausiCommands.h"

TPlausiForm* PlausiForm = nullptr;

// The rows of the state as list rows; a row's text is made when it is shown.
class PlausiRowModel final : public QAbstractListModel {
public:
    // The state is held by reference and never copied. The model is parented to the form that owns
    // that state, and each row's text is built anew on every data call.
    PlausiRowModel(const PlausiFormState& state, QObject* parent) : QAbstractListModel(parent), state_(state) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : state_.rows.Count(); }
    QVariant data(const QModelIndex& index, int role) const override {
        // An index at or past the current row count gives an empty value instead of reading beyond
        // State.rows.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= state_.rows.Count()) return {};
        // Right-to-left runs are isolated, so a name in such a script does not reorder the rest of
        // the row.
        return ToQString(IsolateRightToLeftRuns(state_.RowText(index.row())));
    }
    // Carries no data of its own: the rows live in the state, so a reset only makes the view read
    // the count and the texts again after State.rows has changed.
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    const PlausiFormState& state_;
};

namespace {

QPushButton* NamedButton(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TPlausiForm::TPlausiForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "PlausiForm", QString::fromUtf8("Plausibilitätsprüfung"));
    resize(454, 427);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Header = new QLabel(GroupBox1);
    Header->setObjectName(QStringLiteral("_Header"));
    Header->setAlignment(Qt::AlignCenter);
    // Bold and red set directly: the layout then measures the text as it is drawn.
    QFont bold = Header->font();
    bold.setBold(true);
    Header->setFont(bold);
    QPalette red = Header->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Header->setPalette(red);
    (new QVBoxLayout(GroupBox1))->addWidget(Header);

    Person = new QGroupBox(QStringLiteral("Person(en)"), this);
    Person->setObjectName(QStringLiteral("Person"));
    Person->setProperty("Tag", 107);
    PanelOben = new QWidget(Person);
    PanelOben->setObjectName(QStringLiteral("PanelOben"));
    LBPersonen = new QListView(PanelOben);
    LBPersonen->setObjectName(QStringLiteral("LBPersonen"));
    // Uniform item sizes let the view measure a single row instead of building every row's text.
    LBPersonen->setUniformItemSizes(true);
    LBPersonen->setSelectionMode(QAbstractItemView::SingleSelection);
    LBPersonen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_ = new PlausiRowModel(State, this);
    LBPersonen->setModel(model_);
    auto* upper = new QVBoxLayout(PanelOben);
    upper->setContentsMargins(0, 0, 0, 0);
    upper->addWidget(LBPersonen);
    PanelUnten = new QWidget(Person);
    PanelUnten->setObjectName(QStringLiteral("PanelUnten"));
    PersonenMemo = new QPlainTextEdit(PanelUnten);
    PersonenMemo->setObjectName(QStringLiteral("_PersonenMemo"));
    PersonenMemo->setReadOnly(true);
    PersonenMemo->setFocusPolicy(Qt::NoFocus);
    auto* lower = new QVBoxLayout(PanelUnten);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->addWidget(PersonenMemo);
    auto* rows = new QVBoxLayout(Person);
    // The list takes three parts of the height and the message memo takes one.
    rows->addWidget(PanelOben, 3);
    rows->addWidget(PanelUnten, 1);

    PlausiOption = new QCheckBox(QString::fromUtf8("während der Eingabe prüfen"), this);
    PlausiOption->setObjectName(QStringLiteral("PlausiOption"));

    Reparatur = NamedButton("Reparatur", QStringLiteral("Reparatur"), this);
    Speichern = NamedButton("Speichern", QStringLiteral("Speichern..."), this);
    Optionen = NamedButton("Optionen", QStringLiteral("Optionen..."), this);
    OK = NamedButton("_OK", QStringLiteral("OK"), this);
    Abbruch = NamedButton("_Abbruch", QStringLiteral("Abbrechen"), this);
    OK->setProperty("Tag", 106);
    Abbruch->setProperty("Tag", 105);
    OK->setDefault(true);
    // The repair button starts hidden; FormShow sets it visible only when the face allows.
    Reparatur->hide();

    ReportSaveDialog = new QFileDialog(this);
    ReportSaveDialog->setObjectName(QStringLiteral("ReportSaveDialog"));
    ReportSaveDialog->setWindowTitle(QStringLiteral("Bericht speichern"));
    ReportSaveDialog->setProperty("filter", QStringLiteral("Textdatei (*.txt)|*.txt"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Reparatur);
    buttons->addWidget(Speichern);
    buttons->addWidget(Optionen);
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(Person, 1);
    layout->addWidget(PlausiOption);
    layout->addLayout(buttons);

    // Moving the current row by mouse or by keys updates State.selected and the memo through
    // LBPersonenClick.
    connect(LBPersonen->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { LBPersonenClick(); });
    // A double-click on a row acts exactly like the OK button, refusal included.
    connect(LBPersonen, &QListView::doubleClicked, this, [this] { _OKClick(); });
    connect(OK, &QPushButton::clicked, this, [this] { _OKClick(); });
    // Cancel ends with result 2, the same result that reject gives for Escape or the close box.
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
    connect(Optionen, &QPushButton::clicked, this, [this] { OptionenClick(); });
    connect(Speichern, &QPushButton::clicked, this, [this] { SpeichernClick(); });
    connect(Reparatur, &QPushButton::clicked, this, [this] { ReparaturClick(); });
    // The check box writes straight into State; FormShow later sets it from State again.
    connect(PlausiOption, &QCheckBox::toggled, this, [this](bool on) { State.plausiOption = on; });
    // A deleted person's rows leave the list at once.
    State.rows.onRowsRemoved = [this] { RefreshRows(); };
}

TPlausiForm::~TPlausiForm() { State.rows.onRowsRemoved = nullptr; }

void TPlausiForm::FormCreate() {
    FormCreateConventions(this);
    // Each creation starts outside input-check mode; only RunInputCheck sets the mode to 1.
    State.inputCheckMode = 0;
}

void TPlausiForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPlausiForm::FormShow() {
    FormShowConventions(this);
    // The view forgets its current row with the reset; the state chooses it anew.
    model_->Reset();
    // The face is taken anew on every show, because the mode and the Shift key can differ from one
    // opening to the next.
    const PlausiFormState::Face face = State.Show(Ui().ShiftHeld());
    PlausiOption->setChecked(State.plausiOption);
    OK->setText(ToQString(face.okText));
    Abbruch->setText(ToQString(face.cancelText));
    Reparatur->setVisible(face.repairVisible);
    Speichern->setVisible(face.saveVisible);
    PlausiOption->setVisible(face.optionVisible);
    // OK takes focus first; the list takes it afterwards only when a row is selected.
    OK->setFocus();
    Header->setText(ToQString(face.headline));
    // The group box would let the bold count shrink below its text.
    Header->setMinimumWidth(Header->sizeHint().width());
    SelectRow(State.selected);
    if (State.selected >= 0) LBPersonen->setFocus();
}

void TPlausiForm::SelectRow(int row) {
    // A negative row clears the view's current index, and the memo then shows whatever
    // SelectedMessage gives when nothing is selected.
    if (row >= 0)
        LBPersonen->setCurrentIndex(model_->index(row, 0));
    else
        LBPersonen->setCurrentIndex({});
    State.selected = row;
    PersonenMemo->setPlainText(ToQString(State.SelectedMessage()));
}

void TPlausiForm::RefreshRows() {
    const int keep = State.selected;
    model_->Reset();
    // The kept row is clamped to the new count. For example, with 5 rows and row 4 selected,
    // removing one person's two rows leaves 3 rows, so row 2 is selected. When no rows are left,
    // the selection becomes -1.
    SelectRow(keep < RowCount() ? keep : RowCount() - 1);
    // The headline becomes the count of the rows that remain and replaces the face's headline.
    Header->setText(ToQString(FormatLangCount("XProblemsFound", RowCount())));
}

QString TPlausiForm::RowText(int row) const { return model_->data(model_->index(row, 0), Qt::DisplayRole).toString(); }

void TPlausiForm::LBPersonenClick() {
    const QModelIndex current = LBPersonen->currentIndex();
    // No current index is stored as -1, the same value that ClearProblems uses.
    State.selected = current.isValid() ? current.row() : -1;
    PersonenMemo->setPlainText(ToQString(State.SelectedMessage()));
}

void TPlausiForm::_OKClick() {
    OK->setFocus();
    const WideString refusal = State.OkRefusal();
    // A non-empty refusal keeps the dialog open and shows its reason; State is left unchanged.
    if (!refusal.empty()) {
        ShowInfoMessage(refusal);
        return;
    }
    // The selection is chosen only after the refusal check has passed, and just before the dialog
    // ends with 1.
    State.ChooseSelected();
    done(1);
}

void TPlausiForm::FormClose() { State.Close(); }

// Every way out (OK, Cancel, and Escape through reject) passes here, so State.Close runs before
// the dialog ends.
void TPlausiForm::done(int result) {
    FormClose();
    QDialog::done(result);
}

int TPlausiForm::ShowModal() { return ExecModal(*this); }

void TPlausiForm::AddProblem(TPerson* person, const WideString& message, int page, std::string_view key) {
    State.rows.Add(person, message, page, key);
}

void TPlausiForm::ClearProblems() {
    State.rows.Clear();
    // The selection is reset together with the rows, so no index can point past an empty list
    // before the view reads it again.
    State.selected = -1;
    model_->Reset();
}

void TPlausiForm::OptionenClick() {
    if (!OptionenForm) return;
    OptionenForm->StartPageIndex = TOptionenForm::PagePlausi;
    // Confirming the options runs the whole-family check again in list mode, which refreshes this
    // dialog in place while it is visible.
    if (OptionenForm->ShowModal() == 1) RunPlausibilityCheck(true);
}

void TPlausiForm::SpeichernClick() {
    // The title and the filter are read from ReportSaveDialog, which only holds them. The proposed
    // file name is derived from LastFileName.
    const std::string path = AskReportFilePath(ReportSaveDialog->windowTitle().toStdU16String(),
                                               ReportSaveDialog->property("filter").toString().toStdU16String(),
                                               ProposedReportName(LastFileName));
    if (path.empty()) return;
    bool saved = false;
    {
        const ScopedWaitCursor wait;
        // The report is built from the window title, the headline as shown and every row, so it
        // matches what the dialog displays.
        const WideString text =
            PlausiReportText(windowTitle().toStdU16String(), Header->text().toStdU16String(), State.rows.Rows());
        saved = SaveReportFile(path, TextReportBytes(text));
    }
    // Only a file that was saved is offered to be opened; a cancelled or failed save ends silently
    // here.
    if (saved) OfferToOpenFile(path);
}

void TPlausiForm::ReparaturClick() { RunRepairFromDialog(); }

bool RunInputCheck(TPerson* person) {
    // With no dialog or no person, the check counts as passed and storing goes on.
    if (!PlausiForm || !person) return true;
    PlausiForm->ClearProblems();
    // A result of zero or less passes without showing the dialog; the rows just filled stay in
    // State.
    if (CheckPersonPlausibility(person, {true, true}, PlausiForm->State.rows, PlausiOptions::FromSettings()) <= 0)
        return true;
    // Input-check mode 1 gives the face its Back and Ignore buttons. The function returns true for
    // any result other than 1, so Ignore or closing the dialog lets storing go on.
    PlausiForm->State.inputCheckMode = 1;
    return PlausiForm->ShowModal() != 1;
}
