#include "engine/core/config/ConfigLog.h"

#include <cstdio>

namespace TarnEngine {

void LogConfig(const char* what, const WString& subject) {
    std::fprintf(stderr, "config: %s: %s\n", what, ToUtf8(subject).c_str());
}

}  // namespace TarnEngine
