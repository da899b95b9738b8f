/*
 * Keeps the wrappers through which the engine uses Direct3D 9 buffers, textures and render
 * targets, while the native objects behind them come and go. Buffers and file or dynamic textures
 * are made on demand: a bind or lock that finds no native object creates one and has its Recreater
 * fill it. A render target works differently and is usable only after Load or a device reset.
 * Bindings go through the device's state cache, while locks go straight to the native object. A
 * null native pointer is the shared sign for "must be made again", so each release also clears the
 * pointer.
 */
#include "engine/render/d3d9/D3DResources.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/render/d3d9/DirectXDevice.h"
#include "engine/render/math/Powers.h"

namespace TarnEngine {

namespace D3D9 = Platform::D3D9;

namespace {

constexpr uint32_t kBytesPerPixel = 4;

// The pointer is cleared before Release runs, so a second Drop on the same member does nothing and
// every later null test sees the object as gone.
template <class T>
void Drop(T*& object) {
    if (object) std::exchange(object, nullptr)->Release();
}

// The smallest power of two not below the side; 0 stays 0.
int TextureSide(int side) {
    // Zero and negative sides end here, before the cast to unsigned. A side of 100 becomes 128,
    // while 128 stays 128.
    if (side <= 0) return 0;
    const auto n = static_cast<uint32_t>(side);
    return static_cast<int>(IsPowerOfTwo(n) ? n : NextPowerOfTwo(n));
}

// A read-only lock replaces the write flags instead of adding to them, so ReadOnly and Discard are
// never sent together.
uint32_t LockFlags(bool readOnly, uint32_t writeFlags) { return readOnly ? D3D9::LockFlag::ReadOnly : writeFlags; }

// Serves vertex and index buffers alike. The count is in elements but the offset is in bytes. A
// count of 0 passes the checks, and Direct3D 9 takes a lock size of 0 to mean the entire buffer.
bool LockBytes(auto* buffer, int count, int elementSize, int byteOffset, bool readOnly, void*& data) {
    if (!buffer || count < 0 || byteOffset < 0) return false;
    // The product is formed in 64 bits so that it can't wrap before the range test: 200,000,000
    // elements of 32 bytes give 6,400,000,000, which is above UINT32_MAX and is refused.
    const uint64_t bytes = static_cast<uint64_t>(count) * static_cast<uint64_t>(elementSize);
    if (bytes > UINT32_MAX) return false;
    // Discard gives up the old contents of the whole buffer, not just of the locked range, so a
    // writer must supply everything that later draws will use.
    return D3D9::Succeeded(buffer->Lock(static_cast<uint32_t>(byteOffset), static_cast<uint32_t>(bytes), &data,
                                        LockFlags(readOnly, D3D9::LockFlag::Discard)));
}

}  // namespace

// ---- Dynamic vertex buffer ----

DynamicVertexBuffer::DynamicVertexBuffer(DirectXDevice& device, Recreater* refill, int count, int vertexSize,
                                         uint32_t format, bool readable)
    : m_device(device),
      m_refill(refill),
      m_count(count),
      m_vertexSize(vertexSize),
      m_format(format),
      m_layout(DescribeVertexFormat(format)),
      m_readable(readable) {
    // Only the subscription happens here. The native buffer comes from CreateNative, called by the
    // device's factory, by the first use or by a reset.
    m_device.AddRenderEventSubscriber(this);
}

DynamicVertexBuffer::~DynamicVertexBuffer() {
    // Unsubscribing comes first, so no device event can reach an object that is being torn down.
    m_device.RemoveRenderEventSubscriber(this);
    Drop(m_native);
}

// Call this only while m_native is null, because the pointer is overwritten without a release;
// EnsureNative and OnDeviceReset both test it first.
bool DynamicVertexBuffer::CreateNative() {
    // The device checked that the size fits before it made the buffer.
    const uint64_t bytes = static_cast<uint64_t>(m_count) * static_cast<uint64_t>(m_vertexSize);
    // m_native must be set before the hook runs: the hook fills the buffer through Lock, and Lock
    // would otherwise find no native buffer and enter CreateNative again.
    m_native = m_device.CreateNativeVertexBuffer(static_cast<uint32_t>(bytes), m_format, m_readable);
    if (!m_native) return false;
    return !m_refill || m_refill->RefillVertexBuffer(this);
}

// The comma drops CreateNative's answer and judges by the pointer alone, so a buffer whose refill
// hook failed still counts as present.
bool DynamicVertexBuffer::EnsureNative() { return m_native || (CreateNative(), m_native); }

bool DynamicVertexBuffer::Bind(int stream, bool force) {
    // A negative stream is refused before the cast, which would turn it into a huge index.
    if (stream < 0 || !EnsureNative()) return false;
    m_device.Cache().SetFVF(m_format, force);
    // The stride is the full vertex size given at creation. It may be larger than the format
    // needs, in which case the extra bytes of each vertex are skipped.
    m_device.Cache().SetStreamSource(static_cast<uint32_t>(stream), m_native, 0, static_cast<uint32_t>(m_vertexSize),
                                     force);
    return true;
}

// With 24-byte vertices, a count of 10 and an offset of 48 lock bytes 48 to 287. On failure the
// caller's pointer is left as it was.
bool DynamicVertexBuffer::Lock(uint8_t*& data, int count, int byteOffset, bool readOnly) {
    void* bits = nullptr;
    if (!EnsureNative() || !LockBytes(m_native, count, m_vertexSize, byteOffset, readOnly, bits)) return false;
    data = static_cast<uint8_t*>(bits);
    return true;
}

// False also when the native buffer was dropped between Lock and Unlock, as a device loss does.
bool DynamicVertexBuffer::Unlock() { return m_native && D3D9::Succeeded(m_native->Unlock()); }

// These buffers live in the default pool, and the native device refuses a reset while one of them
// is held.
void DynamicVertexBuffer::OnDeviceLost() { Drop(m_native); }

// A buffer may already be back before its own notice arrives, for example when another resource's
// refill hook binds it. Testing the pointer keeps it from being made twice.
bool DynamicVertexBuffer::OnDeviceReset() { return m_native || CreateNative(); }

// ---- Dynamic index buffer ----

DynamicIndexBuffer::DynamicIndexBuffer(DirectXDevice& device, Recreater* refill, int count, bool readable)
    : m_device(device), m_refill(refill), m_count(count), m_readable(readable) {
    m_device.AddRenderEventSubscriber(this);
}

DynamicIndexBuffer::~DynamicIndexBuffer() {
    m_device.RemoveRenderEventSubscriber(this);
    Drop(m_native);
}

bool DynamicIndexBuffer::CreateNative() {
    // Indices are 16 bits wide, so 300 of them ask for 600 bytes. The device's factory has checked
    // that the byte count fits in 32 bits.
    m_native = m_device.CreateNativeIndexBuffer(static_cast<uint32_t>(m_count) * sizeof(uint16_t), m_readable);
    if (!m_native) return false;
    return !m_refill || m_refill->RefillIndexBuffer(this);
}

bool DynamicIndexBuffer::EnsureNative() { return m_native || (CreateNative(), m_native); }

bool DynamicIndexBuffer::Bind(bool force) {
    if (!EnsureNative()) return false;
    m_device.Cache().SetIndices(m_native, force);
    return true;
}

// As for vertices, the offset counts bytes and not indices: the index at position 6 starts at byte
// 12.
bool DynamicIndexBuffer::Lock(uint16_t*& data, int count, int byteOffset, bool readOnly) {
    void* bits = nullptr;
    if (!EnsureNative() || !LockBytes(m_native, count, sizeof(uint16_t), byteOffset, readOnly, bits)) return false;
    data = static_cast<uint16_t*>(bits);
    return true;
}

bool DynamicIndexBuffer::Unlock() { return m_native && D3D9::Succeeded(m_native->Unlock()); }

void DynamicIndexBuffer::OnDeviceLost() { Drop(m_native); }

bool DynamicIndexBuffer::OnDeviceReset() { return m_native || CreateNative(); }

// ---- Texture ----

ResourceTextureD3D::ResourceTextureD3D(DirectXDevice& device, WString name, Recreater* filler)
    : IResourceTexture(std::move(name)), m_device(device), m_filler(filler) {
    m_device.AddRenderEventSubscriber(this);
}

ResourceTextureD3D::~ResourceTextureD3D() {
    m_device.RemoveRenderEventSubscriber(this);
    Unload();
}

// The filler is expected to call SetSize, which makes the native texture, and then to lock and
// write it. SetSize must come first: LockRect, Bind and the size queries go through EnsureLoaded,
// which would call Load again while no native texture exists.
bool ResourceTextureD3D::Load() { return m_filler && m_filler->Recreate(this); }

bool ResourceTextureD3D::Unload() {
    // The recorded sizes are kept, so GetMemorySize still reports the last size after an unload.
    Drop(m_native);
    return true;
}

// Both tests are needed after Load: a filler may report success without having set a size, and
// then there is still nothing to bind.
bool ResourceTextureD3D::EnsureLoaded() { return IsLoaded() || (Load() && IsLoaded()); }

// A filler sizes its texture on every load: keeping the native texture of the
// same size is what stops each reload from leaving one behind.
bool ResourceTextureD3D::SetSize(int width, int height) {
    if (width < 0 || height < 0) return false;
    if (m_native) {
        // The image sizes are compared, not the rounded ones. Going from 100x60 to 120x60 replaces
        // the native texture although both round to 128x64. When the size stays, the old texels
        // stay too, so a filler must overwrite whatever it wants changed.
        if (width == m_imageWidth && height == m_imageHeight) return true;
        Unload();
    }
    m_imageWidth = width;
    m_imageHeight = height;
    // A 100x60 image gets a 128x64 texture. Callers need both sizes to work out which part of the
    // texture the image covers.
    m_textureWidth = TextureSide(width);
    m_textureHeight = TextureSide(height);
    m_native = m_device.CreateNativeTexture(static_cast<uint32_t>(m_textureWidth),
                                            static_cast<uint32_t>(m_textureHeight), m_device.TextureUsage(GetName()),
                                            false);
    return m_native != nullptr;
}

bool ResourceTextureD3D::Bind(int stage, bool force) {
    // The stage is tested first, so a bad stage doesn't set off a load.
    if (stage < 0 || !EnsureLoaded()) return false;
    m_device.Cache().SetTexture(static_cast<uint32_t>(stage), m_native, force);
    return true;
}

bool ResourceTextureD3D::LockRect(uint8_t*& bits, int& pitch, bool readOnly) {
    D3D9::LockedRect locked;
    // Write locks pass no flags here, so the existing texels survive and a caller may change only
    // some of them. The pitch is the byte distance between rows and can be more than the width
    // times four.
    if (!EnsureLoaded() || D3D9::Failed(m_native->LockRect(0, &locked, LockFlags(readOnly, 0)))) return false;
    bits = static_cast<uint8_t*>(locked.bits);
    pitch = locked.pitch;
    return true;
}

void ResourceTextureD3D::UnlockRect() {
    if (m_native) m_native->UnlockRect(0);
}

void ResourceTextureD3D::GetTextureSize(int& width, int& height) {
    // When loading fails the outputs are untouched, so a caller should start them at a known
    // value, as CopyToTexture does with 0.
    if (!EnsureLoaded()) return;
    width = m_textureWidth;
    height = m_textureHeight;
}

void ResourceTextureD3D::GetImageSize(int& width, int& height) {
    if (!EnsureLoaded()) return;
    width = m_imageWidth;
    height = m_imageHeight;
}

Ref<ISurface> ResourceTextureD3D::GetSurface() {
    D3D9::IDirect3DSurface9* level = nullptr;
    // GetSurfaceLevel adds a reference, which passes to the Surface below; it must not be released
    // here.
    if (!EnsureLoaded() || D3D9::Failed(m_native->GetSurfaceLevel(0, &level))) return {};
    return Ref<ISurface>(new Surface(level));
}

uint32_t ResourceTextureD3D::GetMemorySize() {
    // Counts level 0 only, and never loads the texture just to measure it: 128x64 gives 32,768
    // bytes, and 0 before the first SetSize.
    return static_cast<uint32_t>(m_textureWidth) * static_cast<uint32_t>(m_textureHeight) * kBytesPerPixel;
}

// The same notice comes before the device is released and rebuilt, and a texture of the old device
// can't be used with the new one.
void ResourceTextureD3D::OnDeviceLost() { Unload(); }

// A file texture reads its file again here; a dynamic one asks its filler.
bool ResourceTextureD3D::OnDeviceReset() { return IsLoaded() || Load(); }

// ---- Render target ----

RenderTarget::RenderTarget(DirectXDevice& device, WString name, Recreater* restore, int width, int height)
    : IRenderTarget(std::move(name)),
      m_device(device),
      m_restore(restore),
      m_width(width),
      m_height(height),
      m_textureWidth(TextureSide(width)),
      m_textureHeight(TextureSide(height)) {
    m_device.AddRenderEventSubscriber(this);
}

RenderTarget::~RenderTarget() {
    m_device.RemoveRenderEventSubscriber(this);
    ReleaseSaved();
    ReleaseNative();
}

void RenderTarget::ReleaseNative() {
    Drop(m_depth);
    Drop(m_native);
    Drop(m_copy);
}

// The native getters added a reference to each of these surfaces, so all must be released.
// Clearing m_ownSurface also marks the target as no longer being drawn into.
void RenderTarget::ReleaseSaved() {
    Drop(m_savedTarget);
    Drop(m_savedDepth);
    Drop(m_ownSurface);
}

bool RenderTarget::Load() {
    if (m_width <= 0 || m_height <= 0) return false;
    // Dropping the old objects first lets Load be repeated without leaving any behind.
    ReleaseNative();
    const auto width = static_cast<uint32_t>(m_textureWidth), height = static_cast<uint32_t>(m_textureHeight);
    // The chain stops at the first failure, and the line below it drops whatever was made by then,
    // so the target has all three objects or none. They share one size because Direct3D needs a
    // depth surface at least as large as the target, and a system copy of exactly its size and
    // format.
    const bool created = (m_depth = m_device.CreateDepthSurface(width, height)) &&
                         (m_native = m_device.CreateNativeTexture(width, height, D3D9::Usage::RenderTarget, true)) &&
                         (m_copy = m_device.CreateSystemSurface(width, height));
    if (!created) ReleaseNative();
    return created;
}

bool RenderTarget::Bind(int stage, bool force) {
    // Unlike a file texture, a target isn't created on demand here; it can't be bound until Load
    // has succeeded.
    if (stage < 0 || !m_native) return false;
    m_device.Cache().SetTexture(static_cast<uint32_t>(stage), m_native, force);
    return true;
}

bool RenderTarget::LockRect(uint8_t*& bits, int& pitch, bool readOnly) {
    D3D9::LockedRect locked;
    if (!m_native || D3D9::Failed(m_native->LockRect(0, &locked, LockFlags(readOnly, 0)))) return false;
    bits = static_cast<uint8_t*>(locked.bits);
    pitch = locked.pitch;
    return true;
}

void RenderTarget::UnlockRect() {
    if (m_native) m_native->UnlockRect(0);
}

void RenderTarget::GetTextureSize(int& width, int& height) {
    width = m_textureWidth;
    height = m_textureHeight;
}

void RenderTarget::GetImageSize(int& width, int& height) {
    width = m_width;
    height = m_height;
}

uint32_t RenderTarget::GetMemorySize() {
    constexpr uint32_t kSurfaces = 3;
    return static_cast<uint32_t>(m_textureWidth) * static_cast<uint32_t>(m_textureHeight) * kBytesPerPixel * kSurfaces;
}

void RenderTarget::BeginRender() {
    D3D9::IDirect3DDevice9* device = m_device.Native();
    // A non-null m_ownSurface means rendering has begun. A second BeginRender is ignored, since it
    // would save this target's own surfaces over the ones to be restored.
    if (!device || !m_native || m_ownSurface) return;
    if (D3D9::Failed(m_native->GetSurfaceLevel(0, &m_ownSurface))) return;
    // The current surfaces have to be fetched before the switch, as EndRender puts them back.
    device->GetRenderTarget(0, &m_savedTarget);
    device->GetDepthStencilSurface(&m_savedDepth);
    // Direct3D 9 also sets the viewport to the full size of the new target, and the device's
    // pixel-space transform reads that viewport for the next draw.
    device->SetRenderTarget(0, m_ownSurface);
    device->SetDepthStencilSurface(m_depth);
    if (!m_accumulateAlpha) return;
    D3DStateCache& cache = m_device.Cache();
    // Alpha now adds up instead of following the colour blend: 0.25 in the target plus 0.5 drawn
    // gives 0.75. EndRender tests the same option, so it should not change between the two calls.
    cache.SetRenderState(D3D9::RenderState::SeparateAlphaBlendEnable, 1, false);
    cache.SetRenderState(D3D9::RenderState::BlendOpAlpha, D3D9::BlendOp::Add, false);
    cache.SetRenderState(D3D9::RenderState::SrcBlendAlpha, D3D9::Blend::One, false);
    cache.SetRenderState(D3D9::RenderState::DestBlendAlpha, D3D9::Blend::One, false);
}

void RenderTarget::EndRender() {
    D3D9::IDirect3DDevice9* device = m_device.Native();
    if (!device || !m_ownSurface) return;
    // The old surfaces go back before their references are released. A null depth surface is valid
    // and means that none was set.
    device->SetRenderTarget(0, m_savedTarget);
    device->SetDepthStencilSurface(m_savedDepth);
    ReleaseSaved();
    // Turning off the switch is enough: the other three alpha states have no effect while it is 0.
    if (m_accumulateAlpha) m_device.Cache().SetRenderState(D3D9::RenderState::SeparateAlphaBlendEnable, 0, false);
}

// Pixels travel from the target to the system-memory copy and from there, row by row, into the
// destination. Anything but a ResourceTextureD3D, null included, is ignored.
void RenderTarget::CopyToTexture(IResourceTexture* texture) {
    auto* destination = dynamic_cast<ResourceTextureD3D*>(texture);
    D3D9::IDirect3DDevice9* device = m_device.Native();
    D3D9::IDirect3DSurface9* own = nullptr;
    // GetSurfaceLevel stands last in the test so that no earlier failure can leave its reference
    // unreleased.
    if (!destination || !device || !m_native || !m_copy || D3D9::Failed(m_native->GetSurfaceLevel(0, &own))) return;
    const D3D9::Result read = device->GetRenderTargetData(own, m_copy);
    own->Release();
    D3D9::LockedRect source;
    if (D3D9::Failed(read) || D3D9::Failed(m_copy->LockRect(&source, D3D9::LockFlag::ReadOnly))) return;
    uint8_t* bits = nullptr;
    int pitch = 0;
    // Locking loads the destination if needed. The lock keeps its contents, so texels outside the
    // copied area stay.
    if (destination->LockRect(bits, pitch, false)) {
        int width = 0, height = 0;
        destination->GetTextureSize(width, height);
        // The copy covers the overlap of the two texture sizes, not of the images. A 256x256
        // target copied into a 128x64 texture moves 64 rows of 512 bytes. Rows are copied one at a
        // time because the two pitches can differ.
        const size_t rowBytes = static_cast<size_t>(std::min(width, m_textureWidth)) * kBytesPerPixel;
        for (int y = 0; y < std::min(height, m_textureHeight); ++y) {
            std::memcpy(bits + static_cast<ptrdiff_t>(y) * pitch,
                        static_cast<const uint8_t*>(source.bits) + static_cast<ptrdiff_t>(y) * source.pitch, rowBytes);
        }
        destination->UnlockRect();
    }
    // Runs even when the destination could not be locked; a copy left locked would make the next
    // read into it fail.
    m_copy->UnlockRect();
}

void RenderTarget::OnDeviceLost() {
    // The loss may fall between BeginRender and EndRender. The saved references to the back buffer
    // would then block the reset, so they go too, and EndRender afterwards finds nothing to do.
    ReleaseSaved();
    ReleaseNative();
}

bool RenderTarget::OnDeviceReset() {
    // The new texture has no picture in it, so the restore hook runs only once all native objects
    // exist.
    if (!Load()) return false;
    return !m_restore || m_restore->OnTargetRestored(this);
}

// ---- Surface ----

Surface::Surface(D3D9::IDirect3DSurface9* native) : m_native(native) {}

Surface::~Surface() { Drop(m_native); }

bool Surface::LockRect(uint8_t*& bits, int& pitch, bool readOnly) {
    D3D9::LockedRect locked;
    // The native surface must not be null; GetSurface builds a Surface only after the native call
    // succeeded.
    if (D3D9::Failed(m_native->LockRect(&locked, LockFlags(readOnly, 0)))) return false;
    bits = static_cast<uint8_t*>(locked.bits);
    pitch = locked.pitch;
    return true;
}

void Surface::UnlockRect() { m_native->UnlockRect(); }

void Surface::GetSize(int& width, int& height) {
    D3D9::SurfaceDesc desc;
    if (D3D9::Failed(m_native->GetDesc(&desc))) return;
    width = static_cast<int>(desc.width);
    height = static_cast<int>(desc.height);
}

}  // namespace TarnEngine
