/*
 * A frameless stay-on-top white window filled by the picture panel. FormCreate puts the product
 * picture in and, when ShowSplashFlag is set, shows and paints it at once; each showing fills in
 * the version line. A press on the form or, through the event filter, on the panel and its labels
 * only hides it. FreeSplashForm hides it, clears the global and hands it to FreeAppForm.
 */
#include "app/ui/SplashForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/ProgramVersion.h"
#include "app/Settings.h"
#include "app/ui/AppForms.h"
#include "app/ui/FormConventions.h"
#include "app/ui/ProductPicture.h"

TSplashForm* SplashForm = nullptr;

TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SplashForm"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(493, 270);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    const PicturePanel picture = CreatePicturePanel(this);
    Panel1 = picture.panel;
    Image = picture.image;
    VersionLabel = picture.version;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);
    // Presses go to the child under the mouse first, so the filter catches them there.
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Image), static_cast<QWidget*>(VersionLabel)})
        w->installEventFilter(this);
}

TSplashForm::~TSplashForm() {
    if (SplashForm == this) SplashForm = nullptr;
}

void TSplashForm::FormCreate() {
    FormCreateConventions(this);
    Image->setPixmap(ProductPicture());
    if (ShowSplashFlag) {
        // The message loop is not running yet: paint at once.
        show();
        // repaint() paints at once rather than queueing an update.
        repaint();
        QCoreApplication::processEvents();
    }
}

// Only hides; the form lives on until FreeSplashForm.
void TSplashForm::CloseIt() { hide(); }

void TSplashForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The language texts are not loaded yet: read the word straight from the file.
    VersionLabel->setText(QString::fromStdU16String(ReadLangConstant("Version")) + QLatin1Char(' ') +
                          QLatin1String(ProgramVersionText));
    FormShowConventions(this);
}

bool TSplashForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        CloseIt();
        // Consumed, so the child does not act on the press too.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSplashForm::mousePressEvent(QMouseEvent*) { CloseIt(); }

void FreeSplashForm() {
    if (!SplashForm) return;
    TSplashForm* form = SplashForm;
    form->hide();
    // Cleared before freeing, so code run during the free already sees no splash window.
    SplashForm = nullptr;
    FreeAppForm(form);
}
