/*
 * Exercises the totals a level keeps while it is played: score, money, resources, time, goal
 * progress and the result handed out at the end. A test loads a level, then drives the strategy
 * either directly through OnMatch, Update and OnStable or by setting a board property, and reads
 * the outcome from its getters, the board's state or the profile. Loading again brings a new board
 * and strategy, so totals start afresh, while the world, the profile, the sound list and the event
 * recorder carry over. Whatever the strategy should find at load, such as a panel or the untimed
 * flag, is therefore set up before the load.
 */
#include "game/core/strategies/BoardStatisticStrategy.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/text/Instance_Text.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/strategies/MatchTestSupport.h"
#include "game/core/strategies/StrategyTestSupport.h"

namespace {

using BoardTest::MakeLevel;

constexpr int32_t kStatisticRedChip = 5;  // resource kind 1
constexpr int32_t kStatisticCoinChip = 12;

// Its Load hides the base fixture's template of the same name, which is why the base one is called
// with its class name in front.
class BoardStatisticStrategyTest : public BoardTest::StrategyTest {
protected:
    // Equipment lives in the game-wide data, not in the fixture, so an hourglass added by one test
    // would still be there for the next. This body runs before the base destructor clears the
    // board.
    ~BoardStatisticStrategyTest() override { GetGameData().equipment.clear(); }

    CBoardStatisticStrategy& Load(const WString& name = u"Stage2_1", float timeLimit = 300.0f) {
        SLevelRecord record = MakeLevel(10, 10, name);
        // The time limit travels in this field of the level record; GetTimeLimit gives it back
        // unchanged until something extends it.
        record.floatValue2 = timeLimit;
        record.value4 = 2;
        return LoadRecord(record);
    }
    CBoardStatisticStrategy& LoadRecord(const SLevelRecord& record) {
        return StrategyTest::Load<CBoardStatisticStrategy>(record, CBoardStatisticStrategy::Create(world.screen));
    }
    // The cast is unchecked and the holder is empty until the first load, so a Load has to come
    // before this call.
    CBoardStatisticStrategy& Stats() { return static_cast<CBoardStatisticStrategy&>(*strategy.Get()); }
    CellList Chips(const std::vector<int32_t>& kinds) { return MatchTest::PlaceChips(*board, kinds); }
    // Puts a multiplier overlay showing the label ("x3") on the cell's chip.
    static void MarkMultiplier(const THolder<CCellBase>& cell, const char16_t* label) {
        // A failed ASSERT returns from this helper only; the calling test goes on with the chip
        // unmarked.
        Instance_Movie* chip = cell->object->movie.Get();
        ASSERT_NE(chip, nullptr);
        auto* overlay = TarnEngine::DynamicCast<Instance_Movie>(
            chip->CreateInstance(u"multiplayer_wild", u"multiplayer_wild").Get());
        ASSERT_NE(overlay, nullptr);
        // The text is a child placed by the overlay's frame, so the frame is applied before the
        // child is looked up by name.
        overlay->ApplyFrame();
        auto* text = TarnEngine::DynamicCast<TarnEngine::Instance_Text>(overlay->GetChildByName(u"text").Get());
        ASSERT_NE(text, nullptr);
        text->SetText(label);
    }
    // Calls the strategy's handler straight away instead of making a move on the board, so the
    // size and make-up of the match are exactly the cells passed in.
    void Match(const CellList& cells) { Stats().OnMatch(*board, kMoveSwap, 0, 0, cells); }
    size_t CountPosted(int32_t property) const {
        // The trailing space ends the number: without it, a search for property 6 would also count
        // "Property 66 ...".
        const std::string prefix = "Property " + std::to_string(property) + " ";
        return static_cast<size_t>(std::count_if(recorder->events.begin(), recorder->events.end(),
                                                 [&](const std::string& event) { return event.starts_with(prefix); }));
    }

    MatchTest::SoundRecorder sounds;
};

TEST_F(BoardStatisticStrategyTest, MatchScoresByItsSize) {
    // Sizes 2 and 14 lie just outside the scored range of 3 to 13 and earn nothing; from 7 up to
    // 13 the score stays at 5000.
    const std::pair<int32_t, float> cases[] = {{2, 0},    {3, 250},  {4, 500},   {5, 1000},
                                               {6, 2500}, {7, 5000}, {13, 5000}, {14, 0}};
    for (const auto& [size, score] : cases) {
        // A fresh load for each size keeps the score of one case out of the next.
        Load();
        Match(Chips(std::vector<int32_t>(static_cast<size_t>(size), kStatisticRedChip)));
        EXPECT_EQ(Stats().GetScore(), score) << size << " chips";
        EXPECT_EQ(Stats().GetMoney(), 0.0f) << size << " chips";
    }
}

TEST_F(BoardStatisticStrategyTest, MultiplierChipsMultiplyScoreAndResources) {
    Load();
    CellList cells = Chips({kStatisticRedChip, kStatisticRedChip, kStatisticRedChip});
    MarkMultiplier(cells[0], u"x2");
    MarkMultiplier(cells[1], u"x3");
    Match(cells);
    // The factors multiply each other: 2 * 3 = 6, so the 250 points of a match of three become
    // 1500. Adding them would give 5 and 1250.
    EXPECT_EQ(Stats().GetScore(), 250.0f * 6);
    // Three red chips and two multiplier chips, times six.
    EXPECT_EQ(Stats().GetResource(1), 30.0f);
}

TEST_F(BoardStatisticStrategyTest, CoinsGiveMoneyInsteadOfScore) {
    Load();
    Match(Chips({kStatisticCoinChip, kStatisticCoinChip, kStatisticCoinChip}));
    EXPECT_EQ(Stats().GetMoney(), 1000.0f);
    EXPECT_EQ(Stats().GetScore(), 0.0f);
    Load();
    // One chip of another kind is enough to make this an ordinary match of three: no money and the
    // usual 250 points.
    Match(Chips({kStatisticCoinChip, kStatisticCoinChip, kStatisticRedChip}));
    EXPECT_EQ(Stats().GetMoney(), 0.0f);
    EXPECT_EQ(Stats().GetScore(), 250.0f);
}

TEST_F(BoardStatisticStrategyTest, ResourcesStopAt999ExceptTheFifth) {
    Load();
    // Kind 1 passes the cap in a single step, kind 4 by adding up, 998 + 5 = 1003; both must end
    // at 999. Kind 5 has no such cap and keeps its 1200.
    board->SetProperty(BoardProperty::ResourceCollected, 1, 1200.0f);
    board->SetProperty(BoardProperty::ResourceCollected, 4, 998.0f);
    board->SetProperty(BoardProperty::ResourceCollected, 4, 5.0f);
    board->SetProperty(BoardProperty::ResourceCollected, 5, 1200.0f);
    EXPECT_EQ(Stats().GetResource(1), 999.0f);
    EXPECT_EQ(Stats().GetResource(4), 999.0f);
    EXPECT_EQ(Stats().GetResource(5), 1200.0f);
}

TEST_F(BoardStatisticStrategyTest, ResourceNumbersOutsideTheTableAreIgnored) {
    Load();
    // The valid kinds are 0 to 7, so -1 and 8 are the nearest numbers off either end and 64 lies
    // far past it. None of them may change a neighbouring entry.
    for (int32_t kind : {-1, 8, 64}) board->SetProperty(BoardProperty::ResourceCollected, kind, 10.0f);
    for (int32_t kind = 0; kind < 8; ++kind) EXPECT_EQ(Stats().GetResource(kind), 0.0f) << kind;
    // Nothing is checked afterwards; the test passes this step if the call returns.
    board->SetProperty(BoardProperty::ChipCollected, 40, 1.0f);  // a trail of an unknown kind
}

TEST_F(BoardStatisticStrategyTest, TimeTextShowsMinutesAndPaddedSeconds) {
    // Fractions of a second are dropped, so 29.5 shows 0:29. 65 splits into 1 minute and 5 seconds
    // padded to two digits, and a negative time shows as zero.
    const std::pair<float, const char*> cases[] = {
        {29.5f, "0:29"}, {65.0f, "1:05"}, {600.0f, "10:00"}, {-3.0f, "0:00"}};
    for (const auto& [left, text] : cases) {
        EXPECT_EQ(CBoardStatisticStrategy::FormatTimeLeft(left).ToAnsi(), std::string(text)) << left;
    }
}

TEST_F(BoardStatisticStrategyTest, LowTimeIsPostedAtEveryUpdateUnder30Seconds) {
    Load(u"Stage2_1", 31.0f);
    for (int i = 0; i < 4; ++i) Stats().Update(*board, 0.5f);
    // 30.5 and 30.0 s left are not low; 29.5 and 29.0 are.
    EXPECT_EQ(CountPosted(BoardProperty::TimeRunningOut), 2u);
    EXPECT_EQ(board->GetState(), kBoardPlaying);
    // The four half seconds and these 29 add up to exactly 31, so the level is lost when the time
    // left reaches 0, not only once it falls below.
    Stats().Update(*board, 29.0f);
    EXPECT_EQ(board->GetState(), kBoardLost);
    const float elapsed = Stats().GetElapsed();
    Stats().Update(*board, 1.0f);
    EXPECT_EQ(Stats().GetElapsed(), elapsed);  // the clock stands once the level is over
}

TEST_F(BoardStatisticStrategyTest, UntimedPlayNeverRunsOut) {
    // Set ahead of Load so the strategy meets the flag from its start. The profile outlives a
    // load, so the second level below is untimed too.
    world.game.GetCurrentProfile().untimed = true;
    Load(u"Stage2_1", 10.0f);
    EXPECT_TRUE(Stats().IsUntimed());
    // Six times the limit of 10 seconds, which would lose a timed level.
    Stats().Update(*board, 60.0f);
    EXPECT_EQ(board->GetState(), kBoardPlaying);
    EXPECT_EQ(CountPosted(BoardProperty::TimeRunningOut), 0u);
    // Winning with much time to spare earns nothing without a clock.
    Load(u"Stage2_1", 300.0f);
    Stats().Update(*board, 10.0f);
    board->SetState(kBoardWon);
    // The same 10 seconds out of 300 do raise this counter in TimeToSpareEarnsItsCounter; only the
    // untimed flag differs.
    EXPECT_EQ(world.game.GetCurrentProfile().achievements[5].counter, 0);
}

// A time limit of 0 or less is a level without a clock, like untimed play;
// a limit given later (by a tutorial or the hourglass) starts it.
TEST_F(BoardStatisticStrategyTest, ALevelWithoutATimeLimitNeverRunsOutNorWarnsAndShowsNoClock) {
    using TarnEngine::Testing::MovieXml;
    using TarnEngine::Testing::TrackXml;
    // The panel holds the time text, the clock and the piece shown in the clock's place, under the
    // names the strategy looks for.
    world.Import(MovieXml("clock_art", 1, 30, "") +
                 MovieXml("stat_panel", 1, 30,
                          BoardTest::TextTrackXml("time_left", 1, "", 1) + TrackXml("clock", "clock_art", 0, 1, 2) +
                              TrackXml("clock_zaglushka", "clock_art", 0, 1, 3)));
    for (float limit : {0.0f, -20.0f}) {
        SCOPED_TRACE(limit);
        // The screen outlives each pass of the loop, so the panel of the pass before has to go, or
        // two children would share the name LeftPanel. The update with no time passing comes
        // before the new one is made.
        if (TarnEngine::Instance_Base* old = world.Screen().GetChildByName(u"LeftPanel").Get()) old->Delete();
        world.Screen().Update(0.0f);
        auto* panel =
            TarnEngine::DynamicCast<Instance_Movie>(world.Screen().CreateInstance(u"stat_panel", u"LeftPanel").Get());
        ASSERT_NE(panel, nullptr);
        panel->ApplyFrame();
        sounds.played.clear();
        Load(u"Stage2_1", limit);
        // Cleared after the load, so that only events from the updates below are counted.
        recorder->events.clear();
        for (int i = 0; i < 20; ++i) Stats().Update(*board, 60.0f);
        EXPECT_EQ(board->GetState(), kBoardPlaying);
        EXPECT_EQ(CountPosted(BoardProperty::TimeRunningOut), 0u);
        EXPECT_EQ(sounds.Count("Low on time 2"), 0u);
        EXPECT_FALSE(panel->GetChildByName(u"time_left")->GetVisible());
        EXPECT_FALSE(panel->FindChildMovie(u"clock")->GetVisible());
        EXPECT_TRUE(panel->FindChildMovie(u"clock_zaglushka")->GetVisible());
        // The hourglass adds time only to a clock that runs.
        SEquipmentDef hourglass;
        hourglass.id = 10;
        hourglass.var1Values = {5.0f, 10.0f};
        GetGameData().equipment[10] = hourglass;
        // The value is the hourglass's level and indexes its lists: level 1 would add 10 seconds.
        // Added to a limit of 0, that would start a clock already long past its end, after the
        // 1200 seconds of updates above.
        board->SetProperty(BoardProperty::PowerUpUsed, 10, 1.0f);
        EXPECT_EQ(Stats().GetTimeLimit(), limit);
        Stats().Update(*board, 1.0f);
        EXPECT_EQ(board->GetState(), kBoardPlaying);

        // Thirty seconds from now on, with the clock shown.
        board->SetProperty(68, 0, 0.0f);
        EXPECT_TRUE(panel->GetChildByName(u"time_left")->GetVisible());
        EXPECT_TRUE(panel->FindChildMovie(u"clock")->GetVisible());
        EXPECT_FALSE(panel->FindChildMovie(u"clock_zaglushka")->GetVisible());
        // One second more than the thirty just granted, so the clock now started by the property
        // can lose the level.
        Stats().Update(*board, 31.0f);
        EXPECT_EQ(board->GetState(), kBoardLost);
    }
}

TEST_F(BoardStatisticStrategyTest, TimeToSpareEarnsItsCounter) {
    Load(u"Stage2_1", 300.0f);
    // Leaves 290 of the 300 seconds at the moment of winning.
    Stats().Update(*board, 10.0f);
    board->SetState(kBoardWon);
    EXPECT_EQ(world.game.GetCurrentProfile().achievements[5].counter, 1);
}

TEST_F(BoardStatisticStrategyTest, HourglassExtendsTheTimeByItsLevelValue) {
    SEquipmentDef hourglass;
    hourglass.id = 10;
    // Level 2 picks the third entry, 12.7, of which only the whole seconds count: 100 + 12 = 112.
    // The cost comes from the same place in its own list, so 10 red less 3 leaves 7.
    hourglass.var1Values = {5.0f, 10.0f, 12.7f};
    hourglass.redCost = {1.0f, 2.0f, 3.0f};
    GetGameData().equipment[10] = hourglass;
    Load(u"Stage2_1", 100.0f);
    board->SetProperty(BoardProperty::ResourceCollected, 1, 10.0f);
    board->SetProperty(BoardProperty::PowerUpUsed, 10, 2.0f);
    EXPECT_EQ(Stats().GetTimeLimit(), 112.0f);
    EXPECT_EQ(Stats().GetResource(1), 7.0f);
    // Past the lists the costs and the extension are 0.
    board->SetProperty(BoardProperty::PowerUpUsed, 10, 7.0f);
    EXPECT_EQ(Stats().GetTimeLimit(), 112.0f);
    EXPECT_EQ(Stats().GetResource(1), 7.0f);
}

TEST_F(BoardStatisticStrategyTest, FirstStageCountsNoResourcesAndDrawsNoTrails) {
    // The name is all that differs from the default load, so it alone decides that the level
    // counts no resources.
    Load(u"Stage1_3");
    EXPECT_TRUE(Stats().HasNoResources());
    int trails = 0;
    // Replaces the drawing of a trail with a counter, so the test sees whether one was asked for
    // without needing its art.
    Stats().collectTrail = [&](CMatchBoard&, const SCollectTrail&) { ++trails; };
    board->SetProperty(BoardProperty::ResourceCollected, 2, 10.0f);
    Stats().ShowCollectTrail(*board, 2, board->GetCell(5, 5));
    EXPECT_EQ(Stats().GetResource(2), 0.0f);
    EXPECT_EQ(trails, 0);
    // Coins and other kinds still fly.
    Stats().ShowCollectTrail(*board, 6, board->GetCell(5, 5));
    EXPECT_EQ(trails, 1);
}

TEST_F(BoardStatisticStrategyTest, TrailColoursByKind) {
    // Colours are opaque ARGB, the alpha in the top byte. Kinds without a colour of their own, the
    // negative one included, come out white.
    const std::pair<int32_t, uint32_t> cases[] = {{0, 0xff000000}, {1, 0xffff0000}, {4, 0xff1f1fe0}, {6, 0xffffffff},
                                                  {7, 0xffffffff}, {-2, 0xffffffff}};
    for (const auto& [kind, colour] : cases) EXPECT_EQ(CBoardStatisticStrategy::TrailColour(kind), colour) << kind;
}

TEST_F(BoardStatisticStrategyTest, StableResultCarriesTheTotals) {
    Load();
    // Four red chips give 500 points and the three coins 1000 money, with no score added by the
    // coins.
    Match(Chips({kStatisticRedChip, kStatisticRedChip, kStatisticRedChip, kStatisticRedChip}));
    Match(Chips({kStatisticCoinChip, kStatisticCoinChip, kStatisticCoinChip}));
    Stats().Update(*board, 12.5f);
    // These two properties set separate flags of the result: the equipment one rewardFound, the
    // story one journalFound.
    board->SetProperty(BoardProperty::EquipmentFound, 0, 0.0f);
    board->SetProperty(BoardProperty::StoryItemFound, 0, 0.0f);
    LevelResult result;
    Stats().OnStable(*board, &result);
    EXPECT_TRUE(result.rewardFound);
    EXPECT_EQ(result.coins, 1000);
    EXPECT_EQ(result.percent, 100);  // a level without goal pieces
    EXPECT_EQ(result.score, 500);
    EXPECT_TRUE(result.journalFound);
    // The result's extra field carries the seconds played.
    EXPECT_EQ(result.extra, 12.5f);
}

// Totals beyond the integer range reach the result, the counters and the
// texts as the range's top, never wrapped.
TEST_F(BoardStatisticStrategyTest, TotalsBeyondTheIntegerRangeStopAtItsTop) {
    Load();
    // Two labels of a million give a factor of 10^12, so the red match scores about 2.5e14 and the
    // coin match about 1e15 money. The second pass puts new chips on the same cells, so it starts
    // without the first pass's labels.
    for (const int32_t kind : {kStatisticRedChip, kStatisticCoinChip}) {
        CellList cells = Chips({kind, kind, kind});
        MarkMultiplier(cells[0], u"x1000000");
        MarkMultiplier(cells[1], u"x1000000");
        Match(cells);
    }
    EXPECT_GT(Stats().GetScore(), 1.0e12f);
    EXPECT_GT(Stats().GetMoney(), 1.0e12f);
    EXPECT_EQ(Stats().GetResource(1), 999.0f);
    LevelResult result;
    Stats().OnStable(*board, &result);
    // Converting a float this large straight to int32_t is undefined in C++, so the total has to
    // be limited before the conversion.
    EXPECT_EQ(result.score, INT32_MAX);
    EXPECT_EQ(result.coins, INT32_MAX);
}

// Property 18 with arg 2 wins the level at once with every goal collected and
// the level's reward found: the story for a journal stage, the equipment for
// the quest and panel-slot stages; any other arg does nothing.
TEST_F(BoardStatisticStrategyTest, PropertyEighteenWithArgTwoWinsWithTheLevelsReward) {
    struct Case {
        int32_t stageKind;
        int32_t arg;
        bool won;
        bool equipment;
        bool story;
    };
    // Kinds 1, 10 and 13 bring equipment and 12 the story, while 11 and 0 win without a reward.
    // The last two rows repeat rewarding kinds with another arg, where nothing may change.
    for (const Case& c : {Case{1, 2, true, true, false}, Case{10, 2, true, true, false}, Case{13, 2, true, true, false},
                          Case{12, 2, true, false, true}, Case{11, 2, true, false, false}, Case{0, 2, true, false, false},
                          Case{1, 1, false, false, false}, Case{12, 0, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.stageKind << " arg " << c.arg);
        SLevelRecord record = MakeLevel(10, 10);
        record.floatValue2 = 300.0f;
        record.stageKind = c.stageKind;
        // Two goal pieces make the percentage start at 0. A level without any reports 100 from the
        // outset, which would hide whether the property collected them.
        record.objects = {BoardTest::MakeObject(BoardTest::kCollectableType, 1, 1),
                          BoardTest::MakeObject(BoardTest::kCollectableType, 3, 3)};
        LoadRecord(record);
        ASSERT_EQ(Stats().GetTotalGoals(), 2);
        board->SetProperty(18, c.arg, 0.0f);
        EXPECT_EQ(board->GetState(), c.won ? kBoardWon : kBoardPlaying);
        LevelResult result;
        Stats().OnStable(*board, &result);
        EXPECT_EQ(result.percent, c.won ? 100 : 0);
        EXPECT_EQ(result.rewardFound, c.equipment);
        EXPECT_EQ(result.journalFound, c.story);
    }
}

TEST_F(BoardStatisticStrategyTest, ProgressCountsGoalPiecesOnTheLevelBar) {
    world.Import(TarnEngine::Testing::MovieXml("level_bar", 100, 30, ""));
    // The panel and its bar are found by name, progres_level spelled just so, and have to exist
    // before the level is loaded.
    Instance_Movie* panel = world.Screen().CreateEmptyChild(u"LeftPanel").Get();
    ASSERT_NE(panel, nullptr);
    auto* bar = TarnEngine::DynamicCast<Instance_Movie>(panel->CreateInstance(u"level_bar", u"progres_level").Get());
    ASSERT_NE(bar, nullptr);
    SLevelRecord record = MakeLevel(10, 10);
    record.floatValue2 = 300.0f;
    record.objects = {BoardTest::MakeObject(BoardTest::kCollectableType, 1, 1),
                      BoardTest::MakeObject(BoardTest::kCollectableType, 3, 3)};
    LoadRecord(record);
    EXPECT_EQ(Stats().GetTotalGoals(), 2);
    // Moves the bar off its first frame, so that the return to frame 0 is seen to come from the
    // strategy.
    bar->SetFrame(7);
    board->SetProperty(BoardProperty::GameObjectRemoved, 0, 0.0f);
    EXPECT_EQ(bar->GetFrame(), 0);  // 0 % stays on the first frame
    // Takes a piece away behind the strategy's back; the property then makes it count what is left
    // against the total of 2, so one missing piece is 50 %.
    board->gameObjects.pop_back();
    board->SetProperty(BoardProperty::GameObjectRemoved, 0, 0.0f);
    EXPECT_EQ(board->progressValue, 50.0f);
    // Frames count from 0, so 50 % of a bar of 100 frames is its fiftieth frame, number 49.
    EXPECT_EQ(bar->GetFrame(), 49);
    LevelResult result;
    Stats().OnStable(*board, &result);
    EXPECT_EQ(result.percent, 50);
}

}  // namespace
