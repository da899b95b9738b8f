#pragma once
// The engine's main window: carries the game's output, turns window messages
// into engine events and follows the window's focus.

#include "engine/core/base/StringT.h"
#include "engine/platform/Window.h"

namespace TarnEngine {

class EngineManager;

// Makes the main window creatable; false ends start-up.
bool RegisterRenderWindowClass();

class RenderWindow : public Platform::IWindowHandler {
public:
    explicit RenderWindow(EngineManager* engine);
    ~RenderWindow() override;

    // A hidden window titled title with a client area of width x height at
    // (left, top); openGL makes it able to carry the OpenGL device's context.
    bool Create(const WString& title, int left, int top, int width, int height, bool openGL);
    void Destroy();
    void Show();
    void Hide();
    // Queues a close request, as the window's close button does.
    void PostClose();
    bool IsValid() const;
    bool IsMinimized() const;
    Platform::WindowHandle GetHandle() const { return m_handle; }

    // Called by every frame step: a change of focus activates or deactivates the engine.
    void CheckFocus();

    bool HandleWindowMessage(const Platform::WindowMessage& message) override;

private:
    bool OnClose();

    bool m_focused = false;
    Platform::WindowHandle m_handle = Platform::WindowHandle::None;
    EngineManager* m_engine;
};

}  // namespace TarnEngine
