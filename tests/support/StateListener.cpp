/*
 * Compares process-wide state at the start and end of each test and reports what the test left
 * changed. SharedState::Now takes one snapshot: the family globals, the language texts and
 * settings, and the chart picture size, each only when its watch macro is defined, plus the live
 * shared blocks and the installed UI services. Groups that are not compiled in keep their defaults
 * in both snapshots, so they always compare equal. StateListener takes one snapshot when a test
 * starts and another when it ends, and adds one failure for each group that differs.
 * InstallStateListener appends it to gtest at most once per process.
 */
#include "StateListener.h"

#include <string>
#include <vector>

#include "platform/SharedBlocks.h"
#include "platform/UiServices.h"
#include "platform/WideString.h"
// Each test program links only its folder and those below (tests/CMakeLists.txt
// says which state its folder can reach).
#ifdef KG_TEST_WATCH_LANGUAGE
#include "app/Language.h"
#include "SettingsSnapshot.h"
#endif
#ifdef KG_TEST_WATCH_FAMILY
#include "model/ChangeState.h"
#include "model/DuplicateTests.h"
#include "model/Person.h"
#endif
#ifdef KG_TEST_WATCH_CHARTS
#include "charts/ChartState.h"
#include "charts/PictureSize.h"
#endif

namespace kgtest {
namespace {

// The pointers are kept only to compare identity and are never dereferenced, so a test that swaps
// in a different list or person fails even when the contents match.
struct SharedState {
    const void* familyList = nullptr;
    const void* currentPerson = nullptr;
    std::size_t persons = 0;
    std::size_t sharedBlocks = 0;
    const void* hitList = nullptr;
    int refusedPairs = 0;
    int modified = 0;
    int autoSavePending = 0;
    std::vector<WideString> langConstants;
    std::string langName;
    int langId = 0;
    const UiServices* ui = nullptr;
    int printerOrientation = 0;
    bool tipsShowOnStartUp = true;
#ifdef KG_TEST_WATCH_LANGUAGE
    SettingsSnapshot settings;
#endif
    // The -1 defaults stay in both snapshots when charts are not watched, so that comparison
    // passes.
    int pictureWidth = -1;
    int pictureHeight = -1;
    int chartFrameFontSize = 0;

    static SharedState Now() {
        SharedState s;
#ifdef KG_TEST_WATCH_FAMILY
        s.familyList = FamilyList;
        // Counts persons by following Next from the first person. With the same list pointer, a
        // test that adds two persons and removes one still fails, because the count goes from 3 to
        // 4.
        for (const TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) ++s.persons;
        s.currentPerson = CurrentPerson.get();
        s.hitList = HitList;
        // Only the sum of both refused lists is kept, so one pair added to one list and one
        // removed from the other would still compare equal.
        s.refusedPairs = RefusedFirst.Count() + RefusedSecond.Count();
        s.modified = ModifiedFlag;
        s.autoSavePending = AutoSavePending;
#endif
#ifdef KG_TEST_WATCH_LANGUAGE
        s.langConstants = LangConstants;
        s.langName = CurrentLangName;
        s.langId = CurrentLangID;
        s.settings = SettingsSnapshot::Now();
#endif
#ifdef KG_TEST_WATCH_CHARTS
        s.pictureWidth = PictureWidth;
        s.pictureHeight = PictureHeight;
        s.chartFrameFontSize = ChartFrameFontSize;
#endif
        // The leak check cannot see into shared blocks; a block still mapped
        // holds something read that was never freed.
        s.sharedBlocks = shared_blocks::LiveBlocks();
        // The address of the installed services shows whether another object was installed; the
        // two values read through it show whether the same object was changed.
        s.ui = &Ui();
        s.printerOrientation = Ui().PrinterOrientation();
        s.tipsShowOnStartUp = Ui().TipsShowOnStartUp();
        return s;
    }
};

class StateListener : public ::testing::EmptyTestEventListener {
public:
    // Overwritten at each start, so every test is compared only with its own starting state.
    void OnTestStart(const ::testing::TestInfo&) override { before_ = SharedState::Now(); }

    // Runs before the result printer's own end event, so a failure here is the test's.
    void OnTestEnd(const ::testing::TestInfo&) override {
        const SharedState after = SharedState::Now();
        EXPECT_TRUE(after.familyList == before_.familyList && after.persons == before_.persons)
            << "the test left the family list changed (close the family at its end)";
        EXPECT_TRUE(after.sharedBlocks == before_.sharedBlocks)
            << "the test left shared blocks mapped (" << before_.sharedBlocks << " before, " << after.sharedBlocks
            << " after): free every family, person and text it read";
        EXPECT_TRUE(after.hitList == before_.hitList) << "the test left the hit list changed";
        EXPECT_TRUE(after.currentPerson == before_.currentPerson) << "the test left CurrentPerson changed";
        EXPECT_TRUE(after.refusedPairs == before_.refusedPairs) << "the test left refused merge pairs behind";
        EXPECT_TRUE(after.modified == before_.modified && after.autoSavePending == before_.autoSavePending)
            << "the test left the modified flag changed (ClearModified at its end)";
        EXPECT_TRUE(after.langConstants == before_.langConstants && after.langName == before_.langName &&
                    after.langId == before_.langId)
            << "the test left the language texts changed";
        EXPECT_TRUE(after.pictureWidth == before_.pictureWidth && after.pictureHeight == before_.pictureHeight)
            << "the test left the export's picture size changed";
        EXPECT_TRUE(after.chartFrameFontSize == before_.chartFrameFontSize)
            << "the test left ChartFrameFontSize changed";
        EXPECT_TRUE(after.ui == before_.ui) << "the test left other UI services installed";
        EXPECT_TRUE(after.printerOrientation == before_.printerOrientation &&
                    after.tipsShowOnStartUp == before_.tipsShowOnStartUp)
            << "the test left the UI services' printer or tips switch changed (hold a ScriptedUi)";
#ifdef KG_TEST_WATCH_LANGUAGE
        const std::vector<std::string> changed = before_.settings.Differences(after.settings);
        if (!changed.empty()) {
            std::string keys;
            // Joins the keys with ", ", for example "Dateien/Familien, AutoSaveTimerEnabled".
            for (const std::string& key : changed) keys += (keys.empty() ? "" : ", ") + key;
            ADD_FAILURE() << "the test left settings globals changed (hold a kgtest::ScopedSettings): " << keys;
            // Put back, so that the next test starts as this one did and fails only for itself.
            before_.settings.Restore();
        }
#endif
    }

private:
    SharedState before_;
};

} // namespace

// The static flag makes repeated calls do nothing, so the listener never reports each failure
// twice; gtest owns the appended listener.
void InstallStateListener() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateListener);
}

} // namespace kgtest
