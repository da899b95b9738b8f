/*
 * Serves the device tests at both ends: it fills textures from a pixel array when the device asks,
 * and copies the current render target back into an image. In between, the fixture attaches its
 * event log once the device has initialised and detaches it before either is destroyed.
 */
#include "D3DTestSupport.h"

#include <cstring>

namespace TarnEngine::Testing {

namespace D3D9 = Platform::D3D9;
using Platform::D3D9::Testing::Com;

bool PixelFiller::Recreate(IResourceTexture* texture) {
    ++fills;
    uint8_t* bits = nullptr;
    int pitch = 0;
    // The size is set first, since the lock covers the texture as sized. Rows are then copied
    // singly because pitch can exceed width * 4.
    if (!texture->SetSize(width, height) || !texture->LockRect(bits, pitch, false)) return false;
    for (int y = 0; y < height; ++y) {
        std::memcpy(bits + static_cast<ptrdiff_t>(y) * pitch, pixels.data() + static_cast<size_t>(y) * width,
                    static_cast<size_t>(width) * 4);
    }
    texture->UnlockRect();
    return true;
}

D3DDeviceTest::~D3DDeviceTest() {
    device.RemoveRenderEventSubscriber(&log);
    device.RemoveRecreateFinishListener(&log);
}

bool D3DDeviceTest::Initialize(bool widescreen) {
    if (!device.Initialize(nullptr, false, widescreen, true)) return false;
    device.AddRenderEventSubscriber(&log);
    device.AddRecreateFinishListener(&log);
    return true;
}

TestSupport::Image ReadBackBuffer(const IGIL& device) {
    auto* native = static_cast<D3D9::IDirect3DDevice9*>(device.GetNativeDevice());
    Com<D3D9::IDirect3DSurface9> target;
    EXPECT_EQ(native->GetRenderTarget(0, target.Put()), D3D9::Result::Ok);
    D3D9::SurfaceDesc desc;
    target->GetDesc(&desc);
    // A render target in video memory is not read directly. GetRenderTargetData copies it into a
    // system memory surface, which must have the same size and format.
    Com<D3D9::IDirect3DSurface9> copy;
    EXPECT_EQ(native->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, D3D9::Pool::SystemMem,
                                                  copy.Put()),
              D3D9::Result::Ok);
    EXPECT_EQ(native->GetRenderTargetData(target.Get(), copy.Get()), D3D9::Result::Ok);
    TestSupport::Image image{desc.width, desc.height, std::vector<uint32_t>(size_t{desc.width} * desc.height)};
    D3D9::LockedRect locked;
    EXPECT_EQ(copy->LockRect(&locked, D3D9::LockFlag::ReadOnly), D3D9::Result::Ok);
    for (uint32_t y = 0; y < desc.height; ++y) {
        std::memcpy(image.pixels.data() + size_t{y} * desc.width,
                    static_cast<const uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch,
                    size_t{desc.width} * 4);
    }
    copy->UnlockRect();
    return image;
}

}  // namespace TarnEngine::Testing
