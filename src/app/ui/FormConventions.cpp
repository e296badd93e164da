/*
 * Sets up forms when they are created and shown: on creation a form gets the common font family;
 * on show it is made a transient child of the main window and moved to a centred position. Both
 * coordinates come from CenteredCoordinate, which gets the main window's frame, the work area of
 * its screen and whether the main window is ready.
 */
#include "app/ui/FormConventions.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "app/FrameGeometry.h"
#include "app/ui/FormTranslation.h"
#include "app/ui/MainWindowAccess.h"

namespace {

// Uses the screen of the visible main window, else the primary screen; with no screen at all, the
// fixed 1024x768 rectangle at the origin is used.
QRect WorkArea() {
    QScreen* screen = nullptr;
    if (QWidget* main = MainWindowWidget(); main && main->isVisible()) screen = main->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect MainFrame() {
    QWidget* main = MainWindowWidget();
    return main ? main->frameGeometry() : QRect();
}

} // namespace

int CenteredLeft(int width) {
    const QRect work = WorkArea();
    const QRect main = MainFrame();
    return CenteredCoordinate(MainWindowReady(), main.left(), main.width(), work.left(), work.width(), width);
}

int CenteredTop(int height) {
    const QRect work = WorkArea();
    const QRect main = MainFrame();
    return CenteredCoordinate(MainWindowReady(), main.top(), main.height(), work.top(), work.height(), height);
}

void FormCreateConventions(QWidget* form) { SetFormFontName(form, QString::fromLatin1(FormFontName)); }

void FormShowConventions(QWidget* form) {
    if (!form) return;
    QWidget* main = MainWindowWidget();
    // Needs both native window handles; the link keeps the form above the main window.
    if (main && form != main && form->windowHandle() && main->windowHandle())
        form->windowHandle()->setTransientParent(main->windowHandle());
    const QRect frame = form->frameGeometry();
    form->move(CenteredLeft(frame.width()), CenteredTop(frame.height()));
}
