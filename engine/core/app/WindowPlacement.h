#pragma once
// Where the main window goes, worked out from the monitors alone. Positions
// are the window's outer top-left corner in workspace coordinates: pixels
// relative to the primary monitor's work area, as "Window.prefs" stores them.

#include <optional>
#include <vector>

#include "engine/platform/Window.h"
#include "game/core/framework/TPoint.h"

namespace TarnEngine {

using WindowPoint = TPoint<int32_t>;

// Monitors narrower than this or lower than that never take the centred window.
constexpr int32_t MinCentringMonitorWidth = 800;
constexpr int32_t MinCentringMonitorHeight = 600;

// The window of that outer size centred in the work area of the first usable
// monitor (readable, at least 800 x 600, the primary one preferred); none
// when no monitor is usable. The work area's own corner is not added, so the
// window is centred on the primary monitor's work area.
std::optional<WindowPoint> CentreOnMonitors(const std::vector<Platform::MonitorInfo>& monitors, int32_t outerWidth,
                                            int32_t outerHeight);

// The stored position, or the centred one when none is stored or Shift is
// held; when there is nothing to centre on, the stored position or (0, 0).
// A window that would lie on no monitor at all goes to (0, 0), so it can be
// seen (unless no monitor can be read).
WindowPoint PlaceWindow(const std::optional<WindowPoint>& stored, bool shiftHeld,
                        const std::vector<Platform::MonitorInfo>& monitors, int32_t outerWidth, int32_t outerHeight);

// The screen position of the workspace origin: the primary monitor's work
// area corner, (0, 0) when no primary monitor can be read.
WindowPoint WorkspaceOrigin(const std::vector<Platform::MonitorInfo>& monitors);

// False when the framed window is at least as wide or at least as high as
// the monitor: the display is then locked to full screen.
bool WindowFitsMonitor(int32_t outerWidth, int32_t outerHeight, const Platform::ScreenRect& monitor);

}  // namespace TarnEngine
