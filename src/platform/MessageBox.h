#pragma once
// Message boxes. Every box goes through the installed UI services
// (platform/UiServices.h): the program shows a real box, tests answer from a
// script (ScriptedUi), so no test ever waits on a window.

#include "platform/WideString.h"

// Message-box flags the callers pass around (buttons, icons, default button),
// with their Windows values.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    WideString text;
    WideString caption;
    unsigned flags = 0;
};

// Shows a message box captioned with the product's display name; returns the
// pressed button (1 OK, 2 Cancel, 6 Yes, 7 No).
int ShowMessageBox(const WideString& text, unsigned flags);
int ShowMessageBoxCaption(const WideString& text, const WideString& caption, unsigned flags);
// One OK button, no icon.
void ShowInfoMessage(const WideString& text);

// The button a box with these flags returns when it is simply confirmed.
int DefaultButtonFor(unsigned flags);
