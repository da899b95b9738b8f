/*
 * Checks where a window goes on a desktop of one or more monitors, using hand-built monitor lists
 * instead of the real display. CentreOnMonitors picks a monitor and gives a centred point or
 * nothing; PlaceWindow chooses between that point, a stored position and the corner (0, 0). One
 * outer size, 1030 by 797, runs through both, so the expected points can be worked out by hand.
 */
#include "engine/core/app/WindowPlacement.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace TarnEngine {
namespace {

using Platform::MonitorInfo;
using Platform::ScreenRect;
using Monitors = std::vector<MonitorInfo>;

MonitorInfo Monitor(ScreenRect bounds, ScreenRect workArea, bool primary = false) {
    return {true, primary, bounds, workArea};
}

// The work area is 40 pixels shorter than the monitor, so a window is centred on y = 1040 / 2 =
// 520, not on 540.
const MonitorInfo kPrimaryFullHd = Monitor({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true);
// A task bar on the left: the work area begins at x = 60.
const MonitorInfo kPrimaryWithLeftBar = Monitor({0, 0, 1920, 1080}, {60, 0, 1920, 1080}, true);
const MonitorInfo kSecondToTheRight = Monitor({1920, 0, 3200, 1024}, {1920, 0, 3200, 1024});
const MonitorInfo kSmallPrimary = Monitor({0, 0, 640, 480}, {0, 0, 640, 480}, true);
const MonitorInfo kSmallSecond = Monitor({640, 0, 1440, 599}, {640, 0, 1440, 599});
const MonitorInfo kUnreadable{};

constexpr int32_t kOuterWidth = 1030;
// The odd height makes the rounding visible: half of 797 is taken as 398, so the top edge lands at
// 520 - 398 = 122.
constexpr int32_t kOuterHeight = 797;

// The point is half the work area's size less half the window's. With the left bar that is (1920 -
// 60) / 2 - 515 = 415, and the 60 is not added back; for the second monitor it is 1280 / 2 - 515 =
// 125, without its 1920.
TEST(WindowPlacementTest, CentresInTheWorkAreaOfTheFirstUsableMonitorPrimaryFirst) {
    const struct {
        const char* what;
        Monitors monitors;
        std::optional<WindowPoint> expected;
    } cases[] = {
        {"primary alone", {kPrimaryFullHd}, WindowPoint(960 - 515, 520 - 398)},
        {"primary listed second still wins", {kSecondToTheRight, kPrimaryFullHd}, WindowPoint(960 - 515, 520 - 398)},
        {"work-area corner is not added", {kPrimaryWithLeftBar}, WindowPoint(930 - 515, 540 - 398)},
        {"small primary skipped for the next", {kSmallPrimary, kSecondToTheRight}, WindowPoint(640 - 515, 512 - 398)},
        {"unreadable skipped", {kUnreadable, kPrimaryFullHd}, WindowPoint(960 - 515, 520 - 398)},
        {"a monitor one pixel too low is skipped", {kSmallSecond}, std::nullopt},
        {"nothing usable", {kSmallPrimary, kUnreadable}, std::nullopt},
        {"no monitors", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<WindowPoint> centre = CentreOnMonitors(c.monitors, kOuterWidth, kOuterHeight);
        ASSERT_EQ(centre.has_value(), c.expected.has_value());
        // Both sides are empty here, since the assertion above has already ended the test on a
        // mismatch.
        if (!centre) continue;
        EXPECT_EQ(centre->x, c.expected->x);
        EXPECT_EQ(centre->y, c.expected->y);
    }
}

// Shift drops the stored position when some monitor can take a centred window; with just the small
// one, (30, 40) stays. A stored point is also dropped when the window would lie on no monitor, but
// (2000, 10) holds because the second monitor starts at x = 1920.
TEST(WindowPlacementTest, StoredPositionHoldsUnlessShiftIsHeldOrNothingIsStored) {
    const WindowPoint centred(960 - 515, 520 - 398);
    const struct {
        const char* what;
        std::optional<WindowPoint> stored;
        bool shift;
        Monitors monitors;
        WindowPoint expected;
    } cases[] = {
        {"stored", WindowPoint(100, 50), false, {kPrimaryFullHd}, WindowPoint(100, 50)},
        {"stored on the second monitor", WindowPoint(2000, 10), false, {kPrimaryFullHd, kSecondToTheRight},
         WindowPoint(2000, 10)},
        {"nothing stored", std::nullopt, false, {kPrimaryFullHd}, centred},
        {"shift held", WindowPoint(100, 50), true, {kPrimaryFullHd}, centred},
        {"only small monitors keep the stored position", WindowPoint(30, 40), true, {kSmallPrimary},
         WindowPoint(30, 40)},
        {"only small monitors and nothing stored", std::nullopt, false, {kSmallPrimary}, WindowPoint(0, 0)},
        {"a window on no monitor comes back to the corner", WindowPoint(5000, 5000), false, {kPrimaryFullHd},
         WindowPoint(0, 0)},
        {"far-off stored values do not overflow", WindowPoint(INT32_MAX, INT32_MIN), false, {kPrimaryFullHd},
         WindowPoint(0, 0)},
        {"without readable monitors the stored position holds", WindowPoint(5000, 5000), false, {kUnreadable},
         WindowPoint(5000, 5000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPoint placed = PlaceWindow(c.stored, c.shift, c.monitors, kOuterWidth, kOuterHeight);
        EXPECT_EQ(placed.x, c.expected.x);
        EXPECT_EQ(placed.y, c.expected.y);
    }
}

TEST(WindowPlacementTest, WorkspaceOriginIsThePrimaryWorkAreaCorner) {
    const WindowPoint withBar = WorkspaceOrigin({kSecondToTheRight, kPrimaryWithLeftBar});
    EXPECT_EQ(withBar.x, 60);
    EXPECT_EQ(withBar.y, 0);
    // The lone monitor lacks the primary flag, so its own corner (1920, 0) is not used.
    const WindowPoint withoutPrimary = WorkspaceOrigin({kSecondToTheRight});
    EXPECT_EQ(withoutPrimary.x, 0);
    EXPECT_EQ(withoutPrimary.y, 0);
}

// Both sides must be strictly smaller than the monitor: 1279 by 799 fits in 1280 by 800, while
// 1280 by 700 fails on width alone.
TEST(WindowPlacementTest, WindowAsWideOrAsHighAsTheMonitorDoesNotFit) {
    const ScreenRect monitor{0, 0, 1280, 800};
    const struct {
        int32_t width;
        int32_t height;
        bool fits;
    } cases[] = {
        {1030, 797, true},
        {1279, 799, true},
        {1280, 700, false},
        {1000, 800, false},
        {1300, 900, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(WindowFitsMonitor(c.width, c.height, monitor), c.fits);
    }
}

}  // namespace
}  // namespace TarnEngine
