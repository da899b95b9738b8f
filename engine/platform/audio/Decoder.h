#pragma once
// Decoders of sound files held in memory, to interleaved 16-bit frames.

#include "engine/platform/audio/Audio.h"

#include <cstdint>
#include <memory>
#include <span>

namespace TarnEngine::Platform::Audio::Detail {

// Longest sound, in frames, that positions and lengths can express.
inline constexpr uint32_t MaxFrames = 0x7fffffff;
// Highest sample rate a file may declare.
inline constexpr int MaxSampleRate = 1'000'000;

struct PcmFormat {
    int channels = 0;  // 1 or 2
    int sampleRate = 0;
    uint32_t frames = 0;  // as the file declares it; decoding may end sooner on damaged data
};

class Decoder {
public:
    virtual ~Decoder() = default;
    const PcmFormat& Format() const { return m_format; }
    // Decodes up to frames frames from the current position into out; fewer
    // only at the end of the data or where it is damaged.
    virtual uint32_t Read(int16_t* out, uint32_t frames) = 0;
    // Moves to a frame before the declared end; false when the data cannot.
    virtual bool Seek(uint32_t frame) = 0;

protected:
    PcmFormat m_format;
};

// Opens WAV ("RIFF"…"WAVE") or Ogg Vorbis ("OggS") data, told by its first
// bytes. The decoder reads the bytes in place: they must outlive it.
Result OpenDecoder(std::span<const uint8_t> data, std::unique_ptr<Decoder>* decoder);

Result OpenWav(std::span<const uint8_t> data, std::unique_ptr<Decoder>* decoder);
Result OpenVorbis(std::span<const uint8_t> data, std::unique_ptr<Decoder>* decoder);

}  // namespace TarnEngine::Platform::Audio::Detail
