/*
 * Sells up to three power-ups before a game, moving each one between an offer button and a slot
 * while the coins change with it. Loading reads the coins, builds the offers from them, then fills
 * the slots from the profile's records, which can mark offers as sold. After that clicks buy or
 * give back, and what an offer holds, its picture or the sold mark, decides whether it may be
 * enabled again. Closing passes the slot kinds to the open play screen and steps the records,
 * once. SetCoins keeps m_coins, the profile and the shown number together.
 */
#include "game/screens/frenzy/FrenzyShopScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/base/Numeric.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/CheatMode.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/UsageEvents.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/ScreenChildren.h"
#include "game/screens/frenzy/FrenzyPuzzleScreen.h"

using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::Instance_Text;
using TarnEngine::WeakRef;
using TarnEngine::WString;

TARN_IMPLEMENT_INSTANCE_CLASS(FrenzyShopScreen, DialogScreen, u"FrenzyShopScreen", &FrenzyShopScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(FrenzyShopScreen)

namespace {

// One below the first setting in use, because kinds start at 1: kind 3 reads setting 19.
constexpr int32_t kFirstPriceSetting = 16;
constexpr int32_t kPurchaseEvent = 2;
constexpr int32_t kShopKeyAddCoins = 107;  // 'k'
constexpr int32_t kShopCheatCoins = 1000;
constexpr float kShopToolTipDelay = 0.2f;
constexpr float kShopToolTipFade = 0.1f;
// Divides the tip's height, so a larger value puts the tip closer to its place.
constexpr float kToolTipDrop = 1.5f;
constexpr char16_t kPlayScreen[] = u"FrenzyPuzzleScreen";
constexpr char16_t kPlaceSuffix[] = u"_place";
// Names both the holder inside a button and the picture inside that holder, so a picture is
// reached in two steps.
constexpr char16_t kIcon[] = u"bonus";
constexpr char16_t kSold[] = u"sold";

WString PowerUpDefinition(int32_t kind) { return FormatString(u"frenzy_powerup_{0}", kind); }

// The movie "bonus" a button holds its picture in.
Instance_Movie* IconHolder(CButtonControl* button) { return button ? button->FindChildMovie(kIcon) : nullptr; }

// The holder's picture replaced by a child of that name and definition.
void ShowInHolder(CButtonControl* button, const WString& name, const WString& definition) {
    Instance_Movie* holder = IconHolder(button);
    if (!holder) return;
    // Either the picture or the sold mark may be there. Removing both names lets the same call
    // switch an offer to sold and back, with one child left in the holder.
    holder->RemoveChildByName(kIcon);
    holder->RemoveChildByName(kSold);
    holder->CreateInstance(definition, name);
}

// The button with an empty holder "bonus" and its first picture in it.
void MakeHolder(CButtonControl* button, const WString& definition) {
    if (!button) return;
    // Has to run before ShowInHolder, which does nothing on a button that has no holder.
    if (Instance_Movie* holder = button->CreateEmptyChild(kIcon).Get()) holder->CreateInstance(definition, kIcon);
}

void Enable(CButtonControl* button, bool enabled) {
    if (button) button->SetEnabled(enabled);
}

SPlayerProfile* ShopProfile() {
    CGameData* data = CGameData::GetInstance();
    return data ? &data->GetCurrentProfile() : nullptr;
}

// The profile's record of the slot; a profile with fewer records has an empty one there.
SIntPair SlotRecord(size_t slot) {
    const SPlayerProfile* profile = ShopProfile();
    return profile && slot < profile->frenzyPowerUps.size() ? profile->frenzyPowerUps[slot] : SIntPair{};
}

void SetSlotRecord(size_t slot, SIntPair record) {
    SPlayerProfile* profile = ShopProfile();
    if (!profile) return;
    // Writing slot 2 of a profile without records first creates empty ones for slots 0 and 1.
    if (profile->frenzyPowerUps.size() <= slot) profile->frenzyPowerUps.resize(slot + 1);
    profile->frenzyPowerUps[slot] = record;
}

}  // namespace

void FrenzyShopScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<FrenzyShopScreen>("FrenzyShopScreen", DialogScreen::LuaClassName());
}

int32_t FrenzyShopScreen::PriceOf(int32_t kind) {
    const float price = NumberedSetting(kFirstPriceSetting + kind);
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(price) || price < 0.0f) {
        LogGameData("Frenzy power-up price unusable, 0 used", IntToString(kind));
        return 0;
    }
    // Whole coins: with whole coins "coins > price" holds exactly when it holds for the truncated price.
    return TarnEngine::TruncateClamped<int32_t>(price);
}

int32_t FrenzyShopScreen::GetSlotKind(int32_t slot) const {
    // An index outside the slots gives 0 too, so the result does not tell it from an empty slot.
    return slot >= 0 && static_cast<size_t>(slot) < m_slots.size() ? m_slots[static_cast<size_t>(slot)].kind : 0;
}

CButtonControl* FrenzyShopScreen::GetOffer(int32_t kind) const {
    // Kind 1 is at index 0. Null also comes back for a button that the panel lacks or that is
    // gone, so callers have to test the result.
    return kind >= 1 && static_cast<size_t>(kind) <= m_offers.size() ? m_offers[static_cast<size_t>(kind - 1)].Get()
                                                                    : nullptr;
}

CButtonControl* FrenzyShopScreen::GetSlotButton(int32_t slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < m_slots.size() ? m_slots[static_cast<size_t>(slot)].button.Get()
                                                                  : nullptr;
}

// --- Opening ---

void FrenzyShopScreen::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    ShowAtCentre();
    if (TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance()) {
        ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(this));
    }
    m_panel = WeakRef<Instance_Movie>(FindChildMovie(u"FrenzyShop"));
    if (!m_panel) LogGameData("Frenzy shop without its panel", u"FrenzyShop");
    const SPlayerProfile* profile = ShopProfile();
    // Needs the panel, whose text it writes, and must precede the offers, which compare the coins
    // with their prices. Without a profile the shop opens with 0 coins and every offer disabled.
    SetCoins(profile ? profile->money : 0);
    if (Instance_Movie* panel = m_panel.Get()) {
        m_playButton = WeakRef<CButtonControl>(FindChildButton(*panel, u"PlayButton"));
        m_menuButton = WeakRef<CButtonControl>(FindChildButton(*panel, u"MenuButton"));
    }
    m_slots.assign(kSlotCount, Slot{});
    // The offers come before the slots, because a carried power-up marks its offer as sold and
    // full slots disable all offers. The games played come last: they are drawn on the pictures
    // the slots received, from records already brought into range.
    SetUpOffers();
    SetUpSlots();
    ShowGamesPlayed();
    DialogScreen::OnLoad(sender);
}

void FrenzyShopScreen::OnLoaded() {
    SetFrameFromLabel(u"show");
    SetPlaying(true);
}

void FrenzyShopScreen::SetUpOffers() {
    Instance_Movie* panel = m_panel.Get();
    m_offers.clear();
    for (int32_t kind = 1; kind <= kOfferCount; ++kind) {
        const WString name = FormatString(u"cell_{0}", kind);
        CButtonControl* offer = panel ? FindChildButton(*panel, name.c_str()) : nullptr;
        // The place is a movie of its own beside the button. Its mouse events come to this screen,
        // where they drive the tool tip and the answer to a press the coins cannot pay for.
        if (Instance_Movie* place = panel ? panel->FindChildMovie(name + kPlaceSuffix) : nullptr) {
            place->SetEventHandler(this);
        }
        Enable(offer, false);
        MakeHolder(offer, PowerUpDefinition(kind));
        // A missing button still takes an entry, otherwise the later kinds would move away from
        // index kind - 1.
        m_offers.emplace_back(offer);
        const int32_t price = PriceOf(kind);
        SetChildText(panel, FormatString(u"price_cell_{0}", kind), IntToString(price));
        // The coins must exceed the price: with 500 coins an offer at 499 is enabled and one at
        // 500 is not.
        Enable(offer, m_coins > price);
    }
}

void FrenzyShopScreen::SetUpSlots() {
    Instance_Movie* panel = m_panel.Get();
    for (size_t slot = 0; slot < m_slots.size(); ++slot) {
        const WString name = FormatString(u"bonus_cell_{0}", static_cast<int32_t>(slot + 1));
        CButtonControl* button = panel ? FindChildButton(*panel, name.c_str()) : nullptr;
        Enable(button, false);
        MakeHolder(button, u"frenzy_powerup_empty");
        m_slots[slot] = Slot{0, WeakRef<CButtonControl>(button)};
        SIntPair record = SlotRecord(slot);
        // Games left beyond what a purchase gives are damaged: fewer than none
        // empty the slot, more are cut to a purchase's, so a record always runs out.
        const int32_t gamesLeft = std::clamp(record.first, 0, kGamesPerPurchase - 1);
        // A stored 9 becomes 3 and is written back. A stored -2 becomes 0, which sends the slot to
        // the branch below that empties it.
        if (gamesLeft != record.first) {
            LogGameData("Frenzy slot record's games left out of range, bounded", IntToString(record.first));
            record.first = gamesLeft;
            SetSlotRecord(slot, record);
        }
        // A kind outside the offers is a damaged record: the slot starts empty.
        if (record.second >= 1 && record.second <= kOfferCount && record.first != 0) {
            PutInSlot(record.second, slot);
            MarkSold(record.second);
        } else {
            if (record.second != 0 && record.first != 0) LogGameData("Frenzy slot record of no power-up emptied", IntToString(record.second));
            // Ordinary records end here too: Close leaves {3, 0} for an empty slot and {0, kind}
            // once a purchase has run out. The reset matters because a nonzero first number means
            // carried: a new purchase on top of {3, 0} could not be given back and would lose a
            // game.
            SetSlotRecord(slot, {});
        }
    }
}

void FrenzyShopScreen::PutInSlot(int32_t kind, size_t slot) {
    m_slots[slot].kind = kind;
    CButtonControl* button = m_slots[slot].button.Get();
    ShowInHolder(button, kIcon, PowerUpDefinition(kind));
    // Disabled, unlike a slot filled by BuyPowerUp, because a carried power-up cannot be taken out
    // by a click. The coins are not touched here.
    Enable(button, false);
    if (AllSlotsFilled()) DisableAllOffers();
}

void FrenzyShopScreen::ShowGamesPlayed() {
    for (size_t slot = 0; slot < m_slots.size(); ++slot) {
        const int32_t gamesLeft = SlotRecord(slot).first;
        if (m_slots[slot].kind == 0 || gamesLeft == 0) continue;
        Instance_Movie* holder = IconHolder(m_slots[slot].button.Get());
        Instance_Movie* icon = holder ? holder->FindChildMovie(kIcon) : nullptr;
        // With 3 games left the mark is "black_1", with 1 left "black_3". It is a child of the
        // picture, so replacing the picture removes it as well.
        if (icon) icon->CreateInstance(FormatString(u"black_{0}", kGamesPerPurchase - gamesLeft), u"black");
    }
}

// --- Buying and giving back ---

bool FrenzyShopScreen::InSlot(int32_t kind) const {
    for (const Slot& slot : m_slots) {
        if (slot.kind == kind) return true;
    }
    return false;
}

bool FrenzyShopScreen::AllSlotsFilled() const {
    // With no slots at all the answer is true, so before OnLoad creates them nothing can be bought
    // and SetPause leaves the offers disabled.
    for (const Slot& slot : m_slots) {
        if (slot.kind == 0) return false;
    }
    return true;
}

void FrenzyShopScreen::MarkSold(int32_t kind) {
    CButtonControl* offer = GetOffer(kind);
    // Taking the picture out is what keeps the offer off for good: EnableUnsoldOffers looks for
    // the picture. The disabled state alone would not do, since a pause or a lack of coins sets it
    // too.
    ShowInHolder(offer, kSold, u"frenzy_powerup_sold");
    Enable(offer, false);
}

void FrenzyShopScreen::SetCoins(int32_t coins) {
    m_coins = coins;
    if (SPlayerProfile* profile = ShopProfile()) profile->money = coins;
    SetChildText(m_panel.Get(), u"coins", IntToString(coins));
}

void FrenzyShopScreen::AddCoins(int32_t change) {
    // A refund or the cheat on top of a full purse stops at the largest count.
    const int64_t sum = int64_t{m_coins} + change;
    // With 2147483000 coins, 1000 more make 2147484000, which is cut to 2147483647. The sum is
    // taken in 64 bits because it would overflow in 32.
    SetCoins(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

void FrenzyShopScreen::BuyPowerUp(int32_t kind) {
    const int32_t price = PriceOf(kind);
    // The offers show what the coins pay for; the coins never go below zero whatever calls this.
    if (price > m_coins || AllSlotsFilled()) return;
    MarkSold(kind);
    AddCoins(-price);
    // Runs on the reduced coins: 500 less a price of 300 leave 200, so the remaining offers at 200
    // or more are disabled.
    RefreshAffordable();
    // The first empty slot takes the power-up, and its button is enabled so that a click can give
    // it back.
    for (Slot& slot : m_slots) {
        if (slot.kind != 0) continue;
        slot.kind = kind;
        ShowInHolder(slot.button.Get(), kIcon, PowerUpDefinition(kind));
        Enable(slot.button.Get(), true);
        break;
    }
    if (AllSlotsFilled()) DisableAllOffers();
    // The event counts kinds from 0, so kind 1 is reported as 0.
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->ShopEvent(kind - 1, kPurchaseEvent);
}

void FrenzyShopScreen::ReturnPowerUp(size_t slot) {
    const int32_t kind = m_slots[slot].kind;
    if (kind == 0) return;
    AddCoins(PriceOf(kind));
    ShowInHolder(GetOffer(kind), kIcon, PowerUpDefinition(kind));
    m_slots[slot].kind = 0;
    // The offer's picture has to be back by now, as this call finds offers by it. It enables
    // without regard to price, so RefreshAffordable must follow.
    EnableUnsoldOffers();
    RefreshAffordable();
}

void FrenzyShopScreen::OnButtonClick(TarnEngine::Button* button) {
    // Also protects the comparisons below: the reference to a missing button gives null, which a
    // null argument would match.
    if (!button) return;
    if (button == m_playButton.Get()) {
        Close(true);
        return;
    }
    if (button == m_menuButton.Get()) {
        // Refunded, a carried purchase is gone: the play screen may close before
        // this shop, and a record left behind would pay its price again next time.
        for (size_t slot = 0; slot < m_slots.size(); ++slot) {
            // Does nothing for an empty slot, but the record is cleared either way.
            ReturnPowerUp(slot);
            SetSlotRecord(slot, {});
        }
        StartDarkFade(GetName(), u"MainMenuScreen", this, false, WString());
        return;
    }
    for (int32_t kind = 1; kind <= static_cast<int32_t>(m_offers.size()); ++kind) {
        if (button != GetOffer(kind)) continue;
        if (!InSlot(kind)) BuyPowerUp(kind);
        return;
    }
    for (size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (button != m_slots[slot].button.Get()) continue;
        // A power-up carried from an earlier visit stays.
        if (SlotRecord(slot).first != 0 || m_slots[slot].kind == 0) return;
        // ReturnPowerUp deals with the coins and the offer only, so the slot's own button is reset
        // here.
        ShowInHolder(m_slots[slot].button.Get(), kIcon, u"frenzy_powerup_empty");
        Enable(m_slots[slot].button.Get(), false);
        ReturnPowerUp(slot);
        return;
    }
}

// --- Offers ---

void FrenzyShopScreen::RefreshAffordable() {
    for (int32_t kind = 1; kind <= static_cast<int32_t>(m_offers.size()); ++kind) {
        CButtonControl* offer = GetOffer(kind);
        // Only ever disables. After the coins have grown, EnableUnsoldOffers must run first to
        // bring back the offers now within reach.
        if (offer && offer->IsEnabled() && m_coins <= PriceOf(kind)) offer->SetEnabled(false);
    }
}

void FrenzyShopScreen::EnableUnsoldOffers() {
    for (const WeakRef<CButtonControl>& offer : m_offers) {
        const Instance_Movie* holder = IconHolder(offer.Get());
        // Sold offers hold "sold" instead of the picture and are passed over. Neither the price
        // nor the free slots are looked at here.
        if (holder && holder->HasChildNamed(kIcon)) offer->SetEnabled(true);
    }
}

void FrenzyShopScreen::DisableAllOffers() {
    for (const WeakRef<CButtonControl>& offer : m_offers) Enable(offer.Get(), false);
}

void FrenzyShopScreen::SetPause(BoardPauseType mask) {
    DialogScreen::SetPause(mask);
    const bool enabled = mask == kPauseNone;
    Enable(m_playButton.Get(), enabled);
    Enable(m_menuButton.Get(), enabled);
    // Full slots keep the offers off even when the pause ends, since there is no room for another
    // purchase.
    if (!enabled || AllSlotsFilled()) {
        DisableAllOffers();
        return;
    }
    EnableUnsoldOffers();
    RefreshAffordable();
}

// --- Closing ---

void FrenzyShopScreen::Close(bool result) {
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    auto* game = screens ? TarnEngine::DynamicCast<FrenzyPuzzleScreen>(screens->FindScreen(kPlayScreen)) : nullptr;
    // Without the flag a second close would step the records again and cost each purchase a game.
    // With no play screen open, the records stay as they are.
    if (game && !m_handedOver) {
        m_handedOver = true;
        // Lifts the pause that OnMessage put on the play screen while the shop covered it.
        game->SetPause(kPauseNone);
        std::vector<int32_t> purchases;
        for (size_t slot = 0; slot < m_slots.size(); ++slot) {
            purchases.push_back(m_slots[slot].kind);
            const int32_t gamesLeft = SlotRecord(slot).first;
            // A new purchase has 0 here and is stored with 3; later closes store 2, 1 and 0, which
            // makes four games in all. The old count is read before it is overwritten.
            SetSlotRecord(slot, {gamesLeft == 0 ? kGamesPerPurchase - 1 : gamesLeft - 1, m_slots[slot].kind});
        }
        // Holds one kind per slot in slot order, with 0 for an empty slot.
        game->ApplyPurchases(purchases);
    }
    DialogScreen::Close(result);
}

// --- Presentation ---

void FrenzyShopScreen::UpdateState(float seconds) {
    Screen::UpdateState(seconds);
    if (m_coinsShort > 0.0f) {
        m_coinsShort -= seconds;
        Instance_Text* coins = m_panel ? m_panel->FindChildText(u"coins") : nullptr;
        // Restores the colour once, in the update where the time runs out; after that the outer
        // test skips the block.
        if (coins && m_coinsShort <= 0.0f) coins->SetColor(m_coinsColour);
    }
    for (const WeakRef<CButtonControl>& offer : m_offers) {
        Instance_Movie* holder = IconHolder(offer.Get());
        Instance_Movie* icon = holder ? holder->FindChildMovie(kIcon) : nullptr;
        // The tint is taken from the button at each update, so the methods that enable or disable
        // offers need not set it. Sold offers have no picture and are skipped.
        if (icon) icon->SetColor(offer->IsEnabled() ? kEnabledColour : kDisabledColour);
    }
}

void FrenzyShopScreen::CloseToolTip() {
    if (CToolTip* tip = m_toolTip.Get()) tip->Delete();
    m_toolTip = WeakRef<CToolTip>();
}

void FrenzyShopScreen::OnMouseEnter(WeakRef<Instance_Base> sender) {
    Instance_Base* place = sender.Get();
    if (!place || place == this) return;
    WString name = place->GetName();
    // "cell_3_place" becomes "cell_3", which gives the tip "frenzy_popup_cell_3".
    if (const size_t suffix = name.find(kPlaceSuffix); suffix != WString::npos) name = name.substr(0, suffix);
    CloseToolTip();
    m_toolTip = CToolTip::Show(WeakRef<Instance_Movie>(this), u"frenzy_popup_" + name, kShopToolTipDelay, kShopToolTipFade);
    CToolTip* tip = m_toolTip.Get();
    if (!tip) return;
    float x = place->GetX();
    float y = place->GetY();
    // The place's position is relative to its parent, while the tip is positioned in this screen,
    // so the point goes through global coordinates.
    if (Instance_Movie* parent = place->GetParent().Get()) parent->LocalToGlobal(x, y);
    GlobalToLocal(x, y);
    // A tip 90 high is moved by 60 from the place's y.
    tip->SetPosition(x, y + tip->GetHeight(true) / kToolTipDrop);
}

void FrenzyShopScreen::OnMouseLeave(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) CloseToolTip();
}

void FrenzyShopScreen::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    DialogScreen::OnMouseDown(sender, button);
    CloseToolTip();
    // A press elsewhere yields kind 0, for which IsShortOf is false.
    if (button == TarnEngine::eMouseLeft && IsShortOf(OfferOfPlace(sender.Get()))) ShowCoinsShort();
}

int32_t FrenzyShopScreen::OfferOfPlace(const Instance_Base* place) const {
    if (!place || place == this) return 0;
    for (int32_t kind = 1; kind <= static_cast<int32_t>(m_offers.size()); ++kind) {
        const CButtonControl* offer = GetOffer(kind);
        if (offer && place->GetName() == offer->GetName() + kPlaceSuffix) return kind;
    }
    return 0;
}

bool FrenzyShopScreen::IsShortOf(int32_t kind) const {
    CButtonControl* offer = kind > 0 ? GetOffer(kind) : nullptr;
    const Instance_Movie* holder = IconHolder(offer);
    // An offer can be disabled for several reasons. Sold, paused and full slots are ruled out one
    // by one, so that the refusal is shown only when the coins are the cause.
    return holder && holder->HasChildNamed(kIcon) && !offer->IsEnabled() && GetPause() == kPauseNone &&
           !AllSlotsFilled() && m_coins <= PriceOf(kind);
}

void FrenzyShopScreen::ShowCoinsShort() {
    if (CGameData* data = CGameData::GetInstance()) data->PlaySound(kRefusedSound);
    if (Instance_Text* coins = m_panel ? m_panel->FindChildText(u"coins") : nullptr) {
        // During a running flash the text already has the warning colour. Saving that as its own
        // would leave the coins in it for good.
        if (m_coinsShort <= 0.0f) m_coinsColour = coins->GetColor();
        coins->SetColor(kCoinsShortColour);
    }
    // A further press starts the full time again.
    m_coinsShort = kCoinsShortSeconds;
}

// --- Messages and cheats ---

void FrenzyShopScreen::OnMessage(const WString& message, const WString&) {
    if (message != u"OnGamePause") return;
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    if (auto* game = screens ? TarnEngine::DynamicCast<FrenzyPuzzleScreen>(screens->FindScreen(kPlayScreen)) : nullptr) {
        game->SetPause(kPauseCovered);
    }
}

void FrenzyShopScreen::OnKeyDown(WeakRef<Instance_Base>, int32_t key) {
    if (!IsCheatMode() || GetPause() != kPauseNone || key != kShopKeyAddCoins) return;
    AddCoins(kShopCheatCoins);
    EnableUnsoldOffers();
    RefreshAffordable();
}
