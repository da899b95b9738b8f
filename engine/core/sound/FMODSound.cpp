/*
 * Drives one mixer channel on behalf of one started sound. The channel's state is not cached: the
 * setters and getters of channel values first ask IsFinished, which combines IsPlaying and
 * IsPaused, so an ended channel is left alone and the caller gets a fixed fallback. Volumes are
 * scaled by the definition's default on the way in and out, and times cross between float seconds
 * and whole milliseconds.
 */
#include "engine/core/sound/FMODSound.h"

#include "engine/core/base/Numeric.h"

namespace TarnEngine {

using Platform::Audio::Result;
using Platform::Audio::TimeUnit;

namespace {

// Multiplies in double and drops the fraction: 1.2345 s becomes 1234 ms.
uint32_t ToMilliseconds(float seconds) { return TruncateClamped<uint32_t>(double(seconds) * 1000.0); }

}  // namespace

FMODSound::FMODSound(const WString& name, Platform::Audio::Channel channel, const SoundDefinition& definition)
    : m_name(name), m_channel(channel), m_definition(definition) {}

void FMODSound::SetPaused(bool paused) {
    if (!IsFinished()) m_channel.SetPaused(paused);
}

void FMODSound::SetMute(bool mute) {
    if (!IsFinished()) m_channel.SetMute(mute);
}

void FMODSound::Stop() {
    if (!IsFinished()) m_channel.Stop();
}

void FMODSound::SetVolume(float volume) {
    // With a default volume of 0.5, a volume of 0.8 sets the channel to 0.4, and GetVolume divides
    // that back to 0.8.
    if (!IsFinished()) m_channel.SetVolume(volume * GetDefaultVolume());
}

float FMODSound::GetVolume() const {
    float volume = -1.0f;
    if (!IsFinished()) m_channel.GetVolume(&volume);
    return volume / GetDefaultVolume();
}

void FMODSound::SetPan(float pan) {
    if (!IsFinished()) m_channel.SetPan(pan);
}

float FMODSound::GetPan() const {
    float pan = -1.0f;
    if (!IsFinished()) m_channel.GetPan(&pan);
    return pan;
}

void FMODSound::SetFrequency(float frequency) {
    if (!IsFinished()) m_channel.SetFrequency(frequency);
}

float FMODSound::GetFrequency() const {
    float frequency = 0.0f;
    if (!IsFinished()) m_channel.GetFrequency(&frequency);
    return frequency;
}

bool FMODSound::SetPosition(float seconds) {
    return !IsFinished() && m_channel.SetPosition(ToMilliseconds(seconds), TimeUnit::Ms) == Result::Ok;
}

float FMODSound::GetPosition() const {
    uint32_t milliseconds = 0;
    // A failed query also gives −1, so it cannot be mistaken for a sound at its start.
    if (IsFinished() || m_channel.GetPosition(&milliseconds, TimeUnit::Ms) != Result::Ok) return -1.0f;
    return float(milliseconds) / 1000.0f;
}

bool FMODSound::SetLoopCount(int32_t count) {
    return !IsFinished() && m_channel.SetLoopCount(count) == Result::Ok;
}

int32_t FMODSound::GetLoopCount() const {
    int count = 0;
    if (!IsFinished()) m_channel.GetLoopCount(&count);
    return count;
}

bool FMODSound::SetLoopPoints(float start, float end) {
    return !IsFinished() && m_channel.SetLoopPoints(ToMilliseconds(start), TimeUnit::Ms, ToMilliseconds(end),
                                                    TimeUnit::Ms) == Result::Ok;
}

// A channel that ended or was taken for another sound answers with an error
// and so counts as not playing.
bool FMODSound::IsPlaying() const {
    bool playing = false;
    return m_channel.IsPlaying(&playing) == Result::Ok && playing;
}

bool FMODSound::IsPaused() const {
    bool paused = false;
    return m_channel.GetPaused(&paused) == Result::Ok && paused;
}

// Both queries turn an error into false, so a lost channel ends up finished. Asking IsPaused as
// well keeps a paused sound alive whatever the mixer reports for playing.
bool FMODSound::IsFinished() const { return !IsPlaying() && !IsPaused(); }

}  // namespace TarnEngine
