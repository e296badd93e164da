#pragma once
// The real message boxes and notices of the windowed UI services.

#include <memory>

#include "platform/MessageBox.h"
#include "platform/UiServices.h"

class QMessageBox;
class QWidget;

// The box a request asks for: caption, text, buttons, icon, default and escape button.
std::unique_ptr<QMessageBox> BuildMessageBox(const MessageBoxRequest& request, QWidget* parent);
// The code of the button that closed the box (1, 2, 6 or 7); the escape
// button's code when none was pressed.
int MessageBoxResult(const QMessageBox& box, unsigned flags);
// Shows the box modally (through the modal dialog seam) and returns the pressed button.
int ShowQtMessageBox(const MessageBoxRequest& request);

// Shows a notice in MsgBoxForm (a plain box when the form does not exist).
NoticeAnswer ShowMsgBoxFormNotice(const NoticeRequest& request);
// A notice as a plain box through the installed services' message boxes.
NoticeAnswer PlainNoticeBox(const NoticeRequest& request);
