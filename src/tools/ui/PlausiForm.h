#pragma once
// The plausibility result dialog: one row per finding with its person, the
// selected row's message below, the number of findings as headline. After
// the whole-family check it offers OK (the person sheet on the row's person
// and page), Cancel, the options, the report and, while Shift is held when it
// opens, the repair. In input-check mode (after the person sheet stored a
// person) its buttons read "Back" (stay on the person, result 1) and "Ignore"
// (result 2), and a check box switches the input check off.
//
// The rows, the selection and the decisions live in State
// (tools/PlausiFormState.h); the list is a view on a model over the rows,
// each row's text made when it is shown.

#include <QDialog>

#include "platform/WideString.h"
#include "tools/PlausiFormState.h"

struct TPerson;
class PlausiRowModel;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class TPlausiForm : public QDialog {
    Q_OBJECT
public:
    explicit TPlausiForm(QWidget* parent = nullptr);
    ~TPlausiForm() override;

    void FormCreate();
    void FormShow();
    void FormClose();
    void LBPersonenClick();
    void _OKClick();
    void OptionenClick();
    void SpeichernClick();
    void ReparaturClick();
    int ShowModal();

    // Appends a row: the person, the message (lone LF as CR LF) and the page.
    void AddProblem(TPerson* person, const WideString& message, int page, std::string_view key = {});
    // Empties the rows (messages and pages with them).
    void ClearProblems();
    int RowCount() const { return State.rows.Count(); }
    // The row text as the list shows it.
    QString RowText(int row) const;

    PlausiFormState State;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Header = nullptr; // "_Header"
    QGroupBox* Person = nullptr;
    QWidget* PanelOben = nullptr;
    QListView* LBPersonen = nullptr;
    QWidget* PanelUnten = nullptr;
    QPlainTextEdit* PersonenMemo = nullptr;
    QCheckBox* PlausiOption = nullptr;
    QPushButton* Reparatur = nullptr;
    QPushButton* Speichern = nullptr;
    QPushButton* Optionen = nullptr;
    QPushButton* OK = nullptr;      // "_OK"
    QPushButton* Abbruch = nullptr; // "_Abbruch"
    QFileDialog* ReportSaveDialog = nullptr; // holds the title and filter of the save dialog

    void done(int result) override;
    void reject() override { done(2); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Rows shown from the state; the selection kept.
    void RefreshRows();
    void SelectRow(int row);

    PlausiRowModel* model_ = nullptr;
};

extern TPlausiForm* PlausiForm;

// The input check of one person: runs the rules quietly, shows the findings
// in input-check mode. False when the user chose "Back" (stay on the person).
bool RunInputCheck(TPerson* person);
