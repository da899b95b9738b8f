// Clears that can be left out: one the next opaque quad paints over, and one
// that repeats a whole clear nothing has written over since; and the writes
// that keep them in.

#include "TestSupport.h"

#include <algorithm>

using namespace TarnEngine::Platform::D3D9;
using namespace TarnEngine::Platform::D3D9::Testing;

// A clear that the next opaque quad paints over does no colour work; one the quad lets through stays.
class ClearTest : public DeviceTest {};

// The test sees the picture and not the work done: it passes whether or not the clear was left
// out, as long as no red remains.
TEST_F(ClearTest, AnOpaqueQuadOverTheWholeClearLeavesOnlyTheQuad) {
    SetStates({{RenderState::ZEnable, 0}, {RenderState::AlphaBlendEnable, 0}});
    ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0xFFFF0000u, 1.0f), Result::Ok);
    // The half-pixel offsets make the quad cover every pixel centre, from column 0 to kWidth - 1
    // and likewise for the rows.
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, kWidth - 0.5f, kHeight - 0.5f, 0xFF00FF00u), Result::Ok);
    Image image = ReadTarget();
    EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return p == 0xFF00FF00u; }));
}

// Each case breaks one condition for dropping the clear: full cover, no alpha test, no blending.
// The top right pixel must then still be red.
TEST_F(ClearTest, AClearTheQuadDoesNotWhollyReplaceStaysWhereTheQuadIsNot) {
    struct Case {
        const char* name;
        float right;          // of the quad
        uint32_t alphaTest;   // rejects the quad's pixels when on
        uint32_t blend;
    };
    // An edge at kWidth - 1.5 makes kWidth - 2 the last covered column, so the pixel that is
    // checked lies just outside the quad.
    const Case cases[] = {{"short of the right edge", kWidth - 1.5f, 0, 0},
                          {"alpha tested away", kWidth - 0.5f, 1, 0},
                          {"blended", kWidth - 0.5f, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every state is set again for each case, so none carries over. Factors Zero and One keep
        // the colour beneath, and Never rejects every pixel, but each matters only where its
        // switch is 1.
        SetStates({{RenderState::ZEnable, 0}, {RenderState::AlphaBlendEnable, c.blend},
                   {RenderState::SrcBlend, Blend::Zero}, {RenderState::DestBlend, Blend::One},
                   {RenderState::AlphaTestEnable, c.alphaTest}, {RenderState::AlphaFunc, Cmp::Never}});
        ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0xFFFF0000u, 1.0f), Result::Ok);
        ASSERT_EQ(DrawRect(-0.5f, -0.5f, c.right, kHeight - 0.5f, 0xFF00FF00u), Result::Ok);
        EXPECT_EQ(ReadTarget().At(kWidth - 1, 0), 0xFFFF0000u);
    }
}

// Both clears use the same colour, so the second could pass for a repeat; what is written in
// between, by a quad or through a lock, must prevent that.
TEST_F(ClearTest, ARepeatedClearStillClearsWhatWasWrittenInBetween) {
    SetStates({{RenderState::ZEnable, 0}, {RenderState::AlphaBlendEnable, 0}});
    ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0xFFFF0000u, 1.0f), Result::Ok);
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, 9.5f, 9.5f, 0xFF00FF00u), Result::Ok);
    ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0xFFFF0000u, 1.0f), Result::Ok);
    // Pixel (3, 3) lies inside the quad, which covers 0 to 9, and would be green if the second
    // clear were dropped.
    EXPECT_EQ(ReadTarget().At(3, 3), 0xFFFF0000u);

    // A render-target texture written through a lock.
    Com<IDirect3DTexture9> texture;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, Usage::RenderTarget | Usage::Dynamic, Format::A8R8G8B8, Pool::Default,
                                      texture.Put()),
              Result::Ok);
    Com<IDirect3DSurface9> level, backBuffer;
    ASSERT_EQ(texture->GetSurfaceLevel(0, level.Put()), Result::Ok);
    // Kept so that the back buffer can be bound again at the end.
    ASSERT_EQ(m_device->GetRenderTarget(0, backBuffer.Put()), Result::Ok);
    ASSERT_EQ(m_device->SetRenderTarget(0, level.Get()), Result::Ok);
    ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0xFF0000FFu, 1.0f), Result::Ok);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
    // Fills the first row of eight pixels, which holds the checked pixel (0, 0). The write goes
    // through the texture while its surface is bound as the target, so it must count against that
    // surface's last clear.
    std::fill_n(static_cast<uint32_t*>(locked.bits), 8, 0xFFFFFFFFu);
    ASSERT_EQ(texture->UnlockRect(0), Result::Ok);
    ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0xFF0000FFu, 1.0f), Result::Ok);
    EXPECT_EQ(ReadTarget(level.Get()).At(0, 0), 0xFF0000FFu);
    ASSERT_EQ(m_device->SetRenderTarget(0, backBuffer.Get()), Result::Ok);
}

// The first quad leaves depth 0.2. The second, at 0.5, passes Less only if the repeated clear has
// put the depth back to 1. Had just the colour been cleared, the pixel would be black and not
// blue.
TEST_F(ClearTest, ARepeatedDepthClearStillClearsDepthWrittenInBetween) {
    SetStates({{RenderState::ZEnable, 1}, {RenderState::ZWriteEnable, 1}, {RenderState::ZFunc, Cmp::Less},
               {RenderState::AlphaBlendEnable, 0}});
    ASSERT_EQ(m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000u, 1.0f), Result::Ok);
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, 9.5f, 9.5f, 0xFF00FF00u, 0.2f), Result::Ok);
    ASSERT_EQ(m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000u, 1.0f), Result::Ok);
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, 9.5f, 9.5f, 0xFF0000FFu, 0.5f), Result::Ok);
    EXPECT_EQ(ReadTarget().At(3, 3), 0xFF0000FFu);
}
