/*
 * Runs the poster guide dialog: a fixed-size window with three clickable step panels on the left
 * and a text browser on the right. A click on a step's label arrives through eventFilter, which
 * reads the label's Tag and hands it to ShowStep. ShowStep marks that step's panel and loads the
 * step's local page. Each show sets the title and starts again at step 1, and Esc closes the
 * dialog through keyPressEvent.
 */
#include "charts/ui/PosterdruckForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/LanguageMenu.h"
#include "app/ui/FormConventions.h"
#include "charts/PosterGuide.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/QtStrings.h"

TPosterdruckForm* PosterdruckForm = nullptr;

namespace {

// Builds one step panel, 72 pixels high, holding a word-wrapped label that is handed back through
// the reference so the constructor can keep it as its Step label. The label's Tag carries the step
// number (1 to 3) that StepLabelClick later passes to ShowStep.
QFrame* NewStepPanel(QWidget* parent, const char* name, QLabel*& label, const char* labelName, const char* text,
                     int tag) {
    auto* panel = NamedWidget(new QFrame(parent), name);
    panel->setFixedHeight(72);
    panel->setAutoFillBackground(true);
    label = NamedWidget(new QLabel(QString::fromUtf8(text), panel), labelName);
    label->setWordWrap(true);
    label->setProperty("Tag", tag);
    label->setCursor(Qt::PointingHandCursor);
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFont(font);
    auto* layout = new QVBoxLayout(panel);
    // Slim margins leave the fixed panel room for three wrapped lines.
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(label);
    return panel;
}

} // namespace

TPosterdruckForm::TPosterdruckForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "PosterdruckForm", QStringLiteral("Posterdruck"), Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(650, 360);
    auto* layout = new QHBoxLayout(this);
    NaviPanel = NamedWidget(new QFrame(this), "NaviPanel");
    NaviPanel->setFrameShape(QFrame::Box);
    NaviPanel->setAutoFillBackground(true);
    NaviPanel->setBackgroundRole(QPalette::Base); // the window colour, as the navigator panel shows it
    NaviPanel->setFixedWidth(180);
    auto* steps = new QVBoxLayout(NaviPanel);
    Step1Panel = NewStepPanel(NaviPanel, "Step1Panel", Step1Label, "Step1Label", "Schritt 1: Poster speichern", 1);
    Step2Panel = NewStepPanel(NaviPanel, "Step2Panel", Step2Label, "Step2Label", "Schritt 2: Zur Druckerei", 2);
    Step3Panel = NewStepPanel(NaviPanel, "Step3Panel", Step3Label, "Step3Label", "Schritt 3: Blätter kleben", 3);
    for (QFrame* panel : {Step1Panel, Step2Panel, Step3Panel}) steps->addWidget(panel);
    steps->addStretch(1);
    WebBrowser = NamedWidget(new QTextBrowser(this), "WebBrowser");
    WebBrowser->setOpenLinks(false); // pages show here only; the guide navigates by its steps
    layout->addWidget(NaviPanel);
    layout->addWidget(WebBrowser, 1);
    // The filter routes the labels' mouse releases to eventFilter; without it a click on a step
    // would do nothing.
    for (QLabel* label : {Step1Label, Step2Label, Step3Label}) label->installEventFilter(this);
}

TPosterdruckForm::~TPosterdruckForm() = default;

void TPosterdruckForm::FormCreate() { FormCreateConventions(this); }

void TPosterdruckForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    TntFormShow();
}

// Runs on every show, so reopening the guide always returns to step 1's page.
void TPosterdruckForm::TntFormShow() {
    setWindowTitle(ToQString(FormatLangTextS("PosterPrintOn", Utf8ToWide(PosterServiceAddress))));
    FormShowConventions(this);
    ShowStep(1);
}

void TPosterdruckForm::ShowStep(int step) {
    if (LangCode.empty()) return;
    // All three panels go back to the base colour before the chosen one takes the button colour; a
    // step outside 1 to 3 leaves none marked.
    for (QFrame* panel : {Step1Panel, Step2Panel, Step3Panel}) panel->setBackgroundRole(QPalette::Base);
    if (QFrame* panel = step == 1 ? Step1Panel : step == 2 ? Step2Panel : step == 3 ? Step3Panel : nullptr)
        panel->setBackgroundRole(QPalette::Button);
    const std::string page = PosterGuidePage(step);
    // The mark has already moved when the page is missing; the browser and shownStep_ then keep
    // the earlier step.
    if (page.empty()) return;
    WebBrowser->setSource(QUrl::fromLocalFile(QString::fromStdString(page)));
    shownStep_ = step;
}

void TPosterdruckForm::StepLabelClick(QLabel* label) {
    if (label) ShowStep(label->property("Tag").toInt());
}

bool TPosterdruckForm::eventFilter(QObject* watched, QEvent* event) {
    // Any mouse release on a watched object counts; qobject_cast gives null for a non-label, which
    // StepLabelClick ignores, and the event still goes on to QDialog's filter.
    if (event->type() == QEvent::MouseButtonRelease) StepLabelClick(qobject_cast<QLabel*>(watched));
    return QDialog::eventFilter(watched, event);
}

void TPosterdruckForm::keyPressEvent(QKeyEvent* event) {
    TntFormKeyPress(event->key());
    // Esc is not passed on, so QDialog's own Esc handling does not run after TntFormKeyPress has
    // closed the dialog.
    if (event->key() != Qt::Key_Escape) QDialog::keyPressEvent(event);
}

void TPosterdruckForm::TntFormKeyPress(int key) {
    if (key == Qt::Key_Escape) close();
}

void TBPosterdruckClick() {
    // Without the form or the guide's pages the button does nothing.
    if (!PosterdruckForm || !PosterGuideExists()) return;
    ExecModal(*PosterdruckForm);
}
