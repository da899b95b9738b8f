#pragma once
// One entry of the camp's equipment list: the four levels of one equipment
// as icon buttons in the places "equepment_place_1" to "_4", each drawn by
// the level's state in the profile (a dark silhouette while hidden, sepia
// and faint when revealed, sepia when purchasable, in colour when owned, and
// transparent while the level sits in a slot of the panel). A press selects
// a level that may be selected, a double click asks for equipping, and
// hovering a level not yet bought shows where it is found.

#include <cstdint>

#include "engine/scene/widgets/Component.h"
#include "game/core/framework/Delegate.h"
#include "game/core/profile/PlayerProfile.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/controls/CToolTip.h"

class CCampListBoxItem : public TarnEngine::Component {
    TARN_DECLARE_CLASS(CCampListBoxItem)
    TARN_DECLARE_LUA_CLASS(CCampListBoxItem)

public:
    using EntryEvent = KV::DelegateList<CCampListBoxItem*>;
    using MovieRef = TarnEngine::WeakRef<TarnEngine::Instance_Movie>;

    CCampListBoxItem() = default;

    // Stores the id and builds the four level buttons from the profile.
    void SetEquipment(int32_t equipmentId);
    int32_t GetEquipment() const { return m_equipment; }
    // Rebuilds the level's button for the state and selects it.
    void SetLevelState(int32_t level, int32_t state);
    // Selects the level when it may be selected; shows it highlighted either way.
    void SelectLevel(int32_t level);
    // False forgets the selected level; true does nothing.
    void SetSelected(bool selected);
    int32_t GetSelectedLevel() const { return m_selectedLevel; }
    // (selected level, equipment id).
    SIntPair GetSelection() const { return {m_selectedLevel, m_equipment}; }
    // The level's button; empty outside levels 0 to 3 or without it.
    MovieRef GetLevelMovie(int32_t level) const;
    MovieRef GetSelectedLevelMovie() const { return GetLevelMovie(m_selectedLevel); }
    TarnEngine::WeakRef<CToolTip> GetToolTip() const { return m_toolTip; }

    EntryEvent& GetSelectedDelegates() { return m_selected; }
    EntryEvent& GetDoubleClickedDelegates() { return m_doubleClicked; }

    // Every level button that is not hidden follows the flag; the entry's own flag stays.
    void SetEnabled(bool enabled) override;
    // Names the entry and makes it the handler of its own events.
    void SetName(const TarnEngine::WString& name) override;
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnMouseEnter(TarnEngine::WeakRef<TarnEngine::Instance_Base>) override {}
    void OnMouseLeave(TarnEngine::WeakRef<TarnEngine::Instance_Base>) override {}

    // Scales the icon to 80 x 80 layout units; an icon without size keeps its scale.
    static void ScaleToIconSize(TarnEngine::Instance_Base& icon);
    // The level of a button: the number at the end of its place's name minus 1.
    static int32_t LevelFromPlaceName(const TarnEngine::Instance_Base& button);

    static void RegisterLua();

private:
    void BuildLevelButton(int32_t level, int32_t state);
    CButtonControl* CreateEquipmentButton(TarnEngine::Instance_Movie& place, const TarnEngine::WString& definition,
                                          int32_t level, bool withBadge);
    bool SelectButton(CButtonControl& button);
    void SetSelectedLevel(int32_t level);
    void CloseToolTip();

    void OnLevelMouseDown(MovieRef button, int32_t mouseButton);
    void OnLevelClick(CButtonControl::SenderRef sender, int32_t mouseButton, int32_t clickCount);
    void OnLevelEnter(MovieRef button);
    void OnLevelLeave(MovieRef button);

    TarnEngine::WeakRef<CToolTip> m_toolTip;
    int32_t m_selectedLevel = -1;
    int32_t m_equipment = 0;
    EntryEvent m_selected;
    EntryEvent m_doubleClicked;
};
