#pragma once
// rooms: the main menu and the rooms it opens beside play (options, help, credits).
// They may use the base, the controls, the helper movies, the players' name dialog and
// the game's data.
//
// The game's main menu: the quest and Frenzy modes, options, players, help,
// credits, trophies, more games and quit. It greets the current player, asks
// for a first player once the opening fade has ended, plays its music and,
// while the cheat mode is on, answers the developer keys.

#include <cstdint>

#include "game/screens/base/DialogScreen.h"
#include "game/screens/base/PausebleScreen.h"

class CButtonControl;

class MainMenuScreen : public PausebleScreen {
    TARN_DECLARE_CLASS(MainMenuScreen)
    TARN_DECLARE_LUA_CLASS(MainMenuScreen)

public:
    // The menu runs on game time.
    MainMenuScreen();

    // Stores the mask; the buttons answer only while it is 0.
    void SetPause(BoardPauseType mask) override;

    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnKeyDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t key) override;
    void OnButtonClick(TarnEngine::Button* button) override;

    // The greeting with the current player's name in every "text1", "text2", ... child.
    void UpdateWelcomeTexts();
    // Without a current player, asks for one.
    void WelcomeCheck();
    // Opens the help (unless forced, only once per player); whether it opened.
    bool ShowHelp(bool force);
    void OnDialogResult(DialogScreen* dialog, QX::DialogResult result);

    const TarnEngine::WString& GetMusicName() const { return m_musicName; }

    static void RegisterLua();

private:
    void SetButtonsEnabled(bool enabled);
    void ShowLoggedIn(bool loggedIn);
    DialogScreen* OpenMenuDialog(const TarnEngine::WString& name);
    void StartQuest();
    // Hands the more-games address to the desktop's opener.
    void OpenMoreGamesPage();
    // A transition from the menu, which it pauses.
    void LeaveFor(const TarnEngine::WString& target, const TarnEngine::WString& argument);
    void ShowNumberPopup(int32_t value);
    // The developer keys' actions; false for a key without one.
    bool RunTestKey(int32_t key);

    TarnEngine::WString m_musicName;
    CButtonControl* m_quit = nullptr;
    CButtonControl* m_options = nullptr;
    CButtonControl* m_profile = nullptr;
    CButtonControl* m_credits = nullptr;
    CButtonControl* m_trophyRoom = nullptr;
    CButtonControl* m_frenzy = nullptr;
    CButtonControl* m_quest = nullptr;
    CButtonControl* m_logIn = nullptr;
    CButtonControl* m_logOut = nullptr;
    CButtonControl* m_moreGames = nullptr;
    CButtonControl* m_help = nullptr;
};
