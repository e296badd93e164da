#pragma once
// The print progress dialog: status, page label, a bar over the pages sent
// and Cancel. The page printer creates it when printing starts, fills it
// before each page and frees it at the end.

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class TPPPrnPrgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPPPrnPrgDlg(QWidget* parent = nullptr);

    QFrame* Bevel = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblPageNumber = nullptr;
    QProgressBar* ProgBar = nullptr;
    QPushButton* btnCancel = nullptr;

    // Without Cancel the dialog ends below the bar.
    void HideCancel();

protected:
    // Escape presses Cancel, as the cancel button would.
    void reject() override;
    void showEvent(QShowEvent* event) override;
};
