// One reference scene of every material the engine draws, drawn by the
// renderer through the Direct3D device and through the OpenGL device: the two
// pictures agree within a small tolerance per channel.

#include "D3DTestSupport.h"

#include "engine/render/Renderer.h"
#include "engine/render/gl/GLTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// The two rasterisers round blending and filtering a little differently.
constexpr int kTolerance = 3;
constexpr uint32_t kClearColor = 0xFF183048;

Rgba Checker(int x, int y) { return ((x / 4 + y / 4) % 2 == 0) ? Rgba{240, 240, 240, 255} : Rgba{40, 60, 160, 255}; }

// Opaque inside a circle, transparent outside.
Rgba Disc(int x, int y) {
    const int dx = 2 * x - 31, dy = 2 * y - 31;
    return dx * dx + dy * dy < 30 * 30 ? Rgba{255, 255, 255, 255} : Rgba{255, 255, 255, 0};
}

// Half-transparent stripes, for blending over blending.
Rgba Stripes(int x, int) { return x % 4 < 2 ? Rgba{255, 200, 0, 160} : Rgba{0, 120, 255, 96}; }

struct SceneQuad {
    int32_t word;
    int texture;  // index into the scene's textures; -1: none
    uint8_t filtering;
    int x, y;
    unsigned width, height;
    uint32_t color;
};

// Every kind but the one OpenGL has no rule for (eMaterialAddTexture).
constexpr SceneQuad kScene[] = {
    {eMaterialNoBlend, 0, 0, 8, 8, 96, 96, 0xFFFFFFFF},
    {eMaterialAlpha, 0, 1, 56, 56, 96, 48, 0x80FF4000},
    {eMaterialAlpha, 2, 0, 24, 24, 64, 64, 0xFFFFFFFF},
    {eMaterialAdditive, 0, 0, 160, 8, 80, 40, 0xFF406020},
    {eMaterialNoTexture, -1, 0, 8, 120, 48, 24, 0xC000C0C0},
    {eMaterialDepthTested, 2, 0, 64, 120, 48, 48, 0xFFFFFFFF},
    {eMaterialMaskLayer, 1, 0, 160, 80, 64, 64, 0xFFFFFFFF},
    {eMaterialAlpha | eMaterialMaskedIn, 0, 0, 150, 70, 84, 84, 0xFFFFFF00},
    {eMaterialNoTexture | eMaterialMaskedOut | eMaterialMaskClear, -1, 0, 140, 124, 112, 20, 0xFF00A0FF},
    {eMaterialNoTexture | eMaterialMaskedIn, -1, 0, 150, 70, 84, 84, 0xFFFF0000},
};

// The scene's textures are made by the renderer's device and filled alike.
class SceneTextures {
public:
    explicit SceneTextures(Renderer& renderer) {
        for (PatternFiller* filler : {&m_checker, &m_disc, &m_stripes}) {
            m_textures.push_back(renderer.CreateDynamicTexture(filler, 0));
        }
    }
    const Ref<IResourceTexture>& operator[](int index) const { return m_textures[static_cast<size_t>(index)]; }

private:
    PatternFiller m_checker{16, 16, Checker};
    PatternFiller m_disc{32, 32, Disc};
    PatternFiller m_stripes{8, 8, Stripes};
    std::vector<Ref<IResourceTexture>> m_textures;
};

void DrawScene(Renderer& renderer, const SceneTextures& textures) {
    for (const SceneQuad& quad : kScene) {
        RenderMaterial material;
        material.word = quad.word;
        if (quad.texture >= 0) material.texture = textures[quad.texture];
        material.filtering = quad.filtering;
        Matrix3 box;
        Renderer::MakeRectTransform(quad.x, quad.y, quad.width, quad.height, box);
        renderer.DrawQuad(material, box, RectF(0, 0, 1, 1), quad.color, true);
    }
}

// The largest difference of red, green or blue; the window's alpha is not shown.
int LargestColourDifference(const TestSupport::Image& software, const Image& opengl, int& atX, int& atY) {
    int largest = 0;
    for (int y = 0; y < opengl.height; ++y) {
        for (int x = 0; x < opengl.width; ++x) {
            const Rgba a = Rgba::FromArgb(software.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
            const Rgba b = opengl.At(x, y);
            const int difference = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            if (difference <= largest) continue;
            largest = difference;
            atX = x;
            atY = y;
        }
    }
    return largest;
}

using DeviceComparisonTest = GLDeviceTest;

TEST_F(DeviceComparisonTest, BothDevicesDrawTheReferenceSceneAlike) {
    TestSupport::Image software;
    {
        Platform::D3D9::Testing::ScopedScript scripted;
        scripted.script->adapters = {Platform::D3D9::AdapterInfo{}};
        auto direct3D = std::make_unique<DirectXDevice>();
        ASSERT_TRUE(direct3D->Initialize(nullptr, false, false, true));
        Renderer renderer;
        ASSERT_TRUE(renderer.Initialize(std::move(direct3D), nullptr));
        renderer.SetClearColor(true, kClearColor);
        const SceneTextures textures(renderer);
        ASSERT_TRUE(renderer.BeginFrame());
        DrawScene(renderer, textures);
        renderer.EndFrame();
        software = ReadBackBuffer(*renderer.GetDevice()).Crop(0, 0, kWidth, kHeight);
    }

    Renderer& renderer = UseRenderer();
    renderer.SetClearColor(true, kClearColor);
    const SceneTextures textures(renderer);
    ASSERT_TRUE(renderer.BeginFrame());
    DrawScene(renderer, textures);
    renderer.Flush();
    const Image opengl = ReadWindow(kWidth, kHeight);
    renderer.EndFrame();

    int x = 0, y = 0;
    EXPECT_LE(LargestColourDifference(software, opengl, x, y), kTolerance)
        << "at " << x << ", " << y << ": " << Rgba::FromArgb(software.At(x, y)) << " by software, " << opengl.At(x, y)
        << " by OpenGL";
}

}  // namespace
}  // namespace TarnEngine::Testing
