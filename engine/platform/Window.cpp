#include "engine/platform/Window.h"

#include "engine/platform/Window_impl.h"

#include <SDL.h>
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <deque>
#include <map>

namespace TarnEngine::Platform {
namespace {

struct NativeWindow {
    SDL_Window* sdl = nullptr;
    IWindowHandler* handler = nullptr;
    bool iconic = false;
    bool focused = false;
    bool destroying = false;
};

// Set by the signal handler, which may do nothing else safely; the message
// pump turns it into a close request.
std::atomic<bool> g_closeSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnCloseSignal(int) { g_closeSignalled.store(true); }

struct Windowing {
    ~Windowing() {
        if (!videoStarted) return;
        for (auto& [handle, window] : windows) SDL_DestroyWindow(window.sdl);
        SDL_Quit();
    }

    // Ordered by handle, which grows with every window made: the first entry
    // is the main window.
    std::map<WindowHandle, NativeWindow> windows;
    std::deque<WindowMessage> queue;
    bool videoStarted = false;
};

Windowing& State() {
    static Windowing windowing;
    return windowing;
}

NativeWindow* Find(WindowHandle handle) {
    auto found = State().windows.find(handle);
    return found == State().windows.end() ? nullptr : &found->second;
}

void InstallCloseSignals() {
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A parent may have started us with these signals blocked; one that is
    // already pending is delivered now and becomes a close request.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

void PostCloseToMainWindow() {
    const auto& windows = State().windows;
    if (windows.empty()) PostQuitMessage();
    else PostMessage(windows.begin()->first, WindowMessageType::Close);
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
};

void Translate(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        PostCloseToMainWindow();
        return;
    }
    if (event.type != SDL_WINDOWEVENT) return;
    for (const WindowEventMessage& entry : kWindowEventMessages) {
        if (entry.event == event.window.event) {
            PostMessage(WindowHandle{event.window.windowID}, entry.type);
            return;
        }
    }
}

void CollectEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event);
    if (g_closeSignalled.exchange(false)) PostCloseToMainWindow();
}

void ApplyState(NativeWindow& window, WindowMessageType type) {
    switch (type) {
        case WindowMessageType::Minimize: window.iconic = true; break;
        case WindowMessageType::Restore: window.iconic = false; break;
        case WindowMessageType::Activate: window.focused = true; break;
        case WindowMessageType::Deactivate: window.focused = false; break;
        default: break;
    }
}

}  // namespace

bool RegisterWindowClass() {
    Windowing& windowing = State();
    if (windowing.videoStarted) return true;
    // The engine answers these itself: signals become close requests, and
    // closing the last window is a close request like any other.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    windowing.videoStarted = true;
    InstallCloseSignals();
    return true;
}

WindowHandle CreateWindow(const char* utf8Title, int x, int y, int width, int height,
                          IWindowHandler* handler, bool openGL) {
    if (!State().videoStarted) return WindowHandle::None;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (openGL) {
        SetGLPixelFormat();
        flags |= SDL_WINDOW_OPENGL;
    }
    SDL_Window* sdl = SDL_CreateWindow(utf8Title, x, y, width, height, flags);
    if (!sdl) return WindowHandle::None;
    if (openGL) KeepGLLibraryLoaded();
    const WindowHandle handle{SDL_GetWindowID(sdl)};
    NativeWindow& window = State().windows[handle];
    window.sdl = sdl;
    window.handler = handler;
    const Uint32 state = SDL_GetWindowFlags(sdl);
    window.iconic = (state & SDL_WINDOW_MINIMIZED) != 0;
    window.focused = (state & SDL_WINDOW_INPUT_FOCUS) != 0;
    return handle;
}

void DestroyWindow(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    if (!window || window->destroying) return;
    window->destroying = true;
    if (window->handler) window->handler->HandleWindowMessage({handle, WindowMessageType::Destroy});
    window = Find(handle);
    SDL_DestroyWindow(window->sdl);
    State().windows.erase(handle);
}

bool IsWindow(WindowHandle handle) { return Find(handle) != nullptr; }

SDL_Window* FindSdlWindow(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    return window ? window->sdl : nullptr;
}

void ShowWindow(WindowHandle handle) {
    if (NativeWindow* window = Find(handle)) SDL_ShowWindow(window->sdl);
}

void RaiseWindow(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    if (!window) return;
    if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window->sdl);
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
}

void HideWindow(WindowHandle handle) {
    if (NativeWindow* window = Find(handle)) SDL_HideWindow(window->sdl);
}

bool IsWindowVisible(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    return window && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
}

bool GetClientSize(WindowHandle handle, int& width, int& height) {
    NativeWindow* window = Find(handle);
    if (!window) return false;
    SDL_GetWindowSize(window->sdl, &width, &height);
    return true;
}

bool IsIconic(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    return window && window->iconic;
}

bool IsForegroundWindow(WindowHandle handle) {
    NativeWindow* window = Find(handle);
    return window && window->focused;
}

bool PeekMessage() {
    CollectEvents();
    return !State().queue.empty();
}

bool GetMessage(WindowMessage& message) {
    std::deque<WindowMessage>& queue = State().queue;
    while (queue.empty()) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 10)) Translate(event);
        CollectEvents();
    }
    message = queue.front();
    queue.pop_front();
    return message.type != WindowMessageType::Quit;
}

void DispatchMessage(const WindowMessage& message) {
    NativeWindow* window = Find(message.window);
    if (!window) return;
    ApplyState(*window, message.type);
    if (window->handler && window->handler->HandleWindowMessage(message)) return;
    if (message.type == WindowMessageType::Close) DestroyWindow(message.window);
}

void PostMessage(WindowHandle window, WindowMessageType type) {
    State().queue.push_back({window, type});
}

void PostQuitMessage() { State().queue.push_back({WindowHandle::None, WindowMessageType::Quit}); }

}  // namespace TarnEngine::Platform
