#pragma once
// The platform's text-drawing format flags, with their platform values: the
// system text layer takes them as they are, and the engine's own text layout
// gives the first six the same meaning.

#include <cstdint>

namespace TarnEngine {

constexpr uint32_t DT_CENTER = 0x01;      // centre each line horizontally
constexpr uint32_t DT_RIGHT = 0x02;       // align each line to the right edge
constexpr uint32_t DT_VCENTER = 0x04;     // centre the block vertically (system text: single lines only)
constexpr uint32_t DT_BOTTOM = 0x08;      // align the block to the bottom edge (system text: single lines only)
constexpr uint32_t DT_WORDBREAK = 0x10;   // wrap lines wider than the box
constexpr uint32_t DT_SINGLELINE = 0x20;  // drop line breaks; an over-wide line keeps its place
constexpr uint32_t DT_CALCRECT = 0x400;   // measure instead of drawing

}  // namespace TarnEngine
