#pragma once
// A playing sound and the interface of those who want to hear when sounds end.
// The sound manager owns every playing sound; everyone else holds a
// WeakRef<ISound>, which reads empty once the sound has finished and the
// manager let go of it.

#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"

namespace TarnEngine {

// Once a sound IsFinished, its setters do nothing (those that answer bool
// answer false) and its getters give the values noted as "finished".
class ISound : public Referenced {
public:
    virtual void SetPaused(bool paused) = 0;
    // A muted sound goes on playing in silence.
    virtual void SetMute(bool mute) = 0;
    virtual void Stop() = 0;
    // Relative to the sound's default volume: 1 plays it as defined.
    virtual void SetVolume(float volume) = 0;
    // Relative to the default volume; finished: −1 divided by the default volume.
    virtual float GetVolume() const = 0;
    // −1 left, 0 centre, 1 right.
    virtual void SetPan(float pan) = 0;
    // Finished: −1.
    virtual float GetPan() const = 0;
    // Playback rate in Hz.
    virtual void SetFrequency(float frequency) = 0;
    // Finished: 0.
    virtual float GetFrequency() const = 0;
    // Seconds from the start, to the millisecond; false when refused.
    virtual bool SetPosition(float seconds) = 0;
    // Finished: −1.
    virtual float GetPosition() const = 0;
    // Loops still to play: −1 forever, 0 none.
    virtual bool SetLoopCount(int32_t count) = 0;
    // Finished: 0.
    virtual int32_t GetLoopCount() const = 0;
    // The looped section in seconds.
    virtual bool SetLoopPoints(float start, float end) = 0;
    // A paused sound counts as playing.
    virtual bool IsPlaying() const = 0;
    // Neither playing nor paused: it ended, was stopped or lost its channel.
    virtual bool IsFinished() const = 0;
    virtual bool IsPaused() const = 0;
    // The name it was played under.
    virtual const WString& GetName() const = 0;
    virtual WString GetClass() const = 0;
    virtual int32_t GetPriority() const = 0;
};

// Told by the sound manager, on the main thread, about every sound that
// finished. During the call the handle still reads the sound.
class IAudioCallbackHandler {
public:
    virtual void OnSoundFinished(WeakRef<ISound> sound) = 0;

protected:
    ~IAudioCallbackHandler() = default;
};

}  // namespace TarnEngine
