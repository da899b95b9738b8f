#pragma once
// The engine's main window: carries the game's output, turns window messages
// into engine input and engine events, follows the window's focus,
// remembers its position in "Window.prefs" and switches between the framed
// and the full-screen style.

#include <cstdint>

#include "engine/core/app/WindowPlacement.h"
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

    // A framed window titled title with the rectangle's size as its client
    // area, placed where "Window.prefs" says (centred without it, or with
    // Shift held) and shown; openGL makes it able to carry the OpenGL
    // device's context.
    bool Create(const WString& title, const Platform::ScreenRect& rect, bool openGL);
    void Destroy();

    // Sizes the window so that its client area is width x height; the window stays where it is.
    void SetClientSize(int32_t width, int32_t height);
    void SetWindowedStyle();
    // False when the system cannot show the window full screen: it stays framed.
    bool SetFullscreenStyle();
    bool IsWindowedStyle() const;
    // Moves the window's outer top-left corner to the screen point.
    void MoveTo(int32_t x, int32_t y);
    // The outer rectangle in screen pixels (frame included).
    Platform::ScreenRect GetWindowRect() const;
    // The client area at the origin, in client pixels.
    Platform::ScreenRect GetClientRect() const;
    // The window's outer size for a client area of width x height.
    WindowPoint GetOuterSize(int32_t width, int32_t height) const;
    // The framed window with a client area of width x height is narrower and
    // lower than the monitor the window is on (true when no monitor can be read).
    bool FitsItsMonitor(int32_t width, int32_t height) const;
    // The mouse position on the screen, or in client pixels.
    WindowPoint GetCursorPosition(bool client) const;

    void Show();
    void Hide();
    // Queues a close request, as the window's close button does.
    void PostClose();
    bool IsValid() const;
    bool IsMinimized() const;
    Platform::WindowHandle GetHandle() const { return m_handle; }
    // The monitor the window is on, by its place in Platform::GetMonitors()
    // (the index the Direct3D adapters name their monitors by); -1 when
    // none can be read.
    int GetMonitor() const;
    // Some of the window still lies on that monitor.
    bool OverlapsMonitor(int monitor) const;
    // Asks for the window's content to be shown again.
    void Invalidate();

    // Called by every frame step and by the focus messages: a change of focus
    // activates or deactivates the engine.
    void CheckFocus();

    bool HandleWindowMessage(const Platform::WindowMessage& message) override;

private:
    struct MessageHandler {
        Platform::WindowMessageType type;
        bool (RenderWindow::*handle)(const Platform::WindowMessage&);
    };
    static const MessageHandler s_messageHandlers[];

    bool OnDestroy(const Platform::WindowMessage& message);
    bool OnMaximize(const Platform::WindowMessage& message);
    bool OnPaint(const Platform::WindowMessage& message);
    bool OnClose(const Platform::WindowMessage& message);
    bool OnDisplayChange(const Platform::WindowMessage& message);
    bool OnKeyDown(const Platform::WindowMessage& message);
    bool OnKeyUp(const Platform::WindowMessage& message);
    bool OnChar(const Platform::WindowMessage& message);
    bool OnSysKeyDown(const Platform::WindowMessage& message);
    bool OnSysCommand(const Platform::WindowMessage& message);
    bool OnFocusChange(const Platform::WindowMessage& message);
    bool OnMouseMove(const Platform::WindowMessage& message);
    void PassButtonPosition(const Platform::WindowMessage& message);
    bool OnButtonDown(const Platform::WindowMessage& message);
    bool OnButtonUp(const Platform::WindowMessage& message);
    bool OnMouseLeave(const Platform::WindowMessage& message);

    void Place(int32_t width, int32_t height);
    void SavePosition() const;

    // A left press with Ctrl held went on as a right press; its release goes likewise.
    bool m_ctrlClick = false;
    // Buttons pressed while the window holds the mouse capture.
    uint32_t m_captureCount = 0;
    // A leave notification is requested.
    bool m_trackingLeave = false;
    bool m_focused = false;
    Platform::WindowHandle m_handle = Platform::WindowHandle::None;
    EngineManager* m_engine;
};

}  // namespace TarnEngine
