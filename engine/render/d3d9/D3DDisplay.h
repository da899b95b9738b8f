#pragma once
// The Direct3D device's choices about the display: which adapter it is made
// on, the back-buffer format for full screen, and the back buffer's size with
// the widescreen side bars.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/platform/d3d9/D3D9.h"

namespace TarnEngine {

struct AdapterChoice {
    uint32_t adapter = 0;
    Platform::D3D9::Caps caps;
    Platform::D3D9::AdapterIdentifier identifier;
};

// Among the adapters on the monitor that are not in the failed list (same
// identifier record) and whose capabilities can be read for a HAL device, or
// else for a reference device: HAL before software before reference devices,
// hardware transform and lighting first within a type, then in the adapters'
// own order; the first whose textures reach 1024 x 1024. None when no adapter
// qualifies.
std::optional<AdapterChoice> SelectAdapter(Platform::D3D9::IDirect3D9& direct3D, Platform::D3D9::MonitorHandle monitor,
                                           const std::vector<Platform::D3D9::AdapterIdentifier>& failed);

// X8R8G8B8 when the adapter takes A8R8G8B8 textures on an X8R8G8B8 display,
// else R5G6B5 when it takes R5G6B5 textures on an R5G6B5 display; none when
// it offers neither.
std::optional<Platform::D3D9::Format> ChooseFullscreenFormat(Platform::D3D9::IDirect3D9& direct3D,
                                                             const AdapterChoice& choice);

struct BackBufferLayout {
    int width = 0;
    int height = 0;
    bool sideBars = false;  // the back buffer is the whole display, the layout centred in it
    int offsetX = 0;        // left edge of the layout in the back buffer
    float scale = 1.0f;     // layout to back-buffer pixels
};

// The layout's size, unless widescreen is asked for in full screen on a
// display at least as large as the layout with an aspect of 1.5 or more: then
// the display's size, with the layout scaled to the display's height and
// centred (the offset's halving truncates).
BackBufferLayout ComputeBackBufferLayout(int layoutWidth, int layoutHeight, bool fullscreen, bool widescreen,
                                         int displayWidth, int displayHeight);

}  // namespace TarnEngine
