#pragma once
// The receiver of the main window's input: the user interface implements it
// and the engine manager hands it to the window.

#include <cstdint>

namespace TarnEngine {

// Virtual-key codes of the editing keys.
enum VirtualKey : uint16_t {
    kKeyEnd = 0x23,
    kKeyHome = 0x24,
    kKeyLeft = 0x25,
    kKeyUp = 0x26,
    kKeyRight = 0x27,
    kKeyDown = 0x28,
    kKeyDelete = 0x2E,
};

class IUserInputHandler {
public:
    // A key went down (repeats included) or up; the Windows virtual-key code.
    virtual void OnKeyDown(uint16_t virtualKey) = 0;
    virtual void OnKeyUp(uint16_t virtualKey) = 0;
    // One UTF-16 unit of typed text.
    virtual void OnChar(char16_t character) = 0;
    // Button 0 left, 1 right, 2 middle; key flags as the window's mouse
    // messages carry them (4 Shift, 8 Ctrl).
    virtual void OnMouseDown(int32_t button, uint32_t keyFlags) = 0;
    virtual void OnMouseUp(int32_t button, uint32_t keyFlags) = 0;
    // The mouse position in window client pixels.
    virtual void OnMouseMove(int32_t x, int32_t y) = 0;
    // The mouse left the window.
    virtual void OnMouseLeave() = 0;
    // A button-up for every button still held; the window lost the mouse.
    virtual void ReleaseMouseButtons() = 0;

protected:
    ~IUserInputHandler() = default;
};

}  // namespace TarnEngine
