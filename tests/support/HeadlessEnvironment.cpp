// Every test binary runs as ctest runs it, however it is started: windows go
// to SDL's offscreen driver (nothing appears on the user's display and no
// message box waits for a click) and sound to its dummy driver. Tests that
// need other values set them themselves.

#include <stdlib.h>

namespace {

[[maybe_unused]] const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

}  // namespace

// Third-party caches the leak checker cannot trace back to us; their stacks
// hold no frame of ours. Under a real display SDL links its input-method
// support over D-Bus, and libdbus keeps buffers; fontconfig and JavaScriptCore
// (the connect library's browser dialog) keep caches for the process's life.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n";
}
