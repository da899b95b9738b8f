#pragma once
// State shared by the windowing layer's sources: the windows, the message
// queue and what the input translation remembers between events.

#include <SDL.h>

#include <deque>
#include <map>

#include "engine/platform/Window.h"

namespace TarnEngine::Platform {

struct NativeWindow {
    SDL_Window* sdl = nullptr;
    IWindowHandler* handler = nullptr;
    // The client size the owner asked for; a full-screen window shows a
    // picture of this size scaled to fit.
    int clientWidth = 0;
    int clientHeight = 0;
    bool fullscreen = false;
    bool iconic = false;
    bool focused = false;
    bool destroying = false;
    bool trackingLeave = false;
};

struct Windowing {
    ~Windowing();

    // Ordered by handle, which grows with every window made: the first entry
    // is the main window.
    std::map<WindowHandle, NativeWindow> windows;
    std::deque<WindowMessage> queue;
    bool videoStarted = false;
    // The modifier state of the last key event and the mouse buttons held;
    // mouse messages carry both as key flags.
    uint16_t modifiers = KMOD_NONE;
    uint32_t buttons = 0;
};

Windowing& State();
NativeWindow* Find(WindowHandle handle);

// Window pixels to the client coordinates the window's messages use.
void ToClient(const NativeWindow& window, int windowX, int windowY, int32_t& clientX, int32_t& clientY);
ScreenRect PresentationRect(const NativeWindow& window);
// Whether the system can show a window full screen. Under X11 only a window
// manager does: without one the window would keep its size while the picture
// is made for the screen's, so windows stay framed.
bool CanShowFullscreen();

// Turns one input event (keys, text, mouse) into window messages; false
// when the event is not an input event.
bool TranslateInput(const SDL_Event& event);
// The character a key press makes by itself (backspace, tab, enter, escape); 0 for none.
char16_t KeyCharacter(uint32_t virtualKey);

// Asks for the pixel format of OpenGL windows; it must be in place before
// such a window is made, because the window's visual is chosen with it.
void SetGLPixelFormat();
// Keeps what the OpenGL library and its driver loaded from being unloaded;
// called once an OpenGL window or context exists.
void KeepGLLibraryLoaded();

}  // namespace TarnEngine::Platform
