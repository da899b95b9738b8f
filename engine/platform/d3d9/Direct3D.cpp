/*
 * Stands in for the Direct3D 9 runtime's entry point, offering software adapters whose answers and
 * failures a script can steer. Direct3DCreate9 checks the version, takes the installed script or
 * makes an empty one, and settles the adapter list, from the script or else from SDL's displays.
 * The resulting object answers capability and format questions from that list alone. CreateDevice
 * hands the chosen adapter and the same script to Device::Create, so both objects draw on one set
 * of queued results. A script must be installed before Direct3DCreate9 runs to affect the object
 * it returns.
 */
#include "engine/platform/d3d9/Device_impl.h"

#include "engine/platform/Window_impl.h"

#include <SDL.h>

#include <algorithm>

namespace TarnEngine::Platform::D3D9 {

namespace {

// Returned by reference so that InstallScript can replace the pointer in place; the local static
// is built on first use, whatever the order of static initialisation.
std::shared_ptr<Script>& InstalledScript() {
    static std::shared_ptr<Script> script;
    return script;
}

// One adapter per display; without a video subsystem, one adapter on a display of common size.
std::vector<AdapterInfo> DisplayAdapters() {
    std::vector<AdapterInfo> adapters;
    // SDL reports an error as a negative count. That and zero both still give one pass below, in
    // which `display < displays` fails and the 1920x1080 mode stays.
    int displays = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0;
    for (int display = 0; display < std::max(displays, 1); ++display) {
        AdapterInfo adapter;
        adapter.identifier.driver = "quarnel-software";
        adapter.identifier.description = "Quarnel software device";
        adapter.identifier.deviceId = 1;
        adapter.identifier.deviceIdentifier = static_cast<uint64_t>(display) + 1;
        adapter.monitor = display;
        adapter.displayMode = {1920, 1080, 60, Format::X8R8G8B8};
        SDL_DisplayMode mode{};
        if (display < displays && SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            adapter.displayMode.width = static_cast<uint32_t>(mode.w);
            adapter.displayMode.height = static_cast<uint32_t>(mode.h);
            // SDL gives 0 for an unspecified refresh rate; the 60 set above is kept then.
            if (mode.refresh_rate > 0) adapter.displayMode.refreshRate = static_cast<uint32_t>(mode.refresh_rate);
        }
        adapters.push_back(adapter);
    }
    return adapters;
}

bool ContainsFormat(const std::vector<Format>& formats, Format format) {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

class Direct3D final : public Implements<IDirect3D9, RefCounted> {
public:
    Direct3D(std::vector<AdapterInfo> adapters, std::shared_ptr<Script> script)
        : m_adapters(std::move(adapters)), m_script(std::move(script)) {}

    uint32_t GetAdapterCount() override { return static_cast<uint32_t>(m_adapters.size()); }

    MonitorHandle GetAdapterMonitor(uint32_t adapter) override {
        return adapter < m_adapters.size() ? m_adapters[adapter].monitor : kNoMonitor;
    }

    Result GetAdapterIdentifier(uint32_t adapter, AdapterIdentifier* identifier) override {
        if (adapter >= m_adapters.size() || !identifier) return Result::InvalidCall;
        *identifier = m_adapters[adapter].identifier;
        return Result::Ok;
    }

    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override {
        if (adapter >= m_adapters.size() || !mode) return Result::InvalidCall;
        *mode = m_adapters[adapter].displayMode;
        return Result::Ok;
    }

    Result GetDeviceCaps(uint32_t adapter, DeviceType type, Caps* caps) override {
        if (adapter >= m_adapters.size() || !caps) return Result::InvalidCall;
        const AdapterInfo& info = m_adapters[adapter];
        if (!Offers(info, type)) return Result::NotAvailable;
        *caps = {type, adapter, info.devCaps, info.textureCaps, info.maxTextureWidth, info.maxTextureHeight};
        return Result::Ok;
    }

    Result CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                             ResourceType resourceType, Format checkFormat) override {
        if (adapter >= m_adapters.size()) return Result::InvalidCall;
        const AdapterInfo& info = m_adapters[adapter];
        bool depth = (usage & Usage::DepthStencil) != 0;
        // A depth request depends on D16 and a plain surface, not on the adapter's texture
        // formats: D16 asked for as a texture with DepthStencil usage gives NotAvailable. Without
        // that usage the resource type plays no part.
        bool accepted = depth ? checkFormat == Format::D16 && resourceType == ResourceType::Surface
                              : ContainsFormat(info.textureFormats, checkFormat);
        bool ok = Offers(info, type) && ContainsFormat(info.displayFormats, adapterFormat) && accepted;
        return ok ? Result::Ok : Result::NotAvailable;
    }

    Result CreateDevice(uint32_t adapter, DeviceType type, SDL_Window* focusWindow, uint32_t behaviorFlags,
                        PresentParameters* params, IDirect3DDevice9** device) override {
        // Cleared ahead of the checks, so that a caller whose request is refused here finds null
        // rather than a stale pointer.
        if (device) *device = nullptr;
        if (adapter >= m_adapters.size() || !params || !device) return Result::InvalidCall;
        if (!Offers(m_adapters[adapter], type)) return Result::NotAvailable;
        // Taken only once the arguments and device type have passed, so a refused call uses up no
        // queued result. A queued success is used up too, and creation then goes on as usual.
        std::optional<Result> scripted = m_script->Take(Call::CreateDevice);
        if (scripted && Failed(*scripted)) return *scripted;
        return Device::Create(*this, m_adapters[adapter], m_script, focusWindow, params, device);
    }

private:
    static bool Offers(const AdapterInfo& info, DeviceType type) {
        return std::find(info.deviceTypes.begin(), info.deviceTypes.end(), type) != info.deviceTypes.end();
    }

    // This object's own list: later changes to the script's adapters don't reach it.
    std::vector<AdapterInfo> m_adapters;
    std::shared_ptr<Script> m_script;
};

}  // namespace

// Results for one call come back in the order queued: A with `times` 2, then B with 1, gives A, A,
// B. Zero or negative `times` queues nothing.
void Script::Queue(Call call, Result result, int times) {
    for (int i = 0; i < times; ++i) m_queued[static_cast<size_t>(call)].push_back(result);
}

// An empty optional means nothing was scripted, which callers can tell apart from a queued
// success.
std::optional<Result> Script::Take(Call call) {
    auto& queue = m_queued[static_cast<size_t>(call)];
    if (queue.empty()) return std::nullopt;
    Result result = queue.front();
    queue.pop_front();
    return result;
}

// Objects already created keep their share of the earlier script; null returns later creations to
// the unscripted behaviour.
void InstallScript(std::shared_ptr<Script> script) { InstalledScript() = std::move(script); }

IDirect3D9* Direct3DCreate9(uint32_t sdkVersion) {
    if (sdkVersion != kSdkVersion) return nullptr;
    std::shared_ptr<Script> script = InstalledScript() ? InstalledScript() : std::make_shared<Script>();
    std::optional<Result> scripted = script->Take(Call::CreateDirect3D);
    if (scripted && Failed(*scripted)) return nullptr;
    std::vector<AdapterInfo> adapters = script->adapters.empty() ? DisplayAdapters() : script->adapters;
    return new Direct3D(std::move(adapters), std::move(script));
}

SDL_Window* DeviceWindow(WindowHandle window) {
    const NativeWindow* native = Find(window);
    return native ? native->sdl : nullptr;
}

// Null plays the part of a runtime that can't be loaded, which takes an installed script with
// `runtimeMissing` set. The flag is read at this call, so a function pointer obtained earlier
// keeps working.
Direct3DCreate9Function LoadRuntime() {
    const std::shared_ptr<Script>& script = InstalledScript();
    return script && script->runtimeMissing ? nullptr : &Direct3DCreate9;
}

}  // namespace TarnEngine::Platform::D3D9
