/*
 * Drives three yes/no dialogs through real button clicks and checks what each answer does to the
 * player profile, the screen below and the running fade. A test opens a dialog through the
 * fixture, which collects the delivered answers in `results`, then clicks and advances frames with
 * `Tick`. Two dialogs can leave through a fade, so their answer is recorded at the click but
 * delivered some frames later. The in-game one delivers its answer within the click and suspends
 * the screen below meanwhile.
 */
#include "game/screens/level/InGameTimedScreen.h"
#include "game/screens/level/SkipTutorialScreen.h"
#include "game/screens/level/TimedScreen.h"
#include "game/screens/map/CutsceneTestSupport.h"

namespace ScreenTesting {
namespace {

class TimedDialogsTest : public ScreenSoundsWorldTest {
protected:
    TimedDialogsTest() {
        const std::string buttons = TrackXml("YesButton", "btn", 0, 2) + TrackXml("NoButton", "btn", 0, 2, 2) +
                                    TrackXml("OtherButton", "btn", 0, 2, 3);
        // The buttons sit inside the `anim` child, not directly on the dialog, which is why
        // `Other` looks up the path `anim.OtherButton`.
        const std::string dialog = "<Label name=\"show\" frame=\"0\"/>" + TrackXml("anim", "anim", 0, 2);
        EXPECT_TRUE(Import(MovieXml("btn", 2, 30, "") + MovieXml("anim", 2, 30, buttons) +
                           MovieXml("DarkFade", 1, 30, "<Label name=\"hide\" frame=\"0\"/>") +
                           MovieXml("Below", 1, 30, "") + MovieXml("TimedScreen", 2, 30, dialog) +
                           MovieXml("InGameTimedScreen", 2, 30, dialog) +
                           MovieXml("DialogConfirmSkipTutorial", 2, 30, dialog)));
        SetClass("btn", "CButtonControl");
        SetClass("DarkFade", "FadeChanger");
        SetClass("Below", "PausebleScreen");
        SetClass("TimedScreen", "TimedScreen");
        SetClass("InGameTimedScreen", "InGameTimedScreen");
        SetClass("DialogConfirmSkipTutorial", "SkipTutorialScreen");
    }
    // Some tests end with a fade still running; it is removed here so that the next test starts
    // without one.
    ~TimedDialogsTest() override {
        if (FadeChanger* fade = GetRunningFadeChanger()) fade->Delete();
        ResetRunningFade();
    }
    // Appends instead of overwriting, so comparing `results` with a one-element vector catches a
    // missing answer as well as a repeated one.
    void Answered(DialogScreen*, QX::DialogResult result) { results.push_back(result); }
    PausebleScreen* OpenBelow() {
        auto* below = DynamicCast<PausebleScreen>(screens.CreateScreen(u"Below", u"", true, false).Get());
        Tick();
        return below;
    }
    // `T` has to match the class bound to `name` in the constructor; otherwise the cast yields
    // null, which callers assert against.
    template <class T>
    T* Ask(const char16_t* name, IPausable* opener) {
        T* dialog = DynamicCast<T>(OpenDialog(name, opener, KV::MakeDelegate(this, &TimedDialogsTest::Answered)));
        Tick();
        return dialog;
    }
    CButtonControl* Other(ConfirmDialogScreen& dialog) {
        return DynamicCast<CButtonControl>(dialog.FindChild(u"anim.OtherButton").Get());
    }
    bool StillAsks() { return game.TestFirstTimeList(kFirstTimeScreens, u"TimedScreen", false); }

    std::vector<QX::DialogResult> results;
};

TEST_F(TimedDialogsTest, TheTimedQuestionRecordsTheAnswerOnceAndLeavesForTheLevel) {
    struct Case {
        const char* answer;
        bool yes;
        QX::DialogResult result;
        bool untimed;
    };
    for (const Case& c : {Case{"yes", true, QX::Yes, false}, Case{"no", false, QX::No, true}}) {
        SCOPED_TRACE(c.answer);
        // Each case needs a fresh player: the first answer uses the question up for its profile,
        // and the `StillAsks` assertion would fail on the second pass.
        NewPlayer(FromUtf8(c.answer));
        ASSERT_TRUE(StillAsks());
        // Starts from the opposite of the expected value, so the check passes only if the answer
        // writes the flag: for "yes" it goes from true to false.
        game.GetCurrentProfile().untimed = !c.untimed;
        results.clear();
        PausebleScreen* below = OpenBelow();
        auto* dialog = Ask<TimedScreen>(u"TimedScreen", below);
        ASSERT_NE(dialog, nullptr);
        ClickButton(c.yes ? dialog->GetYesButton() : dialog->GetNoButton());
        EXPECT_EQ(dialog->GetResult(), c.result);
        EXPECT_FALSE(dialog->GetYesButton()->IsEnabled());
        EXPECT_FALSE(dialog->GetNoButton()->IsEnabled());
        FadeChanger* fade = GetRunningFadeChanger();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->GetLeaveName(), u"TimedScreen");
        EXPECT_EQ(fade->GetTargetName(), u"GameScreen");
        EXPECT_EQ(fade->GetLoadArgument(), u"");
        // Kept in the profile file: read back, the answer stands and the question is not asked again.
        game.LoadProfiles();
        EXPECT_FALSE(StillAsks());
        EXPECT_EQ(game.GetCurrentProfile().untimed, c.untimed);
        // Only the transition closes the dialog, with the answer given.
        const WeakRef<Instance_Base> alive(dialog);
        Tick(2);
        EXPECT_TRUE(alive);
        EXPECT_EQ(dialog->GetState(), kScreenOpen);
        EXPECT_TRUE(results.empty());
        // Enough frames for the fade to finish; by then the dialog may be gone, so it is looked up
        // by name instead of through `dialog`.
        Tick(15);
        EXPECT_EQ(results, std::vector<QX::DialogResult>{c.result});
        EXPECT_EQ(TestSupport::FindOpenScreen<TimedScreen>(u"TimedScreen"), nullptr);
        EXPECT_EQ(GetRunningFadeChanger(), nullptr);
    }
}

TEST_F(TimedDialogsTest, AnotherButtonOfTheTimedQuestionPlaysTimed) {
    // Set to true first, so that the false expected below proves a change.
    game.GetCurrentProfile().untimed = true;
    auto* dialog = Ask<TimedScreen>(u"TimedScreen", nullptr);
    ASSERT_NE(dialog, nullptr);
    ClickButton(Other(*dialog));
    EXPECT_EQ(dialog->GetResult(), QX::Ok);
    EXPECT_FALSE(game.GetCurrentProfile().untimed);
    EXPECT_FALSE(StillAsks());
    ASSERT_NE(GetRunningFadeChanger(), nullptr);
}

TEST_F(TimedDialogsTest, TheInGameQuestionHoldsTheScreenBelowAndTheFadeAndGivesThemBackOnNo) {
    PausebleScreen* below = OpenBelow();
    ASSERT_NE(below, nullptr);
    // A pause other than `kPauseNone` lets the test tell restoring the earlier state from merely
    // clearing it.
    below->SetPause(kPauseBoardControls);
    FadeChanger* fade = StartDarkFade(u"", u"Elsewhere", nullptr, false, u"");
    ASSERT_NE(fade, nullptr);
    // No opener is passed, so the dialog has to find `below` by itself.
    auto* dialog = Ask<InGameTimedScreen>(u"InGameTimedScreen", nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetSuspendedScreen(), below);
    EXPECT_EQ(below->GetPause(), kPauseSuspended);
    EXPECT_TRUE(fade->IsFadePaused());
    // Another button neither answers nor switches the buttons off.
    ClickButton(Other(*dialog));
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(dialog->GetNoButton()->IsEnabled());
    // No `Tick` follows: the answer, the restored pause and the resumed fade are all expected as
    // soon as the click returns.
    ClickButton(dialog->GetNoButton());
    EXPECT_EQ(results, std::vector<QX::DialogResult>{QX::No});
    EXPECT_EQ(below->GetPause(), kPauseBoardControls);
    EXPECT_FALSE(fade->IsFadePaused());
    EXPECT_FALSE(game.GetCurrentProfile().untimed);
}

TEST_F(TimedDialogsTest, YesOnTheInGameQuestionTurnsTheUntimedFlagOverAndAsksForAReplay) {
    PausebleScreen* below = OpenBelow();
    ASSERT_NE(below, nullptr);
    // The order matters, as the profile starts timed and carries over between passes: the first
    // Yes turns false into true, the second turns it back.
    for (bool untimed : {true, false}) {
        SCOPED_TRACE(untimed);
        results.clear();
        auto* dialog = Ask<InGameTimedScreen>(u"InGameTimedScreen", nullptr);
        ASSERT_NE(dialog, nullptr);
        ClickButton(dialog->GetYesButton());
        EXPECT_EQ(results, std::vector<QX::DialogResult>{QX::Replay});
        EXPECT_EQ(game.GetCurrentProfile().untimed, untimed);
        // The replay restarts the level: the screen below stays held.
        EXPECT_EQ(below->GetPause(), kPauseSuspended);
        Tick(10);
        // Yes leaves the screen suspended, so it is released by hand before the next pass.
        below->SetPause(kPauseNone);
    }
}

TEST_F(TimedDialogsTest, TheTutorialQuestionLeavesForTheMapOnYesAndClosesOnNo) {
    // A copy, not a reference, so the comparisons at the end see the profile as it was before
    // either answer.
    const SPlayerProfile before = game.GetCurrentProfile();
    PausebleScreen* below = OpenBelow();
    auto* dialog = Ask<SkipTutorialScreen>(u"DialogConfirmSkipTutorial", below);
    ASSERT_NE(dialog, nullptr);
    ClickButton(Other(*dialog));
    ClickButton(dialog->GetNoButton());
    // A single entry also shows that the click on the other button delivered nothing.
    EXPECT_EQ(results, std::vector<QX::DialogResult>{QX::No});
    EXPECT_EQ(GetRunningFadeChanger(), nullptr);
    // Gives the answered dialog time to close before another of the same name is opened.
    Tick(10);

    results.clear();
    dialog = Ask<SkipTutorialScreen>(u"DialogConfirmSkipTutorial", below);
    ASSERT_NE(dialog, nullptr);
    ClickButton(dialog->GetYesButton());
    EXPECT_EQ(dialog->GetResult(), QX::Yes);
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetTargetName(), u"MapScreen");
    // The result is already set at the click, but the callback is checked after the fade has had
    // time to run.
    Tick(15);
    EXPECT_EQ(results, std::vector<QX::DialogResult>{QX::Yes});
    EXPECT_EQ(game.GetCurrentProfile().untimed, before.untimed);
    EXPECT_EQ(game.GetCurrentProfile().firstTime, before.firstTime);
}

}  // namespace
}  // namespace ScreenTesting
