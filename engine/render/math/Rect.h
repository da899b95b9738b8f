#pragma once
// Axis-aligned float rectangle: left and top are the minimum corner, right and
// bottom the maximum one.

#include "game/core/framework/TPoint.h"

namespace TarnEngine {

struct RectF {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr RectF() = default;
    constexpr RectF(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    // Edges count as inside.
    constexpr bool Contains(const TPoint<float>& p) const {
        return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    }

    // Grows the rectangle just enough to include p.
    constexpr void Extend(const TPoint<float>& p) {
        if (p.x < left) left = p.x;
        if (p.x > right) right = p.x;
        if (p.y < top) top = p.y;
        if (p.y > bottom) bottom = p.y;
    }
};

}  // namespace TarnEngine
