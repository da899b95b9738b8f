#pragma once
// OpenGL rendering contexts on windows made for OpenGL (CreateWindow with
// openGL set), and the lookup of the context's entry points by name.

#include <cstdint>

#include "engine/platform/Window.h"

namespace TarnEngine::Platform {

enum class GLContext : uintptr_t { None = 0 };

// A compatibility-profile context on the window (8 bits per colour, 16-bit
// depth, double-buffered), current on the calling thread. None when the
// window cannot carry one.
GLContext CreateGLContext(WindowHandle window);
// Makes no context current, then deletes this one.
void DeleteGLContext(GLContext context);
// The current context's entry point of that name; null when it has none.
void* GetGLProcAddress(const char* name);
// Shows the window's back buffer.
void SwapGLBuffers(WindowHandle window);

// Where the window's client picture goes in its OpenGL drawable, in OpenGL's
// window coordinates (drawable pixels, y from the bottom edge): the whole
// drawable, unless the window is full screen, where the picture keeps its
// shape, scaled and centred as GetPresentationRect places it.
struct GLViewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t drawableWidth = 0;
    int32_t drawableHeight = 0;

    bool CoversDrawable() const {
        return x == 0 && y == 0 && width == drawableWidth && height == drawableHeight;
    }
};
bool GetGLViewport(WindowHandle window, GLViewport& viewport);

}  // namespace TarnEngine::Platform
