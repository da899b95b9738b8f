#pragma once
// What a frame changes on the back buffer, tile by tile. Every clear and draw
// of the frame folds a digest of itself (its states, the identity and content
// version of each texture it samples, its vertices) into the digest of every
// tile its primitives may touch, in order. A tile whose digest equals the
// previous frame's gets the same pixels again, provided the frame begins with
// a clear of the whole target (so no tile's pixels depend on what was there
// before): such tiles keep what the previous frame left, the others are drawn.

#include "engine/platform/d3d9/Raster_impl.h"

#include <cstdint>
#include <vector>

namespace TarnEngine::Platform::D3D9 {

class ChangeTracker {
public:
    static constexpr int32_t kTileSize = 32;

    // A back buffer of this size whose pixels are not known: its next frame is drawn whole.
    void Reset(uint32_t width, uint32_t height);
    // Something wrote pixels the digests do not describe: this frame and the next are drawn whole.
    void Invalidate();
    // Part of the frame was drawn before its end: all of it is drawn.
    void DrawWhole() { m_whole = true; }

    // A clear of `area` with the flags asked for (whether or not it needs work); `fresh` when afterwards
    // neither the target's colour nor the depth the frame's draws use depend on earlier frames.
    void AddClear(PixelRect area, uint32_t flags, Color color, float z, bool fresh);
    // A draw of the states whose digest is `states`, primitives through `call` from `input`.
    void AddDraw(uint64_t states, const DrawCall& call, const VertexInput& input);
    // Whether the frame has drawn or cleared anything.
    bool Started() const { return m_started; }
    // Ends the frame: where to draw it (null: everywhere). Its digests become the ones the next frame is
    // compared with.
    const DrawMask* EndFrame();

    // Values folded into a digest one after another.
    static uint64_t Mix(uint64_t digest, uint64_t value);
    static uint64_t MixBytes(uint64_t digest, const void* bytes, size_t count);

private:
    void Start(bool fresh);
    // Folds `value` into every tile of `area` (clipped to the buffer).
    void Fold(PixelRect area, uint64_t value);

    int32_t m_columns = 0, m_rows = 0, m_width = 0, m_height = 0;
    std::vector<uint64_t> m_current, m_previous;
    bool m_previousValid = false;
    bool m_started = false, m_fresh = false, m_whole = false, m_invalid = false;
    DrawMask m_mask;
};

}  // namespace TarnEngine::Platform::D3D9
