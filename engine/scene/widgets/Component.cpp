/*
 * Gives widgets a visual state shown as a movie frame, an enabled flag, a hit area and
 * registration with a container. Loading finds the nearest container above, shows the normal
 * state, applies the enabled flag and last hands the event handler to a "_bounds" child, after
 * which IsOwnPart accepts that child's events alone.
 */
#include "engine/scene/widgets/Component.h"

#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/Container.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(Component, Instance_Movie, u"Component", &Component::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Component)

// A component going away leaves its container's lists first.
Component::~Component() {
    if (Container* container = m_container.Get()) container->RemoveComponent(this);
}

Container* Component::GetContainer() const { return m_container.Get(); }

void Component::SetContainer(Container* container) { m_container = WeakRef<Container>(container); }

void Component::SetEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    SetInputEnabled(enabled);
    Instance_Base* mask = GetChildByName(u"disable_mask").Get();
    int32_t state = kStateNormal;
    if (enabled) {
        if (mask) mask->SetVisible(false);
        state = IsMouseInside() ? kStateOver : kStateNormal;
    } else if (mask) {
        // With a mask the movie keeps its normal frame under it; without one, frame 2 has to show
        // the disabled look.
        mask->SetVisible(true);
    } else {
        state = kStateDisabled;
    }
    SetVisualState(state);
}

void Component::SetVisualState(int32_t state) {
    m_visualState = state;
    // The number is stored even when the movie has no such frame: state 2 on a movie of two frames
    // leaves the current frame showing.
    if (state >= 0 && state < GetNumFrames()) SetFrame(state);
}

WeakRef<Instance_Base> Component::GetHitArea() const {
    const WeakRef<Instance_Base> bounds = GetChildByName(u"_bounds");
    return bounds ? bounds : WeakRef<Instance_Base>(const_cast<Component*>(this));
}

bool Component::IsOwnPart(const WeakRef<Instance_Base>& sender) const {
    if (!HasChildNamed(u"_bounds")) return true;
    return sender && sender->GetName() == u"_bounds";
}

bool Component::IsMouseInside() {
    const Point mouse = GetLocalMousePosition();
    // The right and bottom edges count as outside: at width 100 an x of 99.5 is in and 100 is out.
    return mouse.x >= 0.0f && mouse.y >= 0.0f && mouse.x < GetWidth(true) && mouse.y < GetHeight(true);
}

void Component::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() == this) LoadComponent();
}

void Component::OnUnload(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    if (Container* container = m_container.Get()) container->RemoveComponent(this);
}

void Component::LoadComponent() {
    Instance_Base* root = GetUIRoot().Get();
    for (Instance_Movie* movie = GetParent().Get(); movie && movie != root; movie = movie->GetParent().Get()) {
        if (Container* container = DynamicCast<Container>(movie)) {
            container->AddComponent(this);
            break;
        }
    }
    SetVisualState(kStateNormal);
    if (m_enabled) {
        // SetEnabled returns early when the flag is unchanged, so the flag is cleared first to
        // make the whole enabling path run.
        m_enabled = false;
        SetEnabled(true);
    }
    if (Instance_Movie* bounds = FindChildMovie(u"_bounds")) {
        bounds->SetEventHandler(this);
        SetEventHandler(nullptr);
    }
}

}  // namespace TarnEngine
