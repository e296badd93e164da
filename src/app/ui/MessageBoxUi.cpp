#include "app/ui/MessageBoxUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "app/MsgBoxFlags.h"
#include "app/Notices.h"
#include "app/SettingsHooks.h"
#include "app/ui/MsgBoxForm.h"
#include "files/FileGlobals.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/WaitCursor.h"

namespace {

QMessageBox::StandardButton StandardButtonOf(int id) {
    switch (id) {
    case IDCANCEL: return QMessageBox::Cancel;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

int IdOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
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

} // namespace

NoticeAnswer MsgBoxFormNoticeResponder(const NoticeRequest& request) {
    if (!MsgBoxForm) {
        // Without the form the notice becomes a plain box (the check box keeps its state).
        SetNoticeResponder({});
        NoticeAnswer a = RunNoticeBox(request);
        SetNoticeResponder(MsgBoxFormNoticeResponder);
        return a;
    }
    const QString text = QString::fromStdU16String(request.text);
    if (request.mode == NoticeYesNo)
        MsgBoxForm->SetupYesNoMessageDefault(request.alwaysShow, text, request.defaultYes ? 1 : 0);
    else
        MsgBoxForm->SetupOkMessage(request.alwaysShow, text);
    const int result = MsgBoxForm->ShowModal();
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
    return box;
}

int MessageBoxResult(const QMessageBox& box, unsigned flags) {
    if (QAbstractButton* clicked = box.clickedButton()) {
        const int id = IdOf(box.standardButton(clicked));
        if (id != 0) return id;
    }
    return DescribeMessageBox(flags).escapeButton;
}

int QtMessageBoxResponder(const MessageBoxRequest& request) {
    std::unique_ptr<QMessageBox> box = BuildMessageBox(request, QApplication::activeWindow());
    ExecModal(*box);
    return MessageBoxResult(*box, request.flags);
}

void InstallFrameResponders() {
    SetMessageBoxResponder(QtMessageBoxResponder);
    SetNoticeResponder(MsgBoxFormNoticeResponder);
    SetPrimaryScreenSizeHook([] {
        ScreenSize size;
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            size.width = s->size().width();
            size.height = s->size().height();
        }
        return size;
    });
    SetSettingsWaitCursorHook(SetWaitCursor);
    SetFileWaitCursorHook(SetWaitCursor);
}

void UninstallFrameResponders() {
    SetMessageBoxResponder({});
    SetNoticeResponder({});
    SetPrimaryScreenSizeHook({});
    SetSettingsWaitCursorHook({});
    SetFileWaitCursorHook({});
}
