/*
 * Implements the lifetime and memory of a software Direct3D 9 device's surfaces, textures and
 * buffers, whose contents live in ordinary vectors. An object goes when the caller's references
 * and the holds are both gone, and a texture's levels count through the texture, so one count
 * keeps the whole chain. Constructing a resource takes a hold on the device and registers it if
 * tracked; destruction undoes both. Writes raise a surface's version, and unlocking a written
 * level 0 marks an automatic chain stale until RefreshLevels rebuilds the lower levels.
 */
#include "engine/platform/d3d9/Device_impl.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace TarnEngine::Platform::D3D9 {

namespace {

// Discarded buffer contents read back as this byte: positions become NaN and indices run out of range, so
// drawing from contents that were given up shows nothing instead of old data.
constexpr uint8_t kDiscardedByte = 0xFF;

// Rows are padded to a multiple of four bytes: three R5G6B5 pixels take 6 bytes and get a pitch of
// 8.
uint32_t RowPitch(uint32_t width, Format format) { return (width * BytesPerPixel(format) + 3) & ~3u; }

size_t LevelBytes(uint32_t width, uint32_t height, uint32_t levels, Format format) {
    size_t bytes = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        bytes += static_cast<size_t>(RowPitch(std::max(width >> level, 1u), format)) * std::max(height >> level, 1u);
    }
    return bytes;
}

}  // namespace

uint32_t BytesPerPixel(Format format) {
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8: return 4;
        case Format::R5G6B5:
        case Format::D16: return 2;
        default: return 0;
    }
}

// ---- Counting ----

uint32_t RefCounted::ReleasePublicRef() {
    // A release too many while the device still holds the object is ignored rather than underflowing.
    if (m_publicRefs == 0) return 0;
    if (--m_publicRefs > 0) return m_publicRefs;
    if (m_holds == 0) {
        delete this;
        return 0;
    }
    // The handler may drop holds that lead back to this object; keep it alive until it returns.
    ++m_holds;
    OnLastPublicRelease();
    // This may delete the object, so nothing after it reads a member.
    ReleaseHold();
    return 0;
}

void RefCounted::ReleaseHold() {
    // The caller may still own the object when the last hold goes, so both counts must be 0.
    if (--m_holds == 0 && m_publicRefs == 0) delete this;
}

Resource::Resource(Device& device, Pool pool, size_t bytes, bool tracked)
    : m_device(&device), m_pool(pool), m_bytes(bytes), m_tracked(tracked) {
    m_device->AddHold();
    if (m_tracked) m_device->Track(this);
}

Resource::~Resource() {
    // Untracking comes first, because giving up the hold may destroy the device.
    if (m_tracked) m_device->Untrack(this);
    m_device->ReleaseHold();
}

// ---- Surface ----

Surface::Surface(Device& device, const SurfaceDesc& desc, Texture* container, bool lockable)
    : Implements(device, desc.pool,
                 static_cast<size_t>(RowPitch(desc.width, desc.format)) * desc.height, container == nullptr),
      m_desc(desc),
      m_container(container),
      m_lockable(lockable),
      m_pitch(RowPitch(desc.width, desc.format)),
      m_bits(static_cast<size_t>(m_pitch) * desc.height, 0) {}

// A level's own counts stay unused: AddRef, Release and Held reach the texture through this call,
// so a level handed out keeps its whole texture alive.
RefCounted& Surface::Counter() { return m_container ? static_cast<RefCounted&>(*m_container) : *this; }

Result Surface::GetDesc(SurfaceDesc* desc) {
    if (!desc) return Result::InvalidCall;
    *desc = m_desc;
    return Result::Ok;
}

Result Surface::LockRect(LockedRect* locked, uint32_t flags) {
    if (!locked || !m_lockable || m_locked) return Result::InvalidCall;
    GetDevice().SettleAccess(*this, !(flags & LockFlag::ReadOnly));
    m_locked = true;
    m_lockFlags = flags;
    // A writable lock counts as a write at once, because what the caller stores through the
    // pointer cannot be observed. It also forgets a remembered clear value.
    if (!(flags & LockFlag::ReadOnly)) MarkWritten();
    locked->pitch = static_cast<int32_t>(m_pitch);
    locked->bits = m_bits.data();
    return Result::Ok;
}

Result Surface::UnlockRect() {
    if (!m_locked) return Result::InvalidCall;
    m_locked = false;
    // The flags are those LockRect kept. The lower levels become stale here rather than at the
    // lock, since the caller has now finished writing level 0.
    if (m_container && !(m_lockFlags & LockFlag::ReadOnly) && &m_container->Level(0) == this) {
        m_container->MarkLevelsStale();
    }
    return Result::Ok;
}

// ---- Texture ----

Texture::Texture(Device& device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                 Pool pool)
    : Implements(device, pool, LevelBytes(width, height, levels, format), true), m_usage(usage) {
    static std::atomic<uint64_t> made{0};
    m_serial = ++made;
    bool lockable = pool != Pool::Default || (usage & Usage::Dynamic);
    for (uint32_t level = 0; level < levels; ++level) {
        // Sizes halve per level but stop at 1, so 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
        // AutoGenMipMap is not passed down; the texture alone acts on it.
        SurfaceDesc desc{format, ResourceType::Surface, usage & (Usage::RenderTarget | Usage::Dynamic), pool,
                         std::max(width >> level, 1u), std::max(height >> level, 1u)};
        m_levels.push_back(std::make_unique<Surface>(device, desc, this, lockable));
    }
}

// An automatic chain shows the caller one level although more are stored, so the range checks
// below refuse the generated ones.
uint32_t Texture::GetLevelCount() { return (m_usage & Usage::AutoGenMipMap) ? 1 : StoredLevels(); }

Result Texture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) {
    if (level >= GetLevelCount()) return Result::InvalidCall;
    return m_levels[level]->GetDesc(desc);
}

Result Texture::GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) {
    if (!surface || level >= GetLevelCount()) return Result::InvalidCall;
    m_levels[level]->AddRef();
    *surface = m_levels[level].get();
    return Result::Ok;
}

Result Texture::LockRect(uint32_t level, LockedRect* locked, uint32_t flags) {
    if (level >= GetLevelCount()) return Result::InvalidCall;
    return m_levels[level]->LockRect(locked, flags);
}

Result Texture::UnlockRect(uint32_t level) {
    if (level >= GetLevelCount()) return Result::InvalidCall;
    return m_levels[level]->UnlockRect();
}

uint64_t Texture::ContentVersion() const {
    uint64_t version = 0;
    // Versions only grow, so a write to any level changes the sum.
    for (const auto& level : m_levels) version += level->Version();
    return version;
}

bool Texture::HasPendingWrite() const {
    return std::any_of(m_levels.begin(), m_levels.end(), [](const auto& level) { return level->pendingWrite; });
}

void Texture::MarkLevelsStale() {
    if (m_usage & Usage::AutoGenMipMap) m_levelsStale = true;
}

// Each lower level is the rounded average of 2 x 2 texels of the level above (1 x 2 or 2 x 1 where the
// level above is one texel thin).
void Texture::RefreshLevels() {
    if (!m_levelsStale) return;
    m_levelsStale = false;
    // Levels are rebuilt from the top down, because each one reads the level finished just before
    // it.
    for (size_t level = 1; level < m_levels.size(); ++level) {
        const Surface& above = *m_levels[level - 1];
        Surface& below = *m_levels[level];
        below.MarkWritten();
        uint32_t aboveWidth = above.Desc().width, aboveHeight = above.Desc().height;
        for (uint32_t y = 0; y < below.Desc().height; ++y) {
            // The clamp repeats the single row of a one-row level: with a height of 1, y0 and y1
            // are both 0 and that row counts twice.
            uint32_t y0 = std::min(2 * y, aboveHeight - 1), y1 = std::min(2 * y + 1, aboveHeight - 1);
            uint8_t* out = below.Bits() + static_cast<size_t>(y) * below.Pitch();
            for (uint32_t x = 0; x < below.Desc().width; ++x) {
                uint32_t x0 = std::min(2 * x, aboveWidth - 1), x1 = std::min(2 * x + 1, aboveWidth - 1);
                const uint8_t* rows[2] = {above.Bits() + static_cast<size_t>(y0) * above.Pitch(),
                                          above.Bits() + static_cast<size_t>(y1) * above.Pitch()};
                for (uint32_t channel = 0; channel < 4; ++channel) {
                    uint32_t sum = rows[0][x0 * 4 + channel] + rows[0][x1 * 4 + channel] +
                                   rows[1][x0 * 4 + channel] + rows[1][x1 * 4 + channel];
                    // Adding 2 rounds to nearest: a sum of 2 gives 1, a sum of 1 gives 0.
                    out[x * 4 + channel] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
    }
}

// ---- Buffers ----

template <class Interface>
Buffer<Interface>::Buffer(Device& device, uint32_t length, uint32_t usage, Pool pool)
    : Implements<Interface, Resource>(device, pool, length, true), m_usage(usage), m_data(length, 0) {}

template <class Interface>
Result Buffer<Interface>::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    if (!data) return Result::InvalidCall;
    uint32_t length = Length();
    if (size == 0) size = offset <= length ? length - offset : 0;
    // Comparing with what is left after the offset avoids adding offset and size, which could wrap
    // around in 32 bits.
    if (offset > length || size > length - offset) return Result::InvalidCall;
    // Without Dynamic usage the flag has no effect; with it the whole buffer is overwritten, not
    // just the locked range.
    if ((flags & LockFlag::Discard) && (m_usage & Usage::Dynamic)) {
        std::fill(m_data.begin(), m_data.end(), kDiscardedByte);
    }
    ++m_locks;
    *data = m_data.data() + offset;
    return Result::Ok;
}

template <class Interface>
Result Buffer<Interface>::Unlock() {
    if (m_locks == 0) return Result::InvalidCall;
    --m_locks;
    return Result::Ok;
}

// The member definitions are in this source file, so a buffer of another interface needs its own
// line here to link.
template class Buffer<IDirect3DVertexBuffer9>;
template class Buffer<IDirect3DIndexBuffer9>;

}  // namespace TarnEngine::Platform::D3D9
