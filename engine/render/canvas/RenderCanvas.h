#pragma once
// The immediate-mode drawing surface a scene node may carry: lines,
// triangles, rectangles, circles, pie charts, textured quads and text, kept
// in node-local coordinates in two passes (under and over the node's
// children) and drawn through the node's transform when it renders; and hit
// areas (triangles, rectangles, circles) with two id pairs each. The console
// overlay draws on one too.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/base/StringT.h"
#include "engine/render/Renderer.h"
#include "engine/render/device/IGIL.h"

namespace TarnEngine {

using CanvasPoint = TPoint<float>;
using CanvasIds = std::pair<int32_t, int32_t>;

class IRenderCanvas {
public:
    virtual ~IRenderCanvas() = default;

    // Empties both passes and the hit areas.
    virtual void Clear() = 0;
    virtual bool IsClear() const = 0;
    virtual bool IsPassEmpty(int32_t pass) const = 0;
    virtual void SetClearOnRender(bool clear) = 0;
    virtual bool GetClearOnRender() const = 0;
    // Material word of the primitives drawn from now on.
    virtual void SetMaterialKind(int32_t word) = 0;
    virtual int32_t GetMaterialKind() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool GetVisible() const = 0;
    // 0 draws under the node's children, anything else over them.
    virtual void SetRenderPass(int32_t pass) = 0;
    virtual int32_t GetRenderPass() const = 0;
    // Draws the pass through the transform; nothing once more is collected than the buffers hold.
    virtual void Render(const Matrix3& transform, int32_t pass) = 0;

    virtual void DrawLine(CanvasPoint p1, CanvasPoint p2, uint32_t color) = 0;
    virtual void DrawLineColors(CanvasPoint p1, CanvasPoint p2, uint32_t color1, uint32_t color2) = 0;
    // count - 1 segments; nothing below two points.
    virtual void DrawLineStripColors(int32_t count, const CanvasPoint* points, const uint32_t* colors) = 0;
    virtual void DrawLineStrip(int32_t count, const CanvasPoint* points, uint32_t color) = 0;
    virtual void DrawTriangle(CanvasPoint p1, CanvasPoint p2, CanvasPoint p3, uint32_t color, bool filled) = 0;
    // A fan (always a draw call of its own) or a list of textured triangles.
    virtual void DrawTexturedFan(const CanvasPoint* points, int32_t count, uint32_t color,
                                 const RenderMaterial& material, const CanvasPoint* texCoords) = 0;
    virtual void DrawTexturedTriangles(const CanvasPoint* points, int32_t count, uint32_t color,
                                       const RenderMaterial& material, const CanvasPoint* texCoords) = 0;
    virtual void DrawRectSized(float x, float y, float width, float height, uint32_t color, bool filled) = 0;
    virtual void DrawRect(CanvasPoint p1, CanvasPoint p2, uint32_t color, bool filled) = 0;
    // A null rectangle is the whole texture.
    virtual void DrawTexturedQuad(CanvasPoint p1, CanvasPoint p2, CanvasPoint p3, CanvasPoint p4, uint32_t color,
                                  const Ref<IResourceTexture>& texture, const RectF* texRect) = 0;
    virtual void DrawTexturedRectSized(float x, float y, float width, float height, uint32_t color,
                                       const Ref<IResourceTexture>& texture, const RectF* texRect) = 0;
    virtual void DrawTexturedRect(CanvasPoint p1, CanvasPoint p2, uint32_t color,
                                  const Ref<IResourceTexture>& texture, const RectF* texRect) = 0;
    // Nothing below three segments; segment counts are bounded.
    virtual void DrawCircle(CanvasPoint centre, float radius, uint32_t color, bool filled, int32_t segments) = 0;
    // The text as it is, in the debug font of that size; nothing for an
    // empty text or a size the debug font does not have.
    virtual void DrawText(CanvasPoint position, int32_t fontSize, uint32_t color, const WString& text) = 0;
    // The text's extent in that font; the outputs stay as they were when there is nothing to measure.
    virtual void MeasureText(int32_t& width, int32_t& height, int32_t fontSize, const WString& text) = 0;
    // Shares of (colour, hundredths) over 100 slices; left-over slices are black with the last alpha.
    virtual void DrawPieChart(CanvasPoint centre, float radius,
                              const std::vector<std::pair<uint32_t, int32_t>>& shares) = 0;

    virtual void AddHitTriangle(CanvasPoint p1, CanvasPoint p2, CanvasPoint p3, CanvasIds ids, CanvasIds second) = 0;
    virtual void AddHitRect(CanvasPoint minimum, CanvasPoint maximum, CanvasIds ids, CanvasIds second) = 0;
    virtual void AddHitCircle(CanvasPoint centre, float radius, CanvasIds ids, CanvasIds second) = 0;
    // Triangles, then circles, then rectangles, each in the order added; the
    // first that holds the point (edges included) writes its ids.
    virtual bool HitTest(CanvasPoint point, CanvasIds& ids, CanvasIds& second) const = 0;
};

class CRenderCanvas : public IRenderCanvas, public RenderEventSubscriber {
public:
    static constexpr int32_t kCapacity = 0x4000;
    static constexpr int32_t kMaxTextLength = 1022;
    static constexpr int32_t kMaxCircleSegments = 1024;

    // Registers with the renderer when there is one; buffers come from Init.
    CRenderCanvas();
    ~CRenderCanvas() override;
    CRenderCanvas(const CRenderCanvas&) = delete;
    CRenderCanvas& operator=(const CRenderCanvas&) = delete;
    // Creates both buffers through the renderer; false when either cannot be made.
    bool Init();

    void Clear() override;
    bool IsClear() const override { return m_passes[0].empty() && m_passes[1].empty(); }
    bool IsPassEmpty(int32_t pass) const override { return Pass(pass).empty(); }
    void SetClearOnRender(bool clear) override { m_clearOnRender = clear; }
    bool GetClearOnRender() const override { return m_clearOnRender; }
    void SetMaterialKind(int32_t word) override { m_materialWord = word; }
    int32_t GetMaterialKind() const override { return m_materialWord; }
    void SetVisible(bool visible) override { m_visible = visible; }
    bool GetVisible() const override { return m_visible; }
    void SetRenderPass(int32_t pass) override { m_renderPass = pass; }
    int32_t GetRenderPass() const override { return m_renderPass; }
    void Render(const Matrix3& transform, int32_t pass) override;

    void DrawLine(CanvasPoint p1, CanvasPoint p2, uint32_t color) override;
    void DrawLineColors(CanvasPoint p1, CanvasPoint p2, uint32_t color1, uint32_t color2) override;
    void DrawLineStripColors(int32_t count, const CanvasPoint* points, const uint32_t* colors) override;
    void DrawLineStrip(int32_t count, const CanvasPoint* points, uint32_t color) override;
    void DrawTriangle(CanvasPoint p1, CanvasPoint p2, CanvasPoint p3, uint32_t color, bool filled) override;
    void DrawTexturedFan(const CanvasPoint* points, int32_t count, uint32_t color, const RenderMaterial& material,
                         const CanvasPoint* texCoords) override;
    void DrawTexturedTriangles(const CanvasPoint* points, int32_t count, uint32_t color,
                               const RenderMaterial& material, const CanvasPoint* texCoords) override;
    void DrawRectSized(float x, float y, float width, float height, uint32_t color, bool filled) override;
    void DrawRect(CanvasPoint p1, CanvasPoint p2, uint32_t color, bool filled) override;
    void DrawTexturedQuad(CanvasPoint p1, CanvasPoint p2, CanvasPoint p3, CanvasPoint p4, uint32_t color,
                          const Ref<IResourceTexture>& texture, const RectF* texRect) override;
    void DrawTexturedRectSized(float x, float y, float width, float height, uint32_t color,
                               const Ref<IResourceTexture>& texture, const RectF* texRect) override;
    void DrawTexturedRect(CanvasPoint p1, CanvasPoint p2, uint32_t color, const Ref<IResourceTexture>& texture,
                          const RectF* texRect) override;
    void DrawCircle(CanvasPoint centre, float radius, uint32_t color, bool filled, int32_t segments) override;
    void DrawText(CanvasPoint position, int32_t fontSize, uint32_t color, const WString& text) override;
    void MeasureText(int32_t& width, int32_t& height, int32_t fontSize, const WString& text) override;
    void DrawPieChart(CanvasPoint centre, float radius,
                      const std::vector<std::pair<uint32_t, int32_t>>& shares) override;

    void AddHitTriangle(CanvasPoint p1, CanvasPoint p2, CanvasPoint p3, CanvasIds ids, CanvasIds second) override;
    void AddHitRect(CanvasPoint minimum, CanvasPoint maximum, CanvasIds ids, CanvasIds second) override;
    void AddHitCircle(CanvasPoint centre, float radius, CanvasIds ids, CanvasIds second) override;
    bool HitTest(CanvasPoint point, CanvasIds& ids, CanvasIds& second) const override;

    const std::vector<DrawParams>& Pass(int32_t pass) const { return m_passes[pass == 0 ? 0 : 1]; }
    const std::vector<QuadVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint16_t>& Indices() const { return m_indices; }

private:
    struct HitTriangle {
        CanvasIds ids, second;
        CanvasPoint p[3];
    };
    struct HitRect {
        CanvasIds ids, second;
        CanvasPoint minimum, maximum;
    };
    struct HitCircle {
        CanvasIds ids, second;
        CanvasPoint centre;
        float radius;
    };

    // The call the next primitive joins: the pass's last one when type and material match.
    DrawParams& CallFor(int32_t primitiveType, const RenderMaterial& material);
    RenderMaterial Untextured() const;
    // Appends a vertex (colour converted for the device) and answers its index.
    uint16_t AddVertex(CanvasPoint p, uint32_t color, float z, CanvasPoint uv = {});
    void AddTriangle(DrawParams& call, uint16_t a, uint16_t b, uint16_t c);
    void AddTexturedTriangles(const CanvasPoint* points, int32_t count, uint32_t color,
                              const RenderMaterial& material, const CanvasPoint* texCoords, bool snap);
    std::vector<DrawParams>& CurrentPass() { return m_passes[m_renderPass == 0 ? 0 : 1]; }

    std::unique_ptr<IDynamicVertexBuffer> m_vertexBuffer;
    std::unique_ptr<IDynamicIndexBuffer> m_indexBuffer;
    std::vector<DrawParams> m_passes[2];
    std::vector<QuadVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<HitTriangle> m_hitTriangles;
    std::vector<HitRect> m_hitRects;
    std::vector<HitCircle> m_hitCircles;
    int32_t m_materialWord = eMaterialAlpha;
    bool m_clearOnRender = false;
    bool m_visible = true;
    int32_t m_renderPass = 1;
};

// A canvas with its buffers; null when they cannot be made.
std::unique_ptr<IRenderCanvas> CreateRenderCanvas();

}  // namespace TarnEngine
