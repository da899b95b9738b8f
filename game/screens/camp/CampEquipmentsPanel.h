#pragma once
// The camp's row of six equipment slots ("equipment_button_1" to "_6", each
// a game button whose icon is its child "equipment"). It keeps the profile's
// slots and their icons in step: an open slot shows its item or the empty
// placeholder, a locked one the placeholder in sepia, an absent one nothing.
// It equips and unequips for the camp, highlights the slot of the selected
// item and reports presses and double clicks on a slot with the slot index.

#include <cstdint>

#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/framework/Action.h"
#include "game/core/framework/Delegate.h"
#include "game/core/profile/PlayerProfile.h"
#include "game/screens/controls/CButtonControl.h"

class CampEquipmentsPanel : public TarnEngine::Instance_Movie,
                            public TarnEngine::IInstanceEventHandler,
                            public CActionWorker {
    TARN_DECLARE_CLASS(CampEquipmentsPanel)
    TARN_DECLARE_LUA_CLASS(CampEquipmentsPanel)

public:
    using SlotEvent = KV::DelegateList<int32_t>;
    using ButtonRef = TarnEngine::WeakRef<TarnEngine::Instance_Movie>;

    CampEquipmentsPanel() = default;

    // The movie's timeline step, not the action queue's.
    using TarnEngine::Instance_Movie::Update;

    SlotEvent& GetSlotPressedDelegates() { return m_slotPressed; }
    SlotEvent& GetSlotDoubleClickedDelegates() { return m_slotDoubleClicked; }

    // Into the open slot under the mouse, else into the first empty slot
    // when the pair is in none; false when neither took it.
    bool Equip(int32_t level, int32_t equipmentId);
    // Only an open slot 0 to 5 takes the pair: its icon, the profile, the highlight and the sound.
    bool PutIntoSlot(int32_t slot, int32_t level, int32_t equipmentId);
    // Empties every slot that holds the pair.
    void Unequip(SIntPair item);
    // Selects and highlights the first slot that holds the pair.
    void HighlightItem(SIntPair item);
    // -1 selects none.
    void SelectSlot(int32_t slot);
    // The slot's icon; empty outside 0 to 5 or without it.
    ButtonRef GetSlotIcon(int32_t slot) const;
    CButtonControl* GetSlotButton(int32_t slot) const;
    // Every slot button that exists for the player follows the flag.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    int32_t GetSelectedSlot() const;

    // Names the panel and makes it the handler of its own events.
    void SetName(const TarnEngine::WString& name) override;
    // Its own load builds the slots from the profile.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;

    // The icon "equipment" of the definition in the slot button, with the level's badge.
    static void BuildSlotIcon(TarnEngine::Instance_Movie& button, const TarnEngine::WString& definition, int32_t level);
    // Places the badge at the icon's lower right; skipped for an icon or badge without size.
    static void PlaceBadge(TarnEngine::Instance_Base& icon, TarnEngine::Instance_Base& badge);

    static void RegisterLua();

protected:
    void OnUpdate(float seconds) override;

private:
    void OnSlotMouseDown(ButtonRef button, int32_t mouseButton);
    void OnSlotClick(CButtonControl::SenderRef sender, int32_t mouseButton, int32_t clickCount);
    void OnSlotEnter(ButtonRef button);
    void OnSlotLeave(ButtonRef button);
    // The slot of a slot button or of its hit box.
    int32_t SlotOf(TarnEngine::Instance_Base* part) const;

    SlotEvent m_slotPressed;
    SlotEvent m_slotDoubleClicked;
    ButtonRef m_selectedSlot;
    ButtonRef m_hoveredSlot;
    bool m_enabled = true;
};
