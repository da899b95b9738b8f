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

// Under a real display SDL links its input-method support over D-Bus, and
// libdbus keeps buffers that the leak checker cannot trace back; they are
// the library's, not the engine's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
