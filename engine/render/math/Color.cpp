/*
 * Splits the hue into a whole sector and a fraction within it, then picks the channel order from a
 * six-row table.
 */
#include "engine/render/math/Color.h"

#include <cmath>

namespace TarnEngine {

void HsvToRgb(const Hsv& hsv, Rgb& out) {
    const float sixths = std::isfinite(hsv.h) ? hsv.h / 60.0f : 0.0f;
    const float whole = std::floor(sixths);
    const float f = sixths - whole;
    int sector = static_cast<int>(std::fmod(whole, 6.0f));
    // fmod keeps the sign: hue -30 gives whole -1, f 0.5 and sector 5.
    if (sector < 0) sector += 6;

    const float s = hsv.s;
    const float v = hsv.v;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    const Rgb bySector[6] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    out = bySector[sector];
}

}  // namespace TarnEngine
