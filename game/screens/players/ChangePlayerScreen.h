#pragma once
// players: who plays and what they earned: the player list and new name, the trophy
// room and its records, the achievement pop-up, the social dialog. They may use the
// base, the controls, the game's data and profiles.
//
// The player list the menu opens as "PlayersScreen": every named player,
// newest first, with the current one selected; "NewPlayerButton" asks for a
// new name, "DeletePlayerButton" asks "DeleteConfirmScreen" before deleting
// the selected player, and "OkButton" plays "hide" and closes. The player
// selected when the list closes becomes the current player.

#include "game/screens/base/ConfirmDialogScreen.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/controls/CListBoxControl.h"
#include "game/screens/players/NewPlayerScreen.h"

class ChangePlayerScreen : public DialogScreen {
    TARN_DECLARE_CLASS(ChangePlayerScreen)
    TARN_DECLARE_LUA_CLASS(ChangePlayerScreen)

public:
    ChangePlayerScreen() = default;

    // Opens at the layout's centre, plays "show" and lists the players.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // Lists the named players newest first and selects the name.
    void FillList(const TarnEngine::WString& name);
    void OnButtonClick(TarnEngine::Button* button) override;
    // Makes the selected player current (or applies the current one's settings again), then closes.
    void Close(bool result) override;
    void SetPause(BoardPauseType mask) override;
    // The three buttons and the list; a missing one is skipped.
    void SetControlsEnabled(bool enabled);
    // Deleting is offered while more than two profiles are stored, the unnamed one included.
    void UpdateDeleteButton();

    CListBoxControl* GetListBox() const { return m_list.Get(); }
    CButtonControl* GetOkButton() const { return m_ok.Get(); }
    CButtonControl* GetNewPlayerButton() const { return m_newPlayer.Get(); }
    CButtonControl* GetDeleteButton() const { return m_delete.Get(); }

    static void RegisterLua();

private:
    void OnDialogResult(DialogScreen* dialog, QX::DialogResult result);
    DialogScreen* OpenChildDialog(const char16_t* definition);

    TarnEngine::WeakRef<ConfirmDialogScreen> m_deleteDialog;
    TarnEngine::WeakRef<NewPlayerScreen> m_newPlayerDialog;
    TarnEngine::WeakRef<CButtonControl> m_newPlayer;
    TarnEngine::WeakRef<CButtonControl> m_delete;
    TarnEngine::WeakRef<CButtonControl> m_ok;
    TarnEngine::WeakRef<CListBoxControl> m_list;
};
