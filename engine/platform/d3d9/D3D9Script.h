#pragma once
// Scripted systems for tests: the adapters a factory reports and the answers
// chosen calls give, so the engine's adapter selection and device-loss
// handling can be driven without real hardware. A script stays in force from
// InstallScript until it is replaced or removed; factories made meanwhile
// keep it.

#include "engine/platform/d3d9/D3D9.h"

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace TarnEngine::Platform::D3D9 {

struct AdapterInfo {
    AdapterIdentifier identifier;
    MonitorHandle monitor = 0;
    DisplayMode displayMode{1024, 768, 60, Format::X8R8G8B8};
    std::vector<DeviceType> deviceTypes{DeviceType::Hal};  // types whose capabilities can be read
    uint32_t devCaps = DevCaps::HwTransformAndLight;
    uint32_t textureCaps = 0;
    uint32_t maxTextureWidth = 8192, maxTextureHeight = 8192;
    std::vector<Format> displayFormats{Format::X8R8G8B8};  // display and full-screen back-buffer formats
    std::vector<Format> textureFormats{Format::A8R8G8B8, Format::X8R8G8B8};
};

// The calls whose answers a script can choose.
enum class Call {
    CreateDirect3D,  // a failure makes Direct3DCreate9 answer null
    CreateDevice,
    TestCooperativeLevel,
    Reset,
    Present,
    BeginScene,
    Clear,
    CreateResource,  // every Create* of the device
    Count
};

class Script {
public:
    std::vector<AdapterInfo> adapters;  // empty: one adapter per display
    bool runtimeMissing = false;
    uint32_t textureMemory = 512u << 20;
    unsigned rasterThreads = 0;  // 0: one per core, at most eight
    bool generalRasterPath = false;  // every pixel through the general path, the reference of the fast ones
    bool presentWithoutWaiting = false;  // presents never wait for the display's refresh (for measurements)
    // Every frame draws the whole back buffer, not only the tiles it changes (it is still described for the
    // frames that follow).
    bool fullRedraw = false;
    // Off: frames are neither compared nor described, and every one is drawn whole (the device's own speed).
    bool changeTracking = true;

    // The next `times` calls of this kind, after those queued before, fail with `result` instead of doing
    // their work; a queued Ok lets its call run as usual. DeviceLost and DeviceNotReset leave the device lost.
    void Queue(Call call, Result result, int times = 1);
    // The queued answer of the next such call, taken off the queue.
    std::optional<Result> Take(Call call);

    // Objects of the devices made under this script that are alive now: buffers, textures (with their
    // levels, once), surfaces, back buffers and depth surfaces.
    uint32_t LiveObjects() const { return m_liveObjects; }

private:
    friend class Device;

    uint32_t m_liveObjects = 0;
    std::array<std::deque<Result>, static_cast<size_t>(Call::Count)> m_queued;
};

// Null removes the script.
void InstallScript(std::shared_ptr<Script> script);

}  // namespace TarnEngine::Platform::D3D9
