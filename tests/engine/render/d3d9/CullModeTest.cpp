// The device's cull state on both devices, in the window and in a render
// target: a quad wound clockwise on the screen and its mirror image, wound
// counter-clockwise, are drawn under each mode; the mode leaves out exactly
// the quads of its winding, and a new frame culls nothing.

#include "D3DTestSupport.h"

#include "engine/render/Renderer.h"
#include "engine/render/gl/GLTestSupport.h"

namespace TarnEngine::Testing {
namespace {

constexpr uint32_t kClockwiseColour = 0xFFE02020;
constexpr uint32_t kCounterColour = 0xFF20E020;
constexpr int kTargetSize = 64;

// Two untextured quads: clockwise on the left half, counter-clockwise on the right.
struct WoundQuads : Referenced {
    void Render(const Matrix3&, float) {
        RenderMaterial material;
        material.SetKind(eMaterialNoTexture);
        const TPoint<float> none[4];
        const TPoint<float> clockwise[4] = {{4, 4}, {28, 4}, {28, 28}, {4, 28}};
        const TPoint<float> counter[4] = {{36, 4}, {36, 28}, {60, 28}, {60, 4}};
        Renderer::GetInstance()->AddQuad(material, clockwise, none, kClockwiseColour, true);
        Renderer::GetInstance()->AddQuad(material, counter, none, kCounterColour, true);
    }
};

struct Shown {
    bool clockwise;
    bool counter;
    bool operator==(const Shown&) const = default;
};

struct CullCase {
    CullMode mode;
    Shown shown;
};
constexpr CullCase kCases[] = {
    {CullMode::None, {true, true}},
    {CullMode::Clockwise, {false, true}},
    {CullMode::CounterClockwise, {true, false}},
};

template <class ReadPixel>
Shown Read(const ReadPixel& at) {
    return {at(16, 16) == kClockwiseColour, at(48, 16) == kCounterColour};
}

std::string Describe(CullMode mode) { return "cull mode " + std::to_string(static_cast<int>(mode)); }

// Each case drawn into the window and into a target; the last frame draws
// again after the counter-clockwise case without setting a mode.
void CheckDevice(Renderer& renderer, const std::function<uint32_t(int, int)>& windowPixel) {
    const Ref<WoundQuads> quads(new WoundQuads);
    const Ref<IRenderTarget> target = renderer.CreateRenderTarget(nullptr, kTargetSize, kTargetSize, false);
    ASSERT_TRUE(target);
    PatternFiller filler(kTargetSize, kTargetSize, 0u);
    const Ref<IResourceTexture> copy = renderer.CreateDynamicTexture(&filler, 0);
    for (const CullCase& c : kCases) {
        ASSERT_TRUE(renderer.BeginFrame());
        renderer.SetCullMode(c.mode);
        quads->Render(Matrix3::Identity(), 1.0f);
        renderer.Flush();
        EXPECT_EQ(Read(windowPixel), c.shown) << Describe(c.mode) << " in the window";
        renderer.EndFrame();

        ASSERT_TRUE(renderer.BeginFrame());
        renderer.SetCullMode(c.mode);
        ASSERT_TRUE(renderer.RenderInstanceToTarget(target.Get(), WeakRef<WoundQuads>(quads.Get()), nullptr, true));
        renderer.EndFrame();
        target->CopyToTexture(copy.Get());
        const Image image = ReadTexture(*copy);
        ASSERT_EQ(image.width, kTargetSize);
        const auto targetPixel = [&image](int x, int y) {
            const Rgba p = image.At(x, y);
            return uint32_t{p.a} << 24 | uint32_t{p.r} << 16 | uint32_t{p.g} << 8 | p.b;
        };
        EXPECT_EQ(Read(targetPixel), c.shown) << Describe(c.mode) << " in a render target";
    }
    ASSERT_TRUE(renderer.BeginFrame());
    quads->Render(Matrix3::Identity(), 1.0f);
    renderer.Flush();
    EXPECT_EQ(Read(windowPixel), (Shown{true, true})) << "a new frame still culls";
    renderer.EndFrame();
}

using CullModeTest = GLDeviceTest;

TEST_F(CullModeTest, EachModeLeavesOutTheTrianglesOfItsWindingOnBothDevices) {
    {
        SCOPED_TRACE("software device");
        Platform::D3D9::Testing::ScopedScript scripted;
        scripted.script->adapters = {Platform::D3D9::AdapterInfo{}};
        auto direct3D = std::make_unique<DirectXDevice>();
        ASSERT_TRUE(direct3D->Initialize(nullptr, false, false, true));
        Renderer software;
        ASSERT_TRUE(software.Initialize(std::move(direct3D), nullptr));
        CheckDevice(software, [&software](int x, int y) {
            return ReadBackBuffer(*software.GetDevice()).At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        });
    }
    SCOPED_TRACE("OpenGL device");
    Renderer& opengl = UseRenderer();
    CheckDevice(opengl, [](int x, int y) {
        const Rgba p = ReadWindow(kWidth, kHeight).At(x, y);
        return 0xFF000000u | uint32_t{p.r} << 16 | uint32_t{p.g} << 8 | p.b;
    });
}

}  // namespace
}  // namespace TarnEngine::Testing
