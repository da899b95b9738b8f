#pragma once
// Device-loss observers and the hooks that bring device objects back.
//
// Every rebuild or reset of a device runs in this order:
//   1. every subscriber hears OnDeviceLost and releases its native objects;
//   2. the native device is reset, or released and created again;
//   3. the device restores its default states, then every subscriber hears
//      OnDeviceReset: buffers and textures re-create their native objects and
//      call their Recreater, render targets call OnTargetRestored, the renderer
//      rewrites its quad indices;
//   4. the device clears the colour buffer with its clear colour;
//   5. the device is operational again and every IRecreateFinishListener hears
//      OnRecreateFinished, in registration order.
// No subscriber hears of the reset before every subscriber has heard of the loss.

#include <set>
#include <vector>

namespace TarnEngine {

class IResourceTexture;
class IRenderTarget;
class IDynamicVertexBuffer;
class IDynamicIndexBuffer;

// Every device resource, the renderer and the render canvas register with the
// device for as long as they live; a subscriber must not outlive its device.
class RenderEventSubscriber {
public:
    virtual ~RenderEventSubscriber() = default;
    // The native device is about to go away.
    virtual void OnDeviceLost() {}
    // The native device is back; false when this object could not restore itself.
    virtual bool OnDeviceReset() { return true; }
};

// Told once the device has been rebuilt or reset and every resource restored,
// so that work depending on the old device can be redone.
class IRecreateFinishListener {
public:
    virtual ~IRecreateFinishListener() = default;
    virtual void OnRecreateFinished() = 0;
};

// Refills a device object whose native copy was (re)created; also the filler
// of dynamic textures. Each answer is whether the object is usable.
class Recreater {
public:
    virtual ~Recreater() = default;
    virtual bool OnTargetRestored(IRenderTarget* target);
    virtual bool Recreate(IResourceTexture* texture);
    virtual bool RefillIndexBuffer(IDynamicIndexBuffer* buffer);
    virtual bool RefillVertexBuffer(IDynamicVertexBuffer* buffer);
};

// A device's observers: the subscriber set (ordered by address; adding twice
// keeps one entry) and the recreate-finish list (registration order; adding
// twice lists twice). Notifications walk a snapshot: an observer removed
// during a notification is not called after its removal, and one added during
// it waits for the next notification.
class RenderEventHub {
public:
    void AddSubscriber(RenderEventSubscriber* subscriber);
    void RemoveSubscriber(RenderEventSubscriber* subscriber);
    // Null is ignored.
    void AddListener(IRecreateFinishListener* listener);
    // Removes every occurrence.
    void RemoveListener(IRecreateFinishListener* listener);

    bool HasSubscriber(RenderEventSubscriber* subscriber) const;

    // Step 1 of the rebuild order.
    void NotifyLost();
    // Step 3, after the device restored its own states; true when every
    // subscriber restored itself.
    bool NotifyReset();
    // Step 5.
    void NotifyRecreateFinished();

private:
    std::set<RenderEventSubscriber*> m_subscribers;
    std::vector<IRecreateFinishListener*> m_listeners;
};

}  // namespace TarnEngine
