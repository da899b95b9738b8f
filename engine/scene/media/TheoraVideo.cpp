/*
 * Decoded video frames are paced against the frame clock and written as 32-bit pixels into an
 * image. Play opens a fresh decoder and sizes the pixel buffer; an Update then counts down a hold,
 * waits for the next frame to fall due, or decodes, converts and delivers one. The pixel buffer
 * outlives the decoder, so the last frame stays readable once the file is closed. A colour and
 * mask pair drives two such videos that have no image of their own and merges their buffers into
 * one frame.
 */
#include "engine/scene/media/TheoraVideo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/core/time/FrameClock.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/media/TheoraDecoder.h"

namespace TarnEngine {

namespace {

// The frame clock's stepped time, as videos measure it.
float Now() {
    const FrameClock* clock = FrameClock::GetInstance();
    return clock ? float(clock->GetSteppedSeconds()) : 0.0f;
}

}  // namespace

// --- Listeners ---

void TheoraListenable::Add(ITheoraEventListener* listener) { m_listeners.push_back(listener); }

// Drops every entry of the listener, so one that was added twice is gone after a single call; an
// unknown listener changes nothing.
void TheoraListenable::Remove(ITheoraEventListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void TheoraListenable::Notify(const WString& fileName) {
    // A listener may remove itself while it is told.
    const std::vector<ITheoraEventListener*> listeners = m_listeners;
    // The loop walks the copy, so a listener removed by an earlier one in the same round is still
    // called and must stay alive until the round ends.
    for (ITheoraEventListener* listener : listeners) listener->OnVideoFinished(fileName);
}

// --- One video ---

aTheoraVideo::aTheoraVideo(const WeakRef<Instance_Image>& image, WString fileName, bool maskMode, bool alphaOnly)
    : m_maskMode(maskMode), m_alphaOnly(alphaOnly), m_fileName(std::move(fileName)), m_image(image) {}

// Defined here because the decoder's unique_ptr needs the complete TheoraDecoder type to delete
// it, and the header only declares that class.
aTheoraVideo::~aTheoraVideo() { Stop(); }

// Serves the first start and each new round of a loop. The member is set only after the headers
// were read, so a failed open leaves it null and a non-null decoder is ready for frames.
bool aTheoraVideo::OpenFromStart() {
    m_decoder.reset();
    FileSystemManager* files = FileSystemManager::GetInstance();
    Ref<StreamSourceCounted> stream = files ? files->Open(m_fileName) : Ref<StreamSourceCounted>();
    if (!stream || !stream->IsOpen()) {
        WriteLogLine(kLogResources, "video", "cannot open the video", m_fileName);
        return false;
    }
    auto decoder = std::make_unique<TheoraDecoder>(stream, m_fileName);
    if (!decoder->ReadHeaders()) return false;
    m_decoder = std::move(decoder);
    m_framesSinceStart = 0;
    return true;
}

bool aTheoraVideo::Play(bool loop, float endDelay) {
    Stop();
    if (!OpenFromStart()) return false;
    // The buffer follows the clip, so a clip of another size never overruns it.
    if (m_width != m_decoder->GetWidth() || m_height != m_decoder->GetHeight()) {
        m_width = m_decoder->GetWidth();
        m_height = m_decoder->GetHeight();
        m_pixels.assign(size_t(m_width) * m_height, 0);
    }
    // The alpha-only conversion replaces just the top byte of each pixel, so the colour bytes have
    // to be in the buffer before the first frame.
    if (m_alphaOnly) CopyImagePixels();
    m_frameDuration = m_decoder->GetFrameDuration();
    m_loop = loop;
    m_endDelay = endDelay;
    m_holdTime = 0.0f;
    m_lastFrameTime = Now();
    return true;
}

void aTheoraVideo::Stop() { m_decoder.reset(); }

bool aTheoraVideo::IsPlaying() { return m_decoder != nullptr || m_holdTime > 0.0f; }

int32_t aTheoraVideo::GetWidth() { return int32_t(m_width); }

int32_t aTheoraVideo::GetHeight() { return int32_t(m_height); }

bool aTheoraVideo::Update() {
    const float now = Now();
    // The last frame time moves along during the hold, so a loop's next frame is due one frame
    // duration after the hold ends.
    if (m_holdTime > 0.0f) {
        m_holdTime -= float(now - m_lastFrameTime);
        m_lastFrameTime = now;
        if (m_holdTime < 0.0f && !m_loop) Notify(m_fileName);
        return false;
    }
    if (!m_decoder) return false;
    const double elapsed = now - m_lastFrameTime;
    // A late frame keeps its remainder: with 0.04 s per frame and 0.10 s elapsed, the last frame
    // time becomes now minus 0.02 s, and the next frame is due 0.02 s later.
    if (elapsed < m_frameDuration) return false;
    // One frame per call: a late frame is shown late, never skipped.
    m_lastFrameTime = now - std::fmod(elapsed, double(m_frameDuration));
    // Time was already moved on above, so a paused video gathers no backlog. A pending or damaged
    // frame likewise waits for the next frame time while the old pixels stay.
    if (IsPaused() || !DecodeOneFrame()) return false;
    Deliver();
    return true;
}

bool aTheoraVideo::DecodeOneFrame() {
    TheoraDecoder::FrameResult result = m_decoder->DecodeFrame();
    if (result == TheoraDecoder::FrameResult::EndOfStream) {
        // A looping file that gave no frame since it was opened ends here; otherwise it would be
        // reopened again and again without showing anything.
        if (!m_loop || m_framesSinceStart == 0) {
            ReachEnd();
            return false;
        }
        if (!RestartLoop()) return false;
        result = m_decoder->DecodeFrame();
    }
    if (result != TheoraDecoder::FrameResult::Decoded) return false;
    ++m_framesSinceStart;
    const YuvPlanes& planes = m_decoder->GetPlanes();
    if (m_maskMode) ConvertMaskToPixels(planes, int32_t(m_width), int32_t(m_height), m_alphaOnly, m_pixels.data());
    else ConvertYuvToPixels(planes, int32_t(m_width), int32_t(m_height), m_pixels.data());
    return true;
}

// Starts the file over; with an end delay the last frame stays up for it
// first, so this call shows nothing new.
bool aTheoraVideo::RestartLoop() {
    const uint32_t width = m_width;
    const uint32_t height = m_height;
    // The pixel buffer was sized in Play, so a file that has another size on reopening ends the
    // video instead of being converted into it.
    if (!OpenFromStart() || m_decoder->GetWidth() != width || m_decoder->GetHeight() != height) {
        m_decoder.reset();
        ReachEnd();
        return false;
    }
    if (m_endDelay <= 0.0f) return true;
    m_holdTime = m_endDelay;
    return false;
}

// Closes the file; the end is reported now, or after the end delay.
void aTheoraVideo::ReachEnd() {
    // The decoder is closed before listeners hear of the end, so one that calls Play from its
    // callback keeps the decoder it has just started.
    m_decoder.reset();
    if (m_endDelay > 0.0f) m_holdTime = m_endDelay;
    else Notify(m_fileName);
}

// A mask over the image's own picture starts from its pixels; where the
// image's box and the clip differ in size, the overlap is taken.
void aTheoraVideo::CopyImagePixels() {
    Instance_Image* image = m_image.Get();
    uint32_t width = 0, height = 0;
    const std::unique_ptr<uint32_t[]> pixels = image ? image->ReadPixels(width, height) : nullptr;
    if (!pixels) return;
    // Rows are addressed with each side's own width. For an image of 50 x 80 and a clip of 64 x
    // 64, 50 pixels are copied in each of 64 rows.
    for (uint32_t y = 0; y < std::min(height, m_height); ++y) {
        std::copy_n(pixels.get() + size_t(y) * width, std::min(width, m_width), m_pixels.data() + size_t(y) * m_width);
    }
}

void aTheoraVideo::Deliver() {
    if (Instance_Image* image = m_image.Get()) image->WritePixels(m_pixels.data(), m_width, m_height);
}

// --- Colour and mask pair ---

aTheoraAVideo::aTheoraAVideo(const WeakRef<Instance_Image>& image, const WString& colourFile,
                             const WString& alphaFile)
    : m_colour(std::make_unique<aTheoraVideo>(WeakRef<Instance_Image>(), colourFile, false, false)),
      m_mask(std::make_unique<aTheoraVideo>(WeakRef<Instance_Image>(), alphaFile, true, false)),
      m_image(image) {}

aTheoraAVideo::~aTheoraAVideo() = default;

bool aTheoraAVideo::Play(bool loop, float endDelay) {
    const bool colour = m_colour->Play(loop, endDelay);
    const bool mask = m_mask->Play(loop, endDelay);
    if (!colour || !mask) {
        Stop();
        return false;
    }
    if (m_colour->GetWidth() != m_mask->GetWidth() || m_colour->GetHeight() != m_mask->GetHeight()) {
        WriteLogLine(kLogResources, "video", "the mask video's size differs from its colour video", m_mask->GetFileName());
        Stop();
        return false;
    }
    m_pixels.assign(m_colour->GetPixels().size(), 0);
    return true;
}

void aTheoraAVideo::Stop() {
    m_colour->Stop();
    m_mask->Stop();
}

bool aTheoraAVideo::IsPlaying() { return m_colour->IsPlaying(); }

bool aTheoraAVideo::Update() {
    if (IsPaused()) return false;
    // Both halves are updated before either result is tested; a short circuit would hold the mask
    // back whenever no colour frame came.
    const bool colour = m_colour->Update();
    const bool mask = m_mask->Update();
    if (!colour || !mask || m_pixels.size() != m_colour->GetPixels().size() ||
        m_pixels.size() != m_mask->GetPixels().size()) {
        return false;
    }
    const std::vector<uint32_t>& colours = m_colour->GetPixels();
    const std::vector<uint32_t>& levels = m_mask->GetPixels();
    // A mask pixel carries its level in each colour byte, and the shift keeps only the lowest.
    // Colour 0xFF102030 with mask 0xFF808080 gives 0x80102030.
    for (size_t i = 0; i < m_pixels.size(); ++i) m_pixels[i] = (colours[i] & 0x00FFFFFFu) | (levels[i] << 24);
    if (Instance_Image* image = m_image.Get()) {
        image->WritePixels(m_pixels.data(), uint32_t(GetWidth()), uint32_t(GetHeight()));
    }
    return true;
}

int32_t aTheoraAVideo::GetWidth() { return m_colour->GetWidth(); }

int32_t aTheoraAVideo::GetHeight() { return m_colour->GetHeight(); }

void aTheoraAVideo::SetPaused(bool paused) {
    IImageSource::SetPaused(paused);
    m_colour->SetPaused(paused);
    m_mask->SetPaused(paused);
}

// Only the colour half gets the listeners, so the end of a pair is not reported a second time by
// the mask.
void aTheoraAVideo::AddListener(ITheoraEventListener* listener) { m_colour->AddListener(listener); }

void aTheoraAVideo::RemoveListener(ITheoraEventListener* listener) { m_colour->RemoveListener(listener); }

// --- Factory ---

std::unique_ptr<IImageSource> CreateTheoraImageSource(const WeakRef<Instance_Image>& image, const WString& colourFile,
                                                      const WString& alphaFile) {
    if (!image.Get()) return nullptr;
    if (!colourFile.empty() && !alphaFile.empty()) return std::make_unique<aTheoraAVideo>(image, colourFile, alphaFile);
    if (!colourFile.empty()) return std::make_unique<aTheoraVideo>(image, colourFile, false, false);
    if (!alphaFile.empty()) return std::make_unique<aTheoraVideo>(image, alphaFile, true, true);
    return nullptr;
}

}  // namespace TarnEngine
