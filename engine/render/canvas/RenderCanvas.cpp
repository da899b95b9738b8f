/*
 * Records shapes and text as vertices, indices and draw calls, and replays them through dynamic
 * buffers of its own. A drawing method asks CallFor for a call to extend, then appends vertices
 * and indices; both passes share one vertex list and one index list. Render applies a transform
 * while uploading those lists and issues the calls of one pass through the Renderer. Hit shapes
 * are recorded separately, and HitTest searches them without looking at what was drawn. Init must
 * have made the buffers before Render can show anything, and Clear empties the whole recording.
 */
#include "engine/render/canvas/RenderCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/device/VertexFormat.h"
#include "engine/render/text/TextRenderer.h"
#include "engine/render/text/font/Font.h"

namespace TarnEngine {

namespace {

constexpr float kTwoPi = 2.0f * 3.1415925f;
// One slice stands for one hundredth of the circle, which is the unit of the shares given to
// DrawPieChart.
constexpr int32_t kPieSlices = 100;

// The turn is a fraction of the full circle: 0 gives the point at centre.x + radius, and 0.25 the
// point at centre.y + radius.
CanvasPoint RimPoint(CanvasPoint centre, float radius, float turn) {
    const float angle = turn * kTwoPi;
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// Which side of the edge a → b the point lies on: -1, 0 or 1.
int Orientation(CanvasPoint a, CanvasPoint b, CanvasPoint p) {
    // The sign of the cross product tells the side. For a (0, 0), b (10, 0) and p (5, 5) it is 50,
    // so the result is 1; a point on the line through a and b gives 0.
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    return (cross > 0.0f) - (cross < 0.0f);
}

// Inside or on an edge, whichever way the triangle winds; a triangle without
// area holds no point.
bool TriangleHolds(const CanvasPoint (&t)[3], CanvasPoint p) {
    const int winding = Orientation(t[0], t[1], t[2]);
    if (winding == 0) return false;
    for (int i = 0; i < 3; ++i) {
        // A point is outside once it lies on the side opposite to the winding. A result of 0
        // passes, which is what makes the edges count as inside.
        if (Orientation(t[i], t[(i + 1) % 3], p) == -winding) return false;
    }
    return true;
}

// Null when there is no renderer or no device. The traits belong to the device, so the pointer is
// fetched for each use and not stored.
const DeviceTraits* Traits() {
    const Renderer* renderer = Renderer::GetInstance();
    const IGIL* device = renderer ? renderer->GetDevice() : nullptr;
    return device ? &device->GetDeviceTraits() : nullptr;
}

}  // namespace

CRenderCanvas::CRenderCanvas() {
    m_vertices.reserve(kCapacity);
    m_indices.reserve(kCapacity);
    // The renderer forwards the subscription to its device unchecked, so both must exist. The
    // destructor makes the same test, as the renderer may be gone by then.
    if (Renderer* renderer = Renderer::GetInstance(); renderer && renderer->GetDevice())
        renderer->AddRenderEventSubscriber(this);
}

CRenderCanvas::~CRenderCanvas() {
    if (Renderer* renderer = Renderer::GetInstance(); renderer && renderer->GetDevice())
        renderer->RemoveRenderEventSubscriber(this);
}

bool CRenderCanvas::Init() {
    Renderer* renderer = Renderer::GetInstance();
    if (!renderer || !renderer->GetDevice()) return false;
    // No refill object is passed, because Render writes the complete contents each time before
    // drawing.
    m_vertexBuffer =
        renderer->CreateDynamicVertexBuffer(nullptr, kCapacity, sizeof(QuadVertex), kQuadVertexFormat, false);
    m_indexBuffer = renderer->CreateDynamicIndexBuffer(nullptr, kCapacity, false);
    return m_vertexBuffer && m_indexBuffer;
}

std::unique_ptr<IRenderCanvas> CreateRenderCanvas() {
    auto canvas = std::make_unique<CRenderCanvas>();
    // A canvas that lacks either buffer is destroyed here, so callers receive a usable one or
    // null.
    if (!canvas->Init()) return nullptr;
    return canvas;
}

// Calls store offsets into the vertex and index lists, so all of them have to be emptied together.
// The hit shapes go too, which means they must be added again after each clear.
void CRenderCanvas::Clear() {
    m_passes[0].clear();
    m_passes[1].clear();
    m_vertices.clear();
    m_indices.clear();
    m_hitTriangles.clear();
    m_hitRects.clear();
    m_hitCircles.clear();
}

// Carries the canvas's current material word. The textured quads and the text start from this
// material as well and then set their texture.
RenderMaterial CRenderCanvas::Untextured() const {
    RenderMaterial material;
    material.word = m_materialWord;
    return material;
}

// Returns the pass's last call when type and material match, otherwise a new one. Strips and fans
// are never joined, since their indices form one connected sequence and a second shape would be
// tied to the first. Call this before adding vertices, because a new call takes its start offsets
// from the current list sizes. The reference points into the pass's vector, so another CallFor may
// invalidate it.
DrawParams& CRenderCanvas::CallFor(int32_t primitiveType, const RenderMaterial& material) {
    std::vector<DrawParams>& pass = CurrentPass();
    const bool joinable = primitiveType != ePrimitiveTriangleStrip && primitiveType != ePrimitiveTriangleFan;
    if (joinable && !pass.empty() && pass.back().primitiveType == primitiveType && pass.back().material == material)
        return pass.back();
    DrawParams call;
    call.material = material;
    call.primitiveType = primitiveType;
    call.firstVertex = static_cast<int32_t>(m_vertices.size());
    call.startIndex = static_cast<int32_t>(m_indices.size());
    pass.push_back(call);
    return pass.back();
}

// The colour is converted for the device when recorded, not when rendered; without a device it is
// stored unchanged. The returned index counts from the start of the canvas's vertex list, not from
// the start of the call.
uint16_t CRenderCanvas::AddVertex(CanvasPoint p, uint32_t color, float z, CanvasPoint uv) {
    const DeviceTraits* traits = Traits();
    const uint32_t vertexColor = traits ? traits->VertexColor(color) : color;
    m_vertices.push_back({p.x, p.y, z, 0.5f, vertexColor, uv.x, uv.y});
    return static_cast<uint16_t>(m_vertices.size() - 1);
}

void CRenderCanvas::AddTriangle(DrawParams& call, uint16_t a, uint16_t b, uint16_t c) {
    m_indices.insert(m_indices.end(), {a, b, c});
    call.indexCount += 3;
    // The count is the span from the call's first vertex to the end of the list, because triangles
    // may share vertices: a filled rectangle has six indices but four vertices. The corners must
    // therefore be in the list before this is called.
    call.vertexCount = static_cast<int32_t>(m_vertices.size()) - call.firstVertex;
    ++call.primitiveCount;
}

void CRenderCanvas::DrawLine(CanvasPoint p1, CanvasPoint p2, uint32_t color) { DrawLineColors(p1, p2, color, color); }

void CRenderCanvas::DrawLineColors(CanvasPoint p1, CanvasPoint p2, uint32_t color1, uint32_t color2) {
    DrawParams& call = CallFor(ePrimitiveLineList, Untextured());
    const float z = MaterialDepth(m_materialWord);
    const uint16_t a = AddVertex(p1, color1, z);
    const uint16_t b = AddVertex(p2, color2, z);
    // Each line has two vertices of its own, so neighbouring lines can differ in colour where they
    // meet.
    m_indices.insert(m_indices.end(), {a, b});
    call.indexCount += 2;
    call.vertexCount = static_cast<int32_t>(m_vertices.size()) - call.firstVertex;
    ++call.primitiveCount;
}

void CRenderCanvas::DrawLineStripColors(int32_t count, const CanvasPoint* points, const uint32_t* colors) {
    if (count < 2 || !points || !colors) return;
    // Recorded as separate lines, not as a strip primitive, so they can join a call that is
    // already open. Four points give three lines and six vertices.
    for (int32_t i = 1; i < count; ++i) DrawLineColors(points[i - 1], points[i], colors[i - 1], colors[i]);
}

void CRenderCanvas::DrawLineStrip(int32_t count, const CanvasPoint* points, uint32_t color) {
    if (count < 2 || !points) return;
    for (int32_t i = 1; i < count; ++i) DrawLine(points[i - 1], points[i], color);
}

void CRenderCanvas::DrawTriangle(CanvasPoint p1, CanvasPoint p2, CanvasPoint p3, uint32_t color, bool filled) {
    if (!filled) {
        // The outline consists of three lines, the last leading back to the first corner.
        DrawLine(p1, p2, color);
        DrawLine(p2, p3, color);
        DrawLine(p3, p1, color);
        return;
    }
    DrawParams& call = CallFor(ePrimitiveTriangleList, Untextured());
    const float z = MaterialDepth(m_materialWord);
    const uint16_t a = AddVertex(p1, color, z);
    const uint16_t b = AddVertex(p2, color, z);
    const uint16_t c = AddVertex(p3, color, z);
    AddTriangle(call, a, b, c);
}

void CRenderCanvas::DrawTexturedFan(const CanvasPoint* points, int32_t count, uint32_t color,
                                    const RenderMaterial& material, const CanvasPoint* texCoords) {
    if (count < 3 || !points || !texCoords) return;
    DrawParams& call = CallFor(ePrimitiveTriangleFan, material);
    // The depth comes from the material passed in, not from the canvas's own material word.
    const float z = MaterialDepth(material.word);
    // A fan names each vertex once: the centre, then the rim in order.
    for (int32_t i = 0; i < count; ++i)
        m_indices.push_back(AddVertex({points[i].x - 0.5f, points[i].y - 0.5f}, color, z, texCoords[i]));
    // A fan always has a call to itself, so the counts are set, not added to. Five points make
    // three triangles, since each one after the second completes another.
    call.indexCount = count;
    call.vertexCount = count;
    call.primitiveCount = count - 2;
}

void CRenderCanvas::AddTexturedTriangles(const CanvasPoint* points, int32_t count, uint32_t color,
                                         const RenderMaterial& material, const CanvasPoint* texCoords, bool snap) {
    if (count < 3 || !points || !texCoords) return;
    DrawParams& call = CallFor(ePrimitiveTriangleList, material);
    const float z = MaterialDepth(material.word);
    const float shift = snap ? 0.5f : 0.0f;
    // Points are taken in threes and an incomplete group at the end is left out: seven points give
    // two triangles. Vertices are not shared between triangles.
    for (int32_t i = 0; i + 2 < count; i += 3) {
        uint16_t corner[3];
        for (int k = 0; k < 3; ++k) {
            const CanvasPoint& p = points[i + k];
            corner[k] = AddVertex({p.x - shift, p.y - shift}, color, z, texCoords[i + k]);
        }
        AddTriangle(call, corner[0], corner[1], corner[2]);
    }
}

void CRenderCanvas::DrawTexturedTriangles(const CanvasPoint* points, int32_t count, uint32_t color,
                                          const RenderMaterial& material, const CanvasPoint* texCoords) {
    AddTexturedTriangles(points, count, color, material, texCoords, true);
}

void CRenderCanvas::DrawRectSized(float x, float y, float width, float height, uint32_t color, bool filled) {
    DrawRect({x, y}, {x + width, y + height}, color, filled);
}

void CRenderCanvas::DrawRect(CanvasPoint p1, CanvasPoint p2, uint32_t color, bool filled) {
    // The corners run around the rectangle, so consecutive ones form its sides and 0 to 2 is the
    // diagonal.
    const CanvasPoint corners[4] = {p1, {p2.x, p1.y}, p2, {p1.x, p2.y}};
    if (!filled) {
        for (int i = 0; i < 4; ++i) DrawLine(corners[i], corners[(i + 1) % 4], color);
        return;
    }
    DrawParams& call = CallFor(ePrimitiveTriangleList, Untextured());
    const float z = MaterialDepth(m_materialWord);
    uint16_t index[4];
    for (int i = 0; i < 4; ++i) index[i] = AddVertex(corners[i], color, z);
    // Both triangles use the diagonal, so four vertices serve six indices.
    AddTriangle(call, index[0], index[1], index[2]);
    AddTriangle(call, index[0], index[2], index[3]);
}

void CRenderCanvas::DrawTexturedQuad(CanvasPoint p1, CanvasPoint p2, CanvasPoint p3, CanvasPoint p4, uint32_t color,
                                     const Ref<IResourceTexture>& texture, const RectF* texRect) {
    // Without a rectangle the whole texture is shown.
    const RectF r = texRect ? *texRect : RectF(0.0f, 0.0f, 1.0f, 1.0f);
    // The four corners must be given in order around the quad. They are written out as two
    // triangles along p1 to p3, and the texture coordinates below repeat that order entry for
    // entry, with p1 at the left top.
    const CanvasPoint points[6] = {p1, p2, p3, p1, p3, p4};
    const CanvasPoint uv[6] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom},
                               {r.left, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    RenderMaterial material = Untextured();
    material.texture = texture;
    AddTexturedTriangles(points, 6, color, material, uv, true);
}

void CRenderCanvas::DrawTexturedRectSized(float x, float y, float width, float height, uint32_t color,
                                          const Ref<IResourceTexture>& texture, const RectF* texRect) {
    DrawTexturedRect({x, y}, {x + width, y + height}, color, texture, texRect);
}

void CRenderCanvas::DrawTexturedRect(CanvasPoint p1, CanvasPoint p2, uint32_t color,
                                     const Ref<IResourceTexture>& texture, const RectF* texRect) {
    DrawTexturedQuad(p1, {p2.x, p1.y}, p2, {p1.x, p2.y}, color, texture, texRect);
}

void CRenderCanvas::DrawCircle(CanvasPoint centre, float radius, uint32_t color, bool filled, int32_t segments) {
    // Fewer than three segments enclose no area, so nothing is recorded, not even an outline.
    if (segments < 3) return;
    segments = std::min(segments, kMaxCircleSegments);
    std::vector<CanvasPoint> rim;
    // The rim does not repeat its first point: four segments give turns 0, 0.25, 0.5 and 0.75. The
    // loops below close the circle by taking the next index modulo the segment count.
    for (int32_t i = 0; i < segments; ++i)
        rim.push_back(RimPoint(centre, radius, static_cast<float>(i) / static_cast<float>(segments)));
    if (!filled) {
        for (int32_t i = 0; i < segments; ++i) DrawLine(rim[i], rim[(i + 1) % segments], color);
        return;
    }
    DrawParams& call = CallFor(ePrimitiveTriangleList, Untextured());
    const float z = MaterialDepth(m_materialWord);
    const uint16_t middle = AddVertex(centre, color, z);
    // Taken after the centre has been added and before the rim, so it is the index of the first
    // rim vertex. With the centre at 0 and four segments, the triangles are (0, 1, 2), (0, 2, 3),
    // (0, 3, 4) and (0, 4, 1).
    const uint16_t first = static_cast<uint16_t>(m_vertices.size());
    for (const CanvasPoint& p : rim) AddVertex(p, color, z);
    for (int32_t i = 0; i < segments; ++i)
        AddTriangle(call, middle, static_cast<uint16_t>(first + i), static_cast<uint16_t>(first + (i + 1) % segments));
}

void CRenderCanvas::DrawPieChart(CanvasPoint centre, float radius,
                                 const std::vector<std::pair<uint32_t, int32_t>>& shares) {
    if (shares.empty()) return;
    DrawParams& call = CallFor(ePrimitiveTriangleList, Untextured());
    const float z = MaterialDepth(m_materialWord);
    // Shared by all the calls of the lambda below, so each colour continues where the previous one
    // stopped.
    int32_t slice = 0;
    auto colourSlices = [&](uint32_t color, int32_t count) {
        // Colour is stored per vertex, so each share needs a centre vertex of its own; rim points
        // are likewise added anew for each slice.
        const uint16_t middle = AddVertex(centre, color, z);
        // A negative share counts as zero, and slices beyond the hundredth are cut off. Shares of
        // 30 and 50 take slices 0 to 29 and 30 to 79.
        for (int32_t end = std::min(kPieSlices, slice + std::max(count, 0)); slice < end; ++slice) {
            const uint16_t a = AddVertex(RimPoint(centre, radius, slice / float(kPieSlices)), color, z);
            const uint16_t b = AddVertex(RimPoint(centre, radius, (slice + 1) / float(kPieSlices)), color, z);
            AddTriangle(call, middle, a, b);
        }
    };
    for (const auto& [color, hundredths] : shares) colourSlices(color, hundredths);
    // Fills what is left of the circle with black at the last share's alpha. Asking for all the
    // slices relies on the limit above: after shares of 30 and 50 it draws slices 80 to 99, and
    // after a full hundred none.
    colourSlices(shares.back().first & 0xFF000000u, kPieSlices);
}

void CRenderCanvas::DrawText(CanvasPoint position, int32_t fontSize, uint32_t color, const WString& text) {
    // Longer text is cut, not refused. MeasureText cuts at the same length, so its size agrees
    // with what is drawn.
    const WString shown = text.substr(0, kMaxTextLength);
    TextRenderer* renderer = TextRenderer::GetInstance();
    Font* font = renderer && !shown.empty() ? renderer->GetDefaultFont(fontSize) : nullptr;
    if (!font) return;
    // The measured size is used twice, for the text texture requested from the font and for the
    // rectangle drawn, so the two have the same extent.
    const TextSize size = font->MeasureText(shown, MeasureOptions{});
    TextSpec textRecord;
    textRecord.text = shown;
    textRecord.width = size.width;
    textRecord.height = size.height;
    const TextureRegion region = font->GetTextTexture(TextRenderer::DefaultFontDesc(fontSize), textRecord);
    // Without a texture region nothing is recorded, so a failed text leaves no blank rectangle.
    if (region.IsEmpty()) return;
    const float right = position.x + static_cast<float>(size.width);
    const float bottom = position.y + static_cast<float>(size.height);
    const CanvasPoint points[6] = {position, {right, position.y}, {right, bottom},
                                   position, {right, bottom},      {position.x, bottom}};
    const CanvasPoint uv[6] = {{region.left, region.top},   {region.right, region.top},
                               {region.right, region.bottom}, {region.left, region.top},
                               {region.right, region.bottom}, {region.left, region.bottom}};
    RenderMaterial material = Untextured();
    // The recorded call holds this reference, which keeps the text's texture alive until the
    // canvas is cleared.
    material.texture = region.texture;
    // Text is placed without the half-pixel shift that the other textured shapes get.
    AddTexturedTriangles(points, 6, color, material, uv, false);
}

void CRenderCanvas::MeasureText(int32_t& width, int32_t& height, int32_t fontSize, const WString& text) {
    const WString shown = text.substr(0, kMaxTextLength);
    TextRenderer* renderer = TextRenderer::GetInstance();
    Font* font = renderer && !shown.empty() ? renderer->GetDefaultFont(fontSize) : nullptr;
    // Empty text or a missing font leaves width and height as they were, so callers should set
    // them beforehand.
    if (!font) return;
    const TextSize size = font->MeasureText(shown, MeasureOptions{});
    width = size.width;
    height = size.height;
}

void CRenderCanvas::Render(const Matrix3& transform, int32_t pass) {
    if (m_visible && !IsPassEmpty(pass)) {
        Renderer* renderer = Renderer::GetInstance();
        // Both passes count here, because the lists are shared and uploaded whole. A recording
        // that exceeds either buffer is not drawn at all, as opposed to being drawn in part.
        const bool fits = static_cast<int32_t>(m_vertices.size()) <= kCapacity &&
                          static_cast<int32_t>(m_indices.size()) <= kCapacity;
        uint8_t* vertexBytes = nullptr;
        uint16_t* indexData = nullptr;
        if (renderer && fits && m_vertexBuffer && m_indexBuffer &&
            m_vertexBuffer->Lock(vertexBytes, static_cast<int>(m_vertices.size()), 0, false)) {
            auto* out = reinterpret_cast<QuadVertex*>(vertexBytes);
            for (size_t i = 0; i < m_vertices.size(); ++i) {
                // Only the copy in the buffer is transformed. The recorded vertex stays as it was,
                // so the same recording can be rendered again under another transform.
                out[i] = m_vertices[i];
                TPoint<float> p;
                Matrix3::TransformPoint(p, {m_vertices[i].x, m_vertices[i].y}, transform);
                out[i].x = p.x;
                out[i].y = p.y;
            }
            m_vertexBuffer->Unlock();
            // The calls need both buffers filled, so they are issued only when this lock succeeds
            // too.
            if (m_indexBuffer->Lock(indexData, static_cast<int>(m_indices.size()), 0, false)) {
                std::copy(m_indices.begin(), m_indices.end(), indexData);
                m_indexBuffer->Unlock();
                // DrawBatch flushes the Renderer's waiting quads first, so the canvas appears
                // above what was submitted before it.
                for (const DrawParams& call : Pass(pass))
                    renderer->DrawBatch(call, m_vertexBuffer.get(), m_indexBuffer.get());
            }
        }
    }
    // This happens even when the canvas is hidden, the pass is empty or the upload failed, so a
    // recording does not pile up from frame to frame. Both passes are cleared, not just the one
    // rendered.
    if (m_clearOnRender) Clear();
}

// Hit shapes keep the coordinates they are given. Render's transform does not reach them, so
// HitTest needs its point in that same space.
void CRenderCanvas::AddHitTriangle(CanvasPoint p1, CanvasPoint p2, CanvasPoint p3, CanvasIds ids, CanvasIds second) {
    m_hitTriangles.push_back({ids, second, {p1, p2, p3}});
}

// HitTest compares against these corners as they are, so a rectangle whose minimum exceeds its
// maximum on either axis is never hit.
void CRenderCanvas::AddHitRect(CanvasPoint minimum, CanvasPoint maximum, CanvasIds ids, CanvasIds second) {
    m_hitRects.push_back({ids, second, minimum, maximum});
}

void CRenderCanvas::AddHitCircle(CanvasPoint centre, float radius, CanvasIds ids, CanvasIds second) {
    m_hitCircles.push_back({ids, second, centre, radius});
}

// Triangles are searched first, then circles, then rectangles, and within a kind the shape added
// first wins. Where a circle and a rectangle overlap, the circle's ids are therefore returned,
// whichever was added earlier. Without a hit both outputs keep their old values.
bool CRenderCanvas::HitTest(CanvasPoint point, CanvasIds& ids, CanvasIds& second) const {
    auto found = [&](const auto& shape) {
        ids = shape.ids;
        second = shape.second;
        return true;
    };
    for (const HitTriangle& t : m_hitTriangles) {
        if (TriangleHolds(t.p, point)) return found(t);
    }
    for (const HitCircle& c : m_hitCircles) {
        // A point exactly on the rim counts: with centre (0, 0) and radius 5, the point (3, 4) is
        // a hit.
        if (std::hypot(point.x - c.centre.x, point.y - c.centre.y) <= c.radius) return found(c);
    }
    for (const HitRect& r : m_hitRects) {
        if (r.minimum.x <= point.x && point.x <= r.maximum.x && r.minimum.y <= point.y && point.y <= r.maximum.y)
            return found(r);
    }
    return false;
}

}  // namespace TarnEngine
