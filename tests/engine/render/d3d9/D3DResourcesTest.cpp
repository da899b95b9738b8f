// The Direct3D device's buffers, textures, render targets and surfaces: their
// sizes, how they come back after loss and reset, and that none of it leaves
// native objects behind.

#include "D3DTestSupport.h"

#include "engine/core/resource/ResourceCache.h"
#include "engine/render/device/VertexFormat.h"
#include "engine/render/math/Matrix4.h"
#include "engine/render/texture/ImageWriters.h"
#include "engine/render/texture/TextureTestSupport.h"

namespace TarnEngine::Testing {
namespace {

namespace D3D9 = Platform::D3D9;
using D3D9::Call;
using D3D9::Result;

// Opaque ARGB with alpha in the top byte. Pixels read back are compared with these as whole words,
// so a wrong alpha fails a check as well as a wrong colour does.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// The width is widened before the multiplication, so the pixel count is computed in size_t. A
// texture calls its filler again after a reset, so the filler has to be declared before the
// texture and outlive it.
PixelFiller SolidFiller(int width, int height, uint32_t color) {
    return PixelFiller(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, color));
}

class D3DResourcesTest : public D3DDeviceTest {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no body runs on a device
    // that did not initialise.
    void SetUp() override { ASSERT_TRUE(Initialize()); }

    // A frame's worth of drawing: a begun frame, the calls, the frame ended.
    template <class Draw>
    void InFrame(Draw draw) {
        // ASSERT returns from this function alone: if no frame begins, neither the calls nor
        // EndFrame run, and the test goes on to its later checks. A fatal failure inside the calls
        // leaves just the lambda, so EndFrame still runs.
        ASSERT_TRUE(device.BeginFrame());
        draw();
        device.EndFrame();
    }

    // Two triangles over the rectangle from pre-transformed vertices.
    std::unique_ptr<IDynamicVertexBuffer> QuadBuffer(float left, float top, float right, float bottom,
                                                     uint32_t color = kWhite, float depth = 0.5f) {
        // The layout has to match kQuadVertexFormat byte for byte: four floats, a colour and two
        // floats make 16 + 4 + 8 = 28 bytes.
        struct Vertex {
            float x, y, z, rhw;
            uint32_t color;
            float u, v;
        };
        const float z = depth;
        // There is no index buffer, so the two corners on the diagonal are stored twice. Both
        // triangles run the same way round: for 0, 0, 4, 4 they are (0,0) (4,0) (4,4) and (0,0)
        // (4,4) (0,4). An rhw of 1 goes with positions already in pixels, and the texture
        // coordinates stretch one texture over the rectangle.
        const Vertex corners[6] = {{left, top, z, 1, color, 0, 0},     {right, top, z, 1, color, 1, 0},
                                   {right, bottom, z, 1, color, 1, 1}, {left, top, z, 1, color, 0, 0},
                                   {right, bottom, z, 1, color, 1, 1}, {left, bottom, z, 1, color, 0, 1}};
        auto buffer = device.CreateDynamicVertexBuffer(nullptr, 6, sizeof(Vertex), kQuadVertexFormat, false);
        uint8_t* data = nullptr;
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function that returns a buffer.
        EXPECT_TRUE(buffer->Lock(data, 6, 0, false));
        std::memcpy(data, corners, sizeof(corners));
        EXPECT_TRUE(buffer->Unlock());
        return buffer;
    }

    // Triangles share no vertices, so each takes three: a count of 2 gives 6, exactly what
    // QuadBuffer holds, and a count of 3 gives 9. The call keeps its own reference to the texture.
    static DrawParams Triangles(int count, int32_t word, Ref<IResourceTexture> texture = {}) {
        DrawParams call;
        call.material.word = word;
        call.material.texture = std::move(texture);
        call.primitiveCount = count;
        call.vertexCount = 3 * count;
        return call;
    }

    uint32_t LiveObjects() const { return script.LiveObjects(); }

    // One pixel of a texture, read through a lock.
    static uint32_t TexturePixel(IResourceTexture& texture, int x, int y) {
        uint8_t* bits = nullptr;
        int pitch = 0;
        // The failure is recorded here because the 0 returned with it is also a valid pixel: a
        // check that expects 0 would otherwise pass on a texture that never locked.
        if (!texture.LockRect(bits, pitch, true)) {
            ADD_FAILURE() << "the texture does not lock";
            return 0;
        }
        uint32_t pixel = 0;
        // Rows lie pitch bytes apart, which can be more than four times the image width, so the
        // offset goes by pitch. Pixel (1, 4) is at 4 * pitch + 4.
        std::memcpy(&pixel, bits + y * pitch + x * 4, 4);
        texture.UnlockRect();
        return pixel;
    }
};

// ---- Sizes ----

struct TextureSizeCase {
    // The image size asked for, the native size expected from it, and the bytes at four per native
    // pixel.
    int width, height;
    int textureWidth, textureHeight;
    uint32_t memory;
};

class TextureSizeTest : public D3DResourcesTest, public testing::WithParamInterface<TextureSizeCase> {};

TEST_P(TextureSizeTest, TexturesArePowersOfTwoNotBelowTheImage) {
    const TextureSizeCase& row = GetParam();
    PixelFiller filler = SolidFiller(row.width, row.height, kRed);
    Ref<IResourceTexture> texture = device.CreateDynamicTexture(&filler, 0);
    // Starting from -1, a getter that leaves its arguments untouched fails the checks.
    int width = -1, height = -1;
    texture->GetTextureSize(width, height);
    EXPECT_EQ(width, row.textureWidth);
    EXPECT_EQ(height, row.textureHeight);
    texture->GetImageSize(width, height);
    EXPECT_EQ(width, row.width);
    EXPECT_EQ(height, row.height);
    EXPECT_EQ(texture->GetMemorySize(), row.memory);
}

// Each side is rounded up by itself: 300 x 200 becomes 512 x 256, and 1025 x 16 doubles its width
// to 2048 but keeps its height. A side that already is a power of two stays, as 1 and 1024 show.
INSTANTIATE_TEST_SUITE_P(Cases, TextureSizeTest,
                         testing::Values(TextureSizeCase{300, 200, 512, 256, 512 * 256 * 4},
                                         TextureSizeCase{1, 1, 1, 1, 4}, TextureSizeCase{64, 3, 64, 4, 64 * 4 * 4},
                                         TextureSizeCase{1024, 1024, 1024, 1024, 4u << 20},
                                         TextureSizeCase{1025, 16, 2048, 16, 2048 * 16 * 4}));

// When created is false the test stops at the null target, so memory is not looked at in those
// rows.
struct TargetSizeCase {
    int width, height;
    bool depthBuffer;
    bool created;
    uint32_t memory;
};

class RenderTargetSizeTest : public D3DResourcesTest, public testing::WithParamInterface<TargetSizeCase> {};

// The expected memory is 12 bytes a pixel, three surfaces of four bytes each, at the rounded size.
// A 100 x 50 target counts 128 * 64 * 12 = 98304 bytes, yet still reports 100 x 50 as its image
// size.
TEST_P(RenderTargetSizeTest, TargetsCountEveryNativeSurface) {
    const TargetSizeCase& row = GetParam();
    Ref<IRenderTarget> target = device.CreateRenderTarget(nullptr, row.width, row.height, row.depthBuffer);
    ASSERT_EQ(static_cast<bool>(target), row.created);
    if (!target) return;
    EXPECT_EQ(target->GetMemorySize(), row.memory);
    int width = 0, height = 0;
    target->GetImageSize(width, height);
    EXPECT_EQ(width, row.width);
    EXPECT_EQ(height, row.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderTargetSizeTest,
                         testing::Values(TargetSizeCase{1024, 1024, true, true, 12u << 20},
                                         // A depth buffer whether asked for or not.
                                         TargetSizeCase{1024, 1024, false, true, 12u << 20},
                                         TargetSizeCase{100, 50, true, true, 128 * 64 * 12},
                                         TargetSizeCase{0, 64, true, false, 0},
                                         TargetSizeCase{64, 0, false, false, 0}));

// The target made in between does not use up a texture number. The first texture's reference is
// gone by the end of its statement, and the next texture still gets 1, so numbers are not handed
// out again.
TEST_F(D3DResourcesTest, DynamicTexturesAndTargetsAreNamedByTheirOwnCounters) {
    PixelFiller filler = SolidFiller(1, 1, kRed);
    EXPECT_EQ(device.CreateDynamicTexture(&filler, 0)->GetName(), u"dynamic_texture_0");
    EXPECT_EQ(device.CreateRenderTarget(nullptr, 4, 4, false)->GetName(), u"render_target_0");
    EXPECT_EQ(device.CreateDynamicTexture(&filler, 3)->GetName(), u"dynamic_texture_1");
}

// A refusal is a null buffer. The rows cover a stride one byte short of the 28 a quad vertex
// needs, a format the device does not take, no vertices, and a negative index count. The last row
// is the counterpart: five floats, 20 bytes, are enough for a mesh vertex.
TEST_F(D3DResourcesTest, BuffersRefuseFormatsTheyCannotHold) {
    EXPECT_EQ(device.CreateDynamicVertexBuffer(nullptr, 4, 27, kQuadVertexFormat, false), nullptr);
    EXPECT_EQ(device.CreateDynamicVertexBuffer(nullptr, 4, 28, 0x8000, false), nullptr);
    EXPECT_EQ(device.CreateDynamicVertexBuffer(nullptr, 0, 28, kQuadVertexFormat, false), nullptr);
    EXPECT_EQ(device.CreateDynamicIndexBuffer(nullptr, -1, false), nullptr);
    EXPECT_NE(device.CreateDynamicVertexBuffer(nullptr, 4, 20, kMeshVertexFormat, false), nullptr);
}

TEST_F(D3DResourcesTest, AutomaticMipmapsOnlyForChipAndTrophyRoomImages) {
    struct Case {
        const char16_t* name;
        bool mipmapped;
    };
    // A folder in front of the name does not matter, but the main__ prefix does: chip_red.png
    // without it gets no mipmaps. Neither does main__chips.png, where the letters go on after chip
    // instead of an underscore.
    const Case cases[] = {{u"images\\main__chip_red.png", true},
                          {u"main__trophyroom_back.jpg", true},
                          {u"images\\chip_red.png", false},
                          {u"main__chips.png", false},
                          {u"dynamic_texture_0", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(device.TextureUsage(c.name), c.mipmapped ? uint32_t{D3D9::Usage::AutoGenMipMap} : 0u)
            << ToUtf8(WString(c.name));
    }
}

// Each step shifts the earlier bytes up, so channel 3, taken first, ends in the top byte as alpha
// and channel 2 in the lowest. Bytes FF, 10, 20, 30 in loop order give 0xFF102030.
uint32_t PatternPixel(int x, int y) {
    uint32_t argb = 0;
    for (int channel : {3, 0, 1, 2}) argb = (argb << 8) | ImageTest::PatternByte(x, y, channel);
    return argb;
}

// A failed lock gives 0 without reporting a failure, unlike TexturePixel, so the caller must
// expect something other than 0 to notice it.
uint32_t ReadPixel(IResourceTexture& texture, int x, int y) {
    uint8_t* bits = nullptr;
    int pitch = 0;
    uint32_t pixel = 0;
    if (!texture.LockRect(bits, pitch, true)) return pixel;
    std::memcpy(&pixel, bits + static_cast<ptrdiff_t>(y) * pitch + x * 4, 4);
    texture.UnlockRect();
    return pixel;
}

TEST_F(D3DResourcesTest, FileTexturesAreSharedByNameAndReadWhenFirstUsed) {
    FileSystemManager files;
    // The raw pointer is kept to replace the picture later. The textures are declared after files
    // and cache, so their references are dropped before either of those is destroyed.
    auto* source = new ImageTest::MemoryFiles;  // owned by files
    files.AddSource(source);
    source->Put(u"pic.png", ImageTest::WritePng({.width = 300, .height = 200}));
    ResourceCache cache;

    const Ref<IResourceTexture> first = device.LoadTexture(u"pic.png", 0);
    const Ref<IResourceTexture> second = device.LoadTexture(u"pic.png", 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    // Loading twice by name has not read the pixels yet; the size is still reported correctly
    // afterwards.
    EXPECT_FALSE(first->IsLoaded());
    int width = 0, height = 0;
    first->GetImageSize(width, height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    // The last pixel of the last row is the one most sensitive to a wrong pitch: an error of one
    // byte per row has grown to 199 bytes there.
    EXPECT_EQ(ReadPixel(*first, 299, 199), PatternPixel(299, 199));

    // Every reset reads the file again.
    source->Put(u"pic.png", ImageTest::WritePng({.width = 2, .height = 2}));
    // The file now holds a 2 x 2 picture under the same name, so a width of 2 shows that the
    // existing texture object took up the new contents.
    ASSERT_TRUE(device.ResetDevice(false));
    first->GetImageSize(width, height);
    EXPECT_EQ(width, 2);

    // A missing file still gives a texture object. The failure shows when the texture is bound, so
    // callers cannot tell from the reference alone.
    const Ref<IResourceTexture> missing = device.LoadTexture(u"missing.png", 0);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->Bind(0, false));
    EXPECT_FALSE(missing->IsLoaded());
}

// ---- Native objects over loss, reset and resizing ----

TEST_F(D3DResourcesTest, SettingTheSameSizeKeepsTheNativeTexture) {
    PixelFiller filler = SolidFiller(30, 20, kRed);
    Ref<IResourceTexture> texture = device.CreateDynamicTexture(&filler, 0);
    ASSERT_TRUE(texture->Load());
    // Both counts are taken after the first Load, when the native texture exists. Three rounds
    // follow, so a texture left behind in each one would add up in the object count.
    const uint32_t live = LiveObjects();
    const uint32_t memory = device.GetAvailableTextureMemory();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(texture->SetSize(30, 20));
        EXPECT_TRUE(texture->Load());
    }
    EXPECT_EQ(LiveObjects(), live);
    EXPECT_EQ(device.GetAvailableTextureMemory(), memory);
}

TEST_F(D3DResourcesTest, ResizingReplacesTheNativeTexture) {
    PixelFiller filler = SolidFiller(30, 20, kRed);
    Ref<IResourceTexture> texture = device.CreateDynamicTexture(&filler, 0);
    ASSERT_TRUE(texture->Load());
    const uint32_t live = LiveObjects();
    // The sizes go up and down, and each lands on another power of two: 128, 8, 512, 32. No Load
    // follows SetSize, so the old native texture must be released and the new one made within that
    // call for the count to hold.
    for (int size : {100, 7, 300, 30}) {
        ASSERT_TRUE(texture->SetSize(size, size));
        EXPECT_EQ(LiveObjects(), live);
    }
    int width = 0, height = 0;
    texture->GetTextureSize(width, height);
    EXPECT_EQ(width, 32);
}

TEST_F(D3DResourcesTest, LossAndResetLeaveAsManyNativeObjectsAsBefore) {
    // Taken after SetUp, so the device's own objects are part of the baseline.
    const uint32_t empty = LiveObjects();
    // The filler stands outside the block because the texture inside calls it on each reset. The
    // block's end releases the resources, which lets the last check compare with the baseline.
    PixelFiller filler = SolidFiller(8, 8, kGreen);
    {
        Ref<IResourceTexture> texture = device.CreateDynamicTexture(&filler, 0);
        ASSERT_TRUE(texture->Load());
        Ref<IRenderTarget> target = device.CreateRenderTarget(nullptr, 32, 32, true);
        auto vertices = device.CreateDynamicVertexBuffer(nullptr, 100, 28, kQuadVertexFormat, false);
        auto indices = device.CreateDynamicIndexBuffer(nullptr, 150, false);
        // texture, target texture, its depth and copy surfaces, two buffers
        const uint32_t loaded = LiveObjects();
        EXPECT_EQ(loaded, empty + 6);
        const uint32_t memory = device.GetAvailableTextureMemory();

        for (int cycle = 0; cycle < 3; ++cycle) {
            // Each cycle goes through both ways back: a reset asked for directly, then a loss that
            // BeginFrame recovers from.
            ASSERT_TRUE(device.ResetDevice(false));
            EXPECT_EQ(LiveObjects(), loaded);
            device.SetDeviceLost(true);
            // The queued answer tells the device that it can be reset now. BeginFrame spends the
            // call on recovering and returns false, though the device is usable afterwards; the
            // caller draws from the next frame on.
            script.Queue(Call::TestCooperativeLevel, Result::DeviceNotReset);
            EXPECT_FALSE(device.BeginFrame());
            EXPECT_TRUE(device.IsDeviceOk());
            EXPECT_EQ(LiveObjects(), loaded);
        }
        EXPECT_EQ(device.GetAvailableTextureMemory(), memory);
        // One fill comes from the first Load and two from each of the three cycles, one per reset:
        // 1 + 3 * 2 = 7. A higher number would mean that a reset fills the texture twice.
        EXPECT_EQ(filler.fills, 7);
    }
    EXPECT_EQ(LiveObjects(), empty);
}

// A texture still made on the old device would not bind on the new one, and
// the quad would draw untextured white.
TEST_F(D3DResourcesTest, RebuiltDeviceRestoresResourcesOnTheNewDevice) {
    PixelFiller filler = SolidFiller(8, 8, kGreen);
    Ref<IResourceTexture> texture = device.CreateDynamicTexture(&filler, 0);
    ASSERT_TRUE(texture->Load());
    device.SetDeviceLost(true);
    script.Queue(Call::TestCooperativeLevel, Result::DeviceNotReset);
    // With the reset itself failing, the device cannot be recovered as it is. The frame is
    // refused, the state becomes kDeviceDriverError and the texture has lost its native object.
    script.Queue(Call::Reset, Result::DriverInternalError);
    EXPECT_FALSE(device.BeginFrame());
    ASSERT_EQ(device.GetState(), kDeviceDriverError);
    EXPECT_FALSE(texture->IsLoaded());

    // Nothing is queued any more, so this call can rebuild the device. Unlike recovery by reset,
    // it also begins the frame, and the texture is loaded again before anything binds it.
    ASSERT_TRUE(device.BeginFrame());
    EXPECT_TRUE(texture->IsLoaded());
    // The quad is made after the rebuild, so the texture is the one resource in this draw that had
    // to be carried over.
    auto quad = QuadBuffer(0, 0, 4, 4);
    EXPECT_TRUE(device.Draw(Triangles(2, eMaterialAlpha, texture), quad.get(), nullptr));
    device.EndFrame();
    EXPECT_EQ(ReadBackBuffer().At(1, 1), kGreen);
}

// Refills a buffer after every re-creation, as the renderer's owners do.
class QuadRefill : public Recreater {
public:
    // The same count serves for vertices and indices, so a hook shared by two buffers needs them
    // to be equally long.
    explicit QuadRefill(int count) : count(count) {}
    bool RefillVertexBuffer(IDynamicVertexBuffer* buffer) override {
        // Counted before the lock, so a refill that fails is counted too. Nothing is written:
        // locking the full length and unlocking is enough to show that the new buffer is usable.
        ++refills;
        uint8_t* data = nullptr;
        return buffer->Lock(data, count, 0, false) && buffer->Unlock();
    }
    bool RefillIndexBuffer(IDynamicIndexBuffer* buffer) override {
        ++refills;
        uint16_t* data = nullptr;
        return buffer->Lock(data, count, 0, false) && buffer->Unlock();
    }
    // There is no buffer to lock for a target. Returning true reports success to the device.
    bool OnTargetRestored(IRenderTarget*) override {
        ++refills;
        return true;
    }
    int count;
    int refills = 0;
};

// At creation the two buffers call their hooks and the target does not, which makes 2. The reset
// calls all three, 2 + 3 = 5. The hook object is declared first, so it outlives the resources that
// point to it.
TEST_F(D3DResourcesTest, RefillHooksRunAtCreationAndAfterEveryReset) {
    QuadRefill refill(4);
    auto vertices = device.CreateDynamicVertexBuffer(&refill, 4, 28, kQuadVertexFormat, false);
    auto indices = device.CreateDynamicIndexBuffer(&refill, 4, false);
    Ref<IRenderTarget> target = device.CreateRenderTarget(&refill, 16, 16, false);
    EXPECT_EQ(refill.refills, 2);
    ASSERT_TRUE(device.ResetDevice(false));
    EXPECT_EQ(refill.refills, 5);
}

// ---- Drawing state ----

TEST_F(D3DResourcesTest, StatesSetBeforeAResetAreSentAgainAfterIt) {
    auto quad = QuadBuffer(0, 0, 4, 4, kRed);
    // Both frames use this one unchanged call, so the second asks for the same states as the
    // first. A device that still took them for set would send nothing, and the reset native device
    // would draw with its defaults.
    const DrawParams call = Triangles(2, eMaterialNoTexture);
    InFrame([&] { EXPECT_TRUE(device.Draw(call, quad.get(), nullptr)); });
    ASSERT_TRUE(device.ResetDevice(false));
    // Nothing forces a state here: each must be sent because the reset made it unknown.
    quad = QuadBuffer(0, 0, 4, 4, kGreen);
    InFrame([&] { EXPECT_TRUE(device.Draw(call, quad.get(), nullptr)); });
    EXPECT_EQ(ReadBackBuffer().At(1, 1), kGreen);
}

// The accepted draw comes first to show that the frame, the buffer and the material are in order,
// which leaves the count as the reason for the refusal.
TEST_F(D3DResourcesTest, DrawReportsACallTheNativeDeviceRefuses) {
    auto quad = QuadBuffer(0, 0, 4, 4);
    InFrame([&] {
        EXPECT_TRUE(device.Draw(Triangles(2, eMaterialNoTexture), quad.get(), nullptr));
        // Three triangles would read past the six vertices.
        EXPECT_FALSE(device.Draw(Triangles(3, eMaterialNoTexture), quad.get(), nullptr));
    });
}

TEST_F(D3DResourcesTest, TextureThatCannotLoadLeavesTheStageAsItWas) {
    PixelFiller red = SolidFiller(4, 4, kRed);
    Ref<IResourceTexture> loaded = device.CreateDynamicTexture(&red, 0);
    // With no filler there is nothing to take pixels from, so this texture cannot load.
    Ref<IResourceTexture> broken = device.CreateDynamicTexture(nullptr, 0);
    auto left = QuadBuffer(0, 0, 4, 4);
    auto right = QuadBuffer(4, 0, 8, 4);
    InFrame([&] {
        EXPECT_TRUE(device.Draw(Triangles(2, eMaterialAlpha, loaded), left.get(), nullptr));
        // The draw still succeeds. The stage keeps the red texture of the draw before, and white
        // vertices times red give red at (5, 1), inside the right quad; an emptied stage would
        // leave it white.
        EXPECT_TRUE(device.Draw(Triangles(2, eMaterialAlpha, broken), right.get(), nullptr));
    });
    EXPECT_FALSE(broken->IsLoaded());
    EXPECT_EQ(ReadBackBuffer().At(5, 1), kRed);
}

TEST_F(D3DResourcesTest, SurfaceOfATextureReadsItsPixels) {
    PixelFiller filler(2, 1, {kRed, kBlue});
    Ref<IResourceTexture> texture = device.CreateDynamicTexture(&filler, 0);
    // No Load comes before this: asking for the surface has to make and fill the texture first.
    Ref<ISurface> surface = texture->GetSurface();
    ASSERT_TRUE(surface);
    int width = 0, height = 0;
    surface->GetSize(width, height);
    EXPECT_EQ(width, 2);
    uint8_t* bits = nullptr;
    int pitch = 0;
    ASSERT_TRUE(surface->LockRect(bits, pitch, true));
    uint32_t pixels[2];
    // The image has a single row of two pixels, 8 bytes, so the pitch plays no part.
    std::memcpy(pixels, bits, sizeof(pixels));
    surface->UnlockRect();
    EXPECT_EQ(pixels[0], kRed);
    EXPECT_EQ(pixels[1], kBlue);
    // A texture that cannot be filled has no surface to give, and the result is null.
    EXPECT_FALSE(device.CreateDynamicTexture(nullptr, 0)->GetSurface());
}

TEST_F(D3DResourcesTest, TargetDrawnIntoCopiesIntoATexture) {
    Ref<IRenderTarget> target = device.CreateRenderTarget(nullptr, 8, 8, true);
    PixelFiller filler = SolidFiller(8, 8, kRed);
    // The texture starts red, a colour used nowhere in the target, so a copy that does nothing
    // cannot pass for the blue or the green.
    Ref<IResourceTexture> texture = device.CreateDynamicTexture(&filler, 0);
    auto quad = QuadBuffer(0, 0, 8, 4, kBlue);
    InFrame([&] {
        target->BeginRender();
        EXPECT_TRUE(device.Clear(true, true, kGreen));
        EXPECT_TRUE(device.Draw(Triangles(2, eMaterialNoTexture), quad.get(), nullptr));
        target->EndRender();
    });
    target->CopyToTexture(texture.Get());
    uint8_t* bits = nullptr;
    int pitch = 0;
    ASSERT_TRUE(texture->LockRect(bits, pitch, true));
    uint32_t top = 0, bottom = 0;
    // The quad covers rows 0 to 3 of the target and the clear shows in rows 4 to 7. Rows 1 and 6
    // are read, clear of the edge between them, at the first pixel of each.
    std::memcpy(&top, bits + pitch, 4);
    std::memcpy(&bottom, bits + 6 * pitch, 4);
    texture->UnlockRect();
    EXPECT_EQ(top, kBlue);
    EXPECT_EQ(bottom, kGreen);
    // The window is the drawing surface again.
    EXPECT_EQ(ReadBackBuffer().At(1, 1), 0xFF000000u);
}

// Masked materials test against the depth buffer, so a target drawn into
// with them needs one, even when its maker did not ask.
TEST_F(D3DResourcesTest, MaskedDrawingInsideATargetKeepsToTheMaskWhateverWasAskedFor) {
    // The target and its contents are made anew in each pass, so the second cannot profit from the
    // depth buffer of the first.
    for (const bool depthBuffer : {true, false}) {
        SCOPED_TRACE(depthBuffer ? "depth buffer asked for" : "no depth buffer asked for");
        Ref<IRenderTarget> target = device.CreateRenderTarget(nullptr, 8, 8, depthBuffer);
        PixelFiller maskFiller = SolidFiller(8, 8, kWhite);
        Ref<IResourceTexture> maskTexture = device.CreateDynamicTexture(&maskFiller, 0);
        PixelFiller copyFiller = SolidFiller(8, 8, kRed);
        Ref<IResourceTexture> copy = device.CreateDynamicTexture(&copyFiller, 0);
        // The mask covers the left half and the probe the whole target, at another depth. The
        // probe is masked in, so it may colour just the left half: (1, 4) turns blue and (6, 4)
        // keeps the green of the clear.
        auto mask = QuadBuffer(0, 0, 4, 8, kWhite, kMaskDepth);
        auto probe = QuadBuffer(0, 0, 8, 8, kBlue, kQuadDepth);
        InFrame([&] {
            target->BeginRender();
            EXPECT_TRUE(device.Clear(true, true, kGreen));
            EXPECT_TRUE(device.Draw(Triangles(2, eMaterialMaskLayer, maskTexture), mask.get(), nullptr));
            EXPECT_TRUE(device.Draw(Triangles(2, eMaterialNoTexture | eMaterialMaskedIn), probe.get(), nullptr));
            target->EndRender();
        });
        target->CopyToTexture(copy.Get());
        EXPECT_EQ(TexturePixel(*copy, 1, 4), kBlue) << "inside the mask";
        EXPECT_EQ(TexturePixel(*copy, 6, 4), kGreen) << "outside the mask";
    }
}

// Direct3D 9 refuses to clear depth when no depth surface is attached, so the results of Clear
// show whether the target has one. The second call clears depth alone.
TEST_F(D3DResourcesTest, TargetAskedForNoDepthBufferStillClearsColourAndDepth) {
    Ref<IRenderTarget> target = device.CreateRenderTarget(nullptr, 8, 8, false);
    InFrame([&] {
        target->BeginRender();
        EXPECT_TRUE(device.Clear(true, true, kGreen));
        EXPECT_TRUE(device.Clear(false, true, 0));
        target->EndRender();
    });
}

// Untransformed vertices without world and view transforms are pixels of the
// drawing surface, the window's or a target's.
TEST_F(D3DResourcesTest, UntransformedVerticesWithoutTransformsArePixels) {
    // Five floats, 20 bytes, with no colour among them. Direct3D takes the colour of such vertices
    // as opaque white, which is why the drawn pixels are expected to be kWhite.
    struct MeshVertex {
        float x, y, z, u, v;
    };
    // The square covers pixels 2 to 5 both ways, so (3, 3) lies inside and (7, 3) just outside.
    const MeshVertex corners[6] = {{2, 2, 0.5f, 0, 0}, {6, 2, 0.5f, 1, 0}, {6, 6, 0.5f, 1, 1},
                                   {2, 2, 0.5f, 0, 0}, {6, 6, 0.5f, 1, 1}, {2, 6, 0.5f, 0, 1}};
    auto mesh = device.CreateDynamicVertexBuffer(nullptr, 6, sizeof(MeshVertex), kMeshVertexFormat, false);
    uint8_t* data = nullptr;
    ASSERT_TRUE(mesh->Lock(data, 6, 0, false));
    std::memcpy(data, corners, sizeof(corners));
    mesh->Unlock();
    Ref<IRenderTarget> target = device.CreateRenderTarget(nullptr, 16, 16, false);
    PixelFiller filler = SolidFiller(16, 16, 0);
    Ref<IResourceTexture> copy = device.CreateDynamicTexture(&filler, 0);
    InFrame([&] {
        device.SetTransforms(nullptr, nullptr, nullptr);
        EXPECT_TRUE(device.Draw(Triangles(2, eMaterialNoTexture), mesh.get(), nullptr));
        target->BeginRender();
        device.Clear(true, false, 0);
        // The transforms are not set again for the target, so the pixel mapping has to follow the
        // change of surface by itself. With the mapping of a window at least 600 pixels wide, x =
        // 6 would land at 6 * 16 / 600 = 0.16 or less, and (3, 3) would stay empty.
        EXPECT_TRUE(device.Draw(Triangles(2, eMaterialNoTexture), mesh.get(), nullptr));
        target->EndRender();
    });
    target->CopyToTexture(copy.Get());
    const TestSupport::Image window = ReadBackBuffer();
    EXPECT_EQ(window.At(3, 3), kWhite);
    EXPECT_EQ(window.At(7, 3), 0xFF000000u);
    EXPECT_EQ(TexturePixel(*copy, 3, 3), kWhite);
    EXPECT_EQ(TexturePixel(*copy, 7, 3), 0u);
}

TEST_F(D3DResourcesTest, WorldViewAndProjectionPlaceUntransformedVertices) {
    struct MeshVertex {
        float x, y, z, u, v;
    };
    // The unit square in clip space's upper-left quarter after a scale of 0.5 and a shift.
    const MeshVertex corners[6] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0},   {1, -1, 0.5f, 1, 1},
                                   {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 1, 1}, {-1, -1, 0.5f, 0, 1}};
    auto mesh = device.CreateDynamicVertexBuffer(nullptr, 6, sizeof(MeshVertex), kMeshVertexFormat, false);
    uint8_t* data = nullptr;
    ASSERT_TRUE(mesh->Lock(data, 6, 0, false));
    std::memcpy(data, corners, sizeof(corners));
    mesh->Unlock();
    // Vertices are row vectors, so the shift stands in the last row and applies after the scale.
    // Corner (-1, 1) goes to (-0.5 - 0.5, 0.5 + 0.5) = (-1, 1) and corner (1, -1) to (0, 0), the
    // middle of the window.
    Matrix4 world{{{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}, {-0.5f, 0.5f, 0, 1}}};
    InFrame([&] {
        // With a world matrix given, the missing view and projection count as identity and the
        // result is read as clip space, not as pixels.
        device.SetTransforms(&world, nullptr, nullptr);
        EXPECT_TRUE(device.Draw(Triangles(2, eMaterialNoTexture), mesh.get(), nullptr));
        device.SetTransforms(nullptr, nullptr, nullptr);
    });
    const TestSupport::Image window = ReadBackBuffer();
    // One point in the filled quarter, one to its right and one below it. They hold as long as the
    // middle of the window lies between 100 and 600 across and between 100 and 500 down.
    EXPECT_EQ(window.At(100, 100), kWhite);
    EXPECT_EQ(window.At(600, 100), 0xFF000000u);
    EXPECT_EQ(window.At(100, 500), 0xFF000000u);
}

}  // namespace
}  // namespace TarnEngine::Testing
