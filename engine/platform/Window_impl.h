#pragma once
// What the platform layer's own files share about windows.

#include <SDL.h>

#include "engine/platform/Window.h"

namespace TarnEngine::Platform {

// The SDL window behind a handle; null for no window.
SDL_Window* FindSdlWindow(WindowHandle window);

// Asks for the pixel format of OpenGL windows; it must be in place before
// such a window is made, because the window's visual is chosen with it.
void SetGLPixelFormat();
// Keeps what the OpenGL library and its driver loaded from being unloaded;
// called once an OpenGL window or context exists.
void KeepGLLibraryLoaded();

}  // namespace TarnEngine::Platform
