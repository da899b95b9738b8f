/*
 * Plays a cutscene as a chain of scene movies, each named after the cutscene with a running
 * number. OnMessage must come before OnLoad, since it brings the name and the first scene.
 * PlayNextScene queues the darkening and ShowScene; the scene's frame labels then start and stop
 * sounds, and the chain moves on once both the timeline and the voice-over have ended, or on a
 * click. When no further scene exists, or on a skip, Finish reports once, starts the leaving fade
 * and stops the sounds; OnUpdate repeats a leave that had to wait for another fade.
 */
#include "game/screens/map/CutsceneScreen.h"

#include <iterator>
#include <limits>

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/core/time/TimeManager.h"
#include "engine/platform/CRandom.h"
#include "engine/scene/definition/DefinitionLibrary.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/data/GameData.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/TextLookup.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/Interpolators.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/ScreenChildren.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::ISound;
using TarnEngine::ISoundManager;
using TarnEngine::WeakRef;
using TarnEngine::WString;

TARN_IMPLEMENT_INSTANCE_CLASS(CutsceneScreen, PausebleScreen, u"CutsceneScreen", &CutsceneScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CutsceneScreen)
TARN_IMPLEMENT_INSTANCE_CLASS(IntroScreen, CutsceneScreen, u"IntroScreen", &IntroScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(IntroScreen)

namespace {

constexpr char16_t kSkipButton[] = u"SkipButton";
constexpr char16_t kDarkFade[] = u"DarkFade";
constexpr char16_t kNoFade[] = u"_nofade";
constexpr char16_t kNoStop[] = u"_nostop";
constexpr char16_t kStop[] = u"_stop";
constexpr char16_t kVoiceOvers[] = u"VoiceOvers";
constexpr float kSceneFadeSeconds = 0.25f;
constexpr float kCueFadeSeconds = 0.25f;
constexpr float kCutsceneMusicFadeSeconds = 1.0f;
constexpr float kTextSwapSeconds = 4.4f;
constexpr float kEffectSeconds = 0.4f;
// The intro and the outro have no music of their own.
constexpr int32_t kFirstMusicCutscene = 2;
constexpr int32_t kLastMusicCutscene = 11;
constexpr int32_t kCompleteCutsceneEvent = 3;
constexpr int32_t kSkipCutsceneEvent = 0;
// Three names stand twice each, so a draw by index keeps them equally likely.
constexpr const char16_t* kSceneEffects[] = {u"explosive_volcano", u"splash_red", u"explosive_1",
                                             u"explosive_volcano", u"splash_red", u"explosive_1"};

bool DefinitionExists(const WString& name) {
    TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance();
    return ui && ui->GetLibrary().Find(name) != nullptr;
}

void FadeSoundOut(const WString& name, float seconds) {
    if (CGameData* data = CGameData::GetInstance()) data->StopSoundWithFade(name, true, seconds);
}

// The text must be at least as long as the suffix, or the subtraction wraps round; the callers
// test with EndsWith first.
WString WithoutSuffix(const WString& text, size_t length) { return TarnEngine::WStringSlice(text, 0, text.size() - length); }

}  // namespace

void CutsceneScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<CutsceneScreen>("CutsceneScreen", PausebleScreen::LuaClassName());
}

void IntroScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<IntroScreen>("IntroScreen", CutsceneScreen::LuaClassName());
}

CutsceneArgument ParseCutsceneArgument(const WString& argument) {
    const std::vector<WString> parts = SplitString(argument, u'|', -1);
    CutsceneArgument parsed;
    if (!parts.empty()) parsed.name = parts[0];
    // Scenes count from 1 in the argument and from 0 here: "CutScene_3|4" gives firstScene 3, and
    // a number of 0 or below is raised to 1 and gives 0.
    if (parts.size() >= 2) parsed.firstScene = std::max(TarnEngine::WStringToInt(parts[1]), 1) - 1;
    return parsed;
}

int32_t ParseCutsceneNumber(const WString& cutsceneName) {
    const size_t underscore = cutsceneName.Find(u"_");
    if (underscore == WString::npos) return 0;
    // Everything after the underscore is read as the number, so "CutScene_12" gives 12; a name
    // without one gives 0, which is outside the range with music.
    return TarnEngine::WStringToInt(TarnEngine::WStringSlice(cutsceneName, underscore + 1, cutsceneName.size()));
}

CutsceneExit GetCutsceneExit(const WString& cutsceneName) {
    if (cutsceneName.EndsWith(u"11")) return {u"CutSceneScreen", u"CutScene_12"};
    if (cutsceneName.EndsWith(u"12")) return {u"credits", WString()};
    return {u"MapScreen", WString()};
}

WString GetCutsceneUsageDetail(int32_t cutsceneNumber) {
    if (cutsceneNumber == 1) return u"Intro";
    if (cutsceneNumber >= kFirstMusicCutscene && cutsceneNumber <= kLastMusicCutscene) {
        // Shifted by one because cutscene 1 is the intro: number 5 looks up "Stage4". Numbers
        // outside 1 to 11, 0 included, fall through to "Outro".
        return LookupTextByKey(u"Stage" + IntToString(cutsceneNumber - 1));
    }
    return u"Outro";
}

CutsceneScreen::CutsceneScreen() { SetTimeChannel(TarnEngine::GAME_TIME); }

CutsceneScreen::~CutsceneScreen() {
    // OnLoad registers this screen for sound events; without the removal the sound manager would
    // keep a pointer to a destroyed object.
    if (ISoundManager* sounds = ISoundManager::GetInstance()) sounds->RemoveAudioCallbackHandler(this);
}

void CutsceneScreen::OnMessage(const WString& message, const WString& argument) {
    if (message != u"OnLoad") return;
    const CutsceneArgument parsed = ParseCutsceneArgument(argument);
    m_cutsceneName = parsed.name;
    m_nextScene = parsed.firstScene;
    // Taken off the first-time list before a scene has played, so a skipped cutscene counts as
    // seen too.
    if (CGameData* data = CGameData::GetInstance()) data->TestFirstTimeList(kFirstTimeCutScene, m_cutsceneName, true);
}

void CutsceneScreen::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    Show(false);
    MoveTo(kLayoutCentreX, kLayoutCentreY);
    m_skipButton = WeakRef<CButtonControl>(FindChildButton(*this, kSkipButton));
    // A plain movie: made of its definition's own class, "DarkFade" would be a
    // screen transition of its own.
    m_darkFade = WeakRef<Instance_Movie>(DynamicCast<Instance_Movie>(
        CreateInstance(kDarkFade, kDarkFade, DynamicCast<TarnEngine::RInstanceClass>(Instance_Movie::StaticClass())).Get()));
    if (Instance_Movie* fade = m_darkFade.Get()) {
        // Order in depth: the skip button in front, the fade behind it, and ShowScene puts each
        // scene behind the fade, so the darkness covers the scene and leaves the button visible.
        if (CButtonControl* skip = m_skipButton.Get()) fade->MoveBehind(WeakRef<Instance_Base>(skip));
        fade->SetFrameFromLabel(u"hide");
        fade->SetOpacity(0.0f);
    }
    // Known before the first scene: a cutscene without scenes ends in it and
    // reports its number; its music then does not start at all.
    m_cutsceneNumber = ParseCutsceneNumber(m_cutsceneName);
    PlayNextScene();
    // The music is a sound with the cutscene's own name, which Finish uses again to fade it out.
    if (!m_finishReported && m_cutsceneNumber >= kFirstMusicCutscene && m_cutsceneNumber <= kLastMusicCutscene) {
        if (CGameData* data = CGameData::GetInstance()) data->PlaySoundWithVolume(m_cutsceneName, true, true, kCutsceneMusicFadeSeconds);
    }
    if (ISoundManager* sounds = ISoundManager::GetInstance()) sounds->AddAudioCallbackHandler(this);
}

// An action queued behind one that has just finished counts: it starts on the next pass.
bool CutsceneScreen::HasRunningActions() {
    if (GetLastQueued()) return true;
    const auto& actions = GetActions();
    // Finished actions can still stand in the list, so a list that is not empty does not by itself
    // mean that something runs.
    return std::any_of(actions.begin(), actions.end(), [](const THolder<CActionBase>& a) { return a && !a->IsFinished(); });
}

// A finished cutscene looks for no further scene; nor does one past the
// largest scene number, which an argument may name.
bool CutsceneScreen::PlayNextScene() {
    if (m_finishReported || HasRunningActions()) return false;
    m_fadeBetweenScenes = true;
    WString name;
    if (m_nextScene < std::numeric_limits<int32_t>::max()) {
        // With "CutScene_3" and m_nextScene 0 this gives "CutScene_3_1" and leaves m_nextScene at
        // 1. If that definition is missing, the name with "_nofade" is tried, and such a scene
        // comes on without darkening.
        name = m_cutsceneName + u"_" + IntToString(m_nextScene + 1);
        ++m_nextScene;
        if (!DefinitionExists(name)) {
            name += kNoFade;
            m_fadeBetweenScenes = false;
        }
    }
    if (name.empty() || !DefinitionExists(name)) {
        Finish(false);
        return false;
    }
    // The first scene has no predecessor to darken. For a later one the swap is queued behind the
    // fade, so it happens in the dark.
    if (m_scene && m_fadeBetweenScenes) {
        Queue(MakeFadeAction(WeakRef<Instance_Base>(m_darkFade.Get()), kSceneFadeSeconds, MakeDoLineStrategy(0.0f, 1.0f), false));
    }
    Queue(MakeExecuteAction1(KV::MakeDelegate(this, &CutsceneScreen::ShowScene), name));
    return true;
}

// By value: it runs from the action queue.
void CutsceneScreen::ShowScene(WString name) {
    if (Instance_Movie* old = m_scene.Get()) old->Delete();
    // Must come before the new scene's first cue, or it would cut that sound off too. Loops from
    // "_nostop" labels carry on into the next scene.
    StopCueSounds(false);
    m_scene = WeakRef<Instance_Movie>(DynamicCast<Instance_Movie>(CreateInstance(name, name).Get()));
    Instance_Movie* scene = m_scene.Get();
    if (!scene) {
        TarnEngine::WriteLogLine(TarnEngine::kLogUi, "cutscene", "scene is not a movie", name);
        return;
    }
    scene->SetEventHandler(this);
    if (Instance_Movie* fade = m_darkFade.Get()) scene->MoveBehind(WeakRef<Instance_Base>(fade));
    // Frame 0 is handled here by hand and OnFrameChanged leaves it out, so its sound starts once.
    HandleFrameCue(0);
    if (m_fadeBetweenScenes) {
        // Dark from the first frame on: the first scene has had no darkening step before it.
        if (Instance_Movie* fade = m_darkFade.Get()) fade->SetOpacity(1.0f);
        Queue(MakeFadeAction(WeakRef<Instance_Base>(m_darkFade.Get()), kSceneFadeSeconds, MakeDoLineStrategy(1.0f, 0.0f), false));
    }
    scene->SetPlaying(true);
    if (name.Find(u"11_14") != WString::npos) {
        SpawnSceneEffect();
    } else if (name.Find(u"6_8") != WString::npos) {
        // Text2 waits hidden until OnUpdate swaps it for Text1 after 4.4 seconds.
        if (Instance_Base* text = scene->FindChild(u"Text2").Get()) text->SetVisible(false);
        m_textSwapTimer = kTextSwapSeconds;
    }
}

void CutsceneScreen::HandleFrameCue(int32_t frame) {
    Instance_Movie* scene = m_scene.Get();
    if (!scene) return;
    const WString label = scene->GetLabelOfFrame(frame);
    if (label.empty()) return;
    ISoundManager* sounds = ISoundManager::GetInstance();
    if (!sounds) return;
    // The whole label is tried as a sound's name first; the suffixes count when no such sound
    // plays. A label "wind_nostop" then loops the sound "wind", and "wind_stop" fades it out.
    WeakRef<ISound> sound = sounds->PlaySound(label, false, false);
    if (ISound* played = sound.Get()) {
        m_cueSounds.push_back({sound, label});
        if (played->GetClass() == kVoiceOvers) m_currentVoiceOver = sound;
    } else if (label.EndsWith(kNoStop)) {
        sound = sounds->PlaySound(WithoutSuffix(label, std::size(kNoStop) - 1), false, false);
        if (ISound* loop = sound.Get()) {
            loop->SetLoopCount(-1);
            // Stored with its suffix, because StopCueSounds recognises by it the loops that
            // outlast a scene.
            m_cueSounds.push_back({sound, label});
        }
    } else if (label.EndsWith(kStop)) {
        const WString name = WithoutSuffix(label, std::size(kStop) - 1);
        if (sounds->FindSound(name)) FadeSoundOut(name, kCueFadeSeconds);
    }
}

void CutsceneScreen::StopCueSounds(bool all) {
    // Cleared before the fade-outs, so that OnSoundFinished does not take the end of a faded
    // voice-over as the signal to move on.
    m_currentVoiceOver = WeakRef<ISound>();
    std::erase_if(m_cueSounds, [all](const CueSound& cue) {
        ISound* sound = cue.sound.Get();
        if (!sound) return true;
        if (!all && cue.label.EndsWith(kNoStop)) return false;
        FadeSoundOut(sound->GetName(), kCueFadeSeconds);
        return true;
    });
}

void CutsceneScreen::OnFrameChanged(WeakRef<Instance_Base> sender) {
    Instance_Movie* scene = m_scene.Get();
    if (!scene || sender.Get() != scene) return;
    if (scene->GetFrame() > 0) HandleFrameCue(scene->GetFrame());
}

void CutsceneScreen::OnTimelineStop(WeakRef<Instance_Base> sender) {
    if (!m_scene || sender.Get() != m_scene.Get()) return;
    // A running voice-over holds the scene where its timeline stopped; OnSoundFinished moves on
    // when the voice ends. In either order, the later of the two events asks for the next scene.
    if (!m_currentVoiceOver) PlayNextScene();
}

void CutsceneScreen::OnSoundFinished(WeakRef<ISound> sound) {
    ISound* voice = m_currentVoiceOver.Get();
    if (!voice || sound.Get() != voice) return;
    m_currentVoiceOver = WeakRef<ISound>();
    Instance_Movie* scene = m_scene.Get();
    if (scene && !scene->GetPlaying()) PlayNextScene();
}

void CutsceneScreen::OnMouseDown(WeakRef<Instance_Base> sender, int32_t) {
    if (sender.Get() != this || HasRunningActions()) return;
    if (CButtonControl* skip = m_skipButton.Get()) {
        float x = 0.0f, y = 0.0f;
        if (Instance_Movie* root = TarnEngine::GetUIRoot().Get()) root->GetMousePosition(x, y);
        // A press on the skip button is left to its click; otherwise it would also call up the
        // next scene.
        if (skip->ContainsPoint(x, y)) return;
    }
    PlayNextScene();
}

void CutsceneScreen::OnButtonClick(TarnEngine::Button*) { Finish(true); }

void CutsceneScreen::Finish(bool skipped) {
    // Finish can run twice, say when skip is clicked after the last scene has ended; the flag
    // keeps the report to one and also stops PlayNextScene.
    if (!m_finishReported) {
        m_finishReported = true;
        if (UsageEvents* usage = UsageEvents::GetInstance()) {
            const WString detail = GetCutsceneUsageDetail(m_cutsceneNumber);
            if (skipped) {
                usage->CutsceneEvent(kSkipCutsceneEvent, detail);
            } else {
                usage->GameplayEvent(kCompleteCutsceneEvent, detail);
            }
        }
    }
    StartLeaving();
    FadeSoundOut(m_cutsceneName, kCutsceneMusicFadeSeconds);
    StopCueSounds(true);
}

// The screen may end inside the transition that opened it (a cutscene without
// scenes ends at its load, and the skip button works during the fade-out):
// the leave then waits for that transition, instead of being lost to its
// refusal and leaving the player on an empty screen.
bool CutsceneScreen::StartLeaving() {
    if (m_leaving) return true;
    const CutsceneExit exit = GetCutsceneExit(m_cutsceneName);
    m_leaving = StartDarkFade(GetName(), exit.screen, this, false, exit.argument) != nullptr;
    // A refused fade is retried just when another one is running; OnUpdate then calls again once
    // that one is gone.
    m_leavePending = !m_leaving && GetRunningFadeChanger() != nullptr;
    return m_leaving;
}

void CutsceneScreen::OnUpdate(float seconds) {
    PausebleScreen::OnUpdate(seconds);
    if (m_effectTimer > 0.0f) {
        m_effectTimer -= seconds;
        if (m_effectTimer <= 0.0f) {
            // Set to 0 before the call, because SpawnSceneEffect starts the timer anew. That
            // repeats the effect about every 0.4 seconds until a scene without "place" ends the
            // chain.
            m_effectTimer = 0.0f;
            SpawnSceneEffect();
        }
    }
    if (m_textSwapTimer > 0.0f) {
        m_textSwapTimer -= seconds;
        if (m_textSwapTimer <= 0.0f) {
            m_textSwapTimer = 0.0f;
            if (Instance_Movie* scene = m_scene.Get()) {
                if (Instance_Base* first = scene->FindChild(u"Text1").Get()) first->SetVisible(false);
                if (Instance_Base* second = scene->FindChild(u"Text2").Get()) second->SetVisible(true);
            }
        }
    }
    if (m_leavePending && !GetRunningFadeChanger()) StartLeaving();
}

void CutsceneScreen::SpawnSceneEffect() {
    Instance_Movie* scene = m_scene.Get();
    WeakRef<Instance_Base> place = scene ? scene->FindChild(u"place") : WeakRef<Instance_Base>();
    if (!place) return;
    const WString effect = kSceneEffects[TarnEngine::Platform::CrtRand() % std::size(kSceneEffects)];
    // The remainders give x from -512 to 511 and, on the next line, y from -484 to 83, both in the
    // scene's own coordinates.
    const float x = static_cast<float>(TarnEngine::Platform::CrtRand() % 1024 - 512);
    const float y = static_cast<float>(TarnEngine::Platform::CrtRand() % 568 - 384 - 100);
    if (Instance_Base* spawned = scene->CreateParticleEffect(effect, MakeAnimName(), x, y).Get()) spawned->MoveBehind(place);
    m_effectTimer = kEffectSeconds;
}

void CutsceneScreen::SetPause(BoardPauseType mask) {
    PausebleScreen::SetPause(mask);
    SetEventHandler(mask != kPauseNone ? nullptr : this);
    if (CButtonControl* skip = m_skipButton.Get()) skip->SetEnabled(mask == kPauseNone);
    // The scene's timeline stands still as well, so it reaches no further frame cues during the
    // pause.
    if (Instance_Movie* scene = m_scene.Get()) scene->SetPaused(mask != kPauseNone);
}
