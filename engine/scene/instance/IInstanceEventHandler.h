#pragma once
// The interface through which a movie reports input, timeline and life-cycle
// events to the code that owns it (screens and widgets are their own
// handlers). A movie holds at most one handler and never owns it. Every
// operation receives the sending movie; the defaults do nothing, except
// AcceptsHit, which answers the sender's eating-mouse flag.

#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"

namespace TarnEngine {

class Instance_Base;

class IInstanceEventHandler {
public:
    virtual ~IInstanceEventHandler() = default;

    // True makes the sender the last hovered movie: nothing behind it is hovered.
    virtual bool AcceptsHit(WeakRef<Instance_Base> sender);
    // The queued frame-changed event was delivered.
    virtual void OnFrameChanged(WeakRef<Instance_Base> sender) { IgnoreEvent(sender); }
    // A character key (UTF-16 unit widened).
    virtual void OnChar(WeakRef<Instance_Base> sender, int32_t character) { IgnoreEvent2(sender, character); }
    virtual void OnKeyDown(WeakRef<Instance_Base> sender, int32_t key) { IgnoreEvent2(sender, key); }
    virtual void OnKeyUp(WeakRef<Instance_Base> sender, int32_t key) { IgnoreEvent2(sender, key); }
    // The timeline applied a labelled frame.
    virtual void OnLabelHit(WeakRef<Instance_Base> sender, const WString& label) { IgnoreEvent(sender); }
    // Once, after the movie was created and its first frame applied.
    virtual void OnLoad(WeakRef<Instance_Base> sender) { IgnoreEvent(sender); }
    // Mouse buttons: 0 left, 1 right, 2 middle.
    virtual void OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) { IgnoreEvent2(sender, button); }
    virtual void OnMouseEnter(WeakRef<Instance_Base> sender) { IgnoreEvent(sender); }
    virtual void OnMouseLeave(WeakRef<Instance_Base> sender) { IgnoreEvent(sender); }
    virtual void OnMouseUp(WeakRef<Instance_Base> sender, int32_t button) { IgnoreEvent2(sender, button); }
    virtual void OnMouseUpOutside(WeakRef<Instance_Base> sender, int32_t button) { IgnoreEvent2(sender, button); }
    // Every hover update while the movie is hovered.
    virtual void OnHover(WeakRef<Instance_Base> sender) { IgnoreEvent(sender); }
    // The queued end-of-update event was delivered.
    virtual void OnUpdated(WeakRef<Instance_Base> sender) { IgnoreEvent(sender); }
    // The timeline stopped (a stop or go-to-and-stop action).
    virtual void OnTimelineStop(WeakRef<Instance_Base> sender) { IgnoreEvent(sender); }
    // The movie was unloaded: it delivers nothing more.
    virtual void OnUnload(WeakRef<Instance_Base> sender) { IgnoreEvent(sender); }
    // Right after the movie was created as a child, before its parent lists it.
    virtual void OnCreate(WeakRef<Instance_Base> sender) { IgnoreEvent(sender); }
    // Every update step of the movie, with the elapsed seconds.
    virtual void OnUpdate(WeakRef<Instance_Base> sender, float seconds) { IgnoreEvent(sender); }

protected:
    static void IgnoreEvent(const WeakRef<Instance_Base>&) {}
    static void IgnoreEvent2(const WeakRef<Instance_Base>&, int32_t) {}
};

}  // namespace TarnEngine
