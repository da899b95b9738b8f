#pragma once
// Input events of the windowing system as a test pushes them into its queue.

#include <SDL.h>

#include <initializer_list>

#include "engine/platform/Window.h"

namespace TarnEngine::Platform::Testing {

inline SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 modifiers, bool repeat = false) {
    SDL_Event event{};
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    return event;
}
inline SDL_Event Down(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) { return Key(SDL_KEYDOWN, key, modifiers); }
inline SDL_Event Repeat(SDL_Keycode key, Uint16 modifiers) { return Key(SDL_KEYDOWN, key, modifiers, true); }
inline SDL_Event Up(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) { return Key(SDL_KEYUP, key, modifiers); }

inline SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.text.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    return event;
}

inline SDL_Event Button(Uint32 type, Uint8 button, int x = 0, int y = 0) {
    SDL_Event event{};
    event.button.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}
inline SDL_Event Press(Uint8 button) { return Button(SDL_MOUSEBUTTONDOWN, button); }
inline SDL_Event Release(Uint8 button) { return Button(SDL_MOUSEBUTTONUP, button); }

inline SDL_Event Motion(int x, int y) {
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

inline SDL_Event WindowEvent(Uint8 which) {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.event = which;
    return event;
}

// Queues the events for the window, in order.
inline void Push(WindowHandle window, std::initializer_list<SDL_Event> events) {
    for (SDL_Event event : events) {
        // Every event kind here keeps its window id at the same place.
        event.window.windowID = Uint32(window);
        SDL_PushEvent(&event);
    }
}

// Lets go of whatever keys and buttons earlier events left held.
inline void ReleaseEverything(WindowHandle window) {
    Push(window, {Up(SDLK_LCTRL), Release(SDL_BUTTON_LEFT), Release(SDL_BUTTON_RIGHT), Release(SDL_BUTTON_MIDDLE)});
}

inline void DispatchMessages() {
    WindowMessage message;
    while (PeekMessage() && GetMessage(message)) DispatchMessage(message);
}

}  // namespace TarnEngine::Platform::Testing
