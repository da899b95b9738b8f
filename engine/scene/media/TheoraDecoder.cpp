/*
 * Turns an Ogg file into decoded video planes, at most one frame per request. Bytes go in blocks
 * from the file into the sync object, come out as pages, are gathered into packets by the stream
 * object and end in the Theora decoder. ReadHeaders has to succeed before DecodeFrame gives
 * anything; calling it again starts over from the beginning of the file. m_state outlives
 * ReadHeaders only if that succeeded, and without it the size and frame-time getters return 0.
 */
#include "engine/scene/media/TheoraDecoder.h"

#include <theora/theora.h>

#include <cstring>

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"

namespace TarnEngine {

namespace {
constexpr const char* kTag = "video";
}

// The libogg and libtheora objects of one open stream, cleared in the
// reverse order of their set-up.
struct TheoraDecoder::State {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    ogg_page page{};
    ogg_packet packet{};
    theora_info info{};
    theora_comment comment{};
    theora_state decoder{};
    // Each flag is set once its object is set up, so the destructor clears only what exists.
    bool streamReady = false;
    bool decoderReady = false;

    State() {
        ogg_sync_init(&sync);
        theora_info_init(&info);
        theora_comment_init(&comment);
    }
    ~State() {
        if (decoderReady) theora_clear(&decoder);
        if (streamReady) ogg_stream_clear(&stream);
        theora_comment_clear(&comment);
        theora_info_clear(&info);
        ogg_sync_clear(&sync);
    }
};

TheoraDecoder::TheoraDecoder(Ref<StreamSourceCounted> stream, WString name)
    : m_stream(std::move(stream)), m_name(std::move(name)) {}

TheoraDecoder::~TheoraDecoder() = default;

bool TheoraDecoder::FeedBlock() {
    if (!m_stream || !m_stream->IsOpen()) return false;
    char* buffer = ogg_sync_buffer(&m_state->sync, kBlockSize);
    if (!buffer) return false;
    uint32_t read = 0;
    m_stream->ReadAt(m_offset, buffer, kBlockSize, &read);
    if (read == 0) return false;
    m_offset += read;
    ogg_sync_wrote(&m_state->sync, long(read));
    return true;
}

bool TheoraDecoder::ReadHeaders() {
    m_state = std::make_unique<State>();
    m_offset = 0;
    // The old planes pointed into the decoder that was just destroyed with the previous state.
    m_planes = {};
    if (!FindTheoraStream() || !ReadRemainingHeaders() || !CheckHeader()) {
        m_state.reset();
        return false;
    }
    if (theora_decode_init(&m_state->decoder, &m_state->info) != 0) {
        WriteLogLine(kLogResources, kTag, "the video decoder refused the stream", m_name);
        m_state.reset();
        return false;
    }
    m_state->decoderReady = true;
    return true;
}

// Each beginning-of-stream page opens a trial stream; the first whose first
// packet is a Theora header is kept. The first other page ends the search.
bool TheoraDecoder::FindTheoraStream() {
    State& s = *m_state;
    for (int32_t blocks = 0; blocks < kMaxHeaderBlocks; ++blocks) {
        if (!FeedBlock()) break;
        while (ogg_sync_pageout(&s.sync, &s.page) > 0) {
            if (!ogg_page_bos(&s.page)) {
                if (!s.streamReady) {
                    WriteLogLine(kLogResources, kTag, "no Theora stream in the video", m_name);
                    return false;
                }
                // This page may belong to another stream in the file; libogg refuses one whose
                // serial number does not match.
                ogg_stream_pagein(&s.stream, &s.page);
                return true;
            }
            ogg_stream_state trial;
            ogg_stream_init(&trial, ogg_page_serialno(&s.page));
            ogg_stream_pagein(&trial, &s.page);
            const bool hasPacket = ogg_stream_packetout(&trial, &s.packet) == 1;
            // The test of streamReady comes first so that a second Theora stream cannot overwrite
            // the info already read.
            if (!s.streamReady && hasPacket && theora_decode_header(&s.info, &s.comment, &s.packet) >= 0) {
                // The plain copy takes over trial's buffers, so trial must not be cleared on this
                // path.
                s.stream = trial;
                s.streamReady = true;
            } else {
                ogg_stream_clear(&trial);
            }
        }
    }
    WriteLogLine(kLogResources, kTag, "the video ends before its data", m_name);
    return false;
}

bool TheoraDecoder::ReadRemainingHeaders() {
    State& s = *m_state;
    // FindTheoraStream has already taken the first of Theora's three headers. Stopping at exactly
    // three leaves the first frame packet in the stream for DecodeFrame.
    int32_t headers = 1;
    int32_t blocks = 0;
    while (headers < 3) {
        const int result = ogg_stream_packetout(&s.stream, &s.packet);
        if (result < 0 || (result > 0 && theora_decode_header(&s.info, &s.comment, &s.packet) != 0)) {
            WriteLogLine(kLogResources, kTag, "bad video header", m_name);
            return false;
        }
        if (result > 0) {
            ++headers;
            continue;
        }
        // Pages already buffered are used up before another block is read; only block reads count
        // towards the limit.
        if (ogg_sync_pageout(&s.sync, &s.page) > 0) {
            ogg_stream_pagein(&s.stream, &s.page);
        } else if (++blocks > kMaxHeaderBlocks || !FeedBlock()) {
            WriteLogLine(kLogResources, kTag, "the video ends inside its headers", m_name);
            return false;
        }
    }
    return true;
}

// The picture (frame_width x frame_height at offset_x, offset_y from the top
// left) lies inside the coded frame (width x height, padded to multiples of 16).
bool TheoraDecoder::CheckHeader() {
    const theora_info& info = m_state->info;
    // The 64-bit sums keep a huge offset from wrapping: 4294967290 + 16 would be 10 in 32 bits and
    // pass as inside the frame.
    const bool sizeOk = info.width > 0 && info.height > 0 && info.width <= kMaxFrameSide &&
                        info.height <= kMaxFrameSide && info.frame_width > 0 && info.frame_height > 0 &&
                        uint64_t(info.offset_x) + info.frame_width <= info.width &&
                        uint64_t(info.offset_y) + info.frame_height <= info.height;
    // GetFrameDuration divides by the numerator, so zero is refused here.
    const bool rateOk = info.fps_numerator > 0 && info.fps_denominator > 0;
    const bool layoutOk = info.pixelformat == OC_PF_420 || info.pixelformat == OC_PF_422 ||
                          info.pixelformat == OC_PF_444;
    if (sizeOk && rateOk && layoutOk) return true;
    WriteLogLine(kLogResources, kTag,
                 !sizeOk   ? "unsupported video frame size"
                 : !rateOk ? "the video has no frame rate"
                           : "unsupported video chroma layout",
                 m_name);
    return false;
}

TheoraDecoder::FrameResult TheoraDecoder::DecodeFrame() {
    if (!m_state || !m_state->decoderReady) return FrameResult::EndOfStream;
    State& s = *m_state;
    int32_t blocks = 0;
    int result;
    while ((result = ogg_stream_packetout(&s.stream, &s.packet)) <= 0) {
        if (result < 0) continue;  // a gap in the data; the stream resynchronises
        if (ogg_sync_pageout(&s.sync, &s.page) > 0) {
            ogg_stream_pagein(&s.stream, &s.page);
            continue;
        }
        // Bounds the work of one call; after Pending the next call reads on from m_offset.
        if (blocks++ >= kMaxBlocksPerFrame) return FrameResult::Pending;
        if (!FeedBlock()) return FrameResult::EndOfStream;
    }
    // A packet the decoder rejects is dropped, and the next call goes on with the one after it.
    if (theora_decode_packetin(&s.decoder, &s.packet) < 0) return FrameResult::Pending;
    yuv_buffer yuv{};
    if (theora_decode_YUVout(&s.decoder, &yuv) != 0) return FrameResult::Pending;
    const theora_info& info = s.info;
    // The planes are pointers into the decoder's own buffers, valid until the next decode or
    // ReadHeaders. The last two values are the chroma shifts: 4:4:4 gives 0 and 0, 4:2:2 gives 1
    // and 0, 4:2:0 gives 1 and 1, so a 640x480 frame has 320x240 chroma.
    m_planes = {yuv.y_width, yuv.y_height, yuv.y_stride, yuv.uv_width, yuv.uv_height, yuv.uv_stride,
                yuv.y, yuv.u, yuv.v, int32_t(info.offset_x), int32_t(info.offset_y),
                info.pixelformat == OC_PF_444 ? 0 : 1, info.pixelformat == OC_PF_420 ? 1 : 0};
    const bool covers = PlanesCoverPicture(m_planes, int32_t(GetWidth()), int32_t(GetHeight()));
    return covers ? FrameResult::Decoded : FrameResult::Pending;
}

// The visible picture's width, not that of the padded coded frame.
uint32_t TheoraDecoder::GetWidth() const { return m_state ? m_state->info.frame_width : 0; }

uint32_t TheoraDecoder::GetHeight() const { return m_state ? m_state->info.frame_height : 0; }

// Seconds per frame: a rate of 30000/1001 gives 1001 / 30000, about 0.0334.
float TheoraDecoder::GetFrameDuration() const {
    if (!m_state) return 0.0f;
    return float(double(m_state->info.fps_denominator) / double(m_state->info.fps_numerator));
}

}  // namespace TarnEngine
