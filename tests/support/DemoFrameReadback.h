#pragma once
// The frame a game in the test's process has drawn, read back from either
// device for a comparison with a golden image.

#include <GL/gl.h>

#include <cstring>
#include <vector>

#include "engine/platform/d3d9/D3D9.h"
#include "engine/render/Renderer.h"
#include "support/GoldenImage.h"

namespace TestSupport {

// The OpenGL back buffer as drawn so far, top row first.
inline Image ReadGLFrame(int width, int height) {
    Image image{uint32_t(width), uint32_t(height), std::vector<uint32_t>(size_t(width) * height)};
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(size_t(height - 1 - y) * width + x) * 4];
            image.pixels[size_t(y) * width + x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    return image;
}

// The software device's render target through a system-memory copy.
inline Image ReadSoftwareFrame(const TarnEngine::Renderer& renderer) {
    namespace D3D9 = TarnEngine::Platform::D3D9;
    auto* device = static_cast<D3D9::IDirect3DDevice9*>(renderer.GetDevice()->GetNativeDevice());
    D3D9::IDirect3DSurface9* target = nullptr;
    D3D9::IDirect3DSurface9* copy = nullptr;
    Image image;
    if (device->GetRenderTarget(0, &target) != D3D9::Result::Ok) return image;
    D3D9::SurfaceDesc desc;
    target->GetDesc(&desc);
    D3D9::LockedRect locked;
    if (device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, D3D9::Pool::SystemMem, &copy) ==
            D3D9::Result::Ok &&
        device->GetRenderTargetData(target, copy) == D3D9::Result::Ok &&
        copy->LockRect(&locked, D3D9::LockFlag::ReadOnly) == D3D9::Result::Ok) {
        image = {desc.width, desc.height, std::vector<uint32_t>(size_t{desc.width} * desc.height)};
        for (uint32_t y = 0; y < desc.height; ++y) {
            const auto* row = static_cast<const uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch;
            std::memcpy(image.pixels.data() + size_t{y} * desc.width, row, size_t{desc.width} * 4);
        }
        for (uint32_t& pixel : image.pixels) pixel |= 0xFF000000u;
        copy->UnlockRect();
    }
    if (copy) copy->Release();
    target->Release();
    return image;
}

}  // namespace TestSupport
