/*
 * Joins a reason and its subject into one line for the logger's rendering channel, or prints it to
 * stderr as UTF-8 when no logger exists.
 */
#include "engine/render/text/TextLog.h"

#include <cstdio>

#include "engine/core/log/ILogger.h"

namespace TarnEngine {

void LogText(const char* what, const WString& subject) {
    const WString line = AnsiToWide(what) + u": " + subject;
    if (ILogger* logger = ILogger::GetInstance()) {
        logger->WriteText(kLogRendering, __FILE__, __LINE__, line);
    } else {
        std::fprintf(stderr, "text: %s\n", ToUtf8(line).c_str());
    }
}

}  // namespace TarnEngine
