#pragma once
// The engine's drawing service. Scene nodes, the cursor, fonts and particle
// effects hand it textured quads; it collects them in batches by material,
// uploads the vertices once per flush and issues one indexed draw call per
// batch. It owns the device, runs the frame protocol, draws into render
// targets and keeps recently drawn dynamic textures alive.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/base/Singleton.h"
#include "engine/render/device/IGIL.h"
#include "engine/render/math/Matrix3.h"
#include "engine/render/math/Rect.h"

namespace TarnEngine {

class RenderWindow;
class TextRenderer;
class TextureKeepAlive;
struct Matrix4;

// One vertex of the quad buffer (format kQuadVertexFormat).
struct QuadVertex {
    float x = 0.0f, y = 0.0f;  // pixels, after pixel snapping
    float z = kQuadDepth;
    float rhw = 0.5f;
    uint32_t color = 0;  // as the device traits want it
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(QuadVertex) == 28);

// Consecutive quads of one material; two triangles per quad.
struct QuadBatch {
    RenderMaterial material;
    int32_t triangles = 0;
};

class Renderer : public RenderEventSubscriber, public Singleton<Renderer> {
public:
    static constexpr int kMaxVertices = 8000;
    static constexpr int kQuadIndexCount = 12000;  // six per quad, 2000 quads
    static constexpr int kKeepAliveFrames = 300;
    static constexpr uint32_t kMissingTextureColor = 0xFFFF00FF;

    Renderer();
    // Unregisters, then deletes the keep-alive list, the text renderer, the
    // buffers and finally the device.
    ~Renderer() override;

    // Takes the device over (also on failure) and registers with it; creates
    // the quad buffers, writes the quad index pattern, the text renderer and
    // the keep-alive list. False as soon as a buffer cannot be made or written.
    bool Initialize(std::unique_ptr<IGIL> device, RenderWindow* window);

    // The device; null before Initialize.
    IGIL* GetDevice() const { return m_device.get(); }
    // The main window the device draws into.
    RenderWindow* GetWindow() const { return m_window; }

    // The device's BeginFrame; on true the renderer is inside a frame.
    bool BeginFrame();
    // Flush, the device's EndFrame, then Present; leaves the frame.
    void EndFrame();
    // The device's Present; then the keep-alive list ages by one frame.
    void Present();
    // Draws everything collected, in order.
    void Flush();

    // The unit square centred on the origin through the transform, with the
    // texture rectangle's (left, bottom), (right, bottom), (right, top),
    // (left, top) at the corners (-0.5, 0.5), (0.5, 0.5), (0.5, -0.5),
    // (-0.5, -0.5). A material without a texture (other than
    // eMaterialNoTexture) draws untextured magenta, so missing textures show.
    void DrawQuad(const RenderMaterial& material, const Matrix3& transform, const RectF& texRect, uint32_t color,
                  bool pixelSnap);
    // Queues one quad of four transformed corners. A new batch starts when the
    // material differs from the last batch's; earlier batches are never joined.
    void AddQuad(const RenderMaterial& material, const TPoint<float> corners[4], const TPoint<float> texCoords[4],
                 uint32_t color, bool pixelSnap);
    // Maps the unit square centred on the origin onto the rectangle.
    static void MakeRectTransform(int x, int y, unsigned width, unsigned height, Matrix3& out);

    // Flushes the collected quads, then issues the one draw call.
    void DrawBatch(const DrawParams& call, IDynamicVertexBuffer* vertices, IDynamicIndexBuffer* indices);

    // Draws an instance tree (anything with Render(const Matrix3&, float
    // opacity)) into the target at opacity 1, with the transform or the
    // identity, clearing the target first when asked. Opens a device frame
    // when none is open (and ends it without presenting). False when the
    // device is not ready, a frame cannot begin or there is no target.
    template <class Instance>
    bool RenderInstanceToTarget(IRenderTarget* target, const WeakRef<Instance>& instance, const Matrix3* transform,
                                bool clear) {
        return RenderToTarget(target, clear, [&] {
            if (Instance* node = instance.Get()) node->Render(transform ? *transform : Matrix3::Identity(), 1.0f);
        });
    }
    // Draws prepared calls into the target with the given 3D transforms (null =
    // identity); the target is cleared to transparent black and depth 1.0 first.
    void DrawBatchesToTarget(const Matrix4* world, const Matrix4* view, const Matrix4* projection,
                             IRenderTarget* target, const std::vector<DrawParams>& calls,
                             IDynamicVertexBuffer* vertices, IDynamicIndexBuffer* indices);

    // Rebinds the buffers, drops what was collected before the loss and writes
    // the quad index pattern again.
    bool OnDeviceReset() override;

    // Device, buffers, text renderer and keep-alive list exist and the device
    // is initialised.
    bool IsReady() const;
    // A device exists and reports itself ready.
    bool IsDeviceReady() const;

    // Forwarded to the device unchanged; call them after Initialize.
    std::unique_ptr<IDynamicVertexBuffer> CreateDynamicVertexBuffer(Recreater* refill, int count, int vertexSize,
                                                                    uint32_t format, bool readable);
    std::unique_ptr<IDynamicIndexBuffer> CreateDynamicIndexBuffer(Recreater* refill, int count, bool readable);
    Ref<IResourceTexture> CreateDynamicTexture(Recreater* filler, int category);
    Ref<IResourceTexture> LoadTexture(const WString& fileName, int category);
    Ref<IRenderTarget> CreateRenderTarget(Recreater* restore, int width, int height, bool depthBuffer);
    void Invalidate();
    bool IsSixteenBit() const;
    bool IsDeviceOk() const;
    bool IsDeviceLost() const;
    bool IsWindowed() const;
    bool IsResetting() const;
    bool RequiresSquareTextures() const;
    void AddRenderEventSubscriber(RenderEventSubscriber* subscriber);
    void RemoveRenderEventSubscriber(RenderEventSubscriber* subscriber);
    void AddRecreateFinishListener(IRecreateFinishListener* listener);
    void RemoveRecreateFinishListener(IRecreateFinishListener* listener);
    void GetResolution(int& width, int& height) const;
    bool SetFullscreen(bool fullscreen);
    void SetClearColor(bool enabled, uint32_t argb);
    // Applies to what is drawn at the next flush: flush first what should not be culled.
    void SetCullMode(CullMode mode);
    bool CheckMonitor();
    void SetWidescreen(bool widescreen);
    bool IsWidescreen() const;
    int GetViewportOffsetX() const;
    int GetViewportOffsetY() const;
    float GetViewportScale() const;

private:
    bool WriteQuadIndices();
    bool UploadVertices();
    void TouchIfDynamic(const RenderMaterial& material);
    void DropCollected();
    bool RenderToTarget(IRenderTarget* target, bool clear, const std::function<void()>& draw);

    std::unique_ptr<IGIL> m_device;
    RenderWindow* m_window = nullptr;
    std::unique_ptr<TextRenderer> m_textRenderer;
    std::unique_ptr<IDynamicVertexBuffer> m_vertexBuffer;
    std::unique_ptr<IDynamicIndexBuffer> m_indexBuffer;
    std::vector<QuadVertex> m_vertices;
    std::vector<QuadBatch> m_batches;
    bool m_insideFrame = false;
    std::unique_ptr<TextureKeepAlive> m_keepAlive;
};

}  // namespace TarnEngine
