/*
 * Formats the current local time in a stack buffer; strftime returns 0 on overflow, which makes
 * the string empty.
 */
#include "engine/platform/LocalTime.h"

#include <ctime>

namespace TarnEngine::Platform {

std::string FormatLocalTimeNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[256];
    const size_t size = std::strftime(text, sizeof(text), format, &local);
    return std::string(text, size);
}

}  // namespace TarnEngine::Platform
