#pragma once
// The windowing layer: top-level windows, their message queue and the
// dispatch of messages to each window's handler. Events of the windowing
// system, SIGTERM and SIGINT all arrive here as window messages; keys arrive
// as Windows virtual-key codes and typed text as UTF-16 units.

#include <cstdint>
#include <string>
#include <vector>

namespace TarnEngine::Platform {

// Identifies a window; never reused while the program runs. None is no window.
enum class WindowHandle : uint32_t { None = 0 };

enum class WindowMessageType : uint8_t {
    Close,       // the user, the system or a signal asks the window to close; param: CloseUnasked or 0
    Destroy,     // sent to the handler while the window is being destroyed
    Activate,    // the window gained the input focus
    Deactivate,  // the window lost the input focus
    Minimize,
    Restore,
    Maximize,       // the window manager maximised the window
    Paint,          // the window's content must be shown again
    DisplayChange,  // a display was added, removed or changed
    KeyDown,        // code: virtual-key code; param: KeyRepeat for a held key's repeats
    KeyUp,          // code: virtual-key code
    // A key pressed or released while Alt is held without Ctrl, Alt itself or
    // F10; code: virtual-key code. Left to the default processing, a key down
    // that makes a character posts the key-menu command with it.
    SysKeyDown,
    SysKeyUp,
    Char,        // code: one UTF-16 unit of typed text
    SysCommand,  // code: the command (SysCommandKeyMenu); param: the key's character
    MouseMove,   // x, y: client position; param: key flags
    ButtonDown,  // code: 0 left, 1 right, 2 middle; param: key flags; x, y: client position
    ButtonUp,
    MouseLeave,  // the mouse left the window after TrackMouseLeave asked to hear of it
    Quit,        // ends the message loop; taken by GetMessage, never dispatched
};

// Key flags of mouse messages: the buttons held after the message's change
// and the modifier keys held.
enum KeyFlags : uint32_t {
    KeyFlagLeftButton = 0x01,
    KeyFlagRightButton = 0x02,
    KeyFlagShift = 0x04,
    KeyFlagControl = 0x08,
    KeyFlagMiddleButton = 0x10,
};

// param of a key-down message repeated by a held key.
constexpr uint32_t KeyRepeat = 1;

// param of a close request from a termination signal or the session's end:
// nobody may be there to answer a question, so the program just ends.
constexpr uint32_t CloseUnasked = 1;

// The system command a key pressed with Alt asks for (the low four bits are free).
constexpr uint32_t SysCommandKeyMenu = 0xF100;

struct WindowMessage {
    WindowHandle window = WindowHandle::None;
    WindowMessageType type = WindowMessageType::Quit;
    uint32_t code = 0;
    uint32_t param = 0;
    int32_t x = 0;
    int32_t y = 0;
};

class IWindowHandler {
public:
    virtual ~IWindowHandler() = default;
    // True when handled; false leaves the message to the default processing,
    // which destroys the window on Close.
    virtual bool HandleWindowMessage(const WindowMessage& message) = 0;
};

// A rectangle in screen pixels; right and bottom are exclusive.
struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct MonitorInfo {
    bool readable = false;  // false: nothing else could be read
    bool primary = false;
    ScreenRect bounds;
    ScreenRect workArea;  // the bounds without panels and task bars
    friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

// The frame around a window's client area.
struct FrameBorders {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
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
// Undoes a maximise or a minimise.
void RestoreWindow(WindowHandle window);
bool IsWindowVisible(WindowHandle window);
// The title bar's text in UTF-8; empty for no window.
std::string GetWindowTitle(WindowHandle window);

// The client area's size as the window's owner set it. On a full-screen
// window the picture of that size is scaled to fit the screen, keeping its
// shape, and the mouse positions of its messages are given in that size.
bool GetClientSize(WindowHandle window, int& width, int& height);
// Sets the client area's size; the window's position stays.
void SetClientSize(WindowHandle window, int width, int height);
// Where the client area's picture appears inside the window, in window pixels:
// the whole window unless it is full screen.
bool GetPresentationRect(WindowHandle window, ScreenRect& rect);

// Framed (title bar, no sizing border, no maximise button) or full screen
// over the window's monitor at the desktop's own resolution. False when the
// window stays framed: the system cannot show it full screen (an X server
// without a window manager), or there is no such window.
bool SetWindowFullscreen(WindowHandle window, bool fullscreen);
bool IsWindowFullscreen(WindowHandle window);
// The client area's top-left corner in screen pixels.
bool GetWindowPosition(WindowHandle window, int& x, int& y);
void SetWindowPosition(WindowHandle window, int x, int y);
// The frame the window manager draws; all zero when it draws none or does not tell.
FrameBorders GetFrameBorders(WindowHandle window);

// Every monitor, the primary one first when the system names one.
std::vector<MonitorInfo> GetMonitors();
// The monitor the window is on, or the nearest one; false when none can be read.
bool GetWindowMonitor(WindowHandle window, MonitorInfo& monitor);

// The window's state as its Minimize/Restore and Activate/Deactivate messages left it.
bool IsIconic(WindowHandle window);
bool IsForegroundWindow(WindowHandle window);

// Mouse buttons pressed over the window keep reporting to it outside it.
void SetCapture(WindowHandle window);
void ReleaseCapture();
// The next time the mouse leaves the window, a MouseLeave message follows.
void TrackMouseLeave(WindowHandle window);
// The mouse position in screen pixels, or in the window's client
// coordinates (as its mouse messages give them).
bool GetCursorPosition(WindowHandle window, bool client, int& x, int& y);
// Lets the mouse leave whatever window confines it.
void ReleaseCursorClip();
// Raises (show) or lowers the cursor's display count and answers the new
// count; the system cursor is visible while the count is not negative.
int ShowCursor(bool show);

struct ModifierKeys {
    bool shift = false;
    bool control = false;
};
// The modifier keys held on the keyboard right now, also before any window
// exists; none when the display cannot be asked.
ModifierKeys GetHeldModifierKeys();

// Collects pending events; true when a message is waiting. Never blocks.
bool PeekMessage();
// Takes the next message, waiting for one; false when it is the quit message.
bool GetMessage(WindowMessage& message);
// Updates the window's state, then hands the message to the window's handler
// and, when the handler leaves it, to the default processing.
void DispatchMessage(const WindowMessage& message);
// Queues a message for the window behind those already waiting.
void PostMessage(WindowHandle window, WindowMessageType type);
void PostMessage(const WindowMessage& message);
// Queues the quit message.
void PostQuitMessage();

}  // namespace TarnEngine::Platform
