#include "engine/core/config/ConfigLog.h"

#include <cstdio>

#include "engine/core/log/ILogger.h"

namespace TarnEngine {

void LogConfig(const char* what, const WString& subject) {
    const WString line = AnsiToWide(what) + u": " + subject;
    if (ILogger* logger = ILogger::GetInstance()) {
        logger->WriteText(kLogXml, __FILE__, __LINE__, line);
    } else {
        std::fprintf(stderr, "config: %s\n", ToUtf8(line).c_str());
    }
}

}  // namespace TarnEngine
