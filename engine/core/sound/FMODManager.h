#pragma once
// The sound manager over the engine's mixer. Each sound class of
// "Audio\\Audio.xml" becomes a channel group whose volume the game sets; the
// group "default" always exists. Sounds whose class has no group play in the
// mixer's master group.

#include <map>
#include <memory>

#include "engine/core/sound/FMODSound.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/platform/audio/Audio.h"

namespace TarnEngine {

class SoundFader;
class XmlNode;

class FMODManager : public ISoundManager {
public:
    FMODManager();
    // Stops every sound and frees the mixer.
    ~FMODManager() override;

    bool Initialize(int32_t channelCount) override;
    bool LoadDefinitions() override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    WeakRef<ISound> PlaySound(const WString& name, bool loop, bool unique) override;
    WeakRef<ISound> PlayFile(const WString& path, bool loop) override;
    WeakRef<ISound> FindSound(const WString& name) override;
    void FindSounds(const WString& soundClass, std::vector<WeakRef<ISound>>& out) override;
    void SetAllPaused(bool paused) override;
    void SetClassPaused(const WString& soundClass, bool paused) override;
    void SetMuted(bool muted) override;
    bool IsMuted() const override { return m_muted; }
    void StopAll() override;
    void StopClass(const WString& soundClass) override;
    void SetGroupVolume(const WString& soundClass, float volume) override;
    float GetGroupVolume(const WString& soundClass) override;
    WString GetSoundClass(const WString& name) const override;
    float GetSoundVolume(const WString& name) const override;
    int32_t GetSoundPriority(const WString& name) const override;
    void Update() override;
    void AddAudioCallbackHandler(IAudioCallbackHandler* handler) override;
    void RemoveAudioCallbackHandler(IAudioCallbackHandler* handler) override;
    void FadeIn(const WString& name, float duration, float startVolume, float targetVolume, bool restart,
                bool forceStartVolume, bool loop) override;
    void FadeOut(const WString& name, float duration, float startVolume, float targetVolume, bool stopAtEnd,
                 bool playWhenSilent) override;
    WString RunConsoleFunction(const std::vector<WString>& parts) override;

    // Makes a mixer sound from a whole file of the file system, which data
    // then holds; false when the file cannot be read or decoded.
    bool CreateSoundFromFile(const WString& path, bool streaming, Platform::Audio::Sound* sound,
                             Ref<MemoryRegionCounted>* data);

    // The mixer, for tests that listen to its output; null without one.
    Platform::Audio::System* GetSystem() const { return m_system.get(); }
    bool IsDefined(const WString& name) const { return m_definitions.contains(name); }
    // The class has a channel group.
    bool HasClass(const WString& soundClass) const { return m_groups.contains(soundClass); }
    // A switch for the console; nothing else looks at it.
    void SetOutputLogEnabled(bool enabled) { m_outputLog = enabled; }
    bool IsOutputLogEnabled() const { return m_outputLog; }
    // The fader made by Initialize, or null.
    SoundFader* GetFader() const { return m_fader.get(); }

private:
    bool StartSystem(Platform::Audio::OutputType output);
    void Release();
    bool AddClass(const XmlNode& classDef);
    void AddSound(const XmlNode& sound);
    // Drops the sounds that finished and tells the handlers about each.
    void PassFinished();
    void Notify(const Ref<FMODSound>& sound);
    void UnloadIdleStream(const Ref<ResourceSound>& resource);
    Platform::Audio::ChannelGroup FindGroup(const WString& soundClass) const;
    const SoundDefinition* FindDefinition(const WString& name) const;

    // Started sounds in the order they were started.
    std::vector<Ref<FMODSound>> m_liveSounds;
    std::map<WString, SoundDefinition> m_definitions;
    std::vector<IAudioCallbackHandler*> m_handlers;
    std::unique_ptr<SoundFader> m_fader;
    std::unique_ptr<Platform::Audio::System> m_system;
    std::map<WString, Platform::Audio::ChannelGroup> m_groups;
    Platform::Audio::ChannelGroup m_defaultGroup;
    int32_t m_channelCount = 0;
    bool m_enabled = true;
    bool m_muted = false;
    // "Audio\\Audio.xml" was read, so a restarted mixer reads it again.
    bool m_definitionsRead = false;
    bool m_outputLog = false;
};

}  // namespace TarnEngine
