/*
 * Asks Direct3D 9 what each adapter can do and turns the answers into the choices needed for a
 * device, with the back-buffer geometry worked out by plain arithmetic. The adapter choice comes
 * first, because the format query reuses its adapter number and the device type in its
 * capabilities. Nothing is kept between calls, and a search that finds nothing answers an empty
 * optional.
 */
#include "engine/render/d3d9/D3DDisplay.h"

#include <algorithm>

namespace TarnEngine {

namespace D3D9 = Platform::D3D9;

namespace {

constexpr uint32_t kMinTextureSize = 1024;
constexpr float kWidescreenAspect = 1.5f;

// Candidates sort by device type in this order.
int TypeRank(D3D9::DeviceType type) {
    // A type missing from this list gets rank 3, the end position, and so sorts last.
    constexpr D3D9::DeviceType kOrder[] = {D3D9::DeviceType::Hal, D3D9::DeviceType::Sw, D3D9::DeviceType::Ref};
    return static_cast<int>(std::ranges::find(kOrder, type) - std::begin(kOrder));
}

bool HasHardwareTransform(const D3D9::Caps& caps) { return (caps.devCaps & D3D9::DevCaps::HwTransformAndLight) != 0; }

// The capabilities of a HAL device on the adapter, or else of a reference device.
std::optional<D3D9::Caps> ReadCaps(D3D9::IDirect3D9& direct3D, uint32_t adapter) {
    // The first type that answers wins, so the reference device is asked only when the HAL query
    // fails.
    for (D3D9::DeviceType type : {D3D9::DeviceType::Hal, D3D9::DeviceType::Ref}) {
        D3D9::Caps caps;
        if (D3D9::Succeeded(direct3D.GetDeviceCaps(adapter, type, &caps))) return caps;
    }
    return std::nullopt;
}

}  // namespace

std::optional<AdapterChoice> SelectAdapter(D3D9::IDirect3D9& direct3D, D3D9::MonitorHandle monitor,
                                           const std::vector<D3D9::AdapterIdentifier>& failed) {
    std::vector<AdapterChoice> candidates;
    for (uint32_t adapter = 0; adapter < direct3D.GetAdapterCount(); ++adapter) {
        AdapterChoice choice;
        choice.adapter = adapter;
        if (D3D9::Failed(direct3D.GetAdapterIdentifier(adapter, &choice.identifier))) continue;
        if (std::ranges::find(failed, choice.identifier) != failed.end()) continue;
        if (direct3D.GetAdapterMonitor(adapter) != monitor) continue;
        std::optional<D3D9::Caps> caps = ReadCaps(direct3D, adapter);
        if (!caps) continue;
        choice.caps = *caps;
        candidates.push_back(choice);
    }
    // The stable sort keeps adapters that tie on both tests in the order they were enumerated.
    std::ranges::stable_sort(candidates, [](const AdapterChoice& a, const AdapterChoice& b) {
        const int rankA = TypeRank(a.caps.deviceType), rankB = TypeRank(b.caps.deviceType);
        if (rankA != rankB) return rankA < rankB;
        return HasHardwareTransform(a.caps) && !HasHardwareTransform(b.caps);
    });
    // Texture size is tested after ranking, so a better-ranked adapter with small textures is
    // passed over for the next one that reaches the minimum.
    for (const AdapterChoice& choice : candidates) {
        if (choice.caps.maxTextureWidth >= kMinTextureSize && choice.caps.maxTextureHeight >= kMinTextureSize) {
            return choice;
        }
    }
    return std::nullopt;
}

std::optional<D3D9::Format> ChooseFullscreenFormat(D3D9::IDirect3D9& direct3D, const AdapterChoice& choice) {
    struct Option {
        D3D9::Format display, texture;
    };
    // Listed by preference; the texture format only decides whether the pair is usable, and the
    // display format is what is returned.
    constexpr Option kOptions[] = {{D3D9::Format::X8R8G8B8, D3D9::Format::A8R8G8B8},
                                   {D3D9::Format::R5G6B5, D3D9::Format::R5G6B5}};
    for (const Option& option : kOptions) {
        if (D3D9::Succeeded(direct3D.CheckDeviceFormat(choice.adapter, choice.caps.deviceType, option.display, 0,
                                                       D3D9::ResourceType::Texture, option.texture))) {
            return option.display;
        }
    }
    return std::nullopt;
}

BackBufferLayout ComputeBackBufferLayout(int layoutWidth, int layoutHeight, bool fullscreen, bool widescreen,
                                         int displayWidth, int displayHeight) {
    BackBufferLayout layout{layoutWidth, layoutHeight};
    // A positive layout height, with a display at least as high, also keeps both divisors below
    // above zero.
    const bool fits = displayWidth >= layoutWidth && displayHeight >= layoutHeight && layoutHeight > 0;
    if (!widescreen || !fullscreen || !fits) return layout;
    // 1920 x 1080 gives about 1.78 and goes on; 1280 x 1024 gives 1.25 and keeps the plain layout.
    if (static_cast<float>(displayWidth) / static_cast<float>(displayHeight) < kWidescreenAspect) return layout;
    layout.width = displayWidth;
    layout.height = displayHeight;
    layout.sideBars = true;
    layout.scale = static_cast<float>(displayHeight) / static_cast<float>(layoutHeight);
    // The product is taken in 64 bits so that it cannot overflow an int. An 800 x 600 layout on
    // 1920 x 1080 has scale 1.8 and scaled width 1080 * 800 / 600 = 1440, leaving an offset of
    // (1920 - 1440) / 2 = 240.
    const int64_t scaledWidth = int64_t{displayHeight} * layoutWidth / layoutHeight;
    layout.offsetX = static_cast<int>((displayWidth - scaledWidth) / 2);
    return layout;
}

}  // namespace TarnEngine
