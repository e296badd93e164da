#pragma once
// The plausibility result dialog: one row per finding with its person, the
// selected row's message below. In input-check mode (after the person sheet
// stored a person) its buttons read "Back" (stay on the person, result 1) and
// "Ignore" (result 2), and a check box switches the input check off.

#include <QDialog>
#include <QStringList>

struct TPerson;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TPlausiForm : public QDialog {
    Q_OBJECT
public:
    explicit TPlausiForm(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void FormClose();
    void LBPersonenClick();
    void _OKClick();
    int ShowModal();

    // Appends a row: the person's list text, the message (LF as CR LF) and the page.
    void AddProblem(TPerson* person, const QString& message, int page);
    // Empties the rows, ProblemMessages and ProblemPages together.
    void ClearProblems();

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Header = nullptr; // "_Header"
    QGroupBox* Person = nullptr;
    QListWidget* LBPersonen = nullptr;
    QPlainTextEdit* PersonenMemo = nullptr;
    QCheckBox* PlausiOption = nullptr;
    QPushButton* Reparatur = nullptr;
    QPushButton* Speichern = nullptr;
    QPushButton* Optionen = nullptr;
    QPushButton* OK = nullptr;      // "_OK"
    QPushButton* Abbruch = nullptr; // "_Abbruch"

    QStringList ProblemMessages;
    QStringList ProblemPages;
    unsigned char InputCheckMode = 0;

    void done(int result) override;
    void reject() override { done(2); }

protected:
    void showEvent(QShowEvent* event) override;
};

extern TPlausiForm* PlausiForm;

// The input check of one person: runs the rules, shows the findings in input-
// check mode. False when the user chose "Back" (stay on the person).
bool RunInputCheck(TPerson* person);
