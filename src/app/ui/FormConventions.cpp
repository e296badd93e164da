#include "app/ui/FormConventions.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "app/FrameGeometry.h"
#include "app/ui/FormTranslation.h"
#include "mainwin/ui/MainForm.h"

namespace {

QRect WorkArea() {
    QScreen* screen = nullptr;
    if (MainForm && MainForm->isVisible()) screen = MainForm->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool MainWindowReady() { return MainForm && MainForm->isVisible() && MainForm->ReadyFlag; }

} // namespace

int CenteredLeft(int width) {
    const QRect work = WorkArea();
    const QRect main = MainForm ? MainForm->frameGeometry() : QRect();
    return CenteredCoordinate(MainWindowReady(), main.left(), main.width(), work.left(), work.width(), width);
}

int CenteredTop(int height) {
    const QRect work = WorkArea();
    const QRect main = MainForm ? MainForm->frameGeometry() : QRect();
    return CenteredCoordinate(MainWindowReady(), main.top(), main.height(), work.top(), work.height(), height);
}

void FormCreateConventions(QWidget* form) { SetFormFontName(form, QString::fromLatin1(FormFontName)); }

void FormShowConventions(QWidget* form) {
    if (!form) return;
    if (MainForm && form != MainForm && form->windowHandle() && MainForm->windowHandle())
        form->windowHandle()->setTransientParent(MainForm->windowHandle());
    const QRect frame = form->frameGeometry();
    form->move(CenteredLeft(frame.width()), CenteredTop(frame.height()));
}
