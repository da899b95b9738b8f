// A Frenzy game on boards drawn from letters: the countdown, the chain of
// quick moves, the points of a match, the multiplier chips, the clock and
// its end, the discount display, the bonuses of the screen and of the bonus
// tiles, and what the end stores.

#include "game/core/modes/FrenzyStatisticStrategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <set>

#include "engine/platform/CRandom.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/modes/FrenzyCountDownAction.h"
#include "game/core/modes/FrenzyMatchStrategy.h"
#include "game/core/modes/FrenzyRandomBonusStrategy.h"
#include "game/core/rules/RulesTestSupport.h"
#include "game/core/strategies/MatchTestSupport.h"
#include "game/screens/base/PausebleScreen.h"

// The Frenzy play screen as the statistics see it: the choice made in the shop.
class FrenzyChoiceTestScreen : public PausebleScreen, public IFrenzyEquipmentChoice {
    // Together with the implementing macro below, this lets the screen manager create the class
    // from its name, which is how Choose gets its screen.
    TARN_DECLARE_CLASS(FrenzyChoiceTestScreen)

public:
    int32_t GetEquipmentType() const override { return type; }
    int32_t GetEquipmentLevel() const override { return level; }
    // Plain fields that Choose fills in; type is the equipment's id and level the index into its
    // lists of prices and targets.
    int32_t type = 0;
    int32_t level = 0;
};

TARN_IMPLEMENT_INSTANCE_CLASS(FrenzyChoiceTestScreen, PausebleScreen, u"FrenzyChoiceTestScreen", nullptr)

namespace RulesTest {
namespace {

using BoardTest::TextTrackXml;
using TarnEngine::Instance_Movie;
using TarnEngine::Instance_Text;
using TarnEngine::Testing::MovieXml;
using TarnEngine::Testing::TrackXml;

// Used both as the equipment's id and as the key of its progress in the profile.
constexpr int32_t kRod = 7;
constexpr int32_t kCoin = 12;

// The id is written twice, as the map key and inside the entry, so the two cannot disagree.
void SetSetting(int32_t id, float value) { GetGameData().settings[id] = SSetting{id, value}; }

// Public, so the tables' checks can read it.
class FrenzyModeTest : public testing::Test {
public:
    // Order matters here: the movies are imported first, then the screen movie is created from
    // them and made the world's screen, so that whatever a board shows on the screen can be found
    // under it.
    FrenzyModeTest() {
        fixture.rules = THolder<CDefaultMatchStrategy>(new CFrenzyMatchStrategy);
        // The price display: a price text, a progress movie and four slots. The progress movie has
        // 100 frames, so 99 is its last frame counted from zero.
        std::string place = TextTrackXml("Price", 1, "", 1) + TrackXml("progress", "frenzy_progress", 0, 1, 2);
        for (int n = 1; n <= 4; ++n) place += TrackXml("PowerUpPlace" + std::to_string(n), "slot", 0, 1, 2 + n);
        std::string items = MovieXml("frenzy_progress", 100, 30, "") + MovieXml("frenzy_place", 1, 30, place) +
                            MovieXml("frenzy_screen", 1, 30,
                                     TextTrackXml("timer", 1, "", 1) + TextTrackXml("bonus", 1, "", 2) + TextTrackXml("Coins", 1, "", 3) +
                                         TextTrackXml("Multiplayer", 1, "", 4) + TrackXml("Place", "frenzy_place", 0, 1, 5)) +
                            MovieXml("123_go_to_start", 90, 30, "<Label name=\"Three\" frame=\"10\"/>") +
                            MovieXml("bonus_text", 3, 30, TextTrackXml("text", 3)) +
                            MovieXml("text_bonus_anim", 3, 30, TrackXml("text", "bonus_text", 0, 3)) +
                            MovieXml("flower_frenzy", 3, 30, "") + MovieXml("Rod_symbol", 1, 30, "") +
                            MovieXml("FrenzyPuzzleScreen", 1, 30, "");
        for (int kind = 1; kind <= 8; ++kind) items += MovieXml("frenzy_powerup_" + std::to_string(kind), 1, 30, "");
        fixture.world.Import(items);
        screenMovie = WeakRef<Instance_Movie>::FromBase(
            fixture.world.ui.GetRoot()->CreateInstance(u"frenzy_screen", u"frenzy"));
        fixture.world.screen = screenMovie;
        // The game length used is one second longer than the setting, so this gives 600 s.
        SetSetting(28, 599.0f);
        // A fixed seed makes the random choices of cells and the shuffle the same in repeated
        // runs.
        TarnEngine::Platform::CrtSrand(5);
    }
    // Settings, equipment and items are global, so they are reset as a whole; a later test would
    // otherwise inherit this one's game length or bonus chance.
    ~FrenzyModeTest() override {
        if (choice) choice->Close(false);
        GetGameData() = SGameData{};
    }

    // The player's choice in the shop, made before the board is built.
    void Choose(int32_t type, int32_t level) {
        choice = TarnEngine::DynamicCast<FrenzyChoiceTestScreen>(
            screens.CreateScreenOfClass(u"FrenzyPuzzleScreen", "FrenzyChoiceTestScreen", u"", true, false).Get());
        // A fatal check inside a helper leaves only the helper, so a test that calls Choose
        // carries on after a failure here.
        ASSERT_NE(choice, nullptr);
        choice->type = type;
        choice->level = level;
    }
    // Extra strategies come first, then the statistics and the recorder. The grid has no moves and
    // no lines, so points come only from the matches a test reports itself. A test that builds
    // twice replaces the statistics beforehand, or the score and the chain would carry over.
    CMatchBoard& Build(std::vector<THolder<IBoardStrategy>> strategies = {}) {
        strategies.push_back(stats);
        strategies.push_back(THolder<IBoardStrategy>(recorder));
        return fixture.Build(NoMoveGrid(10, 10), strategies);
    }
    CFrenzyStatisticStrategy& Stats() { return static_cast<CFrenzyStatisticStrategy&>(*stats); }
    CMatchBoard& Board() { return *fixture.board; }
    THolder<CCellBase> Cell(int32_t column, int32_t row) { return fixture.Cell(column, row); }
    // The first cells of the row; matched cells are being collected.
    CellList Row(int32_t count, int32_t row = 0) {
        // Marking the cells busy puts them in the state matched cells have while they are
        // collected, which also keeps them out of the choice when a settled chip is wanted. They
        // stay busy afterwards.
        CellList cells;
        for (int32_t column = 0; column < count; ++column) {
            cells.push_back(Cell(column, row));
            cells.back()->SetBusy(true);
        }
        return cells;
    }
    // The score the match added.
    float Match(int32_t moveKind, const CellList& cells) {
        // Taking the difference leaves out what earlier matches earned, so a case may play set-up
        // matches first.
        const float before = Stats().GetScore();
        Board().BroadcastMatch(moveKind, 0, 0, cells);
        return Stats().GetScore() - before;
    }
    // Moves only the statistics' clock. The board's actions stand still, unlike in EndCountdown,
    // which runs them.
    void Tick(float seconds) { Stats().Update(Board(), seconds); }
    // Three seconds, more than the 2.3 s the countdown lasts.
    void EndCountdown() { fixture.RunActions(3, 1.0f); }
    std::string Text(const char16_t* path) {
        Instance_Movie* screen = screenMovie.Get();
        auto* text = TarnEngine::DynamicCast<Instance_Text>(screen->GetChildByName(path).Get());
        return text ? TarnEngine::ToUtf8(text->GetText()) : "<none>";
    }
    Instance_Movie* Place() { return screenMovie.Get()->FindChildMovie(u"Place"); }
    // Settled cells (four inside the window) whose chip has the attribute.
    int CountSettled(ChipAttribute attribute) {
        // Looks only at columns and rows 4 to 5, away from the cells Row uses in the left columns.
        // The four cells must hold chips, since the chip is read without a check.
        int count = 0;
        for (int32_t x = 4; x <= 5; ++x) {
            for (int32_t y = 4; y <= 5; ++y) count += Cell(x, y)->object->HasAttribute(attribute) ? 1 : 0;
        }
        return count;
    }
    void GiveEquipment() {
        SGameData& data = GetGameData();
        data.names.powerUpNames[kRod] = SIdName{kRod, u"EQT_Rod"};
        SEquipmentDef& rod = data.equipment[kRod];
        rod.id = kRod;
        // Index 0 has a target of zero and full price 400, index 1 a target of 1000 points and
        // full price 500. With the stored prices 350 and 300 below, the stored price is lower than
        // the full one at both levels.
        rod.discountMax = {0.0f, 1000.0f};
        rod.coinsMax = {400.0f, 500.0f};
        fixture.world.game.GetCurrentProfile().progress[kRod].prices = {350.0f, 300.0f, 0.0f, 0.0f};
    }

    MatchTest::SoundRecorder sounds;
    RulesBoard fixture;
    TarnEngine::ScreenManager screens;
    FrenzyChoiceTestScreen* choice = nullptr;
    // Weak, because the movie belongs to the scene; it has to be fetched anew with Get for each
    // use.
    WeakRef<Instance_Movie> screenMovie;
    // Made without a screen movie here; the derived fixture replaces it for tests that read the
    // display.
    THolder<IBoardStrategy> stats = CFrenzyStatisticStrategy::Create(WeakRef<Instance_Movie>());
    THolder<IBoardStrategy> bonus;
    THolder<BoardTest::RecordingStrategy> recorder{new BoardTest::RecordingStrategy};
};

// The statistics made for the screen movie of the fixture.
class FrenzyGameTest : public FrenzyModeTest {
public:
    // Runs after the base constructor, so the screen movie already exists and can be handed over.
    FrenzyGameTest() { stats = CFrenzyStatisticStrategy::Create(screenMovie); }
};

// --- The countdown ---

TEST_F(FrenzyGameTest, TheCountdownHoldsTheRulesForTwoPointThreeSecondsAndThenLeavesItsMovie) {
    Build();
    // The pause is set while the board is built, before the first update, so the rules get no
    // frame ahead of the countdown.
    EXPECT_EQ(Board().GetPauseFlags(), kPauseRules);
    Instance_Movie* countdown = screenMovie.Get()->FindChildMovie(u"count down");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->GetX(), 512.0f);
    EXPECT_EQ(countdown->GetY(), 384.0f);
    auto* handler = dynamic_cast<CFrenzyCountDownAction*>(countdown->GetEventHandler());
    ASSERT_NE(handler, nullptr);
    // The label is reported by hand instead of playing the movie to frame 10; this tests the sound
    // apart from the timing.
    handler->OnLabelHit(WeakRef<TarnEngine::Instance_Base>(countdown), u"Three");
    EXPECT_EQ(sounds.Count("Three"), 1u);

    // Four frames make 2.0 s and the pause holds; the fifth reaches 2.5 s, passes 2.3 s and lifts
    // it.
    for (int frame = 0; frame < 4; ++frame) {
        Board().Update(0.5f);
        EXPECT_EQ(Board().GetPauseFlags(), kPauseRules) << frame;
    }
    // The game clock stands still during the countdown. Even the frame that lifts the pause is not
    // asked for a tick; the frame after it posts the first one.
    EXPECT_TRUE(recorder->Properties(BoardProperty::TimeElapsed).empty());
    Board().Update(0.5f);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseNone);
    Board().Update(0.5f);
    EXPECT_EQ(recorder->Properties(BoardProperty::TimeElapsed).size(), 1u);
    // The finished action is no longer the movie's handler.
    EXPECT_EQ(countdown->GetEventHandler(), nullptr);
}

// --- Chains and points ---

TEST_F(FrenzyGameTest, ThirdQuickMoveStartsAChainOf200ThenEachAdds100UpTo1500) {
    Build();
    std::vector<float> chain;
    for (int move = 0; move < 16; ++move) {
        // Three plain chips are worth 250, so what remains is the chain bonus alone.
        chain.push_back(Match(kMoveSwap, Row(3)) - 250.0f);
        Tick(1.0f);
    }
    // The third move gives 200 and thirteen more steps of 100 lead to 1500 at the sixteenth. The
    // seventeenth move below gives 1500 again, which shows the cap.
    EXPECT_EQ(chain, (std::vector<float>{0, 0, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300,
                                         1400, 1500}));
    EXPECT_EQ(Match(kMoveSwap, Row(3)) - 250.0f, 1500.0f);
    // Two seconds without a move end the chain; three quick moves start the next.
    Tick(2.5f);
    EXPECT_EQ(Stats().GetChainBonus(), 0);
    std::vector<float> next;
    // The first two moves earn nothing extra again, so the count of quick moves starts over and
    // not just the bonus.
    for (int move = 0; move < 3; ++move) {
        next.push_back(Match(kMoveSwap, Row(3)) - 250.0f);
        Tick(1.0f);
    }
    EXPECT_EQ(next, (std::vector<float>{0, 0, 200}));
}

TEST_F(FrenzyGameTest, MatchPointsGrowWithSizeCascadeMultiplierAndSpecialChips) {
    // Size adds 250 for each chip beyond the third. A cascade of three chips is worth 500, then
    // 750 for the next one. An explosive chip adds 1500 and a crossfire chip 2500; a chip hit by
    // an explosion adds the same 1500 as the explosive chip itself.
    struct Case {
        const char* name;
        std::function<void(FrenzyGameTest&)> before;  // may set up the board
        int32_t moveKind;
        int32_t cells;
        std::function<void(CellList&)> mark;
        float points;
    };
    const auto none = [](FrenzyGameTest&) {};
    const auto plain = [](CellList&) {};
    const Case cases[] = {
        {"three plain chips", none, kMoveSwap, 3, plain, 250.0f},
        {"four plain chips", none, kMoveSwap, 4, plain, 500.0f},
        {"five plain chips", none, kMoveSwap, 5, plain, 750.0f},
        {"the first cascade", [](FrenzyGameTest& t) { t.Match(kMoveSwap, t.Row(3, 1)); }, kMoveChipsMoved, 3, plain,
         500.0f},
        {"the second cascade",
         [](FrenzyGameTest& t) {
             t.Match(kMoveSwap, t.Row(3, 1));
             t.Match(kMoveChipsMoved, t.Row(3, 2));
         },
         kMoveChipsMoved, 3, plain, 750.0f},
        {"an explosive chip", none, kMoveSwap, 3, [](CellList& c) { c[0]->object->AddAttribute(kAttrExplosive); },
         1750.0f},
        {"a crossfire chip", none, kMoveSwap, 3, [](CellList& c) { c[0]->object->AddAttribute(kAttrCrossfire); },
         2750.0f},
        {"a chip the explosion hit",
         none,
         kMoveSwap,
         3,
         [](CellList& c) {
             c[0]->object->AddAttribute(kAttrHitBySpecial);
             c[0]->object->AddAttribute(kAttrHitByExplosive);
         },
         1750.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Fresh statistics per case: quick moves from the cases before would otherwise form a
        // chain and add 200 or more to the result.
        stats = CFrenzyStatisticStrategy::Create(screenMovie);
        recorder = THolder<BoardTest::RecordingStrategy>(new BoardTest::RecordingStrategy);
        Build();
        // Set-up matches use rows 1 and 2, so the cells of row 0 measured afterwards are untouched
        // by them.
        test.before(*this);
        CellList cells = Row(test.cells);
        test.mark(cells);
        EXPECT_EQ(Match(test.moveKind, cells), test.points);
    }
}

TEST_F(FrenzyGameTest, AWildChipsOverlayMultipliesThePoints) {
    Build();
    CellList cells = Row(3);
    // CreateMovie puts the overlay on the chip's movie, and the factor is taken from the overlay's
    // text. Setting that text to x3 gives the match a known factor: (250 + 5100) * 3 = 16050.
    cells[1]->object->CreateMovie(Board(), kAttrWild);
    Instance_Movie* overlay = cells[1]->object->movie.Get()->FindChildMovie(u"multiplayer_wild");
    ASSERT_NE(overlay, nullptr);
    TarnEngine::DynamicCast<Instance_Text>(overlay->GetChildByName(u"text").Get())->SetText(u"x3");
    // (250 for three chips + (1 wild + 50) * 100) three times.
    EXPECT_EQ(Match(kMoveSwap, cells), 16050.0f);
}

TEST_F(FrenzyGameTest, TheMultiplierRisesOnlyWhenAMultiplierChipIsMatchedWhilePending) {
    Build();
    CellList cells = Row(3);
    // No multiplier chip is pending yet, so matching one that merely has the attribute must leave
    // the level at 1.
    cells[0]->object->AddAttribute(kAttrMultiplier);
    Match(kMoveSwap, cells);
    EXPECT_EQ(Stats().GetMultiplierLevel(), 1);
    // Takes the marked chip off the board, so that it cannot be mistaken for the one handed out
    // below.
    cells[0]->SetObject({});

    EndCountdown();
    const float before = Stats().GetScore();
    // This property asks for a multiplier chip. One settled chip gets the attribute, the score
    // rises by 1000 at once, and the posted value 2 is the level the chip will lead to.
    Board().SetProperty(59, 0, 0.0f);
    EXPECT_TRUE(Stats().IsMultiplierPending());
    EXPECT_EQ(CountSettled(kAttrMultiplier), 1);
    EXPECT_EQ(Stats().GetScore() - before, 1000.0f);
    EXPECT_EQ(recorder->Properties(BoardProperty::ChipMultiplier).front(), "Property 52 arg 0 value 2 at 0,0");
    CellList withMultiplier;
    // The chip is chosen at random among the settled cells, so the test has to look for it.
    for (int32_t x = 4; x <= 5; ++x) {
        for (int32_t y = 4; y <= 5; ++y) {
            if (Cell(x, y)->object->HasAttribute(kAttrMultiplier)) withMultiplier.push_back(Cell(x, y));
        }
    }
    ASSERT_EQ(withMultiplier.size(), 1u);
    // Drawn in the effect layer, as every special chip is.
    const Instance_Movie* container = withMultiplier.front()->object->movie.Get()->GetParent().Get();
    EXPECT_EQ(container->GetParent().Get(), Board().GetEffectMovie().Get());
    withMultiplier.push_back(Cell(0, 9));
    withMultiplier.push_back(Cell(1, 9));
    // The three cells do not form a line; a reported match takes them as they come and only needs
    // them marked as being collected.
    for (const THolder<CCellBase>& cell : withMultiplier) cell->SetBusy(true);
    // Long enough to end the chain, so no chain bonus mixes with the points checked next.
    Tick(3.0f);
    // 1000 for the chip, then the match at the new level: 2 * 250.
    EXPECT_EQ(Match(kMoveSwap, withMultiplier), 1500.0f);
    EXPECT_EQ(Stats().GetMultiplierLevel(), 2);
    // The matched chip is on its way out: it is not relabelled, and no
    // multiplier chip is left pending.
    EXPECT_FALSE(Stats().IsMultiplierPending());
    // The screen's texts are refreshed when the clock ticks, so a tick is needed before the new
    // level can be read.
    Board().SetProperty(BoardProperty::TimeElapsed, 0, 1.0f);
    EXPECT_EQ(Text(u"Multiplayer"), "2");
}

TEST_F(FrenzyGameTest, TwelvePlainChipsOfOneMoveEarnAMultiplierChipAtMostEveryFiveSeconds) {
    Build();
    auto earned = [&] { return recorder->Properties(BoardProperty::ChipMultiplier); };
    // One swap of three chips followed by three cascades of three: twelve plain chips that belong
    // to one move.
    auto move = [&] {
        Match(kMoveSwap, Row(3, 0));
        for (int32_t row = 1; row <= 3; ++row) Match(kMoveChipsMoved, Row(3, row));
    };
    move();
    EXPECT_EQ(earned(), (std::vector<std::string>{"Property 52 arg 0 value 2 at 0,0"}));
    EXPECT_TRUE(Stats().IsMultiplierPending());

    // The multiplier chip is matched, then twelve more plain chips come within five seconds.
    CellList multiplier = Row(3, 5);
    // Matching this chip while one is pending raises the level to 2 and clears the pending state.
    // A new chip could then be earned, were it not for the five seconds.
    multiplier[0]->object->AddAttribute(kAttrMultiplier);
    Match(kMoveChipsMoved, multiplier);
    EXPECT_FALSE(Stats().IsMultiplierPending());
    // No time has passed since the first multiplier chip, so these twelve chips earn none.
    move();
    EXPECT_EQ(earned().size(), 1u);
    Tick(5.0f);
    // A cascade continues the same move, so its count of plain chips is kept and three more are
    // enough once the five seconds are over. The value is 3 because the level has meanwhile risen
    // to 2.
    Match(kMoveChipsMoved, Row(3, 6));
    EXPECT_EQ(earned().size(), 2u);
    EXPECT_EQ(earned().back(), "Property 52 arg 0 value 3 at 0,0");
}

// --- The board without moves ---

TEST_F(FrenzyModeTest, ABoardWithoutMovesShowsTheLettersAndTheWaveRearrangesTheChipsAlreadyThere) {
    fixture.world.Import(MovieXml("NoMoreMoves_letters", 10, 30, ""));
    Build();
    EndCountdown();
    ASSERT_EQ(Board().GetPauseFlags(), kPauseNone);
    // Holds the chips' addresses, so equality later means the very same objects regardless of
    // their cells. The kinds are kept in cell order beside them to show that the order did change.
    std::multiset<const CChipBase*> before;
    std::vector<int32_t> kinds;
    for (const THolder<CCellBase>& cell : Board().GetCells()) {
        before.insert(cell->object.Get());
        kinds.push_back(cell->object->kind);
    }
    // The rules are updated directly; this one step is long enough for them to notice that no move
    // exists.
    fixture.rules->Update(Board(), 5.5f);
    EXPECT_EQ(recorder->Properties(BoardProperty::NoMoreMoves).size(), 1u);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseRules);
    Instance_Movie* letters = fixture.world.Screen().FindChildMovie(u"NoMoreMoves_letters");
    ASSERT_NE(letters, nullptr);

    // When the letters end the wave sweeps the board and lifts the pause.
    letters->SetPlaying(false);
    // At most 20 s of board time, so a wave that fails to lift the pause ends in a failed check
    // and not in an endless loop.
    for (int frame = 0; frame < 200 && Board().GetPauseFlags() != kPauseNone; ++frame) Board().Update(0.1f);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseNone);
    EXPECT_EQ(fixture.world.Screen().FindChildMovie(u"NoMoreMoves_letters"), nullptr);
    // The same chips, no new one, in another order.
    std::multiset<const CChipBase*> after;
    std::vector<int32_t> shuffled;
    for (const THolder<CCellBase>& cell : Board().GetCells()) {
        after.insert(cell->object.Get());
        // An empty cell is recorded as -1, so a chip lost in the wave shows up as a difference
        // instead of a crash.
        shuffled.push_back(cell->object ? cell->object->kind : -1);
    }
    EXPECT_EQ(after, before);
    EXPECT_NE(shuffled, kinds);
}

// --- The clock ---

TEST_F(FrenzyGameTest, TheTimerShowsMinutesAndTwoDigitSecondsAndWarnsBelowTenSeconds) {
    Build();
    EndCountdown();
    struct Case {
        float left;
        const char* text;
        bool warned;
    };
    // Fractions are cut off, so 9.5 s left reads 0:09. The low time comes first and the higher one
    // after it: the property carries the whole time elapsed, so the display can also go back up to
    // 1:05.
    for (const Case& test : {Case{9.5f, "0:09", true}, Case{65.0f, "1:05", false}}) {
        SCOPED_TRACE(test.text);
        // Both logs are emptied per case; the second case would otherwise still count the warning
        // and the sound of the first.
        recorder->events.clear();
        sounds.played.clear();
        Board().SetProperty(BoardProperty::TimeElapsed, 0, Stats().GetTimeLimit() - test.left);
        EXPECT_EQ(Text(u"timer"), test.text);
        EXPECT_EQ(recorder->Properties(BoardProperty::TimeRunningOut).size(), test.warned ? 1u : 0u);
        EXPECT_EQ(sounds.Count("Low on time 2"), test.warned ? 1u : 0u);
    }
    EXPECT_EQ(Stats().GetTimeLimit(), 600.0f);
}

// The game length setting is held between none and an hour when it is read,
// so the timer always shows minutes and two-digit seconds and the game ends.
TEST_F(FrenzyGameTest, TheGameLengthIsHeldBetweenNoneAndAnHour) {
    struct Case {
        float setting;
        float limit;
        const char* text;
    };
    // The setting is held to 0 to 3600 and one second is added, hence 3601 for the huge value and
    // 1 for the negative one. NaN is listed because comparisons with it are false, so a limit
    // written with plain comparisons can let it through; here it has to count as zero.
    for (const Case& test : {Case{3.0e9f, 3601.0f, "60:01"}, Case{-50.0f, 1.0f, "0:01"},
                             Case{std::numeric_limits<float>::quiet_NaN(), 1.0f, "0:01"}, Case{45.0f, 46.0f, "0:46"}}) {
        SCOPED_TRACE(test.text);
        // The setting has to be in place before the statistics are made and the board is built.
        SetSetting(28, test.setting);
        stats = CFrenzyStatisticStrategy::Create(screenMovie);
        Build();
        EndCountdown();
        EXPECT_EQ(Stats().GetTimeLimit(), test.limit);
        Board().SetProperty(BoardProperty::TimeElapsed, 0, 0.0f);
        EXPECT_EQ(Text(u"timer"), test.text);
    }
}

TEST_F(FrenzyGameTest, TheGameEndsOnlyAfterOnePointThreeSecondsWithoutAMatch) {
    // Nine seconds in the setting give a game of ten.
    SetSetting(28, 9.0f);
    Build();
    EndCountdown();
    // Ten seconds in half-second frames use up the clock. The board is not won yet: it only
    // changes to the clock-out move kind and waits for matches to settle.
    for (int frame = 0; frame < 20; ++frame) Tick(0.5f);
    EXPECT_EQ(Board().GetMoveKind(), kMoveClockOut);
    // One more second without a match is still short of the 1.3 s.
    Tick(0.5f);
    Tick(0.5f);
    // A cascade still resolving after the time is up keeps scoring.
    EXPECT_GT(Match(kMoveClockOut, Row(3)), 0.0f);
    // The match has restarted the wait. Three half-second frames leave the game open and the
    // fourth ends it; without the restart it would have ended on the first.
    for (int frame = 0; frame < 3; ++frame) {
        Tick(0.5f);
        EXPECT_EQ(Board().GetState(), kBoardPlaying) << frame;
    }
    Tick(0.5f);
    EXPECT_EQ(Board().GetState(), kBoardWon);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseRules);
    EXPECT_EQ(fixture.Counter(13), static_cast<int32_t>(Stats().GetScore()));
}

// --- The discount ---

TEST_F(FrenzyGameTest, TheProgressStopsAtFrame99AndThePriceNeverRisesAboveTheStoredOne) {
    // The equipment and the choice must exist before the board is built, because the display is
    // set up from them.
    GiveEquipment();
    Choose(kRod, 1);
    Build();
    EndCountdown();
    EXPECT_TRUE(Place()->GetVisible());
    Instance_Movie* icon = Place()->FindChildMovie(u"PowerUpPlace4")->FindChildMovie(u"icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->GetScaleX(), 0.8f);
    // Before the first clock tick the text shows the full price of level 1; the lower stored price
    // appears with the first step below.
    EXPECT_EQ(Text(u"Place.Price"), "500");
    Instance_Movie* progress = Place()->FindChildMovie(u"progress");
    struct Step {
        int moves;
        int32_t frame;
        const char* price;
    };
    // Each move scores 250; the target is 1000, the full price 500, the stored price 300.
    for (const Step& step : {Step{0, 0, "300"}, Step{2, 50, "250"}, Step{2, 99, "0"}, Step{2, 99, "0"}}) {
        for (int move = 0; move < step.moves; ++move) {
            Match(kMoveSwap, Row(3));
            // Three seconds between the moves keep a chain from forming, so each scores exactly
            // 250.
            Tick(3.0f);
        }
        Board().SetProperty(BoardProperty::TimeElapsed, 0, 1.0f);
        EXPECT_EQ(progress->GetFrame(), step.frame) << Stats().GetScore();
        EXPECT_EQ(Text(u"Place.Price"), step.price) << Stats().GetScore();
    }
}

TEST_F(FrenzyGameTest, AZeroDiscountTargetEarnsNothingAndALevelOutsideTheListsReadsZero) {
    struct Case {
        int32_t level;
        const char* price;
    };
    // Level 0 has the target zero, which must not be divided by: the progress stays at frame 0 and
    // the price at the stored 350. Level 7 lies past the end of the lists, where price and target
    // both read as zero.
    for (const Case& test : {Case{0, "350"}, Case{7, "0"}}) {
        SCOPED_TRACE(test.level);
        GiveEquipment();
        Choose(kRod, test.level);
        stats = CFrenzyStatisticStrategy::Create(screenMovie);
        Build();
        EndCountdown();
        // Points are scored so that the progress would move if a zero target counted as reached.
        for (int move = 0; move < 4; ++move) Match(kMoveSwap, Row(3));
        Board().SetProperty(BoardProperty::TimeElapsed, 0, 1.0f);
        EXPECT_EQ(Place()->FindChildMovie(u"progress")->GetFrame(), 0);
        EXPECT_EQ(Text(u"Place.Price"), test.price);
        // Closed and cleared here so that the destructor does not close it again; the manager then
        // gets one update before the next round creates a screen of the same name.
        choice->Close(false);
        choice = nullptr;
        screens.Update(0.0f);
    }
}

TEST_F(FrenzyGameTest, WithoutEquipmentThePriceDisplayIsHidden) {
    // Choose was not called, so there is no screen that offers an equipment choice.
    Build();
    EXPECT_FALSE(Stats().HasEquipment());
    EXPECT_FALSE(Place()->GetVisible());
}

// --- Bonuses ---

TEST_F(FrenzyGameTest, EachOfTheEightScreenBonusesActsOnTheBoardOrItsNumbers) {
    // The check receives the time limit and the bonus chance from before the bonus, so that it can
    // test the change and not just the value.
    struct Case {
        int32_t kind;
        std::function<void(FrenzyGameTest&, float timeLimit, float chance)> check;
    };
    // Builds a check for the kinds that turn settled chips into special ones. Attribute and count
    // are captured by value because the returned function is called after this one has ended.
    const auto attributeCount = [](ChipAttribute attribute, int expected) {
        return [attribute, expected](FrenzyGameTest& t, float, float) {
            EXPECT_EQ(t.CountSettled(attribute), expected);
        };
    };
    // For kinds 5 and 7 the test pins that the time limit, the bonus chance, the chain and the
    // settled chips stay as they were.
    const auto unchanged = [](FrenzyGameTest& t, float timeLimit, float chance) {
        EXPECT_EQ(t.Stats().GetTimeLimit(), timeLimit);
        EXPECT_EQ(static_cast<CFrenzyRandomBonusStrategy&>(*t.bonus).GetBonusChance(), chance);
        EXPECT_EQ(t.Stats().GetChainBonus(), 0);
        for (ChipAttribute attribute : {kAttrMultiplier, kAttrMatchAll, kAttrCrossfire}) {
            EXPECT_EQ(t.CountSettled(attribute), 0);
        }
    };
    const Case cases[] = {
        {1,
         [](FrenzyGameTest& t, float, float) {
             EXPECT_EQ(t.CountSettled(kAttrMultiplier), 1);
             EXPECT_TRUE(t.Stats().IsMultiplierPending());
         }},
        {2, [](FrenzyGameTest& t, float timeLimit, float) { EXPECT_EQ(t.Stats().GetTimeLimit(), timeLimit + 5.0f); }},
        {3,
         [](FrenzyGameTest& t, float, float chance) {
             EXPECT_EQ(static_cast<CFrenzyRandomBonusStrategy&>(*t.bonus).GetBonusChance(), chance + 10.0f);
         }},
        {4, [](FrenzyGameTest& t, float, float) { EXPECT_EQ(t.Stats().GetChainBonus(), 1500); }},
        {5, unchanged},
        {6, attributeCount(kAttrMatchAll, 1)},
        {7, unchanged},
        {8, attributeCount(kAttrCrossfire, 1)},
    };
    // The starting bonus chance; kind 3 raises it from 20 to 30. It is set before the bonus
    // strategy is made.
    SetSetting(13, 20.0f);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.kind);
        stats = CFrenzyStatisticStrategy::Create(screenMovie);
        bonus = CFrenzyRandomBonusStrategy::Create();
        Build({bonus});
        EndCountdown();
        const float timeLimit = Stats().GetTimeLimit();
        // The argument is the number of the slot and the value the kind of bonus, so the icon is
        // looked for in PowerUpPlace2.
        Board().SetProperty(BoardProperty::FrenzyBonus, 2, static_cast<float>(test.kind));
        Instance_Movie* slot = Place()->FindChildMovie(u"PowerUpPlace2");
        Instance_Movie* shown = slot->FindChildMovie(u"PowerUPPlacebonus");
        ASSERT_NE(shown, nullptr);
        EXPECT_FLOAT_EQ(shown->GetScaleX(), 0.7f);
        test.check(*this, timeLimit, 20.0f);
    }
}

// --- The end ---

TEST_F(FrenzyGameTest, TheEndStoresTheRemainingPriceTheScoreAndTheCoins) {
    GiveEquipment();
    Choose(kRod, 1);
    Build();
    EndCountdown();
    CellList coins = Row(3);
    for (const THolder<CCellBase>& cell : coins) {
        // Replaces the row's chips with coins. The cells are the same, so the list can be matched
        // again in the next round.
        cell->SetObject(CreateChip(Board().GetBoardMovie(), Board().GetEffectMovie(), kCoin));
    }
    // The profile may already hold money, so the end is checked against this amount.
    const int32_t money = fixture.world.game.GetCurrentProfile().money;
    for (int move = 0; move < 2; ++move) {
        Match(kMoveSwap, coins);
        Tick(3.0f);
    }
    // Two matches of three coins give 60, so a coin chip is worth 10. The counter holds the same
    // sum as the text.
    EXPECT_EQ(Text(u"Coins"), "60");
    EXPECT_EQ(fixture.Counter(6), 60);
    Board().SetProperty(BoardProperty::TimeElapsed, 0, 1.0f);
    // The state is set first and the stable board reported after it; the results are then read
    // from the level result and the profile.
    Board().SetState(kBoardWon);
    Board().NotifyStable();
    EXPECT_EQ(Board().levelResult.score, 500);
    EXPECT_EQ(Board().levelResult.coins, 60);
    const SPlayerProfile& profile = fixture.world.game.GetCurrentProfile();
    EXPECT_EQ(profile.money, money + 60);
    // Half the target is reached, so the remaining price is 500 * (1 - 500 / 1000) = 250, below
    // the stored 300. Only the price of the chosen level changes; level 0 keeps its 350.
    EXPECT_EQ(profile.progress.at(kRod).prices[1], 250.0f);
    EXPECT_EQ(profile.progress.at(kRod).prices[0], 350.0f);
}

// --- Bonus tiles ---

class FrenzyBonusTilesTest : public testing::Test {
protected:
    // A bare board without statistics or countdown: a request for a multiplier chip is seen here
    // only as the property the bonus strategy posts.
    FrenzyBonusTilesTest() {
        world.ImportPlainMovies();
        world.Import(MovieXml("flower_frenzy", 3, 30, ""));
        SLevelData& data = GetLevelData();
        data.tileTypes.resize(26);
        // The three tile codes stand for the three rings. All share item set 900 in value1, and
        // the nonzero value3 lets them give a bonus. Writing both here also undoes the change
        // another test makes to the global level data.
        for (int32_t code = 23; code <= 25; ++code) {
            data.tileTypes[static_cast<size_t>(code)].movie = u"tile_ground";
            data.tileTypes[static_cast<size_t>(code)].value3 = 1;
            data.tileTypes[static_cast<size_t>(code)].value1 = 900;
        }
        TarnEngine::Platform::CrtSrand(11);
    }
    // The board is cleared while the game data is still filled, and only then is the data reset.
    ~FrenzyBonusTilesTest() override {
        if (board) board->Clear();
        GetGameData() = SGameData{};
    }
    CMatchBoard& Load(int32_t size) {
        level = BoardTest::MakeLevel(size, size);
        for (SLevelCell& cell : level.cells) cell.objectCode = 2;
        // The board before goes first: its layers' names are taken while it lives.
        if (board) board->Clear();
        // The holder is emptied in a statement of its own. In an assignment the new board would be
        // loaded first, while the old one was still held.
        board = {};
        board = world.Load(level, {bonus, THolder<IBoardStrategy>(recorder)});
        // The window includes its last column and row, hence size - 1.
        board->SetPlayWindow(0, 0, size - 1, size - 1);
        return *board;
    }
    int CountTiles(int32_t code) {
        int count = 0;
        for (const THolder<CCellBase>& cell : board->GetCells()) {
            // A tile counts only when it is alone on its cell, so bonus tiles stacked on one cell
            // would make the totals too small. The size is tested first because front needs a tile
            // to exist.
            const bool only = cell->tiles.size() == 1 && cell->tiles.front()->kind == code;
            count += only ? 1 : 0;
        }
        return count;
    }

    BoardTest::BoardWorld world;
    SLevelRecord level;
    THolder<CMatchBoard> board;
    THolder<IBoardStrategy> bonus = CFrenzyRandomBonusStrategy::Create();
    THolder<BoardTest::RecordingStrategy> recorder{new BoardTest::RecordingStrategy};
};

TEST_F(FrenzyBonusTilesTest, TheRingsOfTheBoard) {
    Load(20);  // the last playable column and row are 18
    const std::vector<CellList> rings = CFrenzyRandomBonusStrategy::RingCells(*board);
    // Cells are compared as objects: the ring must hold the board's own cell, not one with equal
    // coordinates.
    auto in = [&](size_t ring, int32_t x, int32_t y) {
        return std::find(rings[ring].begin(), rings[ring].end(), board->GetCell(x, y)) != rings[ring].end();
    };
    // The points lie on both sides of the rings' edges: 16 and 18 are in the outer ring and 19 is
    // in none, 11 is in the inner ring and 12 is not. The points (4, 4) and (6, 10) belong to no
    // ring. The three flags are checked one by one, so a cell in two rings would be noticed too.
    struct Case {
        int32_t x, y;
        bool outer, middle, inner;
    };
    const Case cases[] = {
        {0, 0, false, false, false}, {1, 10, true, false, false}, {10, 3, true, false, false},
        {16, 10, true, false, false}, {10, 18, true, false, false}, {4, 4, false, false, false},
        {5, 5, false, true, false},  {7, 12, false, true, false},  {14, 14, false, true, false},
        {6, 10, false, false, false}, {8, 8, false, false, true},   {11, 11, false, false, true},
        {12, 11, false, false, false}, {19, 19, false, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.x << "," << test.y);
        EXPECT_EQ(in(0, test.x, test.y), test.outer);
        EXPECT_EQ(in(1, test.x, test.y), test.middle);
        EXPECT_EQ(in(2, test.x, test.y), test.inner);
    }
}

TEST_F(FrenzyBonusTilesTest, TheStartLaysTheSettingsCountOfTilesInEachRing) {
    // The bonus strategy was already made with the fixture, so the counts must be read when the
    // board starts. Three different numbers reveal a mix-up between the rings.
    SetSetting(25, 3.0f);
    SetSetting(26, 2.0f);
    SetSetting(27, 1.0f);
    Load(20);
    EXPECT_EQ(CountTiles(23), 3);
    EXPECT_EQ(CountTiles(24), 2);
    EXPECT_EQ(CountTiles(25), 1);
}

TEST_F(FrenzyBonusTilesTest, ADestroyedBonusTileHandsOutAnEntryOfItsSet) {
    // In these entries the first number is a chip attribute, the second the multiplier flag, the
    // fourth points and the fifth how many chips. The attribute and the flag are two ways to the
    // same multiplier request.
    struct Case {
        const char* name;
        std::vector<SItemPart> parts;
        std::vector<std::string> posted;  // properties 4 and 59
        int crossfire;
        bool flower;
    };
    const Case cases[] = {
        {"points", {{0, 0, 0, 500, 0}}, {"Property 4 arg 0 value 500 at 2,2"}, 0, true},
        {"two crossfire chips", {{kAttrCrossfire, 0, 0, 0, 2}}, {}, 2, true},
        {"a multiplier chip", {{kAttrMultiplier, 0, 0, 0, 1}}, {"Property 59 arg 0 value 0 at 2,2"}, 0, true},
        {"the multiplier flag", {{0, 1, 0, 0, 0}}, {"Property 59 arg 0 value 0 at 2,2"}, 0, true},
        {"an empty set", {}, {}, 0, false},
    };
    // With a chance of 100 the bonus does not depend on the random numbers.
    SetSetting(13, 100.0f);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Starts from an empty definition, so parts of the case before do not remain in the set.
        GetGameData().items[900] = SItemDef{};
        GetGameData().items[900].id = 900;
        GetGameData().items[900].parts = test.parts;
        bonus = CFrenzyRandomBonusStrategy::Create();
        recorder = THolder<BoardTest::RecordingStrategy>(new BoardTest::RecordingStrategy);
        Load(10);
        // Counts the flower movies directly under the effect layer; the layer holds other movies
        // too, so the definition's name decides.
        const auto flowers = [&] {
            int32_t count = 0;
            Instance_Movie* layer = board->GetEffectMovie().Get();
            for (int32_t i = 0; i < layer->GetNumChildren(); ++i) {
                const auto* child = TarnEngine::DynamicCast<Instance_Movie>(layer->GetChild(i).Get());
                count += child && child->GetDefinitionName() == u"flower_frenzy" ? 1 : 0;
            }
            return count;
        };
        const int32_t where[2] = {2, 2};
        // The argument is the tile's code: 23 leads to its tile type, value1 of that type to set
        // 900. The position is passed on as 2,2 in the posted events.
        board->SetProperty(BoardProperty::TileDestroyed, 23, 0.0f, where);
        // Events are gathered by property, first 4 and then 59, so the list says nothing about the
        // order in which they were posted.
        std::vector<std::string> posted = recorder->Properties(BoardProperty::MapPieceRevealed);
        for (const std::string& event : recorder->Properties(59)) posted.push_back(event);
        EXPECT_EQ(posted, test.posted);
        int crossfire = 0;
        // The chips to change are picked at random, so the whole board is searched and not just
        // the tile's cell.
        for (const THolder<CCellBase>& cell : board->GetCells()) {
            crossfire += cell->object && cell->object->HasAttribute(kAttrCrossfire) ? 1 : 0;
        }
        EXPECT_EQ(crossfire, test.crossfire);
        EXPECT_EQ(flowers(), test.flower ? 1 : 0);
    }
}

TEST_F(FrenzyBonusTilesTest, ATileWhoseTypeGivesNoBonusHandsOutNothing) {
    SetSetting(13, 100.0f);
    // The set has a points entry and the chance is full, so this zero is the one thing that can
    // hold the bonus back.
    GetLevelData().tileTypes[23].value3 = 0;
    GetGameData().items[900].parts = {{0, 0, 0, 500, 0}};
    Load(10);
    const int32_t where[2] = {2, 2};
    board->SetProperty(BoardProperty::TileDestroyed, 23, 0.0f, where);
    EXPECT_TRUE(recorder->Properties(BoardProperty::MapPieceRevealed).empty());
}

}  // namespace
}  // namespace RulesTest
