/*
 * Joins a message and its subject into one line and hands it to the published logger, or to stderr
 * behind the tag.
 */
#include "engine/core/log/LogLine.h"

#include <cstdio>

#include "engine/core/log/ILogger.h"

namespace TarnEngine {

void WriteLogLine(int32_t channel, const char* tag, const char* what, const WString& subject) {
    const WString line = AnsiToWide(what) + u": " + subject;
    if (ILogger* logger = ILogger::GetInstance()) {
        // WriteText rather than Write, since a percent sign in the subject would otherwise be read
        // as a format.
        logger->WriteText(channel, __FILE__, __LINE__, line);
    } else {
        std::fprintf(stderr, "%s: %s\n", tag, ToUtf8(line).c_str());
    }
}

}  // namespace TarnEngine
