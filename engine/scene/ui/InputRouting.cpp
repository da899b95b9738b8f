// How the window's keys and mouse reach the global listeners, the key-input
// movies and the hovered movies: handlers first, then the scripts' methods.
// Handlers and scripts may create and delete instances meanwhile, so every
// pass works on a copy of its list and checks each instance before each call.

#include <cmath>

#include "engine/core/console/Console.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/ui/WeakLists.h"

namespace TarnEngine {

namespace {

// Lua methods of the hovered movies, by button.
constexpr const char* kDownMethods[eMouseButtonCount] = {"OnLeftMouseDown", "OnRightMouseDown", "OnMiddleMouseDown"};
constexpr const char* kUpMethods[eMouseButtonCount] = {"OnLeftMouseUp", "OnRightMouseUp", "OnMiddleMouseUp"};
constexpr const char* kUpOutsideMethods[eMouseButtonCount] = {"OnLeftMouseUpOutside", "OnRightMouseUpOutside",
                                                              "OnMiddleMouseUpOutside"};

bool IsButton(int32_t button) { return button >= 0 && button < eMouseButtonCount; }

// The event handler of the instance's movie; an instance that is no movie has none.
IInstanceEventHandler* HandlerOf(Instance_Base* instance) {
    auto* movie = DynamicCast<Instance_Movie>(instance);
    return movie ? movie->GetEventHandler() : nullptr;
}

void CallLua(const WeakRef<Instance_Base>& instance, const char* method) {
    if (Instance_Base* alive = instance.Get()) alive->GetLuaTable().CallMethod(method);
}

}  // namespace

bool KeyCodeToChar(uint16_t keyCode, char& out) {
    if (keyCode > 0xFF) return false;
    out = static_cast<char>(static_cast<uint8_t>(keyCode));
    return true;
}

TPoint<int32_t> UserInterface::ScreenToLayout(int32_t x, int32_t y, int32_t offsetX, int32_t offsetY, float scale) {
    if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;
    return {static_cast<int32_t>(static_cast<float>(x - offsetX) / scale),
            static_cast<int32_t>(static_cast<float>(y - offsetY) / scale)};
}

// While the console shows, typed text goes to its input line; the character
// of the key that shows or hides it goes nowhere.
void UserInterface::OnChar(char16_t character) {
    if (m_consoleCharacterDue) {
        m_consoleCharacterDue = false;
        return;
    }
    if (Console* console = GetShownConsole()) {
        console->TypeCharacter(character);
        return;
    }
    DropExpiredKeyHandlers();
    const std::vector<WeakRef<Instance_Base>> handlers = m_keyHandlers;
    for (const WeakRef<Instance_Base>& entry : handlers) {
        if (IInstanceEventHandler* handler = HandlerOf(entry.Get())) handler->OnChar(entry, character);
    }
}

// The console key, when there is a console, and every key while the console
// shows are the console's: the game hears none of them.
void UserInterface::OnKeyDown(uint16_t keyCode) {
    // A key that types nothing (a dead key) leaves no character due.
    m_consoleCharacterDue = false;
    if (m_console && keyCode == kConsoleKey) {
        ShowConsole(!m_console->IsVisible());
        m_consoleCharacterDue = true;
        return;
    }
    if (Console* console = GetShownConsole()) {
        console->PressKey(keyCode);
        return;
    }
    for (const WeakRef<Instance_Base>& entry : BeginKeyRouting(Event_Key(eEventKeyDown, keyCode))) {
        char character = 0;
        if (KeyCodeToChar(keyCode, character)) {
            if (Instance_Base* alive = entry.Get()) alive->GetLuaTable().CallMethod("OnCharDown", AString(1, character));
            if (Instance_Base* alive = entry.Get()) alive->GetLuaTable().CallMethod("OnKeyDown", int32_t(keyCode));
        }
        if (IInstanceEventHandler* handler = HandlerOf(entry.Get())) handler->OnKeyDown(entry, keyCode);
    }
}

// Scripts hear the key up as a one-character string, not as the code.
void UserInterface::OnKeyUp(uint16_t keyCode) {
    if (m_console && (keyCode == kConsoleKey || m_console->IsVisible())) return;
    for (const WeakRef<Instance_Base>& entry : BeginKeyRouting(Event_Key(eEventKeyUp, keyCode))) {
        char character = 0;
        const AString text = KeyCodeToChar(keyCode, character) ? AString(1, character) : AString();
        if (Instance_Base* alive = entry.Get()) alive->GetLuaTable().CallMethod("OnKeyUp", text);
        if (IInstanceEventHandler* handler = HandlerOf(entry.Get())) handler->OnKeyUp(entry, keyCode);
    }
}

void UserInterface::NotifyListeners(const Event_Base& event) {
    const std::vector<IEventListener*> listeners = m_listeners;
    for (IEventListener* listener : listeners) listener->OnEvent(event);
}

std::vector<WeakRef<Instance_Base>> UserInterface::BeginKeyRouting(const Event_Key& event) {
    NotifyListeners(event);
    DropExpiredKeyHandlers();
    return m_keyHandlers;
}

void UserInterface::SendMouseEvent(int32_t type, int32_t button, uint32_t keyFlags) {
    Event_Mouse event(type);
    event.left = m_held[eMouseLeft];
    event.right = m_held[eMouseRight];
    event.middle = m_held[eMouseMiddle];
    event.x = m_mouseX;
    event.y = m_mouseY;
    event.control = (keyFlags & kMouseFlagControl) != 0;
    event.shift = (keyFlags & kMouseFlagShift) != 0;
    event.button = static_cast<MouseButtons>(button);
    NotifyListeners(event);
}

// A second press of a held button is ignored; Ctrl with the right button
// describes the instance on the console instead of clicking it.
void UserInterface::OnMouseDown(int32_t button, uint32_t keyFlags) {
    if (!IsButton(button)) return;
    if (Console* console = GetShownConsole()) {
        if (console->HandleMouseDown(*this, {{m_mouseX, m_mouseY}, keyFlags, button})) return;
    }
    UpdateHover(false);
    if (m_held[button]) return;
    m_held[button] = true;
    SendMouseEvent(eEventMouseDown, button, keyFlags);
    const bool inspect = button == eMouseRight && (keyFlags & kMouseFlagControl) != 0;
    DropDead(m_hoverList);
    const HitList hovered = m_hoverList;
    for (const WeakRef<Instance_Movie>& entry : hovered) {
        Instance_Movie* movie = entry.Get();
        if (!movie || !movie->GetInputEnabled()) continue;
        if (inspect) {
            if (m_console) movie->Inspect(*m_console);
            continue;
        }
        const WeakRef<Instance_Base> sender(movie);
        if (IInstanceEventHandler* handler = movie->GetEventHandler()) handler->OnMouseDown(sender, button);
        for (int32_t held = 0; held < eMouseButtonCount; ++held) {
            if (m_held[held]) CallLua(sender, kDownMethods[held]);
        }
    }
}

// An up without its down is ignored; instances the mouse left while the
// button was held hear an up outside.
void UserInterface::OnMouseUp(int32_t button, uint32_t keyFlags) {
    if (!IsButton(button)) return;
    UpdateHover(false);
    if (!m_held[button]) return;
    m_held[button] = false;
    SendMouseEvent(eEventMouseUp, button, keyFlags);
    GetLuaTable().CallMethod("OnMouseUp", button);
    if (button == eMouseRight && (keyFlags & kMouseFlagControl) != 0) {
        m_leaveLists[button].clear();
        return;
    }
    DropDead(m_hoverList);
    const HitList hovered = m_hoverList;
    for (const WeakRef<Instance_Movie>& entry : hovered) {
        Instance_Movie* movie = entry.Get();
        if (!movie) continue;
        const WeakRef<Instance_Base> sender(movie);
        if (IInstanceEventHandler* handler = movie->GetEventHandler(); handler && movie->GetInputEnabled())
            handler->OnMouseUp(sender, button);
        CallLua(sender, kUpMethods[button]);
    }
    const HitList left = std::move(m_leaveLists[button]);
    m_leaveLists[button].clear();
    for (const WeakRef<Instance_Movie>& entry : left) {
        Instance_Movie* movie = entry.Get();
        if (!movie) continue;
        const WeakRef<Instance_Base> sender(movie);
        if (IInstanceEventHandler* handler = movie->GetEventHandler(); handler && movie->GetInputEnabled())
            handler->OnMouseUpOutside(sender, button);
        CallLua(sender, kUpOutsideMethods[button]);
    }
}

void UserInterface::OnMouseMove(int32_t x, int32_t y) {
    const Renderer* renderer = Renderer::GetInstance();
    const TPoint<int32_t> layout =
        renderer ? ScreenToLayout(x, y, renderer->GetViewportOffsetX(), renderer->GetViewportOffsetY(),
                                  renderer->GetViewportScale())
                 : TPoint<int32_t>(x, y);
    m_mouseX = layout.x;
    m_mouseY = layout.y;
    UpdateHover(false);
    UpdateSystemCursor();
    m_mouseInside = true;
}

void UserInterface::OnMouseLeave() {
    UpdateHover(true);
    m_mouseInside = false;
    ShowSystemCursor(true);
}

void UserInterface::ReleaseMouseButtons() {
    for (int32_t button = 0; button < eMouseButtonCount; ++button) {
        if (m_held[button]) OnMouseUp(button, 0);
    }
}

}  // namespace TarnEngine
