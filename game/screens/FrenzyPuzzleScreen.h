#pragma once
// The screen a Frenzy game is played on. It reads the equipment the game is
// played for from its load argument "A-B" (equipment id A, level B; an empty
// argument is a plain game), builds the Frenzy board, turns presses and drags
// into selections and swaps, drives the board every frame and, once the board
// has left the playing state, records a won game, plays the congratulation
// and then opens "FrenzyCompleteScreen".

#include <cstdint>

#include "game/core/board/MatchBoard.h"
#include "game/core/modes/FrenzyStatisticStrategy.h"
#include "game/screens/PausebleScreen.h"

class FrenzyPuzzleScreen : public PausebleScreen, public IFrenzyEquipmentChoice {
    TARN_DECLARE_CLASS(FrenzyPuzzleScreen)
    TARN_DECLARE_LUA_CLASS(FrenzyPuzzleScreen)

public:
    // The screen runs on game time.
    FrenzyPuzzleScreen();
    ~FrenzyPuzzleScreen() override;

    using TarnEngine::Instance_Movie::Update;

    void Close(bool result) override;
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;
    void OnMouseUp(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;

    // The mask goes to the board too.
    void SetPause(BoardPauseType mask) override;
    // The screen's mask with the board's pause bits.
    BoardPauseType GetPause() const override;
    void SavePauseState() override;
    void RestorePauseState() override;

    int32_t GetEquipmentType() const override { return m_equipmentId; }
    int32_t GetEquipmentLevel() const override { return m_equipmentLevel; }

    // The level Frenzy_<setting 15>, its movies preloaded, the player's chip
    // kinds, the board with the Frenzy rules and strategies, the game length shown.
    void SetUpBoard();
    // One frame: the screen's actions, the results, the game's end, the board and the drag swap.
    void Tick(float dt);

    const THolder<CMatchBoard>& GetBoard() const { return m_board; }
    const TarnEngine::WString& GetLevelName() const { return m_levelName; }
    const TPoint<float>& GetPressPoint() const { return m_pressPoint; }
    const TarnEngine::WeakRef<TarnEngine::Instance_Base>& GetResultsScreen() const { return m_resultsScreen; }

    static void RegisterLua();

protected:
    void OnMessage(const TarnEngine::WString& message, const TarnEngine::WString& argument) override;
    void OnUpdate(float seconds) override { Tick(seconds); }

private:
    void OpenResults();
    void EndGame();
    void ClearBoard();

    int32_t m_equipmentLevel = 0;
    int32_t m_equipmentId = 0;
    bool m_resultsDue = false;
    TPoint<float> m_pressPoint;
    THolder<CMatchBoard> m_board;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_congratulation;
    TarnEngine::WeakRef<TarnEngine::Instance_Base> m_resultsScreen;
    bool m_gameOver = false;
    // The game's end was recorded and congratulated: never a second time,
    // even when the congratulation movie has removed itself.
    bool m_endShown = false;
    TarnEngine::WString m_levelName;
    SLevelRecord m_emptyLevel;
};
