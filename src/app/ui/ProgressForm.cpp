/*
 * Implements ProgressSink with a non-modal stay-on-top dialog that holds one styled bar. Showing
 * it disables the main window and turns on the wait cursor; hiding or destroying it undoes both,
 * and busy_ pairs each change with exactly one undo. FormCreate swaps the shaded bar kind for a
 * plain one on displays of 8 bits or less. The global ProgressForm is cleared only by the
 * destructor of the instance it points at.
 */
#include "app/ui/ProgressForm.h"

#include <QApplication>

#include "app/FileUtils.h"
#include "app/Progress.h"
#include "app/ui/FormConventions.h"
#include "app/ui/MainWindowAccess.h"
#include "controls/ui/QProgBar.h"
#include "platform/SystemInfo.h"
#include "platform/UiServices.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/Fonts.h"

TProgressForm* ProgressForm = nullptr;

namespace {
void EnableMainWindow(bool enabled) {
    if (QWidget* main = MainWindowWidget()) main->setEnabled(enabled);
}
} // namespace

TProgressForm::TProgressForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "ProgressForm", QStringLiteral("_ProgressForm"), Qt::WindowStaysOnTopHint);
    // Non-modal: the long operation keeps running on the caller's side and lets the window repaint
    // through ProcessEvents.
    setModal(false);
    setFixedSize(300, 34);
    ProgressBar = new TQProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(5, 8, 291, 21);
    ProgressBar->SetOrientation(boHorizontal);
    ProgressBar->SetBarKind(bkCylinder);
    ProgressBar->SetBarLook(blGlass);
    ProgressBar->SetRoundCorner(true);
    ProgressBar->SetBackgroundColor(clWhite);
    ProgressBar->SetBarColor(clLime);
    ProgressBar->SetShowInactivePos(false);
    ProgressBar->SetInactivePosColor(clGray);
    ProgressBar->SetShaped(true);
    ProgressBar->SetShapeColor(0x743C00);
    ProgressBar->SetBlockSize(10);
    ProgressBar->SetSpaceSize(2);
    ProgressBar->SetShowFullBlock(true);
    ProgressBar->SetMaximum(ProgressMaximum);
    // This is only the state before the first showing; showEvent resets the bar to 0.
    ProgressBar->SetPosition(50);
    QFont captionFont(MapFontFamily(QStringLiteral("Arial")));
    captionFont.setPixelSize(11);
    ProgressBar->SetFont(captionFont);
}

TProgressForm::~TProgressForm() {
    // A form destroyed while still shown would otherwise leave the main window disabled and the
    // hourglass on.
    if (busy_) {
        busy_ = false;
        EnableMainWindow(true);
        SetWaitCursor(false);
    }
    // Another instance's destruction leaves the global alone.
    if (ProgressForm == this) ProgressForm = nullptr;
}

void TProgressForm::FormCreate() {
    FormCreateConventions(this);
    // The shaded bar needs more than 256 colours.
    ProgressBar->SetBarKind(GetColorDepth() > 8 ? bkCylinder : bkNormal);
}

void TProgressForm::SetCaption(const WideString& caption) { setWindowTitle(QString::fromStdU16String(caption)); }

void TProgressForm::Show() { show(); }

void TProgressForm::SetPosition(int position) {
    ProgressBar->SetPosition(position);
}

void TProgressForm::ProcessEvents() { QCoreApplication::processEvents(); }

void TProgressForm::Close() { close(); }

bool TProgressForm::IsVisible() const { return isVisible(); }

void TProgressForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShowConventions(this);
    // A second show event without a hide in between changes nothing, so one hide restores the
    // state.
    if (!busy_) {
        busy_ = true;
        EnableMainWindow(false);
        SetWaitCursor(true);
    }
    ProgressBar->SetPosition(0);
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
