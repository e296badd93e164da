/*
 * Every message box goes through ShowMessageBoxCaption, which hands text, caption and flags to the
 * installed UI services and returns their answer. ShowMessageBox supplies the product name as the
 * caption, and DefaultButtonFor predicts the answer a box gives when it is simply confirmed.
 */
#include "platform/MessageBox.h"

#include "platform/Product.h"
#include "platform/UiServices.h"

// The low four bits pick the button set and bits 8 to 11 the default button. For example,
// MB_YESNOCANCEL | MB_DEFBUTTON3 (0x203) gives IDCANCEL, and any unlisted button set gives IDOK.
int DefaultButtonFor(unsigned flags) {
    const unsigned buttons = flags & 0xF;
    const unsigned def = flags & 0xF00;
    switch (buttons) {
    case MB_OKCANCEL: return def == MB_DEFBUTTON2 ? IDCANCEL : IDOK;
    case MB_YESNOCANCEL: return def == MB_DEFBUTTON2 ? IDNO : def == MB_DEFBUTTON3 ? IDCANCEL : IDYES;
    case MB_YESNO: return def == MB_DEFBUTTON2 ? IDNO : IDYES;
    default: return IDOK;
    }
}

int ShowMessageBoxCaption(const WideString& text, const WideString& caption, unsigned flags) {
    return Ui().MessageBox(MessageBoxRequest{text, caption, flags});
}

int ShowMessageBox(const WideString& text, unsigned flags) {
    return ShowMessageBoxCaption(text, AsciiToWide(ProductDisplayName), flags);
}

void ShowInfoMessage(const WideString& text) { ShowMessageBox(text, MB_OK); }
