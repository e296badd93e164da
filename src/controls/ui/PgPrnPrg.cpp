/*
 * Builds the print progress dialog with fixed pixel geometry: a sunken frame around the status and
 * page labels, a bar without text, and Cancel. It is modeless. Each time it is shown, it opens
 * centred on the primary screen's available area. Escape reaches Cancel only while Cancel is
 * visible and enabled.
 */
#include "controls/ui/PgPrnPrg.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "platform/ui/Fonts.h"

TPPPrnPrgDlg::TPPPrnPrgDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PPPrnPrgDlg"));
    setWindowTitle(QStringLiteral("Print Progress"));
    // Dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    setFixedSize(293, 133);
    QFont font(MapFontFamily(QStringLiteral("MS Sans Serif")));
    font.setPixelSize(11);
    setFont(font);

    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameShape(QFrame::Box);
    Bevel->setFrameShadow(QFrame::Sunken);
    Bevel->setGeometry(8, 8, 277, 57);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblStatus->setGeometry(20, 20, 249, 13);

    lblPageNumber = new QLabel(this);
    lblPageNumber->setObjectName(QStringLiteral("lblPageNumber"));
    lblPageNumber->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblPageNumber->setGeometry(20, 40, 253, 13);

    ProgBar = new QProgressBar(this);
    ProgBar->setObjectName(QStringLiteral("ProgBar"));
    ProgBar->setGeometry(8, 76, 277, 13);
    // Runs from 0 to 10 until the owner sets its own maximum.
    ProgBar->setRange(0, 10);
    ProgBar->setValue(0);
    ProgBar->setTextVisible(false);

    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(109, 100, 75, 25);
    btnCancel->setDefault(true);
    btnCancel->setAutoDefault(true);
}

void TPPPrnPrgDlg::HideCancel() {
    btnCancel->setEnabled(false);
    btnCancel->hide();
    // The 98-pixel height is scaled from 96 dpi: at 144 dpi it becomes 147.
    setFixedHeight(98 * logicalDpiY() / 96);
}

void TPPPrnPrgDlg::reject() {
    // With Cancel hidden or disabled, Escape does nothing and the dialog stays open.
    if (btnCancel->isVisible() && btnCancel->isEnabled()) btnCancel->click();
}

void TPPPrnPrgDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}
