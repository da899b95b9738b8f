#pragma once
// Colour-space conversion for the particle colour actions.

namespace TarnEngine {

// Hue in degrees, saturation and value in 0..1.
struct Hsv {
    float h = 0.0f;
    float s = 0.0f;
    float v = 0.0f;
};

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// Sector i = floor(h / 60) modulo 6, f = h / 60 - floor(h / 60),
// p = v(1 - s), q = v(1 - s f), t = v(1 - s(1 - f)); sectors 0..5 give
// (v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q).
// Hues wrap around the circle in both directions (360 is red again, -30 is
// 330), so every hue gives a colour with channels in 0..1 for s and v in
// 0..1; a hue that is not a finite number counts as 0.
void HsvToRgb(const Hsv& hsv, Rgb& out);

}  // namespace TarnEngine
