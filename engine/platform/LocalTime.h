#pragma once
// The wall clock in the user's time zone.

#include <string>

namespace TarnEngine::Platform {

// The current local time through strftime with `format`; empty when the
// result does not fit in 256 bytes.
std::string FormatLocalTimeNow(const char* format);

}  // namespace TarnEngine::Platform
