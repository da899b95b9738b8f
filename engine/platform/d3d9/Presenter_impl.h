#pragma once
// Shows back buffers in an SDL window. Without a window it does nothing and
// frames stay in memory.

#include "engine/platform/d3d9/D3D9.h"
#include "engine/platform/d3d9/Raster_impl.h"

#include <chrono>

struct SDL_Surface;

namespace TarnEngine::Platform::D3D9 {

// A frame to show: its pixels, and a version that changes whenever they do; where known, the only pixels
// that changed since its previous version.
struct Frame {
    const uint8_t* bits = nullptr;
    uint32_t pitch = 0, width = 0, height = 0;
    Format format = Format::Unknown;
    uint64_t version = 0;
    uint64_t previousVersion = 0;
    const DrawMask* changed = nullptr;  // since `previousVersion`; null: not known
};

class Presenter {
public:
    explicit Presenter(SDL_Window* window);

    // The window's client size; false without a window.
    bool WindowSize(uint32_t* width, uint32_t* height) const;
    // Full screen covers the window's display; the back buffer is then scaled to it.
    void ApplyMode(bool windowed);
    // Where the frame's rows go when they are copied into the window as they are and the window does not
    // hold this version of the frame yet; no pixels otherwise. Rows given must be filled before Show: only
    // the changed pixels when `partial` (the window holds the previous version).
    struct Rows {
        uint8_t* pixels = nullptr;
        size_t pitch = 0, rowBytes = 0;
        bool partial = false;
    };
    Rows BeginShow(const Frame& frame);
    // Shows the frame in the window, scaled to its size, its rows already copied where BeginShow gave them.
    // With a presentation interval of one it returns no sooner than one refresh period after the previous
    // frame.
    void Show(const Frame& frame, uint32_t interval, const Rows& copied);

private:
    // What the window's surface was last given.
    struct Shown {
        const uint8_t* bits = nullptr;
        uint64_t version = 0;
        const void* pixels = nullptr;
        int width = 0, height = 0;
        bool operator==(const Shown&) const = default;
    };

    // Whether the window's surface holds this version of the frame already.
    bool Holds(const Frame& frame, const SDL_Surface& target) const;
    bool Holds(const Frame& frame, uint64_t version, const SDL_Surface& target) const;
    void WaitForRefresh();

    SDL_Window* m_window;
    bool m_fullscreen = false;
    std::chrono::steady_clock::time_point m_lastFrame{};
    Shown m_shown;
};

}  // namespace TarnEngine::Platform::D3D9
