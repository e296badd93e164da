#pragma once
// The real message boxes behind the message-box seam, and the installation
// of everything the forms library puts behind the program's seams.

#include <memory>

#include "app/Notices.h"
#include "platform/MessageBox.h"

class QMessageBox;
class QWidget;

// The box a request asks for: caption, text, buttons, icon, default and escape button.
std::unique_ptr<QMessageBox> BuildMessageBox(const MessageBoxRequest& request, QWidget* parent);
// The code of the button that closed the box (1, 2, 6 or 7); the escape
// button's code when none was pressed.
int MessageBoxResult(const QMessageBox& box, unsigned flags);
// Shows the box modally (through the modal dialog seam) and returns the pressed button.
int QtMessageBoxResponder(const MessageBoxRequest& request);

// Shows a notice in MsgBoxForm (a plain box when the form does not exist).
NoticeAnswer MsgBoxFormNoticeResponder(const NoticeRequest& request);

// Installs the real message boxes, the check-box notices (MsgBoxForm), the
// screen answer of the settings and the wait cursor of the settings and the
// file code. (The progress window installs itself when it is created, the
// main window its placement and its progress bar.)
void InstallFrameResponders();
// Removes them again (before the forms and the application end).
void UninstallFrameResponders();
