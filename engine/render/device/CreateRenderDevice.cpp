#include "engine/render/device/IGIL.h"

namespace TarnEngine {

// Neither device is built into the program yet, so every kind is unavailable.
std::unique_ptr<IGIL> CreateRenderDevice(int) { return nullptr; }

}  // namespace TarnEngine
