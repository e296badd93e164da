#pragma once
// The person sheet's form on a family of its own, opened modally with a
// scripted answer: the fixture the sheet's form tests share.

#include <functional>

#include <QDialog>

#include "FrameUiTestSupport.h"
#include "SheetTestSupport.h"
#include "editing/EditingHost.h"
#include "editing/ui/BlattForm.h"
#include "model/Person.h"

namespace sheettest {

class SheetFormTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        fftest::ResetFamilyState();
        CreateAppForm(BlattForm);
        BlattForm->ShiftHeld = [this] { return shift_; };
    }
    void TearDown() override {
        ClearPersonRefList();
        fftest::ResetFamilyState();
        FrameUiTest::TearDown();
    }
    TBlattForm& Form() { return *BlattForm; }
    int Open(std::function<void(TBlattForm&)> action) {
        ui_.Answer([action](QDialog& d) { action(static_cast<TBlattForm&>(d)); });
        return Form().ShowModal();
    }

    ScopedSheetSettings settings_{1, 0, 0};
    RecordingHost host_;
    ScopedEditingHost scopedHost_{host_};
    bool shift_ = false;
};

} // namespace sheettest
