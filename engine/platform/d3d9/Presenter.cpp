#include "engine/platform/d3d9/Presenter_impl.h"

#include "engine/platform/Window_impl.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <thread>

namespace TarnEngine::Platform::D3D9 {

namespace {

// Where the frame goes: where the windowing layer shows its window's client area (the largest centred
// rectangle of the client's shape on a full-screen window, so that mouse positions match the picture),
// or the whole window for a window of someone else's.
SDL_Rect Destination(SDL_Window* window, const SDL_Surface& target) {
    const NativeWindow* native = Find(WindowHandle{SDL_GetWindowID(window)});
    if (!native) return {0, 0, target.w, target.h};
    const ScreenRect shown = PresentationRect(*native);
    return {shown.left, shown.top, shown.Width(), shown.Height()};
}

// Converts and scales through SDL; bars around the frame are black.
void Blit(const Frame& frame, uint32_t sdlFormat, SDL_Surface& target, SDL_Rect destination) {
    int depth = frame.format == Format::R5G6B5 ? 16 : 32;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(frame.bits), static_cast<int>(frame.width), static_cast<int>(frame.height), depth,
        static_cast<int>(frame.pitch), sdlFormat);
    if (!source) return;
    // The window shows the frame as it is, not blended over what was there.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    if (destination.x != 0 || destination.y != 0 || destination.w != target.w || destination.h != target.h) {
        SDL_FillRect(&target, nullptr, SDL_MapRGB(target.format, 0, 0, 0));
    }
    if (destination.w == source->w && destination.h == source->h) {
        SDL_BlitSurface(source, nullptr, &target, &destination);
    } else {
        SDL_BlitScaled(source, nullptr, &target, &destination);
    }
    SDL_FreeSurface(source);
}

SDL_PixelFormatEnum SdlFormat(Format format) {
    return format == Format::R5G6B5     ? SDL_PIXELFORMAT_RGB565
           : format == Format::X8R8G8B8 ? SDL_PIXELFORMAT_RGB888
                                        : SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

Presenter::Presenter(SDL_Window* window) : m_window(window) {
    // Frames go to the window's plain framebuffer: a surface SDL backs with OpenGL would load the OpenGL
    // driver into the program only to copy pixels, and that driver leaks when it is unloaded.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (m_window) m_fullscreen = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Presenter::WindowSize(uint32_t* width, uint32_t* height) const {
    if (!m_window) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    if (w <= 0 || h <= 0) return false;
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    return true;
}

void Presenter::ApplyMode(bool windowed) {
    if (!m_window || m_fullscreen == !windowed || (!windowed && !CanShowFullscreen())) return;
    if (SDL_SetWindowFullscreen(m_window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) m_fullscreen = !windowed;
}

Presenter::Rows Presenter::BeginShow(const Frame& frame) {
    if (!m_window) return {};
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target) return {};
    SDL_Rect destination = Destination(m_window, *target);
    bool whole = destination.x == 0 && destination.y == 0 && destination.w == target->w && destination.h == target->h;
    // The window's own layout at the frame's size (an alpha byte where the window keeps an unused one does
    // not show): rows are copied as they are, and not at all when the window holds them already.
    const SDL_PixelFormat& window = *target->format;
    bool sameLayout = window.format == static_cast<uint32_t>(SdlFormat(frame.format)) ||
                      (frame.format != Format::R5G6B5 && window.BytesPerPixel == 4 && window.Rmask == 0xFF0000u &&
                       window.Gmask == 0xFF00u && window.Bmask == 0xFFu && window.Amask == 0);
    bool sameSize = target->w == static_cast<int>(frame.width) && target->h == static_cast<int>(frame.height);
    if (!whole || !sameLayout || !sameSize || Holds(frame, *target) || SDL_LockSurface(target) != 0) return {};
    bool partial = frame.changed && Holds(frame, frame.previousVersion, *target);
    return {static_cast<uint8_t*>(target->pixels), static_cast<size_t>(target->pitch),
            static_cast<size_t>(frame.width) * window.BytesPerPixel, partial};
}

void Presenter::Show(const Frame& frame, uint32_t interval, const Rows& copied) {
    if (!m_window) return;
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target) return;
    if (copied.pixels) {
        SDL_UnlockSurface(target);
        m_shown = {frame.bits, frame.version, target->pixels, target->w, target->h};
    } else if (!Holds(frame, *target)) {
        Blit(frame, SdlFormat(frame.format), *target, Destination(m_window, *target));
        m_shown = {};
    }
    if (copied.partial) {
        // Only the changed tiles go to the display.
        std::vector<SDL_Rect> rects;
        const DrawMask& changed = *frame.changed;
        for (size_t row = 0; row < changed.rows.size(); ++row) {
            int top = static_cast<int>(row) * changed.tileHeight;
            int height = std::min(changed.tileHeight, static_cast<int>(frame.height) - top);
            for (const DrawMask::Run& run : changed.rows[row]) rects.push_back({run.left, top, run.right - run.left, height});
        }
        if (!rects.empty()) SDL_UpdateWindowSurfaceRects(m_window, rects.data(), static_cast<int>(rects.size()));
    } else {
        SDL_UpdateWindowSurface(m_window);
    }
    if (interval != PresentInterval::Immediate) WaitForRefresh();
}

bool Presenter::Holds(const Frame& frame, const SDL_Surface& target) const {
    return Holds(frame, frame.version, target);
}

bool Presenter::Holds(const Frame& frame, uint64_t version, const SDL_Surface& target) const {
    return m_shown == Shown{frame.bits, version, target.pixels, target.w, target.h};
}

void Presenter::WaitForRefresh() {
    SDL_DisplayMode mode{};
    int refresh = SDL_GetWindowDisplayMode(m_window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    auto period = std::chrono::nanoseconds(1'000'000'000 / refresh);
    auto now = std::chrono::steady_clock::now();
    auto next = m_lastFrame + period;
    if (now < next) {
        std::this_thread::sleep_until(next);
        now = next;
    }
    m_lastFrame = now;
}

}  // namespace TarnEngine::Platform::D3D9
