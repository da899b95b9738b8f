/*
 * Runs the power-up icons of the left panel, from their arrival in a slot to their use on the
 * board. Init comes first, because later placing relies on the slot positions it measures. A press
 * on a charged icon either starts its power-up at once or arms the icon, which then leaves its
 * slot and follows the mouse until ClickCell uses it on a cell or CancelArmed puts it back. Update
 * runs every frame and compares the collected resources with the costs, which decides whether an
 * equipped icon is charged or grey. The board is the shared channel: power-ups, flights and
 * highlights go to it as actions, and news goes out as its properties.
 */
#include "game/core/powerups/PowerUpPanel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/actions/CellActions.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/TextLookup.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/powerups/PowerUps.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Text;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF656565;
// Slot numbers count from 0, so slot 0 is the panel child PowerUp1 and the key slot is PowerUp2.
constexpr int32_t kKeySlot = 1;
constexpr int32_t kSlotItemSlot = 2;
constexpr int32_t kFallbackSlot = 0;
// Open panel slots in the profile's slot states.
constexpr int32_t kOpenSlotState = 3;
// The cost displays stand this far above their slots.
constexpr float kCircleRise = 380.0f;
constexpr float kKeyFlightTime = 1.0f;
// An angle in radians: 6 pi is three full turns during the flight.
constexpr float kKeyFlightTurns = 6.0f * std::numbers::pi_v<float>;
// Icons of the first play of a stage's first level wait this long.
constexpr float kFirstPlayHideTime = 4.0f;
constexpr float kPanelTooltipDelay = 0.5f;
constexpr TPoint<float> kPanelTooltipOffset{100.0f, -100.0f};
// The tutorial numbers of the exit's hints.
constexpr int32_t kExitHint = 11;
// Stands in for the item of an icon that has none. ItemOf returns a reference, so this object has
// to outlive the call.
const SItemDef kNoItem{};

const SItemDef& ItemOf(const CPowerUpIcon& icon) { return icon.item ? *icon.item : kNoItem; }

bool TypeHas(int32_t index, ChipAttribute attribute) {
    for (int32_t value : GetObjectType(index).attributes) {
        if (value == attribute) return true;
    }
    return false;
}

// A number outside the list, negative ones included, reads as an amount of 0.
float Resource(const std::vector<float>& resources, int32_t number) {
    return number >= 0 && static_cast<size_t>(number) < resources.size() ? resources[static_cast<size_t>(number)]
                                                                          : 0.0f;
}

void SetColour(const WeakRef<Instance_Movie>& movie, uint32_t argb) {
    if (Instance_Movie* m = movie.Get()) m->SetColor(argb);
}

void SetShown(Instance_Base* instance, bool flag) {
    if (instance) instance->SetVisible(flag);
}

TarnEngine::DefinitionLibrary* PanelLibrary() {
    TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance();
    return ui ? &ui->GetLibrary() : nullptr;
}

}  // namespace

// --- CPowerUpIcon ---

void CPowerUpIcon::DeleteMovie() {
    // Dropping the reference after the deletion makes a second call harmless.
    if (Instance_Movie* m = movie.Get()) m->Delete();
    movie = {};
}

int32_t CPowerUpIcon::ItemId() const { return ItemOf(*this).id; }
int32_t CPowerUpIcon::EquipmentId() const { return ItemOf(*this).value2; }
bool CPowerUpIcon::NeedsNoTarget() const { return ItemOf(*this).flag2; }

// --- Set-up ---

void CPowerUpPanel::Init(const THolder<CMatchBoard>& board, const WeakRef<Instance_Movie>& screen) {
    // The slot places can be read only on the "hide" frame, so the screen jumps there, the
    // positions are measured, and the earlier frame is restored before the circles are made.
    m_board = board;
    Instance_Movie* movie = screen.Get();
    // The left panel's children exist on the screen's "hide" frame.
    const int32_t frame = movie ? movie->GetFrame() : 0;
    if (movie) movie->SetFrameFromLabel(u"hide");
    m_leftPanel = WeakRef<Instance_Movie>(movie ? movie->FindChildMovie(u"LeftPanel") : nullptr);
    Instance_Movie* panel = m_leftPanel.Get();
    m_iconSlots.assign(kSlotCount - 1, {});
    // One entry per slot, empty until measured. PowerUp1 fills entry 0 and so on, so the last
    // entry stays empty and GetSlotPosition gives nothing for it.
    m_slotPositions.assign(kSlotCount, std::nullopt);
    for (int32_t i = 1; i < kSlotCount; ++i) {
        Instance_Movie* place = panel ? panel->FindChildMovie(FormatString(u"PowerUp{0}", i)) : nullptr;
        if (!place) continue;
        TPoint<float> position{place->GetX(), place->GetY()};
        // The place's coordinates are relative to its parent and are converted to global ones
        // before they are stored.
        if (Instance_Movie* parent = place->GetParent().Get()) parent->LocalToGlobal(position.x, position.y);
        m_slotPositions[static_cast<size_t>(i - 1)] = position;
    }
    if (movie) {
        movie->SetFrame(frame);
        movie->SetPlaying(true);
    }
    const WeakRef<Instance_Base> behind(panel ? panel->FindChildMovie(u"PowerUp4") : nullptr);
    if (CGameData* game = CGameData::GetInstance(); game && panel) {
        // Counts the open slots alone, so the circles close up from the first equipped slot:
        // states 3, 0, 3 put circles at the first and second equipped slots, not at the third.
        int32_t n = 0;
        for (int32_t state : game->GetCurrentProfile().slotStates) {
            if (state != kOpenSlotState) continue;
            const std::optional<TPoint<float>> at = GetSlotPosition(kFirstEquippedSlot + n++);
            if (!at) continue;
            Instance_Base* circle = panel->CreateInstance(u"left_panel_circle", MakeAnimName()).Get();
            if (!circle) continue;
            circle->SetPosition(at->x, at->y - kCircleRise);
            circle->MoveBehind(behind);
        }
    }
    m_costCircles.clear();
    for (int32_t slot = kFirstEquippedSlot; slot < kFirstEquippedSlot + kCostSlots; ++slot) {
        const std::optional<TPoint<float>> at = GetSlotPosition(slot);
        auto* circle = panel && at ? DynamicCast<Instance_Movie>(panel->CreateInstance(u"circle_select", MakeAnimName()).Get())
                                   : nullptr;
        // A null entry is stored too when no circle could be made, because ShowCostCircles finds a
        // circle by its slot number minus kFirstEquippedSlot.
        m_costCircles.emplace_back(circle);
        if (!circle) continue;
        circle->MoveBehind(behind);
        circle->SetVisible(false);
        // The groups circle0 to circle3 stand for one to four different costs. They stay hidden
        // until ShowCostCircles picks one.
        for (int32_t n = 0; n < 4; ++n) SetShown(circle->FindChildMovie(FormatString(u"circle{0}", n)), false);
        circle->SetPosition(at->x, at->y - kCircleRise);
    }
    // Entries 1 to 4 are red, green, yellow and blue. The list must be filled before
    // RefreshCharges, since ShowCostCircles takes an empty list to mean that everything is paid.
    m_resources.assign(8, 0.0f);
    RefreshCharges();
}

// Gives nothing both for a number out of range and for a slot whose place was not found, so
// callers need a single test.
std::optional<TPoint<float>> CPowerUpPanel::GetSlotPosition(int32_t slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= m_slotPositions.size()) return std::nullopt;
    return m_slotPositions[static_cast<size_t>(slot)];
}

// The icon movies were given this panel as their event handler, so the handlers are taken off
// before the board is let go.
void CPowerUpPanel::Detach() {
    for (const THolder<CPowerUpIcon>& icon : m_iconSlots) {
        Instance_Movie* movie = icon ? icon->movie.Get() : nullptr;
        if (Instance_Movie* place = movie ? movie->FindChildMovie(u"empty_place") : nullptr) {
            place->SetEventHandler(nullptr);
        }
    }
    // An armed icon has left m_iconSlots, so the loop above does not reach it.
    if (m_armedIcon) {
        if (Instance_Movie* movie = m_armedIcon->movie.Get()) {
            if (Instance_Movie* place = movie->FindChildMovie(u"empty_place")) place->SetEventHandler(nullptr);
        }
    }
    DeleteTooltip();
    m_board = {};
}

// --- Icons ---

void CPowerUpPanel::AddIcon(const THolder<CPowerUpIcon>& icon) {
    // Used for new icons and also to put an armed icon back, which need not return to the slot it
    // came from.
    if (!icon) return;
    m_iconSlots.resize(kSlotCount);
    // Slot 0 takes what finds no other place. The first key goes to slot 1, a second to slot 0,
    // and a third replaces the one in slot 0.
    int32_t slot = kFallbackSlot;
    if (icon->ItemId() == kPowerUpKey) {
        if (!m_iconSlots[kKeySlot]) slot = kKeySlot;
    } else {
        for (int32_t s = kFirstEquippedSlot; s < kSlotCount; ++s) {
            if (m_iconSlots[static_cast<size_t>(s)]) continue;
            slot = s;
            break;
        }
    }
    // The attributes of the icon's type overrule the slot chosen above.
    if (TypeHas(icon->index, kAttrPanelSlotItem)) {
        Post(51, 0);
        slot = kSlotItemSlot;
    } else if (TypeHas(icon->index, kAttrCollectable)) {
        Post(BoardProperty::ItemFound, 0);
        Post(BoardProperty::EquipmentFound, 0);
        // A collectable is reported to the board and never takes a slot, so its movie has to go
        // here.
        icon->DeleteMovie();
        return;
    } else if (TypeHas(icon->index, kAttrCollectableItem)) {
        Post(BoardProperty::ItemFound, 0);
        Post(BoardProperty::StoryItemFound, 0);
        icon->DeleteMovie();
        return;
    }
    // A replaced icon goes with its movie, so no dead icon stays on the panel.
    THolder<CPowerUpIcon>& held = m_iconSlots[static_cast<size_t>(slot)];
    // The same icon may be put into the slot it already holds, and then its movie must survive.
    if (held && held != icon) held->DeleteMovie();
    held = icon;
    PlaceInSlot(icon, slot);
    // Needed for returning icons as well, because ActivateIcon took their handler off when it
    // armed them.
    ListenTo(icon);
}

void CPowerUpPanel::PlaceInSlot(const THolder<CPowerUpIcon>& icon, int32_t slot) {
    Instance_Movie* movie = icon->movie.Get();
    if (!movie) return;
    const std::optional<TPoint<float>> at = GetSlotPosition(slot);
    // Other icons jump to their slot at full size. A key flies there from where it was found,
    // growing or shrinking to full size on the way.
    if (icon->ItemId() != kPowerUpKey) {
        if (at) movie->SetPosition(at->x, at->y);
        movie->SetScale(1.0f, 1.0f);
        return;
    }
    if (!m_board) return;
    const TPoint<float> from{movie->GetX(), movie->GetY()};
    // Without a known slot position the key turns and scales on the spot.
    const TPoint<float> to = at.value_or(from);
    m_board->AddAction(MakeFlyAction(WeakRef<Instance_Base>(movie), kKeyFlightTime, MakeDoLineStrategy(from, to),
                                     MakeDoLineStrategy(TPoint<float>{movie->GetScaleX(), movie->GetScaleY()},
                                                        TPoint<float>{1.0f, 1.0f}),
                                     MakeDoLineStrategy(0.0f, kKeyFlightTurns), MakeDoNothingStrategy<float>(), false));
}

void CPowerUpPanel::ListenTo(const THolder<CPowerUpIcon>& icon) {
    Instance_Movie* movie = icon->movie.Get();
    if (!movie) return;
    Instance_Movie* place = movie->FindChildMovie(u"empty_place");
    // The child empty_place receives the mouse, not the icon movie itself. This is why the mouse
    // handlers take the sender's parent to find the icon.
    if (!place) {
        place = DynamicCast<Instance_Movie>(movie->CreateInstance(u"empty_place", u"empty_place").Get());
        if (place) place->SetScale(0.5f, 0.5f);
    }
    if (place) place->SetEventHandler(this);
}

int32_t CPowerUpPanel::IconCount() const {
    return static_cast<int32_t>(std::count_if(m_iconSlots.begin(), m_iconSlots.end(),
                                              [](const THolder<CPowerUpIcon>& icon) { return bool(icon); }));
}

// Counts by place, not by item: an equipped icon that ended up in slot 0 because the others were
// full counts too.
int32_t CPowerUpPanel::KeyIconCount() const {
    int32_t count = 0;
    for (int32_t s = 0; s <= kKeySlot && static_cast<size_t>(s) < m_iconSlots.size(); ++s) {
        if (m_iconSlots[static_cast<size_t>(s)]) ++count;
    }
    return count;
}

// Returns -1 for no match. The start slot must not be negative, as it is converted to an unsigned
// index.
int32_t CPowerUpPanel::FindSlotOfMovie(const Instance_Base* movie, int32_t from) const {
    if (!movie) return -1;
    for (size_t s = static_cast<size_t>(from); s < m_iconSlots.size(); ++s) {
        if (m_iconSlots[s] && m_iconSlots[s]->movie.Get() == movie) return static_cast<int32_t>(s);
    }
    return -1;
}

void CPowerUpPanel::SetTypeEnabled(int32_t equipmentId, bool enabled) {
    if (enabled) {
        // The icon's colour and readiness change at the next UpdateCharge, not here.
        std::erase(m_blockedTypes, equipmentId);
    } else if (std::find(m_blockedTypes.begin(), m_blockedTypes.end(), equipmentId) == m_blockedTypes.end()) {
        m_blockedTypes.push_back(equipmentId);
    }
}

void CPowerUpPanel::SetCounter(int32_t equipmentId, int32_t level, bool on) {
    // The lookup creates an empty list for an equipment not seen before, which IsEnding reads as
    // not ending.
    std::vector<int32_t>& levels = m_endingPowerUps[equipmentId];
    if (on) {
        if (std::find(levels.begin(), levels.end(), level) == levels.end()) levels.push_back(level);
        return;
    }
    std::erase(levels, level);
    if (levels.empty()) m_blinkTimer = 0.0f;
}

// Equipment and level must both match, so two icons of one equipment with different levels blink
// independently.
bool CPowerUpPanel::IsEnding(const CPowerUpIcon& icon) const {
    const auto found = m_endingPowerUps.find(icon.EquipmentId());
    return found != m_endingPowerUps.end() &&
           std::find(found->second.begin(), found->second.end(), icon.level) != found->second.end();
}

void CPowerUpPanel::Post(int32_t index, int32_t arg, float value) const {
    if (m_board) m_board->SetProperty(index, arg, value);
}

// --- Presses and clicks ---

void CPowerUpPanel::OnMouseDown(WeakRef<Instance_Base> sender, int32_t) {
    m_hoverActive = false;
    DeleteTooltip();
    // The first CancelArmed after a press leaves the armed icon alone and sets this flag again;
    // the second one puts the icon back.
    m_cancelAllowed = false;
    // Once an icon has been activated, further presses are ignored until ClickCell or CancelArmed
    // clears m_iconActivated.
    if (!m_board || m_board->GetPauseFlags() != kPauseNone || m_moving || m_iconActivated) return;
    if (TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance()) {
        if (screens->FindScreen(u"MapScreen")) return;
    }
    Instance_Base* pressed = sender.Get();
    const int32_t slot = FindSlotOfMovie(pressed ? pressed->GetParent().Get() : nullptr, 0);
    if (slot < 0) return;
    // A copy of the holder, not a reference, because ActivateIcon may change the slots through
    // AddIcon and the slot itself may be emptied below.
    const THolder<CPowerUpIcon> icon = m_iconSlots[static_cast<size_t>(slot)];
    const int32_t equipmentId = icon->EquipmentId();
    // An icon that is not charged never reaches ActivateIcon and falls through to the refusal
    // below.
    if (icon->preset && ActivateIcon(icon)) {
        if (UsageEvents* usage = UsageEvents::GetInstance(); usage && equipmentId >= 1 && equipmentId <= 10) {
            usage->EquipmentTip(equipmentId);
        }
        // An armed icon is from now on held by m_armedIcon alone, while one that needs no target
        // keeps its slot.
        if (!icon->NeedsNoTarget()) m_iconSlots[static_cast<size_t>(slot)] = {};
        m_iconActivated = true;
        return;
    }
    if (UsageEvents* usage = UsageEvents::GetInstance()) {
        const auto& names = GetGameData().names.powerUpNames;
        const auto name = names.find(equipmentId);
        usage->CutsceneEvent(1, LookupText(TextGroup(u"Equipments"), name == names.end() ? WString() : name->second.name));
    }
    Post(31, 0);
}

bool CPowerUpPanel::ActivateIcon(const THolder<CPowerUpIcon>& icon) {
    // With another icon already armed, the press only puts that one back. It returns false, so the
    // pressed icon is not started and needs a press of its own.
    if (m_armedIcon) {
        AddIcon(m_armedIcon);
        m_armedIcon = {};
        return false;
    }
    if (icon->NeedsNoTarget()) {
        const THolder<CPowerUpsBase> powerUp =
            CreatePowerUp(icon->ItemId(), 0.0f, 0.0f, m_board, icon->index, false, icon->level);
        if (!powerUp) return false;
        m_board->AddAction(THolder<CActionBase>(powerUp));
        return true;
    }
    m_armedIcon = icon;
    PlayPowerUpSound(TypeHas(icon->index, kAttrPanelSlotItem) ? WString(u"Click_key") : ItemOf(*icon).title);
    if (Instance_Movie* movie = icon->movie.Get()) {
        // While it follows the mouse, the icon must not report presses or hovering to the panel.
        if (Instance_Movie* place = movie->FindChildMovie(u"empty_place")) place->SetEventHandler(nullptr);
        movie->MoveToFront();
    }
    return true;
}

void CPowerUpPanel::ClickCell(float column, float row) {
    m_iconActivated = false;
    if (!m_board) return;
    if (!m_armedIcon) {
        // A click without an armed icon matters only on a key exit, where it brings up the exit's
        // hint.
        for (const THolder<CGameObjectBase>& exit : FindObjectsWithAttribute(m_board->gameObjects, kAttrKeyExit)) {
            const float dx = column - static_cast<float>(exit->column);
            const float dy = row - static_cast<float>(exit->row);
            // The far edges are excluded: an exit at column 2 with width 3 takes columns from 2 up
            // to, but not including, 5.
            if (dx >= 0 && dx < static_cast<float>(exit->width) && dy >= 0 && dy < static_cast<float>(exit->height)) {
                Post(71, kExitHint);
            }
        }
        return;
    }
    const THolder<CPowerUpIcon> icon = m_armedIcon;
    // Clearing the targets first makes ShowTargetHighlight end the running highlight without
    // starting a new one, before the power-up acts.
    m_targetCells.clear();
    ShowTargetHighlight();
    const THolder<CPowerUpsBase> powerUp =
        CreatePowerUp(icon->ItemId(), column, row, m_board, icon->index, false, icon->level);
    // When no power-up could be made, the icon goes back to the panel, keys included.
    if (!powerUp) {
        AddIcon(icon);
    } else {
        m_board->SetPauseFlags(kPauseNone);
        m_board->AddAction(THolder<CActionBase>(powerUp));
        // Equipment returns to a slot for further use, whereas a key is used up and its movie
        // deleted.
        if (icon->ItemId() != kPowerUpKey) {
            AddIcon(icon);
        } else {
            if (icon->index == kExitKeyParameter && m_board->progressValue < 100.0f) Post(65, kExitHint);
            icon->DeleteMovie();
        }
    }
    m_armedIcon = {};
}

void CPowerUpPanel::CancelArmed() {
    if (m_armedIcon && m_cancelAllowed) {
        AddIcon(m_armedIcon);
        m_armedIcon = {};
    }
    m_iconActivated = false;
    m_cancelAllowed = true;
}

// --- Hover and tool-tip ---

void CPowerUpPanel::OnMouseEnter(WeakRef<Instance_Base> sender) {
    if (!m_board || m_board->GetPauseFlags() != kPauseNone) return;
    m_hoverTime = 0.0f;
    m_hoverActive = true;
    Instance_Base* movie = sender.Get();
    // The sender is the icon's empty_place child, so its parent is the icon movie.
    m_hoveredIcon = movie ? movie->GetParent() : WeakRef<Instance_Movie>();
}

void CPowerUpPanel::OnMouseLeave(WeakRef<Instance_Base>) {
    m_hoverActive = false;
    DeleteTooltip();
}

void CPowerUpPanel::OnMouseUp(WeakRef<Instance_Base>, int32_t) {
    m_hoverActive = false;
    DeleteTooltip();
}

void CPowerUpPanel::DeleteTooltip() {
    if (Instance_Movie* tooltip = m_tooltip.Get()) tooltip->Delete();
    m_tooltip = {};
}

void CPowerUpPanel::UpdateTooltip(float dt) {
    if (!m_hoverActive) return;
    m_hoverTime += dt;
    if (m_hoverTime <= kPanelTooltipDelay) return;
    // The tool-tip fades in over half a second after the delay: at 0.75 s of hovering the opacity
    // is 0.5, and from 1 s on it is 1.
    const float opacity = std::min(1.0f, (m_hoverTime - kPanelTooltipDelay) * 2.0f);
    Instance_Movie* icon = m_hoveredIcon.Get();
    if (!m_tooltip && icon) {
        WString definition = icon->GetDefinitionName() + u"_t";
        TarnEngine::DefinitionLibrary* library = PanelLibrary();
        if (!library || !library->Find(definition)) {
            // Ending the hover here keeps the lookup from being repeated in each following frame.
            m_hoverActive = false;
            m_hoveredIcon = {};
            return;
        }
        // The exit's tool-tip has a second form, shown until all map pieces are found.
        if (definition == u"keyexit_t" && !(m_board && m_board->allMapPiecesFound)) definition = u"keyexit_2_t";
        Instance_Movie* root = TarnEngine::GetUIRoot().Get();
        auto* tooltip =
            root ? DynamicCast<Instance_Movie>(root->CreateInstance(definition, icon->GetName() + u"_t").Get()) : nullptr;
        m_tooltip = WeakRef<Instance_Movie>(tooltip);
        if (tooltip) {
            if (definition != u"keyexit_t") {
                // The search starts at the equipped slots, so keys and slot items get no cost
                // texts.
                const int32_t slot = FindSlotOfMovie(icon, kFirstEquippedSlot);
                if (slot >= 0) {
                    if (const std::optional<SIntPair> pair = FindProfilePair(slot)) FillEquipmentTooltip(*pair, *tooltip);
                }
            }
            tooltip->SetPosition(icon->GetX() + kPanelTooltipOffset.x, icon->GetY() + kPanelTooltipOffset.y);
        }
    }
    if (Instance_Movie* tooltip = m_tooltip.Get()) tooltip->SetOpacity(opacity);
}

// A pair holds the level first and the equipment number second. Pairs with equipment number 0 are
// passed over: with the numbers 5, 0, 7, the second equipped slot reads the pair with 7.
std::optional<SIntPair> CPowerUpPanel::FindProfilePair(int32_t slot) const {
    CGameData* game = CGameData::GetInstance();
    if (!game || slot < kFirstEquippedSlot) return std::nullopt;
    const std::vector<SIntPair>& pairs = game->GetCurrentProfile().slots;
    for (size_t i = static_cast<size_t>(slot - kFirstEquippedSlot); i < pairs.size(); ++i) {
        if (pairs[i].second != 0) return pairs[i];
    }
    return std::nullopt;
}

void CPowerUpPanel::FillEquipmentTooltip(SIntPair pair, Instance_Movie& tooltip) {
    const SEquipmentDef* equipment = FindEquipment(pair.second);
    const int32_t level = pair.first;
    struct Colour {
        const char16_t* text;
        int32_t resource;
        const std::vector<float> SEquipmentDef::*costs;
    };
    static constexpr Colour kColours[] = {{u"bonus_red", 1, &SEquipmentDef::redCost},
                                          {u"bonus_green", 2, &SEquipmentDef::greenCost},
                                          {u"bonus_yellow", 3, &SEquipmentDef::yellowCost},
                                          {u"bonus_blue", 4, &SEquipmentDef::blueCost}};
    for (const Colour& colour : kColours) {
        const float cost = equipment ? LevelValue(equipment->*colour.costs, level) : 0.0f;
        // The amount is capped at the cost and both are cut to whole numbers, so 8 of 5 shows as
        // 5/5 and 3.7 of 5 as 3/5.
        const float have = std::min(Resource(m_resources, colour.resource), cost);
        if (Instance_Text* text = tooltip.FindChildText(colour.text)) {
            text->SetText(IntToString(TruncateToInt(have)) + u"/" + IntToString(TruncateToInt(cost)));
        }
    }
    const int32_t value = TruncateToInt(equipment ? LevelValue(equipment->var1Values, level) : 0.0f);
    Instance_Text* description = tooltip.FindChildText(u"description");
    for (int32_t n = 1; n <= 4; ++n) {
        Instance_Text* numbered = tooltip.FindChildText(FormatString(u"description_{0}", n));
        if (!numbered) continue;
        // Levels count from 0 and the texts from 1, so level 0 shows description_1. The numbered
        // text replaces the general one, which stays in use if the level has no text of its own.
        if (n == level + 1) {
            SetShown(description, false);
            description = numbered;
        } else {
            numbered->SetVisible(false);
        }
    }
    if (!description) return;
    WString text = description->GetText();
    // The value takes the place of the three characters of the mark. A text without the mark stays
    // as it is.
    const size_t at = text.Find(u"[X]");
    if (at == WString::npos) return;
    text.ReplaceRange(at, 3, IntToString(value).c_str());
    description->SetText(text);
}

// --- Every frame ---

void CPowerUpPanel::Update(float dt) {
    m_elapsed += dt;
    const SLevelRecord* level = m_board ? m_board->GetLevelRecord() : nullptr;
    CGameData* game = CGameData::GetInstance();
    if (level && level->value4 == 1 && game && !game->GetCurrentProfile().results.contains(level->name)) {
        // Adding 1 on the left avoids an unsigned wrap when there are no slots yet.
        for (size_t s = 0; s + 1 < m_iconSlots.size(); ++s) {
            if (m_iconSlots[s]) SetShown(m_iconSlots[s]->movie.Get(), m_elapsed >= kFirstPlayHideTime);
        }
    }
    UpdateBlink(dt);
    RefreshCharges();
    Post(BoardProperty::PowerUpArmed, m_armedIcon ? 1 : 0);
    Post(BoardProperty::PanelIconCount, 0, static_cast<float>(KeyIconCount()));
    if (m_armedIcon) {
        // This also moves the highlight to the hovered cell's targets.
        FollowMouse();
    } else if (m_highlight) {
        // A highlight left over after the icon was used or put back is ended here.
        m_targetCells.clear();
        ShowTargetHighlight();
    }
    UpdateTooltip(dt);
}

void CPowerUpPanel::FollowMouse() {
    if (Instance_Movie* movie = m_armedIcon->movie.Get()) {
        Instance_Movie* root = TarnEngine::GetUIRoot().Get();
        TPoint<float> mouse;
        if (root) root->GetMousePosition(mouse.x, mouse.y);
        // The mouse is read in the root's coordinates, but a movie is positioned in those of its
        // parent.
        if (Instance_Movie* parent = movie->GetParent().Get()) parent->GlobalToLocal(mouse.x, mouse.y);
        movie->SetPosition(mouse.x, mouse.y);
    }
    const THolder<CCellBase>& hovered = m_board->GetHoveredCell();
    // The targets are worked out only when the hovered cell changes. During cell animations the
    // last cell is not updated, so the change is picked up once they are over.
    if (hovered == m_lastHoveredCell || CellAnimationCount != 0) return;
    m_lastHoveredCell = hovered;
    if (hovered) {
        m_targetCells = GetPowerUpTargets(m_armedIcon->ItemId(), m_board, static_cast<float>(hovered->column),
                                          static_cast<float>(hovered->row), m_armedIcon->level);
    } else {
        m_targetCells.clear();
    }
    ShowTargetHighlight();
}

void CPowerUpPanel::ShowTargetHighlight() {
    // The board also holds the running highlight as an action, so it has to be finished and
    // stopped before the reference is dropped; otherwise two highlights could run together.
    if (m_highlight) {
        m_highlight->Finish();
        m_highlight->Stop();
        m_highlight = {};
    }
    if (m_targetCells.empty() || CellAnimationCount != 0 || !m_board) return;
    std::vector<WeakRef<Instance_Base>> movies;
    for (const THolder<CCellBase>& cell : m_targetCells) {
        if (cell && cell->object) movies.emplace_back(cell->object->movie.Get());
    }
    m_highlight = THolder<CHightLightAnim>(new CHightLightAnim(movies, -1.0f, kHighlightWobble, {}));
    m_highlight->SetPhaseStep(std::numbers::pi_v<float> / 2.0f);
    m_highlight->SetSpeed(10.0f);
    m_board->AddAction(THolder<CActionBase>(m_highlight));
}

void CPowerUpPanel::RefreshCharges() {
    for (int32_t s = 0; s < kFirstEquippedSlot && static_cast<size_t>(s) < m_iconSlots.size(); ++s) {
        const THolder<CPowerUpIcon>& icon = m_iconSlots[static_cast<size_t>(s)];
        // Icons before the equipped slots have no cost and are ready at once.
        if (icon && icon->index != 0) icon->preset = true;
    }
    for (int32_t s = kFirstEquippedSlot; s + 1 < static_cast<int32_t>(m_iconSlots.size()); ++s) {
        const THolder<CPowerUpIcon>& icon = m_iconSlots[static_cast<size_t>(s)];
        if (icon && icon->index != 0) UpdateCharge(s);
    }
}

void CPowerUpPanel::UpdateCharge(int32_t slot) {
    const THolder<CPowerUpIcon> icon = m_iconSlots[static_cast<size_t>(slot)];
    // An ending icon is left to UpdateBlink, whose colours would otherwise be overwritten here.
    if (IsEnding(*icon)) return;
    if (std::find(m_blockedTypes.begin(), m_blockedTypes.end(), icon->EquipmentId()) != m_blockedTypes.end()) {
        SetColour(icon->movie, kGrey);
        // Being marked as not ready makes the icon go through the change below, with its splash,
        // once it is unblocked and can be paid.
        icon->preset = false;
        return;
    }
    // Without a profile pair there is nothing to pay.
    const std::optional<SIntPair> pair = FindProfilePair(slot);
    const SEquipmentDef* equipment = pair ? FindEquipment(pair->second) : nullptr;
    const int32_t level = pair ? pair->first : 0;
    auto cost = [&](const std::vector<float> SEquipmentDef::*list) {
        return equipment ? LevelValue(equipment->*list, level) : 0.0f;
    };
    const bool affordable = ShowCostCircles(slot, cost(&SEquipmentDef::redCost), cost(&SEquipmentDef::greenCost),
                                            cost(&SEquipmentDef::yellowCost), cost(&SEquipmentDef::blueCost));
    // Only a change goes further, so the splash and the post happen once when an icon becomes
    // charged, not in every frame.
    if (affordable == icon->preset) return;
    icon->preset = affordable;
    if (!affordable) {
        SetColour(icon->movie, kGrey);
        return;
    }
    SetColour(icon->movie, kWhite);
    if (Instance_Movie* movie = icon->movie.Get()) movie->CreateParticleEffect(u"splash", MakeAnimName(), 0.0f, 0.0f);
    Post(31, 0);
}

// Returns whether all costs are covered and shows one circle per cost that is not 0. With red 5
// and blue 3, n is 1, so group circle1 shows circle_1_1_1 for red and circle_1_4_2 for blue.
bool CPowerUpPanel::ShowCostCircles(int32_t slot, float red, float green, float yellow, float blue) {
    if (m_resources.empty()) return true;
    const float costs[5] = {0.0f, red, green, yellow, blue};
    const int32_t n = static_cast<int32_t>(std::count_if(costs + 1, costs + 5, [](float c) { return c != 0.0f; })) - 1;
    const int32_t circleIndex = slot - kFirstEquippedSlot;
    Instance_Movie* circle = circleIndex >= 0 && circleIndex < static_cast<int32_t>(m_costCircles.size())
                                 ? m_costCircles[static_cast<size_t>(circleIndex)].Get()
                                 : nullptr;
    // A power-up without costs shows no circles and is always paid.
    SetShown(circle, n >= 0);
    if (n < 0) return true;
    Instance_Movie* group = circle ? circle->FindChildMovie(FormatString(u"circle{0}", n)) : nullptr;
    SetShown(group, true);
    auto circleOf = [&](int32_t r, int32_t k) -> Instance_Movie* {
        return group ? group->FindChildMovie(WString::Format(u"circle_%d_%d_%d", n, r, k)) : nullptr;
    };
    for (int32_t r = 1; r <= 4; ++r) {
        // A colour can stand at different positions, so all combinations are hidden before the
        // right ones are shown.
        for (int32_t k = 1; k <= n + 1; ++k) SetShown(circleOf(r, k), false);
    }
    bool covered = true;
    int32_t k = 1;
    for (int32_t r = 1; r <= 4; ++r) {
        if (costs[r] == 0.0f) continue;
        Instance_Movie* shown = circleOf(r, k++);
        const bool enough = Resource(m_resources, r) >= costs[r];
        // The loop goes on after a shortage so that the remaining circles get their colours too. A
        // missing circle does not change the result, because the test comes before the check for
        // it.
        covered = covered && enough;
        if (!shown) continue;
        shown->SetVisible(true);
        shown->SetOpacity(enough ? 1.0f : 0.7f);
        shown->SetColor(enough ? kWhite : kGrey);
    }
    return covered;
}

void CPowerUpPanel::UpdateBlink(float dt) {
    m_blinkTimer += dt;
    if (m_blinkTimer < m_blinkInterval) return;
    m_blinkTimer = 0.0f;
    for (size_t s = kFirstEquippedSlot; s + 1 < m_iconSlots.size(); ++s) {
        const THolder<CPowerUpIcon>& icon = m_iconSlots[s];
        // Icons that are not ending keep the colour UpdateCharge gave them.
        if (!icon || icon->index == 0 || !IsEnding(*icon)) continue;
        SetColour(icon->movie, m_blinkPhase == 0.0f ? kWhite : kGrey);
    }
    // The phase flips even when nothing blinks and is shared, so all ending icons change colour
    // together.
    m_blinkPhase = m_blinkPhase == 0.0f ? 1.0f : 0.0f;
}
