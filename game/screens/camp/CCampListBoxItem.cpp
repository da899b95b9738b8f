/*
 * Shows one piece of equipment as a set of level buttons and reports selections and double clicks
 * through its delegates. SetEquipment builds a button under each numbered place movie, styled by
 * the level's state, and has to come first because the other methods look up states by
 * m_equipment. The mouse handlers find their level again from the name of the button's parent. The
 * selection is a single level number, with -1 for none. Hovering over a level in one of two states
 * opens a tooltip, which leaving the button closes.
 */
#include "game/screens/camp/CCampListBoxItem.h"

#include "game/screens/base/ScreenChildren.h"

#include "engine/core/lua/LuaObject.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "engine/scene/widgets/Screen.h"
#include "game/core/data/GameData.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/TextLookup.h"
#include "game/screens/camp/CampData.h"
#include "game/screens/camp/CampEquipmentsPanel.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(CCampListBoxItem, Component, u"CCampListBoxItem", &CCampListBoxItem::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CCampListBoxItem)

namespace {

constexpr char16_t kButtonName[] = u"equipment";
// The near-black silhouette of a hidden level.
constexpr uint32_t kSilhouetteColour = 0x00090808;
constexpr float kSilhouetteOpacity = 0.9f;
constexpr float kFaintOpacity = 0.5f;
constexpr int32_t kSepiaFrame = 1;
constexpr float kIconSize = 80.0f;
constexpr float kToolTipDelay = 0.2f;
constexpr float kToolTipFade = 0.3f;
constexpr float kToolTipGap = 20.0f;
// Entries from the sixth on stand in the list's right half; their tips open to the left.
constexpr int32_t kFirstRightEntry = 5;

// Levels count from 0 and places from 1: level 0 belongs to "equepment_place_1".
WString PlaceName(int32_t level) { return WString::Format(u"equepment_place_%d", level + 1); }

void ShowSepia(Instance_Movie& button) {
    if (Instance_Movie* art = button.FindChildMovie(u"art")) art->SetFrame(kSepiaFrame);
}

}  // namespace

void CCampListBoxItem::RegisterLua() {
    RegisterPlainLuaClass<CCampListBoxItem>("CCampListBoxItem", Component::LuaClassName());
}

void CCampListBoxItem::SetName(const WString& name) {
    Component::SetName(name);
    SetEventHandler(this);
}

void CCampListBoxItem::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    // The component's load enables it through SetEnabled, which here speaks to
    // the level buttons only: the entry's own flag is switched on directly.
    const bool enabled = m_enabled;
    Component::OnLoad(sender);
    if (enabled) Component::SetEnabled(true);
}

int32_t CCampListBoxItem::LevelFromPlaceName(const Instance_Base& button) {
    const Instance_Movie* place = button.GetParent().Get();
    // The level is carried by the parent's name, since the buttons themselves all share one name.
    // A button without a parent gives -1.
    return place ? IndexFromName(place->GetName()) : -1;
}

void CCampListBoxItem::SetEquipment(int32_t equipmentId) {
    // Stored before the loop, because BuildLevelButton takes the button's definition and the item
    // lookup from it.
    m_equipment = equipmentId;
    for (int32_t level = 0; level < kCampLevels; ++level) BuildLevelButton(level, CampLevelState(level, equipmentId));
}

void CCampListBoxItem::SetLevelState(int32_t level, int32_t state) {
    BuildLevelButton(level, state);
    // The rebuilt button has lost its selected look, so the level is selected again. SelectLevel
    // asks CampLevelState for the state instead of using the one passed in.
    SelectLevel(level);
}

void CCampListBoxItem::BuildLevelButton(int32_t level, int32_t state) {
    Instance_Movie* place = FindChildMovie(PlaceName(level));
    if (!place) return;
    // The former button goes first, because GetLevelMovie finds a button by this fixed name and
    // two would share it.
    place->RemoveChildByName(kButtonName);
    CButtonControl* button =
        CreateEquipmentButton(*place, u"but_" + CampEquipmentName(m_equipment), level, state != kLevelHidden);
    if (!button) return;
    // Has to follow the creation, which clears the button's sounds.
    button->SetClickSound(u"button_click_island");
    // States not named in these branches keep the button's normal look.
    if (state == kLevelHidden) {
        button->SetColor(kSilhouetteColour);
        button->SetOpacity(kSilhouetteOpacity);
        button->SetEnabled(false);
    } else if (state == kLevelRevealed || state == kLevelPurchasable) {
        ShowSepia(*button);
        if (state == kLevelRevealed) {
            button->SetOpacity(kFaintOpacity);
            button->SetLabelAnimation(false);
        }
    }
    CGameData* data = CGameData::GetInstance();
    // An index other than -1 means the item was found. The button becomes fully transparent but
    // still exists, so GetLevelMovie can return it. Coming last, this overrides the opacity chosen
    // by state.
    if (data && data->FindItemIndex({level, m_equipment}) != -1) button->SetOpacity(0.0f);
}

CButtonControl* CCampListBoxItem::CreateEquipmentButton(Instance_Movie& place, const WString& definition, int32_t level,
                                                        bool withBadge) {
    auto* button = DynamicCast<CButtonControl>(place.CreateInstanceOfClass(definition, kButtonName, "CButtonControl").Get());
    if (!button) return nullptr;
    button->SetEnterSound(u"");
    button->SetClickSound(u"");
    button->SetLeaveSound(u"");
    // Each list is cleared before the entry adds its own handler, so handlers the button already
    // had are not called as well.
    button->GetPressedDelegates().Clear();
    button->GetPressedDelegates().Add(KV::MakeDelegate(this, &CCampListBoxItem::OnLevelMouseDown));
    button->GetEnteredDelegates().Clear();
    button->GetEnteredDelegates().Add(KV::MakeDelegate(this, &CCampListBoxItem::OnLevelEnter));
    button->GetLeftDelegates().Clear();
    button->GetLeftDelegates().Add(KV::MakeDelegate(this, &CCampListBoxItem::OnLevelLeave));
    button->GetClickedDelegates().Clear();
    button->GetClickedDelegates().Add(KV::MakeDelegate(this, &CCampListBoxItem::OnLevelClick));
    // A negative level gives a button without a badge; level 0 takes the definition
    // "equipment_upgrade_level_1".
    if (withBadge && level >= 0) {
        Instance_Base* badge =
            button->CreateInstance(WString::Format(u"equipment_upgrade_level_%d", level + 1), u"level").Get();
        if (badge) CampEquipmentsPanel::PlaceBadge(*button, *badge);
    }
    ScaleToIconSize(*button);
    return button;
}

void CCampListBoxItem::ScaleToIconSize(Instance_Base& icon) {
    const float width = icon.GetWidth(true);
    const float height = icon.GetHeight(true);
    // Width and height are scaled separately, so proportions may change: a size of 160 by 100 gets
    // the factors 0.5 and 0.8. An icon without size is left alone, which avoids dividing by zero.
    if (width > 0.0f && height > 0.0f) icon.SetScale(kIconSize / width, kIconSize / height);
}

CCampListBoxItem::MovieRef CCampListBoxItem::GetLevelMovie(int32_t level) const {
    if (level < 0 || level >= kCampLevels) return {};
    // For level 2 the path is "equepment_place_3.equipment". The reference is empty when no such
    // button was built.
    return MovieRef(FindChildMovie(PlaceName(level) + u"." + kButtonName));
}

bool CCampListBoxItem::SelectButton(CButtonControl& button) {
    const int32_t level = LevelFromPlaceName(button);
    // A revealed level cannot be selected, and the false result keeps OnLevelMouseDown from
    // announcing it.
    if (CampLevelState(level, m_equipment) == kLevelRevealed) return false;
    SetSelectedLevel(level);
    // Stays off while the level is selected; SetSelectedLevel switches it on again once another
    // level, or none, takes over.
    button.SetLabelAnimation(false);
    return true;
}

void CCampListBoxItem::SetSelectedLevel(int32_t level) {
    // Selecting the same level again must not restart its label animation. With -1 or an equipment
    // id of 0 there is no previous button to restore.
    if (m_equipment != 0 && m_selectedLevel != -1 && m_selectedLevel != level) {
        if (auto* previous = DynamicCast<CButtonControl>(GetLevelMovie(m_selectedLevel).Get())) {
            previous->SetLabelAnimation(true);
        }
    }
    m_selectedLevel = level;
}

void CCampListBoxItem::SelectLevel(int32_t level) {
    auto* button = DynamicCast<CButtonControl>(GetLevelMovie(level).Get());
    if (!button) return;
    // The result is ignored: a revealed level is refused as the selection but still plays "over".
    SelectButton(*button);
    button->SetFrameFromLabel(u"over");
    button->SetPlaying(true);
}

void CCampListBoxItem::SetSelected(bool selected) {
    // Only deselecting acts here, because the flag does not say which level was chosen;
    // SelectButton records that.
    if (!selected) SetSelectedLevel(-1);
}

void CCampListBoxItem::SetEnabled(bool enabled) {
    for (int32_t level = 0; level < kCampLevels; ++level) {
        auto* button = DynamicCast<CButtonControl>(GetLevelMovie(level).Get());
        // Hidden levels are skipped, so they stay disabled as BuildLevelButton left them.
        if (button && CampLevelState(level, m_equipment) != kLevelHidden) button->SetEnabled(enabled);
    }
}

void CCampListBoxItem::OnLevelMouseDown(MovieRef button, int32_t) {
    auto* pressed = DynamicCast<CButtonControl>(button.Get());
    if (!GetVisible() || !pressed) return;
    if (SelectButton(*pressed)) m_selected.Invoke1(this);
}

void CCampListBoxItem::OnLevelClick(CButtonControl::SenderRef, int32_t, int32_t clickCount) {
    // Compares with exactly 2, so a third click in a row does not fire again.
    if (GetVisible() && clickCount == 2) m_doubleClicked.Invoke1(this);
}

void CCampListBoxItem::CloseToolTip() {
    if (CToolTip* tip = m_toolTip.Get()) tip->Delete();
    m_toolTip = WeakRef<CToolTip>();
}

void CCampListBoxItem::OnLevelLeave(MovieRef) { CloseToolTip(); }

void CCampListBoxItem::OnLevelEnter(MovieRef button) {
    Instance_Movie* hovered = button.Get();
    if (!hovered) return;
    const int32_t level = LevelFromPlaceName(*hovered);
    const int32_t state = CampLevelState(level, m_equipment);
    const char16_t* definition = state == kLevelPurchasable ? u"EQT_sepia_popup"
                                 : state == kLevelRevealed  ? u"EQT_sepia_alpha_popup"
                                                            : nullptr;
    if (!definition) return;
    // Closes a tip left from another button if no leave event came first, so the entry holds at
    // most one.
    CloseToolTip();
    ScreenManager* screens = ScreenManager::GetInstance();
    Screen* camp = screens ? screens->FindScreen(u"CampScreen") : nullptr;
    m_toolTip = CToolTip::Show(WeakRef<Instance_Movie>(camp), definition, kToolTipDelay, kToolTipFade);
    CToolTip* tip = m_toolTip.Get();
    if (!tip) return;
    Instance_Movie* place = hovered->GetParent().Get();
    float x = place ? place->GetX() : 0.0f;
    float y = place ? place->GetY() : 0.0f;
    // The place's position is relative to this entry, so it is converted before the tip is placed
    // with it.
    LocalToGlobal(x, y);
    // Half the tip's width plus the gap: a tip 200 wide gives 120, so from x = 300 it goes to 420,
    // or to 180 for an entry in the right half.
    const float offset = tip->GetWidth(true) / 2.0f + kToolTipGap;
    tip->SetPosition(CampCatalogueIndex(m_equipment) >= kFirstRightEntry ? x - offset : x + offset, y);
    const WString name = CampEquipmentName(m_equipment);
    SetChildText(tip, u"equipment", LookupText(TextGroup(u"Equipments"), name));
    SetChildText(tip, u"level", WString::Format(u"%d", level + 1));
    if (Instance_Text* text = tip->FindChildText(u"text")) {
        CGameData* data = CGameData::GetInstance();
        const WString stage = data ? data->GetStageName(level, m_equipment) : WString(u"Stage0_0");
        // "Stage0_0" splits into the chapter "Stage0", whose text is looked up in "Stages", and
        // the number "0". Without an underscore the number stays empty.
        const std::vector<WString> parts = SplitString(stage, u'_', 1);
        const WString chapter = parts.front();
        const WString number = parts.size() > 1 ? parts[1] : WString();
        // The text already in the child serves as the template that the number and the chapter's
        // text are put into.
        text->SetText(FormatPlaceholders2(text->GetText(), number, LookupText(TextGroup(u"Stages"), chapter)));
    }
}
