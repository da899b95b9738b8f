// The cell actions on a board built with the scripted rules: when each one
// changes the model, what it animates in between, the count of chip
// movements, the hits on tiles and the sounds of destroyed tiles.

#include "game/core/actions/CellActions.h"

#include <gtest/gtest.h>

#include "engine/core/sound/SoundTestSupport.h"
#include "engine/scene/text/Instance_Text.h"
#include "game/core/board/BoardTestSupport.h"

namespace BoardTest {
namespace {

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Text;

// Holds one board at a time in a state where nothing happens but what a test adds. A test calls
// Load, hands actions to the board and steps it with Run or RunOut. Actions change the model at
// their start, inside AddAction, or at their stop, during a later Update, and the tests check on
// which side of that line a change falls.
class CellActionsTest : public testing::Test {
protected:
    CellActionsTest() { world.ImportPlainMovies(); }
    ~CellActionsTest() override {
        // Runs before the members are destroyed, so the board is cleared while the world, the
        // level and the recorder still exist. A test that never called Load has no board.
        if (board) board->Clear();
    }

    // The record is copied into a member first, so the board is built on a level that lasts beyond
    // the caller's local variable.
    CMatchBoard& Load(const SLevelRecord& record) {
        level = record;
        board = world.Load(level, {THolder<IBoardStrategy>(recorder)});
        // The first check of a new board is out of the way, and the rules stay still.
        board->Update(0.0f);
        // With the rules paused, the board does not answer a changed cell with moves of its own,
        // so the actions and the movement count are the test's alone.
        board->SetPauseFlags(kPauseRules);
        // Drops what the loading and the first update reported, so that tests can compare the
        // whole event list.
        recorder->events.clear();
        return *board;
    }
    THolder<CCellBase> Cell(int32_t column, int32_t row) { return board->GetCell(column, row); }
    void Run(int frames, float dt = 0.05f) {
        for (int frame = 0; frame < frames; ++frame) board->Update(dt);
    }
    // Runs frames until the board has no action left (at most 200).
    void RunOut(float dt = 0.05f) {
        // The bound keeps an action that never ends from hanging the test; it then fails at the
        // check below. At the default step 200 frames are 10 s, far beyond the chip movements used
        // here.
        for (int frame = 0; frame < 200 && !board->GetActions().empty(); ++frame) board->Update(dt);
        EXPECT_TRUE(board->GetActions().empty());
    }

    BoardWorld world;
    SLevelRecord level;
    THolder<RecordingStrategy> recorder{new RecordingStrategy};
    THolder<CMatchBoard> board;
};

// --- Chip movements ---

TEST_F(CellActionsTest, AFallMovesTheChipAtItsStartAndSlidesItsMovieDown) {
    // Cells are 64 units apart, so the chip falls from (64, 0) to (64, 128). The cell between them
    // keeps its chip: the action is given its two ends and does not mind what lies on the way.
    Load(MakeLevel(2, 3));
    const THolder<CCellBase> source = Cell(1, 0);
    const THolder<CCellBase> target = Cell(1, 2);
    target->SetObject({});
    const THolder<CChipBase> chip = source->object;
    // A chip may still be faint from an earlier fade; the fall must bring it to full opacity as it
    // starts.
    chip->movie->SetOpacity(0.2f);
    board->AddAction(MakeFallCellAction(board, source, target));
    // The model is ahead of the picture: the chip belongs to the target from the first moment,
    // while the busy mark lasts until the movie has arrived.
    EXPECT_FALSE(source->object);
    EXPECT_EQ(target->object, chip);
    EXPECT_TRUE(target->busy);
    EXPECT_FLOAT_EQ(chip->movie->GetOpacity(), 1.0f);
    EXPECT_EQ(CellAnimationCount, 1);
    Run(3);  // 0.15 s of 0.3 s: half way
    EXPECT_EQ(chip->movie->GetPosition(), (TPoint<float>{64.0f, 64.0f}));
    RunOut();
    EXPECT_EQ(chip->movie->GetPosition(), target->position);
    EXPECT_FALSE(target->busy);
    EXPECT_EQ(board->GetMoveKind(), kMoveChipsMoved);
    // The landing asks for a new match check, which the paused rules leave pending.
    EXPECT_TRUE(board->IsMatchPending());
    EXPECT_EQ(CellAnimationCount, 0);
}

TEST_F(CellActionsTest, ANewChipIsPlacedAtItsStartAndSlidesInFromAboveLeftWhileFadingIn) {
    Load(MakeLevel(3, 3));
    const THolder<CCellBase> cell = Cell(2, 2);
    cell->SetObject({});
    const THolder<CChipBase> chip = CreateChip(board->GetBoardMovie(), board->GetEffectMovie(), 9);
    board->AddAction(MakeNewCellAction(board, chip, cell));
    EXPECT_EQ(cell->object, chip);
    EXPECT_TRUE(cell->busy);
    // The chip starts 50 left of and 150 above its place at (128, 128). After a third of the way
    // two thirds of that offset remain, which puts it at about (94.67, 28), with an opacity of one
    // third.
    Run(1);  // a third of 0.15 s
    EXPECT_NEAR(chip->movie->GetOpacity(), 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(chip->movie->GetX(), 128.0f - 50.0f * 2.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(chip->movie->GetY(), 128.0f - 150.0f * 2.0f / 3.0f, 1e-3f);
    RunOut();
    EXPECT_EQ(chip->movie->GetPosition(), cell->position);
    EXPECT_FLOAT_EQ(chip->movie->GetOpacity(), 1.0f);
    EXPECT_FALSE(cell->busy);
    EXPECT_EQ(board->GetMoveKind(), kMoveChipsMoved);
}

TEST_F(CellActionsTest, ACollectPostsEachChipAtItsStartAndEmptiesTheCellsAtItsStop) {
    SLevelRecord record = MakeLevel(3, 1);
    CellOf(record, 0, 0).objectCode = 12;
    CellOf(record, 1, 0).objectCode = 3;
    Load(record);
    // An emptied cell in the list must do no harm: it posts no event, yet is marked busy and
    // released together with the others.
    Cell(2, 0)->SetObject({});
    // Weak references, so the test does not itself keep alive the movie whose end it checks below.
    const WeakRef<Instance_Movie> coin = Cell(0, 0)->object->movie;
    const WeakRef<Instance_Movie> coins = coin->GetParent();
    const CellList cells{Cell(0, 0), Cell(1, 0), Cell(2, 0)};
    board->AddAction(MakeGetCellsAction(board, cells));
    // One event for each chip, in the order of the list, and already at the start, while the chips
    // are still in their cells.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"Property 10 arg 6 value 1 at 0,0",
                                                          "Property 10 arg 4 value 1 at 1,0"}));
    for (const THolder<CCellBase>& cell : cells) EXPECT_TRUE(cell->busy);
    EXPECT_TRUE(Cell(0, 0)->object);
    Run(2);  // half of 0.2 s
    // Half way through, the chip has lost half its opacity and grown by a tenth.
    EXPECT_NEAR(coin->GetOpacity(), 0.5f, 1e-5f);
    EXPECT_NEAR(coin->GetScaleX(), 1.1f, 1e-5f);
    RunOut();
    for (const THolder<CCellBase>& cell : cells) {
        EXPECT_FALSE(cell->object);
        EXPECT_FALSE(cell->busy);
    }
    // The chip's movie went with the chip, at its container's next update.
    coins->Update(0.01f);
    EXPECT_TRUE(coin.IsNull());
    EXPECT_EQ(board->GetMoveKind(), kMoveChipsMoved);
    EXPECT_EQ(CellAnimationCount, 0);
}

TEST_F(CellActionsTest, TheSelectionPulseScalesTheChipUntilStoppedThenRestoresIt) {
    Load(MakeLevel(2, 2));
    const THolder<CChipBase> chip = Cell(0, 0)->object;
    // The odd scale shows that the pulse starts from 1 and does not multiply what it finds.
    chip->movie->SetScale(2.0f, 2.0f);
    THolder<CActionBase> pulse = board->AddAction(THolder<CActionBase>(new CDefaultSelectCellAction(Cell(0, 0))));
    EXPECT_FLOAT_EQ(chip->movie->GetScaleX(), 1.0f);
    // The step is a quarter turn in radians. The scale follows 1 + 0.2 * sin(time): one step gives
    // 1.2 at the crest, two more reach three quarters of a turn and give 0.8 in the trough.
    Run(1, 1.5707964f);
    EXPECT_FLOAT_EQ(chip->movie->GetScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(chip->movie->GetScaleY(), 1.2f);
    Run(2, 1.5707964f);
    EXPECT_FLOAT_EQ(chip->movie->GetScaleX(), 0.8f);
    EXPECT_FALSE(pulse->IsFinished());
    // The pulse has no end of its own. Finish marks it, and the next update stops it, restores the
    // scale and takes it off the board.
    pulse->Finish();
    Run(1);
    EXPECT_FLOAT_EQ(chip->movie->GetScaleX(), 1.0f);
    EXPECT_TRUE(board->GetActions().empty());
}

TEST_F(CellActionsTest, ASwapMovesBothChipsAcrossAndExchangesThemOnlyAtItsStop) {
    Load(MakeLevel(2, 1));
    const THolder<CChipBase> left = Cell(0, 0)->object;
    const THolder<CChipBase> right = Cell(1, 0)->object;
    board->AddAction(THolder<CActionBase>(new CCellSwapAction(board, Cell(0, 0), Cell(1, 0), false)));
    EXPECT_TRUE(Cell(0, 0)->busy);
    EXPECT_TRUE(Cell(1, 0)->busy);
    // A third of the way over 64 units: the left chip has come to about 21.33 and the right one
    // back to about 42.67. The cells still hold their old chips, since a swap changes the model
    // last, unlike a fall.
    Run(2);  // a third of 0.3 s
    EXPECT_NEAR(left->movie->GetX(), 64.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(right->movie->GetX(), 64.0f * 2.0f / 3.0f, 1e-3f);
    EXPECT_EQ(Cell(0, 0)->object, left);
    RunOut();
    EXPECT_EQ(Cell(0, 0)->object, right);
    EXPECT_EQ(Cell(1, 0)->object, left);
    EXPECT_FALSE(Cell(0, 0)->busy);
    EXPECT_EQ(board->GetMoveKind(), kMoveSwap);
}

// CellAnimationCount is global, so a movement that failed to give back its share would also spoil
// the second pass, which expects 4 again. Both ways out, running to the end and being stopped,
// must undo the count and the busy marks.
TEST_F(CellActionsTest, TheMovementCountReturnsToZeroAfterAnyMixIncludingStopAll) {
    for (bool stopAll : {false, true}) {
        SCOPED_TRACE(stopAll ? "stopped" : "run out");
        Load(MakeLevel(4, 4));
        Cell(0, 3)->SetObject({});
        Cell(3, 3)->SetObject({});
        board->AddAction(MakeFallCellAction(board, Cell(0, 2), Cell(0, 3)));
        board->AddAction(MakeNewCellAction(board, CreateChip(board->GetBoardMovie(), {}, 2), Cell(3, 3)));
        board->AddAction(MakeGetCellAction(board, Cell(1, 1)));
        board->AddAction(MakeGetCellsAction(board, {Cell(2, 1), Cell(2, 2)}));
        // Counted by action, not by cell: the collect of two cells adds one.
        EXPECT_EQ(CellAnimationCount, 4);
        // One frame puts the actions in mid-course, so StopAll meets them half done.
        Run(1);
        if (stopAll) board->StopAll();
        else RunOut();
        EXPECT_EQ(CellAnimationCount, 0);
        for (const THolder<CCellBase>& cell : board->GetCells()) EXPECT_FALSE(cell->busy);
        // The next pass replaces the board, so this one is cleared first.
        board->Clear();
    }
}

// --- Tile hits ---

TEST_F(CellActionsTest, TileHitsWearATileDownFrameByFrameAndDestroyItOnTheLastHit) {
    SLevelRecord record = MakeLevel(3, 1);
    CellOf(record, 1, 0).tileCode = kTileHard;
    Load(record);
    const THolder<CCellBase> cell = Cell(1, 0);
    // A ground tile under the hard one.
    cell->tiles.push_front(CreateTile(board->GetBoardMovie(), kTileGround));
    const THolder<CTileBase> tile = cell->tiles.back();
    // The holder above keeps the tile alive after it leaves the cell, so the movie's name can
    // still be read for the search further down.
    const WeakRef<Instance_Movie> movie = tile->movie;
    struct Hit {
        float hitsLeft;
        int32_t frame;
    };
    // The hard tile starts with 3 hits. The first two take it to 2 and 1 and move its movie on to
    // frames 1 and 2; the third brings it to 0 and destroys it.
    for (const Hit& hit : {Hit{2.0f, 1}, Hit{1.0f, 2}}) {
        THolder<CActionBase> action = board->AddAction(MakeGetTileAction(board, cell));
        // A hit that only wears the tile down does its work at the start and has nothing to
        // animate, so it is finished at once.
        EXPECT_TRUE(action->IsFinished());
        EXPECT_FLOAT_EQ(tile->hitCount, hit.hitsLeft);
        EXPECT_EQ(movie->GetFrame(), hit.frame);
        Run(1);
    }
    // Wear is not reported; the event comes with the destruction and carries the hit count that
    // was reached.
    EXPECT_TRUE(recorder->events.empty());
    board->AddAction(MakeGetTileAction(board, cell));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"Property 8 arg 3 value 0 at 1,0"}));
    // The ground that lay underneath is kept and no second one is added.
    ASSERT_EQ(cell->tiles.size(), 1u);
    EXPECT_EQ(cell->tiles.front()->kind, kTileGround);
    // The destroy movie stands where the tile was, in the effect layer under the tile movie's name.
    Instance_Movie* destroy = board->GetEffectMovie()->FindChildMovie(movie->GetName());
    ASSERT_NE(destroy, nullptr);
    EXPECT_EQ(destroy->GetDefinitionName(), u"tile_3");
    EXPECT_EQ(destroy->GetPosition(), cell->position);
    EXPECT_TRUE(destroy->GetPlaying());
}

TEST_F(CellActionsTest, AnyNumberOfDamagingHitsStopsAtTheLastDamageFrame) {
    SLevelRecord record = MakeLevel(1, 1);
    CellOf(record, 0, 0).tileCode = kTileHard;
    Load(record);
    const THolder<CTileBase> tile = Cell(0, 0)->tiles.back();
    // More hits than the movie has damage frames: six of them leave a count of 4, while the frame
    // stays at the last one instead of running past the end.
    tile->hitCount = 10.0f;
    for (int hit = 0; hit < 6; ++hit) board->AddAction(MakeGetTileAction(board, Cell(0, 0)));
    EXPECT_EQ(tile->movie->GetFrame(), tile->movie->GetNumFrames() - 1);
    EXPECT_FLOAT_EQ(tile->hitCount, 4.0f);
}

TEST_F(CellActionsTest, DestroyingAHardTileEdgesNeighboursOfTheSameKindOnly) {
    SLevelRecord record = MakeLevel(3, 2);
    CellOf(record, 0, 0).tileCode = kTileHard;
    CellOf(record, 1, 0).tileCode = kTileHard;
    CellOf(record, 1, 1).tileCode = kTileHard;
    Load(record);
    // One hit left, so the single action below destroys the tile and opens the hole between its
    // neighbours.
    Cell(1, 0)->tiles.back()->hitCount = 1.0f;
    board->AddAction(MakeGetTileAction(board, Cell(1, 0)));
    // Edges are child movies of a cell's lowest tile. A tile without a movie gives an empty list,
    // as does one without edges; the cell must hold at least one tile.
    auto edges = [](const THolder<CCellBase>& cell) {
        std::vector<std::string> names;
        Instance_Movie* bottom = cell->tiles.front()->movie.Get();
        for (int32_t i = 0; bottom && i < bottom->GetNumChildren(); ++i) {
            names.push_back(TarnEngine::ToUtf8(bottom->GetChild(i)->GetDefinitionName()));
        }
        return names;
    };
    // The edge number depends on the side: the neighbour to the left of the hole gets 1, the one
    // below it gets 4. The cell to the right has no hard tile and stays bare.
    EXPECT_EQ(edges(Cell(0, 0)), (std::vector<std::string>{"tile_edge1"}));
    EXPECT_EQ(edges(Cell(1, 1)), (std::vector<std::string>{"tile_edge4"}));
    EXPECT_TRUE(edges(Cell(2, 0)).empty());
    // The hole is ground again.
    EXPECT_EQ(Cell(1, 0)->tiles.front()->kind, kTileGround);
    EXPECT_EQ(Cell(1, 0)->tiles.front()->movie->GetPosition(), Cell(1, 0)->position);
}

TEST_F(CellActionsTest, ATileAlreadyAtOrBelowZeroGoesOnItsFirstHitAndLeavesGround) {
    SLevelRecord record = MakeLevel(2, 1);
    CellOf(record, 1, 0).tileCode = kTileSoft;
    Load(record);
    const THolder<CCellBase> cell = Cell(1, 0);
    const WeakRef<Instance_Movie> softMovie = cell->tiles.back()->movie;
    const WString softName = softMovie->GetName();
    THolder<CActionBase> action = board->AddAction(MakeGetTileAction(board, cell));
    // The hit takes the count down by one even when it is already negative, here from -1 to -2.
    // What destroys a tile is a count that is not above zero after the hit, not a count of exactly
    // zero.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"Property 8 arg 4 value -2 at 1,0"}));
    // This cell had no ground beneath the soft tile, so the action has to supply one, placed at
    // the cell's position.
    ASSERT_EQ(cell->tiles.size(), 1u);
    EXPECT_EQ(cell->tiles.front()->kind, kTileGround);
    EXPECT_EQ(cell->tiles.front()->movie->GetPosition(), cell->position);
    // Without a destroy movie the tile's own movie plays, and the action ends when it stops.
    ASSERT_FALSE(softMovie.IsNull());
    EXPECT_TRUE(softMovie->GetPlaying());
    Run(2);
    EXPECT_FALSE(action->IsFinished());
    // The test plays the part of the movie reaching its end. The action notices at its next
    // update, so it needs one more frame to finish.
    softMovie->SetPlaying(false);
    Run(1);
    EXPECT_TRUE(action->IsFinished());
    // The tile goes with the action, and its movie with it.
    Run(1);
    EXPECT_FALSE(board->GetBoardMovie()->HasChildNamed(softName));
}

// With no movie to wait for, only the time limit can end the action. It is still running at 3.25 s
// and has finished by 3.35 s.
TEST_F(CellActionsTest, ADestroyedTileWithNothingLeftToWatchEndsAfterItsFullTime) {
    // A destroy movie the libraries do not hold: the tile's movie goes and nothing is left to watch.
    GetLevelData().tileTypes[kTileSoft].label = u"missing_movie";
    SLevelRecord record = MakeLevel(1, 1);
    CellOf(record, 0, 0).tileCode = kTileSoft;
    Load(record);
    THolder<CActionBase> action = board->AddAction(MakeGetTileAction(board, Cell(0, 0)));
    Run(1);
    // Updating the container lets it release the movie that was removed; the zero step does so
    // without moving any time on.
    board->GetBoardMovie()->Update(0.0f);
    Run(64, 0.05f);  // 3.25 s in all
    EXPECT_FALSE(action->IsFinished());
    Run(2, 0.05f);
    EXPECT_TRUE(action->IsFinished());
}

TEST_F(CellActionsTest, HittingTheFrenzyRoomCellSwitchesItOffAndAnnouncesTheRoom) {
    SLevelRecord record = MakeLevel(3, 3);
    // The order of the objects matters: the room at (2, 1) comes first and is the one that hits
    // are compared with. The room at (1, 1) is there to show that a later one is ignored.
    record.objects = {MakeObject(kFrenzyRoomType, 2, 1), MakeObject(kFrenzyRoomType, 1, 1)};
    Load(record);
    board->AddAction(MakeGetTileAction(board, Cell(1, 1)));
    EXPECT_TRUE(Cell(1, 1)->shown) << "only the first room is compared";
    board->AddAction(MakeGetTileAction(board, Cell(2, 1)));
    // Being switched off, the cell is neither shown nor active, and it stays busy.
    EXPECT_FALSE(Cell(2, 1)->shown);
    EXPECT_FALSE(Cell(2, 1)->IsActive());
    EXPECT_TRUE(Cell(2, 1)->busy);
    Instance_Movie* banner = nullptr;
    for (int32_t i = 0; i < world.Screen().GetNumChildren(); ++i) {
        auto* child = DynamicCast<Instance_Movie>(world.Screen().GetChild(i).Get());
        if (child && child->GetDefinitionName() == u"AnimatedText") banner = child;
    }
    ASSERT_NE(banner, nullptr);
    // The middle of a 1024 by 768 screen.
    EXPECT_EQ(banner->GetPosition(), (TPoint<float>{512.0f, 384.0f}));
    EXPECT_TRUE(banner->GetPlaying());
    // The banner holds its text twice, and both copies have to be set.
    for (const char16_t* holder : {u"Text1", u"Text2"}) {
        auto* text = DynamicCast<Instance_Text>(banner->FindChildMovie(holder)->GetChildByName(u"Text").Get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), u"Frenzy Room Discovered!");
    }
    EXPECT_TRUE(board->GetLastQueued());
}

TEST_F(CellActionsTest, TheFrenzyRoomIsAnnouncedOnlyAtTheHitThatUncoversIt) {
    SLevelRecord record = MakeLevel(3, 3);
    record.objects = {MakeObject(kFrenzyRoomType, 2, 1)};
    Load(record);
    // Counts the banners on the screen, so that a second announcement shows up as 2 even if it
    // looks the same as the first.
    const auto banners = [&] {
        int count = 0;
        for (int32_t i = 0; i < world.Screen().GetNumChildren(); ++i) {
            auto* child = DynamicCast<Instance_Movie>(world.Screen().GetChild(i).Get());
            if (child && child->GetDefinitionName() == u"AnimatedText") ++count;
        }
        return count;
    };
    board->AddAction(MakeGetTileAction(board, Cell(2, 1)));
    ASSERT_EQ(banners(), 1);
    // Tools that dig any tile of the window hit the switched-off cell again.
    for (int hit = 0; hit < 3; ++hit) board->AddAction(MakeGetTileAction(board, Cell(2, 1)));
    EXPECT_EQ(banners(), 1);
    EXPECT_FALSE(Cell(2, 1)->shown);
    EXPECT_TRUE(Cell(2, 1)->busy);
}

// --- Destroy sounds ---

// The tile actions with the mixer on its no-sound output; every sound lasts a second.
class TileSoundTest : public TarnEngine::Testing::SoundManagerTest {
protected:
    TileSoundTest() {
        WriteSound("tone.wav", kTick * 100);
        // This local string hides the fixture's sound manager of the same name, which
        // DestroySounds uses.
        std::string sounds;
        // The stone sound is listed in two spellings because both are in use: destroyed rubble
        // plays the one with the capital T, while the casing sound waits for the other.
        for (const char* name : {"Sand Tile broken", "Snow Tile broken", "Grass Tile broken", "Dry Tile broken",
                                 "Stone Tile broken", "Stone tile broken", "Casing tile broken", "Lava_Stage3"}) {
            sounds += std::string("<Sound name=\"") + name + "\" source=\"tone.wav\"/>";
        }
        EXPECT_TRUE(Define(sounds));
        world.ImportPlainMovies();
    }
    ~TileSoundTest() override {
        if (board) board->Clear();
    }

    // The sounds playing after a tile with that destroy movie went in a level of the name.
    std::multiset<std::string> DestroySounds(const char16_t* destroyMovie, const char16_t* levelName) {
        // The label of the tile type names its destroy movie. It is set before the board is built,
        // so that the new tiles are covered by it.
        GetLevelData().tileTypes[kTileSoft].label = destroyMovie;
        level = MakeLevel(1, 1, levelName);
        CellOf(level, 0, 0).tileCode = kTileSoft;
        // The old board is cleared and let go before the next one is loaded into the same world.
        if (board) board->Clear();
        board = {};
        board = world.Load(level);
        // The sounds last a second, so those of the case before would still be playing and be
        // counted for this one.
        sounds.StopAll();
        board->AddAction(MakeGetTileAction(board, board->GetCell(0, 0)));
        std::vector<WeakRef<TarnEngine::ISound>> playing;
        sounds.FindSounds(u"default", playing);
        // A multiset ignores the order in which sounds started but still shows one that was
        // started twice.
        std::multiset<std::string> names;
        for (const WeakRef<TarnEngine::ISound>& sound : playing) names.insert(TarnEngine::ToUtf8(sound->GetName()));
        return names;
    }

    BoardWorld world;
    SLevelRecord level;
    THolder<CMatchBoard> board;
};

TEST_F(TileSoundTest, DestroyedTilesSoundByTheirDestroyMovieAndTheLevelsChapter) {
    using Sounds = std::multiset<std::string>;
    struct Case {
        const char16_t* movie;
        const char16_t* level;
        Sounds sounds;
    };
    // The chapter comes from the level's name. Stage12_1 checks that both digits are read, and the
    // repeated movies show the chapter deciding: tile_3 adds the snow sound in chapter 5, and
    // lava_explode sounds in chapter 3 but not in 6.
    const Case cases[] = {
        {u"tile_3", u"Stage1_2", {"Sand Tile broken"}},
        {u"tile_3", u"Stage5_1", {"Sand Tile broken", "Snow Tile broken"}},
        {u"tile_3", u"Stage12_1", {"Sand Tile broken"}},
        {u"chip_match", u"Stage12_1", {}},
        {u"root_destroy", u"Stage7_1", {"Grass Tile broken"}},
        {u"tile_wince_destroy", u"Stage4_1", {"Dry Tile broken"}},
        {u"TileExplosionRubble", u"Stage10_4", {"Stone Tile broken"}},
        {u"TileExplosionCoral", u"Stage2_1", {"Casing tile broken"}},
        {u"lava_explode", u"Stage3_2", {"Lava_Stage3"}},
        {u"lava_explode", u"Stage6_2", {}},
        {u"something_else", u"Stage1_1", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DestroySounds(c.movie, c.level), c.sounds)
            << TarnEngine::ToUtf8(c.movie) << " in " << TarnEngine::ToUtf8(c.level);
    }
}

TEST_F(TileSoundTest, TheCasingSoundWaitsWhileTheStoneSoundPlays) {
    // Loads the board by hand instead of calling DestroySounds, which stops all sounds before the
    // hit and would end the stone sound this test depends on.
    world.game.PlaySound(u"Stone tile broken");
    GetLevelData().tileTypes[kTileSoft].label = u"TileExplosion";
    level = MakeLevel(1, 1, u"Stage2_1");
    CellOf(level, 0, 0).tileCode = kTileSoft;
    board = world.Load(level);
    board->AddAction(MakeGetTileAction(board, board->GetCell(0, 0)));
    EXPECT_FALSE(world.game.IsSoundPlaying(u"Casing tile broken"));
}

}  // namespace
}  // namespace BoardTest
