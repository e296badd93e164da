#pragma once
// The print dialog of the page preview and of poster printing: printer name,
// range (all, the shown page, from-to), copies and collation. The values live
// in PrintDialogFormState (charts/PrintDialogFormState.h); the form copies them. The
// caller sets PagePreviewShown and PageCount (or the range values) before
// ShowModal and reads State() after OK (1).

#include <QDialog>

#include "charts/PrintDialogFormState.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TPrintDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintDialogForm(QWidget* parent = nullptr);
    ~TPrintDialogForm() override;

    void TntFormCreate();
    void FormCreate() { TntFormCreate(); }
    // 1 OK, 2 cancelled (through the modal dialog seam).
    int ShowModal();
    void reject() override;
    void done(int result) override;

    void FormShow();
    void PrintCopiesChange();
    void PrintPagesChecked();

    PrintDialogFormState& State() { return state_; }
    // Asked by the show handler.
    bool PagePreviewShown = false;
    int PageCount = 0;

    QGroupBox* GroupBox1 = nullptr; // "Drucker"
    QLabel* Label1 = nullptr;
    QLineEdit* PrinterName = nullptr;
    QGroupBox* GroupBox2 = nullptr; // "Druckbereich"
    QRadioButton* PrintAll = nullptr;
    QRadioButton* PrintActPage = nullptr;
    QRadioButton* PrintPages = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* PrintFrom = nullptr;
    QLabel* Label3 = nullptr;
    QSpinBox* PrintTo = nullptr;
    QGroupBox* GroupBox3 = nullptr; // "Exemplare"
    QLabel* Label4 = nullptr;
    QSpinBox* PrintCopies = nullptr;
    QCheckBox* PrintCollate = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    void Store();

    PrintDialogFormState state_;
    bool loading_ = false;
};

extern TPrintDialogForm* PrintDialogForm;
