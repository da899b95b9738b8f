#include "engine/render/d3d9/DirectXDevice.h"
#include "engine/render/device/IGIL.h"

namespace TarnEngine {

// The OpenGL device is not part of the program yet: asking for it finds no
// device, as on a machine without one.
std::unique_ptr<IGIL> CreateRenderDevice(int kind) {
    if (kind == kDeviceDirect3D9) return std::make_unique<DirectXDevice>();
    return nullptr;
}

}  // namespace TarnEngine
