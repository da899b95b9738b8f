// Every screen class of the game on the demo data, in process on the manual
// clock: a screen may be closed and freed at any frame, also while the fade
// it waits for or a dialog it opened is still running, and none of them then
// calls into it; a dialog whose result handler frees it stops closing there.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/GameClasses.h"
#include "support/DemoGame.h"

namespace {

using namespace TarnEngine;

constexpr int kLifetimeFrameMs = 33;
// More frames than any fade, fade-out or opening takes.
constexpr int kPatience = 300;

// The demo definition each screen class is opened from; the base classes
// borrow one of a dialog.
struct ScreenCase {
    const char* className;
    const char16_t* definition;
};
constexpr ScreenCase kScreens[] = {
    {"PausebleScreen", u"MessageBoxScreen"},
    {"DialogScreen", u"MessageBoxScreen"},
    {"ConfirmDialogScreen", u"DeleteConfirmScreen"},
    {"ConfirmExitScreen", u"ExitConfirmScreen"},
    {"MessageBoxScreen", u"MessageBoxScreen"},
    {"TimedScreen", u"TimedScreen"},
    {"InGameTimedScreen", u"InGameTimedScreen"},
    {"SkipTutorialScreen", u"DialogConfirmSkipTutorial"},
    {"MainMenuScreen", u"MainMenuScreen"},
    {"NewPlayerScreen", u"NewPlayerScreen"},
    {"HelpScreen", u"HelpScreen"},
    {"OptionsScreen", u"OptionsScreen"},
    {"IngameMenuScreen", u"IngameMenuScreen"},
    {"GameScreen", u"GameScreen"},
    {"LevelLostScreen", u"LevelLostScreen"},
    {"LevelStatisticsScreen", u"LevelCompleteScreen"},
    {"MapScreen", u"MiniMapScreen"},
    {"CreditsScreen", u"credits"},
    {"CutsceneScreen", u"CutSceneScreen"},
    {"IntroScreen", u"IntroScreen"},
    {"FrenzyPuzzleScreen", u"FrenzyPuzzleScreen"},
    {"FrenzyShopScreen", u"FrenzyShopScreen"},
    {"FrenzyStatisticsScreen", u"FrenzyCompleteScreen"},
    {"BlueprintPuzzleScreen", u"BlueprintPuzzleScreen"},
    {"ChangePlayerScreen", u"PlayersScreen"},
    {"FBScreen", u"FacebooksScreen"},
    {"JournalScreen", u"BookScreen"},
    {"TrophyRoomScreen", u"trophyroom"},
    {"QuestScreen", u"MapScreen"},
    {"NewBlueprintScreen", u"EquipmentPopupScreen"},
    {"CampScreen", u"CampScreen"},
};

bool IsScreenClass(const char* name) {
    const RClass* cls = RClass::FindClass(name);
    return cls && cls->IsKindOf(Screen::StaticClass());
}

class ScreenLifetimesTest : public testing::Test {
public:
    // Frees the dialog at once: out of the dialogs movie, whose step then lets it go.
    void Free(DialogScreen* dialog, QX::DialogResult) {
        Instance_Movie* root = Screens().GetRoot().Get();
        root->DetachChild(dialog);
        root->Update(kLifetimeFrameMs / 1000.0f);
    }

protected:
    ScreenLifetimesTest() {
        CGameData::GetInstance()->CreatePlayer(u"Ann", true);
        CGameData::GetInstance()->SelectPlayer(u"Ann", true);
    }

    ScreenManager& Screens() { return *ScreenManager::GetInstance(); }
    bool IsOpen(Screen* screen) {
        for (Screen* open : Screens().GetOpenScreens()) {
            if (open == screen) return true;
        }
        return false;
    }
    // Closed as the game closes it; a screen that never showed itself is not
    // on the stack and is deleted instead.
    void CloseOrDelete(Screen* screen) {
        if (IsOpen(screen)) {
            screen->Close(false);
        } else {
            screen->Delete();
        }
    }
    // Frames until the condition holds; false when it never does.
    template <class Condition>
    bool FramesUntil(Condition condition) {
        return demo.FramesUntil(condition, kPatience, kLifetimeFrameMs);
    }
    bool Quiet() {
        return !GetRunningFadeChanger() && Screens().GetOpenScreens().empty() && Screens().GetClosingCount() == 0;
    }
    // Closes every screen, and what their closing opens, until nothing runs.
    bool CloseEverything() {
        for (int round = 0; round < 20; ++round) {
            if (!FramesUntil([] { return !GetRunningFadeChanger(); })) return false;
            for (Screen* screen : Screens().GetOpenScreens()) screen->Close(false);
            demo.Frames(30, kLifetimeFrameMs);
            if (Quiet()) return true;
        }
        return false;
    }
    WeakRef<Screen> Open(const ScreenCase& c) {
        return WeakRef<Screen>(DynamicCast<Screen>(
            Screens().CreateScreenOfClass(c.definition, c.className, u"", false, true).Get()));
    }
    // A fade to a screen that does not exist: it only runs, darkens and ends.
    static bool StartFade() { return StartDarkFade(u"", u"Elsewhere", nullptr, false, u"") != nullptr; }

    TestSupport::DemoGame demo{false};
};

TEST_F(ScreenLifetimesTest, EveryScreenClassOfTheGameIsOpenedHere) {
    std::string missing;
    for (const SGameClassEntry& entry : GetGameClassList()) {
        if (!IsScreenClass(entry.name)) continue;
        const bool listed = std::any_of(std::begin(kScreens), std::end(kScreens),
                                        [&entry](const ScreenCase& c) { return std::string(c.className) == entry.name; });
        if (!listed) missing += std::string(" ") + entry.name;
    }
    EXPECT_EQ(missing, "");
}

// Each screen subscribes to the running fade when it loads and, once that
// fade has ended, may open its own dialogs (the camp's first-visit help): the
// screen is closed and freed before either ends.
TEST_F(ScreenLifetimesTest, AScreenClosedBeforeItsFadeOrItsDialogsEndIsNeverCalledAgain) {
    ASSERT_TRUE(demo.started);
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.className);
        ASSERT_TRUE(CloseEverything());
        // Closed while the fade is still running.
        ASSERT_TRUE(StartFade());
        WeakRef<Screen> screen = Open(c);
        ASSERT_TRUE(screen);
        demo.Frames(2, kLifetimeFrameMs);
        ASSERT_TRUE(screen) << "closed by itself";
        ASSERT_NE(GetRunningFadeChanger(), nullptr);
        CloseOrDelete(screen.Get());
        ASSERT_TRUE(FramesUntil([&screen] { return !screen; }));
        EXPECT_TRUE(FramesUntil([] { return !GetRunningFadeChanger(); }));
        ASSERT_TRUE(CloseEverything());
        // Closed while the dialogs it opened after the fade are still up.
        ASSERT_TRUE(StartFade());
        screen = Open(c);
        ASSERT_TRUE(screen);
        // A question over the game holds the fade until it is answered.
        ASSERT_TRUE(FramesUntil([] {
            const FadeChanger* fade = GetRunningFadeChanger();
            return !fade || fade->IsFadePaused();
        }));
        demo.Frames(10, kLifetimeFrameMs);
        std::vector<WeakRef<Screen>> dialogs;
        for (Screen* open : Screens().GetOpenScreens()) {
            if (open != screen.Get()) dialogs.emplace_back(open);
        }
        if (screen) CloseOrDelete(screen.Get());
        ASSERT_TRUE(FramesUntil([&screen] { return !screen; }));
        for (const WeakRef<Screen>& dialog : dialogs) {
            if (dialog) CloseOrDelete(dialog.Get());
        }
        demo.Frames(30, kLifetimeFrameMs);
    }
    EXPECT_TRUE(CloseEverything());
}

// A result handler may free the dialog (a script deleting it, a handler
// stepping the screens): its closing stops once the dialog is gone.
TEST_F(ScreenLifetimesTest, ADialogFreedByItsResultHandlerStopsClosing) {
    ASSERT_TRUE(demo.started);
    for (const ScreenCase& c : kScreens) {
        const RClass* cls = RClass::FindClass(c.className);
        if (!cls || !cls->IsKindOf(DialogScreen::StaticClass())) continue;
        SCOPED_TRACE(c.className);
        ASSERT_TRUE(CloseEverything());
        WeakRef<Screen> opened = Open(c);
        auto* dialog = DynamicCast<DialogScreen>(opened.Get());
        ASSERT_NE(dialog, nullptr);
        demo.Frames(2, kLifetimeFrameMs);
        ASSERT_TRUE(opened) << "closed by itself";
        dialog->GetResultDelegates().Add(KV::MakeDelegate(this, &ScreenLifetimesTest::Free));
        dialog->Close(true);
        EXPECT_FALSE(opened) << "the handler frees the dialog";
    }
    EXPECT_TRUE(CloseEverything());
}

}  // namespace
