#pragma once
// Notices the user may turn off: an OK or Yes/No box with the check box
// "immer anzeigen". The windowed UI services show MsgBoxForm; the headless
// ones a plain box through ShowMessageBox, so scripted message boxes answer
// it in tests and the check box keeps its state.

#include <string_view>

#include "platform/UiServices.h"
#include "platform/WideString.h"

// Shows the notice through the installed UI services.
NoticeAnswer RunNoticeBox(const NoticeRequest& request);

// The whole protocol: nothing while enabled is false; otherwise shows the box
// and writes the check box's state under section/key at once.
NoticeAnswer RunSwitchableNotice(bool enabled, std::string_view section, std::string_view key, int mode,
                                 const WideString& text, bool defaultYes = false);

// An OK notice kept in setting (0 = off); returns the box's result, 0 when skipped.
template <class T>
int ShowOkNotice(T& setting, std::string_view section, std::string_view key, const WideString& text) {
    NoticeAnswer a = RunSwitchableNotice(setting != 0, section, key, NoticeOk, text);
    if (a.result != 0) setting = a.alwaysShow ? 1 : 0;
    return a.result;
}

// A Yes/No notice kept in setting; true when the caller goes on: the notice
// is off or the user said Yes. Closing the box counts as No.
template <class T>
bool ConfirmNotice(T& setting, std::string_view section, std::string_view key, const WideString& text,
                   bool defaultYes = false) {
    NoticeAnswer a = RunSwitchableNotice(setting != 0, section, key, NoticeYesNo, text, defaultYes);
    if (a.result == 0) return true;
    setting = a.alwaysShow ? 1 : 0;
    return a.result == 6;
}
