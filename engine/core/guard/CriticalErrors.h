#pragma once
// Messages and stops for conditions the program cannot go on from, and the
// choice between the usage-report library's crash reporting and the
// engine's own crash handler.

#include "engine/core/base/StringT.h"

#include <cstdint>
#include <functional>
#include <string>

namespace TarnEngine {

class UsageReport;

// Ids of the critical texts in the program's string table.
enum CriticalTextId : uint32_t {
    kTextCriticalError = 901,     // caption of every critical message
    kTextNoUsableDisplay = 902,
    kTextRemoteSession = 903,
    kTextOutOfVideoMemory = 904,
    kTextCrash = 906,             // %s stands for the game's name
};

// Exit code of the stop for lack of video memory: a failure, never 0.
constexpr int kVideoMemoryExitCode = 1;

// True when the program runs in a remote session it refuses to run in. Such
// sessions exist only on the original platform: here it is always false.
bool IsRemoteSession();

// Shows the text with that id under the caption "Critical Error": always on
// stderr, and in a box when a display exists.
void ShowCriticalMessage(uint32_t textId);

// Shows a text of the program's own making (UTF-8) as ShowCriticalMessage
// shows the texts of the string table.
void ShowCriticalText(const std::string& text);

// Binds the usage-report library from the program's folder; when it is
// absent or refuses, installs the engine's own crash handler, whose text
// names the game and which calls onCrash (may be null) before its box shows.
// True when the library took over crash reporting.
bool StartCrashReporting(UsageReport& usage, const std::string& programFolder, const WString& gameName,
                         std::function<void()> onCrash);

// Shows the out-of-video-memory text, then ends the process at once with
// kVideoMemoryExitCode; nothing is saved.
[[noreturn]] void StopForLackOfVideoMemory();

}  // namespace TarnEngine
