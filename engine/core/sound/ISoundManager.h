#pragma once
// The engine's sound service. It reads the sound definitions (named sounds
// with their files, default volume, class and priority) and the sound classes
// from "Audio\\Audio.xml", plays sounds by name, sets class volumes, fades
// sounds in and out, and once per frame step tells the registered handlers
// about every sound that finished.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/base/Singleton.h"
#include "engine/core/base/StringT.h"
#include "engine/core/console/IConsoleHandler.h"
#include "engine/core/sound/ISound.h"

namespace TarnEngine {

class ISoundManager : public Singleton<ISoundManager>, public IConsoleHandler {
public:
    virtual ~ISoundManager() = default;

    // Starts the mixer with that many channels; a disabled manager plays into
    // the no-sound output. False when no mixer could be started.
    virtual bool Initialize(int32_t channelCount) = 0;
    // Reads "Audio\\Audio.xml": creates its classes anew and adds the sounds
    // not defined yet. False when the file cannot be had or an entry lacks a
    // required attribute; what was defined stays.
    virtual bool LoadDefinitions() = 0;
    // Switching restarts a running mixer on the output that fits (disabled:
    // the no-sound output). Playing sounds end; "Audio\\Audio.xml" is read
    // again if it was read, and class volumes and callback handlers stay.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;

    // Starts a defined sound; unique refuses (empty handle) while a sound of
    // that name plays. Empty when undefined, unloadable or without a channel.
    virtual WeakRef<ISound> PlaySound(const WString& name, bool loop, bool unique) = 0;
    // Plays a file, defining it under its own path first (class "default").
    virtual WeakRef<ISound> PlayFile(const WString& path, bool loop) = 0;
    // The first live sound of that name that is playing (or paused), or empty.
    virtual WeakRef<ISound> FindSound(const WString& name) = 0;
    // Appends every playing sound of the class; nothing for a class without a group.
    virtual void FindSounds(const WString& soundClass, std::vector<WeakRef<ISound>>& out) = 0;
    virtual void SetAllPaused(bool paused) = 0;
    virtual void SetClassPaused(const WString& soundClass, bool paused) = 0;
    // Mutes every live sound, and every sound started while muted.
    virtual void SetMuted(bool muted) = 0;
    virtual bool IsMuted() const = 0;
    // Stops the sounds, then tells the handlers about them.
    virtual void StopAll() = 0;
    virtual void StopClass(const WString& soundClass) = 0;
    // Nothing for a class without a group.
    virtual void SetGroupVolume(const WString& soundClass, float volume) = 0;
    // 1.0 for a class without a group.
    virtual float GetGroupVolume(const WString& soundClass) = 0;
    // The defined sound's class, default volume and priority; for an
    // undefined name: empty, 1.0 and −1.
    virtual WString GetSoundClass(const WString& name) const = 0;
    virtual float GetSoundVolume(const WString& name) const = 0;
    virtual int32_t GetSoundPriority(const WString& name) const = 0;
    // The per-frame step: the mixer, the finished sounds, the fades.
    virtual void Update() = 0;

    // A handler registered twice is told twice; removing drops every entry of it.
    virtual void AddAudioCallbackHandler(IAudioCallbackHandler* handler) = 0;
    virtual void RemoveAudioCallbackHandler(IAudioCallbackHandler* handler) = 0;

    // Volume ramps over duration seconds of frame steps; −1 arguments take
    // their defaults (FadeIn: 1.5 s, from the current volume, to 1.0; FadeOut:
    // 0.5 s, from the current volume, to 0.0). FadeIn starts the sound when
    // none of that name plays; FadeOut does so only with playWhenSilent. A
    // fade of the other direction in progress is turned around instead.
    virtual void FadeIn(const WString& name, float duration, float startVolume, float targetVolume, bool restart,
                        bool forceStartVolume, bool loop) = 0;
    virtual void FadeOut(const WString& name, float duration, float startVolume, float targetVolume, bool stopAtEnd,
                         bool playWhenSilent) = 0;

    // "audio.SetGroupVolume", "audio.getclassvolume", "audio.playsound",
    // "audio.setenabled" and "audio.setoutputlogenabled", for the console to
    // register with the manager as their handler.
    static std::span<const ConsoleCommand> ConsoleCommands();
    // Runs one of them: parts holds the dotted name, then the parameters.
    // Returns the line to print to the console, or empty.
    virtual WString RunConsoleFunction(const std::vector<WString>& parts) = 0;
    // Runs a console call and prints its reply on the console.
    void HandleConsoleFunction(const ConsoleCall& call) override;
};

// A new FMODManager, enabled and without a mixer until Initialize; the caller owns it.
ISoundManager* CreateSoundManager();

}  // namespace TarnEngine
