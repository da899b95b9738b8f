// Keyboard and mouse input of the windowing layer: events become the
// messages a Windows window procedure receives, keys as virtual-key codes
// and typed text as UTF-16 units.

#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

#include "engine/platform/Window.h"
#include "engine/platform/Window_impl.h"

namespace TarnEngine::Platform {
namespace {

// These codes get names because the key table shares them with the character table or with the
// system key rules below, and the values must agree.
constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_MENU = 0x12;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_F10 = 0x79;

// One row names a run of consecutive keys that map onto consecutive codes.
struct VirtualKeyRun {
    // The run includes both ends, so a single key has first equal to last. SDL's codes from first
    // to last must be consecutive, since the mapping adds the distance from first to firstCode.
    SDL_Keycode first;
    SDL_Keycode last;
    uint16_t firstCode;
};

// Left and right Shift, Ctrl and Alt share one code per pair, as do the main and keypad Enter, so
// handlers can't tell them apart. Keypad 0 has its own row because SDL numbers it after keypad 9,
// while its virtual-key code comes before that of keypad 1.
constexpr VirtualKeyRun kVirtualKeys[] = {
    {SDLK_a, SDLK_z, 'A'},
    {SDLK_0, SDLK_9, '0'},
    {SDLK_F1, SDLK_F12, 0x70},
    {SDLK_F13, SDLK_F24, 0x7C},
    {SDLK_KP_1, SDLK_KP_9, 0x61},
    {SDLK_KP_0, SDLK_KP_0, 0x60},
    {SDLK_BACKSPACE, SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, SDLK_CLEAR, 0x0C},
    {SDLK_RETURN, SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, SDLK_LSHIFT, 0x10},
    {SDLK_RSHIFT, SDLK_RSHIFT, 0x10},
    {SDLK_LCTRL, SDLK_LCTRL, 0x11},
    {SDLK_RCTRL, SDLK_RCTRL, 0x11},
    {SDLK_LALT, SDLK_LALT, VK_MENU},
    {SDLK_RALT, SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, SDLK_PAUSE, 0x13},
    {SDLK_CAPSLOCK, SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, SDLK_SPACE, 0x20},
    {SDLK_PAGEUP, SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, SDLK_PAGEDOWN, 0x22},
    {SDLK_END, SDLK_END, 0x23},
    {SDLK_HOME, SDLK_HOME, 0x24},
    {SDLK_LEFT, SDLK_LEFT, 0x25},
    {SDLK_UP, SDLK_UP, 0x26},
    {SDLK_RIGHT, SDLK_RIGHT, 0x27},
    {SDLK_DOWN, SDLK_DOWN, 0x28},
    {SDLK_SELECT, SDLK_SELECT, 0x29},
    {SDLK_PRINTSCREEN, SDLK_PRINTSCREEN, 0x2C},
    {SDLK_INSERT, SDLK_INSERT, 0x2D},
    {SDLK_DELETE, SDLK_DELETE, 0x2E},
    {SDLK_HELP, SDLK_HELP, 0x2F},
    {SDLK_LGUI, SDLK_LGUI, 0x5B},
    {SDLK_RGUI, SDLK_RGUI, 0x5C},
    {SDLK_APPLICATION, SDLK_APPLICATION, 0x5D},
    {SDLK_SLEEP, SDLK_SLEEP, 0x5F},
    {SDLK_KP_MULTIPLY, SDLK_KP_MULTIPLY, 0x6A},
    {SDLK_KP_PLUS, SDLK_KP_PLUS, 0x6B},
    {SDLK_KP_MINUS, SDLK_KP_MINUS, 0x6D},
    {SDLK_KP_PERIOD, SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, SDLK_KP_DIVIDE, 0x6F},
    {SDLK_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 0x90},
    {SDLK_SCROLLLOCK, SDLK_SCROLLLOCK, 0x91},
    {SDLK_SEMICOLON, SDLK_SEMICOLON, 0xBA},
    {SDLK_EQUALS, SDLK_EQUALS, 0xBB},
    {SDLK_COMMA, SDLK_COMMA, 0xBC},
    {SDLK_MINUS, SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, SDLK_PERIOD, 0xBE},
    {SDLK_SLASH, SDLK_SLASH, 0xBF},
    {SDLK_BACKQUOTE, SDLK_BACKQUOTE, 0xC0},
    {SDLK_LEFTBRACKET, SDLK_LEFTBRACKET, 0xDB},
    {SDLK_BACKSLASH, SDLK_BACKSLASH, 0xDC},
    {SDLK_RIGHTBRACKET, SDLK_RIGHTBRACKET, 0xDD},
    {SDLK_QUOTE, SDLK_QUOTE, 0xDE},
};

// Finds the run holding the key and keeps its offset within it: SDLK_c lies 2 past SDLK_a, giving
// 'A' + 2 = 'C'. A key outside the table gives 0, which TranslateKey takes as no key to report.
uint16_t VirtualKeyOf(SDL_Keycode key) {
    for (const VirtualKeyRun& run : kVirtualKeys) {
        if (key >= run.first && key <= run.last) return uint16_t(run.firstCode + (key - run.first));
    }
    return 0;
}

struct KeyCharacterEntry {
    uint16_t virtualKey;
    char16_t character;
};

// Keys whose characters the text input never delivers.
constexpr KeyCharacterEntry kKeyCharacters[] = {
    {VK_BACK, u'\b'},
    {VK_TAB, u'\t'},
    {VK_RETURN, u'\r'},
    {VK_ESCAPE, u'\x1B'},
};

// With Alt held (and Ctrl not, which would make it AltGr), keys and their
// characters belong to the window's menu, not to the game.
bool IsAltMenuState(uint16_t modifiers) { return (modifiers & KMOD_ALT) && !(modifiers & KMOD_CTRL); }

// Alt needs its own test because SDL updates the modifiers before it sends the event: when the
// last Alt key is released, KMOD_ALT is already gone and IsAltMenuState would make it a plain
// KeyUp. F10 counts as a system key whatever modifiers are held.
bool IsSystemKey(uint16_t virtualKey, uint16_t modifiers) {
    if (virtualKey == VK_F10) return true;
    if (virtualKey == VK_MENU) return !(modifiers & KMOD_CTRL);
    return IsAltMenuState(modifiers);
}

// The held buttons are stored as KeyFlags bits already, so only the modifiers need translating.
// The left button with Ctrl held gives 0x01 | 0x08 = 0x09.
uint32_t KeyFlagsNow() {
    const Windowing& state = State();
    uint32_t flags = state.buttons;
    if (state.modifiers & KMOD_SHIFT) flags |= KeyFlagShift;
    if (state.modifiers & KMOD_CTRL) flags |= KeyFlagControl;
    return flags;
}

void TranslateKey(const SDL_KeyboardEvent& event) {
    // Stored before the early return below, so that even a key without a virtual-key code
    // refreshes the modifiers that later text and mouse events rely on.
    State().modifiers = event.keysym.mod;
    const uint16_t virtualKey = VirtualKeyOf(event.keysym.sym);
    if (virtualKey == 0) return;
    const bool down = event.type == SDL_KEYDOWN;
    const bool system = IsSystemKey(virtualKey, event.keysym.mod);
    using M = WindowMessageType;
    const M type = down ? (system ? M::SysKeyDown : M::KeyDown) : (system ? M::SysKeyUp : M::KeyUp);
    const WindowHandle window{event.windowID};
    PostMessage({window, type, virtualKey, event.repeat ? KeyRepeat : 0u});
    // Only a plain key down makes a character, and it is queued right behind its key message:
    // Enter posts KeyDown 0x0D, then Char '\r'. Repeats of a held key post the character again
    // too.
    if (!down || system) return;
    if (const char16_t character = KeyCharacter(virtualKey)) PostMessage({window, M::Char, character});
}

// Text events carry no modifiers, so the state left by the last key event decides whether the text
// belongs to the menu and is dropped.
void TranslateText(const SDL_TextInputEvent& event) {
    if (IsAltMenuState(State().modifiers)) return;
    const size_t length = strnlen(event.text, sizeof event.text);
    // The extra byte takes the terminating zero through the conversion, and the loop below stops
    // at it. Naming the byte order keeps a byte order mark from being posted as typed text.
    char* units = SDL_iconv_string("UTF-16LE", "UTF-8", event.text, length + 1);
    if (!units) return;
    // Each unit becomes its own message, so a character beyond U+FFFF arrives as two: U+1F600
    // posts 0xD83D, then 0xDE00. Empty text posts nothing.
    for (size_t offset = 0;; offset += 2) {
        char16_t unit;
        std::memcpy(&unit, units + offset, sizeof unit);
        if (unit == 0) break;
        PostMessage({WindowHandle{event.windowID}, WindowMessageType::Char, unit});
    }
    SDL_free(units);
}

struct MouseButtonEntry {
    Uint8 sdlButton;
    uint32_t index;
    uint32_t flag;
};

// Other buttons, such as the side buttons, match no row: they post no message and leave the held
// buttons unchanged.
constexpr MouseButtonEntry kMouseButtons[] = {
    {SDL_BUTTON_LEFT, 0, KeyFlagLeftButton},
    {SDL_BUTTON_RIGHT, 1, KeyFlagRightButton},
    {SDL_BUTTON_MIDDLE, 2, KeyFlagMiddleButton},
};

// When the window is not found, the message keeps its handle and the position stays 0, 0.
WindowMessage MouseMessage(Uint32 windowId, WindowMessageType type, int x, int y) {
    WindowMessage message{WindowHandle{windowId}, type};
    if (const NativeWindow* window = Find(message.window)) ToClient(*window, x, y, message.x, message.y);
    return message;
}

void TranslateMotion(const SDL_MouseMotionEvent& event) {
    WindowMessage message = MouseMessage(event.windowID, WindowMessageType::MouseMove, event.x, event.y);
    message.param = KeyFlagsNow();
    PostMessage(message);
}

void TranslateButton(const SDL_MouseButtonEvent& event) {
    for (const MouseButtonEntry& entry : kMouseButtons) {
        if (entry.sdlButton != event.button) continue;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        uint32_t& buttons = State().buttons;
        // The change is stored before KeyFlagsNow reads it, so a press includes its own button and
        // a release does not. With left held, pressing right gives 0x03; releasing left then gives
        // 0x02.
        buttons = down ? (buttons | entry.flag) : (buttons & ~entry.flag);
        using M = WindowMessageType;
        WindowMessage message = MouseMessage(event.windowID, down ? M::ButtonDown : M::ButtonUp, event.x, event.y);
        message.code = entry.index;
        message.param = KeyFlagsNow();
        PostMessage(message);
        return;
    }
}

// The few entry points of the X11 client library, looked up at run time so
// that the program runs where no X server or library exists.
using XDisplay = struct _XDisplay;
using XKeySym = unsigned long;
using XOpenDisplayFn = XDisplay* (*)(const char*);
using XCloseDisplayFn = int (*)(XDisplay*);
using XQueryKeymapFn = int (*)(XDisplay*, char[32]);
using XKeysymToKeycodeFn = unsigned char (*)(XDisplay*, XKeySym);

constexpr XKeySym XK_Shift_L = 0xFFE1;
constexpr XKeySym XK_Shift_R = 0xFFE2;
constexpr XKeySym XK_Control_L = 0xFFE3;
constexpr XKeySym XK_Control_R = 0xFFE4;

// The pointers lead into the loaded library, so they hold only until it is closed. Query calls
// them unchecked and may run only after Bind returned true.
struct X11Keyboard {
    XOpenDisplayFn openDisplay = nullptr;
    XCloseDisplayFn closeDisplay = nullptr;
    XQueryKeymapFn queryKeymap = nullptr;
    XKeysymToKeycodeFn keysymToKeycode = nullptr;

    bool Bind(void* library) {
        openDisplay = reinterpret_cast<XOpenDisplayFn>(dlsym(library, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<XCloseDisplayFn>(dlsym(library, "XCloseDisplay"));
        queryKeymap = reinterpret_cast<XQueryKeymapFn>(dlsym(library, "XQueryKeymap"));
        keysymToKeycode = reinterpret_cast<XKeysymToKeycodeFn>(dlsym(library, "XKeysymToKeycode"));
        return openDisplay && closeDisplay && queryKeymap && keysymToKeycode;
    }

    // Opens a connection of its own to the default display, so it depends on neither SDL's video
    // nor a window. Without a display, no key counts as held.
    ModifierKeys Query() const {
        XDisplay* display = openDisplay(nullptr);
        if (!display) return {};
        // One bit per keycode, 256 in all, with the lowest bit of each byte first.
        char keymap[32] = {};
        queryKeymap(display, keymap);
        auto held = [&](XKeySym symbol) {
            const unsigned char code = keysymToKeycode(display, symbol);
            // Keycode 0 means the keyboard has no key for this symbol. Keycode 50 would be found
            // in byte 50 / 8 = 6 under the mask 1 << 2.
            return code != 0 && (keymap[code / 8] & (1 << (code % 8))) != 0;
        };
        const ModifierKeys keys{held(XK_Shift_L) || held(XK_Shift_R), held(XK_Control_L) || held(XK_Control_R)};
        closeDisplay(display);
        return keys;
    }
};

}  // namespace

char16_t KeyCharacter(uint32_t virtualKey) {
    for (const KeyCharacterEntry& entry : kKeyCharacters) {
        if (entry.virtualKey == virtualKey) return entry.character;
    }
    return 0;
}

// True means the event was an input event, even if it posted nothing, as with an unmapped key.
bool TranslateInput(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: TranslateKey(event.key); return true;
        case SDL_TEXTINPUT: TranslateText(event.text); return true;
        case SDL_MOUSEMOTION: TranslateMotion(event.motion); return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: TranslateButton(event.button); return true;
        default: return false;
    }
}

// The handle only decides whether capture starts; SDL_CaptureMouse itself takes no window.
void SetCapture(WindowHandle window) {
    if (Find(window)) SDL_CaptureMouse(SDL_TRUE);
}

void ReleaseCapture() { SDL_CaptureMouse(SDL_FALSE); }

bool GetCursorPosition(WindowHandle handle, bool client, int& x, int& y) {
    NativeWindow* window = Find(handle);
    if (!window) return false;
    SDL_GetGlobalMouseState(&x, &y);
    if (!client) return true;
    int left = 0;
    int top = 0;
    // Both positions are in screen pixels, so their difference is the position inside the window:
    // a mouse at 500, 400 over a window at 300, 250 gives 200, 150. ToClient then turns that into
    // client coordinates.
    SDL_GetWindowPosition(window->sdl, &left, &top);
    int32_t clientX = 0;
    int32_t clientY = 0;
    ToClient(*window, x - left, y - top, clientX, clientY);
    x = clientX;
    y = clientY;
    return true;
}

void ReleaseCursorClip() {
    if (SDL_Window* grabbed = SDL_GetGrabbedWindow()) SDL_SetWindowGrab(grabbed, SDL_FALSE);
}

// The count starts at 0, with the cursor visible, and lasts for the whole run. Calls must balance:
// two hides bring it to -2, and one show only to -1, which still leaves the cursor hidden.
int ShowCursor(bool show) {
    static int count = 0;
    count += show ? 1 : -1;
    SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return count;
}

ModifierKeys GetHeldModifierKeys() {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library) return {};
    X11Keyboard keyboard;
    const ModifierKeys keys = keyboard.Bind(library) ? keyboard.Query() : ModifierKeys{};
    // Closed only after Query has returned, since its calls run inside the library; the result is
    // plain values and outlives it.
    dlclose(library);
    return keys;
}

}  // namespace TarnEngine::Platform
