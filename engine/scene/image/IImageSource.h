#pragma once
// A source of frames for an image instance (videos and video playlists). The
// image owns its source and calls Update each time it is drawn; the source
// delivers a due frame through Instance_Image::WritePixels.

#include <cstdint>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

// Told when a video has played to its end.
class ITheoraEventListener {
public:
    virtual void OnVideoFinished(const WString& fileName) = 0;
    virtual ~ITheoraEventListener() = default;
};

class IImageSource {
public:
    virtual ~IImageSource() = default;
    // Starts from the beginning; false when the source cannot play.
    virtual bool Play(bool loop, float endDelay) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // Brings the image up to date; true when a new frame was delivered.
    virtual bool Update() = 0;
    // Frame size in pixels.
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    virtual void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }
    // Listeners are not owned.
    virtual void AddListener(ITheoraEventListener* listener) = 0;
    virtual void RemoveListener(ITheoraEventListener* listener) = 0;

protected:
    bool m_paused = false;
};

}  // namespace TarnEngine
