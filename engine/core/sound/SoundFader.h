#pragma once
// Volume ramps that advance once per frame step. A sound has at most one
// fade-in and one fade-out; asking for the other direction while one runs
// turns that ramp around from where it is, at the same speed.

#include <vector>

#include "engine/core/sound/ISound.h"

namespace TarnEngine {

class ISoundManager;

class SoundFader {
public:
    // ISoundManager::FadeIn and FadeOut, with the manager that finds and plays the sounds.
    void FadeIn(ISoundManager& sounds, const WString& name, float duration, float startVolume, float targetVolume,
                bool restart, bool forceStartVolume, bool loop);
    void FadeOut(ISoundManager& sounds, const WString& name, float duration, float startVolume, float targetVolume,
                 bool stopAtEnd, bool playWhenSilent);
    // One step of every ramp; a ramp of d seconds reaches its target at step d × 60.
    void Update();

    size_t GetFadeInCount() const { return m_fadeIns.size(); }
    size_t GetFadeOutCount() const { return m_fadeOuts.size(); }

private:
    struct Fade {
        WeakRef<ISound> sound;
        float step = 0.0f;  // per update; negative for fading out
        float current = 0.0f;
        float target = 0.0f;
        bool stopAtEnd = false;
    };
    using Fades = std::vector<Fade>;

    static Fades::iterator Find(Fades& fades, const ISound* sound);
    // Moves the sound's ramp of the other list into `to` when it must turn
    // around towards the new target; true when the sound had one.
    static bool TurnAround(Fades& from, Fades& to, const ISound* sound, float target, bool stopAtEnd);
    // Steps the ramps of one list; finish is called for each that arrived.
    static void Step(Fades& fades, void (*finish)(ISound& sound, float target, bool stopAtEnd));

    Fades m_fadeIns;
    Fades m_fadeOuts;
};

}  // namespace TarnEngine
