#pragma once
// The configuration layer's one log line (stderr until the engine's logger
// writes lines): unreadable XML and preference files are reported here, then
// the caller falls back to its default.

#include "engine/core/base/StringT.h"

namespace TarnEngine {

void LogConfig(const char* what, const WString& subject);

}  // namespace TarnEngine
