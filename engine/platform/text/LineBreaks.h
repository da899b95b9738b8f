#pragma once
// Line-break analysis of a run of UTF-16 text over libunibreak: one attribute
// byte per unit, telling where a line may begin and which units are white
// space. This is what the text layout asks of the platform's script analysis.

#include <cstdint>
#include <string_view>
#include <vector>

namespace TarnEngine::Platform {

// A line may begin at this unit (never set on the first unit).
constexpr uint8_t kSoftBreak = 0x01;
// The unit is white space.
constexpr uint8_t kWhiteSpace = 0x02;

// One attribute byte per unit of the text.
std::vector<uint8_t> AnalyseLineBreaks(std::u16string_view text);

// Space separators and the C locale's white space.
bool IsWhiteSpaceUnit(char16_t unit);

}  // namespace TarnEngine::Platform
