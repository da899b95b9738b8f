/*
 * Collects quads as vertices and per-material batches in memory, then turns them into indexed draw
 * calls on the device. DrawQuad transforms a unit square and hands it to AddQuad, which appends
 * it. A full buffer, a direct DrawBatch, a switch of render target or the end of a frame calls
 * Flush, which uploads, draws and empties both lists, so quads appear in the order they were
 * submitted. Dynamic textures that are drawn get reported to a keep-alive list that ages with each
 * present. The remaining methods mostly hand their arguments to the device, which must exist by
 * then.
 */
#include "engine/render/Renderer.h"

#include <array>
#include <cstring>
#include <unordered_map>

#include "engine/render/device/VertexFormat.h"
#include "engine/render/text/TextRenderer.h"

namespace TarnEngine {

// Holds every dynamic texture for at least keepFrames presented frames after it
// was last drawn, even when its owner has let go of it.
class TextureKeepAlive {
public:
    explicit TextureKeepAlive(uint64_t keepFrames) : m_keepFrames(keepFrames) {}

    // The entry's reference keeps the texture alive, so the raw pointer used as the key cannot
    // come to mean another texture while it is listed. Touching a listed texture again only renews
    // its last use.
    void Touch(IResourceTexture* texture) {
        Entry& entry = m_entries[texture];
        entry.texture = texture;
        entry.lastUse = m_frame;
    }

    // One more frame was presented.
    void Age() {
        ++m_frame;
        // With 300 frames to keep, a texture touched at frame 10 stays through frame 310 and is
        // released when the count reaches 311.
        std::erase_if(m_entries, [this](const auto& item) { return item.second.lastUse + m_keepFrames < m_frame; });
    }

private:
    struct Entry {
        Ref<IResourceTexture> texture;
        uint64_t lastUse = 0;
    };

    std::unordered_map<IResourceTexture*, Entry> m_entries;
    uint64_t m_frame = 0;
    uint64_t m_keepFrames;
};

namespace {

// Two triangles per quad over its four consecutive vertices.
constexpr std::array<uint16_t, 6> kQuadCornerOrder = {0, 1, 2, 0, 2, 3};
// Left bottom, right bottom, right top, left top, with y growing downwards. DrawQuad pairs its
// texture coordinates with these by index, so both lists must keep the same order.
constexpr std::array<TPoint<float>, 4> kUnitCorners = {{{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}}};

}  // namespace

Renderer::Renderer() = default;

// Collected batches hold textures, and textures unregister from the device
// when they die, so everything that may hold one goes before the device.
Renderer::~Renderer() {
    // The device holds a plain pointer to this renderer, so it is taken back while both still
    // exist.
    if (m_device) m_device->RemoveRenderEventSubscriber(this);
    m_keepAlive.reset();
    DropCollected();
    m_textRenderer.reset();
    m_indexBuffer.reset();
    m_vertexBuffer.reset();
    m_device.reset();
}

bool Renderer::Initialize(std::unique_ptr<IGIL> device, RenderWindow* window) {
    m_device = std::move(device);
    m_window = window;
    if (!m_device) return false;
    m_device->AddRenderEventSubscriber(this);
    m_vertexBuffer =
        m_device->CreateDynamicVertexBuffer(nullptr, kMaxVertices, sizeof(QuadVertex), kQuadVertexFormat, false);
    if (!m_vertexBuffer) return false;
    m_indexBuffer = m_device->CreateDynamicIndexBuffer(nullptr, kQuadIndexCount, false);
    if (!m_indexBuffer || !WriteQuadIndices()) return false;
    // AddQuad flushes before this count would be passed, so collecting quads does not reallocate
    // the vertices.
    m_vertices.reserve(kMaxVertices);
    m_textRenderer = std::make_unique<TextRenderer>();
    m_keepAlive = std::make_unique<TextureKeepAlive>(kKeepAliveFrames);
    return true;
}

bool Renderer::WriteQuadIndices() {
    uint16_t* indices = nullptr;
    if (!m_indexBuffer->Lock(indices, kQuadIndexCount, 0, false)) return false;
    for (int quad = 0; quad < kQuadIndexCount / 6; ++quad) {
        for (int corner = 0; corner < 6; ++corner) {
            // Quad 1 gets 4, 5, 6, 4, 6, 7. The last one, quad 1999, reaches vertex 7999, which
            // matches kMaxVertices and fits in 16 bits.
            indices[quad * 6 + corner] = static_cast<uint16_t>(quad * 4 + kQuadCornerOrder[corner]);
        }
    }
    return m_indexBuffer->Unlock();
}

bool Renderer::BeginFrame() {
    // Without a device the flag becomes false as well. RenderToTarget reads it to decide whether
    // it has to open a device frame of its own.
    m_insideFrame = m_device && m_device->BeginFrame();
    return m_insideFrame;
}

void Renderer::EndFrame() {
    // The quads still waiting must be drawn while the device's frame is open.
    Flush();
    m_device->EndFrame();
    Present();
    m_insideFrame = false;
}

void Renderer::Present() {
    m_device->Present();
    // Age counts presents, not time or device frames: a frame that RenderToTarget opens for itself
    // is never presented and so ages nothing.
    if (m_keepAlive) m_keepAlive->Age();
}

// A write lock gives up the buffer's old contents, so when the upload fails
// there is nothing sound to draw: the collected quads are dropped instead.
void Renderer::Flush() {
    if (m_batches.empty()) return;
    if (UploadVertices()) {
        // A quad has four vertices and six indices for two triangles, so each triangle accounts
        // for two vertices and three indices. After a batch of three quads (6 triangles), a batch
        // of one quad starts at vertex 12 and index 18 and uses 4 vertices and 6 indices. The
        // index values are absolute, so the fourth quad's indices already begin at 12.
        int32_t earlierTriangles = 0;
        for (const QuadBatch& batch : m_batches) {
            DrawParams call;
            call.material = batch.material;
            call.primitiveType = ePrimitiveTriangleList;
            call.primitiveCount = batch.triangles;
            call.firstVertex = 2 * earlierTriangles;
            call.vertexCount = 2 * batch.triangles;
            call.startIndex = 3 * earlierTriangles;
            call.indexCount = 3 * batch.triangles;
            m_device->Draw(call, m_vertexBuffer.get(), m_indexBuffer.get());
            TouchIfDynamic(batch.material);
            earlierTriangles += batch.triangles;
        }
    }
    // This runs after a failed upload too, so the next flush starts from empty lists.
    DropCollected();
}

bool Renderer::UploadVertices() {
    const int count = static_cast<int>(m_vertices.size());
    uint8_t* data = nullptr;
    if (!m_vertexBuffer || !m_vertexBuffer->Lock(data, count, 0, false)) return false;
    // Lock was given a count of vertices, whereas the copy needs bytes. The buffer was created
    // with sizeof(QuadVertex) as its stride, so the vertices can be copied as one block.
    std::memcpy(data, m_vertices.data(), m_vertices.size() * sizeof(QuadVertex));
    return m_vertexBuffer->Unlock();
}

void Renderer::TouchIfDynamic(const RenderMaterial& material) {
    // A dynamic texture is recognised solely by the start of its name; one named otherwise is not
    // kept alive here.
    if (m_keepAlive && material.texture && material.texture->GetName().StartsWith(u"dynamic_texture")) {
        m_keepAlive->Touch(material.texture.Get());
    }
}

void Renderer::DropCollected() {
    // Vertices and batches must be emptied together, because a batch's place in the buffer is
    // worked out from the triangles before it. Clearing the batches also lets go of their
    // textures.
    m_vertices.clear();
    m_batches.clear();
}

void Renderer::DrawQuad(const RenderMaterial& material, const Matrix3& transform, const RectF& texRect,
                        uint32_t color, bool pixelSnap) {
    // The caller's material is const, so the missing-texture fallback is applied to a copy. Both
    // the kind and the colour change, which replaces the caller's opacity too.
    RenderMaterial used = material;
    if (used.GetKind() != eMaterialNoTexture && !used.texture) {
        used.SetKind(eMaterialNoTexture);
        color = kMissingTextureColor;
    }
    if (used.GetKind() == eMaterialNoTexture) used.filtering = 0;

    TPoint<float> corners[4];
    for (int i = 0; i < 4; ++i) Matrix3::TransformPoint(corners[i], kUnitCorners[i], transform);
    const TPoint<float> texCoords[4] = {
        {texRect.left, texRect.bottom}, {texRect.right, texRect.bottom},
        {texRect.right, texRect.top}, {texRect.left, texRect.top}};
    AddQuad(used, corners, texCoords, color, pixelSnap);
}

void Renderer::AddQuad(const RenderMaterial& material, const TPoint<float> corners[4],
                       const TPoint<float> texCoords[4], uint32_t color, bool pixelSnap) {
    // At 7996 vertices one more quad still fits exactly; at 8000 the buffer is flushed first. This
    // has to come before the batch is chosen, because Flush empties the batch list.
    if (m_vertices.size() > static_cast<size_t>(kMaxVertices - 4)) Flush();
    // Only the last batch is compared. Joining an earlier one would draw this quad beneath quads
    // that were submitted before it.
    if (m_batches.empty() || m_batches.back().material != material) m_batches.push_back({material, 0});

    const DeviceTraits& traits = m_device->GetDeviceTraits();
    // Half a pixel is taken off when the request and the device trait agree, both true or both
    // false; when they differ the corners stay where they are.
    const float snap = pixelSnap == traits.halfPixel ? 0.5f : 0.0f;
    const float z = MaterialDepth(material.word);
    const uint32_t vertexColor = traits.VertexColor(color);
    for (int i = 0; i < 4; ++i) {
        m_vertices.push_back({corners[i].x - snap, corners[i].y - snap, z, 0.5f, vertexColor, texCoords[i].x,
                              texCoords[i].y});
    }
    // Flush derives every offset from this count, so it must grow by two for each four vertices
    // pushed.
    m_batches.back().triangles += 2;
}

// Scale sits on the diagonal and the centre in the third row, since points are multiplied as row
// vectors. For x 10, y 20, width 100 and height 50 the centre is (60, 45), and the corner (-0.5,
// 0.5) lands at (10, 70), the rectangle's bottom left.
void Renderer::MakeRectTransform(int x, int y, unsigned width, unsigned height, Matrix3& out) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    out = Matrix3::Identity();
    out.m[0][0] = w;
    out.m[1][1] = h;
    out.m[2][0] = static_cast<float>(x) + w / 2.0f;
    out.m[2][1] = static_cast<float>(y) + h / 2.0f;
}

void Renderer::DrawBatch(const DrawParams& call, IDynamicVertexBuffer* vertices, IDynamicIndexBuffer* indices) {
    // Quads collected earlier must reach the device first, or they would be drawn over this call.
    // The texture is touched below because this call does not pass through the batch loop in
    // Flush.
    Flush();
    m_device->Draw(call, vertices, indices);
    TouchIfDynamic(call.material);
}

// Whatever was collected before goes to the surface it was meant for before
// the target takes over; a frame begun here ends here without a present.
bool Renderer::RenderToTarget(IRenderTarget* target, bool clear, const std::function<void()>& draw) {
    if (!target || !IsDeviceReady()) return false;
    const bool beginHere = !m_insideFrame;
    if (beginHere && !m_device->BeginFrame()) return false;
    Flush();
    target->BeginRender();
    if (clear) m_device->Clear(true, true, 0);
    draw();
    // What the callback collected belongs to the target, so it is drawn before EndRender hands
    // drawing back.
    Flush();
    target->EndRender();
    if (beginHere) m_device->EndFrame();
    return true;
}

void Renderer::DrawBatchesToTarget(const Matrix4* world, const Matrix4* view, const Matrix4* projection,
                                   IRenderTarget* target, const std::vector<DrawParams>& calls,
                                   IDynamicVertexBuffer* vertices, IDynamicIndexBuffer* indices) {
    RenderToTarget(target, true, [&] {
        // The transforms are set inside the callback, after the earlier quads have been flushed,
        // so those are not drawn with them.
        m_device->SetTransforms(world, view, projection);
        for (const DrawParams& call : calls) DrawBatch(call, vertices, indices);
        // Nulls restore the identity, so the 3D transforms do not carry over to later drawing.
        m_device->SetTransforms(nullptr, nullptr, nullptr);
    });
}

bool Renderer::OnDeviceReset() {
    if (m_vertexBuffer) m_vertexBuffer->Bind(0, true);
    if (m_indexBuffer) m_indexBuffer->Bind(true);
    DropCollected();
    // The index pattern is otherwise written only once, in Initialize, so it is restored here. The
    // vertex buffer needs no such step, because each flush writes it anew.
    return m_indexBuffer && WriteQuadIndices();
}

bool Renderer::IsReady() const {
    return m_device && m_vertexBuffer && m_indexBuffer && m_textRenderer && m_keepAlive &&
           m_device->IsInitialized();
}

bool Renderer::IsDeviceReady() const { return m_device && m_device->IsReady(); }

// The forwarding methods from here on use m_device without a check. Code that may run before
// Initialize has to test GetDevice first, as CRenderCanvas does.
std::unique_ptr<IDynamicVertexBuffer> Renderer::CreateDynamicVertexBuffer(Recreater* refill, int count,
                                                                          int vertexSize, uint32_t format,
                                                                          bool readable) {
    return m_device->CreateDynamicVertexBuffer(refill, count, vertexSize, format, readable);
}

std::unique_ptr<IDynamicIndexBuffer> Renderer::CreateDynamicIndexBuffer(Recreater* refill, int count,
                                                                        bool readable) {
    return m_device->CreateDynamicIndexBuffer(refill, count, readable);
}

Ref<IResourceTexture> Renderer::CreateDynamicTexture(Recreater* filler, int category) {
    return m_device->CreateDynamicTexture(filler, category);
}

Ref<IResourceTexture> Renderer::LoadTexture(const WString& fileName, int category) {
    return m_device->LoadTexture(fileName, category);
}

Ref<IRenderTarget> Renderer::CreateRenderTarget(Recreater* restore, int width, int height, bool depthBuffer) {
    return m_device->CreateRenderTarget(restore, width, height, depthBuffer);
}

void Renderer::Invalidate() { m_device->Invalidate(); }
bool Renderer::IsSixteenBit() const { return m_device->IsSixteenBit(); }
bool Renderer::IsDeviceOk() const { return m_device->IsDeviceOk(); }
bool Renderer::IsDeviceLost() const { return m_device->IsDeviceLost(); }
bool Renderer::IsWindowed() const { return m_device->IsWindowed(); }
bool Renderer::IsResetting() const { return m_device->IsResetting(); }
bool Renderer::RequiresSquareTextures() const { return m_device->RequiresSquareTextures(); }

void Renderer::AddRenderEventSubscriber(RenderEventSubscriber* subscriber) {
    m_device->AddRenderEventSubscriber(subscriber);
}

void Renderer::RemoveRenderEventSubscriber(RenderEventSubscriber* subscriber) {
    m_device->RemoveRenderEventSubscriber(subscriber);
}

void Renderer::AddRecreateFinishListener(IRecreateFinishListener* listener) {
    m_device->AddRecreateFinishListener(listener);
}

void Renderer::RemoveRecreateFinishListener(IRecreateFinishListener* listener) {
    m_device->RemoveRecreateFinishListener(listener);
}

void Renderer::GetResolution(int& width, int& height) const { m_device->GetResolution(width, height); }
bool Renderer::SetFullscreen(bool fullscreen) { return m_device->SetFullscreen(fullscreen); }
void Renderer::SetClearColor(bool enabled, uint32_t argb) { m_device->SetClearColor(enabled, argb); }
void Renderer::SetCullMode(CullMode mode) { m_device->SetCullMode(mode); }
bool Renderer::CheckMonitor() { return m_device->CheckMonitor(); }
void Renderer::SetWidescreen(bool widescreen) { m_device->SetWidescreen(widescreen); }
bool Renderer::IsWidescreen() const { return m_device->IsWidescreen(); }
int Renderer::GetViewportOffsetX() const { return m_device->GetViewportOffsetX(); }
int Renderer::GetViewportOffsetY() const { return m_device->GetViewportOffsetY(); }
float Renderer::GetViewportScale() const { return m_device->GetViewportScale(); }

}  // namespace TarnEngine
