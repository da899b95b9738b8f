/*
 * Decides which parts of a frame have to be rasterised by comparing per-tile digests with those of
 * the previous frame. The first AddClear or AddDraw starts the frame, zeroing the current digests
 * and fixing whether it counts as fresh; each call then mixes a digest of its inputs into the
 * tiles its area touches. EndFrame swaps the two digest arrays and turns differing tiles into runs
 * of pixels per tile row, or returns null when everything must be drawn. Reset sizes the arrays
 * and discards the history.
 */
#include "engine/platform/d3d9/ChangeTracker_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TarnEngine::Platform::D3D9 {

namespace {

constexpr float kMinW = 1e-5f;  // clip-space w below this is behind the eye: the primitive may cover anything
// Pixels around a primitive's vertices that its pixels may reach: centres within half a pixel of a line's
// ends and of a point, rounding at the edges.
constexpr float kMargin = 1.0f;

// Where vertices land on the screen, for the tiles a primitive may touch.
class VertexReader {
public:
    VertexReader(const DrawCall& call, const VertexInput& input)
        : m_call(call), m_input(input), m_size(VertexSize(input.fvf)),
          m_pretransformed((input.fvf & Fvf::XyzRhw) != 0) {}

    // position counts from input.first, in indices or in vertices. With first 6 and position 2, an
    // indexed draw reads index 8; if that holds 5 and baseVertex is 100, the result is vertex 105.
    // Without indices it is vertex 8.
    const uint8_t* Bytes(uint32_t position) const {
        uint32_t index = m_input.first + position;
        if (m_input.indices) {
            uint16_t stored;
            std::memcpy(&stored, m_input.indices + static_cast<size_t>(index) * 2, 2);
            index = static_cast<uint32_t>(stored + m_input.baseVertex);
        }
        return m_input.data + static_cast<size_t>(index) * m_input.stride;
    }
    uint32_t Size() const { return m_size; }

    // Grows `low` and `high` by the vertex's screen position; false when it has none that bounds the primitive.
    bool Extend(const uint8_t* vertex, float low[2], float high[2]) const {
        float c[3];
        std::memcpy(c, vertex, sizeof c);
        float x = c[0], y = c[1];
        if (!m_pretransformed) {
            const auto& m = m_call.worldViewProjection.m;
            float out[4];
            for (int column = 0; column < 4; ++column) {
                out[column] = c[0] * m[0][column] + c[1] * m[1][column] + c[2] * m[2][column] + m[3][column];
            }
            // Written as a negation so that a NaN w fails too.
            if (!(out[3] >= kMinW)) return false;
            const Viewport& vp = m_call.viewport;
            // Maps x/w from -1..1 across the viewport, and y/w upside down since rows grow
            // downwards: in a 640 by 480 viewport at (0, 0), clip position (0, 1) with w 1 lands
            // on x 320, y 0.
            x = static_cast<float>(vp.x) + (out[0] / out[3] + 1.0f) * 0.5f * static_cast<float>(vp.width);
            y = static_cast<float>(vp.y) + (1.0f - out[1] / out[3]) * 0.5f * static_cast<float>(vp.height);
        }
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        low[0] = std::min(low[0], x);
        low[1] = std::min(low[1], y);
        high[0] = std::max(high[0], x);
        high[1] = std::max(high[1], y);
        return true;
    }

private:
    const DrawCall& m_call;
    const VertexInput& m_input;
    uint32_t m_size;
    bool m_pretransformed;
};

// Clamps while the value is still a float, because converting one outside the range of int32_t is
// undefined.
int32_t Bound(float value, int32_t low, int32_t high) {
    return static_cast<int32_t>(std::clamp(value, static_cast<float>(low), static_cast<float>(high)));
}

}  // namespace

// The result depends on order, so the same draws in another order change a tile's digest.
// Multiplying carries bits only upwards; the shift brings high bits back down.
uint64_t ChangeTracker::Mix(uint64_t digest, uint64_t value) {
    digest = (digest ^ value) * 0x9E3779B97F4A7C15ull;
    return digest ^ (digest >> 29);
}

uint64_t ChangeTracker::MixBytes(uint64_t digest, const void* bytes, size_t count) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    for (; count >= 8; count -= 8, at += 8) {
        uint64_t word;
        std::memcpy(&word, at, 8);
        digest = Mix(digest, word);
    }
    if (count > 0) {
        uint64_t word = 0;
        std::memcpy(&word, at, count);
        // Marks the tail with its length, so that one zero byte and two zero bytes give different
        // words.
        digest = Mix(digest, word ^ (uint64_t{count} << 56));
    }
    return digest;
}

void ChangeTracker::Reset(uint32_t width, uint32_t height) {
    m_width = static_cast<int32_t>(width);
    m_height = static_cast<int32_t>(height);
    // Rounds up so that a partial tile at the edge counts: width 800 gives 25 columns, 801 gives
    // 26.
    m_columns = (m_width + kTileSize - 1) / kTileSize;
    m_rows = (m_height + kTileSize - 1) / kTileSize;
    m_current.assign(static_cast<size_t>(m_columns) * m_rows, 0);
    m_previous = m_current;
    m_previousValid = false;
    m_started = false;
}

void ChangeTracker::Invalidate() {
    m_previousValid = false;
    // Lasts until EndFrame, which then refuses to treat this frame's digests as valid for the next
    // comparison.
    m_invalid = true;
}

void ChangeTracker::Start(bool fresh) {
    if (m_started) return;
    m_started = true;
    m_fresh = fresh;
    // After the swap in EndFrame this array still holds older digests, which must not leak into
    // the new frame.
    std::fill(m_current.begin(), m_current.end(), 0);
}

void ChangeTracker::Fold(PixelRect area, uint64_t value) {
    int32_t left = std::max(area.left, 0), top = std::max(area.top, 0);
    int32_t right = std::min(area.right, m_width), bottom = std::min(area.bottom, m_height);
    if (left >= right || top >= bottom) return;
    // right and bottom are exclusive, hence the - 1: left 30 with right 64 touches columns 0 and
    // 1, and right 65 would add column 2.
    for (int32_t row = top / kTileSize; row <= (bottom - 1) / kTileSize; ++row) {
        uint64_t* tile = m_current.data() + static_cast<size_t>(row) * m_columns;
        for (int32_t column = left / kTileSize; column <= (right - 1) / kTileSize; ++column) {
            tile[column] = Mix(tile[column], value);
        }
    }
}

void ChangeTracker::AddClear(PixelRect area, uint32_t flags, Color color, float z, bool fresh) {
    Start(fresh);
    uint32_t depth;
    std::memcpy(&depth, &z, 4);
    uint64_t digest = Mix(Mix(Mix(1, flags), color), depth);
    // The whole rectangle goes into the digest, so moving one edge changes every tile the clear
    // covers, not just those at that edge.
    digest = MixBytes(digest, &area, sizeof area);
    Fold(area, digest);
}

void ChangeTracker::AddDraw(uint64_t states, const DrawCall& call, const VertexInput& input) {
    // Has an effect only when no clear came first; the frame is then not fresh and EndFrame has it
    // drawn whole.
    Start(false);
    VertexReader reader(call, input);
    // The positions in the draw's vertices of each primitive's corners, and how many it has.
    auto corners = [&call](uint32_t p, uint32_t (&at)[3]) -> uint32_t {
        switch (call.type) {
            case PrimitiveType::TriangleList: at[0] = 3 * p, at[1] = 3 * p + 1, at[2] = 3 * p + 2; return 3;
            case PrimitiveType::TriangleStrip: at[0] = p, at[1] = p + 1, at[2] = p + 2; return 3;
            case PrimitiveType::TriangleFan: at[0] = 0, at[1] = p + 1, at[2] = p + 2; return 3;
            case PrimitiveType::LineList: at[0] = 2 * p, at[1] = 2 * p + 1; return 2;
            case PrimitiveType::LineStrip: at[0] = p, at[1] = p + 1; return 2;
            case PrimitiveType::PointList: at[0] = p; return 1;
        }
        return 0;
    };
    const PixelRect& scissor = call.scissor;
    for (uint32_t p = 0; p < call.primitiveCount; ++p) {
        uint32_t at[3];
        uint32_t count = corners(p, at);
        // A strip's every second triangle turns the other way.
        uint64_t digest = Mix(states, call.type == PrimitiveType::TriangleStrip ? p % 2 : 0);
        float low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
        bool bounded = true;
        for (uint32_t corner = 0; corner < count; ++corner) {
            const uint8_t* vertex = reader.Bytes(at[corner]);
            digest = MixBytes(digest, vertex, reader.Size());
            bounded = reader.Extend(vertex, low, high) && bounded;
        }
        PixelRect area = scissor;
        // Corners from x 10.3 to 40.2 give left 9 and an exclusive right of 43, if the scissor
        // allows. When a corner cannot be placed, the whole scissor is folded instead.
        if (bounded) {
            area = {Bound(std::floor(low[0] - kMargin), scissor.left, scissor.right),
                    Bound(std::floor(low[1] - kMargin), scissor.top, scissor.bottom),
                    Bound(std::ceil(high[0] + kMargin) + 1.0f, scissor.left, scissor.right),
                    Bound(std::ceil(high[1] + kMargin) + 1.0f, scissor.top, scissor.bottom)};
        }
        Fold(area, digest);
    }
}

// The returned mask belongs to the tracker, and a later EndFrame overwrites it.
const DrawMask* ChangeTracker::EndFrame() {
    bool started = m_started;
    m_started = false;
    // A frame that drew nothing leaves the buffer, and so the digests it is described by, as they were.
    if (!started) {
        bool keep = m_previousValid && !m_whole && !m_invalid;
        m_whole = m_invalid = false;
        if (keep) {
            m_mask.rows.clear();
            m_mask.tileHeight = kTileSize;
            return &m_mask;
        }
        return nullptr;
    }
    bool everything = m_whole || m_invalid || !m_fresh || !m_previousValid;
    // Done even when the frame is drawn whole, so that the next one has digests to compare with.
    // From here m_previous is this frame and m_current the one before.
    m_previous.swap(m_current);
    // Pixels written from outside during the frame may stay in it: the next frame is drawn whole too.
    m_previousValid = !m_invalid;
    m_whole = m_invalid = false;
    if (everything) return nullptr;
    m_mask.tileHeight = kTileSize;
    m_mask.rows.assign(static_cast<size_t>(m_rows), {});
    for (int32_t row = 0; row < m_rows; ++row) {
        auto& runs = m_mask.rows[static_cast<size_t>(row)];
        size_t first = static_cast<size_t>(row) * m_columns;
        for (int32_t column = 0; column < m_columns; ++column) {
            if (m_previous[first + column] == m_current[first + column]) continue;
            int32_t left = column * kTileSize, right = std::min(left + kTileSize, m_width);
            // Joins neighbours: changed columns 3, 4 and 6 give the runs 96 to 160 and 192 to 224.
            if (!runs.empty() && runs.back().right == left) runs.back().right = right;
            else runs.push_back({left, right});
        }
    }
    return &m_mask;
}

}  // namespace TarnEngine::Platform::D3D9
