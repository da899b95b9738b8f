#pragma once
// The trophy room ("trophyroom"): one holder movie per achievement, named
// like it, showing the player's trophy on the frame of its grade. Hovering
// over a holder opens the achievement's pop-up: the grade reached, the next
// one and the progress towards it. "RecordsButton" shows the records table,
// the ten best quest and Frenzy scores with the current player's row in
// green, "TrophyButton" hides it again and "MenuButton" goes back to the
// menu. Only the developer key changes the profile.

#include <cstdint>

#include "game/screens/base/PausebleScreen.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/controls/CToolTip.h"
#include "game/screens/players/TrophyRecords.h"

class TrophyRoomScreen : public PausebleScreen {
    TARN_DECLARE_CLASS(TrophyRoomScreen)
    TARN_DECLARE_LUA_CLASS(TrophyRoomScreen)

public:
    static constexpr float kPopupDelaySeconds = 0.5f;
    static constexpr float kPopupFadeSeconds = 0.5f;

    // On the game-time channel.
    TrophyRoomScreen();

    // Builds both records tables (hidden) and the trophies, once.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // The cheat key 'U' raises the achievements and opens the room again.
    void OnKeyDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t key) override;
    // A trophy holder entered: its pop-up, unless one is open or the records show.
    void OnMouseEnter(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // A trophy holder left: the open pop-up goes.
    void OnMouseLeave(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnButtonClick(TarnEngine::Button* button) override;
    // The three buttons are enabled exactly when the mask is 0.
    void SetPause(BoardPauseType mask) override;

    // Fills the quest or the Frenzy table and colours the player's row.
    void BuildRecords(RecordTable table);
    // A trophy in every holder of an achievement the player has a grade of;
    // reports whether the room holds any.
    void BuildTrophies();
    // The pop-up of the holder's achievement, filled for the player's grade.
    void ShowTrophyPopup(TarnEngine::Instance_Movie& holder);

    CButtonControl* GetMenuButton() const { return m_menuButton.Get(); }
    CButtonControl* GetRecordsButton() const { return m_recordsButton.Get(); }
    CButtonControl* GetTrophyButton() const { return m_trophyButton.Get(); }
    CToolTip* GetPopup() const { return m_popup.Get(); }
    // The row of the table marked as the player's: 1 to 10, 0 for none.
    int32_t GetPlayerRow(RecordTable table) const { return m_playerRows[size_t(table)]; }

    static void RegisterLua();

private:
    void ClosePopup();
    void SetRecordsVisible(bool visible);
    bool RecordsShown() const;

    TarnEngine::WeakRef<CButtonControl> m_menuButton;
    TarnEngine::WeakRef<CButtonControl> m_recordsButton;
    TarnEngine::WeakRef<CButtonControl> m_trophyButton;
    TarnEngine::WeakRef<CToolTip> m_popup;
    int32_t m_playerRows[2] = {0, 0};
};
