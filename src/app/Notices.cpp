#include "app/Notices.h"

#include <utility>

#include "app/Settings.h"
#include "platform/MessageBox.h"

namespace {
NoticeResponder& Responder() {
    static NoticeResponder r;
    return r;
}
} // namespace

void SetNoticeResponder(NoticeResponder responder) { Responder() = std::move(responder); }

NoticeAnswer RunNoticeBox(const NoticeRequest& request) {
    if (Responder()) return Responder()(request);
    const unsigned flags = request.mode == NoticeYesNo
                               ? MB_YESNO | MB_ICONQUESTION | (request.defaultYes ? 0u : unsigned(MB_DEFBUTTON2))
                               : MB_OK | MB_ICONASTERISK;
    return NoticeAnswer{ShowMessageBox(request.text, flags), request.alwaysShow};
}

NoticeAnswer RunSwitchableNotice(bool enabled, std::string_view section, std::string_view key, int mode,
                                 const WideString& text, bool defaultYes) {
    if (!enabled) return NoticeAnswer{0, false};
    NoticeAnswer a = RunNoticeBox(NoticeRequest{mode, text, true, defaultYes});
    WriteSettingInt(section, key, a.alwaysShow ? 1 : 0);
    return a;
}
