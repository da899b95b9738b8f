#pragma once
// Image sources: producers of frames that an image instance pulls each time
// it is drawn (videos and video playlists), and the listeners that hear when
// a video has finished.

#include <cstdint>
#include <vector>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

class ITheoraEventListener {
public:
    // The video playing the named file reached its end (after its end delay).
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
    // True when a new frame was delivered to the image.
    virtual bool Update() = 0;
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    // A paused source decodes nothing; its timing goes on.
    virtual void SetPaused(bool paused) { m_paused = paused; }
    virtual bool IsPaused() { return m_paused; }
    virtual void AddListener(ITheoraEventListener* listener) = 0;
    virtual void RemoveListener(ITheoraEventListener* listener) = 0;

protected:
    bool m_paused = false;
};

// Listeners (not owned), told in the order they were added.
class TheoraListenable {
public:
    void Add(ITheoraEventListener* listener);
    void Remove(ITheoraEventListener* listener);
    void Notify(const WString& fileName);

private:
    std::vector<ITheoraEventListener*> m_listeners;
};

}  // namespace TarnEngine
