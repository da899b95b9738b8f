#include "engine/platform/GLContext.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

#include "engine/platform/Window_impl.h"

namespace TarnEngine::Platform {

// The window's own alpha is never read (blending uses the source's alpha
// only), and on a compositing desktop an alpha channel would let the desktop
// show through wherever a frame leaves alpha below one.
void SetGLPixelFormat() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

namespace {

int CollectName(dl_phdr_info* info, size_t, void* names) {
    if (info->dlpi_name && info->dlpi_name[0] != '\0') {
        static_cast<std::vector<std::string>*>(names)->emplace_back(info->dlpi_name);
    }
    return 0;
}

}  // namespace

// SDL unloads the OpenGL library with the last OpenGL window, and the library
// unloads its driver. Mesa's drivers are not made to be unloaded: what they
// still hold becomes unreachable, and the leak checker of the sanitizer builds
// reports it. So nothing loaded by the time an OpenGL window or context exists
// is unloaded for the rest of the run.
void KeepGLLibraryLoaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(CollectName, &names);
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

GLContext CreateGLContext(WindowHandle window) {
    const NativeWindow* native = Find(window);
    if (!native || (SDL_GetWindowFlags(native->sdl) & SDL_WINDOW_OPENGL) == 0) return GLContext::None;
    SetGLPixelFormat();
    SDL_GLContext context = SDL_GL_CreateContext(native->sdl);
    if (!context) return GLContext::None;
    KeepGLLibraryLoaded();
    return GLContext{reinterpret_cast<uintptr_t>(context)};
}

void DeleteGLContext(GLContext context) {
    if (context == GLContext::None) return;
    SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(reinterpret_cast<SDL_GLContext>(context));
}

void* GetGLProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void SwapGLBuffers(WindowHandle window) {
    if (const NativeWindow* native = Find(window)) SDL_GL_SwapWindow(native->sdl);
}

// The presentation rectangle is in window pixels; the drawable may have more
// of them on a scaled display.
bool GetGLViewport(WindowHandle window, GLViewport& viewport) {
    const NativeWindow* native = Find(window);
    if (!native) return false;
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(native->sdl, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(native->sdl, &drawableWidth, &drawableHeight);
    if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return false;
    const ScreenRect shown = PresentationRect(*native);
    const auto across = [&](int32_t x) { return int32_t(int64_t(x) * drawableWidth / windowWidth); };
    const auto down = [&](int32_t y) { return int32_t(int64_t(y) * drawableHeight / windowHeight); };
    viewport.x = across(shown.left);
    viewport.width = across(shown.right) - viewport.x;
    viewport.y = drawableHeight - down(shown.bottom);
    viewport.height = down(shown.bottom) - down(shown.top);
    viewport.drawableWidth = drawableWidth;
    viewport.drawableHeight = drawableHeight;
    return true;
}

}  // namespace TarnEngine::Platform
