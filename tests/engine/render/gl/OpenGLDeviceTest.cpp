/*
 * Checks the OpenGL device by itself: clears, textures, buffer locks, recovery and the full-screen
 * picture. Most tests draw or fill something through the device and read it back as an image, then
 * compare single pixels chosen so that a swapped channel, a wrong size or a shifted edge would
 * show. Window pixels are read before EndFrame, because the back buffer need not keep its content
 * once it has been presented. The full-screen test builds its own window and device, as the
 * fixture's are windowed.
 */
#include <GL/gl.h>
#include <GL/glext.h>

#include "GLTestSupport.h"
#include "engine/render/device/VertexFormat.h"
#include "engine/render/texture/ImageWriters.h"
#include "engine/render/texture/TextureTestSupport.h"

namespace TarnEngine::Testing {
namespace {

using OpenGLDeviceTest = GLDeviceTest;

// The expected window pixel for a colour with any alpha: 0x80FF8001 is read back from the window
// as 255, 128, 1 with alpha 255.
constexpr Rgba Opaque(Rgba pixel) { return {pixel.r, pixel.g, pixel.b, 255}; }

TEST_F(OpenGLDeviceTest, ClearGivesExactlyTheColourAsked) {
    const Ref<IRenderTarget> target = device->CreateRenderTarget(nullptr, 8, 8, false);
    ASSERT_TRUE(target);
    // Channels that differ show a mix-up: 0xFF102030 must come back as r 0x10, g 0x20, b 0x30. The
    // values 0x01 and 0xFE show rounding next to the ends of the range.
    for (uint32_t argb : {0xFF102030u, 0x80FF8001u, 0x00000000u, 0xFFFFFFFFu, 0x01FE0203u}) {
        SCOPED_TRACE(testing::Message() << std::hex << argb);
        ASSERT_TRUE(device->Clear(true, false, argb));
        // The window keeps no alpha of its own.
        EXPECT_EQ(ReadWindow(kWidth, kHeight).At(100, 100), Opaque(Rgba::FromArgb(argb)));

        target->BeginRender();
        device->Clear(true, false, argb);
        target->EndRender();
        EXPECT_EQ(ReadTexture(*target).At(3, 4), Rgba::FromArgb(argb));
    }
}

TEST_F(OpenGLDeviceTest, FirstClearToTransparentBlackIsTransparent) {
    const Ref<IRenderTarget> target = device->CreateRenderTarget(nullptr, 8, 8, false);
    target->BeginRender();
    // The first clear this test asks of its new device. Zero must reach the alpha channel as well,
    // not just leave the target black.
    device->Clear(true, true, 0);
    target->EndRender();

    EXPECT_EQ(ReadTexture(*target).At(0, 0), Rgba{});
}

TEST_F(OpenGLDeviceTest, FramesClearWithTheirOwnColourWhateverWasClearedBefore) {
    const Ref<IRenderTarget> target = device->CreateRenderTarget(nullptr, 8, 8, false);
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        device->Clear(true, false, 0xFF0000FF);
        device->SetClearColor(enabled, 0xFF204060);
        // Drawing into a target clears it to transparent black in between.
        target->BeginRender();
        device->Clear(true, true, 0);
        target->EndRender();

        ASSERT_TRUE(device->BeginFrame());

        // With the clear colour enabled, BeginFrame must clear to 0xFF204060. Disabled, it must
        // leave the window alone, so the blue from the top of the loop is still there. The
        // transparent black used for the target must show in neither case.
        EXPECT_EQ(ReadWindow(kWidth, kHeight).At(10, 10), Rgba::FromArgb(enabled ? 0xFF204060 : 0xFF0000FF));
        device->EndFrame();
    }
}

// Red follows the column modulo 256, so column 299 gives 43; green follows the row. The unequal
// blue and alpha constants reveal swapped channels.
Rgba Gradient(int x, int y) { return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x5A, 0xC3}; }

TEST_F(OpenGLDeviceTest, TextureHasExactlyTheSizeOfItsImage) {
    // Neither 300 nor 200 is a power of two, so a texture rounded up to 512 x 256 would fail the
    // size, memory and pitch checks. The pitch of 1200 is 300 pixels of 4 bytes with no padding.
    PatternFiller filler(300, 200, Gradient);
    const Ref<IResourceTexture> texture = device->CreateDynamicTexture(&filler, 0);
    EXPECT_EQ(filler.fills, 0) << "filled when first used";

    ASSERT_TRUE(texture->Bind(0, false));

    EXPECT_EQ(filler.fills, 1);
    int width = 0;
    int height = 0;
    texture->GetTextureSize(width, height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    texture->GetImageSize(width, height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(texture->GetMemorySize(), 300u * 200u * 4u);
    uint8_t* bits = nullptr;
    int pitch = 0;
    ASSERT_TRUE(texture->LockRect(bits, pitch, true));
    EXPECT_EQ(pitch, 1200);
    texture->UnlockRect();
    const Image image = ReadTexture(*texture);
    for (auto [x, y] : {std::pair{0, 0}, {299, 0}, {0, 199}, {299, 199}, {150, 77}}) {
        EXPECT_EQ(image.At(x, y), Gradient(x, y)) << x << ", " << y;
    }
}

TEST_F(OpenGLDeviceTest, EachLoadOfAnImageFileGetsATextureOfItsOwnOfTheImagesSize) {
    FileSystemManager files;
    auto* source = new ImageTest::MemoryFiles;  // owned by files
    files.AddSource(source);
    source->Put(u"pic.png", ImageTest::WritePng({.width = 300, .height = 200}));

    const Ref<IResourceTexture> first = device->LoadTexture(u"pic.png", 0);
    const Ref<IResourceTexture> second = device->LoadTexture(u"pic.png", 0);

    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Loading the same name twice must not hand out one shared texture.
    EXPECT_NE(first.Get(), second.Get());
    int width = 0;
    int height = 0;
    second->GetTextureSize(width, height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    const auto pattern = [](int x, int y) {
        return Rgba{ImageTest::PatternByte(x, y, 0), ImageTest::PatternByte(x, y, 1), ImageTest::PatternByte(x, y, 2),
                    ImageTest::PatternByte(x, y, 3)};
    };
    const Image image = ReadTexture(*first);
    // The last pixel of the last row, which is right only if the whole image arrived at its full
    // size.
    EXPECT_EQ(image.At(299, 199), pattern(299, 199));
    EXPECT_EQ(image.At(17, 3), pattern(17, 3));
    EXPECT_FALSE(device->LoadTexture(u"missing.png", 0));
}

// While a buffer is bound to GL_PIXEL_UNPACK_BUFFER, OpenGL takes the pointer given to
// glTexSubImage2D as an offset into that buffer. A binding left over from a fill would therefore
// break later uploads from plain memory.
TEST_F(OpenGLDeviceTest, FilledTextureLeavesNoPixelBufferBoundForUnpacking) {
    PatternFiller small(300, 200, 0xFF00FF00);
    const Ref<IResourceTexture> first = NewTexture(small);
    ASSERT_TRUE(first->Bind(0, true));

    // Starts at -1 so that a query which writes nothing cannot pass for "no buffer bound".
    GLint unpackBuffer = -1;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    EXPECT_EQ(unpackBuffer, 0);
    // A later upload that is not meant to read a buffer reads the memory it is given.
    const uint32_t pixel = 0xFF336699;
    // On a little-endian machine 0xFF336699 lies in memory as 99 66 33 FF, which is the blue,
    // green, red, alpha order named here.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(ReadTexture(*first).At(0, 0), Rgba::FromArgb(pixel));
}

TEST_F(OpenGLDeviceTest, BufferLocksReachTheirOffsetAndStayInside) {
    std::unique_ptr<IDynamicVertexBuffer> vertices =
        device->CreateDynamicVertexBuffer(nullptr, 4, 28, kQuadVertexFormat, false);
    ASSERT_TRUE(vertices);
    uint8_t* data = nullptr;
    // The count is in vertices but the offset is in bytes: 2 * 28 = 56 is where the third vertex
    // starts.
    ASSERT_TRUE(vertices->Lock(data, 1, 2 * 28, false));
    data[0] = 0x7E;
    ASSERT_TRUE(vertices->Unlock());

    ASSERT_TRUE(vertices->Lock(data, 4, 0, true));
    EXPECT_EQ(data[2 * 28], 0x7E) << "the write landed on the third vertex";
    ASSERT_TRUE(vertices->Unlock());

    // The buffer holds 4 * 28 = 112 bytes. One vertex at 84 ends exactly at 112 and fits; two
    // would end at 140. An empty lock at 112 is still accepted, one vertex there is not. Offset 13
    // is refused because it is not on a vertex boundary.
    const struct {
        int count;
        int offset;
        bool accepted;
    } cases[] = {
        {1, 3 * 28, true}, {2, 3 * 28, false}, {0, 4 * 28, true}, {1, 4 * 28, false},
        {1, 13, false},    {-1, 0, false},     {1, -28, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " at " << c.offset);
        EXPECT_EQ(vertices->Lock(data, c.count, c.offset, false), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(vertices->Unlock());
        }
    }
}

TEST_F(OpenGLDeviceTest, UnusableBuffersAreRefused) {
    EXPECT_FALSE(device->CreateDynamicVertexBuffer(nullptr, 4, 28, 0x1, false)) << "format not understood";
    // The other buffer test creates the same format with 28 bytes per vertex, so only the size can
    // be the reason here.
    EXPECT_FALSE(device->CreateDynamicVertexBuffer(nullptr, 4, 16, kQuadVertexFormat, false)) << "vertex too small";
    EXPECT_FALSE(device->CreateDynamicVertexBuffer(nullptr, 0, 28, kQuadVertexFormat, false));
    EXPECT_FALSE(device->CreateDynamicIndexBuffer(nullptr, 0, false));
    EXPECT_FALSE(device->CreateRenderTarget(nullptr, 0, 16, false));
}

TEST_F(OpenGLDeviceTest, CheckMonitorFillsTexturesAgainAndEmptiesTargets) {
    PatternFiller filler(4, 4, 0xFF00FF00);
    const Ref<IResourceTexture> texture = NewTexture(filler);
    const Ref<IRenderTarget> target = device->CreateRenderTarget(nullptr, 8, 8, false);
    target->BeginRender();
    device->Clear(true, false, 0xFFFF0000);
    target->EndRender();

    EXPECT_TRUE(device->CheckMonitor());

    // One fill came from NewTexture, the second from CheckMonitor.
    EXPECT_EQ(filler.fills, 2);
    EXPECT_EQ(ReadTexture(*texture).At(1, 1), Rgba::FromArgb(0xFF00FF00));
    // Only the loss of the red is required; what the target holds instead is left open.
    EXPECT_NE(ReadTexture(*target).At(1, 1), Rgba::FromArgb(0xFFFF0000));
}

TEST(OpenGLFullScreenTest, ThePictureIsScaledAndCentredBetweenBlackBarsAsTheSoftwareDeviceShowsIt) {
    // The offscreen display is 1024 x 768 (the window starts at that size, so
    // that its drawing surface has it too): a 256 x 256 client is shown at
    // 768 x 768 from x = 128.
    ASSERT_TRUE(Platform::RegisterWindowClass());
    RenderWindow window{nullptr};
    ASSERT_TRUE(window.Create(u"OpenGLFullScreenTest", {0, 0, 1024, 768}, true));
    Platform::SetClientSize(window.GetHandle(), 256, 256);
    Platform::SetWindowFullscreen(window.GetHandle(), true);
    {
        // The inner scope ends the renderer, and the device it owns, before the window is
        // destroyed.
        auto device = std::make_unique<OpenGLDevice>();
        ASSERT_TRUE(device->Initialize(&window, true, false, false));
        Renderer r;
        ASSERT_TRUE(r.Initialize(std::move(device), &window));
        r.SetClearColor(true, 0xFF0000FF);
        ASSERT_TRUE(r.BeginFrame());
        Matrix3 box;
        Renderer::MakeRectTransform(0, 0, 128, 128, box);
        RenderMaterial material;
        material.SetKind(eMaterialNoTexture);
        r.DrawQuad(material, box, RectF(0, 0, 1, 1), 0xFFFF0000, true);
        // Quads may still be waiting in a batch, so they are flushed before the back buffer is
        // read.
        r.Flush();

        const Image shown = ReadWindow(1024, 768);
        const Rgba black{0, 0, 0, 255}, red{255, 0, 0, 255}, blue{0, 0, 255, 255};
        // The scale is the smaller of 1024 / 256 = 4 and 768 / 256 = 3, and the bars are (1024 -
        // 768) / 2 = 128 wide. The picture covers columns 128 to 895, so 127 and 896 are the bar
        // columns touching it. The 128 x 128 quad becomes 384 x 384 and ends at column 511 and row
        // 383, between the probes at 510 and 514.
        const struct {
            int x, y;
            Rgba expected;
        } probes[] = {
            {64, 384, black}, {127, 384, black}, {896, 384, black}, {1000, 10, black},  // the bars
            {129, 1, red},    {510, 382, red},                                          // the quad, three times larger
            {514, 386, blue}, {895, 766, blue}, {600, 100, blue},                       // the rest of the picture
        };
        for (const auto& probe : probes) {
            EXPECT_EQ(shown.At(probe.x, probe.y), probe.expected) << "at " << probe.x << ", " << probe.y;
        }
        r.EndFrame();
    }
    window.Destroy();
}

// The first reference is gone before the second texture is made, yet its number is not used again.
// The second argument, 0 or 3, has no part in the name.
TEST_F(OpenGLDeviceTest, TwoDynamicTexturesAreNamedByTheDevicesCounter) {
    PatternFiller filler(2, 2, 0xFFFFFFFF);
    EXPECT_EQ(device->CreateDynamicTexture(&filler, 0)->GetName(), u"dynamic_texture_0");
    EXPECT_EQ(device->CreateDynamicTexture(&filler, 3)->GetName(), u"dynamic_texture_1");
}

}  // namespace
}  // namespace TarnEngine::Testing
