#include "engine/render/device/IGIL.h"
#include "engine/render/gl/OpenGLDevice.h"

namespace TarnEngine {

// The Direct3D 9 device is not part of the program yet: asking for it finds
// no device, as on a machine without one.
std::unique_ptr<IGIL> CreateRenderDevice(int kind) {
    if (kind == kDeviceOpenGL) return std::make_unique<OpenGLDevice>();
    return nullptr;
}

}  // namespace TarnEngine
