/*
 * Reports errors on stderr and in an SDL box. ShowMessageBox writes the text first, so it survives
 * when no box can open, and asks HasDisplay, which judges by environment variables alone.
 */
#include "engine/platform/MessageBox.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace TarnEngine::Platform {

namespace {

// A variable set to an empty string counts as unset.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool HasDisplay() {
    static const char* const kHeadlessDrivers[] = {"offscreen", "dummy"};
    // Tested first, so SDL_VIDEODRIVER=dummy gives false even with DISPLAY set.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) {
        for (const char* headless : kHeadlessDrivers) {
            if (std::strcmp(driver, headless) == 0) return false;
        }
    }
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

bool ShowErrorBox(const std::string& text, const std::string& caption) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0;
}

void ShowMessageBox(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (HasDisplay()) ShowErrorBox(text, caption);
}

}  // namespace TarnEngine::Platform
