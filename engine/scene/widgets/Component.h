#pragma once
// The base of every widget: a movie whose frames show its visual state
// (0 normal, 1 mouse over, 2 disabled or pressed), an enabled flag that also
// switches the movie's input, an optional "_bounds" child that becomes the
// only part taking mouse events, and the container it registers with when it
// loads. A component is its own event handler once a concrete class attaches it.

#include <cstdint>

#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/ui/InputEvents.h"
#include "engine/scene/widgets/Listeners.h"

namespace TarnEngine {

class Container;

// The visual states all widgets share, each shown as the movie frame of its
// number. The third is "pressed" for widgets that press and "disabled" for a
// plain component without a "disable_mask".
enum WidgetState : int32_t { kStateNormal = 0, kStateOver = 1, kStatePressed = 2, kStateDisabled = 2 };

class Component : public Instance_Movie, public IInstanceEventHandler, public FocusListener {
    TARN_DECLARE_CLASS(Component)
    TARN_DECLARE_LUA_CLASS(Component)

public:
    Component() = default;
    ~Component() override;

    // Stores the flag, switches input, shows or hides "disable_mask" and picks the matching visual state.
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    // Stores the state and shows the frame of that number when the movie has it.
    virtual void SetVisualState(int32_t state);
    int32_t GetVisualState() const { return m_visualState; }
    // The "_bounds" child when there is one, else the component.
    WeakRef<Instance_Base> GetHitArea() const;
    // Whether an event from the sender counts as the component's own.
    bool IsOwnPart(const WeakRef<Instance_Base>& sender) const;
    // The container the component registered with on load; null before.
    Container* GetContainer() const;
    void SetContainer(Container* container);
    bool IsFocused() const { return m_focused; }

    void OnFocusChanged(bool focused) override { m_focused = focused; }

    // A plain component never stops the hover list.
    bool AcceptsHit(WeakRef<Instance_Base> sender) override { return false; }
    void OnLoad(WeakRef<Instance_Base> sender) override;
    void OnUnload(WeakRef<Instance_Base> sender) override;

    static void RegisterLua();

protected:
    // Registration with the nearest container, the first visual state and the "_bounds" hand-over.
    void LoadComponent();
    // Whether the mouse lies inside the component's box.
    bool IsMouseInside();

    bool m_enabled = true;
    bool m_focused = false;
    int32_t m_visualState = 0;

private:
    WeakRef<Container> m_container;
};

}  // namespace TarnEngine
