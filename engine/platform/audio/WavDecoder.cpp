// WAV files: a RIFF container whose "fmt " chunk describes uncompressed PCM
// and whose "data" chunk holds the frames. Every size is checked against the
// bytes that are really there.
#include "engine/platform/audio/Decoder.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace TarnEngine::Platform::Audio::Detail {

namespace {

constexpr size_t RiffHeaderSize = 12;
constexpr size_t ChunkHeaderSize = 8;
constexpr size_t PcmFormatSize = 16;
constexpr uint16_t FormatPcm = 1;

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// The casts keep the shifts unsigned; a top byte of 128 or more shifted by 24 would not fit a
// signed int.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The optionals tell a chunk not yet seen from one that is present but empty. An empty data chunk
// counts as found, and OpenWav then refuses it for having no frames.
struct Chunks {
    std::optional<std::span<const uint8_t>> format;
    std::optional<std::span<const uint8_t>> samples;
};

// Finds the first "fmt " and "data" chunks. Scanning stops once both are
// found, so damage in trailing chunks does not matter; a chunk before them
// that runs past the end of the data makes the file bad.
Result FindChunks(std::span<const uint8_t> data, Chunks* chunks) {
    size_t offset = RiffHeaderSize;
    while (!(chunks->format && chunks->samples)) {
        // offset stays within the data, at first through the caller's length check and later
        // through the clamp below, so this subtraction cannot wrap. A 5-byte body at 20 moves
        // offset to 26. Running out of headers before both chunks are found ends here.
        if (data.size() - offset < ChunkHeaderSize) return Result::ErrFileBad;
        const uint8_t* header = data.data() + offset;
        const size_t body = offset + ChunkHeaderSize;
        const uint32_t size = Le32(header + 4);
        if (size > data.size() - body) return Result::ErrFileBad;
        const std::span<const uint8_t> chunk = data.subspan(body, size);
        if (std::memcmp(header, "fmt ", 4) == 0 && !chunks->format) chunks->format = chunk;
        if (std::memcmp(header, "data", 4) == 0 && !chunks->samples) chunks->samples = chunk;
        // Chunks are padded to an even size.
        offset = std::min(data.size(), body + size + (size & 1));
    }
    return Result::Ok;
}

class WavDecoder final : public Decoder {
public:
    WavDecoder(std::span<const uint8_t> samples, int channels, int sampleRate, int bytesPerSample)
        : m_samples(samples), m_bytesPerSample(bytesPerSample) {
        m_format.channels = channels;
        m_format.sampleRate = sampleRate;
        // FrameBytes reads m_format.channels, so channels must be set first. A trailing partial
        // frame is dropped: 10 bytes of 4-byte frames give 2.
        m_format.frames = uint32_t(samples.size() / FrameBytes());
    }

    uint32_t Read(int16_t* out, uint32_t frames) override {
        // m_position never exceeds m_format.frames, so the remainder cannot wrap; at the end it is
        // 0 and Read returns 0.
        const uint32_t count = std::min(frames, m_format.frames - m_position);
        const uint8_t* in = m_samples.data() + size_t(m_position) * FrameBytes();
        const size_t samples = size_t(count) * m_format.channels;
        // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512. 16-bit samples are already signed and only need their bytes joined.
        for (size_t i = 0; i < samples; ++i, in += m_bytesPerSample)
            out[i] = m_bytesPerSample == 1 ? int16_t((in[0] - 128) * 256) : int16_t(Le16(in));
        m_position += count;
        return count;
    }

    bool Seek(uint32_t frame) override {
        if (frame >= m_format.frames) return false;
        m_position = frame;
        return true;
    }

private:
    size_t FrameBytes() const { return size_t(m_format.channels) * m_bytesPerSample; }

    std::span<const uint8_t> m_samples;
    int m_bytesPerSample;
    uint32_t m_position = 0;
};

}  // namespace

Result OpenWav(std::span<const uint8_t> data, std::unique_ptr<Decoder>* decoder) {
    Chunks chunks;
    if (data.size() < RiffHeaderSize) return Result::ErrFileBad;
    if (const Result result = FindChunks(data, &chunks); result != Result::Ok) return result;
    // Longer format chunks pass; only their first 16 bytes are read.
    if (chunks.format->size() < PcmFormatSize) return Result::ErrFileBad;

    const uint8_t* format = chunks.format->data();
    const uint16_t tag = Le16(format);
    const uint16_t channels = Le16(format + 2);
    const uint32_t sampleRate = Le32(format + 4);
    const uint16_t blockAlign = Le16(format + 12);
    const uint16_t bits = Le16(format + 14);
    if (tag != FormatPcm || (bits != 8 && bits != 16) || (channels != 1 && channels != 2)) return Result::ErrFormat;
    if (sampleRate == 0 || sampleRate > uint32_t(MaxSampleRate)) return Result::ErrFormat;
    // 16-bit stereo must give 4. Since channels and bits were checked above, a match also means
    // blockAlign is not zero for the division below and equals what FrameBytes computes.
    if (blockAlign != channels * bits / 8) return Result::ErrFileBad;

    const size_t frames = chunks.samples->size() / blockAlign;
    if (frames == 0) return Result::ErrFileBad;
    // Checked before the WavDecoder constructor narrows the same quotient to uint32_t.
    if (frames > MaxFrames) return Result::ErrMemory;
    *decoder = std::make_unique<WavDecoder>(*chunks.samples, channels, int(sampleRate), bits / 8);
    return Result::Ok;
}

}  // namespace TarnEngine::Platform::Audio::Detail
