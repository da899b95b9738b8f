#pragma once
// Shows back buffers in an SDL window. Without a window it does nothing and
// frames stay in memory.

#include "engine/platform/d3d9/D3D9.h"

#include <chrono>

namespace TarnEngine::Platform::D3D9 {

class Presenter {
public:
    explicit Presenter(SDL_Window* window);

    // The window's client size; false without a window.
    bool WindowSize(uint32_t* width, uint32_t* height) const;
    // Full screen covers the window's display; the back buffer is then scaled to it.
    void ApplyMode(bool windowed);
    // Copies the pixels into the window, scaled to its size. With a presentation interval of one it
    // returns no sooner than one refresh period after the previous frame.
    void Show(const uint8_t* bits, uint32_t pitch, uint32_t width, uint32_t height, Format format,
              uint32_t interval);

private:
    void WaitForRefresh();

    SDL_Window* m_window;
    bool m_fullscreen = false;
    std::chrono::steady_clock::time_point m_lastFrame{};
};

}  // namespace TarnEngine::Platform::D3D9
