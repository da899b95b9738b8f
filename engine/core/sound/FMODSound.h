#pragma once
// A sound playing on one mixer channel. It keeps its resource, and so its
// data, alive while it exists. A channel that ended or was taken for another
// sound leaves the sound finished; every call on it is then harmless.

#include "engine/core/sound/ISound.h"
#include "engine/core/sound/SoundResource.h"
#include "engine/platform/audio/Audio.h"

namespace TarnEngine {

// A named sound of "Audio\\Audio.xml" (or a file played by its path).
struct SoundDefinition {
    Ref<ResourceSound> resource;
    float defaultVolume = 1.0f;
    WString soundClass;
    int32_t priority = Platform::Audio::DefaultPriority;
};

class FMODSound : public ISound {
public:
    FMODSound(const WString& name, Platform::Audio::Channel channel, const SoundDefinition& definition);

    void SetPaused(bool paused) override;
    void SetMute(bool mute) override;
    void Stop() override;
    void SetVolume(float volume) override;
    float GetVolume() const override;
    void SetPan(float pan) override;
    float GetPan() const override;
    void SetFrequency(float frequency) override;
    float GetFrequency() const override;
    bool SetPosition(float seconds) override;
    float GetPosition() const override;
    bool SetLoopCount(int32_t count) override;
    int32_t GetLoopCount() const override;
    bool SetLoopPoints(float start, float end) override;
    bool IsPlaying() const override;
    bool IsFinished() const override;
    bool IsPaused() const override;
    const WString& GetName() const override { return m_name; }
    WString GetClass() const override { return m_definition.soundClass; }
    int32_t GetPriority() const override { return m_definition.priority; }

    // The volume the definition gives; SetVolume and GetVolume are relative to it.
    float GetDefaultVolume() const { return m_definition.defaultVolume; }
    const Ref<ResourceSound>& GetResource() const { return m_definition.resource; }

private:
    WString m_name;
    Platform::Audio::Channel m_channel;
    // As defined when the sound started.
    SoundDefinition m_definition;
};

}  // namespace TarnEngine
