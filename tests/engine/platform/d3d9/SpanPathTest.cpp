// The span routines and the rectangle set-up against the general per-pixel
// path: random scenes of random states, positions and sizes (sub-pixel edges,
// primitives cut by the viewport) drawn by a device with the fast paths and by
// one held to the general path must agree within the golden tolerance; the
// fast device draws the same pixels with any number of raster threads and at
// every processor level.

#include "TestSupport.h"

#include "engine/core/base/Random.h"
#include "engine/platform/Processor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

using namespace TarnEngine;
using namespace TarnEngine::Platform::D3D9;
using namespace TarnEngine::Platform::D3D9::Testing;

namespace {

// Back buffer, full viewport, read-back surface and Image all take this size, so it must stay one
// pair of constants. Both sides are odd: a full-width row is 40 groups of four pixels and one
// over, so routines that shade four at a time also have to finish a remainder.
constexpr uint32_t kWidth = 161, kHeight = 117;
// Largest difference allowed in one 8-bit channel: 2 passes, 3 fails. It applies only against the
// general path; runs that differ in thread count or processor level are compared for equality.
constexpr int kGoldenTolerance = 2;

// The tests name a texture by its index in kTextures, so the order and the sizes there matter: the
// one-to-one tests draw quads of exactly 16, 17, 32 or 64 pixels to match the entry they pick.
struct TextureShape {
    uint32_t width, height;
    Format format;
    bool smooth;  // gentle gradients instead of noise
};

// Power-of-two and odd sizes, noisy and smooth, with and without alpha.
constexpr std::array<TextureShape, 5> kTextures{{{16, 16, Format::A8R8G8B8, false},
                                                {32, 8, Format::A8R8G8B8, false},
                                                {17, 9, Format::A8R8G8B8, false},
                                                {64, 64, Format::A8R8G8B8, true},
                                                {16, 16, Format::X8R8G8B8, false}}};

// Kept as a list and not a map because Canvas::Draw applies the entries in order. A state that is
// absent keeps what an earlier draw on the same device gave it.
template <class State>
using Settings = std::vector<std::pair<State, uint32_t>>;

// One draw call with everything it depends on.
struct DrawSpec {
    // States left out here carry over from earlier draws of the scene. That does not spoil a
    // comparison, since both devices go through the same draws in the same order.
    Settings<RenderState> renderStates;
    Settings<TextureStageState> stageStates;
    Settings<SamplerState> samplerStates;
    // Index into kTextures and into the canvas's own textures; a negative value draws with no
    // texture bound.
    int texture = -1;
    // Has no initialiser of its own here; the scene builders fill it in for every draw they make.
    Viewport viewport;
    bool clear = false;  // a clear of the viewport before the draw
    Color clearColor = 0;
    float clearZ = 1.0f;
    // Picks which of the two lists below Draw uploads, with its stride and vertex format; the
    // other list is ignored.
    bool pretransformed = true;
    std::vector<ScreenVertex> screen;  // triangle list
    std::vector<ColorVertex> world;    // triangle list, identity transforms
};

// Repeatable choices from one seed. A scene depends on the exact sequence of calls, so adding,
// removing or reordering one call changes everything chosen after it.
class Random {
public:
    explicit Random(uint32_t seed) { m_twister.Seed(seed); }
    // Gives 0 to count - 1. The count must not be zero, since the remainder would then divide by
    // zero.
    uint32_t Below(uint32_t count) { return m_twister.Next() % count; }
    float Between(float low, float high) { return low + (high - low) * m_twister.NextFloat(); }
    // Below(100) gives 0 to 99, so 0 percent cannot happen, 100 percent is certain, and 70
    // succeeds for 0 to 69.
    bool Chance(uint32_t percent) { return Below(100) < percent; }
    uint32_t Word() { return m_twister.Next(); }
    // Entries are equally likely, so a value listed twice comes up twice as often; the tables
    // below use that as a weight. The result refers into the table, so copy it if it must outlive
    // the table.
    template <class T, size_t N>
    const T& Of(const std::array<T, N>& choices) {
        return choices[Below(N)];
    }

private:
    MersenneTwister m_twister;
};

// Texels come out row after row without padding, which the copy in Canvas counts on. A noisy shape
// takes one number per texel from the generator and a smooth one takes none, so changing a shape
// also changes the noise of the shapes after it.
std::vector<uint32_t> TexelsOf(const TextureShape& shape, Random& random) {
    std::vector<uint32_t> texels;
    for (uint32_t y = 0; y < shape.height; ++y) {
        for (uint32_t x = 0; x < shape.width; ++x) {
            if (!shape.smooth) {
                texels.push_back(random.Word());
                continue;
            }
            // Each value has to fit in eight bits, as it is shifted into place unmasked. For 64 by
            // 64 the last texel gives r = 63 * 255 / 64 = 251 and b = 126 * 127 / 64 = 250. A
            // smooth shape much taller than it is wide would push b past 255 and into the green.
            uint32_t r = x * 255 / shape.width, g = y * 255 / shape.height, b = (x + y) * 127 / shape.width;
            // Alpha is masked and so wraps: along the top row it climbs by 7 a texel to 252 at x =
            // 36, then drops to 3 at x = 37. Even the smooth texture therefore has sharp steps in
            // alpha for the filter and the alpha test.
            texels.push_back((((x * 7 + y * 3) & 0xFF) << 24) | (r << 16) | (g << 8) | b);
        }
    }
    return texels;
}

// A device of the given target format under a script of its own.
class Canvas {
public:
    // The checks in here are EXPECT and not ASSERT because GoogleTest's ASSERT macros return from
    // the function, which a constructor does not allow.
    Canvas(Format format, unsigned threads, bool general) : m_script(std::make_shared<Script>()) {
        m_script->adapters = {AdapterInfo{}};
        // Thread count and path choice are written before the script is installed, so they are in
        // place when Direct3DCreate9 runs.
        m_script->rasterThreads = threads;
        m_script->generalRasterPath = general;
        InstallScript(m_script);
        m_d3d = Com<IDirect3D9>(Direct3DCreate9(kSdkVersion));
        // The script is installed only around the create call, so that the next canvas starts from
        // a script of its own; m_script keeps this one alive for the device.
        InstallScript(nullptr);
        PresentParameters params;
        params.backBufferWidth = kWidth;
        params.backBufferHeight = kHeight;
        // The target format is the test parameter, with or without an alpha channel.
        params.backBufferFormat = format;
        params.windowed = true;
        // The scenes test, write and clear depth, so the device needs a depth buffer from the
        // start.
        params.enableAutoDepthStencil = true;
        params.autoDepthStencilFormat = Format::D16;
        params.presentationInterval = PresentInterval::Immediate;
        EXPECT_EQ(m_d3d->CreateDevice(0, DeviceType::Hal, nullptr, CreateFlag::HardwareVertexProcessing, &params,
                                      m_device.Put()),
                  Result::Ok);
        // The fixed seed gives every canvas the same texels, without which two canvases could not
        // be compared. One generator runs through all the shapes.
        Random random(99);
        for (const TextureShape& shape : kTextures) {
            Com<IDirect3DTexture9> texture;
            EXPECT_EQ(m_device->CreateTexture(shape.width, shape.height, 1, 0, shape.format, Pool::Managed, texture.Put()),
                      Result::Ok);
            std::vector<uint32_t> texels = TexelsOf(shape, random);
            LockedRect locked;
            EXPECT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
            // Copied row by row because the pitch of the locked texture need not equal width * 4.
            for (uint32_t y = 0; y < shape.height; ++y) {
                std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                            texels.data() + static_cast<size_t>(y) * shape.width, shape.width * 4);
            }
            texture->UnlockRect(0);
            // Pushed in the order of kTextures, which is what makes DrawSpec::texture valid as an
            // index here.
            m_textures.push_back(std::move(texture));
        }
        // Gives every pixel a known colour and the farthest depth, so that places no draw reaches
        // compare equal and the first depth tests have something definite to test against.
        EXPECT_EQ(m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF203040, 1.0f), Result::Ok);
    }

    // Applies one spec to the device and draws it. Nothing is put back afterwards, so states,
    // texture and viewport stay for the next draw. A failing ASSERT leaves only this function; the
    // caller's loop goes on with the next draw.
    void Draw(const DrawSpec& draw) {
        for (const auto& [state, value] : draw.renderStates) m_device->SetRenderState(state, value);
        for (const auto& [state, value] : draw.stageStates) m_device->SetTextureStageState(0, state, value);
        for (const auto& [state, value] : draw.samplerStates) m_device->SetSamplerState(0, state, value);
        m_device->SetTexture(0, draw.texture >= 0 ? m_textures[draw.texture].Get() : nullptr);
        m_device->SetViewport(&draw.viewport);
        // Must follow SetViewport, as the clear is confined to the viewport, and must come before
        // the triangles it is to lie under.
        if (draw.clear) m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, draw.clearColor, draw.clearZ);
        bool screen = draw.pretransformed;
        // Stride, vertex count, data and the FVF set further down all hang on the same flag; if
        // one of them disagreed, the device would read the vertices at the wrong offsets.
        uint32_t stride = screen ? sizeof(ScreenVertex) : sizeof(ColorVertex);
        size_t count = screen ? draw.screen.size() : draw.world.size();
        const void* data = screen ? static_cast<const void*>(draw.screen.data()) : draw.world.data();
        Com<IDirect3DVertexBuffer9> buffer;
        // The buffer is made to fit this one draw. Its size is stride times count, so the list in
        // use must not be empty; the scene builders put at least six vertices in it.
        ASSERT_EQ(m_device->CreateVertexBuffer(static_cast<uint32_t>(stride * count), Usage::Dynamic, 0, Pool::Default,
                                               buffer.Put()),
                  Result::Ok);
        void* mapped = nullptr;
        buffer->Lock(0, 0, &mapped, LockFlag::Discard);
        std::memcpy(mapped, data, stride * count);
        buffer->Unlock();
        m_device->SetFVF(screen ? kScreenFvf : kColorFvf);
        m_device->SetStreamSource(0, buffer.Get(), 0, stride);
        ASSERT_EQ(m_device->BeginScene(), Result::Ok);
        // Three vertices make a triangle, so a quad's six give two; a remainder of one or two
        // vertices would be dropped by the division.
        EXPECT_EQ(m_device->DrawPrimitive(PrimitiveType::TriangleList, 0, static_cast<uint32_t>(count / 3)), Result::Ok);
        ASSERT_EQ(m_device->EndScene(), Result::Ok);
    }

    // Reads the target back by way of a system memory surface. GetRenderTargetData asks for a copy
    // of the same size and format, which is why the format is taken from the target's own
    // description.
    Image Read() {
        Com<IDirect3DSurface9> target, copy;
        EXPECT_EQ(m_device->GetRenderTarget(0, target.Put()), Result::Ok);
        SurfaceDesc desc;
        target->GetDesc(&desc);
        EXPECT_EQ(m_device->CreateOffscreenPlainSurface(kWidth, kHeight, desc.format, Pool::SystemMem, copy.Put()),
                  Result::Ok);
        EXPECT_EQ(m_device->GetRenderTargetData(target.Get(), copy.Get()), Result::Ok);
        Image image{kWidth, kHeight, std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight)};
        LockedRect locked;
        copy->LockRect(&locked, LockFlag::ReadOnly);
        // Both target formats have four bytes a pixel, so whole 32-bit pixels are copied. For the
        // target without alpha this includes the unused byte, which the comparisons then cover as
        // well.
        for (uint32_t y = 0; y < kHeight; ++y) {
            std::memcpy(image.pixels.data() + static_cast<size_t>(y) * kWidth,
                        static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch, kWidth * 4);
        }
        copy->UnlockRect();
        return image;
    }

private:
    // Members are destroyed from the last to the first: textures go before the device, the device
    // before the Direct3D object, and the script last of all.
    std::shared_ptr<Script> m_script;
    Com<IDirect3D9> m_d3d;
    Com<IDirect3DDevice9> m_device;
    std::vector<Com<IDirect3DTexture9>> m_textures;
};

// The values in the returned braces are drawn from the generator strictly left to right, as C++
// guarantees for braced lists. Passing them as ordinary function arguments would leave the order,
// and so the scene, to the compiler.
Settings<RenderState> RandomRenderStates(Random& random) {
    struct BlendPair {
        uint32_t source, dest;
    };
    // The span routines' pairs, then some only the general path draws.
    constexpr std::array<BlendPair, 6> kBlends{{{Blend::SrcAlpha, Blend::InvSrcAlpha},
                                                {Blend::SrcAlpha, Blend::One},
                                                {Blend::Zero, Blend::One},
                                                {Blend::SrcAlpha, Blend::InvSrcAlpha},
                                                {Blend::One, Blend::Zero},
                                                {Blend::SrcColor, Blend::InvDestAlpha}}};
    constexpr std::array<BlendPair, 3> kAlphaBlends{
        {{Blend::One, Blend::One}, {Blend::SrcAlpha, Blend::InvSrcAlpha}, {Blend::Zero, Blend::One}}};
    // Colour picks from this list only one time in ten and otherwise adds, so Max turns up in
    // about one draw in thirty there, against one in three for alpha.
    constexpr std::array<uint32_t, 3> kBlendOps{BlendOp::Add, BlendOp::Add, BlendOp::Max};
    // None is listed twice so that half the draws keep both windings; a quad winds one way, so
    // culling either drops it whole or leaves it alone.
    constexpr std::array<uint32_t, 4> kCulls{Cull::None, Cull::None, Cull::CW, Cull::CCW};
    BlendPair blend = random.Of(kBlends), alphaBlend = random.Of(kAlphaBlends);
    // Cmp::Never + Below(8) reaches all eight comparison functions because Direct3D 9 numbers them
    // consecutively from Never to Always. That includes Never itself, so some draws are meant to
    // leave nothing.
    return {{RenderState::ZEnable, random.Below(2)},
            {RenderState::ZWriteEnable, random.Below(2)},
            {RenderState::ZFunc, Cmp::Never + random.Below(8)},
            {RenderState::AlphaTestEnable, random.Below(2)},
            {RenderState::AlphaRef, random.Below(256)},
            {RenderState::AlphaFunc, Cmp::Never + random.Below(8)},
            {RenderState::AlphaBlendEnable, random.Chance(70) ? 1u : 0u},
            {RenderState::SrcBlend, blend.source},
            {RenderState::DestBlend, blend.dest},
            {RenderState::BlendOp, random.Chance(90) ? uint32_t{BlendOp::Add} : random.Of(kBlendOps)},
            {RenderState::SeparateAlphaBlendEnable, random.Below(2)},
            {RenderState::SrcBlendAlpha, alphaBlend.source},
            {RenderState::DestBlendAlpha, alphaBlend.dest},
            {RenderState::BlendOpAlpha, random.Of(kBlendOps)},
            {RenderState::CullMode, random.Of(kCulls)},
            {RenderState::TextureFactor, random.Word()}};
}

// Colour and alpha choose their operations separately, so pairs such as a modulated colour with a
// plain texture alpha occur. Modulating texture by diffuse is in the table twice and comes up for
// two picks in eight.
Settings<TextureStageState> RandomStage(Random& random) {
    struct Operation {
        uint32_t op, arg1, arg2;
    };
    constexpr std::array<Operation, 8> kOperations{{{TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse},
                                                    {TextureOp::Modulate, TextureArg::Diffuse, TextureArg::Texture},
                                                    {TextureOp::SelectArg1, TextureArg::Texture, TextureArg::Diffuse},
                                                    {TextureOp::SelectArg2, TextureArg::Texture, TextureArg::Diffuse},
                                                    {TextureOp::SelectArg1, TextureArg::Current, TextureArg::Texture},
                                                    {TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse},
                                                    {TextureOp::Add, TextureArg::Texture, TextureArg::Diffuse},
                                                    {TextureOp::Modulate, TextureArg::Texture, TextureArg::TFactor}}};
    Operation color = random.Of(kOperations), alpha = random.Of(kOperations);
    // Disable replaces the operation alone; the arguments are still set, so the states differ from
    // an enabled stage in one value.
    uint32_t colorOp = random.Chance(10) ? uint32_t{TextureOp::Disable} : color.op;
    uint32_t alphaOp = random.Chance(10) ? uint32_t{TextureOp::Disable} : alpha.op;
    return {{TextureStageState::ColorOp, colorOp},   {TextureStageState::ColorArg1, color.arg1},
            {TextureStageState::ColorArg2, color.arg2}, {TextureStageState::AlphaOp, alphaOp},
            {TextureStageState::AlphaArg1, alpha.arg1}, {TextureStageState::AlphaArg2, alpha.arg2}};
}

Settings<SamplerState> RandomSampler(Random& random) {
    // Called once each for magnifying and minifying, so one sampler may filter in one case and
    // take the nearest texel in the other. The mip filter stays None because the textures have a
    // single level.
    auto filter = [&] { return random.Chance(50) ? uint32_t{TextureFilter::Linear} : uint32_t{TextureFilter::Point}; };
    auto address = [&] { return random.Chance(50) ? uint32_t{TextureAddress::Wrap} : uint32_t{TextureAddress::Clamp}; };
    return {{SamplerState::MagFilter, filter()},
            {SamplerState::MinFilter, filter()},
            {SamplerState::MipFilter, TextureFilter::None},
            {SamplerState::AddressU, address()},
            {SamplerState::AddressV, address()}};
}

// Seven draws in ten use the whole target; the rest get a smaller rectangle that cuts the
// primitives at places of its own.
Viewport RandomViewport(Random& random) {
    Viewport viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    if (random.Chance(70)) return viewport;
    // The corner lies in the first third: 161 / 3 = 53 gives x from 0 to 52.
    viewport.x = random.Below(kWidth / 3);
    viewport.y = random.Below(kHeight / 3);
    // Depends on x being chosen already. With x = 52 the width runs from 1 to 109, so x + width is
    // at most 161: the viewport is never empty and never leaves the target.
    viewport.width = 1 + random.Below(kWidth - viewport.x);
    viewport.height = 1 + random.Below(kHeight - viewport.y);
    return viewport;
}

// Corners clockwise from the top left; colours per corner.
void AddQuad(DrawSpec& draw, const std::array<std::array<float, 2>, 4>& corners, const std::array<Color, 4>& colors,
             const std::array<std::array<float, 2>, 4>& uv, float z, float rhw) {
    std::array<ScreenVertex, 4> v;
    // The values follow the member order of ScreenVertex: position, depth, reciprocal w, colour,
    // then texture coordinates.
    for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], z, rhw, colors[i], uv[i][0], uv[i][1]};
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way. Pixels on
    // that diagonal belong to one of them only, so a blended quad would show a seam if the edge
    // rule slipped.
    for (int i : {0, 1, 2, 0, 2, 3}) draw.screen.push_back(v[i]);
}

// Axis-aligned and turned quads, and a transformed triangle pair, at sub-pixel positions, some beyond the
// viewport, with one colour (now and then white), a colour ramp across or four colours of their own.
void RandomGeometry(DrawSpec& draw, Random& random) {
    // Out of ten, 0 to 4 are axis-aligned quads of any size, 5 is a one-to-one quad, 6 to 8 are
    // turned quads and 9 goes through the transforms.
    uint32_t kind = random.Below(10);
    float z = random.Between(0.0f, 1.0f);
    Color base = random.Chance(20) ? 0xFFFFFFFFu : random.Word();  // white leaves texels as they are
    std::array<Color, 4> colors{base, base, base, base};
    // Three in ten get four separate colours. Of the other seven, three in ten, about a fifth of
    // all, get a second colour on both right corners, a ramp that runs across but not down. The
    // rest stay flat.
    if (random.Chance(30)) colors = {base, random.Word(), random.Word(), random.Word()};
    else if (random.Chance(30)) colors[1] = colors[2] = random.Word();
    // Starts between -1.5 and 1 and spans up to 3 repeats, so most quads reach beyond the texture
    // and exercise clamping and wrapping; a negative span mirrors the texture.
    float u0 = random.Between(-1.5f, 1.0f), v0 = random.Between(-1.5f, 1.0f);
    float u1 = u0 + random.Between(-2.0f, 3.0f), v1 = v0 + random.Between(-2.0f, 3.0f);
    std::array<std::array<float, 2>, 4> uv{{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
    if (kind < 6) {
        // Quads may start off the target and may be thinner than a pixel. Direct3D 9 puts pixel
        // centres on whole coordinates, so a quad from 10.2 to 10.5 covers no column while one
        // from 9.9 to 10.2 covers column 10; both paths must agree on such cases.
        float left = random.Between(-20.0f, kWidth), top = random.Between(-20.0f, kHeight);
        float right = left + random.Between(0.3f, 90.0f), bottom = top + random.Between(0.3f, 70.0f);
        // Reads draw.texture, so the caller must have chosen the texture before it asks for
        // geometry.
        if (kind == 5) {
            // One texel per pixel: a texture-sized quad on pixel edges.
            const TextureShape& shape = kTextures[draw.texture >= 0 ? draw.texture : 0];
            // Edges on halves lie midway between pixel centres. A left of 12.7 becomes 11.5, and a
            // 16-pixel quad then covers columns 12 to 27; column 12 samples u = 0.5 / 16, the very
            // centre of texel 0.
            left = std::floor(left) - 0.5f;
            top = std::floor(top) - 0.5f;
            right = left + static_cast<float>(shape.width);
            bottom = top + static_cast<float>(shape.height);
            uv = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        }
        // All four corners share this value, so the division by it cancels and the coordinates
        // still run linearly; the result should look the same as with 1.
        float rhw = random.Chance(50) ? 1.0f : random.Between(0.2f, 2.0f);
        AddQuad(draw, {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}}, colors, uv, z, rhw);
    } else if (kind < 9) {
        float cx = random.Between(0.0f, kWidth), cy = random.Between(0.0f, kHeight);
        float half = random.Between(2.0f, 50.0f), angle = random.Between(0.0f, 6.2831853f);
        std::array<std::array<float, 2>, 4> corners;
        // The corners lie `half` pixels from the centre, a quarter turn apart. Screen y grows
        // downwards, so growing angles go round clockwise, the order AddQuad expects.
        for (int i = 0; i < 4; ++i) {
            float a = angle + 1.5707963f * static_cast<float>(i);
            corners[i] = {cx + half * std::cos(a), cy + half * std::sin(a)};
        }
        AddQuad(draw, corners, colors, uv, z, 1.0f);
    } else {
        // With identity transforms these positions are clip coordinates: the viewport spans -1 to
        // 1 and y points up, so the bottom is the top less the height. Starting at -1.3, or up to
        // 1.5 wide, a quad often crosses the viewport's edge.
        draw.pretransformed = false;
        float left = random.Between(-1.3f, 0.8f), top = random.Between(-0.8f, 1.3f);
        float right = left + random.Between(0.05f, 1.5f), bottom = top - random.Between(0.05f, 1.5f);
        std::array<ColorVertex, 4> v{{{left, top, z, colors[0], u0, v0},
                                      {right, top, z, colors[1], u1, v0},
                                      {right, bottom, z, colors[2], u1, v1},
                                      {left, bottom, z, colors[3], u0, v1}}};
        for (int i : {0, 1, 2, 0, 2, 3}) draw.world.push_back(v[i]);
    }
}

// The texel times the diffuse colour, in colour and in alpha.
const Settings<TextureStageState> kModulate{{TextureStageState::ColorOp, TextureOp::Modulate},
                                            {TextureStageState::ColorArg1, TextureArg::Texture},
                                            {TextureStageState::ColorArg2, TextureArg::Diffuse},
                                            {TextureStageState::AlphaOp, TextureOp::Modulate},
                                            {TextureStageState::AlphaArg1, TextureArg::Texture},
                                            {TextureStageState::AlphaArg2, TextureArg::Diffuse}};

// The modulated texel, sampled with the filter and address mode.
void SampleModulated(DrawSpec& draw, uint32_t filter, uint32_t address) {
    // Replaces both lists outright, so anything put into them before this call is lost; add
    // further states afterwards. Minifying and magnifying share one filter, so it holds whether
    // the quad stretches or shrinks the texture.
    draw.stageStates = kModulate;
    draw.samplerStates = {{SamplerState::MagFilter, filter},
                          {SamplerState::MinFilter, filter},
                          {SamplerState::MipFilter, TextureFilter::None},
                          {SamplerState::AddressU, address},
                          {SamplerState::AddressV, address}};
}

// Blending by source alpha onto `destBlend` times the target (0: none), an alpha test passing alphas from
// `alphaRef` on (0: none) and a depth test (0: none).
Settings<RenderState> TestedBlend(uint32_t destBlend, uint32_t alphaRef, uint32_t depthFunc = 0, bool depthWrite = true) {
    // Zero can stand for "none" because Direct3D 9 numbers both blend factors and comparison
    // functions from 1. With the depth test off, the ZFunc of 0 has no effect, and with blending
    // off the factor falls back to a valid one. An alphaRef of 1 drops only fully transparent
    // pixels.
    return {{RenderState::ZEnable, depthFunc != 0 ? 1u : 0u},
            {RenderState::ZWriteEnable, depthWrite ? 1u : 0u},
            {RenderState::ZFunc, depthFunc},
            {RenderState::AlphaTestEnable, alphaRef != 0 ? 1u : 0u},
            {RenderState::AlphaRef, alphaRef},
            {RenderState::AlphaFunc, Cmp::GreaterEqual},
            {RenderState::AlphaBlendEnable, destBlend != 0 ? 1u : 0u},
            {RenderState::SrcBlend, Blend::SrcAlpha},
            {RenderState::DestBlend, destBlend != 0 ? destBlend : uint32_t{Blend::Zero}},
            {RenderState::SeparateAlphaBlendEnable, 0},
            {RenderState::CullMode, Cull::None}};
}

// The same seed and count give the same scene, so a scene can be rebuilt or drawn repeatedly. The
// clear colour and depth are drawn from the generator even when no clear is wanted, which keeps
// the sequence independent of that choice.
std::vector<DrawSpec> RandomScene(uint32_t seed, int draws) {
    Random random(seed);
    std::vector<DrawSpec> scene;
    for (int i = 0; i < draws; ++i) {
        DrawSpec draw;
        draw.renderStates = RandomRenderStates(random);
        draw.stageStates = RandomStage(random);
        draw.samplerStates = RandomSampler(random);
        // Chosen before RandomGeometry runs, as a one-to-one quad takes its size from this
        // texture. One draw in ten has none.
        draw.texture = random.Chance(90) ? static_cast<int>(random.Below(kTextures.size())) : -1;
        draw.viewport = RandomViewport(random);
        draw.clear = random.Chance(10);
        draw.clearColor = random.Word();
        draw.clearZ = random.Between(0.0f, 1.0f);
        RandomGeometry(draw, random);
        scene.push_back(std::move(draw));
    }
    return scene;
}

// Builds a new canvas for each call, so no state, depth or pixel is handed from one run to the
// next, and the processor level in force during the call covers creation, drawing and read-back
// alike.
Image DrawScene(const std::vector<DrawSpec>& scene, Format format, unsigned threads, bool general) {
    Canvas canvas(format, threads, general);
    for (const DrawSpec& draw : scene) canvas.Draw(draw);
    return canvas.Read();
}

// The largest of the four byte differences, not their sum. 0xFF102030 against 0xFF122F30 differs
// by 0, 2, 15 and 0, which gives 15.
int ChannelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // The bytes become signed before the subtraction; unsigned, 0x10 - 0x12 would wrap to a
        // huge number instead of giving -2.
        largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return largest;
}

// The size check comes first so that At stays within both images. The loop stops at the first
// pixel out of tolerance, which keeps a broken scene from printing thousands of failures.
void ExpectClose(const Image& actual, const Image& reference) {
    ASSERT_EQ(actual.pixels.size(), reference.pixels.size());
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            ASSERT_LE(ChannelDifference(actual.At(x, y), reference.At(x, y)), kGoldenTolerance)
                << "pixel (" << x << ", " << y << "): " << std::hex << actual.At(x, y) << " instead of "
                << reference.At(x, y);
        }
    }
}

// The scene drawn by the fast routines comes out as the general path draws it, within the golden tolerance,
// and as the baseline routines draw it, exactly.
void ExpectFastPathsAgree(const std::vector<DrawSpec>& scene, Format format) {
    // Drawn before the override below exists, hence at the machine's own level. This one image
    // serves both comparisons.
    Image fast = DrawScene(scene, format, 1, false);
    ExpectClose(fast, DrawScene(scene, format, 1, true));
    // Must come after the two runs above; only the last run is to use the baseline routines. On a
    // machine whose own level is Sse2 the last comparison merely repeats the first run.
    const Platform::ProcessorLevelOverride baseline(Platform::ProcessorLevel::Sse2);
    EXPECT_EQ(DrawScene(scene, format, 1, false).pixels, fast.pixels);
}

// Draws pile up on one target, blending over and depth testing against the ones before, so a wrong
// pixel early on can also spoil later results.
constexpr int kDrawsPerScene = 60;
constexpr std::array<uint32_t, 6> kSeeds{1, 2, 3, 4, 5, 6};

// The parameter is the target format. The fixture holds nothing else, since DrawScene makes its
// own device for every image.
class SpanPathTest : public testing::TestWithParam<Format> {};

}  // namespace

TEST_P(SpanPathTest, FastPathsDrawAsTheGeneralPathWithinTheGoldenTolerance) {
    for (uint32_t seed : kSeeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::vector<DrawSpec> scene = RandomScene(seed, kDrawsPerScene);
        // One raster thread on both sides, so the choice of path is the only thing that differs.
        ExpectClose(DrawScene(scene, GetParam(), 1, false), DrawScene(scene, GetParam(), 1, true));
    }
}

// Texture-sized quads on pixel edges take one texel per pixel: copied as they are, or modulated and blended.
TEST_P(SpanPathTest, OneToOneQuadsDrawAsTheGeneralPathWithinTheGoldenTolerance) {
    std::vector<DrawSpec> scene;
    // At -8.5 a 16-pixel quad covers columns -8 to 7 and loses its left half; at 150.5 it covers
    // 151 to 166 and is cut after column 160. The other two lie wholly inside the target's width.
    const std::array<float, 4> lefts{-8.5f, 20.5f, 150.5f, 60.5f};
    int i = 0;
    for (uint32_t filter : {TextureFilter::Point, TextureFilter::Linear}) {
        for (Color color : {0xFFFFFFFFu, 0x80FF8040u}) {
            // The innermost loop, so even i is unblended and odd i blended. As the texture goes by
            // i % 2 too, entry 0 is drawn unblended and entry 4, which has no alpha, is drawn
            // blended.
            for (uint32_t blend : {0u, 1u}) {
                DrawSpec draw;
                draw.renderStates = {{RenderState::ZEnable, 0},
                                     {RenderState::AlphaTestEnable, 0},
                                     {RenderState::AlphaBlendEnable, blend},
                                     {RenderState::SrcBlend, Blend::SrcAlpha},
                                     {RenderState::DestBlend, Blend::InvSrcAlpha},
                                     {RenderState::CullMode, Cull::None}};
                draw.stageStates = kModulate;
                // Only the filters are set; the canvas is new, so address modes and mip filter
                // keep the device's defaults through the whole scene.
                draw.samplerStates = {{SamplerState::MagFilter, filter}, {SamplerState::MinFilter, filter}};
                draw.texture = i % 2 == 0 ? 0 : 4;
                draw.viewport = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
                if (i == 5) draw.viewport = {30, 10, 40, 30, 0.0f, 1.0f};
                // The tops run from -0.5 to 90.5 in steps of 13, so all eight quads stay within
                // the height of 117 and only partly overlap.
                float left = lefts[i % lefts.size()], top = static_cast<float>(i * 13 % 100) - 0.5f;
                AddQuad(draw, {{{left, top}, {left + 16, top}, {left + 16, top + 16}, {left, top + 16}}},
                        {color, color, color, color}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 0.5f, 1.0f);
                scene.push_back(std::move(draw));
                ++i;
            }
        }
    }
    ExpectClose(DrawScene(scene, GetParam(), 1, false), DrawScene(scene, GetParam(), 1, true));
}

TEST_P(SpanPathTest, EveryThreadCountDrawsTheSamePixels) {
    for (uint32_t seed : kSeeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::vector<DrawSpec> scene = RandomScene(seed, kDrawsPerScene);
        // The single-threaded image is the reference. Equality is exact, since splitting the work
        // among threads may not change any rounding or the order in which draws reach a pixel.
        Image one = DrawScene(scene, GetParam(), 1, false);
        EXPECT_EQ(DrawScene(scene, GetParam(), 2, false).pixels, one.pixels);
        EXPECT_EQ(DrawScene(scene, GetParam(), 8, false).pixels, one.pixels);
    }
}

TEST_P(SpanPathTest, EveryProcessorLevelDrawsTheSamePixels) {
    using Platform::ProcessorLevel;
    // Below AVX2 both runs would use narrower routines and the test would say little, so it is
    // reported as skipped and not as passed.
    if (Platform::GetProcessorLevel() < ProcessorLevel::Avx2) GTEST_SKIP() << "no AVX2 here";
    for (uint32_t seed : kSeeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::vector<DrawSpec> scene = RandomScene(seed, kDrawsPerScene);
        Image wide = DrawScene(scene, GetParam(), 1, false);
        // Declared inside the loop and after the wide image is drawn, so it ends with this seed
        // and the next wide image is again drawn at the machine's own level.
        const Platform::ProcessorLevelOverride baseline(ProcessorLevel::Sse2);
        EXPECT_EQ(DrawScene(scene, GetParam(), 1, false).pixels, wide.pixels);
    }
}

// Filtered quads along texel rows: stretched, shrunk and mirrored, reaching past the texture's edges
// (clamped and wrapped), of odd and power-of-two widths, tinted and white, under each blend of the span
// routines, with and without an alpha or a depth test; and texture-sized quads on pixel edges, one texel per
// pixel. AVX2 shades such rows four pixels at a time; every pixel must come out as the baseline routines
// draw it, and as the general path within the golden tolerance.
TEST_P(SpanPathTest, SteadyRowsDrawAsTheBaselineRoutinesAndTheGeneralPath) {
    // The later members have defaults so that the first rows of the table, plain filtered ones
    // without a depth test, can leave them out.
    struct Row {
        int texture;
        float u0, u1;  // across the quad; u1 < u0 mirrors it
        float width;   // pixels
        uint32_t address;
        Color color;
        uint32_t blend;     // 0: none; else the destination factor with a source alpha factor
        uint32_t alphaRef;  // 0: no alpha test; else the least alpha that passes
        uint32_t filter = TextureFilter::Linear;
        // The row's width must then equal its texture's width, because the set-up further down
        // corrects only the height and v.
        bool onEdges = false;  // on pixel edges: a texture-sized quad takes one texel per pixel
        uint32_t depthFunc = 0;  // 0: no depth test; else the test, against depths that vary across the target
        bool depthWrite = true;
    };
    constexpr uint32_t kClamp = TextureAddress::Clamp, kWrap = TextureAddress::Wrap;
    constexpr uint32_t kPoint = TextureFilter::Point;
    constexpr uint32_t kLinear = TextureFilter::Linear;
    // Some extremes: 17 texels squeezed into 9 pixels, 32 into 7, and 0.01 * 64 = 0.64 of a texel
    // stretched over 100 pixels. Rows whose u1 is below u0 walk the texture backwards.
    constexpr std::array<Row, 25> kRows{{{0, 0.0f, 1.0f, 48.0f, kClamp, 0xFFFFFFFF, 0, 0},
                                         {0, 0.0f, 1.0f, 37.0f, kClamp, 0xC0A08060, Blend::InvSrcAlpha, 1},
                                         {1, -0.3f, 1.4f, 150.0f, kClamp, 0xFFFFFFFF, Blend::InvSrcAlpha, 0},
                                         {1, 1.2f, -0.2f, 61.0f, kClamp, 0x80FFC040, Blend::One, 1},
                                         {2, 0.0f, 1.0f, 9.0f, kClamp, 0xFFFFFFFF, 0, 128},
                                         {2, -0.5f, 1.5f, 140.0f, kClamp, 0xE0FFFFFF, Blend::InvSrcAlpha, 0},
                                         {3, 0.0f, 1.0f, 160.0f, kClamp, 0xFFFFFFFF, Blend::One, 0},
                                         {3, 0.25f, 0.75f, 7.0f, kClamp, 0x40FFFFFF, Blend::InvSrcAlpha, 1},
                                         {4, -1.25f, 2.5f, 157.0f, kWrap, 0xFFFFFFFF, 0, 0},
                                         {0, 0.9f, -2.1f, 111.0f, kWrap, 0xFF80FF80, Blend::InvSrcAlpha, 100},
                                         {1, 0.0f, 3.0f, 33.0f, kWrap, 0xFFFFFFFF, Blend::One, 0},
                                         {3, 0.3f, 0.31f, 100.0f, kClamp, 0xFFFFFFFF, Blend::InvSrcAlpha, 0},
                                         {1, -0.3f, 1.4f, 150.0f, kClamp, 0xFFFFFFFF, Blend::InvSrcAlpha, 1, kPoint},
                                         {0, 0.9f, -2.1f, 111.0f, kWrap, 0xC080FF80, Blend::One, 0, kPoint},
                                         {2, 0.1f, 0.8f, 43.0f, kClamp, 0xFFFFFFFF, 0, 128, kPoint},
                                         {3, 0.0f, 1.0f, 64.0f, kClamp, 0xFFFFFFFF, Blend::InvSrcAlpha, 1, kPoint,
                                          true},
                                         {0, 0.0f, 1.0f, 16.0f, kClamp, 0xC0FF8040, Blend::InvSrcAlpha, 0, kPoint,
                                          true},
                                         {2, 0.0f, 1.0f, 17.0f, kClamp, 0xFFFFFFFF, Blend::One, 1, kPoint, true},
                                         {1, 0.0f, 1.0f, 32.0f, kWrap, 0x80FFFFFF, 0, 0, kPoint, true},
                                         {3, 0.0f, 1.0f, 64.0f, kClamp, 0xFFFFFFFF, Blend::InvSrcAlpha, 1, kLinear,
                                          true},
                                         {1, -0.3f, 1.4f, 150.0f, kClamp, 0xFFFFFFFF, Blend::InvSrcAlpha, 1, kLinear,
                                          false, Cmp::Less},
                                         {3, 0.0f, 1.0f, 123.0f, kWrap, 0xC0FFFFFF, Blend::One, 0, kLinear, false,
                                          Cmp::Greater, false},
                                         {0, 0.0f, 1.0f, 16.0f, kClamp, 0xFFFFFFFF, 0, 0, kPoint, true, Cmp::Equal},
                                         {2, 0.0f, 1.0f, 17.0f, kClamp, 0xFFFFFFFF, Blend::One, 128, kPoint, true,
                                          Cmp::GreaterEqual},
                                         {3, 0.0f, 1.0f, 64.0f, kClamp, 0x80FFFFFF, Blend::InvSrcAlpha, 1, kPoint,
                                          true, Cmp::LessEqual}}};
    // Depths across the target from 0.2 to 0.8, written through the general path (the depth changes along
    // each row) without touching the colours.
    DrawSpec depths;
    // The test passes everywhere and writes depth, while the factors Zero and One leave the
    // target's colour as it was.
    depths.renderStates = {{RenderState::ZEnable, 1},          {RenderState::ZWriteEnable, 1},
                           {RenderState::ZFunc, Cmp::Always},  {RenderState::AlphaTestEnable, 0},
                           {RenderState::AlphaBlendEnable, 1}, {RenderState::SrcBlend, Blend::Zero},
                           {RenderState::DestBlend, Blend::One}, {RenderState::CullMode, Cull::None}};
    depths.stageStates = {{TextureStageState::ColorOp, TextureOp::SelectArg1},
                          {TextureStageState::ColorArg1, TextureArg::Diffuse},
                          {TextureStageState::AlphaOp, TextureOp::SelectArg1},
                          {TextureStageState::AlphaArg1, TextureArg::Diffuse}};
    depths.viewport = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
    // The last pixel centres are at 160 and 116, so edges from -0.5 to 160.5 and 116.5 take in
    // every pixel.
    const float right = kWidth - 0.5f, bottom = kHeight - 0.5f;
    // Written out by hand because AddQuad gives a quad a single depth. The four corner depths do
    // not lie in one plane (0.2 + 0.8 is not 0.5 + 0.6), so each triangle has a slope of its own.
    for (const auto& [x, y, z] : std::array<std::array<float, 3>, 6>{{{-0.5f, -0.5f, 0.2f},
                                                                      {right, -0.5f, 0.5f},
                                                                      {right, bottom, 0.8f},
                                                                      {-0.5f, -0.5f, 0.2f},
                                                                      {right, bottom, 0.8f},
                                                                      {-0.5f, bottom, 0.6f}}}) {
        depths.screen.push_back({x, y, z, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f});
    }
    // The depths go first: they overwrite whatever is stored, and the depth-tested rows further on
    // need them in place.
    std::vector<DrawSpec> scene{depths};
    for (size_t i = 0; i < kRows.size(); ++i) {
        const Row& row = kRows[i];
        DrawSpec draw;
        draw.renderStates = TestedBlend(row.blend, row.alphaRef, row.depthFunc, row.depthWrite);
        SampleModulated(draw, row.filter, row.address);
        draw.texture = row.texture;
        draw.viewport = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
        // Every row at its own sub-pixel offset, so the coordinates start between texels; a one-to-one row
        // covers the texture's height. The depth-tested rows overlap where the stored depths cross theirs,
        // each testing what the ones before wrote.
        float left = 2.0f + static_cast<float>(i % 3) * 0.37f - 0.5f, top = static_cast<float>(i * 5 % 100) + 0.21f;
        if (row.depthFunc != 0) top = 60.21f;
        float height = 6.0f, v0 = 0.1f, v1 = 0.9f;
        if (row.onEdges) {
            left = static_cast<float>(i) - 0.5f;
            top = std::floor(top) - 0.5f;
            height = static_cast<float>(kTextures[row.texture].height);
            v0 = 0.0f;
            v1 = 1.0f;
        }
        // v depends only on the height, so along a pixel row u alone changes; these are the steady
        // rows of the test's name.
        AddQuad(draw, {{{left, top}, {left + row.width, top}, {left + row.width, top + height}, {left, top + height}}},
                {row.color, row.color, row.color, row.color},
                {{{row.u0, v0}, {row.u1, v0}, {row.u1, v1}, {row.u0, v1}}}, 0.5f, 1.0f);
        scene.push_back(std::move(draw));
    }
    ExpectFastPathsAgree(scene, GetParam());
}

// Turned filtered quads of one colour, as particles are drawn: each pixel's texels come from rows of their own.
// AVX2 shades them four pixels at a time; every pixel must come out as the baseline routines draw it, and as
// the general path within the golden tolerance.
TEST_P(SpanPathTest, TurnedFilteredQuadsDrawAsTheBaselineRoutinesAndTheGeneralPath) {
    struct Turned {
        int texture;
        float angle, half;  // radians; half the side, in pixels
        float uvScale;      // texture repeats across the quad
        uint32_t address;
        Color color;
        uint32_t blend;     // 0: none; else the destination factor with a source alpha factor
        uint32_t alphaRef;  // 0: no alpha test
    };
    constexpr uint32_t kClamp = TextureAddress::Clamp, kWrap = TextureAddress::Wrap;
    // The quads vary in size, from a half of 3 to one of 40, so runs shorter than four pixels
    // occur as well as long ones.
    constexpr std::array<Turned, 8> kQuads{{{0, 0.3f, 20.0f, 1.0f, kClamp, 0xFFFFFFFF, 0, 0},
                                            {1, 1.0f, 14.5f, 1.0f, kClamp, 0xC0FFC060, Blend::One, 0},
                                            {2, 2.5f, 30.0f, 1.7f, kWrap, 0xFFFFFFFF, Blend::InvSrcAlpha, 1},
                                            {3, 4.0f, 9.0f, 1.0f, kClamp, 0x80FFFFFF, Blend::InvSrcAlpha, 0},
                                            {3, 0.05f, 40.0f, 0.5f, kWrap, 0xFF80A0FF, 0, 128},
                                            {0, 5.5f, 3.0f, 1.0f, kClamp, 0xFFFFFFFF, Blend::One, 1},
                                            {2, 0.8f, 25.0f, 2.0f, kClamp, 0xE0FFFFFF, Blend::One, 0},
                                            {1, 3.9f, 18.0f, 1.0f, kWrap, 0xFFFFFFFF, 0, 0}}};
    std::vector<DrawSpec> scene;
    for (size_t i = 0; i < kQuads.size(); ++i) {
        const Turned& quad = kQuads[i];
        DrawSpec draw;
        draw.renderStates = TestedBlend(quad.blend, quad.alphaRef);
        SampleModulated(draw, TextureFilter::Linear, quad.address);
        draw.texture = quad.texture;
        draw.viewport = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
        // Centres at sub-pixel places across the target, the last ones reaching past its edges.
        const float cx = 10.0f + static_cast<float>(i) * 21.3f, cy = 12.7f + static_cast<float>(i * 37 % 90);
        std::array<std::array<float, 2>, 4> corners;
        for (int c = 0; c < 4; ++c) {
            const float a = quad.angle + 1.5707963f * static_cast<float>(c);
            // The distance from centre to corner is `half`, so a value of 20 gives sides of about
            // 28.3 pixels.
            corners[c] = {cx + quad.half * std::cos(a), cy + quad.half * std::sin(a)};
        }
        // u starts a little before 0 and v ends a little past s, so for an s of 1 or more the
        // filter reads over the texture's edge and the address mode counts.
        const float s = quad.uvScale;
        AddQuad(draw, corners, {quad.color, quad.color, quad.color, quad.color},
                {{{-0.1f, 0.05f}, {s, 0.05f}, {s, s + 0.1f}, {-0.1f, s + 0.1f}}}, 0.5f, 1.0f);
        scene.push_back(std::move(draw));
    }
    ExpectFastPathsAgree(scene, GetParam());
}

// Drawing that keeps the colours (a source factor of zero, a destination factor of one), as masks are drawn
// into the depth buffer: the colours stay, the depths change where the pixels pass their tests, and a target
// without alpha takes an alpha of 255 there, as every pixel written to it does. Two flat quads afterwards
// show the depths left: one where they lie beyond 0.3, the other beyond 0.7.
TEST_P(SpanPathTest, KeptColoursDrawAsTheBaselineRoutinesAndTheGeneralPath) {
    std::vector<DrawSpec> scene;
    // Draws 0 and 2 test depth, 0 and 1 test alpha, and 3 alone filters, so the combinations of
    // the two tests are all covered.
    for (int i = 0; i < 4; ++i) {
        DrawSpec draw;
        draw.clear = i == 0;
        // Neither the alpha of 0x10 nor any of the colours is 0 or 255, so a kept pixel that was
        // in fact written would stand out.
        draw.clearColor = 0x10305070;
        draw.clearZ = 0.9f;
        // In Direct3D 9 a depth test that is off also stops depth writes, whatever ZWriteEnable
        // says. Only draws 0 and 2 therefore change the stored 0.9, to 0.1 and 0.5.
        draw.renderStates = {{RenderState::ZEnable, i % 2 == 0 ? 1u : 0u},
                             {RenderState::ZWriteEnable, 1},
                             {RenderState::ZFunc, Cmp::Less},
                             {RenderState::AlphaTestEnable, i < 2 ? 1u : 0u},
                             {RenderState::AlphaRef, 128},
                             {RenderState::AlphaFunc, Cmp::GreaterEqual},
                             {RenderState::AlphaBlendEnable, 1},
                             {RenderState::SrcBlend, Blend::Zero},
                             {RenderState::DestBlend, Blend::One},
                             {RenderState::SeparateAlphaBlendEnable, 0},
                             {RenderState::CullMode, Cull::None}};
        SampleModulated(draw, i == 3 ? TextureFilter::Linear : TextureFilter::Point, TextureAddress::Clamp);
        draw.texture = i % 2 == 0 ? 0 : 2;
        draw.viewport = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
        // Steps of 37 for quads 33 wide leave gaps between them, so no mask tests against
        // another's depth.
        const float left = 3.3f + static_cast<float>(i) * 37.0f, top = 5.6f + static_cast<float>(i) * 11.0f;
        AddQuad(draw, {{{left, top}, {left + 33.0f, top}, {left + 33.0f, top + 29.0f}, {left, top + 29.0f}}},
                {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
                0.1f + 0.2f * static_cast<float>(i), 1.0f);
        scene.push_back(std::move(draw));
    }
    // The first flat quad passes where 0.3 is less than the stored depth: over the cleared 0.9 and
    // over draw 2's 0.5, but not over draw 0's 0.1. The second passes only over the 0.9. The final
    // colour thus tells the three depths apart. Neither writes depth, so the second sees what the
    // first saw.
    for (const auto& [z, color] : std::array<std::pair<float, Color>, 2>{{{0.3f, 0xFF40A040}, {0.7f, 0xFFA04040}}}) {
        DrawSpec flat;
        flat.renderStates = {{RenderState::ZEnable, 1},          {RenderState::ZWriteEnable, 0},
                             {RenderState::ZFunc, Cmp::Less},    {RenderState::AlphaTestEnable, 0},
                             {RenderState::AlphaBlendEnable, 0}, {RenderState::CullMode, Cull::None}};
        flat.stageStates = {{TextureStageState::ColorOp, TextureOp::SelectArg1},
                            {TextureStageState::ColorArg1, TextureArg::Diffuse},
                            {TextureStageState::AlphaOp, TextureOp::SelectArg1},
                            {TextureStageState::AlphaArg1, TextureArg::Diffuse}};
        flat.texture = -1;
        flat.viewport = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
        const float right = kWidth - 0.5f, bottom = kHeight / 2 - 0.5f;
        AddQuad(flat, {{{-0.5f, -0.5f}, {right, -0.5f}, {right, bottom}, {-0.5f, bottom}}}, {color, color, color, color},
                {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, z, 1.0f);
        scene.push_back(std::move(flat));
    }
    ExpectFastPathsAgree(scene, GetParam());
}

// The span routines keep a row's fixed-point colours for the next row where these start alike: a quad whose
// colours change down it in one channel alone must still take that channel's value row by row.
TEST_P(SpanPathTest, RowsTakeTheirOwnColourWhereOneChannelAloneChangesDownTheQuad) {
    constexpr Color kTop = 0x80808080;
    // One channel in turn rises from 0x80 to 0xF0, 112 steps over 100 rows or about 1.1 a row. Had
    // a row wrongly kept its predecessor's colour, the error would grow past the tolerance within
    // a few rows.
    constexpr std::array<Color, 4> kBottoms{0xF0808080, 0x80F08080, 0x8080F080, 0x808080F0};
    std::vector<DrawSpec> scene;
    for (size_t i = 0; i < kBottoms.size(); ++i) {
        DrawSpec draw;
        draw.renderStates = {{RenderState::ZEnable, 0},
                             {RenderState::AlphaTestEnable, 0},
                             {RenderState::AlphaBlendEnable, 1},
                             {RenderState::SrcBlend, Blend::SrcAlpha},
                             {RenderState::DestBlend, Blend::InvSrcAlpha},
                             {RenderState::SeparateAlphaBlendEnable, 0},
                             {RenderState::CullMode, Cull::None}};
        // Takes colour and alpha from the vertices alone; no texture is bound, so nothing hides a
        // wrong row colour.
        draw.stageStates = {{TextureStageState::ColorOp, TextureOp::SelectArg1},
                            {TextureStageState::ColorArg1, TextureArg::Diffuse},
                            {TextureStageState::AlphaOp, TextureOp::SelectArg1},
                            {TextureStageState::AlphaArg1, TextureArg::Diffuse}};
        draw.viewport = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
        // The quads start at 3.5, 41.5, 79.5 and 117.5 and are 32 wide, so they neither touch each
        // other nor reach the target's edge. Their edges lie on pixel edges, rows 4 to 103.
        float left = 4.0f + 38.0f * static_cast<float>(i) - 0.5f, top = 3.5f;
        AddQuad(draw, {{{left, top}, {left + 32.0f, top}, {left + 32.0f, top + 100.0f}, {left, top + 100.0f}}},
                {kTop, kTop, kBottoms[i], kBottoms[i]}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 0.5f, 1.0f);
        scene.push_back(std::move(draw));
    }
    ExpectClose(DrawScene(scene, GetParam(), 1, false), DrawScene(scene, GetParam(), 1, true));
}

// Runs every test above twice, once for each target format.
INSTANTIATE_TEST_SUITE_P(Targets, SpanPathTest, testing::Values(Format::A8R8G8B8, Format::X8R8G8B8),
                         [](const testing::TestParamInfo<Format>& info) {
                             // GoogleTest needs distinct names made of letters, digits and
                             // underscores. Any format but the first is called NoAlpha, so a third
                             // format in the list would need a name of its own here.
                             return info.param == Format::A8R8G8B8 ? std::string("Alpha") : std::string("NoAlpha");
                         });
