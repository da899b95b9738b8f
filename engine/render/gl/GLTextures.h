#pragma once
// The OpenGL device's textures and render targets. A texture has exactly the
// size of its image; its pixels pass through a pixel buffer object in the
// engine's byte order (blue, green, red, alpha), rows top first. A render
// target draws into its texture through a framebuffer object.

#include "engine/render/device/DeviceResources.h"
#include "engine/render/device/RenderEvents.h"
#include "engine/render/gl/GLBuffers.h"

namespace TarnEngine {

class OpenGLDevice;

class ResourceTextureGL : public IResourceTexture, public RenderEventSubscriber {
public:
    // The filler gives the texture its size and pixels whenever it loads; it
    // must outlive the texture.
    ResourceTextureGL(OpenGLDevice& device, WString name, Recreater* filler);
    ~ResourceTextureGL() override;

    // Drops the native texture; the next Bind loads it again.
    void Evict() override;
    // Drops what exists and lets the filler fill the texture again.
    bool Load() override;
    bool SetSize(int width, int height) override;
    bool Bind(int stage, bool force) override;
    // A read lock brings the texture's current image (whatever drew it) into
    // the pixel buffer first; a write lock is uploaded whole by UnlockRect.
    bool LockRect(uint8_t*& bits, int& pitch, bool readOnly) override;
    void UnlockRect() override;
    void GetTextureSize(int& width, int& height) override;
    void GetImageSize(int& width, int& height) override;
    Ref<ISurface> GetSurface() override { return {}; }
    uint32_t GetMemorySize() override;

    // Only CheckMonitor sends it: the texture is filled again.
    bool OnDeviceReset() override { return Load(); }

    OpenGLDevice& Device() const { return m_device; }
    // The native texture; 0 when there is none.
    GLuint Name() const { return m_texture; }

private:
    void Release();

    OpenGLDevice& m_device;
    Recreater* m_filler;
    GLuint m_texture = 0;
    GLBufferObject m_pixels;
    bool m_writeLock = false;
    int m_width = 0;
    int m_height = 0;
};

class RenderTargetGL final : public IRenderTarget, public Recreater {
public:
    // depthBuffer gives the target a depth buffer of its own.
    RenderTargetGL(OpenGLDevice& device, int width, int height, bool depthBuffer);
    ~RenderTargetGL() override;

    void Evict() override;
    // A new, empty texture of the target's size and a complete framebuffer.
    bool Load() override;
    // The target takes the new size and loads again; on failure it is evicted.
    bool SetSize(int width, int height) override;
    bool Bind(int stage, bool force) override { return m_texture.Bind(stage, force); }
    bool LockRect(uint8_t*& bits, int& pitch, bool readOnly) override {
        return m_texture.LockRect(bits, pitch, readOnly);
    }
    void UnlockRect() override { m_texture.UnlockRect(); }
    void GetTextureSize(int& width, int& height) override { m_texture.GetTextureSize(width, height); }
    void GetImageSize(int& width, int& height) override { m_texture.GetImageSize(width, height); }
    Ref<ISurface> GetSurface() override { return {}; }
    uint32_t GetMemorySize() override { return m_texture.GetMemorySize(); }

    void BeginRender() override;
    void EndRender() override;
    // Copies the area both have, from the top-left corner.
    void CopyToTexture(IResourceTexture* texture) override;
    void SetOption(bool) override {}

    // The filler of the embedded texture: an empty image of the target's size.
    bool Recreate(IResourceTexture* texture) override;

    ResourceTextureGL& Texture() { return m_texture; }

private:
    void ReleaseFramebuffer();
    void Attach();

    OpenGLDevice& m_device;
    ResourceTextureGL m_texture;
    int m_width;
    int m_height;
    bool m_depthBuffer;
    GLuint m_framebuffer = 0;
    GLuint m_depth = 0;
};

}  // namespace TarnEngine
