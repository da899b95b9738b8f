#pragma once
// blueprint: the Blueprint puzzle's screen. It may use the board, the Blueprint
// mode's strategies and the level's BoardInput.
//
// The screen a Blueprint puzzle is played on: the current blueprint's level
// "<equipment name>_<solved + 1>" on a board with the Blueprint rules, its
// undo and its stored solution. Presses and drags select and swap; "UndoButton"
// takes the last move back, "ResetButton" rebuilds the puzzle, "SolveButton"
// plays the stored solution with the controls frozen, and "BackButton" fades
// back to the camp. Once the board has ended and its actions have run out,
// a won puzzle completes the blueprint's next level, the congratulation plays
// and the screen goes back by itself. Scripts open it for an equipment with
// the global "StartBlueprintPuzzle"(id).

#include <cstdint>
#include <utility>

#include "engine/scene/widgets/Button.h"
#include "game/core/board/MatchBoard.h"
#include "game/screens/base/PausebleScreen.h"

class BlueprintPuzzleScreen : public PausebleScreen {
    TARN_DECLARE_CLASS(BlueprintPuzzleScreen)
    TARN_DECLARE_LUA_CLASS(BlueprintPuzzleScreen)

public:
    BlueprintPuzzleScreen();
    ~BlueprintPuzzleScreen() override;

    using TarnEngine::Instance_Movie::Update;

    // The equipment whose blueprint is played. Until set it is the lowest
    // equipment id whose level "<name>_1" exists (0 when none does).
    static int32_t GetCurrentBlueprintId();
    static void SetCurrentBlueprintId(int32_t id);
    // Makes the equipment's blueprint the current one and fades from the top
    // screen to this one; false, with nothing changed, while another
    // transition runs or when no screen is open.
    static bool StartPuzzle(int32_t id);

    void Close(bool result) override;
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;
    void OnMouseUp(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;
    // Cheat keys: 'E' wins the puzzle, 'R' starts it afresh.
    void OnKeyDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t key) override;
    void OnButtonClick(TarnEngine::Button* button) override;

    // Stores the mask; any mask but 8 goes to the board as well (8 freezes the
    // controls and leaves the board running); the buttons answer only while
    // bit 8 is clear.
    void SetPause(BoardPauseType mask) override;

    // A further board strategy, added after the move strategy by every set-up
    // from the next one on; empty adds none.
    void SetExtraStrategy(THolder<IBoardStrategy> strategy) { m_extraStrategy = std::move(strategy); }
    // A fresh board for the current blueprint's level.
    void SetUpBoard();
    // The puzzle from the start: the old board and its movies go, a new one is set up in state 0.
    void Restart();
    // One frame: the screen's actions, the puzzle's end, the board and the drag swap.
    void Tick(float dt);

    const THolder<CMatchBoard>& GetBoard() const { return m_board; }
    const TarnEngine::WString& GetLevelName() const { return m_levelName; }
    const TPoint<float>& GetPressPoint() const { return m_pressPoint; }

    static void RegisterLua();

protected:
    void OnMessage(const TarnEngine::WString& message, const TarnEngine::WString& argument) override;
    void OnUpdate(float seconds) override { Tick(seconds); }

private:
    void EndPuzzle();
    void ClearBoard();
    // The drag swap of a held press, unless the controls are paused.
    void DragSwap();
    TarnEngine::Button* FindButton(const char16_t* name) const;

    TPoint<float> m_pressPoint;
    THolder<CMatchBoard> m_board;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_congratulation;
    bool m_gameOver = false;
    // The end was completed and congratulated: never a second time, even
    // when the congratulation movie has removed itself.
    bool m_endShown = false;
    TarnEngine::WString m_levelName;
    TarnEngine::WeakRef<TarnEngine::Button> m_backButton;
    TarnEngine::WeakRef<TarnEngine::Button> m_resetButton;
    TarnEngine::WeakRef<TarnEngine::Button> m_undoButton;
    TarnEngine::WeakRef<TarnEngine::Button> m_solveButton;
    THolder<IBoardStrategy> m_extraStrategy;
    SLevelRecord m_emptyLevel;
};
