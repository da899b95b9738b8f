#pragma once
// A device that draws nothing and records everything: each draw call with the
// vertices it reads (resolved through its indices, decoded with the layout of
// the buffer's own format code), the drawing surface in effect, the transforms,
// and a log of the frame and target calls. Its resources register with it as
// real device resources do, so one that outlives the device is caught by the
// address sanitizer.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/device/IGIL.h"
#include "engine/render/math/Matrix4.h"

namespace TarnEngine::Testing {

struct RecordedVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f, rhw = 1.0f;
    uint32_t color = 0xFFFFFFFF;
    float u = 0.0f, v = 0.0f;
};

struct DrawRecord {
    DrawParams call;  // without its texture: records keep no texture alive
    const IResourceTexture* texture = nullptr;
    uint32_t format = 0;
    // Three per triangle, in index order.
    std::vector<RecordedVertex> vertices;
    const IRenderTarget* target = nullptr;  // null: the window
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    Matrix4 projection;  // identity when none was set
};

struct TargetRequest {
    int width = 0;
    int height = 0;
    bool depthBuffer = false;
};

class RecordingGil;

class RecordingTexture : public IRenderTarget, public RenderEventSubscriber {
public:
    // A filler, when given, fills the texture on Load and after a reset, as
    // a real device does with its dynamic textures.
    RecordingTexture(RecordingGil& device, WString name, int width = 0, int height = 0, Recreater* filler = nullptr);
    ~RecordingTexture() override;

    bool Load() override;
    bool OnDeviceReset() override;
    // The pixels as locked, 4 bytes a pixel, rows of the width.
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    int fills = 0;
    bool SetSize(int width, int height) override;
    bool Bind(int, bool) override { return true; }
    bool LockRect(uint8_t*& bits, int& pitch, bool readOnly) override;
    void UnlockRect() override {}
    void GetTextureSize(int& width, int& height) override { GetImageSize(width, height); }
    void GetImageSize(int& width, int& height) override;
    Ref<ISurface> GetSurface() override { return {}; }
    uint32_t GetMemorySize() override { return static_cast<uint32_t>(m_pixels.size()); }

    void BeginRender() override;
    void EndRender() override;
    void CopyToTexture(IResourceTexture*) override {}
    void SetOption(bool) override {}

private:
    RecordingGil& m_device;
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
    Recreater* m_filler;
};

class RecordingGil : public IGIL {
public:
    // What the device answers; tests change them.
    DeviceTraits traits{.halfPixel = true, .argb = true};
    bool beginFrameResult = true;
    bool ready = true;
    bool initialized = true;
    bool lost = false;
    bool failVertexBufferCreation = false;
    bool failVertexLocks = false;
    bool failIndexLocks = false;
    bool squareTextures = false;
    int width = 1024;
    int height = 768;
    // The size of the texture LoadTexture makes of a file; 64 x 64 for any other file.
    std::map<WString, std::pair<int, int>> fileTextureSizes;

    // What happened.
    std::vector<DrawRecord> draws;
    std::vector<std::string> log;
    std::vector<TargetRequest> targetRequests;
    int presents = 0;

    // Runs the rebuild order of a device reset over the registered observers.
    void SimulateReset();
    RenderEventHub& Events() { return m_events; }
    void SetCurrentTarget(RecordingTexture* target) { m_target = target; }

    bool Initialize(RenderWindow*, bool, bool, bool) override { return true; }
    void Shutdown() override {}
    std::unique_ptr<IDynamicVertexBuffer> CreateDynamicVertexBuffer(Recreater* refill, int count, int vertexSize,
                                                                    uint32_t format, bool readable) override;
    std::unique_ptr<IDynamicIndexBuffer> CreateDynamicIndexBuffer(Recreater* refill, int count,
                                                                  bool readable) override;
    Ref<IResourceTexture> CreateDynamicTexture(Recreater* filler, int category) override;
    Ref<IResourceTexture> LoadTexture(const WString& fileName, int category) override;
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
    void EndFrame() override { log.push_back("EndFrame"); }
    void Present() override;
    bool Draw(const DrawParams& call, IDynamicVertexBuffer* vertices, IDynamicIndexBuffer* indices) override;
    void Invalidate() override { log.push_back("Invalidate"); }
    bool Clear(bool color, bool depth, uint32_t argb) override;
    void SetCullMode(CullMode mode) override { log.push_back("Cull " + std::to_string(static_cast<int>(mode))); }
    bool IsSixteenBit() const override { return false; }
    bool IsDeviceOk() const override { return !lost; }
    bool IsDeviceLost() const override { return lost; }
    bool IsWindowed() const override { return true; }
    bool IsResetting() const override { return false; }
    bool RequiresSquareTextures() const override { return squareTextures; }
    bool IsInitialized() const override { return initialized; }
    bool IsReady() const override { return ready; }
    void SetDeviceLost(bool) override { lost = true; }
    bool SetFullscreen(bool) override { return false; }
    bool SetResolution(int newWidth, int newHeight) override;
    bool ResetDevice(bool) override { return true; }
    void SetClearColor(bool, uint32_t) override {}
    bool CheckMonitor() override { return true; }
    void SetTransforms(const Matrix4* world, const Matrix4* view, const Matrix4* projection) override;
    uint32_t GetAvailableTextureMemory() const override { return 0; }
    void GetResolution(int& outWidth, int& outHeight) const override;
    void GetDisplaySize(int& outWidth, int& outHeight) const override { GetResolution(outWidth, outHeight); }
    void SetWidescreen(bool) override {}
    bool IsWidescreen() const override { return false; }
    int GetViewportOffsetX() const override { return 0; }
    int GetViewportOffsetY() const override { return 0; }
    float GetViewportScale() const override { return 1.0f; }
    void* GetNativeDevice() const override { return nullptr; }
    const DeviceTraits& GetDeviceTraits() const override { return traits; }

private:
    RenderEventHub m_events;
    RecordingTexture* m_target = nullptr;
    Matrix4 m_projection;
    int m_dynamicTextures = 0;
};

}  // namespace TarnEngine::Testing
