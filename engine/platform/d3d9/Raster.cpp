/*
 * Draws queued clears, triangles, lines and points into colour and depth memory on the CPU.
 * AddDraw copies the pixel state, plans whether fast span routines can serve it, and lets
 * Assembler transform, clip and set up the primitives, so Execute no longer needs the vertices.
 * Execute replays the jobs in order for one band of rows at a time; callers sharing its counter
 * take different bands and only read the queue. Triangle rows go to a span routine where possible,
 * otherwise pixel by pixel to ShadeFragment. Textures must be added before the draws that index
 * them, and the queue must stay unchanged while it executes.
 */
#include "engine/platform/d3d9/Raster_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace TarnEngine::Platform::D3D9 {

namespace {

// Positions are snapped to this grid, so x = 1.5 becomes 384. Coverage is then decided in exact
// integer arithmetic.
constexpr int64_t kSubpixels = 256;  // fixed-point steps per pixel for coverage
// Triangles reaching past the scissor by less than this stay whole, and their pixel bounds cut
// them instead. That saves creating new vertices for them.
constexpr float kGuardBand = 4096.0f;  // pixels beyond the scissor kept before clipping in screen space
constexpr int32_t kBandHeight = 8;     // rows per band, the unit a worker takes
constexpr float kMinW = 1e-5f;         // clip-space w below this is behind the eye

// The order is the layout of every attribute array: Fetch fills them in this order, and SpanRow's
// lane table picks from them by these names.
enum Attribute { kRed, kGreen, kBlue, kAlpha, kU, kV };

// NaN and out-of-range values become 0 or 1, so nothing undefined reaches an integer conversion.
float Saturate(float value) { return std::min(1.0f, std::max(0.0f, value)); }

// Saturating first keeps the cast in range, and adding a half rounds to nearest: 0.5 gives 127.5 +
// 0.5 = 128.
uint8_t ToByte(float value) { return static_cast<uint8_t>(Saturate(value) * 255.0f + 0.5f); }

// byte / 255, looked up: dividing per channel dominated sampling.
const std::array<float, 256> kUnit = [] {
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<float>(i) / 255.0f;
    return table;
}();

// Integer division truncates towards zero, so a negative value with a remainder needs one less: -3
// / 2 gives -1, corrected to -2. The divisor must be positive, because only the value's sign is
// looked at.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Negating twice turns the floor into a ceiling: 300 / 256 becomes -floor(-300 / 256) = -(-2) = 2.
int64_t CeilDiv(int64_t value, int64_t divisor) { return -FloorDiv(-value, divisor); }

// The new value is the left operand, so Less passes when the incoming depth or alpha is below the
// stored or reference one. Always and any code not listed pass.
bool Compare(uint32_t func, uint32_t incoming, uint32_t reference) {
    switch (func) {
        case Cmp::Never: return false;
        case Cmp::Less: return incoming < reference;
        case Cmp::Equal: return incoming == reference;
        case Cmp::LessEqual: return incoming <= reference;
        case Cmp::Greater: return incoming > reference;
        case Cmp::NotEqual: return incoming != reference;
        case Cmp::GreaterEqual: return incoming >= reference;
        default: return true;
    }
}

// Maps 0 to 1 onto the 16 bits of a depth pixel, rounding to nearest: 0.5 gives 32768. Tests
// compare these integers, so depths that round to the same step count as equal.
uint16_t QuantiseDepth(float z) { return static_cast<uint16_t>(Saturate(z) * 65535.0f + 0.5f); }

// Four-byte pixels lie in memory as blue, green, red, alpha, hence the reversed indices. Formats
// without alpha read as opaque, whatever their unused byte holds.
Color4 ReadPixel(const uint8_t* pixel, Format format) {
    if (format == Format::R5G6B5) {
        uint32_t value = pixel[0] | (pixel[1] << 8);
        return {(value >> 11) / 31.0f, ((value >> 5) & 0x3F) / 63.0f, (value & 0x1F) / 31.0f, 1.0f};
    }
    return {kUnit[pixel[2]], kUnit[pixel[1]], kUnit[pixel[0]], format == Format::X8R8G8B8 ? 1.0f : kUnit[pixel[3]]};
}

// The counterpart of ReadPixel. Channels are saturated here, so blending may hand over values
// outside 0 to 1. Pure green in R5G6B5 is 63 << 5 = 0x07E0, stored as the bytes E0 07; an X8R8G8B8
// pixel gets 255 in its unused byte.
void WritePixel(uint8_t* pixel, Format format, const Color4& color) {
    if (format == Format::R5G6B5) {
        auto scale = [](float value, float top) { return static_cast<uint32_t>(Saturate(value) * top + 0.5f); };
        uint32_t value = (scale(color.r, 31.0f) << 11) | (scale(color.g, 63.0f) << 5) | scale(color.b, 31.0f);
        pixel[0] = static_cast<uint8_t>(value);
        pixel[1] = static_cast<uint8_t>(value >> 8);
        return;
    }
    pixel[0] = ToByte(color.b);
    pixel[1] = ToByte(color.g);
    pixel[2] = ToByte(color.r);
    pixel[3] = format == Format::X8R8G8B8 ? 255 : ToByte(color.a);
}

// `count` copies of the 2- or 4-byte word from `to` on, eight bytes at a time.
template <class Word>
void FillWords(uint8_t* to, size_t count, Word value) {
    size_t bytes = count * sizeof(Word);
    uint64_t pattern = value;
    // Doubles the filled width until 64 bits are covered: 0x1234 becomes 0x12341234 and then
    // 0x1234123412341234, while a 4-byte word needs one step.
    for (size_t width = sizeof(Word) * 8; width < 64; width *= 2) pattern |= pattern << width;
    // Patterns of all zeros or all ones consist of equal bytes, so memset can write them.
    if (pattern == 0 || pattern == ~uint64_t{0}) {
        std::memset(to, static_cast<int>(pattern & 0xFF), bytes);
        return;
    }
    size_t done = 0;
    for (; done + 8 <= bytes; done += 8) std::memcpy(to + done, &pattern, 8);
    // The tail is shorter than eight bytes and starts on a word boundary of the pattern, so the
    // pattern's first bytes are the right ones. Three 4-byte words are one copy of eight bytes and
    // a tail of four.
    std::memcpy(to + done, &pattern, bytes - done);
}

uint32_t PixelBytes(Format format) { return format == Format::R5G6B5 || format == Format::D16 ? 2 : 4; }

// ---- Texture sampling ----

int32_t Address(int32_t index, int32_t size, uint32_t mode) {
    // Indices inside the texture return before the costly modulo. For a size of 4, index -1 clamps
    // to 0 or wraps to 3, since -1 % 4 is -1 and the size is added back. Any mode other than Clamp
    // wraps.
    if (index >= 0 && index < size) return index;
    if (mode == TextureAddress::Clamp) return index < 0 ? 0 : size - 1;
    int32_t wrapped = index % size;
    return wrapped < 0 ? wrapped + size : wrapped;
}

// Texel coordinates far outside any texture (and NaN) sample at 0; wrapping and clamping give the same
// texels there for every texture size the device makes.
float SafeTexelCoordinate(float value) { return (value > -1e7f && value < 1e7f) ? value : 0.0f; }

// Exact for the coordinates SafeTexelCoordinate lets through.
int32_t FloorToInt(float value) {
    // The cast truncates towards zero, which is one too high for negative fractions: -1.25 becomes
    // -1, is below it, and so yields -2.
    auto truncated = static_cast<int32_t>(value);
    return value < static_cast<float>(truncated) ? truncated - 1 : truncated;
}

// Texels take four bytes here, and both coordinates must already have gone through Address.
const uint8_t* TexelAt(const LevelView& level, int32_t x, int32_t y) {
    return level.bits + static_cast<size_t>(y) * level.pitch + static_cast<size_t>(x) * 4;
}

// Takes one texel for any filter but Linear, or the weighted mean of four neighbours. Coordinates
// are scaled to texels first and brought into range by SafeTexelCoordinate, so the integer
// conversions below are defined even for NaN.
Color4 SampleLevel(const LevelView& level, bool opaque, const StageSetup& stage, uint32_t filter, float u, float v) {
    auto width = static_cast<int32_t>(level.width), height = static_cast<int32_t>(level.height);
    float tu = SafeTexelCoordinate(u * static_cast<float>(width));
    float tv = SafeTexelCoordinate(v * static_cast<float>(height));
    if (filter != TextureFilter::Linear) {
        const uint8_t* p = TexelAt(level, Address(FloorToInt(tu), width, stage.addressU),
                                   Address(FloorToInt(tv), height, stage.addressV));
        return {kUnit[p[2]], kUnit[p[1]], kUnit[p[0]], opaque ? 1.0f : kUnit[p[3]]};
    }
    // Texel centres lie at half coordinates. With a width of 4 and u = 0.5, tu is 2, x0 is
    // floor(1.5) = 1 and fu is 0.5, so texels 1 and 2 count equally.
    int32_t x0 = FloorToInt(tu - 0.5f), y0 = FloorToInt(tv - 0.5f);
    float fu = tu - 0.5f - static_cast<float>(x0), fv = tv - 0.5f - static_cast<float>(y0);
    // Each neighbour is addressed by itself, so filtering continues across a border: with a width
    // of 4 and wrapping, x0 = 3 pairs with texel 0; with clamping it pairs with itself.
    int32_t xa = Address(x0, width, stage.addressU), xb = Address(x0 + 1, width, stage.addressU);
    int32_t ya = Address(y0, height, stage.addressV), yb = Address(y0 + 1, height, stage.addressV);
    Color4 sum;
    auto add = [&sum](const uint8_t* p, float weight) {
        sum.r += kUnit[p[2]] * weight;
        sum.g += kUnit[p[1]] * weight;
        sum.b += kUnit[p[0]] * weight;
        sum.a += kUnit[p[3]] * weight;
    };
    add(TexelAt(level, xa, ya), (1.0f - fu) * (1.0f - fv));
    add(TexelAt(level, xb, ya), fu * (1.0f - fv));
    add(TexelAt(level, xa, yb), (1.0f - fu) * fv);
    add(TexelAt(level, xb, yb), fu * fv);
    if (opaque) sum.a = 1.0f;
    return sum;
}

Color4 Mix(const Color4& a, const Color4& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The same filter is used within both mip levels. A weight of zero skips the second level, which
// saves up to four texel reads.
Color4 Sample(const TextureView& texture, const StageSetup& stage, const StageLod& lod, float u, float v) {
    uint32_t filter = lod.minify ? stage.minFilter : stage.magFilter;
    Color4 color = SampleLevel(texture.levels[lod.level0], texture.opaque, stage, filter, u, v);
    if (lod.weight <= 0.0f) return color;
    return Mix(color, SampleLevel(texture.levels[lod.level1], texture.opaque, stage, filter, u, v), lod.weight);
}

// Level choice from the level of detail (log2 of texels per pixel along one axis).
StageLod ChooseLevels(const StageSetup& stage, uint32_t levelCount, double lod) {
    StageLod choice;
    // A triangle whose texture area is zero gives minus infinity, and that and NaN become -1,
    // which magnifies from the top level. Plus infinity becomes a large number that the limits
    // below reduce to the smallest level.
    if (!std::isfinite(lod)) lod = lod > 0.0 ? 1e6 : -1.0;
    choice.minify = lod > 0.0;
    if (!choice.minify || levelCount < 2 || stage.mipFilter == TextureFilter::None) return choice;
    double top = static_cast<double>(levelCount - 1);
    if (stage.mipFilter == TextureFilter::Point) {
        // Rounds to the nearest level: 1.6 selects level 2. The limit comes before the cast, so a
        // huge level of detail stays within the chain.
        choice.level0 = choice.level1 = static_cast<uint8_t>(std::min(std::floor(lod + 0.5), top));
        return choice;
    }
    // Splits the level of detail into two neighbouring levels and a weight: 1.25 mixes levels 1
    // and 2 with weight 0.25. At or past the last level both indices are that level and the weight
    // is 0.
    double clamped = std::min(lod, top);
    choice.level0 = static_cast<uint8_t>(std::floor(clamped));
    choice.level1 = static_cast<uint8_t>(std::min<double>(choice.level0 + 1, top));
    choice.weight = static_cast<float>(clamped - choice.level0);
    return choice;
}

// ---- Texture stages and blending ----

const Color4& StageArgument(uint32_t argument, const Color4& current, const Color4& diffuse, const Color4& texel,
                            const Color4& factor) {
    // The result refers to one of the caller's colours, so it must not outlive them. Values not
    // listed, Current among them, select the previous stage's result.
    switch (argument) {
        case TextureArg::Diffuse: return diffuse;
        case TextureArg::Texture: return texel;
        case TextureArg::TFactor: return factor;
        default: return current;
    }
}

float Operate(uint32_t op, float first, float second) {
    switch (op) {
        case TextureOp::SelectArg1: return first;
        case TextureOp::SelectArg2: return second;
        case TextureOp::Modulate: return first * second;
        default: return std::min(first + second, 1.0f);  // Add
    }
}

// Modulate and Add leave alpha at 0 on purpose: a stage's alpha has its own operation, and
// ShadeFragment always overwrites this field.
Color4 Operate(uint32_t op, const Color4& first, const Color4& second) {
    switch (op) {
        case TextureOp::SelectArg1: return first;
        case TextureOp::SelectArg2: return second;
        case TextureOp::Modulate: return {first.r * second.r, first.g * second.g, first.b * second.b, 0.0f};
        default:  // Add
            return {std::min(first.r + second.r, 1.0f), std::min(first.g + second.g, 1.0f),
                    std::min(first.b + second.b, 1.0f), 0.0f};
    }
}

// Alpha-based factors fill all four channels, so one result serves colour and alpha alike. One and
// any value not listed give a factor of 1.
Color4 BlendFactor(uint32_t blend, const Color4& source, const Color4& dest) {
    auto all = [](float value) { return Color4{value, value, value, value}; };
    auto inverse = [](const Color4& c) { return Color4{1.0f - c.r, 1.0f - c.g, 1.0f - c.b, 1.0f - c.a}; };
    switch (blend) {
        case Blend::Zero: return all(0.0f);
        case Blend::SrcColor: return source;
        case Blend::InvSrcColor: return inverse(source);
        case Blend::SrcAlpha: return all(source.a);
        case Blend::InvSrcAlpha: return all(1.0f - source.a);
        case Blend::DestAlpha: return all(dest.a);
        case Blend::InvDestAlpha: return all(1.0f - dest.a);
        case Blend::DestColor: return dest;
        case Blend::InvDestColor: return inverse(dest);
        default: return all(1.0f);  // One
    }
}

float BlendChannel(uint32_t op, float source, float sourceFactor, float dest, float destFactor) {
    switch (op) {
        case BlendOp::Subtract: return source * sourceFactor - dest * destFactor;
        case BlendOp::RevSubtract: return dest * destFactor - source * sourceFactor;
        // Min and Max compare the unweighted colours; the blend factors play no part in them.
        case BlendOp::Min: return std::min(source, dest);
        case BlendOp::Max: return std::max(source, dest);
        default: return source * sourceFactor + dest * destFactor;  // Add
    }
}

Color4 BlendColors(const PixelState& state, const Color4& source, const Color4& dest) {
    Color4 sf = BlendFactor(state.srcBlend, source, dest), df = BlendFactor(state.destBlend, source, dest);
    // The alpha factors are worked out separately only where the alpha states differ from the
    // colour states; otherwise the colour factor's alpha is already right.
    float saf = state.srcBlendAlpha == state.srcBlend ? sf.a : BlendFactor(state.srcBlendAlpha, source, dest).a;
    float daf = state.destBlendAlpha == state.destBlend ? df.a : BlendFactor(state.destBlendAlpha, source, dest).a;
    // Plain addition is handled without the per-channel switch. It gives the same sums as
    // BlendChannel would.
    if (state.blendOp == BlendOp::Add && state.blendOpAlpha == BlendOp::Add) {
        return {source.r * sf.r + dest.r * df.r, source.g * sf.g + dest.g * df.g, source.b * sf.b + dest.b * df.b,
                source.a * saf + dest.a * daf};
    }
    return {BlendChannel(state.blendOp, source.r, sf.r, dest.r, df.r),
            BlendChannel(state.blendOp, source.g, sf.g, dest.g, df.g),
            BlendChannel(state.blendOp, source.b, sf.b, dest.b, df.b),
            BlendChannel(state.blendOpAlpha, source.a, saf, dest.a, daf)};
}

}  // namespace

// An argument counts only when the operation uses it: SelectArg1 with the texture as second
// argument does not read the texture.
bool StageReadsTexture(const StageSetup& stage) {
    auto reads = [](uint32_t op, uint32_t arg1, uint32_t arg2) {
        bool first = op == TextureOp::SelectArg1 || op == TextureOp::Modulate || op == TextureOp::Add;
        bool second = op == TextureOp::SelectArg2 || op == TextureOp::Modulate || op == TextureOp::Add;
        return (first && arg1 == TextureArg::Texture) || (second && arg2 == TextureArg::Texture);
    };
    return reads(stage.colorOp, stage.colorArg1, stage.colorArg2) ||
           reads(stage.alphaOp, stage.alphaArg1, stage.alphaArg2);
}

// Counts in 64 bits, so that three times a large 32-bit primitive count does not wrap. No
// primitives need no vertices, while a strip of four triangles needs six.
uint64_t VerticesFor(PrimitiveType type, uint64_t count) {
    if (count == 0) return 0;
    switch (type) {
        case PrimitiveType::PointList: return count;
        case PrimitiveType::LineList: return count * 2;
        case PrimitiveType::LineStrip: return count + 1;
        case PrimitiveType::TriangleList: return count * 3;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan: return count + 2;
    }
    return 0;
}

// Returns 0 for layouts that Fetch does not read: unknown bits, no position, or both kinds of
// position. A position with colour and one texture coordinate pair is 12 + 4 + 8 = 24 bytes, or 28
// when pre-transformed.
uint32_t VertexSize(uint32_t fvf) {
    uint32_t position = fvf & (Fvf::Xyz | Fvf::XyzRhw);
    if ((fvf & ~(Fvf::Xyz | Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1)) != 0) return 0;
    if (position != Fvf::Xyz && position != Fvf::XyzRhw) return 0;
    return (position == Fvf::Xyz ? 12 : 16) + ((fvf & Fvf::Diffuse) ? 4 : 0) + ((fvf & Fvf::Tex1) ? 8 : 0);
}

// ---- Assembly: vertices to set-up primitives ----

// Before projection: clip-space position and plain attributes. After: screen x, y, z and rhw, with the
// attributes multiplied by rhw, so every field varies linearly across the screen.
struct RasterQueue::PipeVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    std::array<float, kAttributes> attr{};
};

namespace {

// Interpolates every field linearly. That is right in clip space, and right again after Project,
// because the attributes have then been multiplied by rhw.
template <class V>
V Lerp(const V& a, const V& b, float t) {
    V result;
    result.x = a.x + (b.x - a.x) * t;
    result.y = a.y + (b.y - a.y) * t;
    result.z = a.z + (b.z - a.z) * t;
    result.w = a.w + (b.w - a.w) * t;
    for (int i = 0; i < kAttributes; ++i) result.attr[i] = a.attr[i] + (b.attr[i] - a.attr[i]) * t;
    return result;
}

// A clipped triangle gains at most one vertex per plane: 3 + 3 clip-space + 4 screen planes.
template <class V>
struct Polygon {
    std::array<V, 12> v;
    int count = 0;
};

// Cuts a convex polygon by one plane; a distance of 0 or more is inside. Each edge a to b keeps a
// when it is inside and adds the crossing point when the ends lie on different sides. Distances of
// 1 and -3 cross at 1 / 4 of the way. An empty polygon stays empty.
template <class V, class Distance>
void ClipPolygon(Polygon<V>& polygon, Distance distance) {
    Polygon<V> clipped;
    for (int i = 0; i < polygon.count; ++i) {
        const V& a = polygon.v[i];
        const V& b = polygon.v[(i + 1) % polygon.count];
        float da = distance(a), db = distance(b);
        if (da >= 0.0f) clipped.v[clipped.count++] = a;
        if ((da >= 0.0f) != (db >= 0.0f)) clipped.v[clipped.count++] = Lerp(a, b, da / (da - db));
    }
    polygon = clipped;
}

// Returns false when both ends are outside. Otherwise an outside end moves to the plane: distances
// -1 and 3 give t = -1 / -4 = 0.25, so a moves a quarter of the way towards b.
template <class V, class Distance>
bool ClipSegment(V& a, V& b, Distance distance) {
    float da = distance(a), db = distance(b);
    if (da < 0.0f && db < 0.0f) return false;
    if (da < 0.0f || db < 0.0f) (da < 0.0f ? a : b) = Lerp(a, b, da / (da - db));
    return true;
}

// Attributes are not tested here. Saturate and SafeTexelCoordinate handle bad ones per pixel, and
// the span path turns them down through its range checks.
template <class V>
bool IsFinite(const V& vertex) {
    return std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z) && std::isfinite(vertex.w);
}

}  // namespace

// Turns one draw call into set-up primitives appended to the queue's lists. It keeps references to
// the call, the input and an element of the queue's state list, so it must not outlive AddDraw,
// and no state may be added while it runs.
class RasterQueue::Assembler {
public:
    Assembler(RasterQueue& queue, const DrawCall& call, const VertexInput& input, uint32_t stateIndex)
        : m_queue(queue),
          m_call(call),
          m_input(input),
          m_state(queue.m_states[stateIndex]),
          m_stateIndex(stateIndex),
          m_pretransformed((input.fvf & Fvf::XyzRhw) != 0) {
        m_guard = {static_cast<float>(call.scissor.left) - kGuardBand,
                   static_cast<float>(call.scissor.top) - kGuardBand,
                   static_cast<float>(call.scissor.right) + kGuardBand,
                   static_cast<float>(call.scissor.bottom) + kGuardBand};
    }

    void Run() {
        uint32_t n = m_call.primitiveCount;
        switch (m_call.type) {
            case PrimitiveType::TriangleList:
                for (uint32_t p = 0; p < n; ++p) {
                    // Tries each triangle together with the next as a rectangle, provided there is
                    // a next one. On success the extra increment skips the second triangle; on
                    // failure only the first is set up, and the second gets its own chance to pair
                    // with the third.
                    if (p + 1 < n && Rectangle({Fetch(3 * p), Fetch(3 * p + 1), Fetch(3 * p + 2), Fetch(3 * p + 3),
                                                Fetch(3 * p + 4), Fetch(3 * p + 5)})) {
                        ++p;
                        continue;
                    }
                    Triangle(Fetch(3 * p), Fetch(3 * p + 1), Fetch(3 * p + 2));
                }
                break;
            case PrimitiveType::TriangleStrip:
                // Every second triangle is taken in reverse so that all keep the strip's winding.
                for (uint32_t p = 0; p < n; ++p) {
                    if (p % 2 == 0) Triangle(Fetch(p), Fetch(p + 1), Fetch(p + 2));
                    else Triangle(Fetch(p + 1), Fetch(p), Fetch(p + 2));
                }
                break;
            case PrimitiveType::TriangleFan:
                for (uint32_t p = 0; p < n; ++p) Triangle(Fetch(0), Fetch(p + 1), Fetch(p + 2));
                break;
            case PrimitiveType::LineList:
                for (uint32_t p = 0; p < n; ++p) Line(Fetch(2 * p), Fetch(2 * p + 1));
                break;
            case PrimitiveType::LineStrip:
                for (uint32_t p = 0; p < n; ++p) Line(Fetch(p), Fetch(p + 1));
                break;
            case PrimitiveType::PointList:
                for (uint32_t p = 0; p < n; ++p) Point(Fetch(p));
                break;
        }
    }

private:
    struct Bounds {
        float left, top, right, bottom;
    };

    // Reads the vertex at a position of the draw. The fields are copied with memcpy because index
    // and vertex data need not be aligned. The caller has to supply data that covers every index
    // the draw reaches.
    PipeVertex Fetch(uint32_t position) const {
        uint32_t index = m_input.first + position;
        if (m_input.indices) {
            uint16_t stored;
            std::memcpy(&stored, m_input.indices + static_cast<size_t>(index) * 2, 2);
            // The base vertex is added to the stored index, not to the position in the index list.
            index = static_cast<uint32_t>(stored + m_input.baseVertex);
        }
        const uint8_t* data = m_input.data + static_cast<size_t>(index) * m_input.stride;
        float coordinates[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // Pre-transformed positions have a fourth float, rhw; for the others w stays at its preset
        // 1. The offset then moves past the colour, in the field order VertexSize counts.
        size_t offset = m_pretransformed ? 16 : 12;
        std::memcpy(coordinates, data, offset);
        Color color = 0xFFFFFFFFu;  // vertices without a colour are opaque white
        if (m_input.fvf & Fvf::Diffuse) {
            std::memcpy(&color, data + offset, 4);
            offset += 4;
        }
        float uv[2] = {0.0f, 0.0f};
        if (m_input.fvf & Fvf::Tex1) std::memcpy(uv, data + offset, 8);

        Color4 diffuse = UnpackColor(color);
        PipeVertex vertex;
        vertex.attr = {diffuse.r, diffuse.g, diffuse.b, diffuse.a, uv[0], uv[1]};
        if (m_pretransformed) {
            float rhw = coordinates[3];
            vertex.x = coordinates[0];
            vertex.y = coordinates[1];
            vertex.z = coordinates[2];
            // An rhw that is zero, negative or not finite is replaced by 1, which makes the vertex
            // affine rather than dividing by a useless value later. The attributes are multiplied
            // by it to match what Project produces.
            vertex.w = (std::isfinite(rhw) && rhw > 0.0f) ? rhw : 1.0f;
            for (float& value : vertex.attr) value *= vertex.w;
            return vertex;
        }
        const auto& m = m_call.worldViewProjection.m;
        float in[4] = {coordinates[0], coordinates[1], coordinates[2], 1.0f};
        float out[4];
        for (int column = 0; column < 4; ++column) {
            // The position is a row vector multiplied from the left, so the matrix's last row
            // holds the translation.
            out[column] = in[0] * m[0][column] + in[1] * m[1][column] + in[2] * m[2][column] + in[3] * m[3][column];
        }
        vertex.x = out[0];
        vertex.y = out[1];
        vertex.z = out[2];
        vertex.w = out[3];
        return vertex;
    }

    // Divides by w and maps to the viewport. Clipping has already ensured that w is at least
    // kMinW. In a viewport 640 wide at x = 0, a projected x of 0 lands on 320. Y is flipped, since
    // clip space points up and the screen down, and z goes into the range minZ to maxZ.
    PipeVertex Project(const PipeVertex& clip) const {
        const Viewport& vp = m_call.viewport;
        float rhw = 1.0f / clip.w;
        PipeVertex screen;
        screen.x = static_cast<float>(vp.x) + (clip.x * rhw + 1.0f) * 0.5f * static_cast<float>(vp.width);
        screen.y = static_cast<float>(vp.y) + (1.0f - clip.y * rhw) * 0.5f * static_cast<float>(vp.height);
        screen.z = vp.minZ + clip.z * rhw * (vp.maxZ - vp.minZ);
        screen.w = rhw;
        for (int i = 0; i < kAttributes; ++i) screen.attr[i] = clip.attr[i] * rhw;
        return screen;
    }

    // Planes applied before projection: z from 0 to w, and w at least kMinW. The last one matters
    // for a vertex with z and w both 0, which passes the first two and would make Project divide
    // by zero. The sides are left to the guard band.
    template <class Clip>
    void ForEachClipPlane(Clip clip) const {
        clip([](const PipeVertex& v) { return v.z; });
        clip([](const PipeVertex& v) { return v.w - v.z; });
        clip([](const PipeVertex& v) { return v.w - kMinW; });
    }

    // These planes work on projected vertices, where x and y are pixels. Each distance is 0 on the
    // plane and positive towards the scissor.
    template <class Clip>
    void ForEachGuardPlane(Clip clip) const {
        const Bounds& g = m_guard;
        clip([&g](const PipeVertex& v) { return v.x - g.left; });
        clip([&g](const PipeVertex& v) { return g.right - v.x; });
        clip([&g](const PipeVertex& v) { return v.y - g.top; });
        clip([&g](const PipeVertex& v) { return g.bottom - v.y; });
    }

    // A NaN coordinate fails the comparisons and so counts as outside.
    bool InsideGuard(const PipeVertex& v) const {
        return v.x >= m_guard.left && v.x <= m_guard.right && v.y >= m_guard.top && v.y <= m_guard.bottom;
    }

    // After clipping every vertex lies on or within the guard band, unless extreme coordinates made the
    // arithmetic overflow; such primitives are dropped before anything converts them to integers.
    bool Clipped(const PipeVertex& v) const {
        // A new vertex may land slightly beyond the plane through rounding; one pixel of slack
        // keeps its primitive from being dropped.
        constexpr float kSlack = 1.0f;
        return IsFinite(v) && v.x >= m_guard.left - kSlack && v.x <= m_guard.right + kSlack &&
               v.y >= m_guard.top - kSlack && v.y <= m_guard.bottom + kSlack;
    }

    // Clips in clip space, projects, clips to the guard band only if some vertex is outside it,
    // and sets up the rest. A vertex that is not finite at any of these points drops the whole
    // triangle.
    void Triangle(const PipeVertex& a, const PipeVertex& b, const PipeVertex& c) {
        Polygon<PipeVertex> polygon;
        polygon.v[0] = a;
        polygon.v[1] = b;
        polygon.v[2] = c;
        polygon.count = 3;
        for (int i = 0; i < 3; ++i) {
            if (!IsFinite(polygon.v[i])) return;
        }
        if (!m_pretransformed) {
            ForEachClipPlane([&polygon](auto distance) { ClipPolygon(polygon, distance); });
            for (int i = 0; i < polygon.count; ++i) polygon.v[i] = Project(polygon.v[i]);
            for (int i = 0; i < polygon.count; ++i) {
                if (!IsFinite(polygon.v[i])) return;
            }
        }
        bool inside = true;
        for (int i = 0; i < polygon.count; ++i) inside = inside && InsideGuard(polygon.v[i]);
        if (!inside) ForEachGuardPlane([&polygon](auto distance) { ClipPolygon(polygon, distance); });
        for (int i = 0; i < polygon.count; ++i) {
            if (!Clipped(polygon.v[i])) return;
        }
        // The clipped polygon is convex, so a fan around its first vertex covers it: five vertices
        // give three triangles, and fewer than three give none.
        for (int i = 1; i + 1 < polygon.count; ++i) SetupTriangle(polygon.v[0], polygon.v[i], polygon.v[i + 1]);
    }

    // Two triangles that together make an axis-aligned rectangle inside the clip volume and the guard band,
    // their attributes on one plane, are set up as that rectangle; it covers the pixels the two would.
    bool Rectangle(std::array<PipeVertex, 6> v) {
        // With culling, each triangle's winding decides whether it shows, and a merged rectangle
        // would keep the first one's only.
        if (m_call.cullMode != Cull::None) return false;
        for (PipeVertex& vertex : v) {
            if (!IsFinite(vertex)) return false;
            if (!m_pretransformed) {
                bool inside = true;
                // A rectangle is never clipped: one corner outside sends both triangles down the
                // ordinary path.
                ForEachClipPlane([&](auto distance) { inside = inside && distance(vertex) >= 0.0f; });
                if (!inside) return false;
                vertex = Project(vertex);
                if (!IsFinite(vertex)) return false;
            }
            if (!InsideGuard(vertex)) return false;
        }
        // The second triangle shares the first one's diagonal and adds the fourth corner.
        auto same = [](const PipeVertex& a, const PipeVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        // Marks which corners of the first triangle recur in the second. For A, B, C followed by
        // A, C, D the marks are true, false, true, so B is the apex and the unmatched D the fourth
        // corner.
        std::array<bool, 3> shared{};
        int fourth = -1, sharedCount = 0;
        for (int j = 3; j < 6; ++j) {
            bool found = false;
            for (int i = 0; i < 3; ++i) {
                if (same(v[i], v[j])) {
                    found = true;
                    shared[i] = true;
                }
            }
            sharedCount += found ? 1 : 0;
            if (!found) fourth = j;
        }
        int apex = static_cast<int>(std::find(shared.begin(), shared.end(), false) - shared.begin());
        // Exactly two corners must recur, and they must be two different ones; a second triangle
        // that repeats a single corner is refused here.
        if (sharedCount != 2 || fourth < 0 || apex == 3 || std::count(shared.begin(), shared.end(), true) != 2) {
            return false;
        }
        const PipeVertex& a = v[apex];
        const PipeVertex& p = v[(apex + 1) % 3];
        const PipeVertex& q = v[(apex + 2) % 3];
        const PipeVertex& d = v[fourth];
        // Rounds as SetupTriangle does, so the corner test judges the positions that coverage will
        // use.
        auto sub = [](float value) { return std::llround(static_cast<double>(value) * kSubpixels); };
        int64_t ax = sub(a.x), ay = sub(a.y), dx = sub(d.x), dy = sub(d.y);
        int64_t px = sub(p.x), py = sub(p.y), qx = sub(q.x), qy = sub(q.y);
        // The apex and the fourth corner must be diagonal opposites, with p and q at the other two
        // corners in either order. Zero width or height is refused.
        bool corners = ax != dx && ay != dy &&
                       ((px == ax && py == dy && qx == dx && qy == ay) || (px == dx && py == ay && qx == ax && qy == dy));
        // One w for all corners means the attributes vary linearly on the screen without a
        // perspective division.
        if (!corners || a.w != p.w || a.w != q.w || a.w != d.w) return false;
        auto onPlane = [](float pv, float qv, float av, float dv) {
            // On a plane over a rectangle, opposite corners have equal sums, so the fourth value
            // is p + q - a. With u of 0 at the apex, 1 at p and 0 at q, the fourth corner must
            // have 1, up to a small rounding tolerance.
            float expected = pv + qv - av;
            return std::fabs(dv - expected) <= 1e-6f * (1.0f + std::fabs(pv) + std::fabs(qv) + std::fabs(av));
        };
        if (!onPlane(p.z, q.z, a.z, d.z)) return false;
        for (int i = 0; i < kAttributes; ++i) {
            if (!onPlane(p.attr[i], q.attr[i], a.attr[i], d.attr[i])) return false;
        }
        // Pixel centres lie at whole coordinates, and right and bottom are exclusive. A side from
        // 10 to 20 covers 10 to 19, and one from 10.5 to 20.5 covers 11 to 20, which matches the
        // top-left rule: a centre on the left edge is in, one on the right edge out.
        PixelRect covered{static_cast<int32_t>(CeilDiv(std::min(ax, dx), kSubpixels)),
                          static_cast<int32_t>(CeilDiv(std::min(ay, dy), kSubpixels)),
                          static_cast<int32_t>(CeilDiv(std::max(ax, dx), kSubpixels)),
                          static_cast<int32_t>(CeilDiv(std::max(ay, dy), kSubpixels))};
        SetupTriangle(a, p, q, &covered);
        return true;
    }

    // `rect`: the pixels the triangle's rectangle covers, when it stands for one.
    void SetupTriangle(const PipeVertex& a, const PipeVertex& b, const PipeVertex& c, const PixelRect* rect = nullptr) {
        std::array<const PipeVertex*, 3> v{&a, &b, &c};
        std::array<int64_t, 3> x, y;
        for (int i = 0; i < 3; ++i) {
            // Vertices shared by neighbouring triangles snap to the same grid point, so their
            // common edge is identical in both and leaves neither gaps nor double pixels.
            x[i] = std::llround(static_cast<double>(v[i]->x) * kSubpixels);
            y[i] = std::llround(static_cast<double>(v[i]->y) * kSubpixels);
        }
        // Positive area: clockwise on the screen (y down).
        int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        // A triangle without area covers nothing, and the plane equations below would divide by
        // zero.
        if (area == 0) return;
        if ((m_call.cullMode == Cull::CW && area > 0) || (m_call.cullMode == Cull::CCW && area < 0)) return;
        // Exchanging two vertices makes the area positive, so the edge values below grow towards
        // the inside for either winding. The vertex pointers move along with the coordinates to
        // keep the attributes matched.
        if (area < 0) {
            std::swap(v[1], v[2]);
            std::swap(x[1], x[2]);
            std::swap(y[1], y[2]);
            area = -area;
        }

        const PixelRect& scissor = m_call.scissor;
        RasterQueue::Triangle t;
        // The bounds hold the pixel centres between the extremes, cut to the scissor. An extent
        // from 10.5 to 20 begins at ceil(10.5) = 11 and ends before floor(20) + 1 = 21.
        t.bounds.left = static_cast<int32_t>(std::max<int64_t>(CeilDiv(*std::min_element(x.begin(), x.end()), kSubpixels), scissor.left));
        t.bounds.top = static_cast<int32_t>(std::max<int64_t>(CeilDiv(*std::min_element(y.begin(), y.end()), kSubpixels), scissor.top));
        t.bounds.right = static_cast<int32_t>(std::min<int64_t>(FloorDiv(*std::max_element(x.begin(), x.end()), kSubpixels) + 1, scissor.right));
        t.bounds.bottom = static_cast<int32_t>(std::min<int64_t>(FloorDiv(*std::max_element(y.begin(), y.end()), kSubpixels) + 1, scissor.bottom));
        // The given rectangle replaces the bounds, because its right and bottom edges are
        // exclusive and the fourth corner's pixels belong to it too.
        if (rect) {
            t.rect = true;
            t.bounds = {std::max(rect->left, scissor.left), std::max(rect->top, scissor.top),
                        std::min(rect->right, scissor.right), std::min(rect->bottom, scissor.bottom)};
        }
        if (t.bounds.Empty()) return;

        // A pixel whose centre lies exactly on an edge belongs to the triangle only when that edge is a top
        // edge (horizontal, interior below) or a left edge (going up in this winding).
        int64_t originX = int64_t{t.bounds.left} * kSubpixels, originY = int64_t{t.bounds.top} * kSubpixels;
        for (int i = 0; i < 3; ++i) {
            int j = (i + 1) % 3;
            int64_t dx = x[j] - x[i], dy = y[j] - y[i];
            bool topLeft = (dy == 0 && dx > 0) || dy < 0;
            // The edge value at the first pixel of the bounds. Subtracting 1 from edges that are
            // neither top nor left turns a centre exactly on the edge from 0 into -1, so one test
            // for 0 or more applies the rule. The steps below move by whole pixels.
            t.edge[i] = dx * (originY - y[i]) - dy * (originX - x[i]) - (topLeft ? 0 : 1);
            t.stepX[i] = -dy * kSubpixels;
            t.stepY[i] = dx * kSubpixels;
        }

        // The gradients use the snapped positions too, so colours and coverage agree on where the
        // vertices are.
        double x0 = static_cast<double>(x[0]) / kSubpixels, y0 = static_cast<double>(y[0]) / kSubpixels;
        double d1x = static_cast<double>(x[1]) / kSubpixels - x0, d1y = static_cast<double>(y[1]) / kSubpixels - y0;
        double d2x = static_cast<double>(x[2]) / kSubpixels - x0, d2y = static_cast<double>(y[2]) / kSubpixels - y0;
        double det = d1x * d2y - d2x * d1y;
        // Solves for the change per pixel in x and y from two edges. For corners (0,0), (10,0),
        // (0,10) with values 0, 1, 0, det is 100, ddx is 1 * 10 / 100 = 0.1 and ddy is 0. The
        // value itself is that at the first vertex, refX and refY.
        auto plane = [&](float q0, float q1, float q2) {
            double dq1 = static_cast<double>(q1) - q0, dq2 = static_cast<double>(q2) - q0;
            return Plane{q0, static_cast<float>((dq1 * d2y - dq2 * d1y) / det),
                         static_cast<float>((dq2 * d1x - dq1 * d2x) / det)};
        };
        t.refX = static_cast<float>(x0);
        t.refY = static_cast<float>(y0);
        t.z = plane(v[0]->z, v[1]->z, v[2]->z);
        t.rhw = plane(v[0]->w, v[1]->w, v[2]->w);
        for (int i = 0; i < kAttributes; ++i) t.attr[i] = plane(v[0]->attr[i], v[1]->attr[i], v[2]->attr[i]);
        // The levels have to be chosen before PrepareSpans, which reads them to decide whether one
        // mip level is enough.
        ChooseTriangleLevels(v, det, t);

        t.spans = m_queue.PrepareSpans(m_stateIndex, t);
        m_queue.m_triangles.push_back(t);
        // Counts the whole bounding box, so the estimate is higher than the number of pixels a
        // slanted triangle covers.
        m_queue.m_pixelEstimate += static_cast<uint64_t>(t.bounds.right - t.bounds.left) *
                                   static_cast<uint64_t>(t.bounds.bottom - t.bounds.top);
    }

    // One level of detail per triangle: the ratio of its area in texels to its area in pixels.
    void ChooseTriangleLevels(const std::array<const PipeVertex*, 3>& v, double pixelArea,
                              RasterQueue::Triangle& t) const {
        std::array<double, 3> u, w;
        for (int i = 0; i < 3; ++i) {
            // Dividing by w, which holds rhw here, recovers the original texture coordinates.
            u[i] = static_cast<double>(v[i]->attr[kU]) / v[i]->w;
            w[i] = static_cast<double>(v[i]->attr[kV]) / v[i]->w;
        }
        double uvArea = std::fabs((u[1] - u[0]) * (w[2] - w[0]) - (u[2] - u[0]) * (w[1] - w[0]));
        for (uint32_t s = 0; s < m_state.stageCount; ++s) {
            const StageSetup& stage = m_state.stages[s];
            if (stage.texture < 0) continue;
            const TextureView& texture = m_queue.m_textures[stage.texture];
            double texels = uvArea * texture.levels[0].width * texture.levels[0].height;
            // Both areas are twice the triangle's, so the factor cancels. Half the logarithm turns
            // an area ratio into a length ratio: a 256 x 256 texture over 64 x 64 pixels has a
            // ratio of 16 and gets level 2.
            t.lod[s] = ChooseLevels(stage, texture.levelCount, 0.5 * std::log2(texels / pixelArea));
        }
    }

    // The ends are taken by value because clipping moves them. Once a plane rejects the line,
    // `kept` stops the remaining planes from being applied.
    void Line(PipeVertex a, PipeVertex b) {
        if (!IsFinite(a) || !IsFinite(b)) return;
        if (!m_pretransformed) {
            bool kept = true;
            ForEachClipPlane([&](auto distance) { kept = kept && ClipSegment(a, b, distance); });
            if (!kept) return;
            a = Project(a);
            b = Project(b);
            if (!IsFinite(a) || !IsFinite(b)) return;
        }
        if (!InsideGuard(a) || !InsideGuard(b)) {
            bool kept = true;
            ForEachGuardPlane([&](auto distance) { kept = kept && ClipSegment(a, b, distance); });
            if (!kept) return;
        }
        if (Clipped(a) && Clipped(b)) SetupLine(a, b);
    }

    // A line lights one pixel per step along its major axis, every pixel whose centre lies strictly within
    // half a pixel of the segment's extent on that axis, the last one included; on the minor axis the
    // pixel whose centre is nearest, halves rounding down the screen.
    void SetupLine(PipeVertex a, PipeVertex b) {
        // Lines at exactly 45 degrees count as x-major. The ends are then ordered along that axis,
        // so later code can step upwards.
        bool xMajor = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
        if (xMajor ? a.x > b.x : a.y > b.y) std::swap(a, b);
        RasterQueue::Line line;
        line.xMajor = xMajor;
        line.major0 = xMajor ? a.x : a.y;
        line.major1 = xMajor ? b.x : b.y;
        line.minor0 = xMajor ? a.y : a.x;
        line.minor1 = xMajor ? b.y : b.x;
        const PixelRect& scissor = m_call.scissor;
        int32_t low = xMajor ? scissor.left : scissor.top, high = xMajor ? scissor.right : scissor.bottom;
        // From 2.0 to 5.0 this gives floor(1.5) + 1 = 2 and ceil(5.5) - 1 = 5, so pixels 2 to 5
        // light up. From 2.5 the first is 3, as pixel 2 lies exactly half a pixel away. The
        // scissor then limits both ends.
        line.first = std::max(static_cast<int32_t>(std::floor(line.major0 - 0.5f)) + 1, low);
        line.last = std::min(static_cast<int32_t>(std::ceil(line.major1 + 0.5f)) - 1, high - 1);
        if (line.first > line.last) return;
        line.z0 = a.z;
        line.z1 = b.z;
        line.rhw0 = a.w;
        line.rhw1 = b.w;
        line.attr0 = a.attr;
        line.attr1 = b.attr;
        m_queue.m_lines.push_back(line);
        m_queue.m_pixelEstimate += static_cast<uint64_t>(line.last - line.first + 1);
    }

    void Point(PipeVertex p) {
        if (!IsFinite(p)) return;
        if (!m_pretransformed) {
            bool kept = true;
            ForEachClipPlane([&](auto distance) { kept = kept && distance(p) >= 0.0f; });
            if (!kept) return;
            p = Project(p);
            if (!IsFinite(p)) return;
        }
        if (!InsideGuard(p)) return;
        RasterQueue::Point point;
        // Rounds to the nearest centre, halves going right and down: 3.5 becomes 4.
        point.x = static_cast<int32_t>(std::floor(p.x + 0.5f));
        point.y = static_cast<int32_t>(std::floor(p.y + 0.5f));
        const PixelRect& scissor = m_call.scissor;
        if (point.x < scissor.left || point.x >= scissor.right || point.y < scissor.top || point.y >= scissor.bottom) {
            return;
        }
        point.z = p.z;
        // A point has nothing to interpolate, so the multiplication by rhw is undone once here.
        for (int i = 0; i < kAttributes; ++i) point.attr[i] = p.attr[i] / p.w;
        m_queue.m_points.push_back(point);
        m_queue.m_pixelEstimate += 1;
    }

    RasterQueue& m_queue;
    const DrawCall& m_call;
    const VertexInput& m_input;
    const PixelState& m_state;
    uint32_t m_stateIndex;
    bool m_pretransformed;
    Bounds m_guard;
};

// ---- The queue ----

void RasterQueue::AddClear(const TargetView& target, const TargetView& depth, PixelRect area, uint32_t flags,
                           Color color, float z) {
    Job job;
    job.kind = JobKind::Clear;
    job.target = target;
    job.depth = depth;
    job.scissor = area;
    job.clearFlags = flags;
    uint8_t pixel[4] = {};
    // The colour is converted once into the target's own bytes, so clearing only repeats a word. A
    // 2-byte format fills the first two bytes and leaves the others 0.
    WritePixel(pixel, target.format, UnpackColor(color));
    std::memcpy(&job.clearPixel, pixel, 4);
    job.clearDepth = QuantiseDepth(z);
    m_jobs.push_back(job);
    // The lowest row any job reaches tells Execute where to stop.
    m_rows = std::max(m_rows, area.bottom);
    m_pixelEstimate += static_cast<uint64_t>(area.right - area.left) * static_cast<uint64_t>(area.bottom - area.top);
}

// The returned index is what a stage's texture field refers to. It stays valid until Clear empties
// the list.
int32_t RasterQueue::AddTexture(const TextureView& texture) {
    m_textures.push_back(texture);
    return static_cast<int32_t>(m_textures.size() - 1);
}

// Nothing is drawn yet. State and plan are stored first and share an index, because setting up
// triangles looks both up; the primitives the assembler appends then form the job's range from
// first on.
void RasterQueue::AddDraw(const DrawCall& call, const PixelState& state, const VertexInput& input) {
    if (call.scissor.Empty()) return;
    m_states.push_back(state);
    m_plans.push_back(PlanSpans(state, call.target, call.depth.bits != nullptr));
    Job job;
    job.target = call.target;
    job.depth = call.depth;
    job.scissor = call.scissor;
    job.state = static_cast<uint32_t>(m_states.size() - 1);
    bool lines = call.type == PrimitiveType::LineList || call.type == PrimitiveType::LineStrip;
    job.kind = call.type == PrimitiveType::PointList ? JobKind::Points : lines ? JobKind::Lines : JobKind::Triangles;
    auto size = [&] {
        switch (job.kind) {
            case JobKind::Points: return m_points.size();
            case JobKind::Lines: return m_lines.size();
            default: return m_triangles.size();
        }
    };
    job.first = static_cast<uint32_t>(size());
    Assembler(*this, call, input, job.state).Run();
    job.count = static_cast<uint32_t>(size()) - job.first;
    // A draw that was clipped or culled away adds no job. Its state and plan stay in their lists,
    // which keeps the two in step.
    if (job.count == 0) return;
    // This has to run before the job is added, since it looks at the last job in the queue.
    DropCoveredClear(job);
    m_jobs.push_back(job);
    m_rows = std::max(m_rows, job.scissor.bottom);
}

// Saves filling a target that the next draw paints over completely. It looks only at the job
// directly before the draw and at the draw's first triangle, so nothing can have used the cleared
// colour in between.
void RasterQueue::DropCoveredClear(const Job& draw) {
    if (m_jobs.empty() || draw.kind != JobKind::Triangles) return;
    Job& clear = m_jobs.back();
    const PixelState& state = m_states[draw.state];
    const Triangle& first = m_triangles[draw.first];
    // Blending would read the cleared colour, and a failed alpha or depth test would leave it
    // visible, so any of them keeps the clear.
    bool paintsOver = !state.blend && !state.alphaTest && !(state.depthTest && draw.depth.bits) && first.rect;
    const PixelRect& area = clear.scissor;
    bool covers = first.bounds.left <= area.left && first.bounds.top <= area.top &&
                  first.bounds.right >= area.right && first.bounds.bottom >= area.bottom;
    if (clear.kind == JobKind::Clear && clear.target.bits == draw.target.bits && paintsOver && covers) {
        // Just the colour part is dropped; a depth clear in the same job still runs.
        clear.clearFlags &= ~ClearFlag::Target;
    }
}

// Translates the pixel state into the options of a span routine. Each early return leaves the plan
// without routines, which PrepareSpans takes as the sign to shade pixel by pixel.
RasterQueue::SpanPlan RasterQueue::PlanSpans(const PixelState& state, const TargetView& target,
                                             bool depthBuffer) const {
    SpanPlan plan;
    bool fourBytes = target.format == Format::A8R8G8B8 || target.format == Format::X8R8G8B8;
    if (m_generalOnly || !fourBytes || state.stageCount > 1) return plan;

    // What a stage result is made of: bit 1 the diffuse colour, bit 2 the texel; 4 for anything else.
    constexpr int kDiffuse = 1, kTexel = 2, kOther = 4;
    auto argument = [](uint32_t arg) {
        // With at most one stage, Current is still the diffuse colour when that stage reads it.
        if (arg == TextureArg::Diffuse || arg == TextureArg::Current) return kDiffuse;
        return arg == TextureArg::Texture ? kTexel : kOther;
    };
    auto source = [&](uint32_t op, uint32_t arg1, uint32_t arg2) {
        int first = argument(arg1), second = argument(arg2);
        switch (op) {
            case TextureOp::SelectArg1: return first;
            case TextureOp::SelectArg2: return second;
            // Only the product of texel and diffuse has a span form; a product of one with itself
            // does not, and neither does Add.
            case TextureOp::Modulate: return (first | second) == (kDiffuse | kTexel) ? kDiffuse | kTexel : kOther;
            default: return kOther;
        }
    };
    int color = kDiffuse, alpha = kDiffuse;
    if (state.stageCount == 1 && !state.stages[0].passThrough) {
        const StageSetup& stage = state.stages[0];
        color = source(stage.colorOp, stage.colorArg1, stage.colorArg2);
        // A disabled alpha operation passes the incoming alpha on, which at the first stage is the
        // diffuse alpha.
        alpha = stage.alphaOp == TextureOp::Disable ? kDiffuse : source(stage.alphaOp, stage.alphaArg1, stage.alphaArg2);
    }
    if (color == kOther || alpha == kOther) return plan;

    SpanMode& mode = plan.mode;
    plan.textured = ((color | alpha) & kTexel) != 0;
    bool opaqueTexels = plan.textured && m_textures[state.stages[0].texture].opaque;
    for (int lane = 0; lane < 3; ++lane) {
        // An input that counts gets a mask of 0 and one that does not gets 0xFF. A byte combined
        // with 0xFF by OR is 255, the full value. For a texture-only colour the texture masks are
        // 0 and the diffuse masks 0xFF.
        mode.textureOr[lane] = (color & kTexel) ? 0 : 0xFF;
        mode.diffuseOr[lane] = (color & kDiffuse) ? 0 : 0xFF;
    }
    // The stored alpha of an opaque texture must not count, just as SampleLevel replaces it by 1.
    mode.textureOr[3] = (alpha & kTexel) && !opaqueTexels ? 0 : 0xFF;
    mode.diffuseOr[3] = (alpha & kDiffuse) ? 0 : 0xFF;

    // Expresses the test as a range of alpha bytes that pass. Greater with a reference of 127 sets
    // the low end to 128, and Never sets it to 256, which no byte reaches. NotEqual would need two
    // ranges, so it goes the general way.
    if (state.alphaTest) {
        auto ref = static_cast<int32_t>(state.alphaRef);
        switch (state.alphaFunc) {
            case Cmp::Never: mode.alphaLow = 256; break;
            case Cmp::Less: mode.alphaHigh = ref - 1; break;
            case Cmp::Equal: mode.alphaLow = mode.alphaHigh = ref; break;
            case Cmp::LessEqual: mode.alphaHigh = ref; break;
            case Cmp::Greater: mode.alphaLow = ref + 1; break;
            case Cmp::GreaterEqual: mode.alphaLow = ref; break;
            case Cmp::NotEqual: return plan;
            default: break;
        }
    }

    // As in ShadeFragment, depth is neither tested nor written without a depth buffer or with the
    // test off. The comparison becomes three flags saying whether less, equal and greater pass.
    if (state.depthTest && depthBuffer) {
        struct DepthRule {
            uint32_t func;
            bool less, equal, greater;
        };
        constexpr std::array<DepthRule, 8> kDepthRules{{{Cmp::Never, false, false, false},
                                                        {Cmp::Less, true, false, false},
                                                        {Cmp::Equal, false, true, false},
                                                        {Cmp::LessEqual, true, true, false},
                                                        {Cmp::Greater, false, false, true},
                                                        {Cmp::NotEqual, true, false, true},
                                                        {Cmp::GreaterEqual, false, true, true},
                                                        {Cmp::Always, true, true, true}}};
        auto rule = std::find_if(kDepthRules.begin(), kDepthRules.end(),
                                 [&](const DepthRule& r) { return r.func == state.depthFunc; });
        if (rule == kDepthRules.end()) return plan;
        mode.depthTest = true;
        mode.depthLess = rule->less;
        mode.depthEqual = rule->equal;
        mode.depthGreater = rule->greater;
        mode.depthWrite = state.depthWrite;
    }

    mode.targetAlpha = target.format == Format::A8R8G8B8;
    if (state.blend) {
        struct BlendRule {
            uint32_t source, dest;
            SpanBlend blend;
        };
        // Other factor pairs have no span routine and are left to BlendColors.
        constexpr std::array<BlendRule, 3> kBlendRules{{{Blend::SrcAlpha, Blend::InvSrcAlpha, SpanBlend::Alpha},
                                                        {Blend::SrcAlpha, Blend::One, SpanBlend::Additive},
                                                        {Blend::Zero, Blend::One, SpanBlend::Keep}}};
        auto rule = std::find_if(kBlendRules.begin(), kBlendRules.end(), [&](const BlendRule& r) {
            return r.source == state.srcBlend && r.dest == state.destBlend;
        });
        if (state.blendOp != BlendOp::Add || rule == kBlendRules.end()) return plan;
        mode.blend = rule->blend;
        bool sameAlpha = state.srcBlendAlpha == state.srcBlend && state.destBlendAlpha == state.destBlend &&
                         state.blendOpAlpha == BlendOp::Add;
        // Target alpha may use the colour's factors or be a plain sum of both alphas. Other
        // combinations rule out spans, unless the target stores no alpha and the difference cannot
        // show.
        mode.addAlpha = !sameAlpha && state.srcBlendAlpha == Blend::One && state.destBlendAlpha == Blend::One &&
                        state.blendOpAlpha == BlendOp::Add;
        if (mode.targetAlpha && !sameAlpha && !mode.addAlpha) return plan;
        if (!mode.targetAlpha) mode.addAlpha = false;
    }
    const SpanRoutines& routines = CurrentSpanRoutines();
    // The blend is fixed by the state, but the sampling differs per triangle, so one routine for
    // each kind of sampling is kept for PrepareSpans to choose from.
    for (size_t sample = 0; sample < plan.routines.size(); ++sample) {
        plan.routines[sample] = routines.routine[sample][static_cast<size_t>(mode.blend)];
    }
    return plan;
}

// Empties all lists together, because jobs, states, plans and textures refer to each other by
// index. Indices from AddTexture are void afterwards.
void RasterQueue::Clear() {
    m_jobs.clear();
    m_states.clear();
    m_plans.clear();
    m_textures.clear();
    m_triangles.clear();
    m_lines.clear();
    m_points.clear();
    m_pixelEstimate = 0;
    m_rows = 0;
}

void RasterQueue::Execute(std::atomic<int32_t>& next, const std::function<void(int32_t top, int32_t bottom)>& drawn,
                          const DrawMask* mask) const {
    // Incrementing the shared counter gives each band to one caller, and bands have no rows in
    // common, so the pixel writes need no lock. With 20 rows the bands are 0 to 8, 8 to 16 and 16
    // to 20; band 3 starts at 24 and ends the loop.
    for (int32_t band = next++; band * kBandHeight < m_rows; band = next++) {
        int32_t bandTop = band * kBandHeight, bandBottom = std::min(bandTop + kBandHeight, m_rows);
        if (!mask) {
            for (const Job& job : m_jobs) {
                int32_t top = std::max(bandTop, job.scissor.top), bottom = std::min(bandBottom, job.scissor.bottom);
                if (top < bottom) RunRows(job, top, bottom);
            }
            if (drawn) drawn(bandTop, bandBottom);
            continue;
        }
        bool any = false;
        // Visits the mask's tile rows that overlap the band. With tiles 5 high, the band from 8 to
        // 16 is split into 8 to 10, 10 to 15 and 15 to 16. Rows past the end of the mask are not
        // drawn.
        for (int32_t row = bandTop / mask->tileHeight; row * mask->tileHeight < bandBottom; ++row) {
            if (static_cast<size_t>(row) >= mask->rows.size()) break;
            int32_t top = std::max(bandTop, row * mask->tileHeight);
            int32_t bottom = std::min(bandBottom, (row + 1) * mask->tileHeight);
            for (const DrawMask::Run& run : mask->rows[static_cast<size_t>(row)]) {
                RunColumns(top, bottom, run.left, run.right);
                any = true;
            }
        }
        // With a mask, a band is reported only if at least one run in it was drawn.
        if (drawn && any) drawn(bandTop, bandBottom);
    }
}

// Replays all jobs in order for one rectangle. Narrowing a copy of the scissor is enough, because
// the primitives were set up against the original and keep their values, so each pixel comes out
// as in a full drawing.
void RasterQueue::RunColumns(int32_t top, int32_t bottom, int32_t left, int32_t right) const {
    for (const Job& job : m_jobs) {
        Job clipped = job;
        PixelRect& scissor = clipped.scissor;
        scissor = {std::max(scissor.left, left), std::max(scissor.top, top), std::min(scissor.right, right),
                   std::min(scissor.bottom, bottom)};
        if (!scissor.Empty()) RunRows(clipped, scissor.top, scissor.bottom);
    }
}

void RasterQueue::RunRows(const Job& job, int32_t top, int32_t bottom) const {
    switch (job.kind) {
        case JobKind::Clear: ClearRows(job, top, bottom); break;
        case JobKind::Triangles:
            for (uint32_t i = job.first; i < job.first + job.count; ++i) {
                const Triangle& t = m_triangles[i];
                // Skips triangles that miss the rows or columns before any edge is set up.
                if (t.bounds.top < bottom && t.bounds.bottom > top && t.bounds.left < job.scissor.right &&
                    t.bounds.right > job.scissor.left) {
                    TriangleRows(job, t, top, bottom);
                }
            }
            break;
        case JobKind::Lines:
            for (uint32_t i = job.first; i < job.first + job.count; ++i) LineRows(job, m_lines[i], top, bottom);
            break;
        case JobKind::Points:
            for (uint32_t i = job.first; i < job.first + job.count; ++i) {
                const Point& p = m_points[i];
                if (p.y >= top && p.y < bottom && p.x >= job.scissor.left && p.x < job.scissor.right) {
                    // Points and lines pass a default level choice, as no texture area was
                    // measured for them.
                    ShadeFragment(job, p.x, p.y, p.z, p.attr, {});
                }
            }
            break;
    }
}

void RasterQueue::ClearRows(const Job& job, int32_t top, int32_t bottom) const {
    const PixelRect& area = job.scissor;
    auto fill = [top](const TargetView& view, int32_t left, int32_t right, int32_t bottom, auto value) {
        using Word = decltype(value);
        for (int32_t y = top; y < bottom; ++y) {
            uint8_t* row = view.bits + static_cast<size_t>(y) * view.pitch + static_cast<size_t>(left) * sizeof(Word);
            FillWords(row, static_cast<size_t>(right - left), value);
        }
    };
    if (job.clearFlags & ClearFlag::Target) {
        // The type of the value selects the word size: the 32-bit pixel for four-byte formats, its
        // low 16 bits for R5G6B5.
        if (PixelBytes(job.target.format) == 4) fill(job.target, area.left, area.right, bottom, job.clearPixel);
        else fill(job.target, area.left, area.right, bottom, static_cast<uint16_t>(job.clearPixel));
    }
    if ((job.clearFlags & ClearFlag::ZBuffer) && job.depth.bits) {
        int32_t right = std::min(area.right, static_cast<int32_t>(job.depth.width));
        int32_t last = std::min(bottom, static_cast<int32_t>(job.depth.height));
        fill(job.depth, area.left, right, last, job.clearDepth);
    }
}

namespace {

// Where one edge lets a row begin or end: the edge value divided by its step along the row, kept as a
// quotient and remainder that move on by whole rows without dividing again.
class EdgeWalk {
public:
    EdgeWalk() = default;  // of a rectangle, never used
    EdgeWalk(int64_t edge, int64_t stepX, int64_t stepY) : m_stepX(stepX) {
        m_divisor = stepX > 0 ? stepX : -stepX;
        if (m_divisor == 0) {
            m_quotient = edge;  // only its sign counts
            m_rowQuotient = stepY;
            return;
        }
        // An edge value of -700 with a step of 256 gives quotient -3 and remainder 68, so the row
        // starts three pixels after `left`: there the edge is 68, one pixel earlier it is -188.
        m_quotient = FloorDiv(edge, m_divisor);
        m_remainder = edge - m_quotient * m_divisor;
        m_rowQuotient = FloorDiv(stepY, m_divisor);
        m_rowRemainder = stepY - m_rowQuotient * m_divisor;
    }

    // Narrows [from, to] (pixels from `left`) to this edge's inside on the current row.
    void Clip(int64_t left, int64_t& from, int64_t& to) const {
        if (m_stepX > 0) {
            // Inside from ceil(-edge / step) = -floor(edge / step) on.
            if (m_quotient < 0) from = std::max(from, left - m_quotient);
        } else if (m_stepX < 0) {
            to = std::min(to, left + m_quotient);  // inside up to floor(edge / -step)
        } else if (m_quotient < 0) {
            to = from - 1;
        }
    }

    void NextRow() {
        m_quotient += m_rowQuotient;
        if (m_divisor == 0) return;
        m_remainder += m_rowRemainder;
        // Both remainders are below the divisor, so their sum carries at most one into the
        // quotient. This keeps the floor exact on every row.
        if (m_remainder >= m_divisor) {
            m_remainder -= m_divisor;
            ++m_quotient;
        }
    }

private:
    int64_t m_stepX = 0, m_divisor = 0;
    int64_t m_quotient = 0, m_remainder = 0, m_rowQuotient = 0, m_rowRemainder = 0;
};

}  // namespace

// The pixels of one row inside all three edges, found exactly from the edge values: an edge that grows to
// the right sets the first pixel, one that shrinks sets the last.
void RasterQueue::TriangleRows(const Job& job, const Triangle& t, int32_t top, int32_t bottom) const {
    int32_t first = std::max(top, t.bounds.top), last = std::min(bottom, t.bounds.bottom);
    if (first >= last) return;
    bool affine = t.rhw.ddx == 0.0f && t.rhw.ddy == 0.0f;  // pre-transformed vertices of one depth
    const TriangleSpans& spans = t.spans;
    std::array<float, kAttributes> attr, rowStart;
    // A rectangle's rows are its bounds: its edges need no walk (setting one up divides).
    int64_t skipped = first - t.bounds.top;
    auto walk = [&](int i) {
        // The edge is moved down to the first row wanted, so a band in the middle of a triangle
        // finds the same pixels as a walk from the top.
        return t.rect ? EdgeWalk() : EdgeWalk(t.edge[i] + skipped * t.stepY[i], t.stepX[i], t.stepY[i]);
    };
    std::array<EdgeWalk, 3> edges{walk(0), walk(1), walk(2)};
    SpanRows spanRows;
    for (int32_t y = first; y < last; ++y) {
        // Both ends are inclusive. The edges narrow the range, and one that excludes the row
        // leaves `to` below `from`.
        int64_t from = t.bounds.left, to = t.bounds.right - 1;
        for (EdgeWalk& edge : edges) {
            if (t.rect) break;
            edge.Clip(t.bounds.left, from, to);
            edge.NextRow();
        }
        float dy = static_cast<float>(y) - t.refY;
        for (int i = 0; i < kAttributes; ++i) rowStart[i] = t.attr[i].value + t.attr[i].ddy * dy;
        float rhwRow = t.rhw.value + t.rhw.ddy * dy, zRow = t.z.value + t.z.ddy * dy;
        // This w holds for the whole row only if rhw is constant, which PrepareSpans ensures
        // before choosing a routine; the loop below uses it for affine triangles alone.
        float constantW = 1.0f / rhwRow;
        // A job narrowed to some columns shades only those, each pixel as the whole row would.
        int64_t shownFrom = std::max<int64_t>(from, job.scissor.left), shownTo = std::min<int64_t>(to, job.scissor.right - 1);
        if (shownFrom > shownTo) continue;
        // The span gets the row's full extent besides the part to show, so its fixed-point steps
        // start at the same pixel however the columns are cut. If it declines, the loop below
        // shades the row.
        if (spans.routine && SpanRow(job, t, spans, y, static_cast<int32_t>(from), static_cast<int32_t>(to),
                                     static_cast<int32_t>(shownFrom), static_cast<int32_t>(shownTo), rowStart,
                                     constantW, spanRows)) {
            continue;
        }
        for (int64_t x = shownFrom; x <= shownTo; ++x) {
            float dx = static_cast<float>(x) - t.refX;
            // The attributes were multiplied by rhw, which made them linear on the screen.
            // Dividing by the interpolated rhw at each pixel gives the perspective-correct value.
            float w = affine ? constantW : 1.0f / (rhwRow + t.rhw.ddx * dx);
            for (int i = 0; i < kAttributes; ++i) attr[i] = (rowStart[i] + t.attr[i].ddx * dx) * w;
            ShadeFragment(job, static_cast<int32_t>(x), y, zRow + t.z.ddx * dx, attr, t.lod);
        }
    }
}

// Decides per triangle whether the plan's span routine applies. A result without a routine sends
// TriangleRows down the per-pixel path, which can draw everything.
RasterQueue::TriangleSpans RasterQueue::PrepareSpans(uint32_t state, const Triangle& t) const {
    TriangleSpans spans;
    const SpanPlan& plan = m_plans[state];
    // Span routines take one w per triangle (attributes affine on the screen).
    if (plan.routines[0] == nullptr || t.rhw.ddx != 0.0f || t.rhw.ddy != 0.0f) return spans;
    // One depth per span: a depth that changes along the row goes the general way.
    if (plan.mode.depthTest && t.z.ddx != 0.0f) return spans;
    if (plan.textured) {
        const StageSetup& stage = m_states[state].stages[0];
        const StageLod& lod = t.lod[0];
        const LevelView& level = m_textures[stage.texture].levels[lod.level0];
        bool wrapU = stage.addressU == TextureAddress::Wrap, wrapV = stage.addressV == TextureAddress::Wrap;
        // Wrapping in a span needs a power-of-two size, which shares no bit with the number one
        // below it: 64 & 63 is 0, while 48 & 47 is 32 and counts as odd. Clamped axes may have any
        // size.
        bool odd = (wrapU && (level.width & (level.width - 1))) || (wrapV && (level.height & (level.height - 1)));
        // A span reads one mip level, so a mix of two is left to Sample.
        if (lod.weight > 0.0f || odd) return spans;
        spans.sample = (lod.minify ? stage.minFilter : stage.magFilter) == TextureFilter::Linear ? SpanSample::Linear
                                                                                                : SpanSample::Point;
        spans.texture = {level.bits, level.pitch, static_cast<int32_t>(level.width),
                         static_cast<int32_t>(level.height), wrapU, wrapV};
    }
    spans.routine = plan.routines[static_cast<size_t>(spans.sample)];
    return spans;
}

// Fills the routine's input for one row and runs it. False means that a value would not fit and
// nothing was drawn, so the caller has to shade the row itself. `rows` carries the colour set-up
// from row to row of one triangle.
bool RasterQueue::SpanRow(const Job& job, const Triangle& t, const TriangleSpans& spans, int32_t y, int32_t from,
                          int32_t to, int32_t shownFrom, int32_t shownTo,
                          const std::array<float, kAttributes>& rowStart, float w, SpanRows& rows) const {
    // Colours become 0 to 255 with 16 fraction bits, so 1.0 is 16711680. Texel coordinates get 32
    // fraction bits.
    constexpr double kColorScale = 255.0 * 65536.0, kTexelScale = 4294967296.0;
    // Lanes follow the byte order of a pixel in memory: blue, green, red, alpha.
    constexpr std::array<int, 4> kLanes{kBlue, kGreen, kRed, kAlpha};
    SpanInput& span = rows.span;
    span.dest = reinterpret_cast<uint32_t*>(job.target.bits + static_cast<size_t>(y) * job.target.pitch) + from;
    span.count = to - from + 1;
    float dx = static_cast<float>(from) - t.refX, steps = static_cast<float>(span.count - 1);
    // Beyond these the fixed-point values would overflow; such spans (and NaN) take the general path.
    auto fits = [steps](float start, float step, float limit) {
        // The value is linear along the row, so checking its first and last pixel bounds all
        // between. NaN fails the comparisons and is refused as well.
        return std::fabs(start) < limit && std::fabs(start + step * steps) < limit;
    };
    const std::array<float, 7> colorKey{rowStart[kBlue], rowStart[kGreen], rowStart[kRed], rowStart[kAlpha],
                                        dx, steps, w};
    // Rows with the same start values, extent and w reuse the previous colour set-up, as happens
    // in rectangles of one colour. The steps in x need no place in the key, because they are fixed
    // for the triangle.
    if (!rows.colorsKnown || std::memcmp(&colorKey, &rows.colorKey, sizeof colorKey) != 0) {
        rows.colorsKnown = true;
        rows.colorKey = colorKey;
        rows.colorsFit = true;
        for (size_t lane = 0; lane < kLanes.size(); ++lane) {
            int i = kLanes[lane];
            float start = (rowStart[i] + t.attr[i].ddx * dx) * w, step = t.attr[i].ddx * w;
            // A limit of 64 keeps the fixed-point value below 64 * 16711680 = 1069547520, which
            // fits 32 bits with its sign.
            rows.colorsFit = fits(start, step, 64.0f);
            if (!rows.colorsFit) break;
            span.color[lane] = static_cast<int32_t>(start * kColorScale + 0.5);
            span.colorStep[lane] = static_cast<int32_t>(step * kColorScale);
        }
    }
    if (!rows.colorsFit) return false;
    if (m_plans[job.state].mode.depthTest) {
        // One depth serves the whole row, since PrepareSpans refused depth-tested triangles whose
        // depth changes along it.
        span.z = QuantiseDepth(t.z.value + t.z.ddy * (static_cast<float>(y) - t.refY));
        span.depth = reinterpret_cast<uint16_t*>(job.depth.bits + static_cast<size_t>(y) * job.depth.pitch) + from;
    }
    if (spans.sample != SpanSample::None) {
        const SpanTexture& texture = spans.texture;
        // Bilinear coordinates are shifted by half a texel, as in SampleLevel, so that whole
        // numbers fall on texel centres.
        float half = spans.sample == SpanSample::Linear ? 0.5f : 0.0f;
        auto width = static_cast<float>(texture.width), height = static_cast<float>(texture.height);
        float u = (rowStart[kU] + t.attr[kU].ddx * dx) * w * width - half, du = t.attr[kU].ddx * w * width;
        float v = (rowStart[kV] + t.attr[kV].ddx * dx) * w * height - half, dv = t.attr[kV].ddx * w * height;
        // Below 2^29, a coordinate with 32 fraction bits stays within 61 bits and its sign.
        if (!fits(u, du, 1 << 29) || !fits(v, dv, 1 << 29)) return false;
        span.texture = texture;
        if (spans.sample == SpanSample::Linear) {
            // Exact for every coordinate but the tiniest: a float has no more than 32 fraction bits above 2^-9.
            span.u = static_cast<int64_t>(static_cast<double>(u) * kTexelScale);
            span.v = static_cast<int64_t>(static_cast<double>(v) * kTexelScale);
            span.du = static_cast<int64_t>(static_cast<double>(du) * kTexelScale);
            span.dv = static_cast<int64_t>(static_cast<double>(dv) * kTexelScale);
            span.texelRun = TexelRun(texture, spans.sample, u, du, v, dv, span.count);
        } else {
            // Point sampling receives the float terms of the row, the same ones TriangleRows
            // interpolates with, in place of a fixed-point start and step.
            span.x = from;
            span.refX = t.refX;
            span.w = w;
            span.uRow = rowStart[kU];
            span.uDdx = t.attr[kU].ddx;
            span.vRow = rowStart[kV];
            span.vDdx = t.attr[kV].ddx;
            span.texelRun = TexelRun(texture, spans.sample, u, du, v, dv, span.count);
        }
    }
    if (shownFrom > from || shownTo < to) {
        // The row's input stays whole for the rows after it.
        SpanInput shown = span;
        // For a row from 10 to 29 of which 15 to 19 are shown, this skips 5 pixels and keeps 5.
        SkipPixels(shown, shownFrom - from, shownTo - shownFrom + 1);
        spans.routine(m_plans[job.state].mode, shown);
        return true;
    }
    spans.routine(m_plans[job.state].mode, span);
    return true;
}

// One texel per pixel along a row, inside the texture: the first of them, or null. Point sampling has to
// keep well away from texel edges (so that no rounding picks another texel), bilinear filtering on texel
// centres (where it gives the texel itself); `u` and `v` are what the sampling takes.
const uint32_t* RasterQueue::TexelRun(const SpanTexture& texture, SpanSample sample, float u, float du, float v,
                                      float dv, int32_t count) {
    bool linear = sample == SpanSample::Linear;
    float margin = linear ? 1.0f / 1024.0f : 1.0f / 64.0f;
    auto length = static_cast<float>(count);
    // The drift over the whole run must stay below half the margin, so that the first pixel can
    // speak for all. The negated test also returns null when a step is NaN.
    if (!(std::fabs(du - 1.0f) * length < margin / 2 && std::fabs(dv) * length < margin / 2)) return nullptr;
    float column = linear ? std::round(u) : std::floor(u), row = linear ? std::round(v) : std::floor(v);
    float fu = u - column, fv = v - row;
    // Linear coordinates must be within half the margin of a texel centre, and point coordinates
    // at least the margin away from both texel edges.
    bool clear = linear ? std::fabs(fu) < margin / 2 && std::fabs(fv) < margin / 2
                        : fu > margin && fu < 1.0f - margin && fv > margin && fv < 1.0f - margin;
    // The run has to end inside the texture, since consecutive memory neither wraps nor clamps:
    // column 10 with 20 pixels fits a width of 32, with 23 it does not.
    if (!clear || column < 0.0f || row < 0.0f || column + length > static_cast<float>(texture.width) ||
        row >= static_cast<float>(texture.height)) {
        return nullptr;
    }
    return reinterpret_cast<const uint32_t*>(texture.bits + static_cast<size_t>(row) * texture.pitch) +
           static_cast<size_t>(column);
}

void RasterQueue::LineRows(const Job& job, const Line& line, int32_t top, int32_t bottom) const {
    float span = line.major1 - line.major0;
    std::array<float, kAttributes> attr;
    int32_t first = line.first, last = line.last;
    // A y-major line steps through rows, so the band limits its range directly. An x-major one may
    // cross the band anywhere, so each of its pixels is tested below.
    if (!line.xMajor) {
        first = std::max(first, top);
        last = std::min(last, bottom - 1);
    }
    for (int32_t step = first; step <= last; ++step) {
        // The end pixels may lie up to half a pixel beyond the segment, so the position along it
        // is held to 0 to 1; a line without length uses its first end. It depends on the step
        // alone, which makes bands and column runs join without a break.
        float t = span > 0.0f ? Saturate((static_cast<float>(step) - line.major0) / span) : 0.0f;
        int32_t across = static_cast<int32_t>(std::floor(line.minor0 + (line.minor1 - line.minor0) * t + 0.5f));
        int32_t x = line.xMajor ? step : across, y = line.xMajor ? across : step;
        if (y < top || y >= bottom || x < job.scissor.left || x >= job.scissor.right) continue;
        float w = 1.0f / (line.rhw0 + (line.rhw1 - line.rhw0) * t);
        for (int i = 0; i < kAttributes; ++i) attr[i] = (line.attr0[i] + (line.attr1[i] - line.attr0[i]) * t) * w;
        ShadeFragment(job, x, y, line.z0 + (line.z1 - line.z0) * t, attr, {});
    }
}

// Runs one pixel through depth test, texture stages, alpha test, depth write and blending, in that
// order. The pixel must lie inside the target, which the callers ensure through the scissor.
void RasterQueue::ShadeFragment(const Job& job, int32_t x, int32_t y, float z,
                                const std::array<float, kAttributes>& attr,
                                const std::array<StageLod, kMaxTextureStages>& lod) const {
    const PixelState& state = m_states[job.state];
    uint8_t* depth = nullptr;
    uint16_t depthValue = 0;
    if (state.depthTest && job.depth.bits) {
        depth = job.depth.bits + static_cast<size_t>(y) * job.depth.pitch + static_cast<size_t>(x) * 2;
        uint16_t stored;
        std::memcpy(&stored, depth, 2);
        depthValue = QuantiseDepth(z);
        // A hidden pixel leaves here, before the texture reads and blending that it would waste.
        if (!Compare(state.depthFunc, depthValue, stored)) return;
    }

    // Interpolation can carry a colour slightly past its vertex values, so it is brought back to 0
    // to 1 before the stages use it.
    Color4 diffuse{Saturate(attr[kRed]), Saturate(attr[kGreen]), Saturate(attr[kBlue]), Saturate(attr[kAlpha])};
    Color4 current = diffuse;
    for (uint32_t s = 0; s < state.stageCount; ++s) {
        const StageSetup& stage = state.stages[s];
        if (stage.passThrough) continue;
        Color4 texel = stage.texture >= 0 ? Sample(m_textures[stage.texture], stage, lod[s], attr[kU], attr[kV]) : Color4{};
        Color4 next = Operate(stage.colorOp, StageArgument(stage.colorArg1, current, diffuse, texel, state.textureFactor),
                              StageArgument(stage.colorArg2, current, diffuse, texel, state.textureFactor));
        // The colour operation does not decide alpha: it stays as it came in unless the stage has
        // an alpha operation of its own.
        next.a = current.a;
        if (stage.alphaOp != TextureOp::Disable) {
            const Color4& a1 = StageArgument(stage.alphaArg1, current, diffuse, texel, state.textureFactor);
            const Color4& a2 = StageArgument(stage.alphaArg2, current, diffuse, texel, state.textureFactor);
            next.a = Operate(stage.alphaOp, a1.a, a2.a);
        }
        // Both operations above read the old value, so the result replaces it only after alpha is
        // done.
        current = next;
    }

    // Alpha is compared as a byte, on the reference's scale. Depth is written after this test, so
    // a rejected pixel does not hide what is drawn behind it later.
    if (state.alphaTest && !Compare(state.alphaFunc, ToByte(current.a), state.alphaRef)) return;
    if (depth && state.depthWrite) std::memcpy(depth, &depthValue, 2);

    uint8_t* pixel = job.target.bits + static_cast<size_t>(y) * job.target.pitch +
                     static_cast<size_t>(x) * PixelBytes(job.target.format);
    // The target is read back only for blending; without it the colour simply replaces the pixel.
    if (state.blend) current = BlendColors(state, current, ReadPixel(pixel, job.target.format));
    WritePixel(pixel, job.target.format, current);
}

}  // namespace TarnEngine::Platform::D3D9
