/*
 * Drives StartDarkFade with imported movies and checks how the fade takes the game from one screen
 * to the next. Each test opens its screens, starts the fade, steps frames by hand and then asks
 * the screen manager what is still open. The fade must load before its time counts: the screens
 * change half a second after the load and the fade ends half a second later. The test screen keeps
 * the messages it gets, and the fixture's event list keeps the order of the fade's two
 * notifications.
 */
#include "engine/core/app/EngineManager.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/base/ScreenTestSupport.h"

// A screen that opens itself on its load and records the messages it gets.
class ShowingTestScreen : public PausebleScreen {
    TARN_DECLARE_CLASS(ShowingTestScreen)

public:
    // Keeps each message as "message=argument", so a fade started with "Stage1_1" shows up as
    // "OnLoad=Stage1_1".
    void OnMessage(const TarnEngine::WString& message, const TarnEngine::WString& argument) override {
        messages.push_back(TarnEngine::ToUtf8(message + u"=" + argument));
    }
    std::vector<std::string> messages;

protected:
    // Without this the screen would stay hidden after loading, and tests that hide it again or
    // check its visibility would prove nothing.
    void OnLoaded() override { Show(false); }
};

TARN_IMPLEMENT_INSTANCE_CLASS(ShowingTestScreen, PausebleScreen, u"ShowingTestScreen", nullptr)

namespace ScreenTesting {
namespace {

// Frames of an eighth of a second add up exactly.
constexpr float kFrame = 0.125f;

class FadeChangerTest : public GameScreenTest {
protected:
    // The movies are imported first because SetClass refers to them by name. The label "hide" on
    // DarkFade's second frame is what UntilLoaded waits for.
    FadeChangerTest() {
        EXPECT_TRUE(Import(MovieXml("DarkFade", 3, 30, "<Label name=\"hide\" frame=\"2\"/>") +
                           MovieXml("Menu", 1, 30, "") + MovieXml("Level", 1, 30, "") + MovieXml("Ask", 1, 30, "")));
        SetClass("Menu", "ShowingTestScreen");
        SetClass("Level", "ShowingTestScreen");
        SetClass("Ask", "DialogScreen");
    }
    // The three frames give the new screen time to load before a test uses it. The result is null
    // if the definition makes something other than a ShowingTestScreen.
    ShowingTestScreen* Open(const char16_t* name) {
        auto* screen = DynamicCast<ShowingTestScreen>(screens.CreateScreen(name, u"", false, true).Get());
        Frames(3, kFrame);
        return screen;
    }
    // Frames until the fade has loaded (it stands on "hide").
    void UntilLoaded(FadeChanger& fade) {
        // The limit of five frames turns a fade that never loads into a failure instead of an
        // endless loop.
        for (int i = 0; i < 5 && fade.GetCurrentLabel() != u"hide"; ++i) Frame(kFrame);
        ASSERT_EQ(fade.GetCurrentLabel(), u"hide");
    }
    void Note(const char* what) { events.push_back(what); }
    void Switched() { Note("switched"); }
    void Finished() { Note("finished"); }
    // Both delegates write to the fixture's list, so the order of its entries is the order of the
    // calls. Call this before stepping frames, or early events are missed.
    void Watch(FadeChanger& fade) {
        fade.GetSwitchedDelegates().Add(KV::MakeDelegate(this, &FadeChangerTest::Switched));
        fade.GetFinishedDelegates().Add(KV::MakeDelegate(this, &FadeChangerTest::Finished));
    }

    TarnEngine::EngineManager engine{true};
    std::vector<std::string> events;
};

TEST_F(FadeChangerTest, TheScreensChangeHalfASecondAfterTheLoadAndTheFadeEndsASecondAfterIt) {
    ShowingTestScreen* menu = Open(u"Menu");
    ASSERT_NE(menu, nullptr);
    // The arguments are the screen to leave, the screen to open, the screen to pause meanwhile,
    // whether the left screen is kept, and the argument of the target's OnLoad message.
    FadeChanger* fade = StartDarkFade(u"Menu", u"Level", menu, false, u"Stage1_1");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(menu->GetPause(), kPauseCovered);
    EXPECT_EQ(GetRunningFadeChanger(), fade);
    Watch(*fade);
    UntilLoaded(*fade);
    EXPECT_FLOAT_EQ(fade->GetOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(fade->GetPosition().x, 512.0f);
    // Summed frame time since the load when each event came; an action's
    // follow-up starts at the pass after it ends, so each step may lag a frame.
    constexpr float kSmall = 1.0f / 64.0f;
    std::vector<float> timeOf;
    float elapsed = 0.0f;
    // 80 frames of 1/64 s make 1.25 s, which goes past the latest end allowed below, 1 + 3/64 s.
    // Sixty-fourths add up exactly in a float, so the bounds need no tolerance.
    for (int frame = 0; frame < 80; ++frame) {
        // Events that arrive during this frame are those past the old size, and they get the time
        // at the frame's end.
        const size_t before = events.size();
        Frame(kSmall);
        elapsed += kSmall;
        for (size_t i = before; i < events.size(); ++i) timeOf.push_back(elapsed);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"switched", "finished"}));
    ASSERT_EQ(timeOf.size(), 2u);
    EXPECT_GE(timeOf[0], 0.5f);
    EXPECT_LE(timeOf[0], 0.5f + 2 * kSmall);
    EXPECT_GE(timeOf[1], 1.0f);
    EXPECT_LE(timeOf[1], 1.0f + 3 * kSmall);
    EXPECT_EQ(GetRunningFadeChanger(), nullptr);
    EXPECT_FALSE(screens.HasScreen(u"DarkFade"));
    auto* level = DynamicCast<ShowingTestScreen>(screens.FindScreen(u"Level"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->messages, (std::vector<std::string>{"OnLoad=Stage1_1"}));
    EXPECT_EQ(screens.FindScreen(u"Menu"), nullptr);
}

// The first fade is still running, so the second start returns null. The menu's mask stays clear,
// which means the refusal has to come before the pause; otherwise the menu would stay covered with
// no fade to replace it.
TEST_F(FadeChangerTest, ASecondFadeIsRefusedWithoutPausingItsScreen) {
    ShowingTestScreen* menu = Open(u"Menu");
    ASSERT_NE(StartDarkFade(u"", u"Level", nullptr, false, u""), nullptr);
    EXPECT_EQ(StartDarkFade(u"Menu", u"Level", menu, false, u""), nullptr);
    EXPECT_EQ(menu->GetPause(), kPauseNone);
}

TEST_F(FadeChangerTest, WithoutADarkFadeDefinitionNothingIsTouched) {
    Library().RemoveDefinition(u"DarkFade");
    ShowingTestScreen* menu = Open(u"Menu");
    EXPECT_EQ(StartDarkFade(u"Menu", u"Level", menu, false, u""), nullptr);
    EXPECT_EQ(menu->GetPause(), kPauseNone);
    EXPECT_EQ(GetRunningFadeChanger(), nullptr);
}

TEST_F(FadeChangerTest, AnEmptyLeaveNameClosesNothing) {
    ShowingTestScreen* menu = Open(u"Menu");
    ASSERT_NE(StartDarkFade(u"", u"Level", nullptr, false, u""), nullptr);
    // Twelve frames are 1.5 s, enough for the load and the one-second fade.
    Frames(12, kFrame);
    EXPECT_EQ(screens.FindScreen(u"Menu"), menu);
    EXPECT_NE(screens.FindScreen(u"Level"), nullptr);
}

// Only "Menu" is named as the screen to leave, yet the dialog on top of it closes as well. Its
// listeners hear Ok, the result of a dialog on which SetResult was not called.
TEST_F(FadeChangerTest, LeavingClosesEveryOpenScreenAndAnOpenDialogAnswers) {
    ShowingTestScreen* menu = Open(u"Menu");
    DialogScreen* ask = OpenDialog(u"Ask", menu, THolder<DialogScreen::ResultHandler>());
    ASSERT_NE(ask, nullptr);
    ask->Show(false);
    // Starts at a value other than the expected one, so that a listener that is never called fails
    // the test.
    QX::DialogResult heard = QX::Buy;
    struct Listener {
        QX::DialogResult* heard;
        void OnResult(DialogScreen*, QX::DialogResult result) { *heard = result; }
    } listener{&heard};
    ask->GetResultDelegates().Add(KV::MakeDelegate(&listener, &Listener::OnResult));
    ASSERT_NE(StartDarkFade(u"Menu", u"Level", menu, false, u""), nullptr);
    Frames(12, kFrame);
    EXPECT_EQ(heard, QX::Ok);
    EXPECT_EQ(screens.FindScreen(u"Menu"), nullptr);
    EXPECT_EQ(screens.FindScreen(u"Ask"), nullptr);
    EXPECT_NE(screens.FindScreen(u"Level"), nullptr);
}

TEST_F(FadeChangerTest, KeepingThePreviousScreenHidesItAndReusesAnOpenTarget) {
    ShowingTestScreen* menu = Open(u"Menu");
    ShowingTestScreen* level = Open(u"Level");
    // Hidden and paused beforehand, so that the checks below can tell what the fade changes on an
    // open target (it becomes visible) from what it leaves alone (its pause mask).
    level->SetVisible(false);
    level->SetPause(kPauseRules);
    ASSERT_NE(StartDarkFade(u"Menu", u"Level", nullptr, true, u"again"), nullptr);
    Frames(12, kFrame);
    EXPECT_EQ(screens.FindScreen(u"Menu"), menu);
    EXPECT_FALSE(menu->GetVisible());
    EXPECT_EQ(screens.FindScreen(u"Level"), level);
    EXPECT_TRUE(level->GetVisible());
    EXPECT_EQ(level->messages, (std::vector<std::string>{"OnLoad=again"}));
    EXPECT_EQ(level->GetPause(), kPauseRules);
}

TEST_F(FadeChangerTest, ChangingToTheSameNameRestartsTheScreen) {
    ShowingTestScreen* level = Open(u"Level");
    // A weak reference shows that the old screen is gone. Comparing raw pointers would not, since
    // a new object may get the old address.
    const WeakRef<ShowingTestScreen> old(level);
    ASSERT_NE(StartDarkFade(u"Level", u"Level", level, false, u"Stage1_2"), nullptr);
    Frames(12, kFrame);
    auto* fresh = DynamicCast<ShowingTestScreen>(screens.FindScreen(u"Level"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(old);
    EXPECT_EQ(fresh->GetPause(), kPauseNone);
    EXPECT_EQ(fresh->messages, (std::vector<std::string>{"OnLoad=Stage1_2"}));
}

// After 1.5 s an ordinary fade would have ended. This one is still the running one at full
// opacity, so the picture stays dark while the program quits. The list of open screens is empty
// although the fade lives.
TEST_F(FadeChangerTest, AnEmptyTargetEndsTheGameAndStaysDark) {
    ShowingTestScreen* menu = Open(u"Menu");
    FadeChanger* fade = StartDarkFade(u"Menu", u"", menu, false, u"");
    ASSERT_NE(fade, nullptr);
    Frames(12, kFrame);
    EXPECT_TRUE(engine.IsQuitRequested());
    EXPECT_EQ(GetRunningFadeChanger(), fade);
    EXPECT_FLOAT_EQ(fade->GetOpacity(), 1.0f);
    EXPECT_TRUE(screens.GetOpenScreens().empty());
}

TEST_F(FadeChangerTest, APausedFadeLoadsButLetsNoTimePass) {
    FadeChanger* fade = StartDarkFade(u"", u"Level", nullptr, false, u"");
    ASSERT_NE(fade, nullptr);
    Watch(*fade);
    fade->SetPaused(true);
    UntilLoaded(*fade);
    // 20 frames are 2.5 s, more than a whole fade, and neither the opacity nor the events move.
    // After the pause ends, 1.25 s are enough for both events, so the fade then runs from its
    // start.
    Frames(20, kFrame);
    EXPECT_FLOAT_EQ(fade->GetOpacity(), 0.0f);
    EXPECT_TRUE(events.empty());
    fade->SetPaused(false);
    Frames(10, kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"switched", "finished"}));
}

// The counterpart of the refusal test: the same kind of call succeeds after 1.5 s, because the
// first fade has ended by then.
TEST_F(FadeChangerTest, ANewFadeMayStartOnceTheOldOneHasEnded) {
    ASSERT_NE(StartDarkFade(u"", u"Level", nullptr, false, u""), nullptr);
    Frames(12, kFrame);
    EXPECT_NE(StartDarkFade(u"Level", u"Menu", nullptr, false, u""), nullptr);
}

}  // namespace
}  // namespace ScreenTesting
