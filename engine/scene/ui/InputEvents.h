#pragma once
// The input events the user interface hands to its global listeners before
// any instance sees them, built on the stack for one routing pass.

#include <cstdint>

namespace TarnEngine {

enum EventType : int32_t { eEventMouseDown = 0, eEventMouseUp = 1, eEventKeyDown = 2, eEventKeyUp = 3 };

enum MouseButtons : int32_t { eMouseLeft = 0, eMouseRight = 1, eMouseMiddle = 2, eMouseButtonCount = 3 };

// Key-state flags of the mouse messages.
constexpr uint32_t kMouseFlagShift = 4;
constexpr uint32_t kMouseFlagControl = 8;

struct Event_Base {
    explicit Event_Base(int32_t eventType) : type(eventType) {}
    virtual ~Event_Base() = default;
    int32_t type;
};

struct Event_Key : Event_Base {
    Event_Key(int32_t eventType, uint16_t keyCode) : Event_Base(eventType), key(keyCode) {}
    uint16_t key;
};

struct Event_Mouse : Event_Base {
    using Event_Base::Event_Base;
    // The held flags after this event's change.
    bool left = false;
    bool right = false;
    bool middle = false;
    int32_t x = 0;
    int32_t y = 0;
    bool control = false;
    bool shift = false;
    MouseButtons button = eMouseLeft;
};

// Sees every key and mouse-button event first; not owned by the user interface.
class IEventListener {
public:
    virtual void OnEvent(const Event_Base& event) = 0;
    virtual ~IEventListener() = default;
};

// The key code as one 8-bit character: codes up to 0xFF are the character of
// that value whatever the C library's locale; larger codes have none.
bool KeyCodeToChar(uint16_t keyCode, char& out);

}  // namespace TarnEngine
