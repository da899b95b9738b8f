// Every material kind, alone and with each mask flag, drawn by the renderer
// through the Direct3D device and compared with golden images.
//
// Each kind has one image of five cells: no flag, MaskedIn, MaskedOut, Mask
// and MaskClear. A cell shows a two-tone background, a disc-shaped mask
// layer (invisible itself), the kind's quad over the whole cell with a
// texture of four quadrants (opaque red, half-transparent green, opaque blue,
// transparent yellow), and finally a cyan MaskedIn strip across the middle,
// which shows where the mask is left after the quad.

#include "D3DTestSupport.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace TarnEngine::Testing {
namespace {

constexpr int kCell = 16;
constexpr int kTextureSize = 8;
constexpr int32_t kFlagColumns[] = {0, eMaterialMaskedIn, eMaterialMaskedOut, eMaterialMask, eMaterialMaskClear};
constexpr uint32_t kQuadColor = 0xE0A08060;
constexpr uint32_t kProbeColor = 0xFF00FFFF;

std::vector<uint32_t> Quadrants() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const bool right = x >= kTextureSize / 2, bottom = y >= kTextureSize / 2;
            pixels.push_back(bottom ? (right ? 0x00FFFF00 : 0xFF0000FF) : (right ? 0x8000FF00 : 0xFFFF0000));
        }
    }
    return pixels;
}

std::vector<uint32_t> Disc() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const float dx = static_cast<float>(x) - 3.5f, dy = static_cast<float>(y) - 3.5f;
            pixels.push_back(std::hypot(dx, dy) <= 3.0f ? 0xFFFFFFFF : 0x00FFFFFF);
        }
    }
    return pixels;
}

class MaterialGoldenTest : public testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        scripted.script->adapters = {Platform::D3D9::AdapterInfo{}};
        auto device = std::make_unique<DirectXDevice>();
        ASSERT_TRUE(device->Initialize(nullptr, false, false, true));
        ASSERT_TRUE(renderer.Initialize(std::move(device), nullptr));
        quadrants = renderer.CreateDynamicTexture(&quadrantFiller, 0);
        disc = renderer.CreateDynamicTexture(&discFiller, 0);
    }

    void DrawRect(int32_t word, const Ref<IResourceTexture>& texture, int x, int y, unsigned width, unsigned height,
                  uint32_t color) {
        RenderMaterial material;
        material.word = word;
        material.texture = texture;
        Matrix3 transform;
        Renderer::MakeRectTransform(x, y, width, height, transform);
        renderer.DrawQuad(material, transform, RectF(0.0f, 0.0f, 1.0f, 1.0f), color, true);
    }

    void DrawCell(int x, int32_t word) {
        DrawRect(eMaterialNoTexture, {}, x, 0, kCell / 2, kCell, 0xFF303030);
        DrawRect(eMaterialNoTexture, {}, x + kCell / 2, 0, kCell / 2, kCell, 0xFFC0C0C0);
        DrawRect(eMaterialMaskLayer, disc, x + 2, 2, kCell - 4, kCell - 4, 0xFFFFFFFF);
        DrawRect(word, quadrants, x, 0, kCell, kCell, kQuadColor);
        DrawRect(eMaterialNoTexture | eMaterialMaskedIn, {}, x, kCell / 2 - 1, kCell, 2, kProbeColor);
    }

    Platform::D3D9::Testing::ScopedScript scripted;
    PixelFiller quadrantFiller{kTextureSize, kTextureSize, Quadrants()};
    PixelFiller discFiller{kTextureSize, kTextureSize, Disc()};
    Renderer renderer;
    Ref<IResourceTexture> quadrants;
    Ref<IResourceTexture> disc;
};

TEST_P(MaterialGoldenTest, KindDrawsAsItsGoldenWithEachMaskFlag) {
    const int32_t kind = GetParam();
    ASSERT_TRUE(renderer.BeginFrame());
    for (size_t column = 0; column < std::size(kFlagColumns); ++column) {
        DrawCell(static_cast<int>(column) * kCell, kind | kFlagColumns[column]);
    }
    renderer.EndFrame();
    const TestSupport::Image cells =
        ReadBackBuffer(*renderer.GetDevice()).Crop(0, 0, kCell * std::size(kFlagColumns), kCell);
    TestSupport::ExpectMatchesGolden("tests/engine/render/d3d9/golden", "material_kind_" + std::to_string(kind), cells);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MaterialGoldenTest, testing::Range(0, eMaterialCount));

}  // namespace
}  // namespace TarnEngine::Testing
