/*
 * Checks how a screen's pause mask governs its action queue and how a dialog pauses its opener and
 * reports its answer. Screens come from small imported movies, and Step moves the scene on, which
 * also carries out pending deletions. A counting action shows whether the queue ran or was
 * stopped. Dialog answers pass through the fixture's Record, which notes them and then calls an
 * optional hook, so that a test can act in the middle of a close.
 */
#include "game/core/framework/GeneralActions.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/base/ScreenTestSupport.h"

namespace ScreenTesting {
namespace {

// Counts its updates and stops; never finishes.
class CountingAction : public CActionBase {
public:
    // The action keeps references to the caller's counters, so they must outlive it. Without a
    // stop counter, Stop does nothing.
    explicit CountingAction(int& updates, int* stops = nullptr) : m_updates(updates), m_stops(stops) {}
    void Update(float) override { ++m_updates; }
    void Stop() override {
        if (m_stops) ++*m_stops;
    }

private:
    int& m_updates;
    int* m_stops;
};

class PausebleScreenTest : public GameScreenTest {
protected:
    PausebleScreenTest() {
        EXPECT_TRUE(Import(MovieXml("screen", 1, 30, "") + MovieXml("dialog", 1, 30, "") +
                           MovieXml("part", 1, 30, "") + MovieXml("plain", 1, 30, "")));
        SetClass("screen", "PausebleScreen");
        SetClass("dialog", "DialogScreen");
    }
    PausebleScreen* OpenScreen() {
        return DynamicCast<PausebleScreen>(screens.CreateScreen(u"screen", u"", true, false).Get());
    }
    // Notes the answer as "name:number", for instance "dialog:3" for No, before the hook runs, so
    // the list keeps the order of the calls even if the hook opens another dialog.
    void Record(DialogScreen* dialog, QX::DialogResult result) {
        heard.push_back(ToUtf8(dialog->GetName()) + ":" + std::to_string(result));
        if (onResult) onResult(dialog, result);
    }
    // Makes a new delegate on each call, so one dialog can be given several and each adds its own
    // entry.
    THolder<DialogScreen::ResultHandler> Recorder() { return KV::MakeDelegate(this, &PausebleScreenTest::Record); }

    std::vector<std::string> heard;
    std::function<void(DialogScreen*, QX::DialogResult)> onResult;
};

TEST_F(PausebleScreenTest, OnlyBitOneHoldsTheActionQueueButEveryBitReportsPaused) {
    struct Case {
        BoardPauseType mask;
        bool runs;
        bool paused;
    };
    // 0xEE is 1110 1110 in binary: six bits are set, and bits 0 and 4 are clear. The queue still
    // runs, so none of those six holds it, yet the screen reports itself paused.
    const Case cases[] = {
        {kPauseNone, true, false},
        {kPauseRules, true, true},
        {kPauseActions, false, true},
        {kPauseCovered, false, true},
        {BoardPauseType(0xEE), true, true},
        {kPauseSuspended, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        PausebleScreen* screen = OpenScreen();
        ASSERT_NE(screen, nullptr);
        int updates = 0;
        screen->AddAction(MakeAction<CountingAction>(updates));
        screen->SetPause(c.mask);
        Step();
        EXPECT_EQ(updates > 0, c.runs);
        EXPECT_EQ(screen->IsPaused(), c.paused);
        // The action refers to this pass's counter, so the screen and its action must be gone
        // before the counter goes out of scope.
        screen->Delete();
        Step();
    }
}

TEST_F(PausebleScreenTest, RestoreGivesBackTheSavedMaskAndTimeChannelOnce) {
    PausebleScreen* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    screen->SetPause(kPauseRules);
    screen->SetTimeChannel(3);
    screen->SavePauseState();
    // Mask and channel both change after the save, so getting kPauseRules and 3 back can only come
    // from the saved state.
    screen->SetPause(kPauseSuspended);
    screen->SetTimeChannel(1);
    screen->RestorePauseState();
    EXPECT_EQ(screen->GetPause(), kPauseRules);
    EXPECT_EQ(screen->GetTimeChannel(), 3);
    // A second restore (and one without a save) gives 0 and channel -1.
    screen->RestorePauseState();
    EXPECT_EQ(screen->GetPause(), kPauseNone);
    EXPECT_EQ(screen->GetTimeChannel(), -1);
}

TEST_F(PausebleScreenTest, DestroyingTheScreenStopsItsActions) {
    PausebleScreen* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    int updates = 0, stops = 0;
    screen->AddAction(MakeAction<CountingAction>(updates, &stops));
    screen->Delete();
    // Delete alone does not finish the removal; the steps carry it out. The second one would show
    // a repeated Stop, as the count must be exactly 1.
    Step();
    Step();
    EXPECT_EQ(stops, 1);
}

TEST_F(PausebleScreenTest, TheOpenerIsPausedAndHearsTheAnswerOnce) {
    PausebleScreen* opener = OpenScreen();
    ASSERT_NE(opener, nullptr);
    DialogScreen* dialog = OpenDialog(u"dialog", opener, Recorder());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(opener->GetPause(), kPauseCovered);
    EXPECT_FALSE(dialog->GetVisible());
    // The result is set before closing because Close is what reports it. The second Close adds no
    // entry, so the opener hears a single answer.
    dialog->SetResult(QX::No);
    dialog->Close(false);
    dialog->Close(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog:3"}));
}

// Both ways to fail are tried: a name without a definition, and a movie whose class is not a
// dialog. The opener may be paused only once the dialog exists, or nothing would be left to wake
// it.
TEST_F(PausebleScreenTest, AnOpenerWhoseDialogCannotBeMadeKeepsRunning) {
    PausebleScreen* opener = OpenScreen();
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(OpenDialog(u"missing", opener, Recorder()), nullptr);
    EXPECT_EQ(OpenDialog(u"plain", opener, Recorder()), nullptr);  // not a dialog
    EXPECT_EQ(opener->GetPause(), kPauseNone);
}

TEST_F(PausebleScreenTest, AHandlerMayOpenAnotherDialogBeforeTheFirstStartsClosing) {
    DialogScreen* first = OpenDialog(u"dialog", nullptr, Recorder());
    ASSERT_NE(first, nullptr);
    first->Show(false);
    Import(MovieXml("second", 1, 30, ""));
    SetClass("second", "DialogScreen");
    std::vector<int32_t> statesDuringHandlers;
    DialogScreen* second = nullptr;
    onResult = [&](DialogScreen* dialog, QX::DialogResult) {
        // The state is noted during the call, because after Close returns it would read closed in
        // any case.
        statesDuringHandlers.push_back(dialog->GetRequestedState());
        // The handler runs twice for the first dialog, and the check for an existing second one
        // keeps the later call from opening another.
        if (dialog == first && !second) second = OpenDialog(u"second", nullptr, Recorder());
    };
    first->GetResultDelegates().Add(Recorder());
    first->Close(true);
    ASSERT_NE(second, nullptr);
    // Two entries come from two recorders, the one given to OpenDialog and the one added above.
    // The number is 0 because no result was set.
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog:0", "dialog:0"}));
    for (int32_t state : statesDuringHandlers) EXPECT_NE(state, kScreenClosed);
    EXPECT_EQ(first->GetRequestedState(), kScreenClosed);
    EXPECT_NE(second->GetRequestedState(), kScreenClosed);
}

// OnLoad receives a reference to the object that has loaded. A child's load must not count as the
// dialog's own, or the hook would run again for each child.
TEST_F(PausebleScreenTest, TheDialogLoadHookRunsForItsOwnLoadOnly) {
    struct HookedDialog : DialogScreen {
        int loads = 0;
        void OnLoaded() override { ++loads; }
    };
    HookedDialog dialog;
    dialog.OnLoad(WeakRef<Instance_Base>(AddMovie(Root(), "child")));
    EXPECT_EQ(dialog.loads, 0);
    dialog.OnLoad(dialog.GetWeakRef());
    EXPECT_EQ(dialog.loads, 1);
}

}  // namespace
}  // namespace ScreenTesting
