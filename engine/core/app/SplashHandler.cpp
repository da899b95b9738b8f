/*
 * Drives a splash screen as a small state machine over one time value. OnUpdated advances the
 * phase, counting the time up in the fade-in and a picture's wait and down in the fade-out, then
 * sets the overlay's opacity from it. OnEvent may jump to the fade-out early. The end is reported
 * through a flag owned by the caller, which must outlive the handler.
 */
#include "engine/core/app/SplashHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/movie/Instance_Movie.h"

namespace TarnEngine {

namespace {

// A time from the data that a splash can reach: negative, infinite or
// not-a-number times would never end it, and count as none.
float Duration(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

}  // namespace

SplashHandler::SplashHandler(bool* done, float fadeTime, float waitTime, bool isVideo, bool skippable,
                             WeakRef<ISound> sound)
    : m_fadeTime(Duration(fadeTime)),
      m_waitTime(Duration(waitTime)),
      m_done(done),
      m_isVideo(isVideo),
      m_skippable(skippable),
      m_sound(std::move(sound)) {}

float SplashHandler::FadeShare() const {
    return m_fadeTime > 0.0f ? std::clamp(m_elapsed / m_fadeTime, 0.0f, 1.0f) : 0.0f;
}

// The fade-out counts down, so one formula serves both fades: with a fade time of 0.5, an elapsed
// time of 0.125 gives 0.75 in either direction.
float SplashHandler::GetOverlayOpacity() const {
    switch (m_phase) {
        case eFadeIn: return 1.0f - FadeShare();
        case eShowing: return 0.0f;
        case eFadeOut: return m_elapsed >= 0.0f ? 1.0f - FadeShare() : 1.0f;
    }
    return 1.0f;
}

void SplashHandler::OnUpdated(WeakRef<Instance_Base> container) {
    auto* movie = DynamicCast<Instance_Movie>(container.Get());
    switch (m_phase) {
        case eFadeIn:
            m_elapsed += kUpdateSeconds;
            // With no fade time the first update already ends the phase.
            if (m_elapsed >= m_fadeTime) {
                m_elapsed = 0.0f;
                m_phase = eShowing;
            }
            break;
        case eShowing: {
            bool over = false;
            if (m_isVideo) {
                auto* image = movie ? DynamicCast<Instance_Image>(movie->GetNamedChild(u"SplashScreen").Get()) : nullptr;
                IImageSource* video = image ? image->GetImageSource() : nullptr;
                // A missing container, picture or video counts as finished, so the splash cannot
                // hang on it.
                over = !video || !video->IsPlaying();
            } else {
                m_elapsed += kUpdateSeconds;
                over = m_elapsed >= m_waitTime;
            }
            if (over) {
                m_phase = eFadeOut;
                // The countdown starts from the full fade time, where the overlay is still clear.
                m_elapsed = m_fadeTime;
            }
            break;
        }
        case eFadeOut:
            m_elapsed -= kUpdateSeconds;
            if (m_elapsed >= 0.0f) {
                if (ISound* sound = m_sound.Get()) sound->SetVolume(FadeShare());
            } else {
                // Set only once the time falls below zero, after the overlay has closed.
                if (m_done) *m_done = true;
                if (ISound* sound = m_sound.Get()) sound->Stop();
            }
            break;
    }
    if (!movie) return;
    if (Instance_Base* overlay = movie->GetNamedChild(u"SplashScreenFading").Get()) {
        overlay->SetOpacity(GetOverlayOpacity());
    }
}

void SplashHandler::OnEvent(const Event_Base& event) {
    const bool counts = event.type == eEventMouseDown || event.type == eEventKeyDown || event.type == eEventKeyUp;
    if (!counts || !m_skippable) return;
    if (m_phase == eFadeIn && m_elapsed > kSkipGraceSeconds) {
        // The fade-out starts from the level the fade-in reached.
        m_phase = eFadeOut;
    } else if (m_phase == eShowing) {
        m_phase = eFadeOut;
        m_elapsed = m_fadeTime;
    }
}

void SplashVideoScale(int32_t layoutWidth, int32_t layoutHeight, int32_t videoWidth, int32_t videoHeight, float& scaleX,
                      float& scaleY) {
    constexpr int32_t kPaddingRows = 8;
    scaleX = scaleY = 1.0f;
    if (videoWidth <= 0 || videoHeight <= 0) return;
    // For a layout of 800 x 600 and a video of 640 x 488, 480 rows count and both scales are 1.25;
    // the last 8 rows fall below the layout.
    const int32_t shownHeight = videoHeight > kPaddingRows ? videoHeight - kPaddingRows : videoHeight;
    scaleX = float(layoutWidth) / float(videoWidth);
    scaleY = float(layoutHeight) / float(shownHeight);
}

}  // namespace TarnEngine
