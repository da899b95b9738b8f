#pragma once
// The options dialog: the music, sound and voice sliders and the full-screen,
// custom-cursor, tutorial and (when the movie has one) untimed check boxes of
// the current player. Every change takes effect at once and goes into the
// profile in memory; the profile store's own saves write it. "OkButton"
// closes the dialog with Ok; nothing is ever reverted.

#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CCheckBoxControl.h"
#include "game/screens/controls/CSliderControl.h"

class OptionsScreen : public DialogScreen {
    TARN_DECLARE_CLASS(OptionsScreen)
    TARN_DECLARE_LUA_CLASS(OptionsScreen)

public:
    OptionsScreen() = default;
    // Stops the voice sample when it still plays.
    ~OptionsScreen() override;

    // Every control is enabled exactly while the mask is 0.
    void SetPause(BoardPauseType mask) override;
    // Shows the dialog at the layout's centre, binds the controls, plays
    // "show" and finds the OK button once it has played.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnButtonClick(TarnEngine::Button* button) override;
    // The sliders' drag step, then the full-screen box follows the engine's display mode.
    void UpdateState(float seconds) override;

    // Binds the sliders and check boxes to the current profile.
    void SetupControls();
    // Looks up "OkButton".
    virtual void FindControls();
    void OnSliderChanged(CSliderControl* slider, float value);
    void OnSliderPressChanged(CSliderControl* slider, bool pressed);

    CSliderControl& GetMusicSlider() { return m_musicSlider; }
    CSliderControl& GetSoundSlider() { return m_soundSlider; }
    CSliderControl& GetVoiceSlider() { return m_voiceSlider; }
    CCheckBoxControl* GetFullScreenBox() const { return m_fullScreenBox; }
    CCheckBoxControl* GetCustomCursorBox() const { return m_customCursorBox; }
    CCheckBoxControl* GetTutorialBox() const { return m_tutorialBox; }
    CCheckBoxControl* GetUntimedBox() const { return m_untimedBox; }
    CButtonControl* GetOkButton() const { return m_okButton; }

    static void RegisterLua();

protected:
    CButtonControl* m_okButton = nullptr;

private:
    void AttachSlider(CSliderControl& slider, const char16_t* name, float value, bool samplesOnRelease);
    CCheckBoxControl* FindBox(const char16_t* name, bool checked);

    CSliderControl m_musicSlider;
    CSliderControl m_soundSlider;
    CSliderControl m_voiceSlider;
    CCheckBoxControl* m_fullScreenBox = nullptr;
    CCheckBoxControl* m_customCursorBox = nullptr;
    CCheckBoxControl* m_tutorialBox = nullptr;
    CCheckBoxControl* m_untimedBox = nullptr;
};
