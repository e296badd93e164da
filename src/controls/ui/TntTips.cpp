/*
 * Builds the tip-of-the-day dialog in code, with its headline panel, tip text, startup check box
 * and two buttons, and runs it modally. The component keeps the tip list, the current index and
 * the translatable texts. A dialog is built afresh for each showing and deleted when it closes.
 * While it is open, the buttons call back into the component: Next moves the index and rewrites
 * the label, Close emits OnCloseDialog and closes the window.
 */
#include "controls/ui/TntTips.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <exception>
#include <random>

#include "platform/SystemInfo.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ModalDialogs.h"

namespace {

QFont ArialFont() { return QFont(MapFontFamily(QStringLiteral("Arial"))); }

QRect WorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a fixed 1024 x 768 area is used for positioning.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

class TipPaintBox : public QWidget {
public:
    TipPaintBox(TTipDialog* dialog) : QWidget(dialog), dialog_(dialog) {}

protected:
    // Paints the border, icon and headline into an off-screen image first, then copies it to the
    // widget in one step.
    void paintEvent(QPaintEvent*) override {
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.setPen(Qt::black);
            p.drawRect(0, 0, width() - 1, height() - 1);
            // Colour depths above 8 bits get the gradient icon; lower depths get flat colours
            // only.
            p.drawPixmap(8, 8, TipIcon(GetColorDepth() > 8));
            QFont headline = ArialFont();
            headline.setPointSize(11);
            headline.setBold(true);
            p.setFont(headline);
            p.drawText(QRect(48, 16, width() - 56, height() - 24), Qt::AlignLeft | Qt::AlignTop, dialog_->Headline);
        }
        QPainter(this).drawImage(0, 0, image);
    }

private:
    TTipDialog* dialog_;
};

} // namespace

QPixmap TipIcon(bool manyColours) {
    // The transparent fill leaves the corners around the bulb see-through on any background.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, manyColours);
    // A light bulb.
    if (manyColours) {
        QRadialGradient glow(QPointF(14, 11), 12);
        glow.setColorAt(0, QColor(255, 255, 220));
        glow.setColorAt(1, QColor(250, 200, 20));
        p.setBrush(glow);
    } else {
        p.setBrush(QColor(255, 255, 0));
    }
    p.setPen(QPen(QColor(128, 96, 0), 1.5));
    p.drawEllipse(QRectF(7, 2, 18, 18));
    p.drawRect(QRectF(11.5, 19, 9, 4));
    p.setBrush(QColor(128, 128, 128));
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.drawRect(QRectF(11.5, 23, 9, 3));
    p.drawRect(QRectF(12.5, 26, 7, 3));
    // The two lines form the filament inside the glass.
    p.setPen(QPen(manyColours ? QColor(255, 160, 0) : QColor(128, 128, 0), 1.5));
    p.drawLine(QPointF(13, 19), QPointF(14.5, 11));
    p.drawLine(QPointF(19, 19), QPointF(17.5, 11));
    return pm;
}

TTipDialog::TTipDialog(QWidget* parent) : QDialog(parent) {}

// Routing Esc through the button's click runs CloseClick, so OnCloseDialog fires exactly as for a
// mouse click.
void TTipDialog::keyPressEvent(QKeyEvent* event) {
    // Esc presses the close button.
    if (event->key() == Qt::Key_Escape && CloseButton) {
        CloseButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

TTntTips::TTntTips(QObject* owner)
    : QObject(owner), caption_(QStringLiteral("Tipp des Tages")), headline_(QStringLiteral("Wussten Sie eigentlich ...")),
      startinfo_(QStringLiteral("Tipps beim Programmstart")), next_(QStringLiteral("Nächster Tipp")),
      close_(QStringLiteral("Schließen")) {}

// The QPointer is null once the dialog is gone, and deleting null does nothing.
TTntTips::~TTntTips() { delete dialog_.data(); }

void TTntTips::SetCaption(const QString& text) {
    if (text == caption_) return;
    caption_ = text;
    UpdateDialogCaption();
}

void TTntTips::UpdateDialogCaption() {
    // The title is derived from the caption together with the current index and the number of
    // tips, so index changes call this too.
    if (dialog_) dialog_->setWindowTitle(TipDialogCaption(caption_, currentTip_, int(tips_.size())));
}

void TTntTips::SetCurrentTip(int index) {
    if (index == currentTip_) return;
    // The index goes through WrapTipIndex with the tip count, so Next's plus one can run past the
    // last tip.
    currentTip_ = WrapTipIndex(index, int(tips_.size()));
    if (!dialog_) return;
    // A negative index or an empty list clears the label and leaves the title as it was.
    if (currentTip_ < 0 || tips_.isEmpty()) {
        dialog_->TipLabel->clear();
    } else {
        dialog_->TipLabel->setText(tips_[currentTip_]);
        UpdateDialogCaption();
    }
}

void TTntTips::SetTips(const QStringList* tips) {
    if (!tips) return;
    tips_ = *tips;
    // An empty list gives -1, so the next showing picks a random tip again once tips exist.
    if (currentTip_ > int(tips_.size()) - 1) currentTip_ = int(tips_.size()) - 1;
}

void TTntTips::ShowTip() { DoShowTip(TipAnchorRect{}); }

void TTntTips::ShowTipRect(const TipAnchorRect& rect) { DoShowTip(rect); }

void TTntTips::BuildDialog(const TipAnchorRect& rect) {
    // Built without a parent, so it is a top-level window that can be placed anywhere on the
    // screen.
    auto* d = new TTipDialog(nullptr);
    dialog_ = d;
    SetUpDialog(d, "TDailyTip", QString(), Qt::WindowStaysOnTopHint);
    d->setFixedSize(337, 255);
    d->move(TipDialogPosition(rect, d->size(), WorkArea()));
    d->Headline = headline_;

    auto* bevel = new QFrame(d);
    bevel->setObjectName(QStringLiteral("Bevel"));
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(8, 8, 321, 185);

    d->PaintBox = new TipPaintBox(d);
    d->PaintBox->setObjectName(QStringLiteral("PaintBox"));
    d->PaintBox->setGeometry(16, 16, 305, 169);

    d->TipLabel = new QLabel(d);
    d->TipLabel->setObjectName(QStringLiteral("TipLabel"));
    // The label lies over the paint box below its headline; its white palette makes it look part
    // of that panel.
    d->TipLabel->setGeometry(24, 72, 289, 105);
    d->TipLabel->setTextFormat(Qt::PlainText);
    d->TipLabel->setWordWrap(true);
    d->TipLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    d->TipLabel->setAutoFillBackground(true);
    QPalette white = d->TipLabel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    d->TipLabel->setPalette(white);
    d->TipLabel->setFont(ArialFont());

    d->CheckBox = new QCheckBox(startinfo_, d);
    d->CheckBox->setObjectName(QStringLiteral("CheckBox"));
    d->CheckBox->setGeometry(8, 200, 300, 17);
    d->CheckBox->setFont(ArialFont());
    d->CheckBox->setChecked(showOnStartup_);
    // The flag is only stored; the caller reads ShowOnStartup afterwards.
    connect(d->CheckBox, &QCheckBox::toggled, this, [this](bool on) { showOnStartup_ = on; });

    d->NextButton = new QPushButton(next_, d);
    d->NextButton->setObjectName(QStringLiteral("NextButton"));
    d->NextButton->setGeometry(142, 222, 90, 25);
    d->NextButton->setFont(ArialFont());
    connect(d->NextButton, &QPushButton::clicked, this, &TTntTips::NextClick);

    d->CloseButton = new QPushButton(close_, d);
    d->CloseButton->setObjectName(QStringLiteral("CloseButton"));
    d->CloseButton->setGeometry(239, 222, 90, 25);
    d->CloseButton->setFont(ArialFont());
    connect(d->CloseButton, &QPushButton::clicked, this, &TTntTips::CloseClick);

    UpdateDialogCaption();
    if (currentTip_ < 0 && !tips_.isEmpty()) {
        // Seeded from the clock, so each run starts at a different tip; this happens only while no
        // tip has been chosen yet.
        std::mt19937 random(static_cast<std::mt19937::result_type>(QDateTime::currentMSecsSinceEpoch()));
        SetCurrentTip(std::uniform_int_distribution<int>(0, int(tips_.size()) - 1)(random));
    }
    // Needed when a tip was already current, since SetCurrentTip then is never called and would
    // not have filled the label.
    d->TipLabel->setText(currentTip_ >= 0 && currentTip_ < tips_.size() ? tips_[currentTip_] : QString());
    // Enter then presses Next and shows the next tip.
    d->NextButton->setFocus();
}

void TTntTips::DoShowTip(const TipAnchorRect& rect) {
    // This is reached again from inside the modal run, for example from a timer or another window;
    // only the open dialog is brought forward.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    try {
        BuildDialog(rect);
        // Exceptions from building or running the dialog are swallowed here, so the dialog is
        // still deleted below.
        ExecModal(*dialog_);
    } catch (const std::exception&) {
    }
    // Closed in any way: the next showing builds a new dialog.
    delete dialog_.data();
}

void TTntTips::NextClick() {
    SetCurrentTip(currentTip_ + 1);
    emit OnNextTip(this);
}

void TTntTips::CloseClick() {
    // The signal comes before closing, so handlers still find Dialog() open.
    emit OnCloseDialog(this);
    if (dialog_) dialog_->close();
}
