#pragma once
// The ANSI code page of the engine's narrow texts: Windows-1252, through one
// fixed table, plus the ASCII-only case fold used for names.

#include <cstdint>

namespace TarnEngine::Platform {

// The code point of a Windows-1252 byte. Every byte converts; the five bytes
// the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control code point of the same value, as the system conversion does.
char16_t Cp1252ToUnicode(uint8_t byte);

// The Windows-1252 byte of a UTF-16 unit; false when the code page has none.
bool UnicodeToCp1252(char16_t unit, uint8_t& out);

// Lower-cases A to Z and leaves every other unit as it is.
char16_t FoldCaseAscii(char16_t unit);
char FoldCaseAscii(char byte);

}  // namespace TarnEngine::Platform
