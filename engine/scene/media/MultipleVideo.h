#pragma once
// A playlist of videos shown one after another in one image: entries sorted
// by their order key, each played a number of times with an optional sound,
// the whole list once or round and round. Scripts build it, attach it to an
// image (which then owns it) and start it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/lua/LuaObject.h"
#include "engine/scene/image/IImageSource.h"
#include "engine/scene/media/TheoraVideo.h"

namespace TarnEngine {

class Instance_Image;

class MultipleVideo : public IImageSource, public ITheoraEventListener, public LuaSubclass {
    TARN_DECLARE_CLASS(MultipleVideo)
    TARN_DECLARE_LUA_CLASS(MultipleVideo)

public:
    MultipleVideo();
    ~MultipleVideo() override;

    // Adds an entry (a play count below 1 adds nothing) and makes the first
    // entry by order key current.
    void AddVideoEntry(const WString& colourFile, const WString& alphaFile, const WString& soundName,
                       int32_t orderKey, int32_t playCount, float endDelay);
    // Shows the playlist in the image, which takes it over as its source.
    // False when the playlist already belongs to another live image.
    bool SetImage(Instance_Image* image);

    // Starts the current entry; the end delay argument is the entries' own.
    bool Play(bool loopAll, float unused) override;
    void Stop() override;
    bool IsPlaying() override;
    bool Update() override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    void SetPaused(bool paused) override;
    // Listeners hear of every play that finishes, before the next starts.
    void AddListener(ITheoraEventListener* listener) override { m_listeners.Add(listener); }
    void RemoveListener(ITheoraEventListener* listener) override { m_listeners.Remove(listener); }
    // Moves to the next play and starts it.
    void OnVideoFinished(const WString& fileName) override;

    // The current entry's colour file, or its alpha file without one; empty when none.
    WString GetCurrentFile() const;

    static void RegisterLua();

private:
    struct Entry {
        WString colourFile, alphaFile, soundName;
        std::unique_ptr<IImageSource> video;
        int32_t orderKey = 0;
        int32_t playCount = 0;
        float endDelay = 0.0f;
    };

    bool IsUsable() const;
    // The current entry's video, made on first use; null when none can be made.
    IImageSource* CurrentVideo();
    bool StartCurrent();
    void Advance();

    int32_t m_current = -1;
    int32_t m_remainingPlays = 0;
    std::vector<std::unique_ptr<Entry>> m_entries;
    WeakRef<Instance_Image> m_image;
    bool m_loopAll = false;
    TheoraListenable m_listeners;
};

}  // namespace TarnEngine
