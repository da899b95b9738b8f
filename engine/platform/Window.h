#pragma once
// The windowing layer: top-level windows, their message queue and the
// dispatch of messages to each window's handler. Events of the windowing
// system, SIGTERM and SIGINT all arrive here as window messages.

#include <cstdint>

namespace TarnEngine::Platform {

// Identifies a window; never reused while the program runs. None is no window.
enum class WindowHandle : uint32_t { None = 0 };

enum class WindowMessageType : uint8_t {
    Close,       // the user, the system or a signal asks the window to close
    Destroy,     // sent to the handler while the window is being destroyed
    Activate,    // the window gained the input focus
    Deactivate,  // the window lost the input focus
    Minimize,
    Restore,
    Quit,        // ends the message loop; taken by GetMessage, never dispatched
};

struct WindowMessage {
    WindowHandle window = WindowHandle::None;
    WindowMessageType type = WindowMessageType::Quit;
};

class IWindowHandler {
public:
    virtual ~IWindowHandler() = default;
    // True when handled; false leaves the message to the default processing,
    // which destroys the window on Close.
    virtual bool HandleWindowMessage(const WindowMessage& message) = 0;
};

// Makes windows creatable: starts the video subsystem once and turns SIGTERM
// and SIGINT into a close request to the main window. Safe to call again.
bool RegisterWindowClass();

// A hidden window with a client area of width x height at (x, y); its
// messages go to the handler. openGL makes it able to carry an OpenGL context
// (GLContext.h), which a window can only be made for. None when the window
// cannot be made.
WindowHandle CreateWindow(const char* utf8Title, int x, int y, int width, int height,
                          IWindowHandler* handler, bool openGL = false);
// Sends Destroy to the handler, then destroys the window; queued messages for
// it are dropped when they come up.
void DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

void ShowWindow(WindowHandle window);
// Restores the window when minimised, shows it and brings it to the front
// with the input focus.
void RaiseWindow(WindowHandle window);
void HideWindow(WindowHandle window);
bool IsWindowVisible(WindowHandle window);
bool GetClientSize(WindowHandle window, int& width, int& height);

// The window's state as its Minimize/Restore and Activate/Deactivate messages left it.
bool IsIconic(WindowHandle window);
bool IsForegroundWindow(WindowHandle window);

// Collects pending events; true when a message is waiting. Never blocks.
bool PeekMessage();
// Takes the next message, waiting for one; false when it is the quit message.
bool GetMessage(WindowMessage& message);
// Updates the window's state, then hands the message to the window's handler
// and, when the handler leaves it, to the default processing.
void DispatchMessage(const WindowMessage& message);
// Queues a message for the window behind those already waiting.
void PostMessage(WindowHandle window, WindowMessageType type);
// Queues the quit message.
void PostQuitMessage();

}  // namespace TarnEngine::Platform
