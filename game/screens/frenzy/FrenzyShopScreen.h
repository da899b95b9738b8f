#pragma once
// The shop before every Frenzy game. Eight offers ("cell_1" to "cell_8", one
// per Frenzy power-up kind, priced by settings 17 to 24) are bought with the
// player's coins into three slots ("bonus_cell_1" to "bonus_cell_3"). A
// purchase can be given back until the shop closes; closing it with
// "PlayButton" hands the slots to the open Frenzy play screen, and the
// profile's slot records carry each purchase for three more visits (shown
// with "black_<games played>", no longer removable). "MenuButton" gives back
// every slot, refunding it, and fades to the main menu.

#include <cstdint>
#include <vector>

#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/controls/CToolTip.h"

class FrenzyShopScreen : public DialogScreen {
    TARN_DECLARE_CLASS(FrenzyShopScreen)
    TARN_DECLARE_LUA_CLASS(FrenzyShopScreen)

public:
    static constexpr int32_t kOfferCount = 8;
    static constexpr int32_t kSlotCount = 3;
    static constexpr int32_t kGamesPerPurchase = 4;
    // Offers while disabled and while enabled.
    static constexpr uint32_t kDisabledColour = 0xFF656565;
    static constexpr uint32_t kEnabledColour = 0xFFFFFFFF;
    // The coins show in this colour for a while when a press on an offer finds them short.
    static constexpr uint32_t kCoinsShortColour = 0xFFFF5050;
    static constexpr float kCoinsShortSeconds = 0.6f;
    // The sound of a refused choice, as of a refused swap on the board.
    static constexpr char16_t kRefusedSound[] = u"wrong move 2";

    // The price of the kind (1 to 8) in whole coins: its numbered setting
    // truncated, 0 when that is missing, negative or not a number.
    static int32_t PriceOf(int32_t kind);

    FrenzyShopScreen() = default;

    // Hands the slots to the open Frenzy play screen and writes the profile's slot records.
    void Close(bool result) override;
    void UpdateState(float seconds) override;
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnButtonClick(TarnEngine::Button* button) override;
    // 'k' in cheat mode: 1000 coins more.
    void OnKeyDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t key) override;
    // A press on an offer the coins do not reach says so: the refused sound, and the coins flash.
    void OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;
    // An offer's place shows its tool tip while the mouse is over it.
    void OnMouseEnter(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnMouseLeave(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // The play and menu buttons, and the offers, answer only while the mask is 0.
    void SetPause(BoardPauseType mask) override;

    int32_t GetCoins() const { return m_coins; }
    // The kind in the slot (0 to 2); 0 when it is empty.
    int32_t GetSlotKind(int32_t slot) const;
    CButtonControl* GetOffer(int32_t kind) const;
    CButtonControl* GetSlotButton(int32_t slot) const;
    CButtonControl* GetPlayButton() const { return m_playButton.Get(); }
    CButtonControl* GetMenuButton() const { return m_menuButton.Get(); }
    CToolTip* GetToolTip() const { return m_toolTip.Get(); }

    static void RegisterLua();

protected:
    void OnLoaded() override;
    void OnMessage(const TarnEngine::WString& message, const TarnEngine::WString& argument) override;

private:
    struct Slot {
        int32_t kind = 0;
        TarnEngine::WeakRef<CButtonControl> button;
    };

    void SetUpOffers();
    void SetUpSlots();
    // The kind into the slot at the visit's start: it stays there.
    void PutInSlot(int32_t kind, size_t slot);
    void ShowGamesPlayed();
    void BuyPowerUp(int32_t kind);
    void ReturnPowerUp(size_t slot);
    void MarkSold(int32_t kind);
    bool InSlot(int32_t kind) const;
    bool AllSlotsFilled() const;
    void RefreshAffordable();
    void EnableUnsoldOffers();
    void DisableAllOffers();
    // The coins stay whole: the profile's count, written back after every change.
    void SetCoins(int32_t coins);
    void AddCoins(int32_t change);
    // The offer whose place the instance is; 0 for none.
    int32_t OfferOfPlace(const TarnEngine::Instance_Base* place) const;
    // The offer still shows its power-up and could take a free slot, but the coins do not reach its price.
    bool IsShortOf(int32_t kind) const;
    void ShowCoinsShort();
    void CloseToolTip();

    int32_t m_coins = 0;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_panel;
    TarnEngine::WeakRef<CButtonControl> m_playButton;
    TarnEngine::WeakRef<CButtonControl> m_menuButton;
    TarnEngine::WeakRef<CToolTip> m_toolTip;
    std::vector<TarnEngine::WeakRef<CButtonControl>> m_offers;
    std::vector<Slot> m_slots;
    // Seconds the coins still show that they fall short, and their own colour to go back to.
    float m_coinsShort = 0.0f;
    uint32_t m_coinsColour = 0;
    // The slots went to the play screen: a second close hands nothing over.
    bool m_handedOver = false;
};
