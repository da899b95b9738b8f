/*
 * Plays one puzzle level on a match board and leads back to the camp when it is over. StartPuzzle
 * records the equipment id in a file-wide variable before the fade begins, and the loaded screen
 * reads it back to choose its level. Each frame Tick runs the screen's actions, checks for the
 * end, updates the board and applies a held drag. Input reaches the board through BoardInput or as
 * board properties, and the pause mask decides whether buttons and drags respond.
 */
#include "game/screens/blueprint/BlueprintPuzzleScreen.h"

#include <cstdint>
#include <string>

#include "engine/core/lua/LuaArgs.h"
#include "engine/core/lua/LuaMgr.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/CheatMode.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/modes/BlueprintHistoryStrategy.h"
#include "game/core/modes/BlueprintMatchStrategy.h"
#include "game/core/modes/BlueprintSolveStrategy.h"
#include "game/core/powerups/PowerUps.h"
#include "game/core/strategies/BoardMoveStrategy.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/level/BoardInput.h"

using TarnEngine::Button;
using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;
using TarnEngine::WString;

TARN_IMPLEMENT_INSTANCE_CLASS(BlueprintPuzzleScreen, PausebleScreen, u"BlueprintPuzzleScreen",
                              &BlueprintPuzzleScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(BlueprintPuzzleScreen)

namespace {

constexpr char16_t kScreenName[] = u"BlueprintPuzzleScreen";
constexpr char16_t kBackTarget[] = u"CampScreen";
constexpr int32_t kKeyWin = 'E';
constexpr int32_t kKeyRestart = 'R';
constexpr int32_t kHiddenTextBlueprint = 2;
// The board stops while the congratulation plays; the screen's own actions run on.
constexpr BoardPauseType kEndPause = static_cast<BoardPauseType>(0xEE);

// 0 means that no blueprint has been chosen; GetCurrentBlueprintId then searches the game data.
int32_t g_currentBlueprintId = 0;

// StartBlueprintPuzzle(id): true when the fade to the puzzle of that
// equipment (a whole number from 1) has started.
int StartBlueprintPuzzleLua(lua_State* L) {
    if (!lua_isnumber(L, 1)) {
        LogGameData("StartBlueprintPuzzle needs an equipment id", u"");
        return TarnEngine::lua::PushBool(L, false);
    }
    const lua_Number id = lua_tonumber(L, 1);
    // The range is tested before the cast, because converting a number that does not fit int32_t
    // is undefined. The last comparison rejects fractions: 2.5 is cast to 2, which differs. The &&
    // in the return statement keeps a rejected id from being cast there.
    const bool inRange = id >= 1 && id <= INT32_MAX && id == static_cast<lua_Number>(static_cast<int32_t>(id));
    if (!inRange) LogGameData("StartBlueprintPuzzle: not an equipment id", u"");
    return TarnEngine::lua::PushBool(L, inRange && BlueprintPuzzleScreen::StartPuzzle(static_cast<int32_t>(id)));
}

// The comma expression yields true for the variable, so the function is registered while static
// objects are initialised.
const bool g_luaStartRegistered =
    (TarnEngine::lua::AddGlobalFunction("StartBlueprintPuzzle", &StartBlueprintPuzzleLua), true);

}  // namespace

BlueprintPuzzleScreen::BlueprintPuzzleScreen() { EvictCachedResources(); }

// Covers a screen destroyed without Close, whose board would otherwise be kept alive by the
// references its parts hold to one another.
BlueprintPuzzleScreen::~BlueprintPuzzleScreen() { ClearBoard(); }

void BlueprintPuzzleScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<BlueprintPuzzleScreen>("BlueprintPuzzleScreen", PausebleScreen::LuaClassName());
}

int32_t BlueprintPuzzleScreen::GetCurrentBlueprintId() {
    if (g_currentBlueprintId != 0) return g_currentBlueprintId;
    // The result is not stored, so the search repeats on each call until an id is set. An
    // equipment named "tent" qualifies when the level "tent_1" exists.
    for (const auto& [id, equipment] : GetGameData().equipment) {
        const WString* name = FindEquipmentName(id);
        if (name && FindLevel(*name + u"_1")) return id;
    }
    return 0;
}

void BlueprintPuzzleScreen::SetCurrentBlueprintId(int32_t id) { g_currentBlueprintId = id; }

bool BlueprintPuzzleScreen::StartPuzzle(int32_t id) {
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    if (!screens || screens->GetOpenScreens().empty() || GetRunningFadeChanger()) return false;
    if (!FindEquipment(id)) {
        LogGameData("no blueprint puzzle for an equipment the game data does not hold", IntToString(id));
        return false;
    }
    TarnEngine::Screen* top = screens->GetOpenScreens().back();
    // Stored after the checks above, so a start they refuse keeps the old id, and before the fade,
    // because the new screen's OnLoad reads it.
    SetCurrentBlueprintId(id);
    return StartDarkFade(top->GetName(), kScreenName, TarnEngine::DynamicCast<PausebleScreen>(top), false, u"") !=
           nullptr;
}

void BlueprintPuzzleScreen::ClearBoard() {
    // The board, its actions and its strategies hold one another until it is cleared.
    if (m_board) m_board->Clear();
}

void BlueprintPuzzleScreen::Close(bool result) {
    ClearBoard();
    Screen::Close(result);
}

void BlueprintPuzzleScreen::OnMessage(const WString& message, const WString& argument) {
    if (message == u"OnGamePause" && m_board) {
        // Any argument other than "Off", an empty one included, sets the property to 1.
        m_board->SetProperty(BoardProperty::GamePaused, 0, argument == u"Off" ? 0.0f : 1.0f);
    }
}

Button* BlueprintPuzzleScreen::FindButton(const char16_t* name) const {
    return TarnEngine::DynamicCast<Button>(GetChildByName(name).Get());
}

void BlueprintPuzzleScreen::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    Show(false);
    if (TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance()) {
        ui->AddGlobalKeyInputHandler(GetWeakRef());
    }
    MoveTo(0.0f, 0.0f);
    SetUpBoard();
    Screen::OnLoad(sender);
    // A child that is missing or is no button leaves its reference empty, and SetPause skips it.
    m_backButton = WeakRef<Button>(FindButton(u"BackButton"));
    m_resetButton = WeakRef<Button>(FindButton(u"ResetButton"));
    m_undoButton = WeakRef<Button>(FindButton(u"UndoButton"));
    m_solveButton = WeakRef<Button>(FindButton(u"SolveButton"));
    if (Button* back = m_backButton.Get()) back->SetListener(this);
    if (GetCurrentBlueprintId() == kHiddenTextBlueprint) {
        if (Instance_Base* text = GetChildByName(u"bluescreen_text").Get()) text->SetVisible(false);
    }
    SetPlaying(false);
}

void BlueprintPuzzleScreen::SetUpBoard() {
    // The old board has to be cleared before its holder is overwritten, or its circular references
    // would outlive it.
    ClearBoard();
    m_board = THolder<CMatchBoard>(new CMatchBoard(WeakRef<Instance_Movie>(this)));
    const int32_t id = GetCurrentBlueprintId();
    const WString* name = FindEquipmentName(id);
    int32_t solved = 0;
    if (CGameData* game = CGameData::GetInstance()) {
        const auto& progress = game->GetCurrentProfile().progress;
        const auto entry = progress.find(id);
        // A profile without an entry for this equipment counts as nothing solved, which leads to
        // level 1.
        solved = entry == progress.end() ? 0 : entry->second.completedCount;
    }
    // Counted in 64 bits: a damaged count at the top of the range names no level rather than overflowing.
    const int64_t number = int64_t{solved} + 1;
    // The name "tent" with a completedCount of 2 gives "tent_3".
    m_levelName = (name ? *name : WString()) + u"_" + TarnEngine::FromUtf8(std::to_string(number));
    const SLevelRecord* found = FindLevel(m_levelName);
    if (!found) LogGameData("blueprint level not found, empty board used", m_levelName);

    m_board->SetMatchStrategy(CBlueprintMatchStrategy::Create());
    m_board->AddStrategy(CBoardMoveStrategy::Create());
    // Each set-up hands over the same strategy object, so after a restart it meets a new board.
    if (m_extraStrategy) m_board->AddStrategy(m_extraStrategy);
    m_board->AddStrategy(CBlueprintHistoryStrategy::Create());
    m_board->AddStrategy(CBlueprintSolveStrategy::Create());
    // An unknown level still yields a board, filled from m_emptyLevel, so the code that follows
    // has one to work on.
    m_board->LoadLevel(found ? *found : m_emptyLevel);
    m_board->SetProperty(BoardProperty::ViewImpulse, 0, 0.0f);
}

void BlueprintPuzzleScreen::Restart() {
    if (m_board) {
        m_board->Clear();
        // Both movies are reached through the old board, so they are deleted before SetUpBoard
        // replaces it.
        for (const WeakRef<Instance_Movie>* layer : {&m_board->GetBoardMovie(), &m_board->GetEffectMovie()}) {
            if (Instance_Movie* movie = layer->Get()) movie->Delete();
        }
    }
    SetUpBoard();
    m_board->SetState(kBoardPlaying);
    // A puzzle that had ended or was replaying its solution is played afresh.
    m_gameOver = false;
    // Lifts only the exact mask that the solve button and the end of play set; a mask set for
    // another reason stays.
    if (GetPause() == kPauseBoardControls) SetPause(kPauseNone);
}

// --- Presses, drags and buttons ---

void BlueprintPuzzleScreen::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    if (!m_board || button != 0) return;
    Screen::OnMouseDown(sender, button);
    // Kept even when no cell is hit: DragSwap passes it to BoardInput on every frame with free
    // controls, until the release resets it.
    m_pressPoint = BoardInput::MousePosition();
    if (const THolder<CCellBase> cell = BoardInput::PressedCell(*m_board, m_pressPoint)) {
        BoardInput::PressCell(*m_board, cell);
    }
}

// A slow frame can hold a whole drag, press to release: the release point
// still decides its swap before the press is forgotten.
void BlueprintPuzzleScreen::OnMouseUp(WeakRef<Instance_Base>, int32_t) {
    if (!m_board) return;
    DragSwap();
    m_pressPoint = {};
}

void BlueprintPuzzleScreen::DragSwap() {
    // Tests the bit rather than the whole mask, so a combined mask such as 0xEE blocks the swap
    // too.
    if ((GetPause() & kPauseBoardControls) == 0) BoardInput::DragSwap(*m_board, m_pressPoint);
}

void BlueprintPuzzleScreen::OnKeyDown(WeakRef<Instance_Base>, int32_t key) {
    // Once the end is under way the puzzle is over: no second win, no fresh board.
    if (!IsCheatMode() || !m_board || m_endShown) return;
    if (key == kKeyWin) {
        // Only the state changes here; Tick notices that the board has stopped playing and runs
        // the usual ending.
        m_board->SetState(kBoardWon);
    } else if (key == kKeyRestart) {
        Restart();
    }
}

void BlueprintPuzzleScreen::OnButtonClick(Button* button) {
    // The null test also covers the click queued by EndPuzzle, which passes null when the layout
    // has no back button; no fade starts then.
    if (!button || !m_board) return;
    const WString& name = button->GetName();
    const int32_t origin[2] = {0, 0};
    if (name == u"BackButton") {
        StartDarkFade(GetName(), kBackTarget, this, false, u"");
    } else if (name == u"SolveButton") {
        SetPause(kPauseBoardControls);
        m_board->SetProperty(BoardProperty::BlueprintSolve, 0, 0.0f, origin);
    } else if (name == u"UndoButton") {
        m_board->SetProperty(BoardProperty::BlueprintUndo, 0, 0.0f, origin);
    } else if (name == u"ResetButton") {
        Restart();
    }
}

// --- Pause ---

void BlueprintPuzzleScreen::SetPause(BoardPauseType mask) {
    PausebleScreen::SetPause(mask);
    // A mask of exactly 8 leaves the board's flags as they were. A board running with 0 therefore
    // runs on, which lets a solution play behind disabled buttons.
    if (m_board && mask != kPauseBoardControls) m_board->SetPauseFlags(mask);
    // A mask of 1 leaves the buttons enabled, while 0xEE disables them, since 0xEE & 8 is 8.
    const bool enabled = (mask & kPauseBoardControls) == 0;
    for (const WeakRef<Button>* button : {&m_backButton, &m_resetButton, &m_undoButton, &m_solveButton}) {
        if (Button* found = button->Get()) found->SetEnabled(enabled);
    }
}

// --- The frame ---

void BlueprintPuzzleScreen::EndPuzzle() {
    m_endShown = true;
    // Bit 0x01 is clear in 0xEE, so PausebleScreen::OnUpdate keeps advancing the queue that
    // receives the actions below.
    SetPause(kEndPause);
    m_gameOver = false;
    m_congratulation = WeakRef<Instance_Movie>::FromBase(CreateInstance(u"AnimatedText_congratulations", u"congrattext"));
    CGameData* game = CGameData::GetInstance();
    if (game) game->PlaySound(u"Win chime");
    if (Instance_Movie* movie = m_congratulation.Get()) movie->SetPosition(512.0f, 384.0f);
    if (game && m_board->GetState() == kBoardWon) game->CompleteFirstOpenState(GetCurrentBlueprintId());
    // The second action calls the click handler directly, so the back button's disabled state does
    // not stand in its way.
    Queue(MakeAnimationWaitAction(m_congratulation, u""));
    // After the congratulation the screen goes back as its back button would.
    Queue(MakeExecuteAction1(KV::MakeDelegate(this, &BlueprintPuzzleScreen::OnButtonClick), m_backButton.Get()));
}

void BlueprintPuzzleScreen::Tick(float dt) {
    if (!m_board) return;
    PausebleScreen::OnUpdate(dt);
    // Stands before the test that sets m_gameOver, so the ending waits at least one frame. When
    // Update ends the puzzle in frame 1, frame 2 sets the flag and freezes the controls, and frame
    // 3 is the first that can call EndPuzzle, provided the board's actions have run out.
    if (m_gameOver && !m_congratulation && !m_endShown && m_board->GetActions().empty() &&
        m_board->GetState() != kBoardPlaying) {
        EndPuzzle();
    }
    // Also runs in the frame that called EndPuzzle, because that clears m_gameOver. The screen's
    // mask then goes from 0xEE to 8, while the board keeps 0xEE, as SetPause does not forward 8.
    // m_endShown prevents a second ending.
    if (!m_gameOver && m_board->GetState() != kBoardPlaying) {
        m_gameOver = true;
        SetPause(kPauseBoardControls);
    }
    m_board->Update(dt);
    DragSwap();
}
