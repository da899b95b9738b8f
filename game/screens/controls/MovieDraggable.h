#pragma once
// One drag-and-drop gesture on behalf of a screen: once the mouse leaves the
// pressed pixel a copy of the picked-up movie follows it; the first button
// release reports the drop, then the copy flies to the target the owner chose
// (the origin unless changed), bumps, reports its landing and the draggable
// deletes itself. A release before any movement ends it without a word.
// An origin or target that is gone by then is not read: the copy flies to
// whichever of them is alive, or lands at once, so an owner that heard the
// start always hears the landing.

#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/ui/InputEvents.h"
#include "game/core/framework/Action.h"
#include "game/core/framework/Delegate.h"

class MovieDraggable : public TarnEngine::Instance_Movie,
                       public TarnEngine::IInstanceEventHandler,
                       public TarnEngine::IEventListener,
                       public CActionWorker {
    TARN_DECLARE_CLASS(MovieDraggable)
    TARN_DECLARE_LUA_CLASS(MovieDraggable)

public:
    using Event = KV::DelegateList<MovieDraggable*>;
    using InstanceRef = TarnEngine::WeakRef<TarnEngine::Instance_Base>;

    // Listens to the user interface's input from the start.
    MovieDraggable();
    ~MovieDraggable() override;

    // The movie's timeline step, not the action queue's.
    using TarnEngine::Instance_Movie::Update;

    // A new draggable under the parent, whose space must be the layout's; null on failure.
    static MovieDraggable* Create(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& parent);

    // Arms the drag on a living origin at the current mouse position; later calls are ignored.
    void StartDrag(const InstanceRef& origin);
    // Ignored for a dead handle.
    void SetTarget(const InstanceRef& target);
    // Cuts a landing short: the copy has arrived, `landed` is called and the
    // draggable deletes itself. Nothing before the drop or once it has landed.
    void Land();
    InstanceRef GetOrigin() const { return m_origin; }
    InstanceRef GetTarget() const { return m_target; }
    void SetTag(const TarnEngine::WString& tag) { m_tag = tag; }
    const TarnEngine::WString& GetTag() const { return m_tag; }
    bool IsDragging() const { return m_dragging; }
    // Whether the gesture has ended (a button came up).
    bool IsReleased() const { return m_released; }
    InstanceRef GetCopy() const { return m_copy; }

    Event& GetDragStartedDelegates() { return m_dragStarted; }
    Event& GetDroppedDelegates() { return m_dropped; }
    Event& GetLandedDelegates() { return m_landed; }

    // Names the draggable and makes it the handler of its own events.
    void SetName(const TarnEngine::WString& name) override;
    // The first mouse-button release, of any button, drops.
    void OnEvent(const TarnEngine::Event_Base& event) override;

    static void RegisterLua();

protected:
    void OnUpdate(float seconds) override;

private:
    void Drop();
    void FireLanded();
    void StopListening();

    Event m_dragStarted;
    Event m_dropped;
    Event m_landed;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    InstanceRef m_copy;
    InstanceRef m_origin;
    InstanceRef m_target;
    bool m_dragging = false;
    bool m_released = false;
    bool m_landing = false;
    bool m_listening = false;
    TarnEngine::WString m_tag;
};
