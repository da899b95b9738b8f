#pragma once
// Ogg Theora videos played into an image instance. aTheoraVideo decodes one
// file at the pace of its frame rate against the frame clock, holds its last
// frame for an end delay, loops or reports its end; in mask mode it turns
// brightness into grey levels, or with alpha only into the alpha of the
// image's own pixels. aTheoraAVideo pairs a colour video with a mask video
// of the same size and delivers the colour frames with the mask as alpha.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/scene/image/IImageSource.h"

namespace TarnEngine {

class Instance_Image;
class TheoraDecoder;

// Listeners (not owned), told in the order they were added.
class TheoraListenable {
public:
    void Add(ITheoraEventListener* listener);
    void Remove(ITheoraEventListener* listener);
    void Notify(const WString& fileName);

private:
    std::vector<ITheoraEventListener*> m_listeners;
};

class aTheoraVideo : public IImageSource, public TheoraListenable {
public:
    // An empty image makes a video that only decodes (the halves of a pair).
    aTheoraVideo(const WeakRef<Instance_Image>& image, WString fileName, bool maskMode, bool alphaOnly);
    ~aTheoraVideo() override;

    // Opens the file and reads its headers; true when the file is open.
    bool Play(bool loop, float endDelay) override;
    // Closes the file and frees the decoder.
    void Stop() override;
    // The file is open or the end delay is running.
    bool IsPlaying() override;
    // Decodes at most one frame, when one is due; true when one was decoded.
    bool Update() override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    void AddListener(ITheoraEventListener* listener) override { Add(listener); }
    void RemoveListener(ITheoraEventListener* listener) override { Remove(listener); }

    // The last decoded frame, width x height pixels (empty before Play).
    const std::vector<uint32_t>& GetPixels() const { return m_pixels; }
    const WString& GetFileName() const { return m_fileName; }

private:
    bool OpenFromStart();
    bool DecodeOneFrame();
    bool RestartLoop();
    void ReachEnd();
    void CopyImagePixels();
    void Deliver();

    bool m_maskMode;
    bool m_alphaOnly;
    std::unique_ptr<TheoraDecoder> m_decoder;
    bool m_loop = false;
    float m_frameDuration = 0.0f;
    std::vector<uint32_t> m_pixels;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    WString m_fileName;
    double m_lastFrameTime = 0.0;
    float m_endDelay = 0.0f;
    float m_holdTime = 0.0f;
    int32_t m_framesSinceStart = 0;
    WeakRef<Instance_Image> m_image;
};

class aTheoraAVideo : public IImageSource {
public:
    aTheoraAVideo(const WeakRef<Instance_Image>& image, const WString& colourFile, const WString& alphaFile);
    ~aTheoraAVideo() override;

    // Both halves started and have one size; a size mismatch is logged and
    // refused.
    bool Play(bool loop, float endDelay) override;
    void Stop() override;
    bool IsPlaying() override;
    // True when both halves decoded a frame and the pair was delivered.
    bool Update() override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    void SetPaused(bool paused) override;
    void AddListener(ITheoraEventListener* listener) override;
    void RemoveListener(ITheoraEventListener* listener) override;

    // The last combined frame.
    const std::vector<uint32_t>& GetPixels() const { return m_pixels; }

private:
    std::unique_ptr<aTheoraVideo> m_colour;
    std::unique_ptr<aTheoraVideo> m_mask;
    WeakRef<Instance_Image> m_image;
    std::vector<uint32_t> m_pixels;
};

// The video of an image: a pair when both files are named, a colour video
// for the colour file alone, an alpha-only mask for the alpha file alone;
// null when the image is gone or no file is named.
std::unique_ptr<IImageSource> CreateTheoraImageSource(const WeakRef<Instance_Image>& image, const WString& colourFile,
                                                      const WString& alphaFile);

// The video source for an image, as splash screens, nuggets and playlists
// make it; the caller attaches it with Instance_Image::SetImageSource.
inline std::unique_ptr<IImageSource> CreateVideo(const WeakRef<Instance_Image>& image, const WString& colourFile,
                                                 const WString& alphaFile) {
    return CreateTheoraImageSource(image, colourFile, alphaFile);
}

}  // namespace TarnEngine
