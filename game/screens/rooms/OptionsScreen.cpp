/*
 * Binds the options dialog's sliders and check boxes to the current player's profile and passes
 * each change on to the engine. Loading shows the dialog, fills the controls from the profile and
 * queues the "show" animation with the OK button's lookup behind it. After that the slider and
 * click handlers write the profile in memory and call the sound manager, the engine or the user
 * interface directly. The frame update runs the other way and copies the engine's display mode
 * back into box and profile. Singletons are tested for null before use.
 */
#include "game/screens/rooms/OptionsScreen.h"

#include "engine/core/app/EngineManager.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/GameData.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/framework/GeneralActions.h"
#include "game/screens/base/ScreenChildren.h"

using TarnEngine::DynamicCast;
using TarnEngine::WeakRef;

TARN_IMPLEMENT_INSTANCE_CLASS(OptionsScreen, DialogScreen, u"OptionsScreen", &OptionsScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(OptionsScreen)

namespace {

// Played when the voice slider is released; the destructor finds the sound again by this name.
constexpr char16_t kVoiceSample[] = u"j_strange am i alone";
constexpr char16_t kSoundSample[] = u"button_click";

// The reporter's numbers of the options and volumes.
constexpr int32_t kOptionFullScreen = 0;
constexpr int32_t kOptionTutorials = 1;
constexpr int32_t kOptionCustomCursor = 2;
// Volumes are counted apart from the options, so both sequences begin at 0; they go to different
// reporter calls.
constexpr int32_t kVolumeMusic = 0;
constexpr int32_t kVolumeVoice = 1;
constexpr int32_t kVolumeEffects = 2;

// Takes null, because a box may be missing from the movie and the OK button is unknown until
// "show" has ended.
void EnableControl(TarnEngine::Component* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
}

// Without an engine manager the answer is false, so the box stays usable.
bool IsFullscreenLocked() {
    const TarnEngine::EngineManager* engine = TarnEngine::EngineManager::GetInstance();
    return engine && engine->IsFullscreenLocked();
}

}  // namespace

void OptionsScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<OptionsScreen>("OptionsScreen", DialogScreen::LuaClassName());
}

// The dialog keeps no handle to the sample and has to ask by name. Finding no sound manager or no
// such sound leaves nothing to do.
OptionsScreen::~OptionsScreen() {
    TarnEngine::ISoundManager* sounds = TarnEngine::ISoundManager::GetInstance();
    if (!sounds) return;
    if (TarnEngine::ISound* sample = sounds->FindSound(kVoiceSample).Get()) sample->Stop();
}

void OptionsScreen::OnLoad(WeakRef<TarnEngine::Instance_Base> sender) {
    DialogScreen::OnLoad(sender);
    // Only the dialog's own load sets it up; a load reported for another sender would otherwise
    // bind the controls and queue "show" again.
    if (sender.Get() != this) return;
    ShowAtCentre();
    SetupControls();
    Queue(MakeAnimationWaitAction(WeakRef<TarnEngine::Instance_Movie>(this), u"show"));
    // Waits in the queue behind the animation. Until it runs, m_okButton is null and no click can
    // match it.
    Queue(MakeExecuteAction(KV::MakeDelegate(this, &OptionsScreen::FindControls)));
}

void OptionsScreen::AttachSlider(CSliderControl& slider, const char16_t* name, float value, bool samplesOnRelease) {
    slider.Attach(WeakRef<TarnEngine::Instance_Movie>(FindChildMovie(name)), false);
    slider.SetRange(0.0f, 1.0f);
    // Before the delegates: the stored value is not reported back. Set up
    // again, the slider still calls each handler once.
    slider.SetValue(value);
    slider.valueChanged.Clear();
    slider.valueChanged.Add(KV::MakeDelegate(this, &OptionsScreen::OnSliderChanged));
    slider.pressChanged.Clear();
    // The music slider does without this handler, which has no branch for it.
    if (samplesOnRelease) slider.pressChanged.Add(KV::MakeDelegate(this, &OptionsScreen::OnSliderPressChanged));
}

// Gives null when the child is missing or is no check box; the callers store that null, and later
// uses allow for it.
CCheckBoxControl* OptionsScreen::FindBox(const char16_t* name, bool checked) {
    auto* box = DynamicCast<CCheckBoxControl>(FindChild(name).Get());
    if (box) box->SetChecked(checked);
    return box;
}

void OptionsScreen::SetupControls() {
    CGameData* data = CGameData::GetInstance();
    // A copy is enough here, as only starting values are read. Without game data a default-made
    // profile supplies them.
    const SPlayerProfile profile = data ? data->GetCurrentProfile() : SPlayerProfile();
    AttachSlider(m_musicSlider, u"MusicSlider", profile.musicVolume, false);
    AttachSlider(m_soundSlider, u"SoundSlider", profile.effectsVolume, true);
    AttachSlider(m_voiceSlider, u"VoiceSlider", profile.voiceVolume, true);
    m_fullScreenBox = FindBox(u"FullScreenButton", profile.fullscreen);
    // SetPause leaves a locked box alone as well, so the end of a pause cannot enable it again.
    if (IsFullscreenLocked()) EnableControl(m_fullScreenBox, false);
    m_customCursorBox = FindBox(u"CustomCursorButton", profile.customCursor);
    m_tutorialBox = FindBox(u"TutorialButton", profile.tutorials);
    if (HasChildNamed(u"UntimedButton")) m_untimedBox = FindBox(u"UntimedButton", profile.untimed);
}

void OptionsScreen::FindControls() { m_okButton = FindChildButton(*this, u"OkButton"); }

// All three sliders share this handler and are told apart by address. The matching branch picks
// the profile field, the sound group and the reporter's number together; an unknown slider changes
// nothing.
void OptionsScreen::OnSliderChanged(CSliderControl* slider, float value) {
    CGameData* data = CGameData::GetInstance();
    if (!data) return;
    // A reference, unlike in SetupControls: the new value must land in the profile itself.
    SPlayerProfile& profile = data->GetCurrentProfile();
    const char16_t* group = nullptr;
    int32_t kind = 0;
    if (slider == &m_musicSlider) {
        profile.musicVolume = value;
        group = u"Music";
        kind = kVolumeMusic;
    } else if (slider == &m_soundSlider) {
        profile.effectsVolume = value;
        group = u"Effects";
        kind = kVolumeEffects;
    } else if (slider == &m_voiceSlider) {
        profile.voiceVolume = value;
        group = u"VoiceOvers";
        kind = kVolumeVoice;
    } else {
        return;
    }
    if (TarnEngine::ISoundManager* sounds = TarnEngine::ISoundManager::GetInstance()) {
        sounds->SetGroupVolume(group, value);
    }
    // Reported as a whole percentage, cut off and not rounded: 0.756 is sent as 75.
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->VolumeChanged(kind, static_cast<int32_t>(value * 100.0f));
}

// Acts on the release only, so a sample is not started over and over during a drag.
void OptionsScreen::OnSliderPressChanged(CSliderControl* slider, bool pressed) {
    if (pressed) return;
    if (slider == &m_soundSlider) {
        if (CGameData* data = CGameData::GetInstance()) data->PlaySound(kSoundSample);
    } else if (slider == &m_voiceSlider) {
        // Unique: two quick releases play the sample once.
        if (TarnEngine::ISoundManager* sounds = TarnEngine::ISoundManager::GetInstance()) {
            sounds->PlaySound(kVoiceSample, false, true);
        }
    }
}

void OptionsScreen::OnButtonClick(TarnEngine::Button* button) {
    if (!button) return;
    // OK comes before the game data is looked at, so the dialog can be closed without any.
    if (button == m_okButton) {
        // Set before the queue runs, so the result is in place when Close follows the "hide"
        // animation.
        SetResult(QX::Ok);
        Queue(MakeAnimationWaitAction(WeakRef<TarnEngine::Instance_Movie>(this), u"hide"));
        Queue(MakeExecuteAction1<bool>(KV::MakeDelegate(static_cast<DialogScreen*>(this), &DialogScreen::Close), true));
        return;
    }
    CGameData* data = CGameData::GetInstance();
    auto* box = DynamicCast<CCheckBoxControl>(button);
    if (!data || !box) return;
    // The box has toggled itself before its click arrives.
    const bool on = box->IsChecked();
    SPlayerProfile& profile = data->GetCurrentProfile();
    UsageEvents* usage = UsageEvents::GetInstance();
    if (box == m_fullScreenBox) {
        // The profile takes the wish before the engine is asked; UpdateState compares the two and
        // corrects the profile if the mode did not change.
        profile.fullscreen = on;
        if (TarnEngine::EngineManager* engine = TarnEngine::EngineManager::GetInstance()) {
            engine->SetFullscreen(on, false);
        }
        if (usage) usage->OptionChanged(kOptionFullScreen, on);
    } else if (box == m_customCursorBox) {
        profile.customCursor = on;
        if (TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance()) ui->SetCustomCursorEnabled(on);
        if (usage) usage->OptionChanged(kOptionCustomCursor, on);
    } else if (box == m_tutorialBox) {
        profile.tutorials = on;
        if (usage) usage->OptionChanged(kOptionTutorials, on);
    } else if (box == m_untimedBox) {
        // The only check box whose change sends no usage report.
        profile.untimed = on;
    }
}

void OptionsScreen::UpdateState(float seconds) {
    m_soundSlider.UpdateDrag();
    m_musicSlider.UpdateDrag();
    m_voiceSlider.UpdateDrag();
    // A switch the engine refused, or one made elsewhere, shows in the box.
    CGameData* data = CGameData::GetInstance();
    const TarnEngine::EngineManager* engine = TarnEngine::EngineManager::GetInstance();
    // With full screen in the profile but a windowed engine, the box is cleared and the profile
    // becomes false. The profile is corrected even when the movie has no such box.
    if (data && engine && engine->IsFullscreen() != data->GetCurrentProfile().fullscreen) {
        if (m_fullScreenBox) m_fullScreenBox->SetChecked(engine->IsFullscreen());
        data->GetCurrentProfile().fullscreen = engine->IsFullscreen();
    }
    Screen::UpdateState(seconds);
}

void OptionsScreen::SetPause(BoardPauseType mask) {
    DialogScreen::SetPause(mask);
    // Any pause bit at all disables the controls, whichever reason it stands for.
    const bool enabled = mask == kPauseNone;
    for (CSliderControl* slider : {&m_musicSlider, &m_soundSlider, &m_voiceSlider}) slider->SetEnabled(enabled);
    if (!IsFullscreenLocked()) EnableControl(m_fullScreenBox, enabled);
    EnableControl(m_customCursorBox, enabled);
    EnableControl(m_tutorialBox, enabled);
    EnableControl(m_untimedBox, enabled);
    EnableControl(m_okButton, enabled);
}
