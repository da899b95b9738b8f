/*
 * Runs the Frenzy game on a board of its own, from loading to the results screen. OnLoad builds
 * the board, the mouse methods keep a press point that Tick uses for drags, and the pause methods
 * pass their flags on to the board. Tick also drives the ending over several frames: the board
 * leaves its playing state, EndGame shows the congratulation, and OpenResults follows when the
 * screen's actions have run out. The flags m_gameOver, m_endShown and m_resultsDue keep these
 * steps in order and from repeating.
 */
#include "game/screens/FrenzyPuzzleScreen.h"

#include "engine/core/base/Numeric.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/SimpleGame.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/modes/FrenzyMatchStrategy.h"
#include "game/core/modes/FrenzyRandomBonusStrategy.h"
#include "game/core/strategies/BoardBackStrategy.h"
#include "game/core/strategies/BoardEffectStrategy.h"
#include "game/core/strategies/BoardMoveStrategy.h"
#include "game/core/strategies/BoardStatisticStrategy.h"
#include "game/screens/BoardInput.h"
#include "game/screens/GameScreen.h"
#include "game/screens/MoviePreloader.h"

using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;
using TarnEngine::WString;

TARN_IMPLEMENT_INSTANCE_CLASS(FrenzyPuzzleScreen, PausebleScreen, u"FrenzyPuzzleScreen",
                              &FrenzyPuzzleScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(FrenzyPuzzleScreen)

namespace {

constexpr int32_t kGameTimeChannel = 1;
constexpr int32_t kRoomSetting = 15;
constexpr int32_t kGameLengthSetting = 28;
constexpr int32_t kCoinKind = 12;

void HoldClock(bool hold) {
    if (SimpleGame* game = SimpleGame::GetInstance()) game->PauseClock(hold);
}

}  // namespace

FrenzyPuzzleScreen::FrenzyPuzzleScreen() { SetTimeChannel(kGameTimeChannel); }

FrenzyPuzzleScreen::~FrenzyPuzzleScreen() { ClearBoard(); }

void FrenzyPuzzleScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<FrenzyPuzzleScreen>("FrenzyPuzzleScreen", PausebleScreen::LuaClassName());
}

void FrenzyPuzzleScreen::ClearBoard() {
    // The board, its actions and its strategies hold one another until it is cleared.
    if (m_board) m_board->Clear();
}

void FrenzyPuzzleScreen::Close(bool result) {
    // The board is cleared but still held, so the methods that test m_board go on reaching it
    // after this.
    ClearBoard();
    Screen::Close(result);
}

// "A-B": equipment id A, level B; a missing part reads 0.
void FrenzyPuzzleScreen::OnMessage(const WString& message, const WString& argument) {
    if (message == u"OnGamePause") {
        // Every argument other than "Off" counts as a pause.
        if (m_board) m_board->SetProperty(BoardProperty::GamePaused, 0, argument == u"Off" ? 0.0f : 1.0f);
    } else if (message == u"OnLoad") {
        const std::vector<WString> parts = SplitString(argument, u'-', -1);
        m_equipmentId = parts.size() > 0 ? TarnEngine::WStringToInt(parts[0]) : 0;
        m_equipmentLevel = parts.size() > 1 ? TarnEngine::WStringToInt(parts[1]) : 0;
    }
}

void FrenzyPuzzleScreen::OnLoad(WeakRef<Instance_Base> sender) {
    // Only the screen's own load builds the board; a load reported for another instance is
    // ignored.
    if (sender.Get() != this) return;
    Show(false);
    MoveTo(0.0f, 0.0f);
    SetUpBoard();
    Screen::OnLoad(sender);
    SetPlaying(false);
}

void FrenzyPuzzleScreen::SetUpBoard() {
    CGameData* game = CGameData::GetInstance();
    const SLevelInfo info = game ? game->MakeLevelInfo(1, u"") : SLevelInfo{};
    MoviePreloader::Preload(u"Stage0;" + info.stagePrefix);
    // The room number loses its fraction, so a setting of 3.7 names the level "Frenzy_3".
    m_levelName = FormatString(u"Frenzy_{0}", TarnEngine::TruncateClamped<int32_t>(NumberedSetting(kRoomSetting)));
    const SLevelRecord* found = FindLevel(m_levelName);
    if (!found) LogGameData("Frenzy level not found, empty board used", m_levelName);
    const SLevelRecord& level = found ? *found : m_emptyLevel;
    if (game) {
        std::vector<int32_t> kinds = GameScreen::ChipKindsFor(0.0f, EnvironmentIndex(level));
        // The coin is added to the kinds chosen for the environment, and the profile holds the
        // full list before the level is loaded below.
        kinds.push_back(kCoinKind);
        game->GetCurrentProfile().chipKinds = kinds;
    }
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->LevelStarted(m_levelName);

    // An earlier board must be cleared before its holder is replaced, or the references inside it
    // would keep it alive.
    ClearBoard();
    m_board = THolder<CMatchBoard>(new CMatchBoard(WeakRef<Instance_Movie>(this)));
    m_board->SetMatchStrategy(CFrenzyMatchStrategy::Create());
    m_board->AddStrategy(CBoardMoveStrategy::Create());
    m_board->AddStrategy(CBoardBackStrategy::Create(WeakRef<Instance_Movie>(this), EnvironmentIndex(level)));
    m_board->AddStrategy(CFrenzyRandomBonusStrategy::Create());
    m_board->AddStrategy(CBoardEffectStrategy::Create());
    m_board->AddStrategy(CFrenzyStatisticStrategy::Create(WeakRef<Instance_Movie>(this)));
    // The level is loaded after the match strategy and all the others are in place, so they are on
    // the board during the loading.
    m_board->LoadLevel(level);
    if (TarnEngine::Instance_Text* timer = FindChildText(u"timer")) {
        // The label shows the whole game length before the first frame; a setting of 90.5 is shown
        // as 90 seconds.
        timer->SetText(CBoardStatisticStrategy::FormatTimeLeft(
            static_cast<float>(TarnEngine::TruncateClamped<int32_t>(NumberedSetting(kGameLengthSetting)))));
    }
}

// --- Presses and drags ---

void FrenzyPuzzleScreen::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    if (!m_board || button != 0) return;
    Screen::OnMouseDown(sender, button);
    // The point outlives this call: each Tick compares the drag with it until the release forgets
    // it.
    m_pressPoint = BoardInput::MousePosition();
    if (const THolder<CCellBase> cell = BoardInput::PressedCell(*m_board, m_pressPoint)) {
        BoardInput::PressCell(*m_board, cell);
    }
}

// A slow frame can hold a whole drag, press to release: the release point
// still decides its swap before the press is forgotten.
void FrenzyPuzzleScreen::OnMouseUp(WeakRef<Instance_Base>, int32_t) {
    if (!m_board) return;
    BoardInput::DragSwap(*m_board, m_pressPoint);
    m_pressPoint = {};
}

// --- Pause ---

void FrenzyPuzzleScreen::SetPause(BoardPauseType mask) {
    PausebleScreen::SetPause(mask);
    // The board's flags are replaced by the mask, not added to, so flags set on the board alone
    // are lost here.
    if (m_board) m_board->SetPauseFlags(mask);
}

BoardPauseType FrenzyPuzzleScreen::GetPause() const {
    // The board can be paused without the screen, so both sets are joined: screen flags 1 and
    // board flags 4 read as 5.
    return static_cast<BoardPauseType>(PausebleScreen::GetPause() | (m_board ? m_board->GetPauseFlags() : kPauseNone));
}

void FrenzyPuzzleScreen::SavePauseState() {
    PausebleScreen::SavePauseState();
    if (m_board) m_board->SavePauseFlags();
}

void FrenzyPuzzleScreen::RestorePauseState() {
    PausebleScreen::RestorePauseState();
    if (m_board) m_board->RestorePauseFlags();
}

// --- The frame ---

void FrenzyPuzzleScreen::OpenResults() {
    // The flag falls first, so the results are tried only once, even when the screen cannot be
    // created.
    m_resultsDue = false;
    if (TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance()) {
        // Shown at once: the stand-in of plain class Screen does not show itself on its load.
        m_resultsScreen = WeakRef<Instance_Base>(screens->CreateScreen(u"FrenzyCompleteScreen", u"", true, true).Get());
    }
    if (!m_resultsScreen) LogGameData("results screen not created", u"FrenzyCompleteScreen");
    SetPause(kPauseCovered);
    HoldClock(true);
}

void FrenzyPuzzleScreen::EndGame() {
    // The board stays out of its playing state after the end, so Tick raises m_gameOver again in
    // the same frame. m_endShown is what stops a second ending, even after the congratulation
    // movie is gone.
    m_endShown = true;
    m_gameOver = false;
    if (m_board->GetState() == kBoardWon) {
        // The strategies are told first, so whatever they still change in levelResult is part of
        // what gets recorded.
        m_board->NotifyStable();
        if (CGameData* game = CGameData::GetInstance()) game->RecordLevelResult(m_board->levelResult);
    }
    m_congratulation = WeakRef<Instance_Movie>::FromBase(CreateInstance(u"AnimatedText_congratulations", u"congrattext"));
    if (Instance_Movie* movie = m_congratulation.Get()) movie->SetPosition(512.0f, 384.0f);
    if (CGameData* game = CGameData::GetInstance()) game->PlaySound(u"Win chime");
    // The wait for the animation sits in the screen's action queue, and an empty queue is Tick's
    // sign to open the results.
    Queue(MakeAnimationWaitAction(m_congratulation, u""));
    m_resultsDue = true;
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->LevelEnded(EndReason::Win);
}

void FrenzyPuzzleScreen::Tick(float dt) {
    if (!m_board) return;
    PausebleScreen::OnUpdate(dt);
    // These tests stand before the state check below, so each stage of the ending begins in a
    // later frame than the one that prepared it. The results cannot open in the frame that queued
    // the congratulation.
    if (m_resultsDue && GetActions().empty()) OpenResults();
    if (m_gameOver && !m_congratulation && !m_endShown) EndGame();
    if (!m_gameOver && m_board->GetState() != kBoardPlaying) {
        m_gameOver = true;
        // Only the board's controls are paused, not the screen, whose own actions must go on to
        // play the ending. m_gameOver keeps this from running every frame and overwriting the
        // pause that OpenResults sets.
        m_board->SetPauseFlags(kPauseBoardControls);
    }
    m_board->Update(dt);
    // The drag is judged after the board's update, on the cells as this frame leaves them.
    BoardInput::DragSwap(*m_board, m_pressPoint);
}
