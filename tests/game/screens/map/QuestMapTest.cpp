// The quest map on the demo data, in process on the manual clock: every
// level's state from the profile, the hover pop-up, the completion of a level
// just won, the start of a level, the dialogs' answers and the buying of a
// blueprint.

#include "game/screens/map/QuestScreen.h"

#include <functional>
#include <vector>

#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/GameDataFiles.h"
#include "game/screens/level/TimedScreen.h"
#include "game/screens/map/NewBlueprintScreen.h"
#include "game/screens/rooms/MenuRooms.h"

namespace RoomsTesting {
namespace {

// Tests that time something add this to their own clock once for each Frames(1), so a measured
// time is a count of whole frames in seconds.
constexpr float kFrameSeconds = kFrameMs / 1000.0f;
// How late a timed step of a chain may come: a frame per wait and per step.
constexpr float kLateness = 4 * kFrameSeconds;
const char16_t* const kLevels[] = {u"Level_1_1", u"Level_1_2", u"Level_2_1", u"Level_2_2"};
// The names are looked up exactly as spelled here, JornalButton included. A name with no child
// gives a null MapButton, which the new profile's test would dereference.
const char16_t* const kMenuButtons[] = {u"PlayQuestButton", u"EquipmentButton", u"JornalButton", u"MenuButton",
                                        u"OptionsButton"};
// The pause the map reports from the end of the fade until the completion of a won level is over.
// The flight test expects it in every frame before the map returns to kPauseNone.
const BoardPauseType kCompletion = static_cast<BoardPauseType>(0xEE);

// A level record of the game data for the test's life.
class ExtraLevel {
public:
    // The record of the level named by like is copied whole and only its name changed, so like
    // must already be in the level data. The new name must not be, since the destructor would then
    // erase a level of the real data.
    ExtraLevel(const WString& name, const WString& like) : m_name(name) {
        SLevelRecord record = *FindLevel(like);
        record.name = name;
        GetLevelData().levels[name] = record;
    }
    // The level data outlives a single test, so the added record has to go again or later tests
    // would find a level too many.
    ~ExtraLevel() { GetLevelData().levels.erase(m_name); }

private:
    WString m_name;
};

// Every helper looks the map up by name when it is called instead of keeping a pointer, so a test
// that goes back to the menu and opens a second map reaches the new one.
class QuestMapTest : public MenuRoomsTest {
protected:
    QuestMapTest() : MenuRoomsTest(u"Ann") {}

    static SPlayerProfile& Ann() { return Data().GetCurrentProfile(); }
    // Writes the result of one stage over any earlier one. The score is ten times the percentage,
    // so 67 gives the 670 that the pop-up test expects. The player's place stays as it was; Place
    // sets that separately.
    static void Win(const WString& stage, int32_t percent, bool finishesChapter = false) {
        LevelResult& result = Ann().results[stage];
        result.levelName = stage;
        result.percent = percent;
        result.score = percent * 10;
        result.rewardFound = true;
        result.opensCutScene = finishesChapter;
    }
    // Sets the level the player has reached, which need not be won. Place(2, 1) opens level 2-1
    // and leaves 2-2 shut.
    static void Place(int32_t chapter, int32_t level) {
        Ann().chapter = chapter;
        Ann().level = level;
    }
    // The map through the fade from the menu; the frames run until the fade has ended.
    QuestScreen* OpenMap(const WString& argument = {}) {
        // A function that returns a value cannot use ASSERT_NE, so a failed start is only recorded
        // here and callers check the returned map for null. The argument is the stage name of a
        // level just won; without one the map opens with no completion to play.
        EXPECT_NE(StartDarkFade(u"MainMenuScreen", u"MapScreen", Menu(), false, argument), nullptr);
        // The limit of 200 frames turns a fade that never ends into a failed test instead of an
        // endless loop.
        for (int frame = 0; frame < 200 && GetRunningFadeChanger(); ++frame) Frames(1);
        return Map();
    }
    static QuestScreen* Map() { return Open<QuestScreen>(u"MapScreen"); }
    static Instance_Movie* Level(const WString& name) { return Map() ? Map()->FindChildMovie(name) : nullptr; }
    static CButtonControl* LevelButton(const WString& name) {
        // The dotted name reaches through the level's movie to the button inside it, as in
        // Level_1_1.Button.
        return Map() ? DynamicCast<CButtonControl>(Map()->GetChildByName(name + u".Button").Get()) : nullptr;
    }
    static CButtonControl* MapButton(const char16_t* name) {
        return Map() ? DynamicCast<CButtonControl>(Map()->GetChildByName(name).Get()) : nullptr;
    }
    static bool Shown(const WString& name) {
        // A child that is absent counts as not shown, just like a hidden one, so
        // EXPECT_FALSE(Shown(...)) does not tell the two apart.
        Instance_Base* child = Map() ? Map()->GetChildByName(name).Get() : nullptr;
        return child && child->GetVisible();
    }
    // On the label's frame, or on the stop that holds it.
    static bool AtLabel(Instance_Movie* movie, const char16_t* label) {
        // With a label on frame 4, frames 4 and 5 both pass. A null movie or an unknown label
        // gives false.
        int32_t frame = 0;
        return movie && movie->FindFrameFromLabel(label, frame) &&
               (movie->GetFrame() == frame || movie->GetFrame() == frame + 1);
    }
    static WString Text(Instance_Movie* movie, const char16_t* name) {
        Instance_Text* text = movie ? movie->FindChildText(name) : nullptr;
        return text ? text->GetText() : WString(u"(none)");
    }
    // Drops a transition a test started without letting it change the screens.
    static void DropFade() {
        // The fade's movie and the record of the running fade both go, so that the next
        // GetRunningFadeChanger() tells only of a fade started afterwards.
        Screens().GetRoot()->RemoveChildByName(u"DarkFade");
        ResetRunningFade();
    }
};

// Neither Place nor Win is called, so this is the profile as the fixture makes it. All four levels
// carry the same Neutral label; what sets the playable one apart is its button, not its colour.
TEST_F(QuestMapTest, ANewProfileCanPlayOnlyTheFirstLevel) {
    QuestScreen* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetPause(), kPauseNone);
    for (const char16_t* level : kLevels) {
        SCOPED_TRACE(ToUtf8(level));
        ASSERT_NE(Level(level), nullptr);
        EXPECT_EQ(Level(level)->GetCurrentLabel(), u"Neutral");
        ASSERT_NE(LevelButton(level), nullptr);
        // Wrapping the name in a WString compares the characters. Two plain char16_t pointers
        // would be compared by address.
        const bool first = WString(level) == u"Level_1_1";
        EXPECT_EQ(LevelButton(level)->GetVisible(), first);
        EXPECT_EQ(LevelButton(level)->IsEnabled(), first);
    }
    EXPECT_FALSE(Shown(u"Stage_1"));
    EXPECT_FALSE(Shown(u"Stage_2"));
    for (const char16_t* name : kMenuButtons) EXPECT_TRUE(MapButton(name)->IsEnabled()) << ToUtf8(name);
    EXPECT_EQ(Text(map, u"score_count"), u"0");
}

// The profile is filled before the map opens, because the map takes its colours, markers and
// counts from it then. Of the two wins only Stage1_2 carries the flag that finishes a chapter.
TEST_F(QuestMapTest, WonLevelsTakeTheirColourAndAFinishedChapterItsMarker) {
    Place(2, 1);
    Win(u"Stage1_1", 67);
    Win(u"Stage1_2", 100, true);
    Ann().money = 321;
    QuestScreen* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Level(u"Level_1_1")->GetCurrentLabel(), u"Red");
    EXPECT_EQ(Level(u"Level_1_2")->GetCurrentLabel(), u"Green");
    // The boss level that finished the chapter stands idle, its mark on chapter 1.
    EXPECT_TRUE(AtLabel(LevelButton(u"Level_1_2"), u"idle"));
    // The button already stands on its idle label with no animation towards it: a chapter finished
    // earlier is shown in its final state, not played again.
    EXPECT_FALSE(LevelButton(u"Level_1_2")->GetLabelAnimation());
    // The boss mark has a frame per chapter, counted from zero: frame 0 on level 1-2 and frame 1
    // on level 2-2.
    EXPECT_EQ(LevelButton(u"Level_1_2")->FindChildMovie(u"boss")->GetFrame(), 0);
    EXPECT_EQ(LevelButton(u"Level_2_2")->FindChildMovie(u"boss")->GetFrame(), 1);
    EXPECT_TRUE(Shown(u"Stage_1"));
    EXPECT_FALSE(Shown(u"Stage_2"));
    // Level 2-1 is reached but not won, so it has a button and no colour. Level 2-2 lies beyond
    // the player's place and has neither.
    EXPECT_EQ(Level(u"Level_2_1")->GetCurrentLabel(), u"Neutral");
    EXPECT_TRUE(LevelButton(u"Level_2_1")->GetVisible());
    EXPECT_FALSE(LevelButton(u"Level_2_2")->GetVisible());
    EXPECT_EQ(Text(map, u"coins_count"), u"321");
    // This is the profile's own score, which Win does not touch; Win sets only the score inside
    // the stage's result.
    EXPECT_EQ(Text(map, u"score_count"), WString::Format(u"%d", Ann().score));
}

// The player stands on the third level of chapter 2, which the map and the
// level data gain here, beside a fourth level the data does not know.
TEST_F(QuestMapTest, EveryLevelUpToThePlayersOneCanBePlayedAndOneMissingFromTheDataNever) {
    // The record has to exist before the map works out its levels, and it stays until the test
    // returns. Stage2_4 gets none, which is what keeps Level_2_4 shut.
    const ExtraLevel third(u"Stage2_3", u"Stage2_1");
    Place(2, 3);
    // Every stage before the player's place is won and Stage2_3 is not, so Level_2_3 should be
    // playable and still Neutral.
    for (const char16_t* stage : {u"Stage1_1", u"Stage1_2", u"Stage2_1", u"Stage2_2"}) Win(stage, 80);
    QuestScreen* map = OpenMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->CreateInstance(u"qm_level", u"Level_2_3"));
    ASSERT_TRUE(map->CreateInstance(u"qm_level", u"Level_2_4"));
    Frames(2);
    // The map had set up its levels before these two movies were created, so their state has to be
    // worked out again once the frames have brought them in.
    map->UpdateLevels();
    for (const char16_t* level : {u"Level_1_1", u"Level_1_2", u"Level_2_1", u"Level_2_2", u"Level_2_3"}) {
        SCOPED_TRACE(ToUtf8(level));
        EXPECT_TRUE(LevelButton(level)->GetVisible());
        EXPECT_TRUE(LevelButton(level)->IsEnabled());
    }
    EXPECT_EQ(Level(u"Level_2_3")->GetCurrentLabel(), u"Neutral");
    EXPECT_FALSE(LevelButton(u"Level_2_4")->GetVisible());
    EXPECT_FALSE(LevelButton(u"Level_2_4")->IsEnabled());
    // Without the chapter-finished flag no marker shows.
    EXPECT_FALSE(Shown(u"Stage_1"));
}

// The player's place lies beyond both levels, but only 1-2 has a result. That separates having
// passed a level from having won it: 1-1 still shows the play sign with zeros, 1-2 the replay sign
// with its 67 % and 670 points.
TEST_F(QuestMapTest, ThePopupNamesTheLevelWithItsBestResultBesideItTowardsTheCentre) {
    Place(1, 3);
    Win(u"Stage1_2", 67);
    QuestScreen* map = OpenMap();
    ASSERT_NE(map, nullptr);
    struct Case {
        const char16_t* level;
        const char16_t* title;
        const char16_t* percent;
        const char16_t* score;
        bool toPlay, replay, tutorial;
    };
    for (const Case& c : {Case{u"Level_1_1", u"Cove \u2013 1", u"0%", u"0", true, false, true},
                          Case{u"Level_1_2", u"Cove \u2013 2", u"67%", u"670", false, true, false}}) {
        SCOPED_TRACE(ToUtf8(c.level));
        CButtonControl* button = LevelButton(c.level);
        // The handlers are called directly with the button's hit box, so no mouse position is
        // involved. No frame runs between entering and leaving either: the pop-up must appear and
        // vanish within the calls themselves.
        button->OnMouseEnter(WeakRef<Instance_Base>(button->GetHitBox().Get()));
        CToolTip* popup = map->GetLevelPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Text(popup, u"TextLevel"), c.title);
        EXPECT_EQ(Text(popup, u"CompleteNumber"), c.percent);
        EXPECT_EQ(Text(popup, u"ScoreCount"), c.score);
        EXPECT_EQ(popup->GetChildByName(u"toplay")->GetVisible(), c.toPlay);
        EXPECT_EQ(popup->GetChildByName(u"replay")->GetVisible(), c.replay);
        EXPECT_EQ(popup->GetChildByName(u"tutorial")->GetVisible(), c.tutorial);
        button->OnMouseLeave(WeakRef<Instance_Base>(button->GetHitBox().Get()));
        EXPECT_EQ(map->GetLevelPopup(), nullptr);
    }
    // A level right of the centre and above it shows its pop-up on its left and below.
    Level(u"Level_1_1")->SetPosition(700.0f, 200.0f);
    // Moving the level does not move a pop-up, so a new one is asked for, with the button as its
    // anchor.
    map->ShowLevelPopup(WeakRef<Instance_Movie>(LevelButton(u"Level_1_1")));
    CToolTip* popup = map->GetLevelPopup();
    ASSERT_NE(popup, nullptr);
    // The offset is half the pop-up's own size. One 200 wide and 100 high would stand at x 600 and
    // y 250.
    EXPECT_FLOAT_EQ(popup->GetX(), 700.0f - popup->GetWidth(true) / 2.0f);
    EXPECT_FLOAT_EQ(popup->GetY(), 200.0f + popup->GetHeight(true) / 2.0f);
    // With a width of zero the check on x above would hold even for a pop-up placed right on the
    // level, so the width must be real.
    EXPECT_GT(popup->GetWidth(true), 0.0f);
    // A pause takes the pop-up away.
    map->SetPause(kPauseCovered);
    EXPECT_EQ(map->GetLevelPopup(), nullptr);
}

// The results screen leaves the map piece over every screen; the map flies
// it onto the level just won.
TEST_F(QuestMapTest, TheCompletionColoursTheLevelThenOpensTheNextOneWithTheButtonsOffUntilItsEnd) {
    // The profile is a function because both cases share one player: it has to run just before its
    // own map opens, and the second case overwrites the first one's 67 % for Stage1_1 with 100 %.
    struct Case {
        const char* name;
        std::function<void()> profile;
        const char16_t* won;
        const char16_t* next;
        const char16_t* label;
        float opened;  // seconds after the fade
    };
    const Case cases[] = {
        {"a level at 67 %", [] { Place(1, 2); Win(u"Stage1_1", 67); }, u"Level_1_1", u"Level_1_2", u"Red", 1.7f},
        {"the boss level at 100 %",
         [] {
             // The player's place has already moved on to the next level when the map opens, as it
             // has after a real win. The map must still hold that level back until the completion
             // reaches it.
             Place(2, 1);
             Win(u"Stage1_1", 100);
             Win(u"Stage1_2", 100, true);
         },
         u"Level_1_2", u"Level_2_1", u"Green", 1.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.profile();
        Instance_Movie* root = Screens().GetRoot().Get();
        Instance_Base* left = root->CreateInstance(u"LevelCompletePiece", u"LevelCompletePiece").Get();
        ASSERT_NE(left, nullptr);
        left->SetPosition(100.0f, 600.0f);
        // The screen is given the stage name, here Stage1_1 or Stage1_2, and GetCompletedLevel()
        // answers with the name of the level's movie.
        QuestScreen* map = OpenMap(StageNameOfLevel(c.won));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetCompletedLevel(), c.won);
        // The piece must be off the root once the map is open. During the flight it is looked up
        // as a child of the map.
        EXPECT_FALSE(root->GetChildByName(u"LevelCompletePiece"));
        // The profile already holds the win, yet the level keeps its neutral look and the next one
        // its hidden button, so that the animation has something to change.
        EXPECT_EQ(Level(c.won)->GetCurrentLabel(), u"Neutral");
        EXPECT_FALSE(LevelButton(c.next)->GetVisible());
        // A value of -1 means not seen yet. Each time is written only once, at the first frame
        // that shows the change.
        float coloured = -1.0f, opened = -1.0f, resumed = -1.0f, marker = -1.0f;
        bool flew = false;
        // The frame runs first in the body, so t is the time passed since the fade ended. The
        // bound of 3 seconds lies well past the latest expected step at 1.9.
        for (float t = kFrameSeconds; t < 3.0f && resumed < 0.0f; t += kFrameSeconds) {
            Frames(1);
            ASSERT_NE(Map(), nullptr);
            // The piece exists only for part of the loop, so one frame with it turned is enough to
            // show that it flew.
            if (Instance_Base* piece = map->GetChildByName(u"LevelCompletePiece").Get()) {
                flew = flew || piece->GetRotation() > 0.0f;
            }
            if (coloured < 0.0f && Level(c.won)->GetCurrentLabel() == c.label) coloured = t;
            if (opened < 0.0f && LevelButton(c.next)->GetVisible()) opened = t;
            if (marker < 0.0f && Shown(u"Stage_1")) marker = t;
            // This check comes after the times are taken and before the button checks: the frame
            // that ends the pause also opens the next level, and in it the buttons are on again.
            if (map->GetPause() == kPauseNone) {
                resumed = t;
                break;
            }
            EXPECT_EQ(map->GetPause(), kCompletion);
            EXPECT_FALSE(MapButton(u"PlayQuestButton")->IsEnabled());
            EXPECT_FALSE(LevelButton(c.won)->IsEnabled());
        }
        // Each wait ends in the frame that reaches it, each step of the chain a frame later.
        const auto after = [](float at, float from, float seconds) {
            // A wait of 0.2 s passes if it is measured at most one frame short of that or four
            // frames beyond it.
            EXPECT_GE(at - from, seconds - kFrameSeconds);
            EXPECT_LE(at - from, seconds + kLateness);
        };
        EXPECT_TRUE(flew);
        after(coloured, 0.0f, 1.5f);
        // Counted from the colouring, the next level opens after 0.2 s in the ordinary case and
        // after 0.4 s for the boss level, where the chapter's marker comes in between at 0.2 s.
        after(opened, coloured, c.opened - 1.5f);
        // Exact equality of floats is right here, as both are copies of the same t when the two
        // changes come in one frame.
        EXPECT_EQ(resumed, opened);
        EXPECT_FALSE(map->GetChildByName(u"LevelCompletePiece"));
        const bool boss = c.won == WString(u"Level_1_2");
        if (boss) {
            after(marker, coloured, 0.2f);
            EXPECT_TRUE(AtLabel(LevelButton(c.won), u"idle"));
        } else {
            // The marker's time is still -1, so no marker appeared in any frame of an ordinary
            // level's completion.
            EXPECT_LT(marker, 0.0f);
            EXPECT_TRUE(Level(c.won)->GetChildByName(u"LevelCompleteEffect"));
        }
        EXPECT_TRUE(LevelButton(c.next)->IsEnabled());
        EXPECT_TRUE(MapButton(u"PlayQuestButton")->IsEnabled());
        // Back to the menu for the next case.
        ASSERT_NE(StartDarkFade(u"MapScreen", u"MainMenuScreen", map, false, WString()), nullptr);
        // OpenMap fades from the menu, so the way back has to be finished before the next case
        // starts.
        Frames(40);
    }
}

// The two runs differ only in option3. The blueprint's state is written again for each of them, so
// the second does not depend on what the first did.
TEST_F(QuestMapTest, AWonLevelWhoseBlueprintBecamePurchasableOffersItWhileThePlayerWantsOffers) {
    for (const bool wanted : {true, false}) {
        SCOPED_TRACE(wanted);
        Place(1, 2);
        Win(u"Stage1_1", 67);
        Ann().option3 = wanted;
        Ann().progress[1].levelStates = {kStageCompletedByScreen, 0, 0, 0};
        QuestScreen* map = OpenMap(u"Stage1_1");
        ASSERT_NE(map, nullptr);
        // These frames cover the whole completion, since the offer comes only after it.
        Frames(70);
        auto* offer = Open<NewBlueprintScreen>(u"EquipmentPopupScreen");
        if (wanted) {
            ASSERT_NE(offer, nullptr);
            // The offer names the index within levelStates first and the key in progress second:
            // {0, 1} is levelStates[0] of progress[1], the entry set above.
            EXPECT_EQ(offer->GetOffer(), (SIntPair{0, 1}));
            EXPECT_EQ(map->GetPause(), kPauseCovered);
            // Skip hands the map back.
            Frames(10);
            ScreenTesting::ClickButton(offer->GetSkipButton());
            Frames(15);
            EXPECT_EQ(Open<NewBlueprintScreen>(u"EquipmentPopupScreen"), nullptr);
        } else {
            EXPECT_EQ(offer, nullptr);
        }
        // Both ways end here: with offers the map is released by Skip, without them by the end of
        // the completion.
        EXPECT_EQ(map->GetPause(), kPauseNone);
        ASSERT_NE(StartDarkFade(u"MapScreen", u"MainMenuScreen", map, false, WString()), nullptr);
        Frames(40);
    }
}

// Clearing the list marks the timed question as answered, because the list holds what the player
// has yet to see. A click then leads straight to the fade.
TEST_F(QuestMapTest, ALevelStartsAtOnceOnceTheTimedQuestionWasAnsweredAndAWonOneIsReplayedByName) {
    Place(1, 2);
    Win(u"Stage1_1", 67);
    Ann().firstTime[kFirstTimeScreens].clear();
    QuestScreen* map = OpenMap();
    ASSERT_NE(map, nullptr);
    struct Case {
        const char16_t* level;
        const char16_t* argument;
    };
    // The won level 1-1 passes its stage name on. Level 1-2 is the player's current one and passes
    // an empty argument, just as the quest button does below.
    for (const Case& c : {Case{u"Level_1_1", u"Stage1_1"}, Case{u"Level_1_2", u""}}) {
        SCOPED_TRACE(ToUtf8(c.level));
        ScreenTesting::ClickButton(LevelButton(c.level));
        FadeChanger* fade = GetRunningFadeChanger();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->GetTargetName(), u"GameScreen");
        EXPECT_EQ(fade->GetLoadArgument(), c.argument);
        // The click covers the map at once. As the fade is dropped before it can change screens,
        // the test has to lift the pause itself for the next click.
        EXPECT_EQ(map->GetPause(), kPauseCovered);
        DropFade();
        map->SetPause(kPauseNone);
    }
    ScreenTesting::ClickButton(MapButton(u"PlayQuestButton"));
    ASSERT_NE(GetRunningFadeChanger(), nullptr);
    EXPECT_EQ(GetRunningFadeChanger()->GetLoadArgument(), u"");
}

TEST_F(QuestMapTest, BeforeThePlayersFirstLevelTheTimedQuestionComesFirst) {
    QuestScreen* map = OpenMap();
    ASSERT_NE(map, nullptr);
    // The question is of its own class whatever class its definition names:
    // a newer definition of the name names the yes/no dialog's.
    DefinitionLibrary& library = UserInterface::GetInstance()->GetLibrary();
    int32_t added = 0, existing = 0;
    ASSERT_TRUE(library.ImportDefinitionFile(
        *Testing::ParseXml("<Definitions>" + Testing::MovieXml("TimedScreen", 2, 30, "") + "</Definitions>"), nullptr,
        false, added, existing));
    // If the map took the class from the definition, a ConfirmDialogScreen would open and the
    // lookup of a TimedScreen below would find null.
    library.ApplyMeta(*Testing::ParseXml(
        "<Meta><Definition name=\"TimedScreen\"><Nuggets><MovieClassNugget><MovieClassName>ConfirmDialogScreen"
        "</MovieClassName></MovieClassNugget></Nuggets></Definition></Meta>"));
    ScreenTesting::ClickButton(LevelButton(u"Level_1_1"));
    // No fade may start yet: the click only covers the map and asks for the question, which the
    // next frames bring up.
    EXPECT_EQ(GetRunningFadeChanger(), nullptr);
    EXPECT_EQ(map->GetPause(), kPauseCovered);
    Frames(2);
    auto* question = Open<TimedScreen>(u"TimedScreen");
    ASSERT_NE(question, nullptr);
    // The question is still to be answered; its cancel gives the map back.
    EXPECT_TRUE(Data().TestFirstTimeList(kFirstTimeScreens, u"TimedScreen", false));
    map->OnDialogResult(question, QX::Cancel);
    EXPECT_EQ(map->GetPause(), kPauseNone);
    // The cancel has just lifted the pause, so it is set again; otherwise the unchanged pause
    // after Yes would prove nothing.
    map->SetPause(kPauseCovered);
    map->OnDialogResult(question, QX::Yes);
    EXPECT_EQ(map->GetPause(), kPauseCovered) << "the question starts the level itself";
}

TEST_F(QuestMapTest, TheMapActsOnEachAnswerOfItsDialogs) {
    QuestScreen* map = OpenMap();
    ASSERT_NE(map, nullptr);
    Ann().progress[1].levelStates = {kStageCompletedByScreen, 0, 0, 0};
    // A null fadeTarget means that no fade may start. The states in the last column are numbers: 2
    // is the blueprint still for sale, 3 the one bought. The price is 100, so 150 coins leave 50,
    // 100 leave 0, and 99 buy nothing.
    struct Case {
        const char* name;
        const char16_t* dialog;
        QX::DialogResult result;
        int32_t coins;
        BoardPauseType pause;
        const char16_t* fadeTarget;
        const char16_t* fadeArgument;
        int32_t coinsAfter;
        int32_t stateAfter;
    };
    const Case cases[] = {
        {"skip", u"EquipmentPopupScreen", QX::Cancel, 150, kPauseNone, nullptr, nullptr, 150, 2},
        {"solve", u"EquipmentPopupScreen", QX::Yes, 150, kPauseCovered, u"FrenzyPuzzleScreen", u"1-0", 150, 2},
        {"buy", u"EquipmentPopupScreen", QX::Buy, 150, kPauseNone, nullptr, nullptr, 50, 3},
        {"buy at the price", u"EquipmentPopupScreen", QX::Buy, 100, kPauseNone, nullptr, nullptr, 0, 3},
        // The coins never go below zero.
        {"buy below the price", u"EquipmentPopupScreen", QX::Buy, 99, kPauseNone, nullptr, nullptr, 99, 2},
        {"equipment", u"EquipmentPopupScreen", QX::Equipment, 150, kPauseCovered, u"CampScreen", u"", 150, 2},
        {"no answer", u"EquipmentPopupScreen", QX::Ok, 150, kPauseCovered, nullptr, nullptr, 150, 2},
        {"timed cancel", u"TimedScreen", QX::Cancel, 150, kPauseNone, nullptr, nullptr, 150, 2},
        {"timed yes", u"TimedScreen", QX::Yes, 150, kPauseCovered, nullptr, nullptr, 150, 2},
        {"options", u"OptionsScreen", QX::Ok, 150, kPauseNone, nullptr, nullptr, 150, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Coins and state are reset for every case because a purchase changes both.
        Ann().money = c.coins;
        Ann().progress[1].levelStates[0] = kStageCompletedByScreen;
        // Every dialog here has the same definition and class and differs only in its name, so the
        // map has to tell them apart by that name: Yes starts the puzzle for one and nothing for
        // the other.
        auto* dialog = DynamicCast<NewBlueprintScreen>(
            Screens().CreateScreenOfClass(u"EquipmentPopupScreen", "NewBlueprintScreen", c.dialog, false, true).Get());
        ASSERT_NE(dialog, nullptr);
        dialog->SetOffer({0, 1});
        map->SetPause(kPauseCovered);
        map->OnDialogResult(dialog, c.result);
        EXPECT_EQ(map->GetPause(), c.pause);
        FadeChanger* fade = GetRunningFadeChanger();
        // This fails if just one of the two is there. The condition below then keeps a missing
        // fade from being dereferenced.
        EXPECT_EQ(fade != nullptr, c.fadeTarget != nullptr);
        if (fade && c.fadeTarget) {
            EXPECT_EQ(fade->GetTargetName(), c.fadeTarget);
            // The puzzle's argument turns the offer round: {0, 1} becomes 1-0, the progress key
            // first.
            EXPECT_EQ(fade->GetLoadArgument(), c.fadeArgument);
        }
        DropFade();
        EXPECT_EQ(Ann().money, c.coinsAfter);
        EXPECT_EQ(Ann().progress[1].levelStates[0], c.stateAfter);
        // The label is compared only after a purchase, when the map itself must have refreshed it.
        // In the other cases the test has changed the coins without telling the map.
        if (c.coinsAfter != c.coins) {
            EXPECT_EQ(Text(map, u"coins_count"), WString::Format(u"%d", c.coinsAfter));
        }
        // The dialog is taken away and a frame run so that the next case can create one under the
        // same name.
        Screens().GetRoot()->RemoveChildByName(c.dialog);
        Frames(1);
    }
}

// Only the place of the underscore differs: Stage2_1 and Level_2_1. An empty name stays empty,
// which is what a map opened without a won level passes through.
TEST(QuestMapNamesTest, StageAndLevelMovieNamesConvert) {
    EXPECT_EQ(LevelMovieName(u"Stage2_1"), u"Level_2_1");
    EXPECT_EQ(StageNameOfLevel(u"Level_2_1"), u"Stage2_1");
    EXPECT_EQ(LevelMovieName(u""), u"");
}

}  // namespace
}  // namespace RoomsTesting
