#pragma once
// The text machinery's one log line: unreadable fonts and font descriptions
// are reported on the logger's rendering channel before the caller falls back.

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"

namespace TarnEngine {

inline void LogText(const char* what, const WString& subject) { WriteLogLine(kLogRendering, "text", what, subject); }

}  // namespace TarnEngine
