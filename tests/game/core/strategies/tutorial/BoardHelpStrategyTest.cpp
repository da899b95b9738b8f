// Tutorial pop-ups on quest boards: which helps are queued and shown once,
// what a pop-up pauses, highlights and posts, how it closes and hands on to
// the help after it, the first level's own tutorial, and the left panel's
// delayed tool-tips.

#include "game/core/strategies/BoardHelpStrategy.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TutorialTestSupport.h"
#include "engine/scene/movie/ParticleEffectProvider.h"
#include "engine/scene/widgets/Button.h"
#include "game/core/data/GameDataFiles.h"

namespace BoardTest {
namespace {

using TarnEngine::CheckBox;
using TarnEngine::Component;
using TarnEngine::DynamicCast;
using TarnEngine::Testing::MovieXml;
using TarnEngine::Testing::ParseXml;
using TarnEngine::Testing::TrackXml;

// Indices run from 0 to 39, so the first level's help is the last entry and 40 is the first index
// outside the list.
constexpr int32_t kHelpCount = 40;
// Helps the board's properties queue.
constexpr int32_t kEquipmentHelp = 2;  // property 49
constexpr int32_t kKeyHelp = 5;        // property 32
constexpr int32_t kFirstLevelHelp = 39;
// Ten of these steps make the half second that most tests wait for a pop-up to show or hide.
constexpr float kStep = 0.05f;

// Effects as plain movies, their names recorded.
class NamedEffects : public TarnEngine::IParticleEffectProvider {
public:
    // The provider is global, so a test creates this object before anything that may ask for an
    // effect; its destructor leaves no provider behind.
    NamedEffects() { TarnEngine::SetParticleEffectProvider(this); }
    ~NamedEffects() override { TarnEngine::SetParticleEffectProvider(nullptr); }
    // Returns a new empty movie, which the strategy can name, attach and remove like a real
    // effect.
    TarnEngine::Ref<Instance_Base> CreateEffect(const WString& name) override {
        created.push_back(name);
        return TarnEngine::Ref<Instance_Base>(new Instance_Movie);
    }
    void Hold(Instance_Base&) override {}
    void HoldFor(Instance_Base&, float) override {}

    std::vector<WString> created;
};

// Rules that keep what the strategy says about move hints.
class HintRules : public ScriptedRules {
public:
    void SetHintsEnabled(bool enabled) override { hintsEnabled = enabled; }
    // Starts as true, so a false can only have come through SetHintsEnabled.
    bool hintsEnabled = true;
};

class BoardHelpStrategyTest : public TutorialTest {
protected:
    BoardHelpStrategyTest() {
        // The pop-up shows in four frames and hides in four more; its content goes into "anim".
        world.Import(
            MovieXml("TutorialPopupScreen", 10, 50,
                     "<Label name=\"show\" frame=\"0\"/><Event frame=\"3\" type=\"stop\"/>"
                     "<Label name=\"hide\" frame=\"5\"/><Event frame=\"8\" type=\"stop\"/>" +
                         TrackXml("anim", "slot", 0, 10)) +
            MovieXml("push", 1, 30, "") + MovieXml("tick", 1, 30, "") +
            MovieXml("help_plain", 1, 30, TrackXml("OkButton", "push", 0, 1) + TrackXml("DonotshowButton", "tick", 0, 1)) +
            MovieXml("help_bare", 1, 30, "") + MovieXml("bottles_t", 1, 30, "") + MovieXml("bottles_full_t", 2, 30, "") +
            MovieXml("percentplace_t", 1, 30, "") + MovieXml("zaglushka_t", 1, 30, ""));
        // The classes are set before the panel's buttons are created from "push" below, since
        // PanelButton needs instances that are components.
        SetClass("push", "Button");
        SetClass("tick", "CheckBox");
        GetGameData().helpSteps.assign(kHelpCount, MakeHelp());
        // Rules() casts to HintRules without a check and depends on this assignment.
        world.rules = THolder<ScriptedRules>(new HintRules);

        Instance_Movie* panel = world.Screen().CreateEmptyChild(u"LeftPanel").Get();
        // With the items at 10, 20 inside the panel, an item stands at 10, 400 on the screen; the
        // tool-tip test counts from there.
        panel->SetPosition(0.0f, 380.0f);
        for (const char16_t* item : {u"bottles", u"percentplace", u"zaglushka", u"Map"}) {
            panel->CreateEmptyChild(item).Get()->SetPosition(10.0f, 20.0f);
        }
        for (const char16_t* button : {u"MenuButton", u"HelpButton"}) panel->CreateInstance(u"push", button);
        leftPanel = WeakRef<Instance_Movie>(panel);
    }
    // The board goes first, while the game data it was loaded with still exists; the data is
    // global and is then emptied for the next test.
    ~BoardHelpStrategyTest() override {
        ClearBoard();
        GetGameData() = SGameData{};
    }

    // A help of the plain content that no property closes and nothing follows.
    static SHelpDef MakeHelp(const WString& content = u"help_plain") {
        SHelpDef help;
        help.name = content;
        // value3 is the property that closes the help and value4 the index of the help after it;
        // -1 means none for both. Tests also set value5, the pause held while the help is up, and
        // value6, its placement.
        help.value3 = -1;
        help.value4 = -1;
        return help;
    }
    // The reference points into the list, so it does not survive a resize, and the index has to
    // lie inside the list.
    static SHelpDef& HelpDef(int32_t index) { return GetGameData().helpSteps[static_cast<size_t>(index)]; }
    // Gives a definition its widget class through the library's meta data, so that instances of
    // "push" come out as buttons and those of "tick" as check boxes.
    void SetClass(const std::string& definition, const std::string& className) {
        const auto meta = ParseXml("<Meta><Definition name=\"" + definition +
                                   "\"><Nuggets><MovieClassNugget><MovieClassName>" + className +
                                   "</MovieClassName></MovieClassNugget></Nuggets></Definition></Meta>");
        world.Library().ApplyMeta(*meta);
    }
    // The strategy holds its board: both go before the next board takes the layers' names.
    CBoardHelpStrategy& Load(const SLevelRecord& record = MakeLevel(10, 10)) {
        ClearBoard();
        strategy = {};
        return StrategyTest::Load<CBoardHelpStrategy>(record, CBoardHelpStrategy::Create(world.screen));
    }
    CBoardHelpStrategy& Strategy() { return static_cast<CBoardHelpStrategy&>(*strategy.Get()); }
    SPlayerProfile& Player() { return world.game.GetCurrentProfile(); }
    // The list belongs to the profile, not to the strategy, so it lasts over several loads in one
    // test.
    bool WasShown(int32_t index) {
        const std::vector<int32_t>& shown = Player().shownHelp;
        return std::find(shown.begin(), shown.end(), index) != shown.end();
    }
    void Post(int32_t index, int32_t arg = 0, float value = 0.0f) { board->SetProperty(index, arg, value); }
    // One frame of the board and of the screen movie the pop-ups play in.
    void Frame(float dt = kStep) {
        board->Update(dt);
        world.Screen().Update(dt);
    }
    void Frames(float seconds) {
        // The small margin absorbs the rounding of the summed steps; without it a sum just under
        // 0.5 could add an eleventh step to Frames(0.5f).
        for (float elapsed = 0.0f; elapsed < seconds - 1e-4f; elapsed += kStep) Frame();
    }
    // The help comes up: its "show" has played and its OK button waits.
    void ShowPosted(int32_t property) {
        Post(property);
        Frames(0.5f);
    }
    void ClickOk() {
        Instance_Movie* ok = Strategy().GetOkButton().Get();
        // A failed assertion leaves only this method; the caller goes on and fails at its own
        // checks.
        ASSERT_NE(ok, nullptr);
    ok->GetEventHandler()->OnMouseDown(WeakRef<Instance_Base>(ok), 0);
    }
    // OK, then the pop-up's "hide" and what follows it.
    void Close() {
        ClickOk();
        Frames(0.5f);
    }
    // Null when no pop-up is up or when its content is not "help_plain", as the path names that
    // content.
    CheckBox* OptOutBox() {
        Instance_Movie* popup = Strategy().GetPopup().Get();
        return popup ? DynamicCast<CheckBox>(popup->FindChild(u"anim.help_plain.DonotshowButton").Get()) : nullptr;
    }
    void Tick(CheckBox& box) {
        // The pointer has to be over the box before the release for this to be a click on it.
        box.OnMouseEnter(WeakRef<Instance_Base>(&box));
        box.OnMouseUp(WeakRef<Instance_Base>(&box), 0);
    }
    Component* PanelButton(const char16_t* name) {
        return DynamicCast<Component>(leftPanel.Get()->FindChild(name).Get());
    }
    HintRules& Rules() { return static_cast<HintRules&>(*world.rules.Get()); }

    WeakRef<Instance_Movie> leftPanel;
};

// --- Queueing and showing ---

TEST_F(BoardHelpStrategyTest, AQueuedHelpIsShownOnceAndNeverAgain) {
    Load();
    ShowPosted(BoardProperty::EquipmentFound);
    ASSERT_TRUE(Strategy().GetPopup());
    EXPECT_EQ(Strategy().GetCurrentHelp(), kEquipmentHelp);
    // The help is recorded as shown while it is still open, not when it closes.
    EXPECT_TRUE(WasShown(kEquipmentHelp));
    EXPECT_TRUE(Strategy().GetPopup().Get()->FindChild(u"anim.help_plain"));
    EXPECT_EQ(gameScreen->GetPause(), kPauseNone);  // the help's own pause, 0 here, once it has shown

    Close();
    EXPECT_FALSE(Strategy().GetPopup());
    EXPECT_EQ(Strategy().GetCurrentHelp(), -1);
    // Posted again, the property finds the help in the profile's list and queues nothing.
    ShowPosted(BoardProperty::EquipmentFound);
    EXPECT_EQ(Strategy().GetPendingHelp(), -1);
    EXPECT_FALSE(Strategy().GetPopup());
    EXPECT_EQ(std::count(Player().shownHelp.begin(), Player().shownHelp.end(), kEquipmentHelp), 1);
}

TEST_F(BoardHelpStrategyTest, OfTwoQueueingPropertiesInAFrameTheFirstWins) {
    Load();
    Post(BoardProperty::EquipmentFound);
    Post(BoardProperty::KeyFound);
    Frames(0.5f);
    EXPECT_EQ(Strategy().GetCurrentHelp(), kEquipmentHelp);
    Close();
    Frames(0.5f);
    EXPECT_FALSE(Strategy().GetPopup());
    // The second help is dropped, not kept for later; as it is not marked as shown, a later
    // KeyFound could still queue it.
    EXPECT_FALSE(WasShown(kKeyHelp));
}

TEST_F(BoardHelpStrategyTest, AQueuedHelpWaitsWhileTheViewMoves) {
    Load();
    Post(BoardProperty::ViewMoveRequested);
    ShowPosted(BoardProperty::EquipmentFound);
    EXPECT_FALSE(Strategy().GetPopup());
    // The help is held back, not lost: it stays pending until the move ends, and one frame is then
    // enough to show it.
    EXPECT_EQ(Strategy().GetPendingHelp(), kEquipmentHelp);
    Post(BoardProperty::ViewMoveEnded);
    Frame();
    EXPECT_TRUE(Strategy().GetPopup());
    EXPECT_EQ(Strategy().GetCurrentHelp(), kEquipmentHelp);
}

TEST_F(BoardHelpStrategyTest, PropertiesQueueTheirHelps) {
    struct Case {
        const char16_t* level;
        int32_t property;
        float value;
        int32_t help;  // -1: none
    };
    // A destroyed tile queues help 0 with value -2 but not with 0, and property 31 queues its help
    // in chapter 2 but not in chapter 1.
    const Case cases[] = {
        {u"Stage2_1", BoardProperty::TileDestroyed, -2.0f, 0}, {u"Stage2_1", BoardProperty::TileDestroyed, 0.0f, -1},
        {u"Stage2_1", 31, 0.0f, 4},                           {u"Stage1_3", 31, 0.0f, -1},
        {u"Stage2_1", BoardProperty::KeyFound, 0.0f, 5},      {u"Stage2_1", BoardProperty::EquipmentFound, 0.0f, 2},
        {u"Stage2_1", 62, 0.0f, 6},                           {u"Stage2_1", 63, 0.0f, 7},
        {u"Stage2_1", 72, 0.0f, 16},                          {u"Stage2_1", 80, 0.0f, 39},
        {u"Stage2_1", BoardProperty::ViewBounds, 0.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "property " << c.property << " value " << c.value);
        // The profile is shared by the cases, so what an earlier one marked as shown is forgotten
        // here.
        Player().shownHelp.clear();
        Load(MakeLevel(10, 10, c.level));
        Post(c.property, 0, c.value);
        // Read without running a frame, since the next update would turn the pending help into the
        // current one.
        EXPECT_EQ(Strategy().GetPendingHelp(), c.help);
    }
}

// The help's index is 12 plus the chapter for chapters 1 to 3: Stage2_3 gives 14. The number after
// the underscore may have several digits, but nothing may follow it.
TEST_F(BoardHelpStrategyTest, TheBossHelpFollowsTheChapterOfAStageName) {
    struct Case {
        const char16_t* level;
        int32_t help;  // -1: none
    };
    // A name not of the form Stage<c>_<n> is of no chapter.
    const Case cases[] = {{u"Stage1_1", 13}, {u"Stage2_3", 14}, {u"Stage3_10", 15}, {u"Stage4_1", -1},
                          {u"Stage", -1},    {u"Stag", -1},     {u"Stage2", -1},    {u"Stage2_", -1},
                          {u"Stage_1", -1},  {u"Bonus2_1", -1}, {u"Stage2_1x", -1}, {u"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << TarnEngine::ToUtf8(c.level));
        Player().shownHelp.clear();
        Load(MakeLevel(10, 10, c.level));
        // The first level queues its own tutorial at the start.
        if (c.level == std::u16string_view(u"Stage1_1")) {
            // The level's own tutorial has to be shown and closed first, because the first queued
            // help wins and the boss's would be dropped.
            Frames(0.5f);
            Close();
        }
        Post(BoardProperty::BossSeen);
        EXPECT_EQ(Strategy().GetPendingHelp(), c.help);
    }
}

TEST_F(BoardHelpStrategyTest, TheBossStageQueuesItsHelpAtTheStart) {
    Load(MakeLevel(10, 10, u"Stage2_4"));
    // Index 12 is queued by the level's name alone, with no property posted.
    EXPECT_EQ(Strategy().GetPendingHelp(), 12);
}

TEST_F(BoardHelpStrategyTest, AHelpWithADelayShowsAtOnceAndPausesTheScreenAfterIt) {
    HelpDef(kEquipmentHelp).delay = 2.0f;
    HelpDef(kEquipmentHelp).value5 = kPauseRules;
    Load();
    Post(BoardProperty::EquipmentFound);
    Frame();
    EXPECT_TRUE(Strategy().GetPopup());
    // During the delay only the board's controls are held; the screen keeps running, so the pause
    // sits on the board and not on the screen.
    EXPECT_EQ(board->GetPauseFlags(), kPauseBoardControls);
    EXPECT_EQ(gameScreen->GetPause(), kPauseNone);
    // A cell on the board is refused, which shows that the flag really blocks the player's input.
    EXPECT_FALSE(board->SelectCell(board->GetCell(2, 2)));
    // One step and 1.9 seconds make 1.95, just short of the delay; the 0.15 after it pass 2.0, and
    // the pause moves to the screen.
    Frames(1.9f);
    EXPECT_EQ(gameScreen->GetPause(), kPauseNone);
    Frames(0.15f);
    EXPECT_EQ(gameScreen->GetPause(), kPauseRules | kPauseBoardControls);
    // Once the pop-up has shown, the help's own pause holds.
    Frames(0.3f);
    EXPECT_EQ(gameScreen->GetPause(), kPauseRules);
}

TEST_F(BoardHelpStrategyTest, WithoutADelayTheScreenPausesAtOnceAndIsFreedOnClosing) {
    HelpDef(kEquipmentHelp).value5 = kPauseRules;
    Load();
    Post(BoardProperty::EquipmentFound);
    Frame();
    // With no delay the pause goes straight to the screen and the board's own flags stay empty.
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
    EXPECT_EQ(gameScreen->GetPause(), kPauseRules | kPauseBoardControls);
    Frames(0.5f);
    // The control pause lasts only while the pop-up is coming up; the help's own pause lasts until
    // it closes.
    EXPECT_EQ(gameScreen->GetPause(), kPauseRules);
    Close();
    EXPECT_EQ(gameScreen->GetPause(), kPauseNone);
}

// In the game the pop-ups go into the game screen, which its buttons hear.
TEST_F(BoardHelpStrategyTest, TheOkButtonClosesTheHelpAndNotTheScreenAroundIt) {
    ClearBoard();
    strategy = {};
    StrategyTest::Load<CBoardHelpStrategy>(MakeLevel(10, 10),
                                           CBoardHelpStrategy::Create(WeakRef<Instance_Movie>(gameScreen)));
    Post(BoardProperty::EquipmentFound);
    // Written out instead of using Frame, which updates the world's screen and not the game screen
    // that holds the pop-up here.
    for (int frame = 0; frame < 10; ++frame) {
        board->Update(kStep);
        screens.Update(kStep);
        gameScreen->Update(kStep);
    }
    ASSERT_EQ(gameScreen->GetState(), TarnEngine::kScreenOpen);
    auto* ok = DynamicCast<TarnEngine::Button>(Strategy().GetOkButton().Get());
    ASSERT_NE(ok, nullptr);
    // The whole click is sent, unlike in ClickOk, so that whatever the button tells its listener
    // on release happens too.
    ok->GetEventHandler()->OnMouseEnter(WeakRef<Instance_Base>(ok));
    ok->GetEventHandler()->OnMouseDown(WeakRef<Instance_Base>(ok), 0);
    ok->GetEventHandler()->OnMouseUp(WeakRef<Instance_Base>(ok), 0);
    // The click has to end the wait for OK, while both the state and the requested state of the
    // screen stay open: it must not count as a click on a button of the screen itself.
    EXPECT_TRUE(Strategy().GetOkWait()->IsFinished());
    EXPECT_EQ(gameScreen->GetState(), TarnEngine::kScreenOpen);
    EXPECT_EQ(gameScreen->GetRequestedState(), TarnEngine::kScreenOpen);
}

TEST_F(BoardHelpStrategyTest, TheHelpsPropertyClosesItAsOkWould) {
    HelpDef(kEquipmentHelp).value3 = BoardProperty::SwapTried;
    SHelpRange range;
    range.first = 1;
    range.second = 2;
    range.third = 3;
    range.fourth = 4;
    HelpDef(kEquipmentHelp).ranges = {range};
    Load();
    ShowPosted(BoardProperty::EquipmentFound);
    ASSERT_EQ(board->allowedAreas.size(), 1u);
    // Two cells as column and row pairs, 3,4 and 4,4, which are exactly the two cells of the
    // range.
    const int32_t swap[4] = {3, 4, 4, 4};
    board->SetProperty(BoardProperty::SwapTried, 0, 0.0f, swap);
    Frames(0.5f);
    EXPECT_FALSE(Strategy().GetPopup());
    EXPECT_EQ(Strategy().GetCurrentHelp(), -1);
    // Closing by the property has to clean up as OK does, or the player would stay confined to the
    // help's cells.
    EXPECT_TRUE(board->allowedAreas.empty());
    EXPECT_TRUE(Strategy().GetHighlights().empty());
}

TEST_F(BoardHelpStrategyTest, TheHelpsCellsPulseAndAreTheOnlyOnesAllowed) {
    SHelpRange range;  // two rows of three from column 3, row 4
    range.first = 2;
    range.second = 3;
    range.third = 3;
    range.fourth = 4;
    HelpDef(kEquipmentHelp).ranges = {range};
    Load();
    // An area from elsewhere, which the help has to leave alone: it adds its own at the back and
    // takes them from the back again.
    board->allowedAreas.push_back({0, 0, 1, 1});
    ShowPosted(BoardProperty::EquipmentFound);
    ASSERT_EQ(board->allowedAreas.size(), 2u);
    const RectI area = board->allowedAreas.back();
    // Left, top, right and bottom, with the far edges included: 3 + 3 - 1 = 5 for the columns and
    // 4 + 2 - 1 = 5 for the rows.
    EXPECT_EQ(std::vector<int32_t>({area.left, area.top, area.right, area.bottom}), std::vector<int32_t>({3, 4, 5, 5}));
    // Two actions for the range as a whole, not one for each of its six cells.
    ASSERT_EQ(Strategy().GetHighlights().size(), 2u);
    for (const THolder<CActionBase>& pulse : Strategy().GetHighlights()) {
        // The pulses have to be among the board's running actions, not just in the strategy's
        // list.
        EXPECT_NE(std::find(board->GetActions().begin(), board->GetActions().end(), pulse), board->GetActions().end());
    }
    Close();
    ASSERT_EQ(board->allowedAreas.size(), 1u);
    EXPECT_EQ(board->allowedAreas.front().right, 1);
}

// The range runs from -1000000000 to 999999999 both ways and covers the whole board. Walking it
// cell by cell would not end in any useful time, so it has to be cut to the board first.
TEST_F(BoardHelpStrategyTest, AnAreaLargerThanTheBoardPulsesOnlyTheBoardsCells) {
    SHelpRange range;
    range.first = 2000000000;
    range.second = 2000000000;
    range.third = -1000000000;
    range.fourth = -1000000000;
    HelpDef(kEquipmentHelp).ranges = {range};
    Load();
    ShowPosted(BoardProperty::EquipmentFound);
    EXPECT_EQ(board->allowedAreas.size(), 1u);
    EXPECT_EQ(Strategy().GetHighlights().size(), 2u);
}

// The far edge of an area is its first column or row plus its size; past the
// integer range it stops at the range's end.
TEST_F(BoardHelpStrategyTest, AnAreaReachingPastTheIntegerRangeStopsAtItsEnd) {
    struct Case {
        int32_t first;
        int32_t size;
        int32_t edge;
    };
    // The first two sums leave the integer range above and below. INT32_MAX with size 1 just fits,
    // as the edge is the first cell itself, and INT32_MIN with size 0 would end one below the
    // range.
    for (const Case& c : {Case{2000000000, 2000000000, INT32_MAX}, Case{-2000000000, -2000000000, INT32_MIN},
                          Case{INT32_MAX, 1, INT32_MAX}, Case{INT32_MIN, 0, INT32_MIN}}) {
        SCOPED_TRACE(c.first);
        SHelpRange range;
        // Size and start are the same both ways, so columns and rows are both held to the limit.
        range.first = range.second = c.size;
        range.third = range.fourth = c.first;
        HelpDef(kEquipmentHelp).ranges = {range};
        Player().shownHelp.clear();
        Load();
        ShowPosted(BoardProperty::EquipmentFound);
        ASSERT_EQ(board->allowedAreas.size(), 1u);
        const RectI area = board->allowedAreas.back();
        EXPECT_EQ(std::vector<int32_t>({area.left, area.top, area.right, area.bottom}),
                  std::vector<int32_t>({c.first, c.first, c.edge, c.edge}));
        Close();
    }
}

TEST_F(BoardHelpStrategyTest, ClosingNeverRemovesMoreAllowedAreasThanTheBoardHolds) {
    SHelpRange range;
    range.first = range.second = 1;
    HelpDef(kEquipmentHelp).ranges = {range, range, range};
    Load();
    ShowPosted(BoardProperty::EquipmentFound);
    ASSERT_EQ(board->allowedAreas.size(), 3u);
    // One area is left while the help added three; taking three from the back would run past the
    // start of the list.
    board->allowedAreas.resize(1);  // another rule let go of some
    Close();
    EXPECT_TRUE(board->allowedAreas.empty());
    EXPECT_FALSE(Strategy().GetPopup());
}

TEST_F(BoardHelpStrategyTest, OpeningPostsTheHelpsMarks) {
    SHelpMark mark;
    mark.first = 7;
    // The fractions are cut towards zero: 2.7 becomes 2 and -3.2 becomes -3, where rounding down
    // would give -4.
    mark.point = {2.7f, -3.2f};
    mark.second = 16;
    mark.value = 3.0f;
    SHelpMark effect;
    effect.second = 74;
    HelpDef(kEquipmentHelp).marks = {mark, effect};
    // Declared before Load, so it is already the provider when the help opens and asks for its
    // effect.
    NamedEffects effects;
    Load();
    ShowPosted(BoardProperty::EquipmentFound);
    EXPECT_TRUE(Recorded("Property 16 arg 7 value 3 at 2,-3"));
    EXPECT_TRUE(Recorded("Property 74 arg 0 value 0 at 0,0"));
    Instance_Base* effectMovie = Strategy().GetMapEffect().Get();
    ASSERT_NE(effectMovie, nullptr);
    EXPECT_EQ(effectMovie->GetName(), u"map particle");
    // The effect hangs on the panel's map and not on the pop-up; it is property 73 that takes it
    // away, not the closing of the help.
    EXPECT_EQ(effectMovie->GetParent().Get(), leftPanel.Get()->FindChildMovie(u"Map"));
    EXPECT_EQ(effects.created, std::vector<WString>({u"alfa_upgr"}));
    Post(73);
    EXPECT_FALSE(Strategy().GetMapEffect());
}

TEST_F(BoardHelpStrategyTest, ThePopupIsPlacedAsTheHelpSays) {
    struct Case {
        int32_t placement;
        TPoint<float> at;
    };
    Load();
    // The board has to exist before a point on it can be converted, hence the extra Load before
    // the table.
    const TPoint<float> cell = GlobalOf(*board, {0.0f, 0.0f});
    const Case cases[] = {{0, {512.0f, 384.0f}}, {1, {100.0f, 200.0f}}, {2, cell}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        Player().shownHelp.clear();
        HelpDef(kEquipmentHelp).value6 = c.placement;
        // Set in every case, though placement 0 ignores it and placement 1 takes it as it stands.
        HelpDef(kEquipmentHelp).position = {100.0f, 200.0f};
        Load();
        ShowPosted(BoardProperty::EquipmentFound);
        Instance_Movie* popup = Strategy().GetPopup().Get();
        ASSERT_NE(popup, nullptr);
        EXPECT_FLOAT_EQ(popup->GetX(), c.at.x);
        EXPECT_FLOAT_EQ(popup->GetY(), c.at.y);
        Close();
    }
}

TEST_F(BoardHelpStrategyTest, AContentWithoutButtonsWaitsForItsClosingProperty) {
    HelpDef(kEquipmentHelp) = MakeHelp(u"help_bare");
    HelpDef(kEquipmentHelp).value3 = 42;
    Load();
    ShowPosted(BoardProperty::EquipmentFound);
    Instance_Movie* ok = Strategy().GetOkButton().Get();
    ASSERT_NE(ok, nullptr);
    // The content brings no OK button, so an instance named "Ok" is put straight under the pop-up.
    // The wait for OK then works the same way, and the closing property can end it.
    EXPECT_EQ(ok->GetName(), u"Ok");
    EXPECT_EQ(ok->GetParent().Get(), Strategy().GetPopup().Get());
    Post(42);
    Frames(0.5f);
    EXPECT_FALSE(Strategy().GetPopup());
}

TEST_F(BoardHelpStrategyTest, WithoutAPopupDefinitionTheHelpIsSkippedAndTheGameGoesOn) {
    world.Library().RemoveDefinition(u"TutorialPopupScreen");
    // A pause is asked for on purpose: if the skipped help left it on, the game would stay stopped
    // with nothing to close.
    HelpDef(kEquipmentHelp).value5 = kPauseRules;
    Load();
    ShowPosted(BoardProperty::EquipmentFound);
    EXPECT_FALSE(Strategy().GetPopup());
    EXPECT_EQ(Strategy().GetCurrentHelp(), -1);
    EXPECT_EQ(gameScreen->GetPause(), kPauseNone);
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
}

// --- Following helps and opting out ---

TEST_F(BoardHelpStrategyTest, TheFollowingHelpComesAfterTheFirstCloses) {
    HelpDef(kEquipmentHelp).value4 = 3;
    Load();
    ShowPosted(BoardProperty::EquipmentFound);
    Close();
    Frames(0.5f);
    EXPECT_EQ(Strategy().GetCurrentHelp(), 3);
    EXPECT_TRUE(Strategy().GetPopup());
}

TEST_F(BoardHelpStrategyTest, AFollowingIndexOutsideTheListIsNeverShownAndBlocksNothing) {
    // 40 is the first index past the end, and -5 is negative without being the -1 that means none.
    for (const int32_t next : {kHelpCount, 1000000, -5}) {
        SCOPED_TRACE(next);
        Player().shownHelp.clear();
        HelpDef(kEquipmentHelp).value4 = next;
        Load();
        ShowPosted(BoardProperty::EquipmentFound);
        Close();
        Frames(0.2f);
        EXPECT_EQ(Strategy().GetPendingHelp(), -1);
        EXPECT_FALSE(Strategy().GetPopup());
        // A bad index must not stay pending, because it would then keep out every later help.
        ShowPosted(BoardProperty::KeyFound);
        EXPECT_EQ(Strategy().GetCurrentHelp(), kKeyHelp);
        Close();
    }
}

TEST_F(BoardHelpStrategyTest, AHelpOutsideTheListIsNeverQueued) {
    // Leaves indices 0 to 9: the first level's help, 39, falls outside, while the key help, 5, is
    // still there.
    GetGameData().helpSteps.resize(10);
    Load(MakeLevel(10, 10, u"Stage1_1"));
    EXPECT_EQ(Strategy().GetPendingHelp(), -1);
    ShowPosted(BoardProperty::KeyFound);
    EXPECT_EQ(Strategy().GetCurrentHelp(), kKeyHelp);
}

TEST_F(BoardHelpStrategyTest, OptingOutStillShowsTheFollowingHelpOnce) {
    HelpDef(kEquipmentHelp).value4 = 3;
    HelpDef(3).value4 = 4;
    Load();
    ShowPosted(BoardProperty::EquipmentFound);
    CheckBox* box = OptOutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsChecked());
    Tick(*box);
    EXPECT_FALSE(Player().tutorials);
    // The strategy follows the profile at once, while the pop-up is still open.
    EXPECT_FALSE(Strategy().IsTutorialsOn());

    Close();
    EXPECT_EQ(Strategy().GetCurrentHelp(), 3);
    EXPECT_TRUE(Strategy().GetPopup());
    // Opting out also marks the last help of the list as shown, although no pop-up of it came up.
    EXPECT_TRUE(WasShown(kHelpCount - 1));
    EXPECT_FALSE(Strategy().IsTutorialsOn());
    Frames(0.5f);
    ASSERT_NE(OptOutBox(), nullptr);
    // The box of the new pop-up starts ticked. It is looked up anew, since the first one went with
    // its pop-up.
    EXPECT_TRUE(OptOutBox()->IsChecked());

    Close();
    Frames(0.5f);
    EXPECT_FALSE(Strategy().GetPopup());
    // Only the help directly after the opt-out is let through; the one that follows it in turn is
    // not.
    EXPECT_FALSE(WasShown(4));
    EXPECT_EQ(std::count(Player().shownHelp.begin(), Player().shownHelp.end(), 3), 1);
    ShowPosted(BoardProperty::KeyFound);
    EXPECT_FALSE(Strategy().GetPopup());
}

TEST_F(BoardHelpStrategyTest, AReleasedStrategyHearsNothingFromItsPopupOrThePanel) {
    Load();
    ShowPosted(BoardProperty::EquipmentFound);
    CheckBox* box = OptOutBox();
    ASSERT_NE(box, nullptr);
    auto* ok = DynamicCast<TarnEngine::Button>(Strategy().GetOkButton().Get());
    ASSERT_NE(ok, nullptr);
    // The casts give the address of the listener part of the strategy, which is what the button
    // stores.
    EXPECT_EQ(ok->GetListener(), static_cast<TarnEngine::ButtonListener*>(&Strategy()));
    Instance_Movie* bottles = leftPanel.Get()->FindChildMovie(u"bottles");
    EXPECT_EQ(bottles->GetEventHandler(), static_cast<TarnEngine::IInstanceEventHandler*>(&Strategy()));
    // The strategy is held by the board and by the fixture, so both have to let go before it is
    // destroyed.
    ClearBoard();
    strategy = {};
    // Box, button and panel item live on without the strategy. Their plain pointers to it have to
    // be cleared, or the next click would reach a destroyed object.
    EXPECT_EQ(box->GetListener(), nullptr);
    EXPECT_EQ(ok->GetListener(), nullptr);
    EXPECT_EQ(bottles->GetEventHandler(), nullptr);
    Tick(*box);
    EXPECT_TRUE(Player().tutorials);
}

// --- The first level ---

TEST_F(BoardHelpStrategyTest, TheFirstLevelReplaysItsTutorialWithoutHintsOrMenuButtons) {
    // The script ties a help to the level of that name; here it marks 38 and 39 as the first
    // level's tutorial.
    for (const int32_t index : {kFirstLevelHelp, 38}) HelpDef(index).script = "Stage1_1";
    Player().shownHelp = {38, kFirstLevelHelp, kEquipmentHelp};
    Load(MakeLevel(10, 10, u"Stage1_1"));
    EXPECT_FALSE(Rules().hintsEnabled);
    // Only the two tutorial helps are forgotten so that they can play again; the equipment help
    // stays shown.
    EXPECT_EQ(Player().shownHelp, std::vector<int32_t>({kEquipmentHelp}));
    EXPECT_EQ(Strategy().GetPendingHelp(), kFirstLevelHelp);
    Frame();
    EXPECT_EQ(Strategy().GetCurrentHelp(), kFirstLevelHelp);
    EXPECT_FALSE(PanelButton(u"MenuButton")->IsEnabled());
    EXPECT_FALSE(PanelButton(u"HelpButton")->IsEnabled());
    Frames(0.5f);
    Close();
    // Enabled again from outside, they are disabled at the next update.
    PanelButton(u"MenuButton")->SetEnabled(true);
    Frame();
    EXPECT_FALSE(PanelButton(u"MenuButton")->IsEnabled());
}

TEST_F(BoardHelpStrategyTest, OutsideTheFirstLevelItsTutorialCountsAsShown) {
    for (const int32_t index : {kFirstLevelHelp, 38}) HelpDef(index).script = "Stage1_1";
    Player().shownHelp = {38};
    Load(MakeLevel(10, 10, u"Stage1_2"));
    EXPECT_TRUE(Rules().hintsEnabled);
    // 38 was there already and is not added twice; 39 is new.
    EXPECT_EQ(Player().shownHelp, std::vector<int32_t>({38, kFirstLevelHelp}));
    // This property queues help 39 when the help has no script; here the help already counts as
    // shown and is refused.
    Post(80);
    EXPECT_EQ(Strategy().GetPendingHelp(), -1);
    Frame();
    EXPECT_TRUE(PanelButton(u"MenuButton")->IsEnabled());
}

TEST_F(BoardHelpStrategyTest, NoHelpShowsWhileThePlayerHasSwitchedThemOff) {
    Player().tutorials = false;
    Load();
    ShowPosted(BoardProperty::EquipmentFound);
    EXPECT_FALSE(Strategy().GetPopup());
    // The help is dropped and not kept back, so it would not pop up later by itself.
    EXPECT_EQ(Strategy().GetPendingHelp(), -1);
}

// --- Left-panel tool-tips ---

TEST_F(BoardHelpStrategyTest, ALeftPanelToolTipAppearsAfterHalfASecondAndIsOpaqueAfterOne) {
    Load();
    Instance_Movie* bottles = leftPanel.Get()->FindChildMovie(u"bottles");
    bottles->GetEventHandler()->OnHover(WeakRef<Instance_Base>(bottles));
    // A quarter is exact in binary, so the sums hit 0.5 exactly: at that moment there is still no
    // tool-tip.
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_FALSE(Strategy().GetTooltip());
    Frame(0.25f);
    Instance_Base* tooltip = Strategy().GetTooltip().Get();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->GetName(), u"bottles_t");
    EXPECT_EQ(tooltip->GetParent().Get(), &world.Screen());
    // It fades in over the second half of the second: at 0.75 it is (0.75 - 0.5) / 0.5 = 0.5
    // opaque.
    EXPECT_FLOAT_EQ(tooltip->GetOpacity(), 0.5f);
    // The item is at 10, 400 on the screen, so the tool-tip stands 150 to the right of it and 100
    // below.
    EXPECT_FLOAT_EQ(tooltip->GetX(), 160.0f);
    EXPECT_FLOAT_EQ(tooltip->GetY(), 500.0f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(tooltip->GetOpacity(), 1.0f);
    bottles->GetEventHandler()->OnMouseLeave(WeakRef<Instance_Base>(bottles));
    // Leaving the item removes the tool-tip at once, without waiting for a frame.
    EXPECT_FALSE(Strategy().GetTooltip());
}

TEST_F(BoardHelpStrategyTest, TheToolTipDependsOnTheItemAndTheLevel) {
    struct Case {
        const char16_t* level;
        const char16_t* item;
        bool finalBossLevel;
        const char16_t* definition;  // null: none
    };
    const Case cases[] = {
        {u"Stage1_2", u"bottles", false, u"bottles_t"},        {u"Stage2_1", u"bottles", false, u"bottles_full_t"},
        {u"Stage2_1", u"percentplace", false, u"percentplace_t"}, {u"Stage2_1", u"zaglushka", false, u"zaglushka_t"},
        {u"Stage2_1", u"zaglushka", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << TarnEngine::ToUtf8(c.level) << " " << TarnEngine::ToUtf8(c.item));
        Load(MakeLevel(10, 10, c.level));
        // Posted after loading, since it changes the state of the loaded strategy; from then on
        // "zaglushka" has no tool-tip.
        if (c.finalBossLevel) Post(BoardProperty::SpecialLevelStarted);
        Instance_Movie* item = leftPanel.Get()->FindChildMovie(c.item);
        item->GetEventHandler()->OnHover(WeakRef<Instance_Base>(item));
        Frame(0.75f);
        Instance_Base* tooltip = Strategy().GetTooltip().Get();
        if (!c.definition) {
            EXPECT_EQ(tooltip, nullptr);
            continue;
        }
        ASSERT_NE(tooltip, nullptr);
        EXPECT_EQ(tooltip->GetName(), WString(c.item) + u"_t");
        // The name comes from the item and the definition from the level: on Stage2_1 "bottles"
        // gives an instance named bottles_t made from bottles_full_t.
        EXPECT_EQ(tooltip->GetDefinitionName(), c.definition);
        item->GetEventHandler()->OnMouseLeave(WeakRef<Instance_Base>(item));
    }
}

TEST_F(BoardHelpStrategyTest, NoToolTipStartsWhileTheBoardIsPausedOrWithoutADefinition) {
    Load();
    Instance_Movie* bottles = leftPanel.Get()->FindChildMovie(u"bottles");
    board->SetPauseFlags(kPauseBoardControls);
    bottles->GetEventHandler()->OnHover(WeakRef<Instance_Base>(bottles));
    // The pause is lifted before any time passes, so it is the moment of the hover that decides,
    // not the moment the tool-tip would appear.
    board->SetPauseFlags(kPauseNone);
    Frame(1.0f);
    EXPECT_FALSE(Strategy().GetTooltip());

    Instance_Movie* map = leftPanel.Get()->FindChildMovie(u"Map");
    // There is no "Map_t" definition. The strategy is called directly, so the test does not depend
    // on the map having it as its handler.
    Strategy().OnHover(WeakRef<Instance_Base>(map));
    Frame(1.0f);
    EXPECT_FALSE(Strategy().GetTooltip());
    // The rest ended with the missing definition: another item may start one.
    bottles->GetEventHandler()->OnHover(WeakRef<Instance_Base>(bottles));
    Frame(1.0f);
    EXPECT_TRUE(Strategy().GetTooltip());
}

}  // namespace
}  // namespace BoardTest
