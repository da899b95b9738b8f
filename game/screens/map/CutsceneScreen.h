#pragma once
// A story cutscene: the scene movies "CutScene_<n>_<k>" (k = 1, 2, ...; a
// "_nofade" scene is entered without the short dark fade) shown one after the
// other. A scene's frame labels cue sounds: a sound's name plays it (a
// voice-over of class "VoiceOvers" holds the scene until it ends), "<name>_nostop"
// loops it across scenes, "<name>_stop" fades it out. A scene ends once both
// its timeline and its voice-over have, or on a click; "SkipButton" ends the
// cutscene. Then it leaves through the dark fade: "CutScene_11" for
// "CutScene_12", "CutScene_12" for the credits, every other for the quest map.
// The load argument names the cutscene, optionally with '|' and the first
// scene to show. `IntroScreen` is the same screen under the intro's name.

#include <cstdint>
#include <vector>

#include "engine/core/sound/ISound.h"
#include "game/screens/base/PausebleScreen.h"
#include "game/screens/controls/CButtonControl.h"

class CutsceneScreen : public PausebleScreen, public TarnEngine::IAudioCallbackHandler {
    TARN_DECLARE_CLASS(CutsceneScreen)
    TARN_DECLARE_LUA_CLASS(CutsceneScreen)

public:
    // Runs on game time, so its timeline and its update stop with the game clock.
    CutsceneScreen();
    ~CutsceneScreen() override;

    // "OnLoad": the cutscene (and first scene) to play; it counts as seen at once.
    void OnMessage(const TarnEngine::WString& message, const TarnEngine::WString& argument) override;
    // Its own load: shown at the layout's centre, the first scene, the music.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnFrameChanged(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnTimelineStop(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // Any button, outside the skip button: the next scene.
    void OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;
    // Skips the cutscene.
    void OnButtonClick(TarnEngine::Button* button) override;
    // Paused, the screen hears no events, the skip button is off and the scene stands still.
    void SetPause(BoardPauseType mask) override;
    void OnSoundFinished(TarnEngine::WeakRef<TarnEngine::ISound> sound) override;

    // Queues the switch to the next scene; false when actions still run (the
    // trigger is dropped) or when no scene is left (the cutscene then ends).
    bool PlayNextScene();

    const TarnEngine::WString& GetCutsceneName() const { return m_cutsceneName; }
    int32_t GetCutsceneNumber() const { return m_cutsceneNumber; }
    TarnEngine::Instance_Movie* GetScene() const { return m_scene.Get(); }
    TarnEngine::Instance_Movie* GetDarkFade() const { return m_darkFade.Get(); }
    CButtonControl* GetSkipButton() const { return m_skipButton.Get(); }
    TarnEngine::ISound* GetCurrentVoiceOver() const { return m_currentVoiceOver.Get(); }

    static void RegisterLua();

protected:
    // The action queue, the scene's effect shower, its text swap, and a
    // leave that had to wait for the transition that opened the screen.
    void OnUpdate(float seconds) override;

private:
    struct CueSound {
        TarnEngine::WeakRef<TarnEngine::ISound> sound;
        TarnEngine::WString label;
    };

    void ShowScene(TarnEngine::WString name);
    void HandleFrameCue(int32_t frame);
    // Fades out every cue sound, or all but the "_nostop" loops.
    void StopCueSounds(bool all);
    void SpawnSceneEffect();
    // Reports the end once, leaves, and fades the music and the cue sounds out.
    void Finish(bool skipped);
    // True once the transition away has started.
    bool StartLeaving();
    bool HasRunningActions();

    TarnEngine::WeakRef<CButtonControl> m_skipButton;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_scene;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_darkFade;
    std::vector<CueSound> m_cueSounds;
    TarnEngine::WeakRef<TarnEngine::ISound> m_currentVoiceOver;
    TarnEngine::WString m_cutsceneName;
    bool m_fadeBetweenScenes = true;
    float m_effectTimer = 0.0f;
    float m_textSwapTimer = 0.0f;
    int32_t m_cutsceneNumber = 0;
    int32_t m_nextScene = 0;
    bool m_finishReported = false;
    bool m_leaving = false;
    // The leave was refused while another transition ran; it starts when that one has ended.
    bool m_leavePending = false;
};

class IntroScreen : public CutsceneScreen {
    TARN_DECLARE_CLASS(IntroScreen)
    TARN_DECLARE_LUA_CLASS(IntroScreen)

public:
    IntroScreen() = default;

    static void RegisterLua();
};

// The load argument "<cutscene>[|<first scene>]": the cutscene's name and the
// zero-based index of the scene to show first (the number counts from 1; 0,
// below or missing give the first scene).
struct CutsceneArgument {
    TarnEngine::WString name;
    int32_t firstScene = 0;
};
CutsceneArgument ParseCutsceneArgument(const TarnEngine::WString& argument);
// The number after the name's first '_' ("CutScene_7" is 7); 0 without one.
int32_t ParseCutsceneNumber(const TarnEngine::WString& cutsceneName);
// Where a cutscene leads: the screen shown after it and that screen's load argument.
struct CutsceneExit {
    TarnEngine::WString screen;
    TarnEngine::WString argument;
};
CutsceneExit GetCutsceneExit(const TarnEngine::WString& cutsceneName);
// The detail of a cutscene's usage events: "Intro" for 1, the text of
// "Stage<n-1>" for 2 to 11, "Outro" for any other number.
TarnEngine::WString GetCutsceneUsageDetail(int32_t cutsceneNumber);
