#pragma once
// The dialog that offers one blueprint: one upgrade level (0 to 3) of one
// piece of equipment of the catalogue. Its four answers are skip (Cancel),
// solve (Yes), buy (Buy, only while the coins cover the price) and go to the
// equipment (Equipment); its check box "anim.ShowCheckbox" shows the
// profile's blueprint-dialog flag inverted and writes it on every click.
// The dialog changes nothing else: the opener acts on the answer and on the
// offer. It gives one answer per visit.

#include <cstdint>
#include <optional>

#include "game/core/profile/PlayerProfile.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/controls/CCheckBoxControl.h"

// Upgrade levels of a piece of equipment.
inline constexpr int32_t kBlueprintLevels = 4;

// The catalogue's price ("CoinsMax") of the offer (level index, equipment id);
// none when the equipment is not in the catalogue, the level lies outside
// 0 to 3 or the catalogue gives that level no usable price.
std::optional<float> BlueprintPrice(SIntPair offer);
// Whether the coins pay the price; equal is enough.
bool CoinsCover(int32_t coins, float price);

class NewBlueprintScreen : public DialogScreen {
    TARN_DECLARE_CLASS(NewBlueprintScreen)
    TARN_DECLARE_LUA_CLASS(NewBlueprintScreen)

public:
    NewBlueprintScreen() = default;

    // The blueprint on offer as (level index, equipment id); set by the opener before the dialog loads.
    void SetOffer(SIntPair offer) { m_offer = offer; }
    SIntPair GetOffer() const { return m_offer; }

    // Looks up the four answer buttons once "show" has played; buy follows the price.
    virtual void FindControls();
    // The show box displays the profile's flag inverted.
    void SetUpCheckBox();

    // The five controls answer only while the mask is 0 and no answer was given.
    void SetPause(BoardPauseType mask) override;
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnButtonClick(TarnEngine::Button* button) override;

    CCheckBoxControl* GetShowBox() const { return m_showBox.Get(); }
    CButtonControl* GetSkipButton() const { return m_skip.Get(); }
    CButtonControl* GetSolveButton() const { return m_solve.Get(); }
    CButtonControl* GetBuyButton() const { return m_buy.Get(); }
    CButtonControl* GetEquipmentButton() const { return m_equipment.Get(); }

    static void RegisterLua();

private:
    bool CanBuy() const;
    void SetAnswersEnabled(bool enabled);

    TarnEngine::WeakRef<CCheckBoxControl> m_showBox;
    TarnEngine::WeakRef<CButtonControl> m_skip;
    TarnEngine::WeakRef<CButtonControl> m_solve;
    TarnEngine::WeakRef<CButtonControl> m_buy;
    TarnEngine::WeakRef<CButtonControl> m_equipment;
    SIntPair m_offer;
    bool m_answered = false;
};
