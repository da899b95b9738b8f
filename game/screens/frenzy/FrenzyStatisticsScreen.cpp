/*
 * Shows the score and coins of a finished Frenzy game and leads on to a replay, the main menu or
 * the camp. SetResult has to come before loading, since OnLoad and OnLoaded read the record
 * through the stored pointer. OnLoad also copies the equipment id and level from the open play
 * screen, and an id of 0 means a plain game. That id then decides which buttons are visible, what
 * a replay is given and where leaving goes.
 */
#include "game/screens/frenzy/FrenzyStatisticsScreen.h"

#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/CheatMode.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/powerups/PowerUps.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/ScreenChildren.h"
#include "game/screens/camp/CampData.h"
#include "game/screens/frenzy/FrenzyPuzzleScreen.h"

using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;
using TarnEngine::WString;

TARN_IMPLEMENT_INSTANCE_CLASS(FrenzyStatisticsScreen, DialogScreen, u"FrenzyStatisticsScreen",
                              &FrenzyStatisticsScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(FrenzyStatisticsScreen)

namespace {

constexpr int32_t kKeyAddScore = 107;  // 'k'
constexpr int32_t kCheatScore = 20000;
constexpr float kSymbolScale = 0.5f;
constexpr float kChimeFadeSeconds = 1.0f;
constexpr char16_t kResultsPlayScreen[] = u"FrenzyPuzzleScreen";

void EnableResultsButton(CButtonControl* button, bool enabled) {
    if (button) button->SetEnabled(enabled);
}

// A missing panel or button gives an empty reference rather than an error, so users of these
// members test what Get returns.
WeakRef<CButtonControl> PanelButton(Instance_Movie* panel, const char16_t* name) {
    return WeakRef<CButtonControl>(panel ? FindChildButton(*panel, name) : nullptr);
}

}  // namespace

void FrenzyStatisticsScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<FrenzyStatisticsScreen>("FrenzyStatisticsScreen", DialogScreen::LuaClassName());
}

void FrenzyStatisticsScreen::SetResult(const LevelResult* result) {
    // Only the pointer is kept, so the record must live until OnLoaded has run. Null is allowed
    // and shows 0 for both score and coins. The copied score is separate, and the cheat key
    // changes only that copy.
    m_result = result;
    m_score = result ? result->score : 0;
}

void FrenzyStatisticsScreen::Close(bool result) {
    // Asked for before the base class closes the screen. Without game data the screen still
    // closes, and no fade is requested.
    if (CGameData* data = CGameData::GetInstance()) data->StopSoundWithFade(u"Win chime", true, kChimeFadeSeconds);
    DialogScreen::Close(result);
}

void FrenzyStatisticsScreen::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    ShowAtCentre();
    if (TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance()) {
        ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(this));
    }
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    // The values are copied here, so later clicks do not need the play screen. If it is not found,
    // both stay 0 and the results are those of a plain game.
    if (auto* game = screens ? TarnEngine::DynamicCast<FrenzyPuzzleScreen>(screens->FindScreen(kResultsPlayScreen)) : nullptr) {
        m_equipmentLevel = game->GetEquipmentLevel();
        m_equipmentId = game->GetEquipmentType();
    }
    Instance_Movie* panel = FindChildMovie(u"FrenzyStatistic");
    m_panel = WeakRef<Instance_Movie>(panel);
    if (!panel) LogGameData("Frenzy results without their panel", u"FrenzyStatistic");
    m_mainMenuButton = PanelButton(panel, u"MainmenuButton");
    m_equipmentButton = PanelButton(panel, u"EquipmentButton");
    m_replayButton = PanelButton(panel, u"ReplayButton");
    m_socialButton = PanelButton(panel, u"FacebookButton");
    EnableResultsButton(m_socialButton.Get(), m_result && m_result->score >= kSocialScore);
    // A plain game hides the equipment button and its place, while ShowEquipment hides the main
    // menu button instead, so only one of the two ways out is visible.
    if (m_equipmentId == 0) {
        if (CButtonControl* button = m_equipmentButton.Get()) button->SetVisible(false);
        if (Instance_Movie* place = panel ? panel->FindChildMovie(u"StoryPlace") : nullptr) place->SetVisible(false);
    } else {
        ShowEquipment();
    }
    DialogScreen::OnLoad(sender);
}

void FrenzyStatisticsScreen::ShowEquipment() {
    if (CButtonControl* button = m_mainMenuButton.Get()) button->SetVisible(false);
    Instance_Movie* panel = m_panel.Get();
    // The price is written before the symbol is looked up, so it appears even when the symbol or
    // its place is missing.
    SetChildText(panel, u"StoryText",
                 WString::Format(u"%d", static_cast<int32_t>(CampLevelPrice(m_equipmentLevel, m_equipmentId))));
    const WString symbol = EquipmentSymbolName(m_equipmentId);
    Instance_Movie* place = panel ? panel->FindChildMovie(u"equipment") : nullptr;
    // Leaves m_equipmentSymbol empty, so GetEquipmentSymbol returns null in that case.
    if (symbol.empty() || !place) return;
    m_equipmentSymbol = WeakRef<Instance_Movie>::FromBase(place->CreateInstance(symbol, u"blue print"));
    if (Instance_Movie* created = m_equipmentSymbol.Get()) created->SetScale(kSymbolScale, kSymbolScale);
}

void FrenzyStatisticsScreen::OnLoaded() {
    SetFrameFromLabel(u"show");
    SetPlaying(true);
    Instance_Movie* panel = m_panel.Get();
    // These texts come from the record, not from m_score, and a later SetResult would not change
    // them.
    SetChildText(panel, u"score_count", IntToString(m_result ? m_result->score : 0));
    m_coinsText = WeakRef<TarnEngine::Instance_Text>(panel ? panel->FindChildText(u"coins_count") : nullptr);
    if (TarnEngine::Instance_Text* coins = m_coinsText.Get()) coins->SetText(IntToString(m_result ? m_result->coins : 0));
}

void FrenzyStatisticsScreen::OnButtonClick(TarnEngine::Button* button) {
    // A missing button's reference gives null, so without this test a null argument could count as
    // a click on it.
    if (!button) return;
    const bool equipmentGame = m_equipmentId != 0;
    if (button == m_replayButton.Get()) {
        const WString argument =
            equipmentGame ? WString::Format(u"%d-%d", m_equipmentId, m_equipmentLevel) : WString();
        StartDarkFade(GetName(), kResultsPlayScreen, this, false, argument);
        return;
    }
    // Other buttons stop here, before the end of the mode is reported. A replay has returned
    // earlier and reports nothing.
    if (button != m_mainMenuButton.Get() && button != m_equipmentButton.Get() && button != m_socialButton.Get()) return;
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->ModeEnded(EndReason::Win);
    // The destination depends on the kind of game, not on which of the three buttons was clicked.
    StartDarkFade(GetName(), equipmentGame ? u"CampScreen" : u"MainMenuScreen", this, false, WString());
}

void FrenzyStatisticsScreen::SetPause(BoardPauseType mask) {
    DialogScreen::SetPause(mask);
    const bool enabled = mask == kPauseNone;
    if (CButtonControl* equipment = m_equipmentButton.Get()) {
        if (enabled) equipment->RestoreEnabled();
        else equipment->SaveEnabled();
    }
    EnableResultsButton(m_replayButton.Get(), enabled);
    EnableResultsButton(m_mainMenuButton.Get(), enabled);
    EnableResultsButton(m_socialButton.Get(), enabled);
}

void FrenzyStatisticsScreen::OnKeyDown(WeakRef<Instance_Base>, int32_t key) {
    if (!IsCheatMode() || GetPause() != kPauseNone || key != kKeyAddScore) return;
    // Presses add up: a score of 50000 shows 70000, then 90000. The result record keeps its own
    // score.
    m_score += kCheatScore;
    SetChildText(m_panel.Get(), u"score_count", WString::Format(u"%d", m_score));
    EnableResultsButton(m_socialButton.Get(), false);
}
