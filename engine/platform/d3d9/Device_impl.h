#pragma once
// The software device: its state, resources, queued rasterisation and presentation. Drawing into the back
// buffer waits in a queue of its own until the frame is shown, so that only the tiles the frame changes are
// drawn; drawing into other surfaces is queued apart and runs when something needs its result.

#include "engine/platform/d3d9/ChangeTracker_impl.h"
#include "engine/platform/d3d9/D3D9Script.h"
#include "engine/platform/d3d9/Objects_impl.h"
#include "engine/platform/d3d9/Presenter_impl.h"
#include "engine/platform/d3d9/RasterPool_impl.h"
#include "engine/platform/d3d9/Raster_impl.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace TarnEngine::Platform::D3D9 {

class Device final : public Implements<IDirect3DDevice9, RefCounted> {
public:
    // Checks and completes the parameters, then makes the device with its back buffer and depth surface.
    static Result Create(RefCounted& factory, const AdapterInfo& adapter, std::shared_ptr<Script> script,
                         SDL_Window* focusWindow, PresentParameters* params, IDirect3DDevice9** device);

    Result TestCooperativeLevel() override;
    uint32_t GetAvailableTextureMem() override;
    Result Reset(PresentParameters* params) override;
    Result Present() override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Clear(uint32_t flags, Color color, float z) override;
    Result SetRenderState(RenderState state, uint32_t value) override;
    Result GetRenderState(RenderState state, uint32_t* value) override;
    Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override;
    Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
    Result SetTexture(uint32_t stage, IDirect3DTexture9* texture) override;
    Result SetFVF(uint32_t fvf) override;
    Result SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset, uint32_t stride) override;
    Result SetIndices(IDirect3DIndexBuffer9* buffer) override;
    Result SetTransform(TransformState state, const Matrix* matrix) override;
    Result SetViewport(const Viewport* viewport) override;
    Result GetViewport(Viewport* viewport) override;
    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t minIndex, uint32_t numVertices,
                                uint32_t startIndex, uint32_t primitiveCount) override;
    Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              IDirect3DVertexBuffer9** buffer) override;
    Result CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                             IDirect3DIndexBuffer9** buffer) override;
    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                         IDirect3DTexture9** texture) override;
    Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, MultiSample multiSample,
                                     uint32_t multiSampleQuality, bool discard, IDirect3DSurface9** surface) override;
    Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                       IDirect3DSurface9** surface) override;
    Result GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) override;
    Result SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) override;
    Result GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    Result SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    Result GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;

    void Track(Resource* resource) {
        m_resources.insert(resource);
        ++m_script->m_liveObjects;
    }
    void Untrack(Resource* resource) {
        m_resources.erase(resource);
        --m_script->m_liveObjects;
    }
    // Runs the queued drawing first when it writes the surface or reads or writes its texture; `write` when
    // the caller writes the surface.
    void SettleAccess(const Surface& surface, bool write);

private:
    struct State {
        std::array<uint32_t, static_cast<size_t>(RenderState::Count)> renderStates{};
        std::array<std::array<uint32_t, static_cast<size_t>(TextureStageState::Count)>, kMaxTextureStages>
            stageStates{};
        std::array<std::array<uint32_t, static_cast<size_t>(SamplerState::Count)>, kMaxTextureStages>
            samplerStates{};
        std::array<Held<Texture>, kMaxTextureStages> textures;
        Held<VertexBuffer> stream;
        uint32_t streamOffset = 0, streamStride = 0;
        Held<IndexBuffer> indices;
        uint32_t fvf = 0;
        std::array<Matrix, static_cast<size_t>(TransformState::Count)> transforms{};
        Viewport viewport;
        Held<Surface> renderTarget, depthStencil;
    };

    Device(RefCounted& factory, const AdapterInfo& adapter, std::shared_ptr<Script> script, SDL_Window* window);
    ~Device() override;
    void OnLastPublicRelease() override;

    // A scripted failure for this call, if one is queued; lost answers leave the device lost.
    std::optional<Result> ScriptedFailure(Call call);
    Result CompleteParameters(PresentParameters& params) const;
    // New back buffer and depth surface from the parameters, and every state back to its default.
    Result ApplyParameters(PresentParameters* params);
    void RestoreDefaults();
    bool CanCreate(uint32_t width, uint32_t height) const;
    Result Draw(PrimitiveType type, uint32_t primitiveCount, const VertexInput& input, bool indexed);
    Result CheckIndices(const VertexInput& input, uint64_t count, uint64_t vertices) const;
    // The pixel state of the current states, without its textures.
    PixelState BuildPixelState() const;
    // The digest of the states a draw into the back buffer is made with, its sampled textures included.
    uint64_t StateDigest(const std::vector<Texture*>& sampled) const;
    // Before queued work (into the back buffer: `frame`) writes the surface: the work that reads it as a
    // texture, and the other queue's work that writes it, runs first.
    void SettleWrite(Surface* surface, bool frame);
    void MarkQueued(bool frame, Surface* target, Surface* depth, const std::vector<Texture*>& sampled);
    // Runs all queued drawing.
    void Flush();
    // Runs the drawing into other surfaces than the back buffer.
    void FlushOffscreen();
    // Runs the drawing into the back buffer before the frame is shown: all of it then.
    void FlushFrameEarly();
    // Runs the drawing into the back buffer where `mask` lets it (null: everywhere), handing each band's rows
    // to `drawn` (when given) as soon as they are final; the rows from 0 that it drew.
    int32_t RunFrame(const DrawMask* mask, const std::function<void(int32_t top, int32_t bottom)>& drawn);
    // Runs a queue on the pool's workers when it is worth it.
    void Run(const RasterQueue& queue, uint64_t pixels, const DrawMask* mask,
             const std::function<void(int32_t top, int32_t bottom)>& drawn);
    PixelRect ViewportRect() const;

    Held<RefCounted> m_factory;
    AdapterInfo m_adapter;
    std::shared_ptr<Script> m_script;
    Presenter m_presenter;
    PresentParameters m_params;
    Held<Surface> m_backBuffer, m_autoDepth;
    State m_state;
    bool m_inScene = false;
    bool m_lost = false;
    std::unordered_set<Resource*> m_resources;
    RasterQueue m_queue;       // into other surfaces than the back buffer
    RasterQueue m_frameQueue;  // into the back buffer
    RasterPool m_pool;
    ChangeTracker m_changes;
    // What the queued drawing uses, kept alive until it has run.
    std::vector<Held<Texture>> m_queuedTextures, m_frameTextures;
    std::vector<Held<Surface>> m_queuedSurfaces, m_frameSurfaces;
    uint64_t m_presentedVersion = 0;  // the back buffer's at the last present
    const Surface* m_freshDepth = nullptr;  // the depth a whole clear of this frame set
};

}  // namespace TarnEngine::Platform::D3D9
