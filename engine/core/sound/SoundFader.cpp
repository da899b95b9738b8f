#include "engine/core/sound/SoundFader.h"

#include <algorithm>

#include "engine/core/sound/ISoundManager.h"

namespace TarnEngine {
namespace {

constexpr float kFrameSteps = 60.0f;  // frame steps per second
constexpr float kDefaultFadeInSeconds = 1.5f;
constexpr float kDefaultFadeOutSeconds = 0.5f;

float OrDefault(float value, float fallback) { return value == -1.0f ? fallback : value; }

// Change per frame step; a zero duration gets there in one step.
float StepOf(float duration, float start, float target) {
    return duration == 0.0f ? target - start : (target - start) / (duration * kFrameSteps);
}

void FinishFadeIn(ISound& sound, float target, bool) { sound.SetVolume(target); }

void FinishFadeOut(ISound& sound, float target, bool stopAtEnd) {
    if (stopAtEnd) sound.Stop();
    else sound.SetPaused(true);
    sound.SetVolume(target);
}

}  // namespace

void SoundFader::FadeIn(ISoundManager& sounds, const WString& name, float duration, float startVolume,
                        float targetVolume, bool restart, bool forceStartVolume, bool loop) {
    WeakRef<ISound> handle = sounds.FindSound(name);
    const bool wasPlaying = !handle.IsNull();
    if (!wasPlaying) handle = sounds.PlaySound(name, loop, false);
    ISound* sound = handle.Get();
    if (!sound || Find(m_fadeIns, sound) != m_fadeIns.end()) return;

    const float current = sound->GetVolume();
    duration = OrDefault(duration, kDefaultFadeInSeconds);
    startVolume = wasPlaying && !forceStartVolume ? current : OrDefault(startVolume, current);
    targetVolume = OrDefault(targetVolume, 1.0f);
    if (TurnAround(m_fadeOuts, m_fadeIns, sound, targetVolume, false)) return;

    if (wasPlaying) {
        if (current >= targetVolume && !forceStartVolume) return;
        if (restart) sound->SetPosition(0.0f);
        else sound->SetPaused(false);
        if (forceStartVolume) sound->SetVolume(startVolume);
    } else {
        sound->SetVolume(startVolume);
    }
    if (duration >= 0.0f && startVolume >= 0.0f && targetVolume >= 0.0f && startVolume < targetVolume)
        m_fadeIns.push_back({handle, StepOf(duration, startVolume, targetVolume), startVolume, targetVolume, false});
}

void SoundFader::FadeOut(ISoundManager& sounds, const WString& name, float duration, float startVolume,
                         float targetVolume, bool stopAtEnd, bool playWhenSilent) {
    WeakRef<ISound> handle = sounds.FindSound(name);
    if (handle.IsNull() && playWhenSilent) handle = sounds.PlaySound(name, false, false);
    ISound* sound = handle.Get();
    if (!sound || Find(m_fadeOuts, sound) != m_fadeOuts.end()) return;

    const float current = sound->GetVolume();
    duration = OrDefault(duration, kDefaultFadeOutSeconds);
    startVolume = OrDefault(startVolume, current);
    targetVolume = OrDefault(targetVolume, 0.0f);
    if (TurnAround(m_fadeIns, m_fadeOuts, sound, targetVolume, stopAtEnd)) return;

    // The volume stays until the first update moves it from the start value.
    if (duration >= 0.0f && startVolume >= 0.0f && targetVolume >= 0.0f && startVolume > targetVolume)
        m_fadeOuts.push_back({handle, StepOf(duration, startVolume, targetVolume), startVolume, targetVolume, stopAtEnd});
}

void SoundFader::Update() {
    Step(m_fadeIns, FinishFadeIn);
    Step(m_fadeOuts, FinishFadeOut);
}

SoundFader::Fades::iterator SoundFader::Find(Fades& fades, const ISound* sound) {
    return std::find_if(fades.begin(), fades.end(), [sound](const Fade& fade) { return fade.sound.Get() == sound; });
}

// A ramp that turns goes on from its current volume at the same speed; one
// that already stands beyond the new target in the new direction just ends.
bool SoundFader::TurnAround(Fades& from, Fades& to, const ISound* sound, float target, bool stopAtEnd) {
    const auto found = Find(from, sound);
    if (found == from.end()) return false;
    Fade fade = *found;
    from.erase(found);
    fade.target = target;
    if ((target - fade.current) * fade.step < 0.0f) {
        fade.step = -fade.step;
        fade.stopAtEnd = stopAtEnd;
        to.push_back(fade);
    }
    return true;
}

// Summing the step drifts by a few units in the last place, so a ramp counts
// as arrived within half a step of its target: it then takes exactly its
// duration's number of steps.
void SoundFader::Step(Fades& fades, void (*finish)(ISound& sound, float target, bool stopAtEnd)) {
    std::erase_if(fades, [finish](Fade& fade) {
        ISound* sound = fade.sound.Get();
        if (!sound || !sound->IsPlaying()) return true;
        fade.current += fade.step;
        if ((fade.target - fade.current) / fade.step > 0.5f) {
            sound->SetVolume(fade.current);
            return false;
        }
        fade.current = fade.target;
        finish(*sound, fade.target, fade.stopAtEnd);
        return true;
    });
}

}  // namespace TarnEngine
