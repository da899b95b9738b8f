#pragma once
// Reference counting and the resource objects of the software device.

#include "engine/platform/d3d9/D3D9.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace TarnEngine::Platform::D3D9 {

class Device;
class Texture;

// Two counts: the caller's references and the holds of the device (state slots, queued drawing). The
// object goes when both reach 0, so the device can keep using what the caller already let go of.
class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    uint32_t AddPublicRef() { return ++m_publicRefs; }
    uint32_t ReleasePublicRef();
    void AddHold() { ++m_holds; }
    void ReleaseHold();
    uint32_t PublicRefs() const { return m_publicRefs; }
    // The object whose counts this one shares; a texture's level surfaces share the texture's.
    virtual RefCounted& Counter() { return *this; }

protected:
    virtual ~RefCounted() = default;
    // The caller dropped its last reference while holds keep the object.
    virtual void OnLastPublicRelease() {}

private:
    uint32_t m_publicRefs = 1;
    uint32_t m_holds = 0;
};

// A hold on an object (through its counter).
template <class T>
class Held {
public:
    Held() = default;
    explicit Held(T* object) : m_object(object) {
        if (m_object) m_object->Counter().AddHold();
    }
    Held(const Held& other) : Held(other.m_object) {}
    Held(Held&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    Held& operator=(Held other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Held() {
        if (m_object) m_object->Counter().ReleaseHold();
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// The COM-shaped counting of an interface, on top of a RefCounted base.
template <class Interface, class Base>
class Implements : public Interface, public Base {
public:
    using Base::Base;
    uint32_t AddRef() final { return this->Counter().AddPublicRef(); }
    uint32_t Release() final { return this->Counter().ReleasePublicRef(); }
};

// Everything a device creates: it keeps its device alive, and tracked resources are known to the device
// for Reset and the texture-memory estimate.
class Resource : public RefCounted {
public:
    Device& GetDevice() const { return *m_device; }
    Pool GetPool() const { return m_pool; }
    size_t Bytes() const { return m_bytes; }

protected:
    Resource(Device& device, Pool pool, size_t bytes, bool tracked);
    ~Resource() override;

private:
    Device* m_device;
    Pool m_pool;
    size_t m_bytes;
    bool m_tracked;
};

class Surface final : public Implements<IDirect3DSurface9, Resource> {
public:
    // A level of `container`, or a surface of its own without one. Throws std::bad_alloc when its memory
    // cannot be had.
    Surface(Device& device, const SurfaceDesc& desc, Texture* container, bool lockable);

    Result GetDesc(SurfaceDesc* desc) override;
    Result LockRect(LockedRect* locked, uint32_t flags) override;
    Result UnlockRect() override;
    RefCounted& Counter() override;

    const SurfaceDesc& Desc() const { return m_desc; }
    Texture* Container() const { return m_container; }
    bool IsRenderTarget() const { return (m_desc.usage & Usage::RenderTarget) != 0; }
    uint8_t* Bits() { return m_bits.data(); }
    const uint8_t* Bits() const { return m_bits.data(); }
    uint32_t Pitch() const { return m_pitch; }

    // Queued drawing writes this surface (the back buffer's queue: `frameWrite`); set by the device, cleared
    // when the queue has run.
    bool pendingWrite = false, frameWrite = false;
    // Something other than a whole clear writes the surface.
    void MarkWritten() {
        m_clearedTo.reset();
        ++m_version;
    }
    // A clear writes the surface: the value (the colour, or the depth's bits) when it fills all of it.
    void MarkCleared(std::optional<uint32_t> value) {
        m_clearedTo = value;
        ++m_version;
    }
    // What a whole clear filled the surface with, while nothing has written it since.
    std::optional<uint32_t> ClearedTo() const { return m_clearedTo; }
    // Changes with every write.
    uint64_t Version() const { return m_version; }

private:
    SurfaceDesc m_desc;
    Texture* m_container;
    bool m_lockable;
    bool m_locked = false;
    uint32_t m_lockFlags = 0;
    uint32_t m_pitch;
    std::vector<uint8_t> m_bits;
    std::optional<uint32_t> m_clearedTo;
    uint64_t m_version = 0;
};

class Texture final : public Implements<IDirect3DTexture9, Resource> {
public:
    // Throws std::bad_alloc when its memory cannot be had.
    Texture(Device& device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
            Pool pool);

    uint32_t GetLevelCount() override;
    Result GetLevelDesc(uint32_t level, SurfaceDesc* desc) override;
    Result GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) override;
    Result LockRect(uint32_t level, LockedRect* locked, uint32_t flags) override;
    Result UnlockRect(uint32_t level) override;

    uint32_t StoredLevels() const { return static_cast<uint32_t>(m_levels.size()); }
    Surface& Level(uint32_t level) { return *m_levels[level]; }
    bool HasPendingWrite() const;
    // Level 0 changed: the lower levels of an automatic chain are made again before the next sampling.
    void MarkLevelsStale();
    void RefreshLevels();

    // Queued drawing samples this texture (the back buffer's queue: `frameRead`); set by the device, cleared
    // when the queue has run.
    bool pendingRead = false, frameRead = false;
    // Tells this texture from every other the process made, the freed ones included.
    uint64_t Serial() const { return m_serial; }
    // Changes whenever any level's texels do.
    uint64_t ContentVersion() const;

private:
    uint32_t m_usage;
    uint64_t m_serial;
    bool m_levelsStale = false;
    std::vector<std::unique_ptr<Surface>> m_levels;
};

template <class Interface>
class Buffer final : public Implements<Interface, Resource> {
public:
    // Throws std::bad_alloc when its memory cannot be had.
    Buffer(Device& device, uint32_t length, uint32_t usage, Pool pool);

    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    Result Unlock() override;

    const uint8_t* Data() const { return m_data.data(); }
    uint32_t Length() const { return static_cast<uint32_t>(m_data.size()); }

private:
    uint32_t m_usage;
    uint32_t m_locks = 0;
    std::vector<uint8_t> m_data;
};

using VertexBuffer = Buffer<IDirect3DVertexBuffer9>;
using IndexBuffer = Buffer<IDirect3DIndexBuffer9>;

// Bytes per pixel of a surface format; 0 for formats no surface takes.
uint32_t BytesPerPixel(Format format);

}  // namespace TarnEngine::Platform::D3D9
