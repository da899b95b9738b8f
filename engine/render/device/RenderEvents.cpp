/*
 * Keeps a device's observers as bare pointers and calls them around a device rebuild: NotifyLost,
 * then NotifyReset, then NotifyRecreateFinished. The hub does not check that order. It owns no
 * observer, so each one has to be removed before it is destroyed.
 */
#include "engine/render/device/RenderEvents.h"

#include <algorithm>

namespace TarnEngine {

// The defaults answer true, so a Recreater overrides just the hooks it needs and the others count
// as restored.
bool Recreater::OnTargetRestored(IRenderTarget*) { return true; }
bool Recreater::Recreate(IResourceTexture*) { return true; }
bool Recreater::RefillIndexBuffer(IDynamicIndexBuffer*) { return true; }
bool Recreater::RefillVertexBuffer(IDynamicVertexBuffer*) { return true; }

void RenderEventHub::AddSubscriber(RenderEventSubscriber* subscriber) {
    if (subscriber) m_subscribers.insert(subscriber);
}

void RenderEventHub::RemoveSubscriber(RenderEventSubscriber* subscriber) { m_subscribers.erase(subscriber); }

void RenderEventHub::AddListener(IRecreateFinishListener* listener) {
    if (listener) m_listeners.push_back(listener);
}

void RenderEventHub::RemoveListener(IRecreateFinishListener* listener) { std::erase(m_listeners, listener); }

bool RenderEventHub::HasSubscriber(RenderEventSubscriber* subscriber) const {
    return m_subscribers.contains(subscriber);
}

// A notified object may destroy others (a font dropping its textures), so each
// one is looked up again just before it is called.
void RenderEventHub::NotifyLost() {
    const std::vector<RenderEventSubscriber*> snapshot(m_subscribers.begin(), m_subscribers.end());
    for (RenderEventSubscriber* subscriber : snapshot) {
        if (HasSubscriber(subscriber)) subscriber->OnDeviceLost();
    }
}

bool RenderEventHub::NotifyReset() {
    const std::vector<RenderEventSubscriber*> snapshot(m_subscribers.begin(), m_subscribers.end());
    bool allRestored = true;
    for (RenderEventSubscriber* subscriber : snapshot) {
        // A failure is remembered but does not end the loop, so the remaining subscribers still
        // get their objects back.
        if (HasSubscriber(subscriber) && !subscriber->OnDeviceReset()) allRestored = false;
    }
    return allRestored;
}

void RenderEventHub::NotifyRecreateFinished() {
    const std::vector<IRecreateFinishListener*> snapshot = m_listeners;
    for (IRecreateFinishListener* listener : snapshot) {
        // A listener added twice is called twice, but if it removes itself in the first call, both
        // entries are gone and the second call is skipped.
        if (std::ranges::find(m_listeners, listener) != m_listeners.end()) listener->OnRecreateFinished();
    }
}

}  // namespace TarnEngine
