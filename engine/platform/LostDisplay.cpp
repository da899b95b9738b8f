#include "engine/platform/LostDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>

namespace TarnEngine::Platform {
namespace {

std::atomic<bool> g_displayLost{false};

// The handler the library calls first; its return lets the library go on.
int OnDisplayIOError(Display*) {
    if (!g_displayLost.exchange(true)) std::fputs("window: the X display has gone; the program closes\n", stderr);
    return 0;
}

// The library's default here is exit(1); returning leaves the connection
// marked dead instead.
void OnDisplayIOErrorExit(Display*, void*) { g_displayLost.store(true); }

using SetIOErrorHandlerFn = XIOErrorHandler (*)(XIOErrorHandler);
using SetIOErrorExitHandlerFn = void (*)(Display*, XIOErrorExitHandler, void*);

}  // namespace

void WatchForLostDisplay(SDL_Window* window) {
    static bool watching = false;
    if (watching || !window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return;
    // The library SDL loaded for the window, looked up rather than linked, as
    // the rest of the windowing layer does; it stays loaded with SDL.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return;
    const auto setHandler = reinterpret_cast<SetIOErrorHandlerFn>(dlsym(library, "XSetIOErrorHandler"));
    const auto setExitHandler = reinterpret_cast<SetIOErrorExitHandlerFn>(dlsym(library, "XSetIOErrorExitHandler"));
    if (!setHandler || !setExitHandler) return;
    setHandler(OnDisplayIOError);
    setExitHandler(info.info.x11.display, OnDisplayIOErrorExit, nullptr);
    watching = true;
}

bool IsDisplayLost() { return g_displayLost.load(); }

}  // namespace TarnEngine::Platform
