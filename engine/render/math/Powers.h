#pragma once
// Small integer and power helpers of the renderer and the geometry code.

#include <cstdint>

namespace TarnEngine {

// n equals its lowest set bit; 0 counts as a power of two.
constexpr bool IsPowerOfTwo(std::uint32_t n) { return n == (n & (0u - n)); }

// 2 to the power (index of n's highest set bit + 1): always above n, so 16
// gives 32; 0 gives 2. No larger power of two fits in 32 bits from 2^31 on, and
// the answer there is 0 instead of an overflowed shift.
constexpr std::uint32_t NextPowerOfTwo(std::uint32_t n) {
    int highest = 0;
    for (std::uint32_t rest = n >> 1; rest != 0; rest >>= 1) ++highest;
    const std::uint64_t next = std::uint64_t{1} << (highest + 1);
    return next > UINT32_MAX ? 0u : static_cast<std::uint32_t>(next);
}

// x to the power n by repeated squaring; a negative n gives 1 / x^-n, and
// x^0 = 1. The exponent's magnitude is taken without overflow, so the most
// negative n is handled too.
float PowInt(float x, std::int32_t n);

}  // namespace TarnEngine
