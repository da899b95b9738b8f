#pragma once
// One splash screen's progress: fade in from the overlay colour, show the
// picture (for its wait time) or the video (until it stops), fade out, then
// mark the splash loop done. Every update counts as 1/60 s whatever the real
// time, and a click or key skips to the fade-out when the entry allows it.

#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/sound/ISound.h"
#include "engine/scene/instance/IInstanceEventHandler.h"
#include "engine/scene/ui/InputEvents.h"

namespace TarnEngine {

class SplashHandler : public IInstanceEventHandler, public IEventListener {
public:
    static constexpr float kUpdateSeconds = 1.0f / 60.0f;
    // Skips in the fade-in count only after this much of it.
    static constexpr float kSkipGraceSeconds = 0.1f;
    enum Phase : int32_t { eFadeIn = 0, eShowing = 1, eFadeOut = 2 };

    // Negative and non-finite times count as none.
    SplashHandler(bool* done, float fadeTime, float waitTime, bool isVideo, bool skippable, WeakRef<ISound> sound);

    // The container's update: advances the phase and sets the overlay's
    // opacity ("SplashScreenFading") and the sound's volume.
    void OnUpdated(WeakRef<Instance_Base> container) override;
    // Mouse-button-down, key-down and key-up skip, when allowed.
    void OnEvent(const Event_Base& event) override;

    Phase GetPhase() const { return m_phase; }
    float GetElapsed() const { return m_elapsed; }
    // The overlay's opacity for the current phase and time: 1 hides the
    // picture, 0 shows it; never a division by a zero fade time.
    float GetOverlayOpacity() const;

private:
    // The fade-out's share still to go, 0 to 1.
    float FadeShare() const;

    float m_fadeTime;
    float m_waitTime;
    float m_elapsed = 0.0f;
    bool* m_done;
    Phase m_phase = eFadeIn;
    bool m_isVideo;
    bool m_skippable;
    WeakRef<ISound> m_sound;
};

// The scale that makes a video of that size fill the layout; the last 8
// rows are the encoder's padding. A video too small to have them is scaled
// by its whole height, and one with no size is left unscaled.
void SplashVideoScale(int32_t layoutWidth, int32_t layoutHeight, int32_t videoWidth, int32_t videoHeight, float& scaleX,
                      float& scaleY);

}  // namespace TarnEngine
