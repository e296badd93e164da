#pragma once
// The poster guide: three steps of having a poster printed, each a local
// HTML page (charts/PosterGuide.h) shown in a browser
// control, chosen by clicking the step's label on the left. Esc closes it.

#include <QDialog>

class QFrame;
class QLabel;
class QTextBrowser;

class TPosterdruckForm : public QDialog {
    Q_OBJECT
public:
    explicit TPosterdruckForm(QWidget* parent = nullptr);
    ~TPosterdruckForm() override;

    void FormCreate();
    // Shows the page of step n, the step's panel marked; a missing page keeps the shown one.
    void ShowStep(int step);
    // The step of the label's Tag.
    void StepLabelClick(QLabel* label);
    // Esc closes the guide.
    void TntFormKeyPress(int key);
    // The step shown last (0 before any).
    int ShownStep() const { return shownStep_; }

    QFrame* NaviPanel = nullptr;
    QFrame* Step1Panel = nullptr;
    QFrame* Step2Panel = nullptr;
    QFrame* Step3Panel = nullptr;
    QLabel* Step1Label = nullptr;
    QLabel* Step2Label = nullptr;
    QLabel* Step3Label = nullptr;
    QTextBrowser* WebBrowser = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TntFormShow();

    int shownStep_ = 0;
};

extern TPosterdruckForm* PosterdruckForm;

// The main tool bar's guide button: shows the guide modally when step 1's page exists.
void TBPosterdruckClick();
