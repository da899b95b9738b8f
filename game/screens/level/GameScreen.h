#pragma once
// level: a quest level's screen, its pointer input and what opens over its board
// (results, lost dialog, in-game menu, mini map, timed and tutorial questions). It may
// use the board, strategies and power-ups.
//
// The screen a quest level is played on. It owns the level's match board:
// it builds the board with its rules and strategies, picks the level's chip
// kinds, turns presses and drags into selections, swaps and power-up starts,
// drives the board every frame and, once the board has left the playing
// state, opens the results after a second, or shows the lost letters and
// then the lost dialog.

#include <cstdint>
#include <vector>

#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/framework/Action.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/base/PausebleScreen.h"
#include "game/screens/controls/CButtonControl.h"

class GameScreen : public PausebleScreen {
    TARN_DECLARE_CLASS(GameScreen)
    TARN_DECLARE_LUA_CLASS(GameScreen)

public:
    GameScreen();
    ~GameScreen() override;

    using TarnEngine::Instance_Movie::Update;

    // The current player's chip kinds for a level: the environment's group of
    // five (group 0 for an index outside 0 to 9), cut down by setting 12.
    static std::vector<int32_t> ChipKindsFor(float setting12, int32_t environment);
    // The board strategies of every quest level, in the order the board runs
    // them; each decides from the level whether it has anything to do. Those
    // that draw on the screen are given it (empty: they draw nothing there).
    static std::vector<THolder<IBoardStrategy>> MakeBoardStrategies(
        const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& screen, const SLevelRecord& level);

    static void RegisterLua();

    void Close(bool result) override;
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;
    void OnMouseUp(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;
    // Escape clicks the left panel's menu button while the level runs.
    void OnKeyDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t key) override;
    // The left panel's buttons: the in-game menu, the help, the tutorial's skip.
    void OnButtonClick(TarnEngine::Button* button) override;
    // The answer of a dialog the level opened; the game clock runs again.
    void OnDialogResult(DialogScreen* dialog, QX::DialogResult result);
    // The menu button off, the clock held, "IngameMenuScreen" opened and the screen paused.
    void OpenInGameMenu();

    // The mask goes to the board too, and the panel's buttons answer only
    // while bit 0x08 of the board's bits is clear, which an ended level's
    // board keeps set (on the tutorial level its skip button alone follows,
    // and only the masks 0, 0xEF and 0x1EF). Before the board is built the
    // mask is kept and handed to it then.
    void SetPause(BoardPauseType mask) override;
    // The screen's mask with the board's pause bits.
    BoardPauseType GetPause() const override;
    // The screen's and the board's own.
    void SavePauseState() override;
    void RestorePauseState() override;

    // Builds the level's board: level info, rules, strategies, chip kinds, level.
    void BuildBoard();
    // One frame of level play: the screen's actions, the level's end, the board and the drag swap.
    void Tick(float dt);

    const THolder<CMatchBoard>& GetBoard() const { return m_board; }
    const SLevelInfo& GetLevelInfo() const { return m_levelInfo; }
    const TPoint<float>& GetPressPoint() const { return m_pressPoint; }
    void ArmPowerUp(int32_t type) { m_armedPowerUp = type; }
    bool IsEndPending() const { return m_endPending; }
    const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& GetEndDialog() const { return m_endDialog; }
    CButtonControl* GetMenuButton() const { return m_menuButton.Get(); }

protected:
    void OnMessage(const TarnEngine::WString& message, const TarnEngine::WString& argument) override;
    void OnUpdate(float seconds) override { Tick(seconds); }

private:
    // The level has ended and its delay is over: the results, or the lost letters.
    void EndLevel();
    // The developer keys of cheat mode.
    void DeveloperKey(int32_t key);
    void OpenEndDialog(const TarnEngine::WString& definition);
    // Opens the dialog with this screen's result handler and holds the clock; with pause, pauses the screen.
    DialogScreen* OpenLevelDialog(const TarnEngine::WString& definition, bool pause);
    // The level afresh, through a dark fade from this screen to a new one.
    void Replay();
    void FindPanelButtons();
    void SwitchPanelOff();
    // The board has left play: its end is pending or has been acted on.
    bool LevelOver() const { return m_endPending || m_levelEnded; }
    void ClearBoard();
    void ReleaseClock();

    TPoint<float> m_pressPoint;
    THolder<CMatchBoard> m_board;
    int32_t m_armedPowerUp = 0;
    float m_endDelay = 0.0f;
    bool m_endPending = false;
    SLevelInfo m_levelInfo;
    bool m_finalBossLevel = false;
    bool m_lostShown = false;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_endDialog;
    TarnEngine::WeakRef<CButtonControl> m_menuButton;
    TarnEngine::WeakRef<CButtonControl> m_helpButton;
    TarnEngine::WeakRef<CButtonControl> m_skipButton;
    bool m_endDialogOpened = false;  // the board is no longer driven
    bool m_levelEnded = false;       // the end was acted on
    bool m_clockHeld = false;        // by the end dialog, until the level goes
    // The level the board was built from; an unknown stage plays this empty record.
    SLevelRecord m_emptyLevel;
};
