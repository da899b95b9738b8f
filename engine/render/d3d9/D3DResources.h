#pragma once
// The Direct3D device's resources. Each registers with its device for as
// long as it lives, drops its native object when the device is lost and
// brings it back when the device is reset. None may outlive its device.

#include "engine/platform/d3d9/D3D9.h"
#include "engine/render/device/IGIL.h"
#include "engine/render/device/VertexFormat.h"

namespace TarnEngine {

class DirectXDevice;

class DynamicVertexBuffer final : public IDynamicVertexBuffer, public RenderEventSubscriber {
public:
    DynamicVertexBuffer(DirectXDevice& device, Recreater* refill, int count, int vertexSize, uint32_t format,
                        bool readable);
    ~DynamicVertexBuffer() override;

    // Makes the native buffer and lets the refill hook fill it; the hook's
    // answer (true without one).
    bool CreateNative();
    bool IsPretransformed() const { return m_layout.pretransformed; }

    int GetCount() const override { return m_count; }
    bool Bind(int stream, bool force) override;
    bool Lock(uint8_t*& data, int count, int byteOffset, bool readOnly) override;
    bool Unlock() override;

    void OnDeviceLost() override;
    bool OnDeviceReset() override;

private:
    bool EnsureNative();

    DirectXDevice& m_device;
    Recreater* m_refill;
    int m_count;
    int m_vertexSize;
    uint32_t m_format;
    VertexLayout m_layout;
    bool m_readable;
    Platform::D3D9::IDirect3DVertexBuffer9* m_native = nullptr;
};

class DynamicIndexBuffer final : public IDynamicIndexBuffer, public RenderEventSubscriber {
public:
    DynamicIndexBuffer(DirectXDevice& device, Recreater* refill, int count, bool readable);
    ~DynamicIndexBuffer() override;

    // As DynamicVertexBuffer::CreateNative.
    bool CreateNative();

    int GetCount() const override { return m_count; }
    bool Bind(bool force) override;
    bool Lock(uint16_t*& data, int count, int byteOffset, bool readOnly) override;
    bool Unlock() override;

    void OnDeviceLost() override;
    bool OnDeviceReset() override;

private:
    bool EnsureNative();

    DirectXDevice& m_device;
    Recreater* m_refill;
    int m_count;
    bool m_readable;
    Platform::D3D9::IDirect3DIndexBuffer9* m_native = nullptr;
};

// A texture filled by its Recreater: on first use, and again after every
// reset or eviction. The native texture is a power of two on each side, at
// least as large as the image.
class ResourceTextureD3D final : public IResourceTexture, public RenderEventSubscriber {
public:
    ResourceTextureD3D(DirectXDevice& device, WString name, Recreater* filler);
    ~ResourceTextureD3D() override;

    bool IsRestorable() override { return true; }
    bool IsLoaded() override { return m_native != nullptr; }
    void Evict() override { Unload(); }
    // The filler's answer; false without one.
    bool Load() override;
    bool Unload() override;

    // A loaded texture keeps its native texture when the size stays.
    bool SetSize(int width, int height) override;
    bool Bind(int stage, bool force) override;
    bool LockRect(uint8_t*& bits, int& pitch, bool readOnly) override;
    void UnlockRect() override;
    void GetTextureSize(int& width, int& height) override;
    void GetImageSize(int& width, int& height) override;
    Ref<ISurface> GetSurface() override;
    uint32_t GetMemorySize() override;

    void OnDeviceLost() override;
    bool OnDeviceReset() override;

private:
    // Loaded, loading first when needed.
    bool EnsureLoaded();

    DirectXDevice& m_device;
    Recreater* m_filler;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    Platform::D3D9::IDirect3DTexture9* m_native = nullptr;
};

// A texture to draw into, with a 16-bit depth buffer of its own (masked
// materials test against it) and a system-memory copy through which
// CopyToTexture reads it.
class RenderTarget final : public IRenderTarget, public RenderEventSubscriber {
public:
    RenderTarget(DirectXDevice& device, WString name, Recreater* restore, int width, int height);
    ~RenderTarget() override;

    bool IsRestorable() override { return false; }
    bool IsLoaded() override { return true; }
    void Evict() override {}
    // Makes the native objects; false when a side is 0 or any of them fails.
    bool Load() override;
    bool Unload() override { return false; }

    bool SetSize(int, int) override { return true; }
    bool Bind(int stage, bool force) override;
    bool LockRect(uint8_t*& bits, int& pitch, bool readOnly) override;
    void UnlockRect() override;
    void GetTextureSize(int& width, int& height) override;
    void GetImageSize(int& width, int& height) override;
    Ref<ISurface> GetSurface() override { return {}; }
    // Four bytes a pixel for the texture, the copy and the depth buffer.
    uint32_t GetMemorySize() override;

    void BeginRender() override;
    void EndRender() override;
    void CopyToTexture(IResourceTexture* texture) override;
    void SetOption(bool accumulateAlpha) override { m_accumulateAlpha = accumulateAlpha; }

    void OnDeviceLost() override;
    bool OnDeviceReset() override;

private:
    void ReleaseNative();
    void ReleaseSaved();

    DirectXDevice& m_device;
    Recreater* m_restore;
    int m_width;
    int m_height;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    bool m_accumulateAlpha = false;
    Platform::D3D9::IDirect3DTexture9* m_native = nullptr;
    Platform::D3D9::IDirect3DSurface9* m_depth = nullptr;
    Platform::D3D9::IDirect3DSurface9* m_copy = nullptr;
    // While rendering: the surfaces in use before, and the texture's own level 0.
    Platform::D3D9::IDirect3DSurface9* m_savedTarget = nullptr;
    Platform::D3D9::IDirect3DSurface9* m_savedDepth = nullptr;
    Platform::D3D9::IDirect3DSurface9* m_ownSurface = nullptr;
};

// A lockable level of a texture; it holds the native texture it came from.
class Surface final : public ISurface {
public:
    // Takes over the reference.
    explicit Surface(Platform::D3D9::IDirect3DSurface9* native);
    ~Surface() override;

    bool LockRect(uint8_t*& bits, int& pitch, bool readOnly) override;
    void UnlockRect() override;
    void GetSize(int& width, int& height) override;

private:
    Platform::D3D9::IDirect3DSurface9* m_native;
};

}  // namespace TarnEngine
