/*
 * Runs the camp, where the player buys, equips and removes equipment levels. The load message
 * stores a selection, and loading then finds the buttons and the panel, shows the description and
 * fills the list. A press in the list or on a slot changes the one selected pair of level and
 * equipment, from which the description and the buttons are derived. The same press can start a
 * drag whose tag says what it carries; dropping it changes the slots. Icons are transparent while
 * their item is elsewhere or in flight, and a count of running drags blocks equipping and
 * unequipping by button.
 */
#include "game/screens/camp/CampScreen.h"

#include "game/screens/base/ScreenChildren.h"

#include <vector>

#include "engine/core/lua/LuaObject.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/CheatMode.h"
#include "game/core/data/GameData.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/powerups/PowerUps.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/camp/CampData.h"
#include "game/screens/rooms/HelpScreen.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(CampScreen, PausebleScreen, u"CampScreen", &CampScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CampScreen)

namespace {

constexpr char16_t kCampName[] = u"CampScreen";
constexpr char16_t kDescriptions[] = u"equipment_descriptions";
constexpr char16_t kDragFromList[] = u"DragFromList";
constexpr char16_t kDragFromPanel[] = u"DragFromPanel";
constexpr int32_t kUntimedHintEquipment = 10;
constexpr int32_t kFirstListedPart = 5;
constexpr float kMusicVolume = 1.0f;
constexpr int32_t kKeyAddCoins = 107;
constexpr int32_t kKeyCompleteAll = 'U';
constexpr int32_t kKeyRevealAll = 'O';
constexpr int32_t kCheatCoins = 1000;
constexpr const char16_t* kNumerals[] = {u"I", u"II", u"III", u"IV"};

SPlayerProfile* CampProfile() {
    CGameData* data = CGameData::GetInstance();
    return data ? &data->GetCurrentProfile() : nullptr;
}

// Takes null, so a button the movie lacks needs no check at the calls.
void ShowButton(CButtonControl* button, bool visible, bool enabled) {
    if (!button) return;
    button->SetVisible(visible);
    button->SetEnabled(enabled);
}

// Drops the fraction: 99.9 gives 99.
int32_t Truncated(float value) { return static_cast<int32_t>(value); }

}  // namespace

void CampScreen::RegisterLua() {
    RegisterPlainLuaClass<CampScreen>("CampScreen", PausebleScreen::LuaClassName());
}

// The form is "equipment-level|cutscene": "7-2|Intro" gives equipment 7, level 2 and the cutscene
// "Intro". A part left out keeps the default of SCampArgument. Both front() calls need SplitString
// to return at least one piece.
SCampArgument CampScreen::ParseArgument(const WString& argument) {
    SCampArgument parsed;
    const std::vector<WString> parts = SplitString(argument, u'|', -1);
    if (parts.size() >= 2) parsed.cutscene = parts[1];
    const std::vector<WString> pieces = SplitString(parts.front(), u'-', -1);
    parsed.equipment = WStringToInt(pieces.front());
    if (pieces.size() >= 2) parsed.level = WStringToInt(pieces[1]);
    return parsed;
}

void CampScreen::OnMessage(const WString& message, const WString& argument) {
    if (message != u"OnLoad") return;
    const SCampArgument parsed = ParseArgument(argument);
    // An argument without a cutscene leaves an earlier one in place, while the selection below is
    // overwritten in any case.
    if (!parsed.cutscene.empty()) m_cutsceneArgument = parsed.cutscene;
    m_selectedEquipment = parsed.equipment;
    m_selectedLevel = parsed.level;
}

void CampScreen::OnLoad(WeakRef<Instance_Base> sender) {
    // Only the instance named "CampScreen" sets itself up, and only on its own load.
    if (sender.Get() != this || GetName() != kCampName) return;
    Show(false);
    SetPosition(0.0f, 0.0f);
    InvalidateTransform(true);
    if (UserInterface* ui = UserInterface::GetInstance()) ui->AddGlobalKeyInputHandler(GetWeakRef());
    // The buttons and the panel have to be found before ShowDescription and InitList, which reach
    // them through these references.
    m_okButton = WeakRef<CButtonControl>(FindChildButton(*this, u"ButtonOk"));
    const WString shop = WString(kDescriptions) + u".";
    m_buyButton = WeakRef<CButtonControl>(FindChildButton(*this, shop + u"BuyButton"));
    m_equipButton = WeakRef<CButtonControl>(FindChildButton(*this, shop + u"EquipButton"));
    m_unequipButton = WeakRef<CButtonControl>(FindChildButton(*this, shop + u"UnequipButton"));
    m_lowerCostButton = WeakRef<CButtonControl>(FindChildButton(*this, shop + u"LowerCostButton"));
    m_setPriceButton = WeakRef<CButtonControl>(FindChildButton(*this, shop + u"SetPriceButton"));
    m_panel = WeakRef<CampEquipmentsPanel>(DynamicCast<CampEquipmentsPanel>(FindChild(u"equipments_panel").Get()));
    if (CampEquipmentsPanel* panel = m_panel.Get()) {
        panel->GetSlotPressedDelegates().Add(KV::MakeDelegate(this, &CampScreen::OnSlotPressed));
        // The handler ignores the slot index and acts on the selected pair, which the slot press
        // has set.
        panel->GetSlotDoubleClickedDelegates().Add(KV::MakeDelegate(this, &CampScreen::ClickUnequip));
    }
    if (Instance_Movie* descriptions = FindChildMovie(kDescriptions)) descriptions->SetVisible(false);
    ShowMoney();
    ShowDescription({m_selectedLevel, m_selectedEquipment});
    // Comes after the message has stored the selection, because the entry with the selected
    // equipment is picked while the list is filled.
    InitList();
    // The first-time help waits for the end of a running fade. If none is running, nothing is
    // registered and the help is not opened from here.
    if (FadeChanger* fade = GetRunningFadeChanger()) {
        fade->GetFinishedDelegates().Add(KV::MakeDelegate(this, &CampScreen::OnFadeFinished));
    }
    if (CGameData* data = CGameData::GetInstance()) data->PlaySoundWithVolume(u"Background5", true, true, kMusicVolume);
}

void CampScreen::OnFadeFinished() {
    CGameData* data = CGameData::GetInstance();
    if (!data || !data->TestFirstTimeList(kFirstTimeModes, u"Equipment", true)) return;
    auto* help = DynamicCast<HelpScreen>(OpenDialog(u"HelpScreen", this, KV::MakeDelegate(this, &CampScreen::Resume)));
    if (help) help->SetPage(HelpScreen::kEquipmentPage);
}

// The result does not matter: however the dialog ends, the pause is lifted and SetPause brings the
// buttons back.
void CampScreen::Resume(DialogScreen*, QX::DialogResult) { SetPause(kPauseNone); }

void CampScreen::ShowMoney() {
    const SPlayerProfile* profile = CampProfile();
    SetChildText(this, u"money_count", WString::Format(u"%d", profile ? profile->money : 0));
}

CCampListBoxItem* CampScreen::GetEntry(int32_t index) const {
    return DynamicCast<CCampListBoxItem>(FindChild(WString::Format(u"EQT_%d", index + 1)).Get());
}

void CampScreen::InitList() {
    for (int32_t index = 0; index < kFirstListedPart; ++index) InitListEntry(index);
    const std::vector<int32_t> catalogue = CampCatalogue();
    // The second half of the list opens as a whole, once level 0 of the sixth equipment is no
    // longer hidden. Until then the cover stays and entries 5 to 9 are not filled. The size is
    // tested first, so a catalogue of five ids is not read past its end.
    if (catalogue.size() <= size_t(kFirstListedPart) || CampLevelState(0, catalogue[kFirstListedPart]) == kLevelHidden) {
        return;
    }
    if (Instance_Base* cover = FindChild(u"kork_right").Get()) cover->SetVisible(false);
    for (int32_t index = kFirstListedPart; index < kCampListEntries; ++index) InitListEntry(index);
}

void CampScreen::InitListEntry(int32_t index) {
    const std::vector<int32_t> catalogue = CampCatalogue();
    if (index < 0 || size_t(index) >= catalogue.size()) return;
    CCampListBoxItem* entry = GetEntry(index);
    if (!entry) return;
    const int32_t id = catalogue[size_t(index)];
    entry->SetEquipment(id);
    // Clearing first means that filling an entry again does not call the screen twice per event.
    entry->GetSelectedDelegates().Clear();
    entry->GetSelectedDelegates().Add(KV::MakeDelegate(this, &CampScreen::SelectEntry));
    entry->GetDoubleClickedDelegates().Clear();
    entry->GetDoubleClickedDelegates().Add(KV::MakeDelegate(this, &CampScreen::ClickEquip));
    if (id == m_selectedEquipment) {
        // The level has to be selected before SelectEntry, which reads the pair from the entry.
        entry->SelectLevel(m_selectedLevel);
        SelectEntry(entry);
    }
}

void CampScreen::SelectEntry(CCampListBoxItem* entry) {
    if (!entry) return;
    CCampListBoxItem* previous = m_selectedEntry.Get();
    // The same entry may report another of its levels; deselecting it here would forget the level
    // just chosen.
    if (previous && previous != entry) previous->SetSelected(false);
    m_selectedEntry = WeakRef<CCampListBoxItem>(entry);
    ShowDescription(entry->GetSelection());
    // Highlights the slot holding the pair, or clears the panel's selection when the level is not
    // equipped.
    if (CampEquipmentsPanel* panel = m_panel.Get()) panel->HighlightItem(entry->GetSelection());
    const WeakRef<Instance_Movie> button = entry->GetSelectedLevelMovie();
    // The drag names the level it carries: the selection may change before it drops.
    const SIntPair carried = entry->GetSelection();
    // Level 2 of equipment 7 gets the tag "DragFromList_2_7", which OnDrop takes apart again.
    if (button) StartDrag(button, WString(kDragFromList) + WString::Format(u"_%d_%d", carried.first, carried.second));
}

void CampScreen::SelectEntryFor(SIntPair selection) {
    // The old level is forgotten first, so an empty slot's pair (0, 0), or an id outside the
    // catalogue, leaves that entry without a selected level.
    if (CCampListBoxItem* selected = m_selectedEntry.Get()) selected->SetSelected(false);
    const std::vector<int32_t> catalogue = CampCatalogue();
    for (size_t index = 0; index < catalogue.size(); ++index) {
        if (catalogue[index] != selection.second) continue;
        CCampListBoxItem* entry = GetEntry(int32_t(index));
        m_selectedEntry = WeakRef<CCampListBoxItem>(entry);
        if (entry) entry->SelectLevel(selection.first);
    }
}

// An unknown id, a missing entry or a level without a button gives an empty reference, which
// callers test before use.
WeakRef<Instance_Movie> CampScreen::GetEntryLevelMovie(SIntPair selection) const {
    const int32_t index = CampCatalogueIndex(selection.second);
    CCampListBoxItem* entry = index < 0 ? nullptr : GetEntry(index);
    return entry ? entry->GetLevelMovie(selection.first) : WeakRef<Instance_Movie>();
}

void CampScreen::ShowDescription(SIntPair selection) {
    // Both are stored before anything else, since UpdateButtons reads them on the early return as
    // well.
    m_selectedLevel = selection.first;
    m_selectedEquipment = selection.second;
    Instance_Movie* descriptions = FindChildMovie(kDescriptions);
    // A level outside 0 to 3 (the argument is parsed text) describes nothing.
    const int32_t state = CampLevelState(m_selectedLevel, m_selectedEquipment);
    if (m_selectedEquipment == 0 || (state != kLevelPurchasable && state != kLevelOwned)) {
        UpdateButtons();
        if (descriptions) descriptions->SetVisible(false);
        return;
    }
    // Only levels 0 to 3 can have passed the state check, so the conversion cannot wrap and the
    // index fits the four numerals.
    const size_t level = size_t(m_selectedLevel);
    const WString name = CampEquipmentName(m_selectedEquipment);
    const SEquipmentDef* equipment = FindEquipment(m_selectedEquipment);
    // The caller names a list of the equipment by member pointer and gets the selected level's
    // value from it as whole number text, or "0" for an unknown equipment.
    const auto value = [&](const std::vector<float> SEquipmentDef::*list) {
        return WString::Format(u"%d", equipment ? Truncated(LevelValue(equipment->*list, m_selectedLevel)) : 0);
    };
    if (descriptions) {
        Instance_Movie* description = nullptr;
        if (Instance_Movie* place = descriptions->FindChildMovie(u"description_place")) {
            // A new instance is made for each selection. It brings back the text with its "[X]"
            // mark, which the replacement below uses up.
            place->RemoveChildByName(u"desc");
            description = DynamicCast<Instance_Movie>(place->CreateInstance(name, u"desc").Get());
        }
        SetChildText(description, u"level", kNumerals[level]);
        SetChildText(descriptions, u"res_R", value(&SEquipmentDef::redCost));
        SetChildText(descriptions, u"res_B", value(&SEquipmentDef::blueCost));
        SetChildText(descriptions, u"res_Y", value(&SEquipmentDef::yellowCost));
        SetChildText(descriptions, u"res_G", value(&SEquipmentDef::greenCost));
        if (Instance_Movie* place = descriptions->FindChildMovie(u"powerup_place")) {
            place->RemoveChildByName(u"equipment");
            place->CreateInstance(u"but_" + name, u"equipment");
        }
        if (description) {
            // Starts with the general text and lets the level's own text take over. For level 2,
            // "description_3" is used and "description", "description_1", "_2" and "_4" are
            // hidden; if there is no "description_3", the general text stays.
            Instance_Text* chosen = description->FindChildText(u"description");
            for (int32_t n = 1; n <= kCampLevels; ++n) {
                Instance_Text* numbered = description->FindChildText(WString::Format(u"description_%d", n));
                if (!numbered) continue;
                if (n - 1 == m_selectedLevel) {
                    if (chosen) chosen->SetVisible(false);
                    chosen = numbered;
                } else {
                    numbered->SetVisible(false);
                }
            }
            if (chosen) {
                WString text = chosen->GetText();
                text.ReplaceAll(u"[X]", value(&SEquipmentDef::var1Values).c_str());
                chosen->SetText(text);
            }
        }
    }
    if (CButtonControl* buy = m_buyButton.Get()) {
        SetChildText(buy, u"price", WString::Format(u"%d", Truncated(CampLevelPrice(m_selectedLevel, m_selectedEquipment))));
    }
    UpdateButtons();
    if (descriptions) descriptions->SetVisible(true);
}

// Derives the five shop buttons from the profile and the selection alone, so it can be called
// after any change. Hidden and revealed levels show none of them, purchasable ones the price
// buttons, and owned ones either equip or unequip.
void CampScreen::UpdateButtons() {
    CButtonControl* buy = m_buyButton.Get();
    CButtonControl* equip = m_equipButton.Get();
    CButtonControl* unequip = m_unequipButton.Get();
    CButtonControl* lowerCost = m_lowerCostButton.Get();
    CButtonControl* setPrice = m_setPriceButton.Get();
    const int32_t state = CampLevelState(m_selectedLevel, m_selectedEquipment);
    if (m_selectedEquipment == 0 || state == kLevelHidden || state == kLevelRevealed) {
        for (CButtonControl* button : {buy, equip, unequip, lowerCost, setPrice}) ShowButton(button, false, false);
        return;
    }
    if (state == kLevelPurchasable) {
        ShowButton(equip, false, false);
        ShowButton(unequip, false, false);
        const float price = CampLevelPrice(m_selectedLevel, m_selectedEquipment);
        const SEquipmentDef* equipment = FindEquipment(m_selectedEquipment);
        const float maximum = equipment ? LevelValue(equipment->coinsMax, m_selectedLevel) : 0.0f;
        // A price still at the maximum counts as not yet set. With a maximum of 500, a price of
        // 500 offers the set price button, and a price of 350 offers the lower cost and buy
        // buttons instead.
        const bool priceSet = price < maximum;
        // Levels are bought in order: level 2 offers no button until level 1 is owned. Level 0 has
        // no level before it, and the test stops there before asking for level -1.
        const bool previousOwned =
            m_selectedLevel == 0 || CampLevelState(m_selectedLevel - 1, m_selectedEquipment) == kLevelOwned;
        const SPlayerProfile* profile = CampProfile();
        const bool affordable = profile && float(profile->money) >= price;
        ShowButton(lowerCost, previousOwned && priceSet, previousOwned && priceSet);
        ShowButton(setPrice, previousOwned && !priceSet, previousOwned && !priceSet);
        // A level that costs more than the player has keeps its buy button in view, but disabled.
        ShowButton(buy, previousOwned && priceSet, previousOwned && priceSet && affordable);
        return;
    }
    if (state == kLevelOwned) {
        ShowButton(buy, false, false);
        ShowButton(lowerCost, false, false);
        ShowButton(setPrice, false, false);
        CGameData* data = CGameData::GetInstance();
        const bool inSlot = data && data->FindItemIndex({m_selectedLevel, m_selectedEquipment}) != -1;
        // Equip and unequip exclude each other. While a drag is running the fitting one stays
        // visible but disabled, so the slots do not change by button under a flying icon.
        ShowButton(equip, !inSlot, !inSlot && m_dragCount == 0);
        ShowButton(unequip, inSlot, inSlot && m_dragCount == 0);
    }
}

void CampScreen::SetPause(BoardPauseType mask) {
    PausebleScreen::SetPause(mask);
    const bool enabled = mask == kPauseNone;
    // Switches the buttons without regard to the selection; the UpdateButtons call at the end of a
    // resume then corrects the five shop buttons, so it has to stay last.
    for (CButtonControl* button : {m_okButton.Get(), m_buyButton.Get(), m_equipButton.Get(), m_unequipButton.Get(),
                                   m_lowerCostButton.Get(), m_setPriceButton.Get()}) {
        if (button) button->SetEnabled(enabled);
    }
    if (CampEquipmentsPanel* panel = m_panel.Get()) panel->SetEnabled(enabled);
    for (int32_t index = 0; index < kCampListEntries; ++index) {
        if (CCampListBoxItem* entry = GetEntry(index)) entry->SetEnabled(enabled);
    }
    if (enabled) UpdateButtons();
}

void CampScreen::OnButtonClick(Button* button) {
    // Needed for the comparisons too: a null button would equal the empty reference of a button
    // the movie lacks.
    if (!button) return;
    if (button == m_okButton.Get()) {
        if (m_cutsceneArgument.empty()) {
            StartDarkFade(kCampName, u"MapScreen", this, false, u"");
        } else {
            StartDarkFade(kCampName, u"CutSceneScreen", this, false, m_cutsceneArgument);
        }
    } else if (button == m_buyButton.Get()) {
        Buy();
    } else if (button == m_lowerCostButton.Get() || button == m_setPriceButton.Get()) {
        // Both buttons lead to the same puzzle. The argument has the equipment first and the level
        // second, as in "7-2", the order ParseArgument reads.
        StartDarkFade(kCampName, u"FrenzyPuzzleScreen", this, false,
                      WString::Format(u"%d-%d", m_selectedEquipment, m_selectedLevel));
    } else if (button == m_equipButton.Get()) {
        Equip();
    } else if (button == m_unequipButton.Get()) {
        Unequip();
    }
}

// All conditions are tested before the first change, so a refused purchase leaves both the level
// state and the coins as they were.
void CampScreen::Buy() {
    SPlayerProfile* profile = CampProfile();
    const float price = CampLevelPrice(m_selectedLevel, m_selectedEquipment);
    // The button shows what the player can afford; the coins never go below zero whatever calls this.
    if (!profile || CampLevelState(m_selectedLevel, m_selectedEquipment) != kLevelPurchasable ||
        float(profile->money) < price) {
        return;
    }
    SetCampLevelState(m_selectedLevel, m_selectedEquipment, kLevelOwned);
    // Takes the whole part of the price, the same figure the button shows: a price of 120.7 costs
    // 120 coins.
    profile->money -= Truncated(price);
    ShowMoney();
    const int32_t index = CampCatalogueIndex(m_selectedEquipment);
    if (CCampListBoxItem* entry = index < 0 ? nullptr : GetEntry(index)) {
        entry->SetLevelState(m_selectedLevel, kLevelOwned);
    }
    // The level is owned now, so this replaces the price buttons by equip or unequip.
    UpdateButtons();
}

void CampScreen::Equip() {
    // Reported before the attempt, so a refused equip is counted as well; the second value is 0
    // here and 1 in Unequip.
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->ShopEvent(m_selectedEquipment, 0);
    CampEquipmentsPanel* panel = m_panel.Get();
    if (panel && panel->Equip(m_selectedLevel, m_selectedEquipment)) {
        // The item is now shown in its slot, so its list icon turns transparent, which also keeps
        // StartDrag from picking it up again.
        if (Instance_Movie* icon = GetEntryLevelMovie(GetSelection()).Get()) icon->SetOpacity(0.0f);
        UpdateButtons();
        ShowUntimedHint(m_selectedEquipment);
        return;
    }
    // Shown for each refusal by the panel, which returns only true or false, and also when there
    // is no panel.
    OpenMessageBox(u"equipment_panel_full");
}

void CampScreen::Unequip() {
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->ShopEvent(m_selectedEquipment, 1);
    if (CampEquipmentsPanel* panel = m_panel.Get()) panel->Unequip(GetSelection());
    // Undoes what Equip did to the list icon, so the level can be seen and dragged again.
    if (Instance_Movie* icon = GetEntryLevelMovie(GetSelection()).Get()) icon->SetOpacity(1.0f);
    UpdateButtons();
}

void CampScreen::OpenMessageBox(const char16_t* definition) {
    OpenDialog(definition, this, KV::MakeDelegate(this, &CampScreen::Resume), "MessageBoxScreen");
}

void CampScreen::ShowUntimedHint(int32_t equipmentId) {
    const SPlayerProfile* profile = CampProfile();
    // Appears only for this one equipment id and only in an untimed profile; other equips pass
    // without a message.
    if (equipmentId == kUntimedHintEquipment && profile && profile->untimed) {
        OpenMessageBox(u"TutorialPopup_18");
    }
}

// Goes through the button instead of calling Equip, so a double click does nothing while the
// button is disabled, as during a drag or a pause.
void CampScreen::ClickEquip(CCampListBoxItem*) {
    CButtonControl* equip = m_equipButton.Get();
    if (equip && equip->IsEnabled()) OnButtonClick(equip);
}

// Works on the selected pair, not on the index. The press that begins the double click has already
// selected the slot's item through OnSlotPressed.
void CampScreen::ClickUnequip(int32_t) {
    CButtonControl* unequip = m_unequipButton.Get();
    if (unequip && unequip->IsEnabled()) OnButtonClick(unequip);
}

void CampScreen::OnSlotPressed(int32_t slot) {
    const SIntPair item = CampSlot(slot);
    ShowDescription(item);
    SelectEntryFor(item);
    CampEquipmentsPanel* panel = m_panel.Get();
    const WeakRef<Instance_Movie> icon = panel ? panel->GetSlotIcon(slot) : WeakRef<Instance_Movie>();
    // The tag carries the slot, not the item: slot 3 gives "DragFromPanel_3", and OnDrop reads the
    // pair from the profile. An empty slot's placeholder cannot be dragged.
    if (icon && item.second != 0) StartDrag(icon, WString(kDragFromPanel) + WString::Format(u"_%d", slot));
}

void CampScreen::StartDrag(const WeakRef<Instance_Movie>& movie, const WString& tag) {
    Instance_Movie* origin = movie.Get();
    if (!origin) return;
    // An icon stays transparent until the copy flying to it has landed; the
    // copy already shows it there, so a press lands it at once and picks it up.
    // An icon that a drag still holds (the level picked up on opening) is not picked up twice.
    std::vector<WeakRef<Instance_Base>> children;
    GetChildren(children);
    // Has to run before the opacity test below: landing a copy calls OnDragEnded, which makes its
    // target opaque again and so ready to be picked up.
    for (const WeakRef<Instance_Base>& child : children) {
        auto* draggable = DynamicCast<MovieDraggable>(child.Get());
        if (!draggable) continue;
        if (draggable->GetOrigin().Get() == origin && !draggable->IsReleased()) return;
        if (draggable->GetTarget().Get() == origin) draggable->Land();
    }
    // Landing runs handlers and the reference is weak, so the movie is checked again before origin
    // is used.
    if (!movie) return;
    // An equipped list icon is transparent: it cannot be picked up.
    if (origin->GetOpacity() <= 0.0f) return;
    MovieDraggable* draggable = MovieDraggable::Create(WeakRef<Instance_Movie>(this));
    if (!draggable) return;
    // The handlers are added before StartDrag, so that an event it raises is not missed.
    draggable->GetDragStartedDelegates().Add(KV::MakeDelegate(this, &CampScreen::OnDragStarted));
    draggable->GetDroppedDelegates().Add(KV::MakeDelegate(this, &CampScreen::OnDrop));
    draggable->GetLandedDelegates().Add(KV::MakeDelegate(this, &CampScreen::OnDragEnded));
    draggable->StartDrag(WeakRef<Instance_Base>(origin));
    draggable->SetTag(tag);
}

// Counts the drag that OnDragEnded takes off again. The two have to stay paired, or equip and
// unequip would remain disabled.
void CampScreen::OnDragStarted(MovieDraggable* draggable) {
    if (Instance_Base* origin = draggable ? draggable->GetOrigin().Get() : nullptr) origin->SetOpacity(0.0f);
    ++m_dragCount;
    UpdateButtons();
}

void CampScreen::OnDragEnded(MovieDraggable* draggable) {
    // Shows the icon the copy has landed on: the slot icon after equipping, or the list icon after
    // an item was pulled out of the panel.
    if (Instance_Base* target = draggable ? draggable->GetTarget().Get() : nullptr) target->SetOpacity(1.0f);
    --m_dragCount;
    UpdateButtons();
}

// Decides by the tag where the copy came from. A list icon equips when dropped on an empty open
// slot, and a slot icon unequips when dropped outside the panel. The target set here is the icon
// that OnDragEnded makes visible.
void CampScreen::OnDrop(MovieDraggable* draggable) {
    if (!draggable) return;
    UserInterface* ui = UserInterface::GetInstance();
    CampEquipmentsPanel* panel = m_panel.Get();
    if (!ui || !panel) return;
    const auto mouse = ui->GetMousePosition();
    const WString& tag = draggable->GetTag();
    if (tag.StartsWith(kDragFromList)) {
        const std::vector<WString> pieces = SplitString(tag, u'_', -1);
        // "DragFromList_2_7" splits into three pieces, and the last two give level 2 of equipment
        // 7.
        if (pieces.size() != 3) return;
        const SIntPair item{WStringToInt(pieces[1]), WStringToInt(pieces[2])};
        for (int32_t slot = 0; slot < kCampSlots; ++slot) {
            Instance_Movie* button = panel->GetSlotButton(slot);
            if (!button || !button->HitTest(mouse.x, mouse.y, true, false, nullptr)) continue;
            // An occupied or locked slot under the mouse is passed over, so a drop does not
            // replace an item.
            if (CampSlot(slot).second != 0 || CampSlotState(slot) != kSlotOpen) continue;
            if (!panel->PutIntoSlot(slot, item.first, item.second)) return;
            // The icon is fetched after PutIntoSlot, which has just created it. It stays
            // transparent while the copy flies to it, so the item is not seen twice.
            if (Instance_Movie* icon = panel->GetSlotIcon(slot).Get()) {
                icon->SetOpacity(0.0f);
                draggable->SetTarget(WeakRef<Instance_Base>(icon));
            }
            ShowUntimedHint(item.second);
            return;
        }
        return;
    }
    // Letting go over the panel changes nothing; the item keeps its slot.
    if (!tag.StartsWith(kDragFromPanel) || panel->HitTest(mouse.x, mouse.y, true, false, nullptr)) return;
    const std::vector<WString> pieces = SplitString(tag, u'_', 1);
    // A tag without an index asks for slot -1, which reads as (0, 0) and ends the drop on the next
    // line.
    const SIntPair item = CampSlot(pieces.size() > 1 ? WStringToInt(pieces[1]) : -1);
    if (item.second == 0) return;
    // Unequip works by pair, so the item has to be read from the slot before it is emptied. The
    // list icon becomes visible when the copy lands on it.
    if (Instance_Movie* icon = GetEntryLevelMovie(item).Get()) draggable->SetTarget(WeakRef<Instance_Base>(icon));
    panel->Unequip(item);
}

void CampScreen::OnKeyDown(WeakRef<Instance_Base>, int32_t key) {
    // The keys work only in cheat mode and not while the screen is paused, for example under a
    // dialog.
    if (!IsCheatMode() || GetPause() != kPauseNone) return;
    if (key == kKeyAddCoins) {
        if (SPlayerProfile* profile = CampProfile()) profile->money += kCheatCoins;
        ShowMoney();
        UpdateButtons();
    } else if (key == kKeyCompleteAll) {
        CheatCompleteAllEquipment();
        Reload();
    } else if (key == kKeyRevealAll) {
        CheatRevealAllEquipment();
        Reload();
    }
}

// The list and the slot icons are built from the profile on loading, so after a change to all
// equipment the camp fades to itself. The empty argument carries no selection over.
void CampScreen::Reload() { StartDarkFade(kCampName, kCampName, this, false, u""); }
