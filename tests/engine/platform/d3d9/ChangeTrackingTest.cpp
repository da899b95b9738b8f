// The device draws only the back buffer's tiles a frame changes: every
// presented frame equals the frame drawn whole, in the back buffer and in the
// window, whatever changed between frames and however.

#include "TestSupport.h"

#include <SDL.h>

#include <functional>

using namespace TarnEngine::Platform::D3D9;
using namespace TarnEngine::Platform::D3D9::Testing;

namespace {

constexpr uint32_t kFrameWidth = 160, kFrameHeight = 96;  // tiles of 32 pixels: five by three
// Enough frames for a change to come after unchanged ones and be followed by more: the latest
// one-off change, in frame 3, still has frames 4 and 5 after it.
constexpr int kFrames = 6;

std::vector<uint32_t> Solid(uint32_t size, Color color) { return std::vector<uint32_t>(size * size, color); }

class ChangeTrackingTest;
// What a case draws in frame `frame` (from 0), between its Present calls.
using FrameDrawing = std::function<void(ChangeTrackingTest& test, int frame)>;

// The name becomes part of the test's name, so it must be unique and hold no spaces. The drawing
// is run from frame 0 once for each way of drawing, so it may depend on nothing but the frame
// number and the kept objects.
struct TrackingCase {
    const char* name;
    FrameDrawing draw;
};

// The cases are free lambdas that draw through a reference to the fixture, so the using
// declarations make the inherited helpers public for them.
class ChangeTrackingTest : public DeviceTest, public ::testing::WithParamInterface<TrackingCase> {
public:
    using DeviceTest::Draw;
    using DeviceTest::DrawRect;
    using DeviceTest::FillLevel;
    using DeviceTest::m_device;
    using DeviceTest::MakeTexture;
    using DeviceTest::SetStates;

    // A frame's usual start: the whole target and depth cleared, the default states' blending on.
    void Begin(Color color = 0xFF203040) {
        // A failure here leaves Begin but not the case that called it, which goes on drawing.
        ASSERT_EQ(m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, color, 1.0f), Result::Ok);
        SetStates({{RenderState::ZEnable, 0}, {RenderState::AlphaBlendEnable, 1},
                   {RenderState::SrcBlend, Blend::SrcAlpha}, {RenderState::DestBlend, Blend::InvSrcAlpha}});
    }
    // The unchanging part of every frame: a few quads over several tiles.
    void Scenery() {
        m_device->SetTexture(0, nullptr);
        // Pixel centres lie on whole coordinates, so -0.5 to 159.5 covers columns 0 to 159
        // exactly, and the bottom edge at 20.5 makes row 20 the last.
        DrawRect(-0.5f, -0.5f, 159.5f, 20.5f, 0xFF806040);
        DrawRect(10, 30, 150, 90, 0x80408020);
        // Translucent and laid over both quads before it, so a tile redrawn without everything
        // beneath it shows a different colour.
        DrawRect(70.25f, 5.5f, 90.75f, 80.5f, 0xC02020C0);
    }
    // A texture kept for the case's frames.
    Com<IDirect3DTexture9>& Kept() { return m_kept; }
    // The kept objects are empty at frame 0 of every run, which is how a case knows that it has to
    // create them.
    Com<IDirect3DTexture9>& KeptTarget() { return m_keptTarget; }
    Com<IDirect3DSurface9>& KeptDepth() { return m_keptDepth; }

    // How the device draws the frames: with tracking, whole but described for the frames that follow, or
    // with tracking off.
    enum class Drawing { Tracked, Whole, Untracked };
    // The frames drawn by the case so; each with what the window shows.
    std::vector<std::pair<Image, Image>> Run(Drawing drawing) {
        // The kept objects belong to the device of one run and must not reach the next, which
        // creates its own.
        m_kept.Reset();
        m_keptTarget.Reset();
        m_keptDepth.Reset();
        m_script.fullRedraw = drawing == Drawing::Whole;
        m_script.changeTracking = drawing != Drawing::Untracked;
        m_script.rasterThreads = 1;
        PresentParameters params = Parameters(kFrameWidth, kFrameHeight);
        // One case locks the back buffer to write to it, which Direct3D 9 allows only with this
        // flag.
        params.flags = PresentFlag::LockableBackBuffer;
        params.deviceWindow = m_window;
        // The fatal assertions need a function that returns void, so failures here are recorded
        // and the run goes on.
        EXPECT_TRUE(CreateDevice(params));
        std::vector<std::pair<Image, Image>> frames;
        for (int frame = 0; frame < kFrames; ++frame) {
            GetParam().draw(*this, frame);
            EXPECT_EQ(m_device->Present(), Result::Ok);
            // Both images are taken after Present: the back buffer has to hold the complete frame
            // by then, not just the tiles that were drawn.
            frames.emplace_back(ReadTarget(), Shown());
        }
        // Resources go before the device that made them.
        m_kept.Reset();
        m_keptTarget.Reset();
        m_keptDepth.Reset();
        m_device.Reset();
        return frames;
    }

protected:
    static void SetUpTestSuite() {
        // Asks SDL for a plain software window surface, whose pixels Shown can read back. It has
        // to be set before a window's surface is first made.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    void SetUp() override {
        m_window = SDL_CreateWindow("tracking", 0, 0, kFrameWidth, kFrameHeight, 0);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        DeviceTest::SetUp();
    }
    // The device presents into the window, so the base class finishes first and the window is
    // destroyed last.
    void TearDown() override {
        DeviceTest::TearDown();
        SDL_DestroyWindow(m_window);
    }

    // The window's pixels, as the frame's colours.
    Image Shown() const {
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        Image image{kFrameWidth, kFrameHeight, std::vector<uint32_t>(size_t{kFrameWidth} * kFrameHeight)};
        for (uint32_t y = 0; y < kFrameHeight; ++y) {
            for (uint32_t x = 0; x < kFrameWidth; ++x) {
                uint32_t pixel = 0;
                // Rows are found by the surface's pitch, which may be larger than 4 * 160 = 640
                // bytes. Pixels are taken to be four bytes wide.
                std::memcpy(&pixel, static_cast<uint8_t*>(surface->pixels) + surface->pitch * y + 4 * x, 4);
                uint8_t r, g, b;
                SDL_GetRGB(pixel, surface->format, &r, &g, &b);
                // SDL_GetRGB has undone the surface's channel order, and alpha is dropped: red 20,
                // green 30 and blue 40 in hex give 0x00203040. Such an image can be compared with
                // another window image but not with one from ReadTarget, whose pixels may carry
                // alpha.
                image.pixels[size_t{y} * kFrameWidth + x] = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
            }
        }
        return image;
    }

    SDL_Window* m_window = nullptr;
    Com<IDirect3DTexture9> m_kept, m_keptTarget;
    Com<IDirect3DSurface9> m_keptDepth;
};

const TrackingCase kCases[] = {
    {"NothingChanges", [](ChangeTrackingTest& t, int) {
         t.Begin();
         t.Scenery();
     }},
    {"ASpriteMovesAcrossTiles", [](ChangeTrackingTest& t, int frame) {
         t.Begin();
         t.Scenery();
         // The left edge goes 5, 28, 51, 74, 97, 120. The tiles the sprite has left need drawing
         // as much as those it enters: in frame 1 it covers 28 to 48, across the tile edge at 32.
         float x = 5.0f + 23.0f * static_cast<float>(frame);
         t.DrawRect(x, 40, x + 20, 60, 0xE0F0F0F0);
     }},
    {"ASpriteAppearsOnlyInSomeFrames", [](ChangeTrackingTest& t, int frame) {
         t.Begin();
         t.Scenery();
         // Drawn in frames 1, 3 and 5, so frames 2 and 4 must remove it although they contain no
         // call that touches it.
         if (frame % 2 == 1) t.DrawRect(100, 60, 120, 94, 0xFFFF0000);
     }},
    {"RowsOfGradientsAndFilteredTexelsAreCutAtTileEdges", [](ChangeTrackingTest& t, int frame) {
         if (!t.Kept()) {
             std::vector<uint32_t> texels;
             // The product wraps at 32 bits and its upper 24 bits become the colour, so texel 1 is
             // 0xFF9E3779. Neighbours differ widely, which makes a sample taken slightly off
             // visible.
             for (uint32_t i = 0; i < 16 * 16; ++i) texels.push_back(0xFF000000u | (i * 2654435761u >> 8));
             t.Kept() = t.MakeTexture(16, 16, texels);
         }
         t.Begin();
         // Covers the whole target with a different colour at each corner, so values stepped from
         // a tile's edge must match those stepped from the start of the row.
         std::vector<ScreenVertex> gradient{{-0.5f, -0.5f, 0.5f, 1, 0xFF000000, 0, 0},
                                            {159.5f, -0.5f, 0.5f, 1, 0xFFFF8040, 0, 0},
                                            {159.5f, 95.5f, 0.5f, 1, 0xFF40FFFF, 0, 0},
                                            {-0.5f, 95.5f, 0.5f, 1, 0xFF8000FF, 0, 0}};
         t.Draw(PrimitiveType::TriangleFan, kScreenFvf, gradient, 2);
         t.m_device->SetTexture(0, t.Kept().Get());
         for (SamplerState state : {SamplerState::MagFilter, SamplerState::MinFilter}) {
             t.m_device->SetSamplerState(0, state, TextureFilter::Linear);
         }
         t.DrawRect(3.3f, 50.6f, 157.1f, 93.2f, 0xC0FFFFFF);
         for (SamplerState state : {SamplerState::MagFilter, SamplerState::MinFilter}) {
             t.m_device->SetSamplerState(0, state, TextureFilter::Point);
         }
         t.DrawRect(5.7f, 2.2f, 151.9f, 45.4f, 0xFFFFFFFF);
         // Sixteen pixels for sixteen texels, lying across the tile edge at 32.
         t.DrawRect(23.5f, 10.5f, 39.5f, 26.5f, 0xFFFFFFFF);  // texel for pixel
         t.m_device->SetTexture(0, nullptr);
         // The bar steps 31 pixels, one less than a tile, so its place within the tile shifts. In
         // frame 5 it starts at 175, beyond the target, and that frame just has to remove it.
         float x = 20.0f + 31.0f * static_cast<float>(frame);
         t.DrawRect(x, 30, x + 6, 70, 0xFF000000);
     }},
    {"ATextureIsRewrittenBetweenFrames", [](ChangeTrackingTest& t, int frame) {
         if (!t.Kept()) t.Kept() = t.MakeTexture(8, 8, Solid(8, 0xFF00FF00));
         // From frame 2 the draw calls stay the same and only the texels differ: blue is 80, 120,
         // 160, then 200. Comparing the calls alone would miss the change.
         if (frame >= 2) t.FillLevel(t.Kept().Get(), 8, 8, Solid(8, 0xFF000000u | static_cast<Color>(frame * 40)));
         t.Begin();
         t.Scenery();
         t.m_device->SetTexture(0, t.Kept().Get());
         t.DrawRect(40, 40, 100, 70, 0xFFFFFFFF);
         t.m_device->SetTexture(0, nullptr);
     }},
    {"AFreshTextureEveryFrame", [](ChangeTrackingTest& t, int frame) {
         // Released at the end of this frame's drawing, so the next texture may get the same
         // address with another colour. An address is therefore not enough to tell that a texture
         // is unchanged.
         Com<IDirect3DTexture9> texture = t.MakeTexture(8, 8, Solid(8, frame % 2 ? 0xFFFF8000 : 0xFF0080FF));
         t.Begin();
         t.Scenery();
         t.m_device->SetTexture(0, texture.Get());
         t.DrawRect(40, 40, 100, 70, 0xFFFFFFFF);
         t.m_device->SetTexture(0, nullptr);
     }},
    {"ARenderTargetIsDrawnAnewAndShown", [](ChangeTrackingTest& t, int frame) {
         if (!t.KeptTarget()) {
             t.m_device->CreateTexture(32, 32, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default,
                                       t.KeptTarget().Put());
         }
         Com<IDirect3DSurface9> backBuffer, level;
         t.m_device->GetRenderTarget(0, backBuffer.Put());
         t.KeptTarget()->GetSurfaceLevel(0, level.Put());
         t.Begin();
         t.Scenery();
         // The target is drawn after the frame has begun and before it is sampled.
         t.m_device->SetRenderTarget(0, level.Get());
         // The clear colour is the same for frames 0 to 2 and changes from frame 3, while the
         // rectangle below grows by two pixels every frame. The back buffer's own calls never
         // change, so the difference has to be carried over through the sampled target.
         t.m_device->Clear(ClearFlag::Target, frame < 3 ? 0xFF101010 : 0xFF000000u | static_cast<Color>(frame * 30), 1);
         t.DrawRect(4, 4, 12 + static_cast<float>(frame) * 2, 28, 0xFFFFFF00);
         // The target must be unbound before it is sampled, and the final SetTexture lets go of it
         // before the next frame draws into it.
         t.m_device->SetRenderTarget(0, backBuffer.Get());
         t.m_device->SetTexture(0, t.KeptTarget().Get());
         t.DrawRect(90, 30, 154, 94, 0xFFFFFFFF);
         t.m_device->SetTexture(0, nullptr);
     }},
    {"ATextureSampledByTheFrameIsRewrittenWithinIt", [](ChangeTrackingTest& t, int frame) {
         if (!t.Kept()) t.Kept() = t.MakeTexture(8, 8, Solid(8, 0xFF00FF00));
         t.Begin();
         t.m_device->SetTexture(0, t.Kept().Get());
         t.DrawRect(40, 40, 100, 70, 0xFFFFFFFF);
         // The quad already drawn must keep the old texels and the one after must show the new
         // ones. In frame 3 the first is blue 120, left by frame 2, and the second is black.
         t.FillLevel(t.Kept().Get(), 8, 8, Solid(8, 0xFF000000u | static_cast<Color>(frame % 3 * 60)));
         t.DrawRect(110, 40, 150, 70, 0xFFFFFFFF);
         t.m_device->SetTexture(0, nullptr);
         t.Scenery();
     }},
    {"FramesWithoutAClearBlendOverTheLastOne", [](ChangeTrackingTest& t, int frame) {
         // Later frames rely on the states set here and on the back buffer keeping its contents.
         // Each adds about a quarter of white (0x40 of 0xFF), so blending a tile twice or skipping
         // it shows.
         if (frame == 0) t.Begin();
         t.DrawRect(20, 20, 60, 60, 0x40FFFFFF);
     }},
    {"AClearOfPartOfTheTarget", [](ChangeTrackingTest& t, int frame) {
         t.Begin();
         t.Scenery();
         // Exactly two tiles, columns 1 and 2 of row 1. A clear reaches no further than the
         // viewport, so the whole one must be set again before the next frame's Begin.
         Viewport part{32, 32, 64, 32, 0.0f, 1.0f};
         t.m_device->SetViewport(&part);
         t.m_device->Clear(ClearFlag::Target, frame % 2 ? 0xFF800000 : 0xFF008000, 1.0f);
         Viewport whole{0, 0, kFrameWidth, kFrameHeight, 0.0f, 1.0f};
         t.m_device->SetViewport(&whole);
     }},
    {"TheBackBufferIsWrittenBetweenFrames", [](ChangeTrackingTest& t, int frame) {
         if (frame == 3) {
             Com<IDirect3DSurface9> backBuffer;
             t.m_device->GetRenderTarget(0, backBuffer.Put());
             LockedRect locked;
             ASSERT_EQ(backBuffer->LockRect(&locked, 0), Result::Ok);
             // Ten rows become 0x7F7F7F7F outside any draw call. The frame then repeats the calls
             // of frame 2, so those rows are repaired only if the lock itself counted as a change.
             std::memset(locked.bits, 0x7F, static_cast<size_t>(locked.pitch) * 10);
             backBuffer->UnlockRect();
         }
         t.Begin();
         t.Scenery();
     }},
    {"ADepthSurfaceTheFrameDoesNotClearKeepsEarlierFramesDepths", [](ChangeTrackingTest& t, int frame) {
         Com<IDirect3DSurface9> depth;
         t.m_device->GetDepthStencilSurface(depth.Put());
         if (!t.KeptDepth()) {
             t.m_device->CreateDepthStencilSurface(kFrameWidth, kFrameHeight, Format::D16, MultiSample::None, 0, true,
                                                   t.KeptDepth().Put());
             t.m_device->SetDepthStencilSurface(t.KeptDepth().Get());
             // Cleared just this once: Begin clears the device's own depth surface, since this one
             // is not bound at that time.
             t.m_device->Clear(ClearFlag::ZBuffer, 0, 1.0f);
             t.m_device->SetDepthStencilSurface(depth.Get());
         }
         t.Begin();
         t.m_device->SetDepthStencilSurface(t.KeptDepth().Get());
         // Only the second frame's rectangle passes: it leaves its depth behind for the next.
         t.SetStates({{RenderState::ZEnable, 1}, {RenderState::ZWriteEnable, 1}, {RenderState::ZFunc, Cmp::Less}});
         // In frame 1 the depth 0.5 is less than 1 and the rectangle shows. In frame 2 the same
         // call meets its own 0.5 and fails, so equal calls give different pictures.
         if (frame > 0) t.DrawRect(20, 20, 100, 70, 0xFFFFFFFF, 0.5f);
         t.m_device->SetDepthStencilSurface(depth.Get());
         t.SetStates({{RenderState::ZEnable, 0}});
     }},
    {"AMaskInTheDepthBufferMoves", [](ChangeTrackingTest& t, int frame) {
         t.Begin();
         t.Scenery();
         // The mask writes depth only; what follows shows only inside it.
         t.SetStates({{RenderState::ZEnable, 1}, {RenderState::ZWriteEnable, 1}, {RenderState::ZFunc, Cmp::Always},
                      {RenderState::AlphaBlendEnable, 1}, {RenderState::SrcBlend, Blend::Zero},
                      {RenderState::DestBlend, Blend::One}});
         float x = 10.0f + 12.0f * static_cast<float>(frame);
         // With factors Zero and One the colours stay as they are, and depth 0 is written over a
         // strip 40 pixels wide.
         t.DrawRect(x, 10, x + 40, 80, 0xFFFFFFFF, 0.0f);
         t.SetStates({{RenderState::ZFunc, Cmp::Equal}, {RenderState::ZWriteEnable, 0},
                      {RenderState::SrcBlend, Blend::SrcAlpha}, {RenderState::DestBlend, Blend::InvSrcAlpha}});
         // The same call in every frame. It passes where the depth equals 0, which is inside the
         // strip, as Begin cleared the rest to 1.
         t.DrawRect(0, 0, 160, 96, 0xFFE08020, 0.0f);
         // By the time of Present the depth buffer no longer holds the mask, so its final contents
         // cannot show that the mask moved.
         t.m_device->Clear(ClearFlag::ZBuffer, 0, 1.0f);
         t.SetStates({{RenderState::ZEnable, 0}});
     }},
};

// The frames drawn without tracking are the reference. Whole is compared as well as Tracked,
// because it also has tracking switched on and must give the same picture.
TEST_P(ChangeTrackingTest, EveryFrameEqualsTheFrameDrawnWithoutTracking) {
    const auto untracked = Run(Drawing::Untracked);
    for (Drawing drawing : {Drawing::Tracked, Drawing::Whole}) {
        SCOPED_TRACE(drawing == Drawing::Tracked ? "tracked" : "whole");
        const auto frames = Run(drawing);
        ASSERT_EQ(frames.size(), untracked.size());
        for (size_t frame = 0; frame < untracked.size(); ++frame) {
            SCOPED_TRACE(frame);
            // Compared as a plain condition, so a difference does not print pixels from images of
            // 15360 each; the traces name the drawing and the frame.
            EXPECT_TRUE(frames[frame].first.pixels == untracked[frame].first.pixels);
            EXPECT_TRUE(frames[frame].second.pixels == untracked[frame].second.pixels);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeTrackingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TrackingCase>& info) { return info.param.name; });

}  // namespace
