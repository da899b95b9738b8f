/*
 * Loading shows the dialog and queues a wait for "show", after which FindControls fetches the
 * answer buttons; the first answer click stores its result and queues "hide" and then Close. Until
 * FindControls has run the button references are empty, so clicks match no answer and the enabling
 * helper skips them. m_answered ties the click and pause paths together: once set, it keeps the
 * answers off whatever pause changes follow.
 */
#include "game/screens/map/NewBlueprintScreen.h"

#include <cmath>

#include "game/core/data/GameData.h"
#include "game/core/data/GameDataTypes.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/powerups/PowerUps.h"
#include "game/screens/base/ScreenChildren.h"

using TarnEngine::DynamicCast;
using TarnEngine::WeakRef;

TARN_IMPLEMENT_INSTANCE_CLASS(NewBlueprintScreen, DialogScreen, u"NewBlueprintScreen", &NewBlueprintScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(NewBlueprintScreen)

std::optional<float> BlueprintPrice(SIntPair offer) {
    const int32_t level = offer.first;
    // The sign is checked before the casts to size_t below, where -1 would become a huge index. A
    // row with three prices still fails level 3, at the size check.
    if (level < 0 || level >= kBlueprintLevels) return std::nullopt;
    const SEquipmentDef* equipment = FindEquipment(offer.second);
    if (!equipment || static_cast<size_t>(level) >= equipment->coinsMax.size()) return std::nullopt;
    const float price = equipment->coinsMax[static_cast<size_t>(level)];
    // NaN compares false with everything, so the test for a negative price alone would let it
    // through.
    if (!std::isfinite(price) || price < 0.0f) return std::nullopt;
    return price;
}

// Compared in double, which holds every coin count exactly.
bool CoinsCover(int32_t coins, float price) { return static_cast<double>(price) <= static_cast<double>(coins); }

namespace {

// Accepts null, so SetPause may run before the controls have been looked up.
void EnableBlueprintControl(TarnEngine::Component* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
}

}  // namespace

void NewBlueprintScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<NewBlueprintScreen>("NewBlueprintScreen", DialogScreen::LuaClassName());
}

void NewBlueprintScreen::OnLoad(WeakRef<TarnEngine::Instance_Base> sender) {
    DialogScreen::OnLoad(sender);
    if (sender.Get() != this) return;
    ShowAtCentre();
    SetUpCheckBox();
    Queue(MakeAnimationWaitAction(WeakRef<TarnEngine::Instance_Movie>(this), u"show"));
    Queue(MakeExecuteAction(KV::MakeDelegate(this, &NewBlueprintScreen::FindControls)));
}

void NewBlueprintScreen::SetUpCheckBox() {
    // The box is fetched at load, ahead of the answer buttons, so a pause during "show" already
    // reaches it.
    m_showBox = WeakRef<CCheckBoxControl>(DynamicCast<CCheckBoxControl>(FindChild(u"anim.ShowCheckbox").Get()));
    CGameData* data = CGameData::GetInstance();
    if (CCheckBoxControl* box = m_showBox.Get(); box && data) box->SetChecked(!data->GetCurrentProfile().option3);
}

void NewBlueprintScreen::FindControls() {
    m_skip = WeakRef<CButtonControl>(FindChildButton(*this, u"anim.SkipButton"));
    m_solve = WeakRef<CButtonControl>(FindChildButton(*this, u"anim.SolveButton"));
    m_buy = WeakRef<CButtonControl>(FindChildButton(*this, u"anim.BuyButton"));
    EnableBlueprintControl(m_buy.Get(), CanBuy());
    m_equipment = WeakRef<CButtonControl>(FindChildButton(*this, u"anim.EquipmentButton"));
    // A pause that came while "show" played keeps them off.
    if (IsPaused()) SetAnswersEnabled(false);
}

// Reads the coins afresh on each call, so buy follows the profile's current money whenever the
// answers are enabled again. No price or no game data means no.
bool NewBlueprintScreen::CanBuy() const {
    const std::optional<float> price = BlueprintPrice(m_offer);
    CGameData* data = CGameData::GetInstance();
    return price && data && CoinsCover(data->GetCurrentProfile().money, *price);
}

void NewBlueprintScreen::SetAnswersEnabled(bool enabled) {
    EnableBlueprintControl(m_skip.Get(), enabled);
    EnableBlueprintControl(m_solve.Get(), enabled);
    EnableBlueprintControl(m_buy.Get(), enabled && CanBuy());
    EnableBlueprintControl(m_equipment.Get(), enabled);
}

void NewBlueprintScreen::SetPause(BoardPauseType mask) {
    DialogScreen::SetPause(mask);
    const bool enabled = mask == kPauseNone;
    EnableBlueprintControl(m_showBox.Get(), enabled);
    // The box returns with the pause lifted even after an answer; the answer buttons do not.
    SetAnswersEnabled(enabled && !m_answered);
}

void NewBlueprintScreen::OnButtonClick(TarnEngine::Button* button) {
    if (!button) return;
    if (button == m_showBox.Get()) {
        // The box has toggled itself before its click arrives.
        if (CGameData* data = CGameData::GetInstance()) data->GetCurrentProfile().option3 = !m_showBox->IsChecked();
        return;
    }
    // Only a found answer button answers, and only once: a click before the
    // buttons are known, or on any other button, would close the dialog
    // with no answer and leave its opener waiting.
    QX::DialogResult result;
    if (button == m_skip.Get()) {
        result = QX::Cancel;
    } else if (button == m_solve.Get()) {
        result = QX::Yes;
    } else if (button == m_buy.Get()) {
        result = QX::Buy;
    } else if (button == m_equipment.Get()) {
        result = QX::Equipment;
    } else {
        return;
    }
    if (m_answered) return;
    // Set before "hide" is queued: a pause lifted while that animation plays would otherwise
    // enable the answers again.
    m_answered = true;
    SetAnswersEnabled(false);
    SetResult(result);
    Queue(MakeAnimationWaitAction(WeakRef<TarnEngine::Instance_Movie>(this), u"hide"));
    Queue(MakeExecuteAction1<bool>(KV::MakeDelegate(static_cast<DialogScreen*>(this), &DialogScreen::Close), true));
}
