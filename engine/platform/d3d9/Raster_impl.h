#pragma once
// The software rasteriser. Draw calls are turned into set-up primitives on the
// calling thread and queued; the queue then runs in horizontal bands that the
// workers take one after another from a shared counter, each band drawing
// every job in queue order, so any number of workers gives the same pixels.
// Two triangles that make an axis-aligned rectangle are set up as one
// rectangle; rows of the common state combinations go through span routines
// chosen once per draw, the rest through the general per-pixel path.
//
// Screen rules: pixel centres lie on integer coordinates, with or without a
// transform (a pre-transformed quad from (-0.5, -0.5) to (w - 0.5, h - 0.5)
// covers exactly w x h pixels); triangles follow the top-left fill rule at 1/256
// pixel precision; attributes are interpolated perspective-correctly, depth
// linearly in screen space.

#include "engine/platform/d3d9/D3D9.h"
#include "engine/platform/d3d9/Span_impl.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace TarnEngine::Platform::D3D9 {

struct Color4 {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

inline Color4 UnpackColor(Color color) {
    return {((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
            (color >> 24) / 255.0f};
}

// Right and bottom are exclusive.
struct PixelRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
};

// Memory one job writes: a render target or a depth surface.
struct TargetView {
    uint8_t* bits = nullptr;
    uint32_t pitch = 0, width = 0, height = 0;
    Format format = Format::Unknown;
};

constexpr uint32_t kMaxLevels = 14;
constexpr uint32_t kMaxSurfaceSize = 1u << (kMaxLevels - 1);  // whatever an adapter claims

struct LevelView {
    const uint8_t* bits = nullptr;
    uint32_t pitch = 0, width = 0, height = 0;
};

struct TextureView {
    uint32_t levelCount = 0;
    bool opaque = false;  // X8R8G8B8: alpha reads as 1
    std::array<LevelView, kMaxLevels> levels{};
};

struct StageSetup {
    uint32_t colorOp = TextureOp::Disable, colorArg1 = 0, colorArg2 = 0;
    uint32_t alphaOp = TextureOp::Disable, alphaArg1 = 0, alphaArg2 = 0;
    int32_t texture = -1;      // index of the queue's texture view
    bool passThrough = false;  // reads a texture the stage does not have: the current colour goes on unchanged
    uint32_t magFilter = 0, minFilter = 0, mipFilter = 0, addressU = 0, addressV = 0;
};

struct PixelState {
    bool depthTest = false, depthWrite = false;
    uint32_t depthFunc = Cmp::Always;
    bool alphaTest = false;
    uint32_t alphaRef = 0, alphaFunc = Cmp::Always;
    bool blend = false;
    uint32_t srcBlend = Blend::One, destBlend = Blend::Zero, blendOp = BlendOp::Add;
    uint32_t srcBlendAlpha = Blend::One, destBlendAlpha = Blend::Zero, blendOpAlpha = BlendOp::Add;
    Color4 textureFactor;
    uint32_t stageCount = 0;  // stages before the first disabled colour operation
    std::array<StageSetup, kMaxTextureStages> stages{};
};

// Where a draw call's vertices come from. Indices are already checked against the vertices.
struct VertexInput {
    const uint8_t* data = nullptr;
    uint32_t stride = 0, fvf = 0;
    const uint8_t* indices = nullptr;  // 16-bit indices; null: consecutive vertices
    uint32_t first = 0;                 // first index, or first vertex without indices
    int32_t baseVertex = 0;
};

struct DrawCall {
    PrimitiveType type = PrimitiveType::TriangleList;
    uint32_t primitiveCount = 0;
    Matrix worldViewProjection{};
    Viewport viewport;
    uint32_t cullMode = Cull::None;
    TargetView target, depth;  // depth.bits null: no depth buffer
    PixelRect scissor;         // the viewport inside the target
};

// Whether the stage's colour or alpha operation reads its texture.
bool StageReadsTexture(const StageSetup& stage);

// Where running a queue draws, in rows of tiles `tileHeight` pixels high from the top: each row's column
// ranges [left, right), in order and apart; pixels outside them are left as they are. The result inside them
// is what drawing everything gives there.
struct DrawMask {
    struct Run {
        int32_t left = 0, right = 0;
    };
    int32_t tileHeight = 1;
    std::vector<std::vector<Run>> rows;  // by row of tiles; missing rows are not drawn
};

// Vertices a primitive of the type takes for `count` primitives; 0 for an unknown type.
uint64_t VerticesFor(PrimitiveType type, uint64_t count);
// Bytes of one vertex of the format; 0 when the format is not one the device draws.
uint32_t VertexSize(uint32_t fvf);

constexpr int kAttributes = 6;  // red, green, blue, alpha, u, v

// value + ddx * (x - refX) + ddy * (y - refY)
struct Plane {
    float value = 0.0f, ddx = 0.0f, ddy = 0.0f;
};

// The mip levels one stage samples for one primitive.
struct StageLod {
    uint8_t level0 = 0, level1 = 0;
    bool minify = false;
    float weight = 0.0f;  // of level1
};

class RasterQueue {
public:
    void AddClear(const TargetView& target, const TargetView& depth, PixelRect area, uint32_t flags, Color color,
                  float z);
    // The index a stage's StageSetup::texture refers to.
    int32_t AddTexture(const TextureView& texture);
    void AddDraw(const DrawCall& call, const PixelState& state, const VertexInput& input);
    // Every pixel through the general path: the reference the span routines are compared with.
    void SetGeneralOnly(bool generalOnly) { m_generalOnly = generalOnly; }

    bool Empty() const { return m_jobs.empty(); }
    size_t PrimitiveCount() const { return m_triangles.size() + m_lines.size() + m_points.size(); }
    uint64_t PixelEstimate() const { return m_pixelEstimate; }
    // Rows from 0 that running the queue draws (bands are taken over all of them); 0 when empty.
    int32_t Rows() const { return m_rows; }
    // Draws bands taken from `next` (counting from 0) until none is left, handing each band's rows to
    // `drawn` (when given) once every job has drawn them; with a mask, only what it lets through, and only
    // bands with something in it go to `drawn`.
    void Execute(std::atomic<int32_t>& next, const std::function<void(int32_t top, int32_t bottom)>& drawn,
                 const DrawMask* mask = nullptr) const;
    void Clear();

private:
    enum class JobKind { Clear, Triangles, Lines, Points };
    struct Job {
        JobKind kind = JobKind::Clear;
        TargetView target, depth;
        PixelRect scissor;
        uint32_t state = 0, first = 0, count = 0;
        uint32_t clearFlags = 0;
        uint32_t clearPixel = 0;  // the colour in the target's format
        uint16_t clearDepth = 0;
    };
    // How a draw's rows are shaded: by span routines, or (none chosen) pixel by pixel.
    struct SpanPlan {
        SpanMode mode;
        std::array<SpanRoutine, 3> routines{};  // by SpanSample
        bool textured = false;                  // samples stage 0's texture
    };
    // What the rows of one triangle share when span routines shade them; no routine: the general path.
    struct TriangleSpans {
        SpanRoutine routine = nullptr;
        SpanSample sample = SpanSample::None;
        SpanTexture texture;
    };
    struct Triangle {
        bool rect = false;  // every pixel of the bounds is inside
        PixelRect bounds;   // inside the scissor
        std::array<int64_t, 3> edge{}, stepX{}, stepY{};  // edge values at (left, top); inside where all >= 0
        float refX = 0.0f, refY = 0.0f;                   // where the planes are anchored
        Plane z, rhw;
        std::array<Plane, kAttributes> attr{};  // times rhw
        std::array<StageLod, kMaxTextureStages> lod{};
        TriangleSpans spans;
    };
    struct Line {
        bool xMajor = true;
        int32_t first = 0, last = 0;  // pixels along the major axis
        float major0 = 0.0f, minor0 = 0.0f, major1 = 0.0f, minor1 = 0.0f;
        float z0 = 0.0f, z1 = 0.0f, rhw0 = 0.0f, rhw1 = 0.0f;
        std::array<float, kAttributes> attr0{}, attr1{};  // times rhw
    };
    struct Point {
        int32_t x = 0, y = 0;
        float z = 0.0f;
        std::array<float, kAttributes> attr{};
    };
    struct Fragment;
    struct PipeVertex;
    class Assembler;

    void RunRows(const Job& job, int32_t top, int32_t bottom) const;
    // Every job's rows `top` to `bottom` inside columns [left, right).
    void RunColumns(int32_t top, int32_t bottom, int32_t left, int32_t right) const;
    void ClearRows(const Job& job, int32_t top, int32_t bottom) const;
    void TriangleRows(const Job& job, const Triangle& triangle, int32_t top, int32_t bottom) const;
    // The span routine and texture level for the triangle's rows under the state, or none.
    TriangleSpans PrepareSpans(uint32_t state, const Triangle& triangle) const;
    // One triangle's span, kept from row to row: a row sets what its routine reads (the triangle's rows all
    // read the same fields), and its fixed-point colours are worked out again only when what they come from
    // changes (a rectangle's rows start at one column, and colours mostly do not change down it).
    struct SpanRows {
        SpanInput span;
        bool colorsKnown = false, colorsFit = false;
        std::array<float, 7> colorKey{};  // the row's colours, the start's distance from refX, the steps, w
    };
    // Shades pixels `shownFrom` to `shownTo` of the triangle's pixels `from` to `to` of row `y` with the job's
    // span routine, as shading all of them would; false leaves them to the general path.
    bool SpanRow(const Job& job, const Triangle& triangle, const TriangleSpans& spans, int32_t y, int32_t from,
                 int32_t to, int32_t shownFrom, int32_t shownTo, const std::array<float, kAttributes>& rowStart,
                 float w, SpanRows& rows) const;
    // The texels a one-to-one row takes in order, where sampling is sure to take exactly those; else null.
    static const uint32_t* TexelRun(const SpanTexture& texture, SpanSample sample, float u, float du, float v,
                                    float dv, int32_t count);
    // The span routines for a draw's state, or none where the state needs the general path.
    SpanPlan PlanSpans(const PixelState& state, const TargetView& target, bool depthBuffer) const;
    // A clear of the target that the draw's first primitive paints over completely does no colour work.
    void DropCoveredClear(const Job& draw);
    void LineRows(const Job& job, const Line& line, int32_t top, int32_t bottom) const;
    void ShadeFragment(const Job& job, int32_t x, int32_t y, float z, const std::array<float, kAttributes>& attr,
                       const std::array<StageLod, kMaxTextureStages>& lod) const;

    std::vector<Job> m_jobs;
    std::vector<PixelState> m_states;
    std::vector<SpanPlan> m_plans;  // by state
    std::vector<TextureView> m_textures;
    std::vector<Triangle> m_triangles;
    std::vector<Line> m_lines;
    std::vector<Point> m_points;
    uint64_t m_pixelEstimate = 0;
    int32_t m_rows = 0;  // below every job's rows
    bool m_generalOnly = false;
};

}  // namespace TarnEngine::Platform::D3D9
