#include "engine/core/config/SystemPreferences.h"

#include "engine/core/app/CommandLine.h"

namespace TarnEngine {

bool OverrideDisplayMode(const CommandLine& commandLine, Platform::ModifierKeys heldKeys, bool fullscreen) {
    if (commandLine.HasOption(u"-windowed") || commandLine.HasOption(u"-window")) return false;
    if (heldKeys.shift && !heldKeys.control) return false;
    if (commandLine.HasOption(u"-fullscreen")) return true;
    if (heldKeys.shift && heldKeys.control) return true;
    return fullscreen;
}

}  // namespace TarnEngine
