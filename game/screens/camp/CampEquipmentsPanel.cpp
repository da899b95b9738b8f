/*
 * Shows the profile's six slots as buttons and changes a slot's icon and its profile entry
 * together. Loading builds the icons; afterwards Equip chooses a slot and PutIntoSlot checks and
 * carries out the change, while Unequip searches by pair. Mouse enter and leave maintain the
 * hovered slot, which Equip tries first. The selected slot is kept apart from it, and an occupied
 * one holds its highlight because its label animation is switched off. Presses and double clicks
 * leave the panel as slot indices for its listeners.
 */
#include "game/screens/camp/CampEquipmentsPanel.h"

#include "engine/core/lua/LuaObject.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/ScreenChildren.h"
#include "game/screens/camp/CampData.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(CampEquipmentsPanel, Instance_Movie, u"CampEquipmentsPanel",
                              &CampEquipmentsPanel::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CampEquipmentsPanel)

namespace {

constexpr char16_t kPlaceholder[] = u"but_EQT_AddEqtSlot";
constexpr char16_t kIconName[] = u"equipment";
constexpr int32_t kPanelSepiaFrame = 1;
constexpr float kPanelFaintOpacity = 0.5f;
constexpr float kBadgeMargin = 5.0f;

WString SlotName(int32_t slot) { return WString::Format(u"equipment_button_%d", slot + 1); }

// The old icon goes first, so that a lookup of "equipment" by name finds the new one.
void ReplaceIcon(Instance_Movie& button, const WString& definition) {
    button.RemoveChildByName(kIconName);
    button.CreateInstance(definition, kIconName);
}

}  // namespace

void CampEquipmentsPanel::RegisterLua() {
    RegisterPlainLuaClass<CampEquipmentsPanel>("CampEquipmentsPanel", Instance_Movie::LuaClassName());
}

void CampEquipmentsPanel::SetName(const WString& name) {
    Instance_Movie::SetName(name);
    SetEventHandler(this);
}

// The qualified call is needed: the class's using declaration makes the plain name Update the
// movie's.
void CampEquipmentsPanel::OnUpdate(float seconds) { CActionWorker::Update(seconds); }

CButtonControl* CampEquipmentsPanel::GetSlotButton(int32_t slot) const {
    if (slot < 0 || slot >= kCampSlots) return nullptr;
    return FindChildButton(*this, SlotName(slot));
}

void CampEquipmentsPanel::OnLoad(WeakRef<Instance_Base> sender) {
    // A load reported for another instance must not build the slots.
    if (sender.Get() != this) return;
    for (int32_t slot = 0; slot < kCampSlots; ++slot) {
        CButtonControl* button = GetSlotButton(slot);
        if (!button) continue;
        button->SetClickSound(u"button_click_island");
        // Clearing before adding keeps a repeated load from registering a handler twice; it also
        // drops handlers that others have added to the button.
        button->GetPressedDelegates().Clear();
        button->GetPressedDelegates().Add(KV::MakeDelegate(this, &CampEquipmentsPanel::OnSlotMouseDown));
        button->GetEnteredDelegates().Clear();
        button->GetEnteredDelegates().Add(KV::MakeDelegate(this, &CampEquipmentsPanel::OnSlotEnter));
        button->GetLeftDelegates().Clear();
        button->GetLeftDelegates().Add(KV::MakeDelegate(this, &CampEquipmentsPanel::OnSlotLeave));
        button->GetClickedDelegates().Clear();
        button->GetClickedDelegates().Add(KV::MakeDelegate(this, &CampEquipmentsPanel::OnSlotClick));
        const SIntPair item = CampSlot(slot);
        const int32_t state = CampSlotState(slot);
        // The second number is the equipment id, and 0 there means an empty slot.
        if (item.second != 0) {
            // An item in a slot that is not open shows nothing.
            if (state == kSlotOpen) BuildSlotIcon(*button, u"but_" + CampEquipmentName(item.second), item.first);
            continue;
        }
        // SetEnabled skips absent slots, so a button switched off here is not switched on again
        // after a pause.
        if (state == kSlotAbsent) {
            button->SetEnabled(false);
            button->SetVisible(false);
            continue;
        }
        ReplaceIcon(*button, kPlaceholder);
        Instance_Movie* icon = button->FindChildMovie(kIconName);
        if (!icon) continue;
        // Both locked states use the sepia frame, and only state 1 is also drawn at half opacity.
        // An open empty slot keeps the placeholder as it is.
        if (state != kSlotOpen) {
            if (Instance_Movie* art = icon->FindChildMovie(u"art")) art->SetFrame(kPanelSepiaFrame);
        }
        if (state == kSlotLockedFaint) icon->SetOpacity(kPanelFaintOpacity);
    }
}

// The position counts from the icon's centre. An icon of 80 x 80 with a badge of 20 x 16 puts it
// at x = 40 - 20 - 5 = 15 and y = 40 - 16 = 24.
void CampEquipmentsPanel::PlaceBadge(Instance_Base& icon, Instance_Base& badge) {
    const float iconWidth = icon.GetWidth(true);
    const float iconHeight = icon.GetHeight(true);
    if (iconWidth <= 0.0f || iconHeight <= 0.0f) return;
    const float badgeWidth = badge.GetWidth(true);
    const float badgeHeight = badge.GetHeight(true);
    if (badgeWidth <= 0.0f || badgeHeight <= 0.0f) return;
    badge.SetPosition(iconWidth / 2.0f - badgeWidth - kBadgeMargin, iconHeight / 2.0f - badgeHeight);
}

void CampEquipmentsPanel::BuildSlotIcon(Instance_Movie& button, const WString& definition, int32_t level) {
    ReplaceIcon(button, definition);
    Instance_Movie* icon = button.FindChildMovie(kIconName);
    if (!icon) return;
    // Levels count from 0 and the badge definitions from 1, so level 0 gets
    // "equipment_upgrade_level_1".
    Instance_Base* badge =
        icon->CreateInstance(WString::Format(u"equipment_upgrade_level_%d", level + 1), u"level").Get();
    if (badge) PlaceBadge(*icon, *badge);
}

bool CampEquipmentsPanel::PutIntoSlot(int32_t slot, int32_t level, int32_t equipmentId) {
    // The index comes from a movie's name: only the six slots count.
    if (slot < 0 || slot >= kCampSlots || CampSlotState(slot) != kSlotOpen) return false;
    // Only what the player owns goes into a slot; a purchasable level is paid for first.
    if (CampLevelState(level, equipmentId) != kLevelOwned) return false;
    if (Instance_Movie* button = FindChildMovie(SlotName(slot))) {
        BuildSlotIcon(*button, u"but_" + CampEquipmentName(equipmentId), level);
    }
    // The profile has to be written before HighlightItem, which finds the slot by searching the
    // profile for the pair.
    SetCampSlot(slot, {level, equipmentId});
    HighlightItem({level, equipmentId});
    if (CGameData* data = CGameData::GetInstance()) data->PlaySound(u"Equip");
    return true;
}

bool CampEquipmentsPanel::Equip(int32_t level, int32_t equipmentId) {
    if (equipmentId == 0) return false;
    // With no slot under the mouse SlotOf gives -1, which PutIntoSlot refuses, so the search below
    // takes over.
    if (PutIntoSlot(SlotOf(m_hoveredSlot.Get()), level, equipmentId)) return true;
    CGameData* data = CGameData::GetInstance();
    // A pair that already sits in a slot is not put into a second one by the search.
    if (!data || data->FindItemIndex({level, equipmentId}) != -1) return false;
    int32_t empty = -1;
    for (int32_t slot = 0; slot < kCampSlots && empty < 0; ++slot) {
        if (CampSlot(slot) == SIntPair{}) empty = slot;
    }
    // Without an empty slot the index is still -1, and PutIntoSlot returns false for it.
    return PutIntoSlot(empty, level, equipmentId);
}

// The loop goes on after a match, so a pair stored twice is removed from both slots.
void CampEquipmentsPanel::Unequip(SIntPair item) {
    for (int32_t slot = 0; slot < kCampSlots; ++slot) {
        if (CampSlot(slot) != item) continue;
        SetCampSlot(slot, {});
        if (Instance_Movie* button = FindChildMovie(SlotName(slot))) ReplaceIcon(*button, kPlaceholder);
        SelectSlot(-1);
    }
}

int32_t CampEquipmentsPanel::GetSelectedSlot() const { return SlotOf(m_selectedSlot.Get()); }

void CampEquipmentsPanel::SelectSlot(int32_t slot) {
    if (auto* selected = DynamicCast<CButtonControl>(m_selectedSlot.Get())) {
        // A switched off label animation marks a button whose highlight was held. It gets its
        // animation back, and only a plain deselect with -1 also plays "leave".
        if (!selected->GetLabelAnimation()) {
            selected->SetLabelAnimation(true);
            if (slot == -1) {
                selected->SetFrameFromLabel(u"leave");
                selected->SetPlaying(true);
            }
        }
    }
    m_selectedSlot = ButtonRef();
    if (slot < 0) return;
    CButtonControl* button = GetSlotButton(slot);
    m_selectedSlot = ButtonRef(button);
    // Only an occupied slot holds its highlight; an empty one keeps reacting to the mouse.
    if (button && CampSlot(slot).second != 0) button->SetLabelAnimation(false);
}

void CampEquipmentsPanel::HighlightItem(SIntPair item) {
    int32_t found = -1;
    for (int32_t slot = 0; slot < kCampSlots && found < 0; ++slot) {
        // Empty slots hold (0, 0), so without the check for id 0 an empty selection would
        // highlight the first of them.
        if (item.second != 0 && CampSlot(slot) == item) found = slot;
    }
    // A pair in no slot leaves -1 here, which clears the earlier selection.
    SelectSlot(found);
    if (Instance_Movie* selected = m_selectedSlot.Get()) {
        selected->SetFrameFromLabel(u"over");
        selected->SetPlaying(true);
    }
}

CampEquipmentsPanel::ButtonRef CampEquipmentsPanel::GetSlotIcon(int32_t slot) const {
    if (slot < 0 || slot >= kCampSlots) return {};
    Instance_Movie* button = FindChildMovie(SlotName(slot));
    return ButtonRef(button ? button->FindChildMovie(kIconName) : nullptr);
}

void CampEquipmentsPanel::SetEnabled(bool enabled) {
    m_enabled = enabled;
    for (int32_t slot = 0; slot < kCampSlots; ++slot) {
        CButtonControl* button = GetSlotButton(slot);
        if (button && CampSlotState(slot) != kSlotAbsent) button->SetEnabled(enabled);
    }
}

// A null part gives -1, so callers may pass what an expired reference returns.
int32_t CampEquipmentsPanel::SlotOf(Instance_Base* part) const {
    for (int32_t slot = 0; part && slot < kCampSlots; ++slot) {
        CButtonControl* button = GetSlotButton(slot);
        if (button && (part == button || part == button->GetHitBox().Get())) return slot;
    }
    return -1;
}

void CampEquipmentsPanel::OnSlotMouseDown(ButtonRef button, int32_t) {
    const int32_t slot = SlotOf(button.Get());
    // The listeners run first and may change the selection; selecting afterwards makes the pressed
    // slot the one that stays.
    m_slotPressed.Invoke1(slot);
    SelectSlot(slot);
}

void CampEquipmentsPanel::OnSlotClick(CButtonControl::SenderRef sender, int32_t, int32_t clickCount) {
    if (clickCount == 2) m_slotDoubleClicked.Invoke1(SlotOf(sender.Get()));
}

void CampEquipmentsPanel::OnSlotEnter(ButtonRef button) { m_hoveredSlot = button; }

void CampEquipmentsPanel::OnSlotLeave(ButtonRef) { m_hoveredSlot = ButtonRef(); }
