/*
 * Turns a device kind into a new device that its caller owns and must Initialize before drawing
 * with it.
 */
#include "engine/render/d3d9/DirectXDevice.h"
#include "engine/render/device/IGIL.h"
#include "engine/render/gl/OpenGLDevice.h"

namespace TarnEngine {

std::unique_ptr<IGIL> CreateRenderDevice(int kind) {
    if (kind == kDeviceDirect3D9) return std::make_unique<DirectXDevice>();
    if (kind == kDeviceOpenGL) return std::make_unique<OpenGLDevice>();
    return nullptr;
}

}  // namespace TarnEngine
