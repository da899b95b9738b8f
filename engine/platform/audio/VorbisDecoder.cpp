// Ogg Vorbis through libvorbisfile, reading the file from memory through
// callbacks.
#include "engine/platform/audio/Decoder.h"

#include <vorbis/vorbisfile.h>

#include <bit>
#include <cstdio>
#include <cstring>

namespace TarnEngine::Platform::Audio::Detail {

namespace {

constexpr int BytesPerSample = 2;
constexpr int HostIsBigEndian = std::endian::native == std::endian::big ? 1 : 0;

struct MemoryFile {
    std::span<const uint8_t> data;
    size_t position = 0;
};

// Returns whole items, as fread does: with 10 bytes left, a request for 5 items of 4 copies 8
// bytes and returns 2. The remainder cannot wrap, because neither this function nor SeekMemory
// moves position past the end. At the end it returns 0, which vorbisfile takes as end of file.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    const size_t items = std::min(count, (file->data.size() - file->position) / size);
    std::memcpy(out, file->data.data() + file->position, items * size);
    file->position += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(source);
    const ogg_int64_t size = ogg_int64_t(file->data.size());
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(file->position) : size;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    // Compares offset with the distance to either end before adding, so a huge offset cannot
    // overflow. With 100 bytes and position 40, SEEK_CUR accepts -40 to 60; landing exactly on the
    // end is allowed, and a refused seek leaves position alone.
    if (offset < -base || offset > size - base) return -1;
    file->position = size_t(base + offset);
    return 0;
}

long TellMemory(void* source) { return long(static_cast<MemoryFile*>(source)->position); }

class VorbisDecoder final : public Decoder {
public:
    // Keeps only a view: the caller's bytes must outlive the decoder.
    explicit VorbisDecoder(std::span<const uint8_t> data) { m_file.data = data; }
    ~VorbisDecoder() override {
        if (m_open) ov_clear(&m_vorbis);
    }
    // vorbisfile keeps the address of m_file as its data source, so a copy would read through the
    // original object.
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    Result Open() {
        const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
        if (ov_open_callbacks(&m_file, &m_vorbis, nullptr, 0, callbacks) != 0) return Result::ErrFileBad;
        // Set before the checks that follow, so that a file they reject still has its vorbisfile
        // state released by the destructor.
        m_open = true;
        // Chained files must keep one layout throughout, since frames are
        // handed out interleaved with one channel count and rate.
        const vorbis_info* first = ov_info(&m_vorbis, 0);
        if (!first) return Result::ErrFileBad;
        for (long link = 1; link < ov_streams(&m_vorbis); ++link) {
            const vorbis_info* info = ov_info(&m_vorbis, int(link));
            if (!info || info->channels != first->channels || info->rate != first->rate) return Result::ErrFormat;
        }
        if (first->channels != 1 && first->channels != 2) return Result::ErrFormat;
        if (first->rate <= 0 || first->rate > MaxSampleRate) return Result::ErrFormat;
        // -1 asks for the total over all links, which matches the frame numbers Seek passes to
        // ov_pcm_seek.
        const ogg_int64_t frames = ov_pcm_total(&m_vorbis, -1);
        if (frames <= 0) return Result::ErrFileBad;
        if (frames > ogg_int64_t(MaxFrames)) return Result::ErrMemory;
        m_format = {first->channels, int(first->rate), uint32_t(frames)};
        // Opening a chained file can leave decoding at the start of its last
        // link; playback must begin with the first.
        if (ov_pcm_seek(&m_vorbis, 0) != 0) return Result::ErrFileBad;
        return Result::Ok;
    }

    uint32_t Read(int16_t* out, uint32_t frames) override {
        const size_t frameBytes = size_t(m_format.channels) * BytesPerSample;
        char* bytes = reinterpret_cast<char*>(out);
        size_t wanted = size_t(frames) * frameBytes;
        size_t done = 0;
        // One ov_read call may return fewer bytes than asked for, so the loop runs until the
        // request is full. Each request is capped at 65536 bytes, or 16384 stereo frames, which
        // also fits the int parameter.
        while (done < wanted) {
            int link = 0;
            const long got = ov_read(&m_vorbis, bytes + done, int(std::min<size_t>(wanted - done, 1 << 16)),
                                     HostIsBigEndian, BytesPerSample, 1, &link);
            // A hole in the data is skipped; anything else ends decoding.
            if (got == OV_HOLE) continue;
            if (got <= 0) break;
            done += size_t(got);
        }
        return uint32_t(done / frameBytes);
    }

    // The position after the last frame is refused: with 1000 frames, 999 is the highest that
    // works.
    bool Seek(uint32_t frame) override { return frame < m_format.frames && ov_pcm_seek(&m_vorbis, frame) == 0; }

private:
    MemoryFile m_file;
    OggVorbis_File m_vorbis{};
    bool m_open = false;
};

}  // namespace

Result OpenVorbis(std::span<const uint8_t> data, std::unique_ptr<Decoder>* decoder) {
    auto vorbis = std::make_unique<VorbisDecoder>(data);
    // On failure *decoder is left untouched and the rejected object is destroyed here.
    if (const Result result = vorbis->Open(); result != Result::Ok) return result;
    *decoder = std::move(vorbis);
    return Result::Ok;
}

}  // namespace TarnEngine::Platform::Audio::Detail
