/*
 * Forwards configuration complaints to the shared log writer under a fixed channel and tag.
 */
#include "engine/core/config/ConfigLog.h"

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"

namespace TarnEngine {

void LogConfig(const char* what, const WString& subject) { WriteLogLine(kLogXml, "config", what, subject); }

}  // namespace TarnEngine
