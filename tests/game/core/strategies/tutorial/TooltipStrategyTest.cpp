/*
 * Drives CTooltipStrategy on a board inside a scene built from small XML movies, and checks which
 * tutorial pop-up it chooses, shows and closes. A property posted to the board leaves a pending
 * tutorial number, and the next board update turns that number into a pop-up. Clicks go straight
 * to the listener set on the pop-up's buttons, and their effect is read from the board, the
 * profile and the game screen's pause. Load has to run before the other board helpers, as they use
 * the board and strategy it puts in place.
 */
#include "game/core/strategies/TooltipStrategy.h"

#include <gtest/gtest.h>

#include "engine/scene/widgets/Button.h"
#include "game/core/strategies/MatchTestSupport.h"
#include "game/core/strategies/tutorial/TutorialTestSupport.h"

namespace {

using BoardTest::MakeLevel;
using TarnEngine::Button;
using TarnEngine::CheckBox;
using TarnEngine::DynamicCast;
using TarnEngine::Testing::MovieXml;
using TarnEngine::Testing::ParseXml;
using TarnEngine::Testing::TrackXml;

class TooltipStrategyTest : public BoardTest::TutorialTest {
protected:
    // Tutorials 19 and 38 get all four controls and 11 gets OkButton alone, while 16, 17 and 99
    // have no TutorialPopup movie here. The tests for absent buttons and for an absent pop-up
    // depend on these gaps.
    TooltipStrategyTest() {
        const std::string all = TrackXml("ExitButton", "ExitButton", 0, 1, 1) +
                                TrackXml("ResumeButton", "ResumeButton", 0, 1, 2) +
                                TrackXml("OkButton", "OkButton", 0, 1, 3) +
                                TrackXml("DonotshowButton", "DonotshowButton", 0, 1, 4);
        world.Import(MovieXml("TooltipPopupScreen", 1, 30, TrackXml("anim", "PopupAnim", 0, 1)) +
                     MovieXml("PopupAnim", 1, 30, "") + MovieXml("ExitButton", 1, 30, "") +
                     MovieXml("ResumeButton", 1, 30, "") + MovieXml("OkButton", 1, 30, "") +
                     MovieXml("DonotshowButton", 1, 30, "") + MovieXml("TutorialPopup_19", 1, 30, all) +
                     MovieXml("TutorialPopup_38", 1, 30, all) +
                     MovieXml("TutorialPopup_11", 1, 30, TrackXml("OkButton", "OkButton", 0, 1)));
        for (const char* name : {"ExitButton", "ResumeButton", "OkButton"}) SetClass(name, "Button");
        SetClass("DonotshowButton", "CheckBox");
    }

    void SetClass(const std::string& definition, const std::string& className) {
        const auto meta = ParseXml("<Meta><Definition name=\"" + definition +
                                   "\"><Nuggets><MovieClassNugget><MovieClassName>" + className +
                                   "</MovieClassName></MovieClassNugget></Nuggets></Definition></Meta>");
        world.Library().ApplyMeta(*meta);
    }
    // The old board goes before the strategy handle is emptied, so a test can load again for each
    // of its cases. The default is Stage2_1 because a chosen tutorial never opens on Stage1_1.
    CTooltipStrategy& Load(const WString& name = u"Stage2_1") {
        ClearBoard();
        strategy = {};
        return TutorialTest::Load<CTooltipStrategy>(MakeLevel(10, 10, name), CTooltipStrategy::Create(world.screen));
    }
    CTooltipStrategy& Tooltip() { return static_cast<CTooltipStrategy&>(*strategy.Get()); }
    void Post(int32_t index, int32_t arg = 0) { board->SetProperty(index, arg, 0.0f); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) board->Update(0.1f);
    }
    // The pop-up's animation ends, as its timeline's stop would end it.
    void EndAnimation() {
        // The updates after the stop give actions queued on the board, such as the pause change,
        // time to run.
        if (Instance_Movie* popup = Tooltip().GetPopup().Get()) popup->SetPlaying(false);
        Frames(3);
    }
    template <class T>
    T* Find(const char16_t* name) {
        Instance_Movie* popup = Tooltip().GetPopup().Get();
        return popup ? DynamicCast<T>(popup->FindChildRecursive(name).Get()) : nullptr;
    }
    // Calls the listener directly, without mouse input, so it also proves that one is set on the
    // button. A failed ASSERT leaves just this helper, and the calling test runs on.
    void Click(const char16_t* name) {
        Button* button = Find<Button>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetListener(), nullptr);
        button->GetListener()->OnButtonClick(button);
    }
    // Opens the tutorial's pop-up and lets its show animation end.
    void Open(int32_t tutorial) {
        // Property 65 carries the tutorial number as its argument, and one update is enough to
        // open the pop-up. Once its show animation has ended, the game screen's pause is 10.
        Post(65, tutorial);
        Frames(1);
        ASSERT_TRUE(Tooltip().IsPopupOpen());
        EndAnimation();
    }

    MatchTest::SoundRecorder sounds;
};

TEST_F(TooltipStrategyTest, BoardEventsChooseTheTutorial) {
    struct Case {
        int32_t property;
        int32_t arg;
        int32_t tutorial;
    };
    // Property 65 passes its argument through as the tutorial, 71 and 75 lead to fixed ones, and
    // 56 gives 17 for argument 10 but nothing for 3 or 0. The 57 row repeats argument 10 to show
    // that the property matters too.
    const Case cases[] = {
        {71, 0, 19},  // inside the exit without a power-up
        {65, 11, 11}, {65, 16, 16},
        {56, 10, 17},  // the power-up that ran out
        {56, 3, -1},   {56, 0, -1},
        {75, 0, 38},  // a refused shovel
        {57, 10, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.property << " arg " << test.arg);
        Load();
        // The choice is read before any update, because opening the pop-up sets it back to -1.
        Post(test.property, test.arg);
        EXPECT_EQ(Tooltip().GetPendingTutorial(), test.tutorial);
    }
}

TEST_F(TooltipStrategyTest, ChosenTutorialOpensAtTheNextUpdateOverTheBoardAndPausesTheGameScreen) {
    Load();
    Post(71);
    EXPECT_FALSE(world.Screen().HasChildNamed(u"TooltipPopupScreen"));
    Frames(1);
    Instance_Movie* popup = Tooltip().GetPopup().Get();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetParent().Get(), world.screen.Get());
    EXPECT_EQ(popup->GetName(), u"TooltipPopupScreen");
    EXPECT_NE(popup->FindChildMovie(u"anim.TutorialPopup_19"), nullptr);
    EXPECT_EQ(popup->GetX(), 512.0f);
    EXPECT_EQ(popup->GetY(), 384.0f);
    EXPECT_EQ(Tooltip().GetPendingTutorial(), -1);
    EXPECT_TRUE(Tooltip().IsPopupOpen());
    Frames(2);
    EXPECT_EQ(gameScreen->GetPause(), 10);
    EXPECT_EQ(sounds.Count("Tutorial_show"), 1u);
    // The check box starts unticked and reports to the strategy.
    CheckBox* box = Find<CheckBox>(u"DonotshowButton");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(box->GetListener(), static_cast<TarnEngine::CheckBoxListener*>(&Tooltip()));
    // Another exit click while it is open chooses nothing.
    Post(71);
    EXPECT_EQ(Tooltip().GetPendingTutorial(), -1);
}

TEST_F(TooltipStrategyTest, TutorialChosenOnTheFirstLevelNeverOpens) {
    Load(u"Stage1_1");
    // The choice is made and kept: after 20 updates 38 is still pending, whereas a tutorial
    // without a pop-up movie goes back to -1.
    Post(75);
    Frames(20);
    EXPECT_EQ(Tooltip().GetPendingTutorial(), 38);
    EXPECT_FALSE(Tooltip().IsPopupOpen());
    EXPECT_FALSE(world.Screen().HasChildNamed(u"TooltipPopupScreen"));
    EXPECT_EQ(gameScreen->GetPause(), kPauseNone);
}

TEST_F(TooltipStrategyTest, ButtonsCloseThePopupAndResumeOrExitAsWell) {
    struct Case {
        const char16_t* button;
        bool grantsKey;
        int32_t state;
    };
    const Case cases[] = {
        {u"OkButton", false, kBoardPlaying},
        {u"ResumeButton", true, kBoardPlaying},
        {u"ExitButton", false, kBoardWon},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(TarnEngine::ToUtf8(test.button));
        Load();
        Open(19);
        ASSERT_EQ(gameScreen->GetPause(), 10);
        // The record may hold earlier entries, so this count is subtracted to leave what the click
        // itself added.
        const size_t grants = CountRecorded("Property 67 arg 0 value 0 at 0,0");
        Click(test.button);
        // The pop-up counts as closed from the click on, although its hide animation has yet to
        // end.
        EXPECT_FALSE(Tooltip().IsPopupOpen());
        EXPECT_EQ(CountRecorded("Property 67 arg 0 value 0 at 0,0") - grants, test.grantsKey ? 1u : 0u);
        EXPECT_EQ(board->GetState(), test.state);
        // The game goes on once the pop-up has hidden.
        EndAnimation();
        EXPECT_EQ(gameScreen->GetPause(), kPauseNone);
    }
}

TEST_F(TooltipStrategyTest, PopupWithoutSomeButtonsWorksWithTheRest) {
    Load();
    Open(11);
    EXPECT_EQ(Find<CheckBox>(u"DonotshowButton"), nullptr);
    EXPECT_EQ(Find<Button>(u"ResumeButton"), nullptr);
    Click(u"OkButton");
    EndAnimation();
    EXPECT_FALSE(Tooltip().IsPopupOpen());
    EXPECT_EQ(gameScreen->GetPause(), kPauseNone);
    // The next one opens in its place.
    Open(38);
    EXPECT_NE(Tooltip().GetPopup()->FindChildMovie(u"anim.TutorialPopup_38"), nullptr);
    EXPECT_EQ(gameScreen->GetPause(), 10);
}

TEST_F(TooltipStrategyTest, TickedBoxSetsThePlayersTipsOption) {
    Load();
    world.game.GetCurrentProfile().tips = false;
    Open(19);
    CheckBox* box = Find<CheckBox>(u"DonotshowButton");
    ASSERT_NE(box, nullptr);
    box->SetChecked(true);
    // The handler takes its value from the box, so the tick is set first: checked stores true in
    // tips, unchecked stores false.
    box->GetListener()->HandleCheckBoxPressed(box);
    EXPECT_TRUE(world.game.GetCurrentProfile().tips);
    box->SetChecked(false);
    box->GetListener()->HandleCheckBoxPressed(box);
    EXPECT_FALSE(world.game.GetCurrentProfile().tips);
}

TEST_F(TooltipStrategyTest, TutorialWithoutItsPopupIsDroppedWithoutPausing) {
    Load();
    // No TutorialPopup_99 movie is imported. The number is dropped rather than kept for another
    // try, and no empty pop-up screen stays behind.
    Post(65, 99);
    Frames(3);
    EXPECT_FALSE(Tooltip().IsPopupOpen());
    EXPECT_EQ(Tooltip().GetPendingTutorial(), -1);
    EXPECT_FALSE(world.Screen().HasChildNamed(u"TooltipPopupScreen"));
    EXPECT_EQ(gameScreen->GetPause(), kPauseNone);
}

TEST_F(TooltipStrategyTest, PopupThatOutlivesTheStrategyNoLongerReportsToIt) {
    Load();
    Open(19);
    const WeakRef<Instance_Movie> popup = Tooltip().GetPopup();
    ClearBoard();
    strategy = {};
    ASSERT_NE(popup.Get(), nullptr);
    for (const char16_t* name : {u"ExitButton", u"ResumeButton", u"OkButton"}) {
        // Find is no use here, as it reaches the pop-up through the strategy, which is gone.
        auto* button = DynamicCast<Button>(popup->FindChildRecursive(name).Get());
        ASSERT_NE(button, nullptr);
        // A listener left in place would point at a destroyed strategy, and the next click would
        // call into it.
        EXPECT_EQ(button->GetListener(), nullptr) << TarnEngine::ToUtf8(name);
    }
    auto* box = DynamicCast<CheckBox>(popup->FindChildRecursive(u"DonotshowButton").Get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetListener(), nullptr);
}

}  // namespace
