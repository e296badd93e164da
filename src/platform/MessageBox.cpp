#include "platform/MessageBox.h"

#include "platform/Product.h"

#include <cstdio>

namespace {

MessageBoxResponder& Responder() {
    static MessageBoxResponder r;
    return r;
}

} // namespace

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

void SetMessageBoxResponder(MessageBoxResponder responder) { Responder() = std::move(responder); }

int ShowMessageBoxCaption(const WideString& text, const WideString& caption, unsigned flags) {
    MessageBoxRequest req{text, caption, flags};
    if (Responder()) return Responder()(req);
    std::fprintf(stderr, "%s\n", WideToUtf8(text).c_str());
    return DefaultButtonFor(flags);
}

int ShowMessageBox(const WideString& text, unsigned flags) {
    return ShowMessageBoxCaption(text, AsciiToWide(ProductDisplayName), flags);
}

void ShowInfoMessage(const WideString& text) { ShowMessageBox(text, MB_OK); }

ScriptedMessageBoxes::ScriptedMessageBoxes() {
    SetMessageBoxResponder([this](const MessageBoxRequest& r) {
        asked_.push_back(r);
        if (!answers_.empty()) {
            int a = answers_.front();
            answers_.erase(answers_.begin());
            return a;
        }
        return DefaultButtonFor(r.flags);
    });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() { SetMessageBoxResponder({}); }

std::vector<std::string> ScriptedMessageBoxes::AskedTexts() const {
    std::vector<std::string> out;
    for (const auto& r : asked_) out.push_back(WideToUtf8(r.text));
    return out;
}
