/*
 * Chooses a window's top-left corner from a stored position, the Shift state and the monitor list.
 * PlaceWindow takes the stored or the centred point and then passes it through IsVisible, which
 * has the last word. Two coordinate systems meet here: positions are relative to the work area,
 * while monitor bounds are in screen pixels, so WorkspaceOrigin has to be added before the two are
 * compared. No state is kept between calls.
 */
#include "engine/core/app/WindowPlacement.h"

#include <algorithm>

namespace TarnEngine {
namespace {

bool IsUsableForCentring(const Platform::MonitorInfo& monitor) {
    return monitor.readable && monitor.bounds.Width() >= MinCentringMonitorWidth &&
           monitor.bounds.Height() >= MinCentringMonitorHeight;
}

// Overlap test in 64 bits: stored positions come from a file and may be anywhere.
bool Overlaps(const Platform::ScreenRect& rect, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    // The comparisons are strict, so touching edges do not count: a window whose left is 1920
    // misses a monitor spanning 0 to 1920.
    return left < rect.right && rect.left < right && top < rect.bottom && rect.top < bottom;
}

// Without a monitor to look at, every position counts as visible.
bool IsVisible(const std::vector<Platform::MonitorInfo>& monitors, WindowPoint workspacePosition,
               int32_t outerWidth, int32_t outerHeight) {
    auto readable = [](const Platform::MonitorInfo& monitor) { return monitor.readable; };
    if (std::none_of(monitors.begin(), monitors.end(), readable)) return true;
    const WindowPoint origin = WorkspaceOrigin(monitors);
    const int64_t left = int64_t(workspacePosition.x) + origin.x;
    const int64_t top = int64_t(workspacePosition.y) + origin.y;
    return std::any_of(monitors.begin(), monitors.end(), [&](const Platform::MonitorInfo& monitor) {
        return monitor.readable && Overlaps(monitor.bounds, left, top, left + outerWidth, top + outerHeight);
    });
}

}  // namespace

std::optional<WindowPoint> CentreOnMonitors(const std::vector<Platform::MonitorInfo>& monitors, int32_t outerWidth,
                                            int32_t outerHeight) {
    std::vector<Platform::MonitorInfo> usable;
    for (const Platform::MonitorInfo& monitor : monitors) {
        if (!IsUsableForCentring(monitor)) continue;
        // The primary monitor goes to the front, so front() below finds it wherever it was listed;
        // without one, the first usable monitor in list order is taken.
        if (monitor.primary) usable.insert(usable.begin(), monitor);
        else usable.push_back(monitor);
    }
    if (usable.empty()) return std::nullopt;
    const Platform::ScreenRect& workArea = usable.front().workArea;
    // A 1296 x 759 window in a 1920 x 1040 work area gives (960 - 648, 520 - 379) = (312, 141). A
    // window larger than the work area gets negative coordinates.
    return WindowPoint(workArea.Width() / 2 - outerWidth / 2, workArea.Height() / 2 - outerHeight / 2);
}

WindowPoint PlaceWindow(const std::optional<WindowPoint>& stored, bool shiftHeld,
                        const std::vector<Platform::MonitorInfo>& monitors, int32_t outerWidth, int32_t outerHeight) {
    WindowPoint position = stored.value_or(WindowPoint(0, 0));
    if (!stored || shiftHeld) position = CentreOnMonitors(monitors, outerWidth, outerHeight).value_or(position);
    // The centred point is tested too, not just the stored one.
    if (!IsVisible(monitors, position, outerWidth, outerHeight)) return WindowPoint(0, 0);
    return position;
}

WindowPoint WorkspaceOrigin(const std::vector<Platform::MonitorInfo>& monitors) {
    for (const Platform::MonitorInfo& monitor : monitors) {
        if (monitor.readable && monitor.primary) return WindowPoint(monitor.workArea.left, monitor.workArea.top);
    }
    return WindowPoint(0, 0);
}

bool WindowFitsMonitor(int32_t outerWidth, int32_t outerHeight, const Platform::ScreenRect& monitor) {
    return outerWidth < monitor.Width() && outerHeight < monitor.Height();
}

}  // namespace TarnEngine
