#include "app/MsgBoxFlags.h"

#include "platform/MessageBox.h"

MessageBoxLayout DescribeMessageBox(unsigned flags) {
    MessageBoxLayout layout;
    switch (flags & 0xF) {
    case MB_OKCANCEL: layout.buttons = {IDOK, IDCANCEL}; break;
    case MB_YESNOCANCEL: layout.buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: layout.buttons = {IDYES, IDNO}; break;
    default: layout.buttons = {IDOK}; break;
    }
    switch (flags & 0xF0) {
    case MB_ICONHAND: layout.icon = MessageBoxIcon::Stop; break;
    case MB_ICONQUESTION: layout.icon = MessageBoxIcon::Question; break;
    case MB_ICONEXCLAMATION: layout.icon = MessageBoxIcon::Exclamation; break;
    case MB_ICONASTERISK: layout.icon = MessageBoxIcon::Information; break;
    default: break;
    }
    // The same button the headless seam confirms.
    layout.defaultButton = DefaultButtonFor(flags);
    // Cancel when there is one; a Yes/No box answers No, so closing it never
    // counts as consent; an OK box answers OK.
    layout.escapeButton = layout.buttons.back() == IDCANCEL ? IDCANCEL
                          : layout.buttons.size() == 2 && layout.buttons[1] == IDNO ? IDNO
                                                                                     : IDOK;
    return layout;
}
