#pragma once
// Conversions of floating-point values to integers that never leave the
// integer's range: converting an out-of-range double is undefined behaviour.

#include <cmath>
#include <concepts>
#include <limits>

namespace TarnEngine {

// Truncates toward zero; values beyond the range become its nearest end and NaN becomes 0.
template <std::integral Int>
Int TruncateClamped(double value) {
    constexpr Int lowest = std::numeric_limits<Int>::min();
    constexpr Int highest = std::numeric_limits<Int>::max();
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(lowest)) return lowest;
    // The highest value may round up to the next power of two as a double,
    // which is then itself out of range: compare with >=.
    if (value >= static_cast<double>(highest)) return highest;
    return static_cast<Int>(value);
}

}  // namespace TarnEngine
