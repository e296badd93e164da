/*
 * Turns message box requests into Qt message boxes and notices into runs of MsgBoxForm.
 * BuildMessageBox maps the request's flags, through DescribeMessageBox, onto Qt buttons, icon,
 * default and escape button; ShowQtMessageBox runs the box under the main window, and
 * MessageBoxResult maps the clicked Qt button back to a numeric code. Notices go to the global
 * MsgBoxForm when it exists, otherwise to a plain box.
 */
#include "app/ui/MessageBoxUi.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "app/MsgBoxFlags.h"
#include "app/ui/MainWindowAccess.h"
#include "app/ui/MsgBoxForm.h"
#include "platform/ui/ModalDialogs.h"

namespace {

QMessageBox::StandardButton StandardButtonOf(int id) {
    switch (id) {
    case IDCANCEL: return QMessageBox::Cancel;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    // IDOK and any code not listed become Ok, so every id in a layout yields some button.
    default: return QMessageBox::Ok;
    }
}

int IdOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    // 0 marks a Qt button outside the four mapped ones; MessageBoxResult then falls back to the
    // escape code.
    default: return 0;
    }
}

QMessageBox::Icon IconOf(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Stop: return QMessageBox::Critical;
    case MessageBoxIcon::Question: return QMessageBox::Question;
    case MessageBoxIcon::Exclamation: return QMessageBox::Warning;
    case MessageBoxIcon::Information: return QMessageBox::Information;
    case MessageBoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Room the title bar takes beside its caption: the window's icon and its buttons.
constexpr int TitleBarExtras = 120;

// A short text makes a narrow box whose title bar cuts its caption short; the box
// sizes itself from its layout, so a spacer across the layout holds the width.
void WidenToCaption(QMessageBox& box, const QString& caption) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    // Only a grid layout can carry the spacer, and an empty caption needs no extra width.
    if (!grid || caption.isEmpty()) return;
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // Example: a caption 200 pixels wide in the title font asks for a box at least 320 pixels
    // wide.
    const int width = title.horizontalAdvance(caption) + TitleBarExtras;
    // The spacer goes into a new row below the existing ones and spans all columns; zero height
    // and a fixed vertical policy let it add width only.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

NoticeAnswer ShowMsgBoxFormNotice(const NoticeRequest& request) {
    // Without the form the notice becomes a plain box (the check box keeps its state).
    if (!MsgBoxForm) return PlainNoticeBox(request);
    const QString text = QString::fromStdU16String(request.text);
    // Any mode other than NoticeYesNo is shown as an OK box; defaultYes becomes 1 so that Yes is
    // the default button.
    if (request.mode == NoticeYesNo)
        MsgBoxForm->SetupYesNoMessageDefault(request.alwaysShow, text, request.defaultYes ? 1 : 0);
    else
        MsgBoxForm->SetupOkMessage(request.alwaysShow, text);
    const int result = MsgBoxForm->ShowModal();
    // The check box is read after the run, so the caller learns whether "immer anzeigen" was left
    // checked.
    return NoticeAnswer{result, MsgBoxForm->IsAlwaysShowChecked()};
}

std::unique_ptr<QMessageBox> BuildMessageBox(const MessageBoxRequest& request, QWidget* parent) {
    const MessageBoxLayout layout = DescribeMessageBox(request.flags);
    auto box = std::make_unique<QMessageBox>(parent);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setWindowTitle(QString::fromStdU16String(request.caption));
    box->setText(QString::fromStdU16String(request.text));
    box->setTextFormat(Qt::PlainText);
    box->setIcon(IconOf(layout.icon));
    QMessageBox::StandardButtons buttons;
    for (int id : layout.buttons) buttons |= StandardButtonOf(id);
    box->setStandardButtons(buttons);
    box->setDefaultButton(StandardButtonOf(layout.defaultButton));
    box->setEscapeButton(StandardButtonOf(layout.escapeButton));
    WidenToCaption(*box, box->windowTitle());
    return box;
}

int MessageBoxResult(const QMessageBox& box, unsigned flags) {
    if (QAbstractButton* clicked = box.clickedButton()) {
        const int id = IdOf(box.standardButton(clicked));
        if (id != 0) return id;
    }
    // Example: a Yes/No box closed without a press returns whatever code DescribeMessageBox names
    // as its escape button for these flags.
    return DescribeMessageBox(flags).escapeButton;
}

int ShowQtMessageBox(const MessageBoxRequest& request) {
    // Owned by the main window, which outlives every box, or by none.
    std::unique_ptr<QMessageBox> box = BuildMessageBox(request, MainWindowWidget());
    ExecModal(*box);
    return MessageBoxResult(*box, request.flags);
}

NoticeAnswer PlainNoticeBox(const NoticeRequest& request) {
    // A default-constructed UiServices answers the notice in place of MsgBoxForm.
    UiServices plain;
    return plain.Notice(request);
}
