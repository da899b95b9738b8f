#pragma once
// The game framework's two-component point, used for board coordinates (int)
// and for positions and paths (float).

#include <cmath>

template <class T>
struct TPoint {
    T x{};
    T y{};

    constexpr TPoint() = default;
    constexpr TPoint(T px, T py) : x(px), y(py) {}

    // Converting between coordinate types truncates toward zero, so a float
    // point (2.9, -2.9) becomes the int point (2, -2).
    template <class U>
    constexpr explicit TPoint(const TPoint<U>& other)
        : x(static_cast<T>(other.x)), y(static_cast<T>(other.y)) {}

    // Without overflow or underflow of the squares, so very large and very
    // small points still normalise.
    T Length() const { return static_cast<T>(std::hypot(x, y)); }

    // Scales to length 1; a zero-length point has no direction and stays as it is.
    void Normalize() {
        const T length = Length();
        if (length == T{}) return;
        x /= length;
        y /= length;
    }

    // Plain comparison, so -0.0 counts as zero.
    constexpr bool IsZero() const { return x == T{} && y == T{}; }

    constexpr TPoint operator+(const TPoint& o) const { return {x + o.x, y + o.y}; }
    constexpr TPoint operator-(const TPoint& o) const { return {x - o.x, y - o.y}; }
    constexpr TPoint operator*(T factor) const { return {x * factor, y * factor}; }
    constexpr bool operator==(const TPoint& o) const = default;
};
