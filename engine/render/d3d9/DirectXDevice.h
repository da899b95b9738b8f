#pragma once
// The default device: Direct3D 9 on the main window. It chooses an adapter on
// the window's monitor, makes the device windowed or full screen (widescreen
// with side bars on request), sends every state through its cache, applies
// the material presets, and runs the whole loss and rebuild machinery:
// noticing loss at present, telling subscribers, resetting or rebuilding the
// native device and restoring its resources.

#include <optional>
#include <vector>

#include "engine/platform/d3d9/D3D9.h"
#include "engine/render/d3d9/D3DDisplay.h"
#include "engine/render/d3d9/D3DStateCache.h"
#include "engine/render/device/IGIL.h"
#include "engine/render/math/Matrix4.h"

namespace TarnEngine {

// The device state word.
enum DeviceState : uint32_t {
    kDeviceNotInitialized = 0,
    kDeviceOperational = 0x1000,
    kDeviceLostBit = 0x100,
    kDeviceLostWaiting = 256,
    kDeviceOutOfVideoMemory = 257,
    kDeviceLeftMonitor = 258,     // rebuilt at the next frame
    kDeviceLostTryReset = 260,
    kDeviceDriverError = 272,     // rebuilt at the next frame
    kDeviceResetFailed = 288,     // rebuilt at the next frame
};

class DirectXDevice final : public IGIL {
public:
    // Recovery waits this long before the next try.
    static constexpr uint32_t kLostSleepMs = 100;
    static constexpr uint32_t kRebuildSleepMs = 1000;
    static constexpr uint32_t kTextureFactor = 0x20FFFFFF;

    DirectXDevice();
    ~DirectXDevice() override;

    // Makes the device for the window (null: frames stay in memory) at the
    // layout size. False without the runtime, or with a message when no
    // adapter of the window's monitor can be used.
    bool Initialize(RenderWindow* window, bool fullscreen, bool widescreen, bool vsync) override;
    void Shutdown() override;

    std::unique_ptr<IDynamicVertexBuffer> CreateDynamicVertexBuffer(Recreater* refill, int count, int vertexSize,
                                                                    uint32_t format, bool readable) override;
    std::unique_ptr<IDynamicIndexBuffer> CreateDynamicIndexBuffer(Recreater* refill, int count,
                                                                  bool readable) override;
    Ref<IResourceTexture> CreateDynamicTexture(Recreater* filler, int category) override;
    // One texture per file name while it lives (through the resource cache),
    // read from its file when first used.
    Ref<IResourceTexture> LoadTexture(const WString& fileName, int category) override;
    // Every target has a depth buffer, whatever the caller asks.
    Ref<IRenderTarget> CreateRenderTarget(Recreater* restore, int width, int height, bool depthBuffer) override;

    void AddRenderEventSubscriber(RenderEventSubscriber* subscriber) override { m_events.AddSubscriber(subscriber); }
    void RemoveRenderEventSubscriber(RenderEventSubscriber* subscriber) override {
        m_events.RemoveSubscriber(subscriber);
    }
    void AddRecreateFinishListener(IRecreateFinishListener* listener) override { m_events.AddListener(listener); }
    void RemoveRecreateFinishListener(IRecreateFinishListener* listener) override {
        m_events.RemoveListener(listener);
    }

    bool BeginFrame() override;
    void EndFrame() override;
    // Shows the back buffer; a lost device is noticed here and waits for a
    // reset at the next frame.
    void Present() override;
    bool Draw(const DrawParams& call, IDynamicVertexBuffer* vertices, IDynamicIndexBuffer* indices) override;
    // Every frame is drawn, so a redraw request changes nothing.
    void Invalidate() override {}
    // Depth is cleared only where the drawing surface has a depth buffer.
    bool Clear(bool color, bool depth, uint32_t argb) override;
    void SetCullMode(CullMode mode) override;

    bool IsSixteenBit() const override;
    bool IsDeviceOk() const override { return (m_state & kDeviceOperational) != 0; }
    bool IsDeviceLost() const override { return (m_state & kDeviceLostBit) != 0; }
    bool IsWindowed() const override { return m_params.windowed; }
    bool IsResetting() const override { return m_resetting; }
    bool RequiresSquareTextures() const override;
    bool IsInitialized() const override { return m_state != kDeviceNotInitialized; }
    bool IsReady() const override;
    void SetDeviceLost(bool tryResetNow) override;
    bool SetFullscreen(bool fullscreen) override;
    // The reset sizes the back buffer from the layout again.
    bool SetResolution(int width, int height) override;
    bool ResetDevice(bool lockableBackBuffer) override;
    void SetClearColor(bool enabled, uint32_t argb) override;
    bool CheckMonitor() override;
    void SetTransforms(const Matrix4* world, const Matrix4* view, const Matrix4* projection) override;
    uint32_t GetAvailableTextureMemory() const override;
    void GetResolution(int& width, int& height) const override;
    void GetDisplaySize(int& width, int& height) const override;
    void SetWidescreen(bool widescreen) override;
    bool IsWidescreen() const override { return m_widescreen; }
    int GetViewportOffsetX() const override { return m_viewportOffsetX; }
    int GetViewportOffsetY() const override { return 0; }
    float GetViewportScale() const override { return m_viewportScale; }
    // The IDirect3DDevice9; null while there is none.
    void* GetNativeDevice() const override { return m_device; }
    const DeviceTraits& GetDeviceTraits() const override { return m_traits; }

    uint32_t GetState() const { return m_state; }

    // For the device's own resources. Each creation answers null unless the
    // device is initialised; running out of video memory stops the program,
    // and a lost device is marked for a reset.
    D3DStateCache& Cache() { return m_cache; }
    Platform::D3D9::IDirect3DDevice9* Native() const { return m_device; }
    Platform::D3D9::IDirect3DVertexBuffer9* CreateNativeVertexBuffer(uint32_t bytes, uint32_t fvf, bool readable);
    Platform::D3D9::IDirect3DIndexBuffer9* CreateNativeIndexBuffer(uint32_t bytes, bool readable);
    // Managed with the given usage, or a render target in the default pool.
    Platform::D3D9::IDirect3DTexture9* CreateNativeTexture(uint32_t width, uint32_t height, uint32_t usage,
                                                           bool renderTarget);
    Platform::D3D9::IDirect3DSurface9* CreateDepthSurface(uint32_t width, uint32_t height);
    Platform::D3D9::IDirect3DSurface9* CreateSystemSurface(uint32_t width, uint32_t height);
    // The texture usage for a texture of that name: automatic mipmaps for the
    // chip and trophy-room images unless "DisableMipMap" turned them off.
    uint32_t TextureUsage(const WString& name) const;

private:
    // Present parameters the device is made and reset with.
    void SetUpPresentParameters(RenderWindow* window, bool fullscreen);
    bool CreateNativeDevice();
    // One try on the chosen adapter; false marks the adapter failed.
    bool CreateOn(Platform::D3D9::IDirect3D9& direct3D, const AdapterChoice& choice);
    // Size, format and side bars of the back buffer for the current mode; the
    // window takes the back buffer's size.
    void LayOutBackBuffer();
    // Lost notification, then the native device goes.
    void ReleaseNativeDevice();
    bool ResetNative(uint32_t extraFlags);
    bool Restore();
    void SetDefaultStates();
    // Whether the frame may go on after a lost device was dealt with.
    bool Recover();
    void RecoverByReset();
    void ApplyMaterial(const RenderMaterial& material);
    void ApplyTransforms();
    bool CheckCreation(Platform::D3D9::Result result);
    bool HasDepthSurface() const;

    Platform::D3D9::Direct3DCreate9Function m_createDirect3D = nullptr;
    Platform::D3D9::IDirect3DDevice9* m_device = nullptr;
    D3DStateCache m_cache;
    RenderEventHub m_events;
    uint32_t m_clearColor = 0;
    bool m_clearEnabled = true;
    Platform::D3D9::Caps m_caps;
    RenderWindow* m_window = nullptr;
    Platform::D3D9::PresentParameters m_params;
    Platform::D3D9::Format m_displayFormat = Platform::D3D9::Format::X8R8G8B8;
    Platform::D3D9::Format m_fullscreenFormat = Platform::D3D9::Format::X8R8G8B8;
    Platform::D3D9::MonitorHandle m_deviceMonitor = Platform::D3D9::kNoMonitor;
    bool m_insideScene = false;
    bool m_resetting = false;
    uint32_t m_state = kDeviceNotInitialized;
    int m_displayWidth = 0;
    int m_displayHeight = 0;
    float m_viewportScale = 1.0f;
    bool m_widescreen = false;
    int m_viewportOffsetX = 0;
    std::optional<Matrix4> m_world;
    std::optional<Matrix4> m_view;
    std::optional<Matrix4> m_projection;
    int m_dynamicTextures = 0;
    int m_renderTargets = 0;
    DeviceTraits m_traits{.halfPixel = true, .argb = true};
};

}  // namespace TarnEngine
