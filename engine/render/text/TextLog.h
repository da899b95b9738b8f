#pragma once
// The text machinery's one log line: unreadable fonts and font descriptions
// are reported here before the caller falls back. The line goes to the
// logger's rendering channel, or to stderr while no logger exists.

#include "engine/core/base/StringT.h"

namespace TarnEngine {

void LogText(const char* what, const WString& subject);

}  // namespace TarnEngine
