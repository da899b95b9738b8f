/*
 * Turns SDL events, close signals and a lost display into messages on one queue and hands them to
 * the windows' handlers. RegisterWindowClass must come first, as it starts SDL's video; then
 * windows are created and the caller loops. PeekMessage or GetMessage collects what has happened,
 * and DispatchMessage updates the window's state, offers the message to its handler and falls back
 * to DefaultProcessing. Windows, queue and video flag live in the one object that State returns,
 * and callers name a window by its SDL id, which Find looks up anew each time.
 */
#include "engine/platform/Window.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>

#include "engine/platform/LostDisplay.h"
#include "engine/platform/Window_impl.h"

namespace TarnEngine::Platform {
namespace {

// Set by the signal handler, which may do nothing else safely; the message
// pump turns it into a close request.
std::atomic<bool> g_closeSignalled{false};
// An atomic with a hidden lock could deadlock when the signal interrupts its holder, so such a
// platform must fail to build.
static_assert(std::atomic<bool>::is_always_lock_free);

void OnCloseSignal(int) { g_closeSignalled.store(true); }

void InstallCloseSignals() {
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts are resumed where possible, instead of failing with
    // EINTR in code that does not expect it.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A parent may have started us with these signals blocked; one that is
    // already pending is delivered now and becomes a close request.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Must follow both sigaction calls: a pending signal let through earlier would meet the
    // default action and end the process.
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

void PostCloseToMainWindow() {
    const auto& windows = State().windows;
    // Without a window nobody can answer a close request, so the message loop is told to end
    // instead.
    if (windows.empty()) PostQuitMessage();
    else PostMessage({windows.begin()->first, WindowMessageType::Close, 0, CloseUnasked});
}

void PostToEveryWindow(WindowMessageType type) {
    for (const auto& [handle, window] : State().windows) PostMessage(handle, type);
}

struct WindowEventMessage {
    Uint8 event;
    WindowMessageType type;
};

constexpr WindowEventMessage kWindowEventMessages[] = {
    {SDL_WINDOWEVENT_CLOSE, WindowMessageType::Close},
    {SDL_WINDOWEVENT_FOCUS_GAINED, WindowMessageType::Activate},
    {SDL_WINDOWEVENT_FOCUS_LOST, WindowMessageType::Deactivate},
    {SDL_WINDOWEVENT_MINIMIZED, WindowMessageType::Minimize},
    {SDL_WINDOWEVENT_RESTORED, WindowMessageType::Restore},
    {SDL_WINDOWEVENT_MAXIMIZED, WindowMessageType::Maximize},
    {SDL_WINDOWEVENT_EXPOSED, WindowMessageType::Paint},
    {SDL_WINDOWEVENT_LEAVE, WindowMessageType::MouseLeave},
};

// An event missing from the table posts nothing; moves and resizes, for example, end here.
void TranslateWindowEvent(const SDL_WindowEvent& event) {
    const WindowHandle handle{event.windowID};
    for (const WindowEventMessage& entry : kWindowEventMessages) {
        if (entry.event == event.event) {
            PostMessage(handle, entry.type);
            return;
        }
    }
}

void Translate(const SDL_Event& event) {
    if (event.type == SDL_QUIT) PostCloseToMainWindow();
    else if (event.type == SDL_WINDOWEVENT) TranslateWindowEvent(event.window);
    else if (event.type == SDL_DISPLAYEVENT) PostToEveryWindow(WindowMessageType::DisplayChange);
    else TranslateInput(event);
}

void CollectEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event);
    // The exchange reads and clears in one step, so a signal that arrives in between is not lost.
    // Several signals before one collection become a single request.
    if (g_closeSignalled.exchange(false)) PostCloseToMainWindow();
    // A lost display is a close request too, made once.
    static bool lostDisplayAnswered = false;
    if (IsDisplayLost() && !lostDisplayAnswered) {
        lostDisplayAnswered = true;
        PostCloseToMainWindow();
    }
}

// False for a message the window does not get: the mouse leaving is
// reported only to a window that asked, once per asking.
bool ApplyState(NativeWindow& window, WindowMessageType type) {
    // The state changes when a message is dispatched, not when it is posted, so IsIconic and
    // IsForegroundWindow trail behind messages still in the queue.
    switch (type) {
        case WindowMessageType::MouseLeave:
            // After one TrackMouseLeave and two leave events, the first reaches the handler and
            // clears the flag, and the second is dropped.
            if (!window.trackingLeave) return false;
            window.trackingLeave = false;
            break;
        case WindowMessageType::Minimize: window.iconic = true; break;
        case WindowMessageType::Restore: window.iconic = false; break;
        case WindowMessageType::Activate: window.focused = true; break;
        case WindowMessageType::Deactivate: window.focused = false; break;
        default: break;
    }
    return true;
}

// What the system does with a message the window's handler left alone: a
// close destroys the window, and a key pressed with Alt that makes a
// character asks for the key menu with it at once (once, not for each repeat).
void DefaultProcessing(const WindowMessage& message) {
    if (message.type == WindowMessageType::Close) {
        DestroyWindow(message.window);
        return;
    }
    if (message.type != WindowMessageType::SysKeyDown || message.param == KeyRepeat) return;
    if (const char16_t character = KeyCharacter(message.code)) {
        // Dispatched directly, past the queue, so the handler sees it before the key's own
        // dispatch returns. If it is left alone too, it comes back to this function and ends at
        // the type check above.
        DispatchMessage({message.window, WindowMessageType::SysCommand, SysCommandKeyMenu, character});
    }
}

int32_t Clamped(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

ScreenRect RectOf(const SDL_Rect& rect) {
    // The far edges are summed in 64 bits, as x + w may not fit in an int: 2147483000 + 1000 is
    // held at 2147483647 instead of wrapping to a negative edge.
    return {rect.x, rect.y, Clamped(int64_t(rect.x) + rect.w), Clamped(int64_t(rect.y) + rect.h)};
}

MonitorInfo ReadMonitor(int index) {
    MonitorInfo monitor;
    SDL_Rect bounds;
    SDL_Rect workArea;
    if (SDL_GetDisplayBounds(index, &bounds) != 0) return monitor;
    // Without a known work area the whole display counts as usable, and the monitor is still
    // reported as readable.
    if (SDL_GetDisplayUsableBounds(index, &workArea) != 0) workArea = bounds;
    monitor.readable = true;
    // The windowing system lists the primary display first.
    monitor.primary = index == 0;
    monitor.bounds = RectOf(bounds);
    monitor.workArea = RectOf(workArea);
    return monitor;
}

// The few entry points of the X11 client library that tell whether a window
// manager runs, looked up at run time so that the program runs where no X
// library exists. A window manager names its check window on the root window.
using XDisplay = struct _XDisplay;
using XId = unsigned long;
using XOpenDisplayFn = XDisplay* (*)(const char*);
using XCloseDisplayFn = int (*)(XDisplay*);
using XInternAtomFn = XId (*)(XDisplay*, const char*, int);
using XDefaultRootWindowFn = XId (*)(XDisplay*);
using XGetWindowPropertyFn = int (*)(XDisplay*, XId, XId, long, long, int, XId, XId*, int*, unsigned long*,
                                     unsigned long*, unsigned char**);
using XFreeFn = int (*)(void*);

// The X11 protocol's predefined atom for the type WINDOW and, below it, Xlib's success code,
// written out because no X header is included.
constexpr XId kXaWindow = 33;
constexpr int kXSuccess = 0;

bool X11WindowManagerRuns() {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    const auto openDisplay = reinterpret_cast<XOpenDisplayFn>(dlsym(library, "XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<XCloseDisplayFn>(dlsym(library, "XCloseDisplay"));
    const auto internAtom = reinterpret_cast<XInternAtomFn>(dlsym(library, "XInternAtom"));
    const auto rootWindow = reinterpret_cast<XDefaultRootWindowFn>(dlsym(library, "XDefaultRootWindow"));
    const auto getProperty = reinterpret_cast<XGetWindowPropertyFn>(dlsym(library, "XGetWindowProperty"));
    const auto free = reinterpret_cast<XFreeFn>(dlsym(library, "XFree"));
    bool runs = false;
    // All six functions must be found before the first is called; otherwise the display stays null
    // and the answer is no.
    XDisplay* display = openDisplay && closeDisplay && internAtom && rootWindow && getProperty && free
                            ? openDisplay(nullptr)
                            : nullptr;
    if (display) {
        // The final 1 asks for the atom only if it already exists. A result of 0 means that no
        // client has ever named it, so no window manager has set the property.
        const XId check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", 1);
        XId type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* value = nullptr;
        if (check != 0 && getProperty(display, rootWindow(display), check, 0, 1, 0, kXaWindow, &type, &format, &count,
                                      &left, &value) == kXSuccess) {
            // The call also succeeds when the property is absent or of another type, so type and
            // count decide. One item of type WINDOW is the check window.
            runs = type == kXaWindow && count == 1;
        }
        // Xlib allocated the value, so Xlib's own XFree must release it, not the C library's free,
        // which the local name hides.
        if (value) free(value);
        closeDisplay(display);
    }
    // Comes last, since the functions called above live in this library.
    dlclose(library);
    return runs;
}

}  // namespace

bool CanShowFullscreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // The X11 test opens a connection of its own on each call, so it runs only for the x11 driver.
    // With no driver started the answer is yes, and the null test also keeps strcmp from a null
    // pointer.
    return !driver || std::strcmp(driver, "x11") != 0 || X11WindowManagerRuns();
}

Windowing::~Windowing() {
    // Taking windows down waits on the display; a lost one never answers.
    if (!videoStarted || IsDisplayLost()) return;
    // The windows go before SDL_Quit, which shuts down the video system they belong to.
    for (auto& [handle, window] : windows) SDL_DestroyWindow(window.sdl);
    SDL_Quit();
}

Windowing& State() {
    static Windowing windowing;
    return windowing;
}

// The pointer refers into the window table, so it must not be used after the window is destroyed;
// code that calls a handler has to look it up again.
NativeWindow* Find(WindowHandle handle) {
    auto found = State().windows.find(handle);
    return found == State().windows.end() ? nullptr : &found->second;
}

ScreenRect PresentationRect(const NativeWindow& window) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.sdl, &width, &height);
    const int64_t clientWidth = window.clientWidth;
    const int64_t clientHeight = window.clientHeight;
    // In a window the picture fills the whole area. The size tests also keep the divisions below
    // from a zero divisor.
    if (!window.fullscreen || clientWidth <= 0 || clientHeight <= 0) return {0, 0, width, height};
    // The largest picture of the client's shape that fits, centred.
    int64_t shownWidth = width;
    // A 640x480 client on a 1920x1080 screen would need a height of 480 * 1920 / 640 = 1440, which
    // is too tall. The height becomes 1080 and the width 640 * 1080 / 480 = 1440, which leaves
    // bars of 240 on the left and right.
    int64_t shownHeight = clientHeight * width / clientWidth;
    if (shownHeight > height) {
        shownHeight = height;
        shownWidth = clientWidth * height / clientHeight;
    }
    const int32_t left = int32_t((width - shownWidth) / 2);
    const int32_t top = int32_t((height - shownHeight) / 2);
    return {left, top, int32_t(left + shownWidth), int32_t(top + shownHeight)};
}

void ToClient(const NativeWindow& window, int windowX, int windowY, int32_t& clientX, int32_t& clientY) {
    const ScreenRect shown = PresentationRect(window);
    if (!window.fullscreen || shown.Width() <= 0 || shown.Height() <= 0) {
        clientX = windowX;
        clientY = windowY;
        return;
    }
    // With that picture, x = 960 gives (960 - 240) * 640 / 1440 = 320, the client's middle. A
    // point on the left bar comes out negative: x = 0 gives -106. Callers must expect positions
    // outside the client area.
    clientX = Clamped((int64_t(windowX) - shown.left) * window.clientWidth / shown.Width());
    clientY = Clamped((int64_t(windowY) - shown.top) * window.clientHeight / shown.Height());
}

bool RegisterWindowClass() {
    Windowing& windowing = State();
    if (windowing.videoStarted) return true;
    // The engine answers these itself: signals become close requests, and
    // closing the last window is a close request like any other.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A full-screen window that loses the focus stays where it is, as the
    // engine's own pause and resume expect.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The hints have to be set before this call, because SDL decides on its signal handlers while
    // it starts.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    windowing.videoStarted = true;
    // Only after a successful start, so a failed one leaves the process's signal handling as it
    // was.
    InstallCloseSignals();
    return true;
}

WindowHandle CreateWindow(const char* utf8Title, int x, int y, int width, int height,
                          IWindowHandler* handler, bool openGL) {
    if (!State().videoStarted) return WindowHandle::None;
    // The window stays hidden until ShowWindow, so the caller can finish setting it up unseen.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (openGL) {
        // SDL takes the OpenGL format from attributes set before the window is created, so this
        // cannot move below SDL_CreateWindow.
        SetGLPixelFormat();
        flags |= SDL_WINDOW_OPENGL;
    }
    SDL_Window* sdl = SDL_CreateWindow(utf8Title, x, y, width, height, flags);
    if (!sdl) return WindowHandle::None;
    if (openGL) KeepGLLibraryLoaded();
    WatchForLostDisplay(sdl);
    const WindowHandle handle{SDL_GetWindowID(sdl)};
    NativeWindow& window = State().windows[handle];
    window.sdl = sdl;
    window.handler = handler;
    window.clientWidth = width;
    window.clientHeight = height;
    // The first state is read from SDL, as no message has been dispatched yet; later changes come
    // through ApplyState.
    const Uint32 state = SDL_GetWindowFlags(sdl);
    window.iconic = (state & SDL_WINDOW_MINIMIZED) != 0;
    window.focused = (state & SDL_WINDOW_INPUT_FOCUS) != 0;
    return handle;
}

void DestroyWindow(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    if (!window || window->destroying) return;
    // Set before the handler runs: a handler that destroys its window again while answering
    // Destroy returns at the check above, and the entry survives for the code below.
    window->destroying = true;
    // Called directly and not through the queue, while the window still exists, so the handler can
    // still query it.
    if (window->handler) window->handler->HandleWindowMessage({handle, WindowMessageType::Destroy});
    // The handler may have created or destroyed other windows, so the entry is looked up again.
    window = Find(handle);
    // Destroying waits for the display to unmap the window; a lost one never does.
    if (!IsDisplayLost()) SDL_DestroyWindow(window->sdl);
    // The entry goes even when the display is lost. Messages still queued for this handle then
    // find no window and are dropped by DispatchMessage.
    State().windows.erase(handle);
}

bool IsWindow(WindowHandle handle) { return Find(handle) != nullptr; }

void ShowWindow(WindowHandle handle) {
    if (IsDisplayLost()) return;
    if (NativeWindow* window = Find(handle)) SDL_ShowWindow(window->sdl);
}

void RaiseWindow(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    if (!window || IsDisplayLost()) return;
    // A minimized window would stay minimized if it were only shown and raised, so it is restored
    // first.
    if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window->sdl);
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
}

void HideWindow(WindowHandle handle) {
    if (IsDisplayLost()) return;
    if (NativeWindow* window = Find(handle)) SDL_HideWindow(window->sdl);
}

void RestoreWindow(WindowHandle handle) {
    if (NativeWindow* window = Find(handle)) SDL_RestoreWindow(window->sdl);
}

bool IsWindowVisible(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    return window && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
}

std::string GetWindowTitle(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    return window ? SDL_GetWindowTitle(window->sdl) : "";
}

bool GetClientSize(WindowHandle handle, int& width, int& height) {
    NativeWindow* window = Find(handle);
    if (!window) return false;
    width = window->clientWidth;
    height = window->clientHeight;
    return true;
}

void SetClientSize(WindowHandle handle, int width, int height) {
    NativeWindow* window = Find(handle);
    if (!window) return;
    window->clientWidth = width;
    window->clientHeight = height;
    // In full screen only the stored size changes. It reshapes the picture at once through
    // PresentationRect and reaches the SDL window when full screen ends.
    if (!window->fullscreen) SDL_SetWindowSize(window->sdl, width, height);
}

bool GetPresentationRect(WindowHandle handle, ScreenRect& rect) {
    NativeWindow* window = Find(handle);
    if (!window) return false;
    rect = PresentationRect(*window);
    return true;
}

bool SetWindowFullscreen(WindowHandle handle, bool fullscreen) {
    NativeWindow* window = Find(handle);
    if (!window || IsDisplayLost()) return false;
    // Only entering is tested; a window can leave full screen even if the window manager has since
    // gone.
    if (fullscreen && !CanShowFullscreen()) return false;
    // This mode keeps the desktop's resolution, which is why PresentationRect has to fit the
    // client's picture into the screen.
    SDL_SetWindowFullscreen(window->sdl, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window->fullscreen = fullscreen;
    // Leaving full screen, the window gets its client size back; not every
    // windowing system restores it by itself.
    if (!fullscreen) SDL_SetWindowSize(window->sdl, window->clientWidth, window->clientHeight);
    return true;
}

bool IsWindowFullscreen(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    return window && window->fullscreen;
}

bool GetWindowPosition(WindowHandle handle, int& x, int& y) {
    NativeWindow* window = Find(handle);
    if (!window) return false;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    return true;
}

void SetWindowPosition(WindowHandle handle, int x, int y) {
    if (NativeWindow* window = Find(handle)) SDL_SetWindowPosition(window->sdl, x, y);
}

FrameBorders GetFrameBorders(WindowHandle handle) {
    FrameBorders borders;
    NativeWindow* window = Find(handle);
    if (!window || window->fullscreen) return borders;
    if (SDL_GetWindowBordersSize(window->sdl, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0) {
        // Returns fresh borders, so nothing from the failed query gets out.
        return {};
    }
    return borders;
}

std::vector<MonitorInfo> GetMonitors() {
    std::vector<MonitorInfo> monitors;
    const int count = SDL_GetNumVideoDisplays();
    // Unreadable displays keep their place in the list, so a position in it equals SDL's display
    // index. A negative count, SDL's error, gives an empty list.
    for (int index = 0; index < count; ++index) monitors.push_back(ReadMonitor(index));
    return monitors;
}

bool GetWindowMonitor(WindowHandle handle, MonitorInfo& monitor) {
    NativeWindow* window = Find(handle);
    if (!window) return false;
    const int index = SDL_GetWindowDisplayIndex(window->sdl);
    if (index < 0) return false;
    monitor = ReadMonitor(index);
    return monitor.readable;
}

bool IsIconic(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    return window && window->iconic;
}

bool IsForegroundWindow(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    return window && window->focused;
}

void TrackMouseLeave(WindowHandle handle) {
    if (NativeWindow* window = Find(handle)) window->trackingLeave = true;
}

bool PeekMessage() {
    // Collects without removing anything; the answer is also true when only a quit message is
    // waiting.
    CollectEvents();
    return !State().queue.empty();
}

bool GetMessage(WindowMessage& message) {
    std::deque<WindowMessage>& queue = State().queue;
    while (queue.empty()) {
        SDL_Event event;
        // A signal or a lost display need not produce an SDL event, so the wait ends after 10 ms
        // at the latest and CollectEvents checks for both. The event taken by the wait is already
        // off SDL's queue and must be translated here.
        if (SDL_WaitEventTimeout(&event, 10)) Translate(event);
        CollectEvents();
    }
    message = queue.front();
    queue.pop_front();
    // The quit message is still handed over in the argument; only the result tells the loop to
    // stop.
    return message.type != WindowMessageType::Quit;
}

void DispatchMessage(const WindowMessage& message) {
    NativeWindow* window = Find(message.window);
    if (!window) return;
    // Runs before the handler, which therefore already sees the new state when it asks IsIconic or
    // IsForegroundWindow.
    if (!ApplyState(*window, message.type)) return;
    if (window->handler && window->handler->HandleWindowMessage(message)) return;
    // The handler may have destroyed the window, so from here on only the handle in the message is
    // used, not the pointer.
    DefaultProcessing(message);
}

void PostMessage(WindowHandle window, WindowMessageType type) { PostMessage({window, type}); }

void PostMessage(const WindowMessage& message) { State().queue.push_back(message); }

// Quit goes to the back of the queue, so messages posted earlier are still delivered first.
void PostQuitMessage() { State().queue.push_back({WindowHandle::None, WindowMessageType::Quit}); }

}  // namespace TarnEngine::Platform
