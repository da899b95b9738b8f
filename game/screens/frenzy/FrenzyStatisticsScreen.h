#pragma once
// The results of a Frenzy game, opened by the Frenzy play screen once its
// congratulation has played: the score and coins, and for a game played for
// a piece of equipment its symbol and the price now left on that level. Its
// buttons replay the game, or end the mode towards the main menu (a plain
// game) or the camp (an equipment game); the social button answers only for
// a score of 100000 or more.

#include <cstdint>

#include "game/core/profile/PlayerProfile.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CButtonControl.h"

namespace TarnEngine {
class Instance_Text;
}  // namespace TarnEngine

class FrenzyStatisticsScreen : public DialogScreen {
    TARN_DECLARE_CLASS(FrenzyStatisticsScreen)
    TARN_DECLARE_LUA_CLASS(FrenzyStatisticsScreen)

public:
    static constexpr int32_t kSocialScore = 100000;

    FrenzyStatisticsScreen() = default;

    // The board's result record (not owned), set before the screen loads; its score is copied.
    void SetResult(const LevelResult* result);

    // The win chime fades out over a second.
    void Close(bool result) override;
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnButtonClick(TarnEngine::Button* button) override;
    // 'k' in cheat mode: 20000 points more on the shown score, the social button off.
    void OnKeyDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t key) override;
    // The equipment button keeps its own state through a pause.
    void SetPause(BoardPauseType mask) override;

    int32_t GetScore() const { return m_score; }
    int32_t GetEquipmentId() const { return m_equipmentId; }
    int32_t GetEquipmentLevel() const { return m_equipmentLevel; }
    CButtonControl* GetMainMenuButton() const { return m_mainMenuButton.Get(); }
    CButtonControl* GetEquipmentButton() const { return m_equipmentButton.Get(); }
    CButtonControl* GetReplayButton() const { return m_replayButton.Get(); }
    CButtonControl* GetSocialButton() const { return m_socialButton.Get(); }
    TarnEngine::Instance_Movie* GetPanel() const { return m_panel.Get(); }
    TarnEngine::Instance_Movie* GetEquipmentSymbol() const { return m_equipmentSymbol.Get(); }

    static void RegisterLua();

protected:
    void OnLoaded() override;

private:
    void ShowEquipment();

    int32_t m_equipmentLevel = 0;
    int32_t m_equipmentId = 0;
    const LevelResult* m_result = nullptr;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_coinsText;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_panel;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_equipmentSymbol;
    TarnEngine::WeakRef<CButtonControl> m_mainMenuButton;
    TarnEngine::WeakRef<CButtonControl> m_equipmentButton;
    TarnEngine::WeakRef<CButtonControl> m_replayButton;
    TarnEngine::WeakRef<CButtonControl> m_socialButton;
    int32_t m_score = 0;
};
