/*
 * Passes notices to the installed UI services; the switchable form skips disabled notices and
 * stores the check box's state right away.
 */
#include "app/Notices.h"

#include <utility>

#include "app/Settings.h"
#include "platform/UiServices.h"

NoticeAnswer RunNoticeBox(const NoticeRequest& request) { return Ui().Notice(request); }

NoticeAnswer RunSwitchableNotice(bool enabled, std::string_view section, std::string_view key, int mode,
                                 const WideString& text, bool defaultYes) {
    // Result 0 tells callers the box was skipped.
    if (!enabled) return NoticeAnswer{0, false};
    NoticeAnswer a = RunNoticeBox(NoticeRequest{mode, text, true, defaultYes});
    WriteSettingInt(section, key, a.alwaysShow ? 1 : 0);
    return a;
}
