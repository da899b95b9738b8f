#pragma once
// frenzy: the Frenzy game's screen, its shop and its results. It may use the
// board, the Frenzy mode's strategies, the level's BoardInput and chip kinds, the
// help's pages and the camp's prices.
//
// The screen a Frenzy game is played on. It reads the equipment the game is
// played for from its load argument "A-B" (equipment id A, level index B; an
// empty argument is a plain game), builds the Frenzy board and, once the fade
// into it has ended, opens the Frenzy help on the player's first visit and
// then the shop, whose close starts the game with the bought power-ups. It
// turns presses and drags into selections and swaps, drives the board every
// frame and, once the board has left the playing state, records a won game,
// plays the congratulation and then opens the results ("FrenzyCompleteScreen").

#include <cstdint>
#include <vector>

#include "game/core/board/MatchBoard.h"
#include "game/core/modes/FrenzyStatisticStrategy.h"
#include "game/core/profile/PlayerProfile.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/base/PausebleScreen.h"
#include "game/screens/controls/CButtonControl.h"

class FrenzyPuzzleScreen : public PausebleScreen, public IFrenzyEquipmentChoice {
    TARN_DECLARE_CLASS(FrenzyPuzzleScreen)
    TARN_DECLARE_LUA_CLASS(FrenzyPuzzleScreen)

public:
    // The screen runs on game time.
    FrenzyPuzzleScreen();
    ~FrenzyPuzzleScreen() override;

    using TarnEngine::Instance_Movie::Update;

    // The load argument "A-B" as the pair (B, A): a missing or unreadable part reads 0.
    static SIntPair ParseArgument(const TarnEngine::WString& argument);

    void Close(bool result) override;
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;
    void OnMouseUp(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;
    // Cheats while the board runs: 'C' special chips, 'E' a won end, 'R' a lost one.
    void OnKeyDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t key) override;
    // "MenuButton" opens the in-game menu, "HelpButton" the Frenzy help; both pause the game.
    void OnButtonClick(TarnEngine::Button* button) override;
    // The help leads into the first shop or back to the game; the in-game menu
    // resumes the game or leaves the mode. The game clock runs again.
    void OnDialogResult(DialogScreen* dialog, QX::DialogResult result);

    // The mask goes to the board too; the buttons answer while bit 0x08 of
    // the board's bits is clear, which a finished game's board keeps set.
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
    // The fade into the screen has ended: the first-time help, or the shop; the board waits.
    void StartGame();
    // The shop's purchases onto the board's power-up places: kind 7 first,
    // then the others in order; 0 (an empty slot) is skipped.
    void ApplyPurchases(std::vector<int32_t> kinds);
    // One frame: the screen's actions, the results, the game's end, the board and the drag swap.
    void Tick(float dt);

    const THolder<CMatchBoard>& GetBoard() const { return m_board; }
    const TarnEngine::WString& GetLevelName() const { return m_levelName; }
    const TPoint<float>& GetPressPoint() const { return m_pressPoint; }
    const TarnEngine::WeakRef<TarnEngine::Instance_Base>& GetResultsScreen() const { return m_resultsScreen; }
    const TarnEngine::WeakRef<TarnEngine::Instance_Base>& GetShopScreen() const { return m_shopScreen; }
    bool IsShopOpened() const { return m_shopOpened; }
    CButtonControl* GetMenuButton() const { return m_menuButton.Get(); }
    CButtonControl* GetHelpButton() const { return m_helpButton.Get(); }

    static void RegisterLua();

protected:
    void OnMessage(const TarnEngine::WString& message, const TarnEngine::WString& argument) override;
    void OnUpdate(float seconds) override { Tick(seconds); }

private:
    void OpenShop();
    void OpenHelp();
    // A modal dialog of the definition whose answer comes to OnDialogResult; null when the data has none.
    DialogScreen* OpenGameDialog(const TarnEngine::WString& definition);
    void OpenResults();
    void EndGame();
    void EnableButtons(bool enabled);
    void ClearBoard();
    void CheatSpecialChips();

    int32_t m_equipmentLevel = 0;
    int32_t m_equipmentId = 0;
    bool m_resultsDue = false;
    TPoint<float> m_pressPoint;
    THolder<CMatchBoard> m_board;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_congratulation;
    TarnEngine::WeakRef<TarnEngine::Instance_Base> m_resultsScreen;
    TarnEngine::WeakRef<TarnEngine::Instance_Base> m_shopScreen;
    bool m_gameOver = false;
    bool m_shopOpened = false;
    // The game's end was recorded and congratulated: never a second time,
    // even when the congratulation movie has removed itself.
    bool m_endShown = false;
    TarnEngine::WString m_levelName;
    TarnEngine::WeakRef<CButtonControl> m_menuButton;
    TarnEngine::WeakRef<CButtonControl> m_helpButton;
    SLevelRecord m_emptyLevel;
};
