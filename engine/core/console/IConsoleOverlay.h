#pragma once
// A page the console shows over its movie (the print buffer is one), drawn on
// the movie's canvas and given the clicks no selector took.

#include <cstdint>

#include "engine/core/base/StringT.h"
#include "engine/render/math/Rect.h"

namespace TarnEngine {

class Console;
class Instance_Movie;
class UserInterface;

// The three mouse values the user interface hands the console.
struct ConsoleMouse {
    TPoint<int32_t> position;
    uint32_t flags = 0;
    int32_t button = 0;
};

class IConsoleOverlay {
public:
    virtual ~IConsoleOverlay() = default;
    virtual WString GetName() const = 0;
    // Draws the page inside the rectangle on the movie's canvas.
    virtual void Draw(UserInterface& ui, Instance_Movie& movie, const RectF& rect) = 0;
    // True when the page took the click.
    virtual bool OnMouseDown(UserInterface& ui, Instance_Movie& movie, const ConsoleMouse& mouse) = 0;
    virtual bool OnMouseUp(UserInterface& ui, Instance_Movie& movie, const ConsoleMouse& mouse) = 0;
    virtual void OnActivate(UserInterface& ui, Instance_Movie& movie) = 0;
    virtual void OnDeactivate(UserInterface& ui, Instance_Movie& movie) = 0;
};

// The "log" page: the newest lines of the print buffer over half-transparent black.
class ConsoleOverlayPrintBuffer : public IConsoleOverlay {
public:
    static constexpr size_t kShownLines = 60;

    explicit ConsoleOverlayPrintBuffer(const Console& console) : m_console(console) {}
    WString GetName() const override { return u"log"; }
    void Draw(UserInterface& ui, Instance_Movie& movie, const RectF& rect) override;
    bool OnMouseDown(UserInterface&, Instance_Movie&, const ConsoleMouse&) override { return false; }
    bool OnMouseUp(UserInterface&, Instance_Movie&, const ConsoleMouse&) override { return false; }
    void OnActivate(UserInterface&, Instance_Movie&) override {}
    void OnDeactivate(UserInterface&, Instance_Movie&) override {}

private:
    const Console& m_console;
};

}  // namespace TarnEngine
