/*
 * Runs HsvToRgb over a table of hues in degrees, with saturation and value from 0 to 1, and
 * compares each channel with a small tolerance.
 */
#include "engine/render/math/Color.h"

#include <limits>

#include <gtest/gtest.h>

using namespace TarnEngine;

TEST(ColorTest, HsvToRgbCoversEverySectorAndWrapsHuesBothWays) {
    struct Case {
        Hsv hsv;
        Rgb expected;
    };
    // Between the sector corners one channel moves linearly: 359.5 is half a degree short of 360,
    // so blue is 0.5 / 60 = 1/120. Hue 840 is 120 after two turns, and -400 is 320, where blue is
    // 40 / 60. A hue that is not a number counts as 0.
    const Case cases[] = {
        {{0, 1, 1}, {1, 0, 0}},
        {{30, 1, 1}, {1, 0.5f, 0}},
        {{60, 1, 1}, {1, 1, 0}},
        {{120, 1, 1}, {0, 1, 0}},
        {{180, 1, 1}, {0, 1, 1}},
        {{240, 1, 1}, {0, 0, 1}},
        {{300, 1, 1}, {1, 0, 1}},
        {{359.5f, 1, 1}, {1, 0, 1.0f / 120}},
        {{360, 1, 1}, {1, 0, 0}},
        {{840, 1, 1}, {0, 1, 0}},
        {{90, 0, 0.4f}, {0.4f, 0.4f, 0.4f}},  // no saturation: grey
        {{90, 0.5f, 0.8f}, {0.6f, 0.8f, 0.4f}},
        {{200, 1, 0}, {0, 0, 0}},  // no value: black
        // Below zero the hue wraps like above 360: -30 is 330 and -60 is 300,
        // never a negative channel or a colour left unset.
        {{-30, 1, 1}, {1, 0, 0.5f}},
        {{-60, 1, 1}, {1, 0, 1}},
        {{-400, 1, 1}, {1, 0, 0.6666667f}},
        {{std::numeric_limits<float>::quiet_NaN(), 1, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        // No channel can rightly be -9, so one left unwritten fails.
        Rgb out{-9, -9, -9};
        HsvToRgb(c.hsv, out);
        EXPECT_NEAR(out.r, c.expected.r, 1e-5f) << "hue " << c.hsv.h;
        EXPECT_NEAR(out.g, c.expected.g, 1e-5f) << "hue " << c.hsv.h;
        EXPECT_NEAR(out.b, c.expected.b, 1e-5f) << "hue " << c.hsv.h;
    }
}
