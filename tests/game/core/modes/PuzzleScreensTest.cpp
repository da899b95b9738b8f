// The board cores of the Frenzy and Blueprint play screens: the load
// numbers, presses and drags, the pause masks, the reset, and a game's end
// that is recorded and congratulated once.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/config/ConfigTestSupport.h"
#include "engine/core/resource/ResourceCache.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/rules/RulesTestSupport.h"
#include "game/core/strategies/MatchTestSupport.h"
#include "game/screens/blueprint/BlueprintPuzzleScreen.h"
#include "game/screens/frenzy/FrenzyPuzzleScreen.h"
#include "game/screens/level/GameScreen.h"
#include "support/ScratchUserFolders.h"

namespace RulesTest {
namespace {

using TarnEngine::Instance_Movie;
using TarnEngine::Testing::MovieXml;
using TarnEngine::Testing::TrackXml;

// Replaces the whole setting record in the global game data. Settings are put in place before the
// screen opens, and the fixture's destructor clears them again.
void SetPuzzleSetting(int32_t id, float value) { GetGameData().settings[id] = SSetting{id, value}; }

// A level full of chips on which no swap makes a line.
SLevelRecord StableLevel(const WString& name, int32_t size) {
    // MakeLevel gives the frame of a square level, and each cell then takes its chip from the text
    // grid. The grid is indexed by row first while CellOf takes the column first, so mixing the
    // two up would transpose the level.
    SLevelRecord level = BoardTest::MakeLevel(size, size, name);
    const std::vector<std::string> rows = NoMoveGrid(size, size);
    for (int32_t row = 0; row < size; ++row) {
        for (int32_t column = 0; column < size; ++column) {
            BoardTest::CellOf(level, column, row).objectCode = static_cast<uint16_t>(KindOf(rows[row][column]));
        }
    }
    return level;
}

// A screen of the class opened as the fade transition would, with a recorder
// behind its board's strategies.
template <class T>
class PuzzleScreenTest : public testing::Test {
protected:
    PuzzleScreenTest() {
        // The movies have to be imported before Open, because the screen is created from its
        // definition's name. The screen's own movie carries the text track "timer", which the
        // Frenzy test reads back.
        world.ImportPlainMovies();
        world.Import(MovieXml(Definition(), 1, 30, BoardTest::TextTrackXml("timer", 1, "", 1)) +
                     MovieXml("AnimatedText_congratulations", 4, 30, "") + MovieXml("FrenzyCompleteScreen", 1, 30, "") +
                     MovieXml("123_go_to_start", 90, 30, "") + MovieXml("NoMoreMoves_letters", 4, 30, ""));
        world.Screen().Update(0.0f);
    }
    ~PuzzleScreenTest() override {
        // The members are destroyed after this body, so the world and the screen manager still
        // exist while the screen closes. A test that closes its screen itself sets the pointer to
        // null, which keeps this from closing it a second time.
        if (screen) screen->Close(false);
        // The game data is global and would otherwise carry one test's settings and equipment into
        // the next.
        GetGameData() = SGameData{};
    }
    static const char* Definition() {
        return std::is_same_v<T, FrenzyPuzzleScreen> ? "FrenzyPuzzleScreen" : "BlueprintPuzzleScreen";
    }
    // A new screen needs a name of its own while a closed one is still there.
    T& Open(const TarnEngine::WString& name = u"", const TarnEngine::WString& argument = u"") {
        // The cast yields null if the definition's name leads to a screen of another class, which
        // the next line reports.
        screen = TarnEngine::DynamicCast<T>(screens.CreateScreenOfClass(TarnEngine::FromUtf8(Definition()),
                                                                        Definition(), name, false, true).Get());
        EXPECT_NE(screen, nullptr);
        // An empty argument sends no message at all, so such a test sees the screen's values as
        // they were before any load argument.
        if (!argument.empty()) static_cast<PausebleScreen*>(screen)->OnMessage(u"OnLoad", argument);
        screen->SetUpBoard();
        screen->SetPlaying(false);  // as its load leaves it: the view's opening ends
        // The recorder is attached to the board that exists at this moment, so it has to follow
        // SetUpBoard. The fixture keeps its own holder to read the events later.
        screen->GetBoard()->AddStrategy(THolder<IBoardStrategy>(recorder));
        return *screen;
    }
    CMatchBoard& Board() { return *screen->GetBoard(); }
    void Press(const TPoint<float>& point) {
        // OnMouseDown is given the screen and a button but no point, so the mouse has to be in
        // place before the call.
        world.ui.SetMousePosition(point);
        screen->OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base>(screen), 0);
    }
    TPoint<float> CellPoint(int32_t column, int32_t row) {
        // A cell's position is converted to global coordinates, since that is what the mouse
        // position is set in.
        return BoardTest::GlobalOf(Board(), Board().GetCell(column, row)->GetPosition());
    }
    // Matches by prefix and keeps the order of recording, so back() is the latest event. Callers
    // end a property number with a space, as in "Property 17 ", so that a longer number with the
    // same first digits is not counted.
    std::vector<std::string> Events(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& event : recorder->events) {
            if (event.starts_with(prefix)) found.push_back(event);
        }
        return found;
    }
    // Steps the screen alone, without the rest of the world. With the default step, five ticks are
    // 2.5 seconds; a step of 0 runs the frame logic while no time passes.
    void Ticks(int count, float seconds = 0.5f) {
        for (int i = 0; i < count; ++i) screen->Tick(seconds);
    }

    TestSupport::ScratchUserFolders folders;
    MatchTest::SoundRecorder sounds;
    BoardWorld world;
    TarnEngine::ScreenManager screens;
    // Null before Open and after a test has closed the screen by hand; the destructor relies on
    // that.
    T* screen = nullptr;
    // Events pile up here for as long as the recorder is used, so a test that opens several
    // screens puts a new one in place before each Open.
    THolder<BoardTest::RecordingStrategy> recorder{new BoardTest::RecordingStrategy};
};

// --- Frenzy ---

class FrenzyPuzzleScreenTest : public PuzzleScreenTest<FrenzyPuzzleScreen> {
protected:
    FrenzyPuzzleScreenTest() {
        SetPuzzleSetting(15, 1.0f);
        SetPuzzleSetting(28, 65.0f);
        // The level is stored under the name the screen looks for; without it the board would come
        // up empty.
        GetLevelData().levels[u"Frenzy_1"] = StableLevel(u"Frenzy_1", 8);
    }
    // The countdown has run out.
    void Ready(const TarnEngine::WString& name) { Play(name); }
    // Opens the screen and lets 5 ticks of 0.5 seconds pass, which is enough for the countdown.
    // The check on the pause flags makes a countdown that still holds the board show up here and
    // not as a puzzling failure later in the test.
    FrenzyPuzzleScreen& Play(const TarnEngine::WString& name = u"") {
        Open(name);
        Ticks(5);
        EXPECT_EQ(Board().GetPauseFlags(), kPauseNone);
        return *screen;
    }
};

TEST_F(FrenzyPuzzleScreenTest, TheLoadArgumentNamesTheEquipmentIdAndThenItsLevel) {
    struct Case {
        const char16_t* argument;
        int32_t id;
        int32_t level;
    };
    // "3-7" splits at the dash into id 3 and level 7. "5" has no dash, so the level stays 0. In
    // "x-2" the id is no number and reads as 0, yet the level after the dash is still taken as 2.
    for (const Case& test : {Case{u"", 0, 0}, Case{u"3-7", 3, 7}, Case{u"5", 5, 0}, Case{u"x-2", 0, 2}}) {
        SCOPED_TRACE(TarnEngine::ToUtf8(test.argument));
        // The argument doubles as the screen's name, which gives each case a name of its own.
        Open(test.argument, test.argument);
        EXPECT_EQ(screen->GetEquipmentType(), test.id);
        EXPECT_EQ(screen->GetEquipmentLevel(), test.level);
        screen->Close(false);
        screen = nullptr;
        // The old recorder was attached to the board of the screen just closed; the next Open
        // attaches a fresh one.
        recorder = THolder<BoardTest::RecordingStrategy>(new BoardTest::RecordingStrategy);
    }
}

TEST_F(FrenzyPuzzleScreenTest, TheBoardIsTheFrenzyLevelWithTheFirstFourKindsAndCoinsAndTheTimerShowsTheLength) {
    Open();
    EXPECT_EQ(screen->GetLevelName(), u"Frenzy_1");
    EXPECT_EQ(Board().GetSize(), (TPoint<int32_t>{8, 8}));
    // Vectors compare element by element, so the order of the kinds counts as well as which ones
    // are there.
    EXPECT_EQ(world.game.GetCurrentProfile().chipKinds, (std::vector<int32_t>{9, 2, 3, 13, 12}));
    // The fixture's 65 seconds are one full minute and 5 more, with the seconds padded to two
    // digits.
    EXPECT_EQ(TarnEngine::ToUtf8(screen->FindChildText(u"timer")->GetText()), "1:05");
    EXPECT_EQ(screen->GetTimeChannel(), 1);
}

TEST_F(FrenzyPuzzleScreenTest, TheGamesEndIsRecordedOnceEvenWhenTheCongratulationRemovesItself) {
    Play();
    Board().SetState(kBoardWon);
    // The end takes two frames: the first freezes the controls, the second brings the
    // congratulation. Both steps are 0 seconds long, so neither depends on time passing.
    screen->Tick(0.0f);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseBoardControls);
    screen->Tick(0.0f);
    Instance_Movie* congratulation = screen->FindChildMovie(u"congrattext");
    ASSERT_NE(congratulation, nullptr);
    EXPECT_EQ(congratulation->GetX(), 512.0f);
    EXPECT_EQ(Events("Stable").size(), 1u);
    EXPECT_EQ(sounds.Count("Win chime"), 1u);
    EXPECT_TRUE(world.game.GetCurrentProfile().results.contains(u"Frenzy_1"));
    congratulation->Delete();  // the movie goes at the screen's next step
    // These frames run through the whole UI, so the deleted movie really goes. The counts below
    // must stay at 1: a missing congratulation must not be taken for one that was never shown, or
    // the win would be recorded and sounded again.
    for (int frame = 0; frame < 4; ++frame) world.ui.Update(0.25f);
    EXPECT_EQ(Events("Stable").size(), 1u);
    EXPECT_EQ(sounds.Count("Win chime"), 1u);
    // Once the congratulation has gone, the results open.
    EXPECT_TRUE(screen->GetResultsScreen());
    // Masks out the one bit in question, so other pause bits may be set without failing the test.
    EXPECT_EQ(screen->GetPause() & kPauseCovered, kPauseCovered);
}

TEST_F(FrenzyPuzzleScreenTest, ALostGameIsCongratulatedButNotRecorded) {
    Play();
    Board().SetState(kBoardLost);
    // The same two frames as for a won game, so the missing record is due to the loss and not to
    // the end being handled too late.
    Ticks(2, 0.0f);
    EXPECT_NE(screen->FindChildMovie(u"congrattext"), nullptr);
    EXPECT_TRUE(Events("Stable").empty());
    EXPECT_FALSE(world.game.GetCurrentProfile().results.contains(u"Frenzy_1"));
}

TEST_F(FrenzyPuzzleScreenTest, TheGamePauseMessageSetsProperty40AndThePauseReachesTheBoard) {
    Play();
    static_cast<PausebleScreen*>(screen)->OnMessage(u"OnGamePause", u"On");
    // Board properties are floats, so the on and off of the message arrive as 1 and 0.
    EXPECT_EQ(Board().GetProperty(BoardProperty::GamePaused), 1.0f);
    static_cast<PausebleScreen*>(screen)->OnMessage(u"OnGamePause", u"Off");
    EXPECT_EQ(Board().GetProperty(BoardProperty::GamePaused), 0.0f);
    // The pause works in both directions: a mask set on the screen reaches the board, and below,
    // flags set straight on the board are read back through the screen.
    screen->SetPause(kPauseCovered);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseCovered);
    screen->SetPause(kPauseNone);
    Board().SetPauseFlags(kPauseRules);
    EXPECT_EQ(screen->GetPause(), kPauseRules);
}

// --- Blueprint ---

class BlueprintPuzzleScreenTest : public PuzzleScreenTest<BlueprintPuzzleScreen> {
protected:
    static constexpr int32_t kPieceKind = 22;

    BlueprintPuzzleScreenTest() {
        SGameData& data = GetGameData();
        // Two pieces of equipment exist, but levels are added for 5 alone. Id 3 is lower and has
        // none, so a search for the first blueprint has to pass over it.
        for (int32_t id : {3, 5}) {
            data.equipment[id].id = id;
            data.names.powerUpNames[id] = SIdName{id, id == 3 ? WString(u"EQT_Drill") : WString(u"EQT_Rod")};
        }
        // A piece in the top left corner keeps each puzzle open.
        GetLevelData().chipTypes[kPieceKind].attributes = {kAttrBlueprintPiece};
        // A level's name is the equipment's name, an underscore and a number counted from 1. The
        // sizes differ, 8 and 9, so the two boards can be told apart.
        for (const auto& [name, size] : {std::pair{u"EQT_Rod_1", 8}, std::pair{u"EQT_Rod_2", 9}}) {
            SLevelRecord level = StableLevel(name, size);
            BoardTest::CellOf(level, 0, 0).objectCode = kPieceKind;
            GetLevelData().levels[name] = level;
        }
        world.game.GetCurrentProfile().progress[5].levelStates = {1, 0, 0, 0};
    }
    // The current blueprint id is static and outlives the screen. One test sets it to 3, so it
    // goes back to 0 here and the next test finds its first blueprint by itself.
    ~BlueprintPuzzleScreenTest() override { BlueprintPuzzleScreen::SetCurrentBlueprintId(0); }
    // Unlike the Frenzy fixture, this one waits for no countdown: the screen takes input as soon
    // as it is open.
    void Ready(const TarnEngine::WString& name) { Open(name); }
};

TEST_F(BlueprintPuzzleScreenTest, TheFirstBlueprintIsTheLowestEquipmentWithAFirstLevel) {
    EXPECT_EQ(BlueprintPuzzleScreen::GetCurrentBlueprintId(), 5);
    Open();
    EXPECT_EQ(screen->GetLevelName(), u"EQT_Rod_1");
    EXPECT_EQ(Board().GetSize(), (TPoint<int32_t>{8, 8}));
    // The level number is the completed count plus one, so a count of 1 leads to EQT_Rod_2. The
    // screen takes up the change when SetUpBoard runs again.
    world.game.GetCurrentProfile().progress[5].completedCount = 1;
    screen->SetUpBoard();
    EXPECT_EQ(screen->GetLevelName(), u"EQT_Rod_2");
    BlueprintPuzzleScreen::SetCurrentBlueprintId(3);
    EXPECT_EQ(BlueprintPuzzleScreen::GetCurrentBlueprintId(), 3);
}

TEST_F(BlueprintPuzzleScreenTest, MaskEightFreezesTheControlsButNotTheBoard) {
    Open();
    Board().SetPauseFlags(kPauseNone);
    // The screen keeps this mask to itself: it reports the mask, while the board's flags stay
    // clear and the board goes on running.
    screen->SetPause(kPauseBoardControls);
    EXPECT_EQ(screen->GetPause(), kPauseBoardControls);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseNone);
    // The drag swap stops while the controls are frozen.
    const TPoint<float> start = CellPoint(3, 3);
    Press(start);
    // A press still selects a cell while the controls are frozen; it is the drag that is held
    // back.
    ASSERT_TRUE(Board().GetSelectedCell());
    // 20 units are past the 15 that a drag needs, so the mask is the one thing that stops the
    // swap.
    world.ui.SetMousePosition({start.x + 20.0f, start.y});
    screen->Tick(0.0f);
    EXPECT_TRUE(Events("Property 58 ").empty());
    // 0xEE holds the bit of value 8 along with others, and such a mask goes to the board whole, in
    // contrast to the 8 alone.
    screen->SetPause(static_cast<BoardPauseType>(0xEE));
    EXPECT_EQ(Board().GetPauseFlags(), 0xEE);
    screen->SetPause(kPauseNone);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseNone);
    screen->Tick(0.0f);
    // The press and the mouse position were kept through the freeze, so the first free frame
    // carries out the waiting drag. The four numbers are column and row of the start, then of the
    // target.
    EXPECT_EQ(recorder->lastSwapExtra, (std::vector<int32_t>{3, 3, 4, 3}));
}

TEST_F(BlueprintPuzzleScreenTest, ResetRebuildsTheBoardInStateZero) {
    Open();
    CMatchBoard* before = screen->GetBoard().Get();
    // The old layer is kept for comparison: a restart has to build a new board movie and not take
    // over the one in place.
    const Instance_Movie* oldLayer = Board().GetBoardMovie().Get();
    // A state other than playing is set first, so that finding the board in play afterwards proves
    // the reset.
    Board().SetState(kBoardLost);
    screen->Restart();
    EXPECT_NE(screen->GetBoard().Get(), before);
    EXPECT_EQ(Board().GetState(), kBoardPlaying);
    EXPECT_EQ(screen->GetLevelName(), u"EQT_Rod_1");
    EXPECT_NE(Board().GetBoardMovie().Get(), nullptr);
    EXPECT_NE(Board().GetBoardMovie().Get(), oldLayer);
    EXPECT_EQ(Board().GetProperty(BoardProperty::ViewImpulse), 0.0f);
}

TEST_F(BlueprintPuzzleScreenTest, APuzzlesEndCompletesTheBlueprintOnceAfterTheBoardsActions) {
    Open();
    // The wait lasts 1 second and the first tick covers half of it, so the board is won while an
    // action is still under way.
    Board().AddAction(MakeWaitAction(1.0f));
    Board().SetState(kBoardWon);
    screen->Tick(0.5f);
    EXPECT_EQ(screen->GetPause(), kPauseBoardControls);
    EXPECT_EQ(screen->FindChildMovie(u"congrattext"), nullptr);  // the board's actions still run
    // The board's own actions (the wait and the view's opening, which waits
    // for the screen's timeline to stand) run out first.
    for (int frame = 0; frame < 40 && !Board().GetActions().empty(); ++frame) {
        EXPECT_EQ(screen->FindChildMovie(u"congrattext"), nullptr);
        // The view's opening cannot finish while the screen's timeline plays, so the timeline is
        // held still before each tick.
        screen->SetPlaying(false);
        screen->Tick(0.5f);
    }
    // The list of actions is empty now, and it takes one more frame for the screen to act on that.
    screen->Tick(0.5f);
    Instance_Movie* congratulation = screen->FindChildMovie(u"congrattext");
    ASSERT_NE(congratulation, nullptr);
    // The two masks differ on purpose at the end: the board is stopped with 0xEE while the screen
    // still reports the controls mask alone.
    EXPECT_EQ(Board().GetPauseFlags(), 0xEE);
    EXPECT_EQ(screen->GetPause(), kPauseBoardControls);
    EXPECT_EQ(sounds.Count("Win chime"), 1u);
    EXPECT_EQ(world.game.GetCurrentProfile().progress[5].levelStates[0], kStageCompleted);
    // The count starts at 0, so 1 means that the puzzle was counted a single time.
    EXPECT_EQ(world.game.GetCurrentProfile().progress[5].completedCount, 1);
    congratulation->Delete();
    for (int frame = 0; frame < 4; ++frame) world.ui.Update(0.5f);
    EXPECT_EQ(sounds.Count("Win chime"), 1u);
}

// --- Presses and drags on both screens ---

template <class Fixture>
class PuzzleScreenInputTest : public Fixture {
protected:
    // A fresh screen ready for input, under a name of its own.
    void Next(const char* name) {
        // Order matters here: the old screen is closed first, then the pointer and the recorder
        // are renewed, and Ready comes last because it opens a screen and attaches the recorder.
        // The events of an earlier case therefore never count in a later one.
        if (this->screen) this->screen->Close(false);
        this->screen = nullptr;
        this->recorder = THolder<BoardTest::RecordingStrategy>(new BoardTest::RecordingStrategy);
        this->Ready(TarnEngine::FromUtf8(name));
    }
};

using PuzzleScreenFixtures = testing::Types<FrenzyPuzzleScreenTest, BlueprintPuzzleScreenTest>;
// Each test below runs once per fixture, so a fixture added to the list has to offer Ready with a
// screen name.
TYPED_TEST_SUITE(PuzzleScreenInputTest, PuzzleScreenFixtures);

TYPED_TEST(PuzzleScreenInputTest, PressesSelectSwapOrCancel) {
    struct Case {
        const char* name;
        std::vector<TPoint<int32_t>> presses;  // (-1, -1): beside the board
        const char* event;                     // the last press's
        bool swapped;
        TPoint<int32_t> selected;  // (-1, -1): none
    };
    // All cases but the first begin with 3,3 selected. A press beside the board clears the
    // selection, one on 4,3, a column away, swaps and clears it, and one on 6,6 moves the
    // selection there without a swap.
    const Case cases[] = {
        {"a cell", {{3, 3}}, "Property 17 arg 0 value 0 at 3,3", false, {3, 3}},
        {"beside the board", {{3, 3}, {-1, -1}}, "Property 28 arg 0 value 0 at 60,300", false, {-1, -1}},
        {"the selected cell's neighbour", {{3, 3}, {4, 3}}, "Property 17 arg 0 value 0 at 4,3", true, {-1, -1}},
        {"a cell further away", {{3, 3}, {6, 6}}, "Property 17 arg 0 value 0 at 6,6", false, {6, 6}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        this->Next(test.name);
        for (const TPoint<int32_t>& press : test.presses) {
            // A negative column stands for the fixed point 60,300 beside the board; other presses
            // go to the cell's own position.
            this->Press(press.x < 0 ? TPoint<float>{60.0f, 300.0f} : this->CellPoint(press.x, press.y));
        }
        const bool beside = test.presses.back().x < 0;
        // Presses on a cell and presses beside the board are recorded under different properties,
        // so the last press decides which list is read.
        EXPECT_EQ(this->Events(beside ? "Property 28 " : "Property 17 ").back(), test.event);
        EXPECT_EQ(this->Events("Property 58 ").size(), test.swapped ? 1u : 0u);
        const THolder<CCellBase> selected = this->Board().GetSelectedCell();
        if (test.selected.x < 0) {
            EXPECT_FALSE(selected);
        } else {
            ASSERT_TRUE(selected);
            EXPECT_EQ(selected->column, test.selected.x);
            EXPECT_EQ(selected->row, test.selected.y);
        }
    }
}

TYPED_TEST(PuzzleScreenInputTest, ADragOfMoreThanFifteenUnitsSwapsAlongItsLongerAxis) {
    struct Case {
        const char* name;
        TPoint<float> drag;
        std::vector<int32_t> swap;  // empty: none
    };
    // Exactly 15 is not enough, 16 is. With 10 right and 12 up neither axis passes 15, but the
    // straight distance is about 15.6; the vertical part is longer, so row 3 swaps with row 2. On
    // an exact diagonal of 12 and 12, about 17 long, the tie goes to the vertical axis: y grows
    // downwards, so the target is row 4.
    const Case cases[] = {
        {"fifteen units", {15.0f, 0.0f}, {}},
        {"sixteen to the right", {16.0f, 0.0f}, {3, 3, 4, 3}},
        {"ten right and twelve up", {10.0f, -12.0f}, {3, 3, 3, 2}},
        {"an exact diagonal", {-12.0f, 12.0f}, {3, 3, 3, 4}},
    };
    // The drag is judged at the next frame, or at the release when no frame came between.
    for (const bool releasedFirst : {false, true}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(testing::Message() << test.name << (releasedFirst ? ", released before a frame" : ""));
            // The suffix gives the second round screen names that differ from those of the first.
            this->Next((std::string(test.name) + (releasedFirst ? " released" : "")).c_str());
            const TPoint<float> start = this->CellPoint(3, 3);
            this->Press(start);
            this->world.ui.SetMousePosition({start.x + test.drag.x, start.y + test.drag.y});
            // The release has to carry out the drag itself. The tick that follows must not do so
            // again, which the count of one swap checks.
            if (releasedFirst) this->screen->OnMouseUp({}, 0);
            this->screen->Tick(0.0f);
            EXPECT_EQ(this->Events("Property 58 ").size(), test.swap.empty() ? 0u : 1u);
            EXPECT_EQ(this->recorder->lastSwapExtra, test.swap);
            // In the released round this is a second release with no press before it, and the
            // press point must still read 0.
            this->screen->OnMouseUp({}, 0);
            EXPECT_EQ(this->screen->GetPressPoint().x, 0.0f);
        }
    }
}

TYPED_TEST(PuzzleScreenInputTest, WithoutItsLevelTheScreenPlaysAnEmptyBoard) {
    // The fixture has already filled in its levels, so they are removed before the screen looks
    // for one.
    GetLevelData().levels.clear();
    this->Open();
    EXPECT_TRUE(this->Board().GetCells().empty());
    // Ten ticks are 5 seconds, so the screen runs for a while without cells, then takes a press
    // and runs on. The board must come through all of it still empty.
    this->Ticks(10);
    this->Press({594.0f, 409.0f});
    this->Ticks(2);
    EXPECT_TRUE(this->Board().GetCells().empty());
}

// --- Cached resources ---

// A loaded resource that can drop its data and load it again.
class ReloadableResource : public TarnEngine::ResourceBaseCounted {
public:
    // Starts out loaded, so the first eviction has something to drop. Evictions are counted as
    // well as flagged, because the flag alone could not tell a second drop from the first.
    ReloadableResource() : ResourceBaseCounted(u"images\\board.png") {}
    bool IsRestorable() override { return true; }
    bool IsLoaded() override { return loaded; }
    void Evict() override {
        loaded = false;
        ++evictions;
    }
    bool Load() override { return loaded = true; }

    bool loaded = true;
    int evictions = 0;
};

TEST(BoardScreenResourcesTest, TheBoardScreensDropTheCachedDataWhenBuiltAndTheQuestAndFrenzyOnesWhenClosed) {
    struct Case {
        const char* screenClass;
        bool dropsOnClose;
    };
    for (const Case& test : {Case{"GameScreen", true}, Case{"FrenzyPuzzleScreen", true},
                             Case{"BlueprintPuzzleScreen", false}}) {
        SCOPED_TRACE(test.screenClass);
        // Everything is built anew for each screen class, so the eviction count starts at 0 every
        // time.
        TestSupport::ScratchUserFolders folders;
        BoardWorld world;
        world.ImportPlainMovies();
        world.Import(MovieXml(test.screenClass, 1, 30, ""));
        TarnEngine::ScreenManager screens;
        TarnEngine::ResourceCache cache;
        const TarnEngine::Ref<ReloadableResource> texture(new ReloadableResource);
        // The cache is handed a weak reference; the local one keeps the resource alive for the
        // checks after the screen has closed.
        ASSERT_TRUE(cache.Add(texture->GetName(), TarnEngine::WeakRef<TarnEngine::ResourceBaseCounted>(texture)));

        const TarnEngine::WString definition = TarnEngine::FromUtf8(test.screenClass);
        auto* screen = TarnEngine::DynamicCast<TarnEngine::Screen>(
            screens.CreateScreenOfClass(definition, test.screenClass, u"", false, true).Get());
        ASSERT_NE(screen, nullptr);
        // Creating the screen is enough for the drop: no board has been set up at this point.
        EXPECT_EQ(texture->evictions, 1);
        EXPECT_FALSE(texture->loaded);
        // The data is loaded again so that closing has something to evict. The count then goes
        // from 1 to 2 for the screens that drop on close and stays at 1 for the Blueprint screen.
        texture->Load();
        screen->Close(false);
        EXPECT_EQ(texture->evictions, test.dropsOnClose ? 2 : 1);
        screens.Update(0.0f);
    }
}

}  // namespace
}  // namespace RulesTest
