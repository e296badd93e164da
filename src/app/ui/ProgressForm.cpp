#include "app/ui/ProgressForm.h"

#include <QApplication>
#include <QProgressBar>

#include "app/Progress.h"
#include "app/ui/FormConventions.h"
#include "app/ui/MainWindowAccess.h"
#include "platform/UiServices.h"

TProgressForm* ProgressForm = nullptr;

namespace {
void EnableMainWindow(bool enabled) {
    if (QWidget* main = MainWindowWidget()) main->setEnabled(enabled);
}
} // namespace

TProgressForm::TProgressForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("_ProgressForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setModal(false);
    setFixedSize(300, 34);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(5, 8, 291, 21);
    ProgressBar->setOrientation(Qt::Horizontal);
    ProgressBar->setRange(0, ProgressMaximum);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setStyleSheet(QStringLiteral(
        "QProgressBar { background: white; border: 1px solid #a0a0a0; border-radius: 4px; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #b8ffb8, stop:0.5 #00ff00,"
        " stop:1 #00c000); width: 10px; margin: 1px; border-radius: 2px; }"));
}

TProgressForm::~TProgressForm() {
    if (busy_) {
        busy_ = false;
        EnableMainWindow(true);
        SetWaitCursor(false);
    }
    if (ProgressForm == this) ProgressForm = nullptr;
}

void TProgressForm::FormCreate() { FormCreateConventions(this); }

void TProgressForm::SetCaption(const WideString& caption) { setWindowTitle(QString::fromStdU16String(caption)); }

void TProgressForm::Show() { show(); }

void TProgressForm::SetPosition(int position) {
    ProgressBar->setValue(position);
    ProgressBar->repaint();
}

void TProgressForm::ProcessEvents() { QCoreApplication::processEvents(); }

void TProgressForm::Close() { close(); }

bool TProgressForm::IsVisible() const { return isVisible(); }

void TProgressForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShowConventions(this);
    if (!busy_) {
        busy_ = true;
        EnableMainWindow(false);
        SetWaitCursor(true);
    }
    ProgressBar->setValue(0);
    // Paint once before the work starts.
    QCoreApplication::processEvents();
}

void TProgressForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Closing, the close box included, gives the main window back; the
    // operation itself goes on and closes the window again when it ends.
    if (busy_) {
        busy_ = false;
        EnableMainWindow(true);
        SetWaitCursor(false);
    }
}
