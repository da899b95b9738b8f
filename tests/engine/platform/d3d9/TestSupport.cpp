/*
 * Draws small scenes through a Direct3D 9 device, copies the resulting pixels back to the CPU and
 * compares them with reference PNG files. SetUp creates the interface and then the device, and the
 * drawing and reading helpers all work on that one device, so state set by one call is still there
 * for the next. Pixels travel as tightly packed 32-bit values in an Image, which the golden check
 * either compares with a stored file or writes out as the new reference. Most helpers record a
 * failed call as a test failure and carry on.
 */
#include "TestSupport.h"

#include <png.h>

#include <cstdlib>

namespace TarnEngine::Platform::D3D9::Testing {

namespace {

std::string GoldenPath(const std::string& name) {
    return std::string(QUARNEL_SOURCE_DIR) + "/tests/engine/platform/d3d9/golden/" + name + ".png";
}

// Returns a signed int so that two channels can be subtracted without wrapping: 0x10 - 0x12 gives
// -2, whose absolute value is the distance.
int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

}  // namespace

// ARGB values in memory are the bytes blue, green, red, alpha on this little-endian target.
bool WritePng(const std::string& path, const Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, Image* image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // Must follow the begin call, which fills the struct from the file's header and would
    // overwrite an earlier format. Setting it here makes libpng convert whatever the file holds to
    // BGRA.
    png.format = PNG_FORMAT_BGRA;
    image->width = png.width;
    image->height = png.height;
    image->pixels.assign(static_cast<size_t>(png.width) * png.height, 0);
    if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

// The tolerance is inclusive and applies to each channel, alpha too: with tolerance 2, 0x10
// against 0x12 passes and 0x10 against 0x13 fails. In update mode nothing is compared.
void ExpectMatchesGolden(const std::string& name, const Image& image, int tolerance) {
    const char* update = std::getenv("QUARNEL_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(WritePng(GoldenPath(name), image)) << "cannot write " << GoldenPath(name);
        return;
    }
    Image golden;
    ASSERT_TRUE(ReadPng(GoldenPath(name), &golden))
        << "missing golden " << GoldenPath(name) << "; run with QUARNEL_UPDATE_GOLDENS=1 to make it";
    // The loop below indexes both pixel arrays with the same i, so the sizes have to agree first.
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(golden.width, image.width);
    ASSERT_EQ(golden.height, image.height);
    size_t differing = 0;
    size_t first = image.pixels.size();
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        for (int shift : {0, 8, 16, 24}) {
            if (std::abs(Channel(image.pixels[i], shift) - Channel(golden.pixels[i], shift)) > tolerance) {
                if (differing++ == 0) first = i;
                // One channel out of tolerance is enough, so a pixel counts once even if all four
                // differ.
                break;
            }
        }
    }
    if (differing > 0) {
        // Written relative to the working directory, not beside the golden. The index becomes a
        // position through the width: index 133 in an image 64 wide is (5, 2).
        WritePng(name + ".actual.png", image);
        // std::hex stays in force for later integers, so the count and the coordinates are
        // streamed before it.
        ADD_FAILURE() << name << ": " << differing << " pixels differ, the first at (" << first % image.width << ", "
                      << first / image.width << "): 0x" << std::hex << image.pixels[first] << " instead of 0x"
                      << golden.pixels[first] << "; see " << name << ".actual.png";
    }
}

// A fatal failure here makes GoogleTest skip the test body. The final clear gives each test opaque
// black and the farthest depth to start from.
void DeviceTest::SetUp() {
    m_script.adapters = {AdapterInfo{}};
    m_d3d = Com<IDirect3D9>(Direct3DCreate9(kSdkVersion));
    ASSERT_TRUE(m_d3d);
    ASSERT_TRUE(CreateDevice(Parameters()));
    ASSERT_EQ(m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000u, 1.0f), Result::Ok);
}

void DeviceTest::TearDown() {
    m_device.Reset();
    m_d3d.Reset();
}

PresentParameters DeviceTest::Parameters(uint32_t width, uint32_t height) {
    PresentParameters params;
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    params.backBufferFormat = Format::A8R8G8B8;
    params.windowed = true;
    // The depth buffer created here is what the ZBuffer clear in SetUp needs; without one,
    // Direct3D rejects that clear.
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = Format::D16;
    params.presentationInterval = PresentInterval::Immediate;
    return params;
}

// Drops the current device before making the next. The parameters are taken by value because
// Direct3D may write the values it settled on back into them.
bool DeviceTest::CreateDevice(PresentParameters params) {
    m_device.Reset();
    return Succeeded(m_d3d->CreateDevice(0, DeviceType::Hal, nullptr, CreateFlag::HardwareVertexProcessing, &params,
                                         m_device.Put()));
}

// Makes a texture with a single level, in the managed pool so that FillLevel can lock it. The
// result is empty if creation fails.
Com<IDirect3DTexture9> DeviceTest::MakeTexture(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                                               uint32_t usage) {
    Com<IDirect3DTexture9> texture;
    EXPECT_EQ(m_device->CreateTexture(width, height, 1, usage, Format::A8R8G8B8, Pool::Managed, texture.Put()),
              Result::Ok);
    if (texture) FillLevel(texture.Get(), width, height, pixels);
    return texture;
}

void DeviceTest::FillLevel(IDirect3DTexture9* texture, uint32_t width, uint32_t height,
                           const std::vector<uint32_t>& pixels) {
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
    for (uint32_t y = 0; y < height; ++y) {
        // Rows are copied one by one because the pitch may exceed width * 4. With width 3 and
        // pitch 16, row 2 starts at byte 32 of the texture but at element 6 of pixels, which must
        // hold width * height values.
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                    pixels.data() + static_cast<size_t>(y) * width, width * 4);
    }
    ASSERT_EQ(texture->UnlockRect(0), Result::Ok);
}

// Uploads the vertices to a new buffer and draws them in a scene of its own, so callers must not
// already be inside BeginScene. An empty index list selects the non-indexed draw. The draw's
// result is returned unchecked, which lets a test expect a failure; the other calls checked here
// should succeed.
Result DeviceTest::DrawBytes(PrimitiveType type, uint32_t fvf, uint32_t stride, const void* vertices, size_t count,
                             uint32_t primitives, const std::vector<uint16_t>& indices) {
    Com<IDirect3DVertexBuffer9> buffer;
    uint32_t length = static_cast<uint32_t>(stride * count);
    EXPECT_EQ(m_device->CreateVertexBuffer(length, Usage::Dynamic | Usage::WriteOnly, fvf, Pool::Default,
                                           buffer.Put()),
              Result::Ok);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, LockFlag::Discard), Result::Ok);
    std::memcpy(data, vertices, length);
    buffer->Unlock();
    m_device->SetFVF(fvf);
    m_device->SetStreamSource(0, buffer.Get(), 0, stride);
    EXPECT_EQ(m_device->BeginScene(), Result::Ok);
    Result result;
    if (indices.empty()) {
        result = m_device->DrawPrimitive(type, 0, primitives);
    } else {
        Com<IDirect3DIndexBuffer9> indexBuffer;
        uint32_t indexBytes = static_cast<uint32_t>(indices.size() * 2);
        EXPECT_EQ(m_device->CreateIndexBuffer(indexBytes, Usage::Dynamic | Usage::WriteOnly, Format::Index16,
                                              Pool::Default, indexBuffer.Put()),
                  Result::Ok);
        EXPECT_EQ(indexBuffer->Lock(0, 0, &data, LockFlag::Discard), Result::Ok);
        std::memcpy(data, indices.data(), indexBytes);
        indexBuffer->Unlock();
        m_device->SetIndices(indexBuffer.Get());
        // The vertex range passed is 0 to count - 1, so every index must be below count.
        result = m_device->DrawIndexedPrimitive(type, 0, 0, static_cast<uint32_t>(count), 0, primitives);
    }
    EXPECT_EQ(m_device->EndScene(), Result::Ok);
    return result;
}

// Two triangles share the diagonal from top left to bottom right. Both run clockwise on screen
// when left < right and top < bottom, so Direct3D's default culling keeps them. Texture
// coordinates go from 0 to 1 across the rectangle.
Result DeviceTest::DrawRect(float left, float top, float right, float bottom, Color color, float z) {
    std::vector<ScreenVertex> vertices{
        {left, top, z, 1.0f, color, 0.0f, 0.0f},     {right, top, z, 1.0f, color, 1.0f, 0.0f},
        {right, bottom, z, 1.0f, color, 1.0f, 1.0f}, {left, top, z, 1.0f, color, 0.0f, 0.0f},
        {right, bottom, z, 1.0f, color, 1.0f, 1.0f}, {left, bottom, z, 1.0f, color, 0.0f, 1.0f}};
    return Draw(PrimitiveType::TriangleList, kScreenFvf, vertices, 2);
}

// Null reads render target 0. The pixels go through a system memory surface, which can be locked,
// and GetRenderTargetData requires it to match the target's size and format. The format must use 4
// bytes per pixel.
Image DeviceTest::ReadTarget(IDirect3DSurface9* target) {
    // Declared outside the if so that its reference lasts as long as target is used.
    Com<IDirect3DSurface9> current;
    if (!target) {
        EXPECT_EQ(m_device->GetRenderTarget(0, current.Put()), Result::Ok);
        target = current.Get();
    }
    SurfaceDesc desc;
    target->GetDesc(&desc);
    Com<IDirect3DSurface9> copy;
    EXPECT_EQ(m_device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, Pool::SystemMem, copy.Put()),
              Result::Ok);
    EXPECT_EQ(m_device->GetRenderTargetData(target, copy.Get()), Result::Ok);
    Image image{desc.width, desc.height, std::vector<uint32_t>(static_cast<size_t>(desc.width) * desc.height)};
    LockedRect locked;
    EXPECT_EQ(copy->LockRect(&locked, LockFlag::ReadOnly), Result::Ok);
    for (uint32_t y = 0; y < desc.height; ++y) {
        // The reverse of the copy in FillLevel: it drops the row padding, leaving the packed
        // layout that WritePng and the golden comparison rely on.
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * desc.width,
                    static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch, desc.width * 4);
    }
    copy->UnlockRect();
    return image;
}

// Locks level 0 directly, with no intermediate copy, so the texture must be lockable, as those
// from MakeTexture are, and have 4 bytes per pixel.
Image DeviceTest::ReadTexture(IDirect3DTexture9* texture) {
    SurfaceDesc desc;
    texture->GetLevelDesc(0, &desc);
    Image image{desc.width, desc.height, std::vector<uint32_t>(static_cast<size_t>(desc.width) * desc.height)};
    LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, LockFlag::ReadOnly), Result::Ok);
    for (uint32_t y = 0; y < desc.height; ++y) {
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * desc.width,
                    static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch, desc.width * 4);
    }
    texture->UnlockRect(0);
    return image;
}

// Applies the states in list order, so a repeated state ends with its last value. A rejected state
// is recorded and the rest are still set.
void DeviceTest::SetStates(std::initializer_list<std::pair<RenderState, uint32_t>> states) {
    for (const auto& [state, value] : states) EXPECT_EQ(m_device->SetRenderState(state, value), Result::Ok);
}

}  // namespace TarnEngine::Platform::D3D9::Testing
