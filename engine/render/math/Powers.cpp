/*
 * Raises a float to an integer power with one squaring per bit of the exponent.
 */
#include "engine/render/math/Powers.h"

namespace TarnEngine {

float PowInt(float x, std::int32_t n) {
    std::uint32_t exponent = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    float result = 1.0f;
    // For 3^5 the exponent bits 101 pick 3 and 81, giving 243.
    for (float square = x; exponent != 0; exponent >>= 1, square *= square) {
        if (exponent & 1u) result *= square;
    }
    return n < 0 ? 1.0f / result : result;
}

}  // namespace TarnEngine
