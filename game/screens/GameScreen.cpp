/*
 * Runs one level from load to end dialog. An "OnLoad" message chooses the level, the load event
 * then builds the board for it, and presses and drags become selections, swaps or power-ups on
 * that board. Tick drives the screen's actions and the board and watches the board's state. Once
 * that state is no longer playing, a short delay runs, EndLevel records a win or shows the lost
 * letters, and an end dialog opens, after which the board is no longer updated.
 */
#include "game/screens/GameScreen.h"

#include <array>

#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/SimpleGame.h"
#include "game/core/board/DefaultMatchStrategy.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/powerups/PowerUps.h"
#include "game/screens/BoardInput.h"

using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;
using TarnEngine::WString;

TARN_IMPLEMENT_INSTANCE_CLASS(GameScreen, Screen, u"GameScreen", nullptr)

namespace {

constexpr int32_t kGameTimeChannel = 1;
// Seconds between seeing that the board has stopped playing and acting on it in EndLevel.
constexpr float kEndDelay = 1.0f;
constexpr int32_t kChipKindsSetting = 12;
constexpr int32_t kSpecialLevelGoal = 47;
constexpr int32_t kCoinKind = 12;
constexpr int32_t kExtraKind = 8;
// Pause bits while the level's end waits, and once it is acted on.
constexpr BoardPauseType kEndWaiting = kPauseBoardControls;
// The rules are held only from here on; during the delay just the controls are off, so the board
// can still play out what is running.
constexpr BoardPauseType kEndActed = static_cast<BoardPauseType>(kPauseBoardControls | kPauseRules);

// One row for each environment index. ChipKindsFor takes the first three, the first four or all
// five entries of a row, so the order inside a row matters.
constexpr std::array<std::array<int32_t, 5>, 10> kKindGroups = {{
    {9, 2, 3, 13, 6},
    {24, 25, 26, 27, 28},
    {29, 30, 31, 32, 33},
    {34, 35, 36, 37, 38},
    {39, 40, 41, 42, 43},
    {44, 45, 46, 47, 48},
    {49, 50, 51, 52, 53},
    {54, 55, 56, 57, 58},
    {59, 60, 61, 62, 63},
    {64, 65, 66, 67, 68},
}};

void HoldClock(bool hold) {
    if (SimpleGame* game = SimpleGame::GetInstance()) game->PauseClock(hold);
}

void ReportLevelEnded(EndReason reason) {
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->LevelEnded(reason);
}

}  // namespace

GameScreen::GameScreen() { SetTimeChannel(kGameTimeChannel); }

GameScreen::~GameScreen() { ClearBoard(); }

// Setting 12 picks the mix and the environment picks the row. For environment 1, settings 1 and 3
// give 24, 25, 26, 27, 28; setting 2 gives 24, 25, 26, 12, 8; setting 4 gives 24, 25, 26, 12;
// other values give 24, 25, 26, 27.
std::vector<int32_t> GameScreen::ChipKindsFor(float setting12, int32_t environment) {
    if (environment < 0 || environment >= static_cast<int32_t>(kKindGroups.size())) {
        // A bad index is logged and replaced, so the row lookup below stays inside the table.
        LogGameData("environment index outside 0 to 9, group 0 used", IntToString(environment));
        environment = 0;
    }
    const std::array<int32_t, 5>& group = kKindGroups[static_cast<size_t>(environment)];
    if (setting12 == 1.0f || setting12 == 3.0f) return {group.begin(), group.end()};
    if (setting12 == 2.0f) return {group[0], group[1], group[2], kCoinKind, kExtraKind};
    if (setting12 == 4.0f) return {group[0], group[1], group[2], kCoinKind};
    return {group[0], group[1], group[2], group[3]};
}

void GameScreen::ClearBoard() {
    // The board, its actions and its strategies hold one another until it is cleared.
    if (m_board) m_board->Clear();
}

void GameScreen::Close(bool result) {
    // The board goes first, while the screen it was built on is still open.
    ClearBoard();
    Screen::Close(result);
}

void GameScreen::OnMessage(const WString& message, const WString& argument) {
    if (message != u"OnLoad") return;
    // Only the level choice is stored here; BuildBoard reads it, so the message has to come before
    // the screen's load event.
    if (CGameData* game = CGameData::GetInstance()) m_levelInfo = game->MakeLevelInfo(0, argument);
}

void GameScreen::OnLoad(WeakRef<Instance_Base> sender) {
    // Only the screen's own load may build the board; a load event from another sender would
    // otherwise start the level again.
    if (sender.Get() != this) return;
    Show(false);
    MoveTo(0.0f, 0.0f);
    BuildBoard();
    Screen::OnLoad(sender);
    SetPlaying(false);
}

void GameScreen::BuildBoard() {
    CGameData* game = CGameData::GetInstance();
    // Without a level from the message, the choice is made as for an empty argument.
    if (m_levelInfo.stageName.empty() && game) m_levelInfo = game->MakeLevelInfo(0, u"");
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->LevelStarted(m_levelInfo.stageName);
    const SLevelRecord* found = FindLevel(m_levelInfo.stageName);
    // An unknown level name still gives a board, built from the empty record.
    const SLevelRecord& level = found ? *found : m_emptyLevel;

    ClearBoard();
    m_board = THolder<CMatchBoard>(new CMatchBoard(WeakRef<Instance_Movie>(this)));
    m_board->SetMatchStrategy(CDefaultMatchStrategy::Create());
    if (game) {
        const auto setting = GetGameData().settings.find(kChipKindsSetting);
        // A missing setting counts as 0, which leads to the plain four kinds of the row.
        const float kinds = setting == GetGameData().settings.end() ? 0.0f : setting->second.value;
        game->GetCurrentProfile().chipKinds = ChipKindsFor(kinds, EnvironmentIndex(level));
    }
    m_board->LoadLevel(level);
    if (level.value5 == kSpecialLevelGoal) {
        m_board->SetProperty(BoardProperty::SpecialLevelStarted, EnvironmentIndex(level), 1.0f);
        m_finalBossLevel = true;
    }
}

// --- Presses and drags ---

void GameScreen::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    m_pressPoint = BoardInput::MousePosition();
    Screen::OnMouseDown(sender, button);
    if (!m_board || button != 0) return;
    const THolder<CCellBase> cell = BoardInput::PressedCell(*m_board, m_pressPoint);
    if (!cell) return;
    // An armed power-up takes the press: the cell is its target and is neither selected nor
    // swapped.
    if (m_armedPowerUp != 0) {
        const THolder<CPowerUpsBase> powerUp =
            CreatePowerUp(m_armedPowerUp, static_cast<float>(cell->column), static_cast<float>(cell->row), m_board, -1,
                          true, 0);
        if (powerUp) {
            // Disarmed only once the power-up exists, so a failed creation leaves it armed for the
            // next press.
            m_armedPowerUp = 0;
            m_board->AddAction(THolder<CActionBase>(powerUp));
        }
        return;
    }
    if (const THolder<CCellBase> selected = m_board->GetSelectedCell()) {
        // A refused swap moves the selection to the pressed cell, so the player can go on from
        // there. The same happens when the rules bit is the only pause bit set on the board.
        if (!m_board->TrySwap(selected, cell) || m_board->GetPauseFlags() == kPauseRules) m_board->SelectCell(cell);
    } else {
        m_board->SelectCell(cell);
    }
    // Sent after the selection or swap, so whoever receives the click finds the board already
    // changed by it.
    const int32_t where[2] = {cell->column, cell->row};
    m_board->SetProperty(BoardProperty::CellClicked, 0, 0.0f, where);
}

// A slow frame can hold a whole drag, press to release: the release point
// still decides its swap before the press is forgotten.
void GameScreen::OnMouseUp(WeakRef<Instance_Base>, int32_t) {
    if (!m_board) return;
    BoardInput::DragSwap(*m_board, m_pressPoint);
    m_pressPoint = {};
}

// --- Pause ---

void GameScreen::SetPause(BoardPauseType mask) {
    m_pause = mask;
    if (m_board) m_board->SetPauseFlags(mask);
}

BoardPauseType GameScreen::GetPause() const {
    // The two masks can differ, because the end of the level sets its bits on the board alone.
    // Reading m_pause by itself would miss them.
    return static_cast<BoardPauseType>(m_pause | (m_board ? m_board->GetPauseFlags() : kPauseNone));
}

// --- The frame ---

void GameScreen::OpenEndDialog(const WString& definition) {
    if (TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance()) {
        m_endDialog = screens->CreateScreen(definition, u"", false, true);
    }
    if (!m_endDialog) LogGameData("end dialog not created", definition);
    // From here on Tick returns before the board update, so the board stands still behind the
    // dialog.
    m_endDialogOpened = true;
    HoldClock(true);
}

void GameScreen::EndLevel() {
    // Replaces the waiting mask, so the rules stop as well. Clearing m_endPending while setting
    // m_levelEnded keeps Tick from starting the delay again, although the board still reports an
    // ended state.
    m_board->SetPauseFlags(kEndActed);
    m_endPending = false;
    m_levelEnded = true;
    if (m_board->GetState() == kBoardWon) {
        ReportLevelEnded(EndReason::Win);
        m_board->NotifyStable();
        // Has to be set before the result is recorded below, as it is part of what is recorded. A
        // test start skips the recording but still gets the dialog.
        m_board->levelResult.replay = m_levelInfo.played;
        CGameData* game = CGameData::GetInstance();
        if (game && !m_levelInfo.testStart) game->RecordLevelResult(m_board->levelResult);
        OpenEndDialog(u"LevelCompleteScreen");
    } else if (m_board->GetState() == kBoardLost && !m_lostShown) {
        ReportLevelEnded(EndReason::TimeExpired);
        const WeakRef<Instance_Movie> letters =
            WeakRef<Instance_Movie>::FromBase(CreateInstance(u"LevelLost_letters", u"LevelLost_letters"));
        // No dialog yet: Tick opens "LevelLostScreen" once the screen's action queue, with this
        // wait in it, is empty.
        Queue(MakeAnimationWaitAction(letters, u""));
        m_lostShown = true;
    }
}

void GameScreen::Tick(float dt) {
    if (!m_board) return;
    CActionWorker::Update(dt);
    // The lost case is tested first; by then m_endPending is already false and the letters alone
    // decide when the dialog comes.
    if (m_lostShown && GetActions().empty()) {
        if (!m_endDialogOpened) OpenEndDialog(u"LevelLostScreen");
    } else if (m_endPending) {
        // The delay is set further down, so it starts counting on the next frame. With frames of
        // 0.4 seconds it goes 1.0, 0.6, 0.2, -0.2, and EndLevel runs on the third frame after the
        // end was seen.
        if (m_endDelay > 0.0f) m_endDelay -= dt;
        if (!m_endDialogOpened && m_endDelay <= 0.0f) EndLevel();
    }
    // Once acted on, an end stays ended: its pause bits stay and no second dialog opens.
    if (!m_endPending && !m_levelEnded && m_board->GetState() != kBoardPlaying) {
        m_endPending = true;
        m_board->SetPauseFlags(kEndWaiting);
        m_endDelay = kEndDelay;
    }
    if (m_endDialogOpened) return;
    m_board->Update(dt);
    BoardInput::DragSwap(*m_board, m_pressPoint);
}
