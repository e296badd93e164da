/*
 * Implements the notice dialog, an OK box or a Yes/No box with an "immer anzeigen" check box. A
 * caller first runs one of the Setup methods, which store the text, the check box state and
 * BoxMode, and then ShowModal; each show picks the visible buttons, the default button and the
 * icon from BoxMode and DefaultYes, and pads short text. The buttons close the dialog with 1, 6 or
 * 7 and reject closes it with 2. done resets DefaultYes, so a Yes default lasts for one run only.
 */
#include "app/ui/MsgBoxForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/ui/FormConventions.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ModalDialogs.h"

TMsgBoxForm* MsgBoxForm = nullptr;

namespace {
// Width the message text wraps at.
constexpr int TextWidth = 340;
} // namespace

TMsgBoxForm::TMsgBoxForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "MsgBoxForm", QStringLiteral("Info"));
    setFixedWidth(416);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    IconPanel = new QFrame(this);
    IconPanel->setObjectName(QStringLiteral("IconPanel"));
    auto* iconLayout = new QVBoxLayout(IconPanel);
    iconLayout->setContentsMargins(10, 10, 10, 10);
    IconPaintBox = new QLabel(IconPanel);
    IconPaintBox->setObjectName(QStringLiteral("IconPaintBox"));
    IconPaintBox->setFixedSize(32, 32);
    iconLayout->addWidget(IconPaintBox);
    iconLayout->addStretch();

    TextPanel = new QFrame(this);
    TextPanel->setObjectName(QStringLiteral("TextPanel"));
    auto* textLayout = new QVBoxLayout(TextPanel);
    textLayout->setContentsMargins(12, 12, 12, 12);
    MsgText = new QLabel(TextPanel);
    MsgText->setObjectName(QStringLiteral("_MsgText"));
    MsgText->setWordWrap(true);
    MsgText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label's fixed width equals TextWidth, which FormShow uses to measure the wrapped height,
    // so the measurement and the label agree.
    MsgText->setFixedWidth(TextWidth);
    MsgText->setTextFormat(Qt::PlainText);
    // A pixel size rather than a point size keeps the text at 13 pixels whatever the screen's
    // resolution.
    QFont textFont(MapFontFamily(QStringLiteral("Arial")));
    textFont.setPixelSize(13);
    MsgText->setFont(textFont);
    textLayout->addWidget(MsgText);
    textLayout->addStretch();
    top->addWidget(IconPanel);
    top->addWidget(TextPanel, 1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(33);
    auto* optionLayout = new QVBoxLayout(Panel2);
    optionLayout->setContentsMargins(8, 0, 8, 0);
    optionLayout->setSpacing(4);
    Bevel1 = new QFrame(Panel2);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    MsgOption = new QCheckBox(QStringLiteral("immer anzeigen"), Panel2);
    MsgOption->setObjectName(QStringLiteral("MsgOption"));
    optionLayout->addWidget(Bevel1);
    optionLayout->addWidget(MsgOption);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(37);
    auto* buttons = new QHBoxLayout(Panel3);
    buttons->setContentsMargins(8, 4, 8, 6);
    MsgBoxOK = new QPushButton(QStringLiteral("&OK"), Panel3);
    MsgBoxOK->setObjectName(QStringLiteral("MsgBoxOK"));
    MsgBoxNo = new QPushButton(QStringLiteral("&Nein"), Panel3);
    MsgBoxNo->setObjectName(QStringLiteral("MsgBoxNo"));
    MsgBoxYes = new QPushButton(QStringLiteral("&Ja"), Panel3);
    MsgBoxYes->setObjectName(QStringLiteral("MsgBoxYes"));
    buttons->addStretch();
    buttons->addWidget(MsgBoxYes);
    buttons->addWidget(MsgBoxNo);
    buttons->addWidget(MsgBoxOK);
    // Each button ends the run through the overridden done with its result code, so the default
    // reset after a run happens for every button.
    connect(MsgBoxOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(MsgBoxYes, &QPushButton::clicked, this, [this] { done(6); });
    connect(MsgBoxNo, &QPushButton::clicked, this, [this] { done(7); });

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    // SetFixedSize makes the dialog take its layout's size hint, so adjustSize in FormShow follows
    // the text and the visible buttons.
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addLayout(top);
    main->addWidget(Panel2);
    main->addWidget(Panel3);
}

TMsgBoxForm::~TMsgBoxForm() {
    if (MsgBoxForm == this) MsgBoxForm = nullptr;
}

void TMsgBoxForm::FormCreate() {
    FormCreateConventions(this);
    DefaultYes = 0;
}

void TMsgBoxForm::SetupMessage(bool alwaysShow, int mode, const QString& text) {
    MsgOption->setChecked(alwaysShow);
    BoxMode = mode;
    MsgText->setText(text);
    // Every setup clears DefaultYes, so SetupYesNoMessageDefault has to set it after calling this.
    DefaultYes = 0;
}

void TMsgBoxForm::SetupOkMessage(bool alwaysShow, const QString& text) { SetupMessage(alwaysShow, 1, text); }

void TMsgBoxForm::SetupYesNoMessage(bool alwaysShow, const QString& text) { SetupMessage(alwaysShow, 2, text); }

void TMsgBoxForm::SetupYesNoMessageDefault(bool alwaysShow, const QString& text, int defaultYes) {
    SetupMessage(alwaysShow, 2, text);
    DefaultYes = defaultYes;
}

bool TMsgBoxForm::IsAlwaysShowChecked() const { return MsgOption->isChecked(); }

int TMsgBoxForm::ShowModal() { return ExecModal(*this); }

// The target of Escape: No in a Yes/No box and OK otherwise, always one of the visible buttons.
QPushButton* TMsgBoxForm::CancelButton() const { return BoxMode == 2 ? MsgBoxNo : MsgBoxOK; }

void TMsgBoxForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TMsgBoxForm::FormShow() {
    // The text area never shrinks below two lines.
    const QFontMetrics fm(MsgText->font());
    // Padding is capped at four rounds; each round appends a line holding a space and measures
    // again. Example: a one-line text measuring 16 pixels high gets one "\n " appended, then
    // measures two lines and stops. The padding stays in the label's text.
    for (int guard = 0; guard < 4; ++guard) {
        const QRect r = fm.boundingRect(QRect(0, 0, TextWidth, 100000), Qt::TextWordWrap, MsgText->text());
        if (r.height() >= 20) break;
        MsgText->setText(MsgText->text() + QStringLiteral("\n "));
    }
    const bool yesNo = BoxMode == 2;
    MsgBoxYes->setVisible(yesNo);
    MsgBoxNo->setVisible(yesNo);
    MsgBoxOK->setVisible(!yesNo);
    // autoDefault is turned off on all three buttons, so focus alone never makes a button the
    // default; keyPressEvent handles Return itself.
    for (QPushButton* b : {MsgBoxOK, MsgBoxNo, MsgBoxYes}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The button chosen from BoxMode and DefaultYes becomes both the default button and the
    // focused one.
    QPushButton* focus = DefaultButton();
    focus->setDefault(true);
    focus->setFocus();

    const QIcon icon = style()->standardIcon(yesNo ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxInformation);
    // A style without this standard icon leaves the icon area empty.
    IconPaintBox->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(32, 32));

    QPalette light = palette();
    // The dialog and its icon and text panels take the palette's Light colour as their background,
    // while the check box and button panels keep the normal window colour.
    light.setColor(QPalette::Window, palette().color(QPalette::Light));
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(IconPanel), static_cast<QWidget*>(TextPanel)}) {
        w->setAutoFillBackground(true);
        w->setPalette(light);
    }
    adjustSize();
    FormShowConventions(this);
}

void TMsgBoxForm::keyPressEvent(QKeyEvent* event) {
    // Escape without modifiers clicks the cancel button, so it yields 1 or 7 and not the reject
    // code 2.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelButton()->click();
        return;
    }
    // KeypadModifier is masked out so the keypad's Enter counts; any other modifier passes the key
    // on to QDialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Return presses the button that has the focus, as a click would; from
        // the check box it presses the default button.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        // Example: with the focus on No in a Yes/No box, Return yields 7 even when Yes is the
        // default.
        QPushButton* pressed = focused && focused->isVisible() && focused->isEnabled() ? focused : DefaultButton();
        pressed->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QPushButton* TMsgBoxForm::DefaultButton() const {
    if (BoxMode != 2) return MsgBoxOK;
    return DefaultYes == 1 ? MsgBoxYes : MsgBoxNo;
}

// Reject, as from the close box, ends the run with 2.
void TMsgBoxForm::reject() { done(2); }

void TMsgBoxForm::done(int result) {
    // After every close No is the default again and DefaultYes is cleared, so the next run
    // defaults to No unless its setup says otherwise.
    QDialog::done(result);
    MsgBoxNo->setDefault(true);
    MsgBoxYes->setDefault(false);
    DefaultYes = 0;
}
