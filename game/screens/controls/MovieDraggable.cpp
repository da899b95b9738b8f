/*
 * Carries a copy of a movie along with the mouse and animates its way home after the release.
 * StartDrag arms the gesture, OnUpdate creates the copy at the first movement, and OnEvent turns a
 * button release into Drop, which queues the flight, the landing report and the deletion. The copy
 * is a child of the draggable, so position, scale and opacity are set on the draggable itself. The
 * queue advances only in OnUpdate.
 */
#include "game/screens/controls/MovieDraggable.h"

#include "engine/core/lua/LuaObject.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/Interpolators.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(MovieDraggable, Instance_Movie, u"MovieDraggable", &MovieDraggable::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(MovieDraggable)

namespace {

constexpr float kGrowSeconds = 0.2f;
constexpr float kFlightSeconds = 0.2f;
constexpr float kBumpSeconds = 0.1f;
constexpr float kBumpScale = 0.9f;

using Scale = TPoint<float>;

TPoint<float> MousePosition() {
    UserInterface* ui = UserInterface::GetInstance();
    return ui ? ui->GetMousePosition() : TPoint<float>{};
}

THolder<CActionBase> ScaleStep(Instance_Base* target, Scale from, Scale to, float seconds) {
    return MakeScaleAction(WeakRef<Instance_Base>(target), seconds, MakeDoLineStrategy<Scale>(from, to), true);
}

}  // namespace

void MovieDraggable::RegisterLua() {
    RegisterPlainLuaClass<MovieDraggable>("MovieDraggable", Instance_Movie::LuaClassName());
}

MovieDraggable::MovieDraggable() {
    if (UserInterface* ui = UserInterface::GetInstance()) {
        ui->AddGlobalEventListener(this);
        m_listening = true;
    }
}

// The delegate lists are emptied before the queue is stopped, so nothing that runs during StopAll
// can reach an owner through them.
MovieDraggable::~MovieDraggable() {
    StopListening();
    m_dragStarted.Clear();
    m_dropped.Clear();
    m_landed.Clear();
    StopAll();
}

MovieDraggable* MovieDraggable::Create(const WeakRef<Instance_Movie>& parent) {
    Instance_Movie* owner = parent.Get();
    if (!owner) return nullptr;
    return DynamicCast<MovieDraggable>(owner->CreateInstanceOfClass(u"empty_place", MakeAnimName(), "MovieDraggable").Get());
}

void MovieDraggable::SetName(const WString& name) {
    Instance_Movie::SetName(name);
    SetEventHandler(this);
}

void MovieDraggable::StartDrag(const InstanceRef& origin) {
    if (m_origin || !origin) return;
    const TPoint<float> mouse = MousePosition();
    // Positions are compared in whole pixels: a move from 100.2 to 100.9 stays at 100 and starts
    // no drag.
    m_pressX = int32_t(mouse.x);
    m_pressY = int32_t(mouse.y);
    m_origin = origin;
    m_target = origin;
}

void MovieDraggable::SetTarget(const InstanceRef& target) {
    if (target) m_target = target;
}

void MovieDraggable::StopListening() {
    if (!m_listening) return;
    m_listening = false;
    if (UserInterface* ui = UserInterface::GetInstance()) ui->RemoveGlobalEventListener(this);
}

void MovieDraggable::OnEvent(const Event_Base& event) {
    if (event.type != eEventMouseUp || m_released) return;
    StopListening();
    Drop();
}

void MovieDraggable::OnUpdate(float seconds) {
    // The queue runs before the early return below because the flight, the landing and the
    // deletion all play after the release.
    CActionWorker::Update(seconds);
    Instance_Base* origin = m_origin.Get();
    // Nothing starts once the button is up: the gesture is over.
    if (!origin || m_released) return;
    const TPoint<float> mouse = MousePosition();
    const int32_t x = int32_t(mouse.x);
    const int32_t y = int32_t(mouse.y);
    if (!m_copy && (x != m_pressX || y != m_pressY)) {
        const WString& definition = origin->GetDefinitionName();
        m_copy = CreateInstance(definition, definition);
        SetScale(origin->GetScaleX(), origin->GetScaleY());
        SetOpacity(origin->GetOpacity());
        // The copy starts at the origin's scale and grows to full size, so an origin shown at 0.5
        // goes from 0.5 to 1 in 0.2 seconds.
        Queue(ScaleStep(this, {GetScaleX(), GetScaleY()}, {1.0f, 1.0f}, kGrowSeconds));
        m_dragging = true;
        m_dragStarted.Invoke1(this);
    }
    if (m_dragging) SetPosition(float(x), float(y));
}

void MovieDraggable::Drop() {
    m_released = true;
    if (m_dragging) {
        // The grow may still run; the flight starts from where the copy is.
        StopAll();
        const Scale fromScale{GetScaleX(), GetScaleY()};
        const TPoint<float> fromPosition{GetX(), GetY()};
        Scale toScale = fromScale;
        TPoint<float> toPosition = fromPosition;
        bool destination = false;
        const auto aimAt = [&](Instance_Base* place) {
            toScale = {place->GetScaleX(), place->GetScaleY()};
            // The global position serves directly as the draggable's own position, which holds
            // only while the parent's space is the layout's.
            const Point global = place->GetGlobalPosition();
            toPosition = {global.x, global.y};
            destination = true;
        };
        // The origin is read before the owners are told, so its place is still known if a handler
        // removes it.
        if (Instance_Base* origin = m_origin.Get()) aimAt(origin);
        m_dragging = false;
        // A handler may delete the draggable, so no member is touched after the call until this
        // handle has been checked.
        const WeakRef<MovieDraggable> self(this);
        m_dropped.Invoke1(this);
        if (!self) return;
        // The target is read only now because a handler may have chosen it with SetTarget during
        // the call. A living target overrides the origin's place.
        if (Instance_Base* target = m_target.Get()) aimAt(target);
        if (destination) {
            Queue(MakeFlyAction(WeakRef<Instance_Base>(this), kFlightSeconds,
                                MakeDoLineStrategy<TPoint<float>>(fromPosition, toPosition),
                                MakeDoLineStrategy<Scale>(fromScale, toScale), MakeDoNothingStrategy<float>(),
                                MakeDoNothingStrategy<float>(), true));
            // The bump shrinks to nine tenths and returns: a target scale of 0.5 goes to 0.45 and
            // back, 0.1 seconds each way.
            Queue(ScaleStep(this, toScale, {toScale.x * kBumpScale, toScale.y * kBumpScale}, kBumpSeconds));
            Queue(ScaleStep(this, {toScale.x * kBumpScale, toScale.y * kBumpScale}, toScale, kBumpSeconds));
        }
        // Set only after the drop handlers have returned, so a Land call from inside one of them
        // does nothing.
        m_landing = true;
        Queue(MakeExecuteAction(KV::MakeDelegate(this, &MovieDraggable::FireLanded)));
    }
    Queue(MakeDeleteAnimAction(GetWeakRef()));
}

void MovieDraggable::FireLanded() {
    // The flag is cleared before the call, so a handler that calls Land does not cause a second
    // report.
    if (!m_landing) return;
    m_landing = false;
    m_landed.Invoke1(this);
}

void MovieDraggable::Land() {
    if (!m_landing) return;
    // The flight, the bump and the queued landing are dropped: the landing is told here, once.
    StopAll();
    const WeakRef<MovieDraggable> self(this);
    FireLanded();
    // StopAll also dropped the queued deletion, so the draggable has to be deleted directly,
    // unless a handler already did so.
    if (self) Delete();
}
