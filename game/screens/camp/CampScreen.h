#pragma once
// camp: the equipment shop, its list entries, slot panel and profile data (CampData.h,
// whose prices the Frenzy results show too). It may use the base, the controls, the
// help's pages and the game's data.
//
// The camp, the quest's equipment shop ("CampScreen"): the player's coins,
// the list of up to ten equipments with four levels each, the description
// of the selected level with the shop's buttons, and the six slots of the
// panel whose contents go into the levels. A level is bought once a Frenzy
// game has set its price, equipped and unequipped with the buttons, a double
// click or by dragging it between the list and the slots. The camp changes
// the profile in memory; the game saves it at its own times.

#include <cstdint>

#include "engine/scene/ui/InputEvents.h"
#include "game/core/profile/PlayerProfile.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/camp/CCampListBoxItem.h"
#include "game/screens/camp/CampEquipmentsPanel.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/controls/MovieDraggable.h"

// What the camp is opened with: "<equipment>-<level>|<cut scene>", each part optional.
struct SCampArgument {
    int32_t equipment = 0;
    int32_t level = 0;
    TarnEngine::WString cutscene;
};

class CampScreen : public PausebleScreen {
    TARN_DECLARE_CLASS(CampScreen)
    TARN_DECLARE_LUA_CLASS(CampScreen)

public:
    CampScreen() = default;

    static SCampArgument ParseArgument(const TarnEngine::WString& argument);

    void OnMessage(const TarnEngine::WString& message, const TarnEngine::WString& argument) override;
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnKeyDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t key) override;
    void OnButtonClick(TarnEngine::Button* button) override;
    // Every control is enabled exactly when the mask is 0, then the shop rules apply.
    void SetPause(BoardPauseType mask) override;

    // The five shop buttons by the selection, the profile and the drags.
    void UpdateButtons();
    // Fills the description panel for (level, equipment id), or hides it.
    void ShowDescription(SIntPair selection);
    void SelectEntry(CCampListBoxItem* entry);
    void SelectEntryFor(SIntPair selection);
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> GetEntryLevelMovie(SIntPair selection) const;
    void InitList();
    void InitListEntry(int32_t index);
    void Buy();
    void ClickEquip(CCampListBoxItem* entry);
    void ClickUnequip(int32_t slot);
    void OnSlotPressed(int32_t slot);
    void StartDrag(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& movie, const TarnEngine::WString& tag);
    void OnDragStarted(MovieDraggable* draggable);
    void OnDrop(MovieDraggable* draggable);
    void OnDragEnded(MovieDraggable* draggable);
    // The hint about untimed play, after the equipment went into a slot.
    void ShowUntimedHint(int32_t equipmentId);
    void Resume(DialogScreen* dialog, QX::DialogResult result);
    void OnFadeFinished();

    SIntPair GetSelection() const { return {m_selectedLevel, m_selectedEquipment}; }
    int32_t GetDragCount() const { return m_dragCount; }
    const TarnEngine::WString& GetCutsceneArgument() const { return m_cutsceneArgument; }
    CCampListBoxItem* GetEntry(int32_t index) const;
    CCampListBoxItem* GetSelectedEntry() const { return m_selectedEntry.Get(); }
    CampEquipmentsPanel* GetPanel() const { return m_panel.Get(); }
    CButtonControl* GetOkButton() const { return m_okButton.Get(); }
    CButtonControl* GetBuyButton() const { return m_buyButton.Get(); }
    CButtonControl* GetEquipButton() const { return m_equipButton.Get(); }
    CButtonControl* GetUnequipButton() const { return m_unequipButton.Get(); }
    CButtonControl* GetLowerCostButton() const { return m_lowerCostButton.Get(); }
    CButtonControl* GetSetPriceButton() const { return m_setPriceButton.Get(); }

    static void RegisterLua();

private:
    void ShowMoney();
    void OpenMessageBox(const char16_t* definition);
    void Equip();
    void Unequip();
    void Reload();

    TarnEngine::WeakRef<CButtonControl> m_okButton;
    TarnEngine::WeakRef<CButtonControl> m_buyButton;
    TarnEngine::WeakRef<CButtonControl> m_equipButton;
    TarnEngine::WeakRef<CButtonControl> m_unequipButton;
    TarnEngine::WeakRef<CButtonControl> m_lowerCostButton;
    TarnEngine::WeakRef<CButtonControl> m_setPriceButton;
    TarnEngine::WeakRef<CampEquipmentsPanel> m_panel;
    TarnEngine::WeakRef<CCampListBoxItem> m_selectedEntry;
    int32_t m_selectedLevel = 0;
    int32_t m_selectedEquipment = 0;
    int32_t m_dragCount = 0;
    TarnEngine::WString m_cutsceneArgument;
};
