#pragma once
// The configuration layer's one log line: unreadable XML and preference files
// and refused names are reported here, then the caller falls back to its
// default. The line goes to the logger's XML channel, or to stderr while no
// logger exists.

#include "engine/core/base/StringT.h"

namespace TarnEngine {

void LogConfig(const char* what, const WString& subject);

}  // namespace TarnEngine
