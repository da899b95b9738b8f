#pragma once
// Reads an Ogg Theora stream from a file-system stream: finds the Theora
// logical stream, reads its three headers and decodes one frame at a time
// through libtheora's legacy decoder. Work per call is bounded, so a slow,
// truncated or hostile stream never holds up the frame step.

#include <cstdint>
#include <memory>

#include "engine/core/base/Referenced.h"
#include "engine/core/fs/Stream.h"
#include "engine/scene/media/YuvConversion.h"

namespace TarnEngine {

class TheoraDecoder {
public:
    // Largest coded frame side accepted; larger headers are refused.
    static constexpr uint32_t kMaxFrameSide = 4096;
    // Bytes handed to the Ogg sync layer at a time.
    static constexpr uint32_t kBlockSize = 8192;
    // Blocks the header search may read before it gives up.
    static constexpr int32_t kMaxHeaderBlocks = 128;
    // Blocks one DecodeFrame may read; the rest waits for the next call.
    static constexpr int32_t kMaxBlocksPerFrame = 64;

    enum class FrameResult { Decoded, Pending, EndOfStream };

    // The name only labels log lines.
    TheoraDecoder(Ref<StreamSourceCounted> stream, WString name);
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // Finds the Theora stream and reads its headers from the stream's start,
    // then starts the decoder. False (with a log line) for anything that is
    // not a usable Theora stream.
    bool ReadHeaders();
    // Decodes the next frame into the planes: Pending when the block budget
    // ran out or a packet was damaged, EndOfStream at the end of the data.
    FrameResult DecodeFrame();
    // The last decoded frame, with the picture's place and chroma layout.
    const YuvPlanes& GetPlanes() const { return m_planes; }

    // The picture's size, without the coded frame's padding.
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    // Seconds per frame from the header's frame rate.
    float GetFrameDuration() const;
    const WString& GetName() const { return m_name; }

private:
    struct State;
    bool FeedBlock();
    bool FindTheoraStream();
    bool ReadRemainingHeaders();
    bool CheckHeader();

    Ref<StreamSourceCounted> m_stream;
    WString m_name;
    uint32_t m_offset = 0;
    std::unique_ptr<State> m_state;
    YuvPlanes m_planes;
};

}  // namespace TarnEngine
