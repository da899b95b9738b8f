// The OpenGL device draws a small scene of every kind of quad the engine
// draws, compared with a golden image the device made earlier. Set
// QUARNEL_UPDATE_GOLDEN=1 to write the golden image again from this run.

#include <cstdlib>
#include <string>

#include "GLTestSupport.h"

namespace TarnEngine::Testing {
namespace {

using ReferenceSceneTest = GLDeviceTest;

// Drivers may round blending and filtering a little differently.
constexpr int kTolerance = 3;

Rgba Checker(int x, int y) {
    return ((x / 4 + y / 4) % 2 == 0) ? Rgba{240, 240, 240, 255} : Rgba{40, 60, 160, 255};
}

// Opaque inside a circle, transparent outside.
Rgba Disc(int x, int y) {
    const int dx = 2 * x - 31;
    const int dy = 2 * y - 31;
    return dx * dx + dy * dy < 30 * 30 ? Rgba{255, 255, 255, 255} : Rgba{255, 255, 255, 0};
}

struct SceneQuad {
    int32_t word;
    IResourceTexture* texture;
    uint8_t filtering;
    int x, y;
    unsigned width, height;
    uint32_t color;
};

void DrawScene(Renderer& renderer, IResourceTexture* checker, IResourceTexture* disc) {
    const SceneQuad quads[] = {
        {eMaterialNoBlend, checker, 0, 8, 8, 96, 96, 0xFFFFFFFF},                 // opaque, point sampled
        {eMaterialAlpha, checker, 1, 56, 56, 96, 48, 0x80FF4000},                 // blended and tinted, filtered
        {eMaterialAdditive, checker, 0, 160, 8, 80, 40, 0xFF406020},              // added to what is there
        {eMaterialNoTexture, nullptr, 0, 8, 120, 48, 24, 0xC000C0C0},             // vertex colour alone
        {eMaterialAddTexture, checker, 0, 8, 152, 48, 32, 0xFF500000},            // texture plus colour
        {eMaterialMaskLayer, disc, 0, 160, 80, 64, 64, 0xFFFFFFFF},               // writes the mask only
        {eMaterialAlpha | eMaterialMaskedIn, checker, 0, 150, 70, 84, 84, 0xFFFFFF00},  // inside the disc
        {eMaterialNoTexture | eMaterialMaskedOut | eMaterialMaskClear, nullptr, 0, 140, 124, 112, 20,
         0xFF00A0FF},                                                                   // outside it; then no mask
        {eMaterialNoTexture | eMaterialMaskedIn, nullptr, 0, 150, 70, 84, 84, 0xFFFF0000},  // so nothing shows
    };
    for (const SceneQuad& quad : quads) {
        RenderMaterial material;
        material.word = quad.word;
        material.texture = quad.texture;
        material.filtering = quad.filtering;
        Matrix3 box;
        Renderer::MakeRectTransform(quad.x, quad.y, quad.width, quad.height, box);
        renderer.DrawQuad(material, box, RectF(0, 0, 1, 1), quad.color, true);
    }
}

std::string GoldenPath() { return QUARNEL_SOURCE_DIR "/tests/engine/render/gl/golden/reference_scene.png"; }

TEST_F(ReferenceSceneTest, SceneMatchesTheGoldenImage) {
    Renderer& renderer = UseRenderer();
    renderer.SetClearColor(true, 0xFF183048);
    PatternFiller checkerFill(16, 16, Checker);
    PatternFiller discFill(32, 32, Disc);
    const Ref<IResourceTexture> checker = NewTexture(checkerFill);
    const Ref<IResourceTexture> disc = NewTexture(discFill);

    ASSERT_TRUE(renderer.BeginFrame());
    DrawScene(renderer, checker.Get(), disc.Get());
    renderer.Flush();
    const Image drawn = ReadWindow(kWidth, kHeight);
    renderer.EndFrame();

    if (const char* update = std::getenv("QUARNEL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(WritePng(GoldenPath(), drawn));
        GTEST_SKIP() << "wrote " << GoldenPath();
    }
    Image golden;
    ASSERT_TRUE(ReadPng(GoldenPath(), golden)) << "no golden image; run with QUARNEL_UPDATE_GOLDEN=1 to make one";
    ASSERT_EQ(golden.width, drawn.width);
    ASSERT_EQ(golden.height, drawn.height);
    int differing = 0;
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            const Rgba a = drawn.At(x, y);
            const Rgba b = golden.At(x, y);
            const bool close = std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
                               std::abs(a.b - b.b) <= kTolerance && std::abs(a.a - b.a) <= kTolerance;
            if (!close && differing++ == 0) {
                ADD_FAILURE() << "first difference at " << x << ", " << y << ": " << a << " drawn, " << b << " golden";
            }
        }
    }
    EXPECT_EQ(differing, 0) << "pixels off by more than " << kTolerance;
}

}  // namespace
}  // namespace TarnEngine::Testing
