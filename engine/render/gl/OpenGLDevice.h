#pragma once
// The OpenGL device: fixed-function OpenGL on the main window's context, with
// buffer objects for vertices and indices, pixel buffers to fill textures and
// framebuffer objects for render targets. It is never lost, never switches
// modes and has no widescreen layout; those operations answer fixed values.

#include <optional>

#include "engine/platform/GLContext.h"
#include "engine/render/device/IGIL.h"
#include "engine/render/gl/GLFunctions.h"
#include "engine/render/math/Matrix4.h"

namespace TarnEngine {

class OpenGLDevice final : public IGIL {
public:
    OpenGLDevice();
    // Shuts down; every resource of the device is gone by then.
    ~OpenGLDevice() override;

    // Takes a context on the window (made for OpenGL) at the window's client
    // size; the three flags are not used. False when there is no context or
    // the driver lacks a needed extension or function.
    bool Initialize(RenderWindow* window, bool fullscreen, bool widescreen, bool vsync) override;
    void Shutdown() override;

    std::unique_ptr<IDynamicVertexBuffer> CreateDynamicVertexBuffer(Recreater* refill, int count, int vertexSize,
                                                                    uint32_t format, bool readable) override;
    std::unique_ptr<IDynamicIndexBuffer> CreateDynamicIndexBuffer(Recreater* refill, int count,
                                                                  bool readable) override;
    Ref<IResourceTexture> CreateDynamicTexture(Recreater* filler, int category) override;
    // A new texture read from the image file at once, not shared by name;
    // empty when the file does not load.
    Ref<IResourceTexture> LoadTexture(const WString& fileName, int category) override;
    Ref<IRenderTarget> CreateRenderTarget(Recreater* restore, int width, int height, bool depthBuffer) override;

    void AddRenderEventSubscriber(RenderEventSubscriber* subscriber) override { m_events.AddSubscriber(subscriber); }
    void RemoveRenderEventSubscriber(RenderEventSubscriber* subscriber) override {
        m_events.RemoveSubscriber(subscriber);
    }
    // The device is never rebuilt, so there is nothing to tell listeners.
    void AddRecreateFinishListener(IRecreateFinishListener*) override {}
    void RemoveRecreateFinishListener(IRecreateFinishListener*) override {}

    // Clears depth, and colour with the frame's clear colour when enabled.
    bool BeginFrame() override;
    void EndFrame() override;
    void Present() override;
    bool Draw(const DrawParams& call, IDynamicVertexBuffer* vertices, IDynamicIndexBuffer* indices) override;
    void Invalidate() override {}
    bool Clear(bool color, bool depth, uint32_t argb) override;
    void SetCullMode(CullMode mode) override { m_cullMode = mode; }

    bool IsSixteenBit() const override { return false; }
    bool IsDeviceOk() const override { return true; }
    bool IsDeviceLost() const override { return false; }
    bool IsWindowed() const override { return true; }
    bool IsResetting() const override { return false; }
    bool RequiresSquareTextures() const override { return false; }
    bool IsInitialized() const override { return m_context != Platform::GLContext::None; }
    bool IsReady() const override { return true; }
    void SetDeviceLost(bool) override {}
    bool SetFullscreen(bool) override { return false; }
    // The window's drawing size: the pixel space of pre-transformed
    // vertices, shown where the window shows its client area (scaled and
    // centred on a full-screen window).
    bool SetResolution(int width, int height) override;
    bool ResetDevice(bool) override { return true; }
    void SetClearColor(bool enabled, uint32_t argb) override;
    // Every resource is restored as after a reset (textures fill again, render
    // targets come back empty), then the window is cleared.
    bool CheckMonitor() override;
    void SetTransforms(const Matrix4* world, const Matrix4* view, const Matrix4* projection) override;
    uint32_t GetAvailableTextureMemory() const override { return 0xFFFF; }
    void GetResolution(int& width, int& height) const override;
    void GetDisplaySize(int&, int&) const override {}
    void SetWidescreen(bool) override {}
    bool IsWidescreen() const override { return false; }
    int GetViewportOffsetX() const override { return 0; }
    int GetViewportOffsetY() const override { return 0; }
    float GetViewportScale() const override { return 1.0f; }
    void* GetNativeDevice() const override { return nullptr; }
    const DeviceTraits& GetDeviceTraits() const override { return m_traits; }

    // For the device's own resources.
    const GLFunctions& Functions() const { return m_gl; }
    int MaxTextureSize() const { return m_maxTextureSize; }
    // A render target of that size is the drawing surface until the next
    // SetResolution: its own viewport and pixel space, drawn top row first.
    void UseTargetSurface(int width, int height);

private:
    struct Surface {
        int width = 0;
        int height = 0;
        bool target = false;
    };

    void SetInitialState();
    bool PlaceWindowPicture();
    void ApplyMaterial(const RenderMaterial& material);
    void ApplyTransforms(bool pretransformed);
    void ApplyCullMode();
    Matrix4 PixelSpace() const;

    RenderWindow* m_window = nullptr;
    Platform::GLContext m_context = Platform::GLContext::None;
    GLFunctions m_gl;
    RenderEventHub m_events;
    uint32_t m_clearColor = 0;
    bool m_clearEnabled = true;
    int m_width = 0;
    int m_height = 0;
    Surface m_surface;
    std::optional<Matrix4> m_world;
    std::optional<Matrix4> m_view;
    std::optional<Matrix4> m_projection;
    CullMode m_cullMode = CullMode::None;
    int m_maxTextureSize = 0;
    int m_dynamicTextures = 0;
    DeviceTraits m_traits{.halfPixel = false, .argb = false};
};

}  // namespace TarnEngine
