#pragma once
// One line of "what: subject" for a module that reports bad input before it
// falls back: to the logger's channel, or to stderr under the module's tag
// while no logger exists.

#include <cstdint>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

void WriteLogLine(int32_t channel, const char* tag, const char* what, const WString& subject);

}  // namespace TarnEngine
