#pragma once
// The one seam through which every message box and modal question passes.
// The forms library installs a responder that shows a real box; tests install
// a scripted one, so no test ever waits on a window.

#include <functional>
#include <string>
#include <vector>

#include "platform/WideString.h"

// Windows message-box flags the design passes around (buttons, icons, default button).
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

using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;

// Installs the responder; an empty one restores the headless default (the
// default button, text written to standard error).
void SetMessageBoxResponder(MessageBoxResponder responder);

// Shows a message box captioned with the product's display name; returns the
// pressed button (1 OK, 2 Cancel, 6 Yes, 7 No).
int ShowMessageBox(const WideString& text, unsigned flags);
int ShowMessageBoxCaption(const WideString& text, const WideString& caption, unsigned flags);
// One OK button, no icon.
void ShowInfoMessage(const WideString& text);

// The button a box with these flags returns when it is simply confirmed.
int DefaultButtonFor(unsigned flags);

// A responder for tests and command-line tools: answers from a queue, then
// with the default button, and records every box it was asked.
class ScriptedMessageBoxes {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void Answer(int button) { answers_.push_back(button); }
    const std::vector<MessageBoxRequest>& Asked() const { return asked_; }
    std::vector<std::string> AskedTexts() const; // UTF-8
    void Clear() { asked_.clear(); answers_.clear(); }

private:
    std::vector<int> answers_;
    std::vector<MessageBoxRequest> asked_;
};
