/*
 * Moves a textured strip of vertex pairs along a curve. Setup sizes the grid and fixes the texture
 * coordinates, so it has to run before anything shows; after that OnUpdate turns elapsed time into
 * progress, LayOut moves only the vertex positions, and Render draws the result through the
 * function shared with the plain grid.
 */
#include "game/screens/movies/CDeformLoft.h"

#include <algorithm>

#include "engine/core/lua/LuaObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/device/DeviceResources.h"
#include "game/screens/movies/CDeformGrid.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(CDeformLoft, Instance_Movie, u"CDeformLoft", &CDeformLoft::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CDeformLoft)

namespace {

// The curve's direction is taken towards a neighbour this far along it.
constexpr float kNeighbourStep = 0.02f;
// Near the end the neighbour lies behind, so the side turns over from here.
constexpr float kBackwardFrom = 0.98f;
constexpr float kFlipFrom = 0.99f;

TPoint<float> PathAt(DoBaseStrategy<TPoint<float>>* path, float t) {
    TPoint<float> point;
    if (path) path->Interpolate(point, t);
    return point;
}

}  // namespace

CDeformLoft::CDeformLoft() = default;
CDeformLoft::~CDeformLoft() = default;

void CDeformLoft::RegisterLua() {
    RegisterPlainLuaClass<CDeformLoft>("CDeformLoft", Instance_Movie::LuaClassName());
}

// A repeated call leaves the elapsed time, the path and the ribbon's size alone; the new vertices
// get their places at the next LayOut.
void CDeformLoft::Setup(const SDeformLoftSetup& setup) {
    if (Renderer* renderer = Renderer::GetInstance()) {
        if (Ref<IResourceTexture> texture = renderer->LoadTexture(setup.texture, 0)) m_texture = texture;
    }
    m_duration = setup.duration;
    m_colour = setup.colour;
    m_segments = setup.segments;
    // The count is stored before this test, so LayOut and Render also see it and stay idle. It
    // keeps the division by m_segments - 1 below away from 0 as well.
    if (m_segments < 2) return;
    Init(m_segments, 2, setup.texRect);
    const RectF& rect = setup.texRect;
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t column = 0; column < m_segments; ++column) {
            Vertex vertex;
            // The first column takes the left edge and the last the right: 5 segments put u at 0,
            // 1/4, 1/2, 3/4 and 1 of the width.
            vertex.u = rect.left + (rect.right - rect.left) * static_cast<float>(column) / static_cast<float>(m_segments - 1);
            vertex.v = rect.top + (rect.bottom - rect.top) * static_cast<float>(row);
            SetVertex(column, row, vertex);
        }
    }
}

void CDeformLoft::OnUpdate(float seconds) {
    m_elapsed += seconds;
    // A duration of 0 or less has always run out.
    float progress = m_duration > 0.0f ? m_elapsed / m_duration : 1.0f;
    // Time beyond the end is dropped, not carried into the next run. A ribbon that stays is laid
    // out once at exactly 1; one that deletes itself is not laid out again.
    if (progress >= 1.0f) {
        if (m_deleteAtEnd) Delete();
        m_elapsed = 0.0f;
        progress = 1.0f;
    }
    if (!(m_deleteAtEnd && progress == 1.0f)) LayOut(progress);
}

void CDeformLoft::LayOut(float progress) {
    if (m_segments < 2 || GetColumns() != m_segments) return;
    // Progress covers the curve plus the ribbon's length, which lets the tail leave too. With
    // length 0.1, progress 0.05 gives head 0.055 and tail 0, 0.5 gives 0.55 and 0.45, and 1 brings
    // both to 1.
    const float head = std::min((m_length + 1.0f) * progress, 1.0f);
    const float tail = std::max((m_length + 1.0f) * progress - m_length, 0.0f);
    DoBaseStrategy<TPoint<float>>* path = m_path.Get();
    for (int32_t column = 0; column < m_segments; ++column) {
        const float e = static_cast<float>(column) / static_cast<float>(m_segments);
        const float t = tail * (1.0f - e) + head * e;
        const TPoint<float> point = PathAt(path, t);
        const float neighbour = t > kBackwardFrom ? t - kNeighbourStep : t + kNeighbourStep;
        TPoint<float> direction = point - PathAt(path, neighbour);
        direction.Normalize();
        // A quarter turn of the unit direction, scaled to half the width: direction (1, 0) and
        // width 40 give (0, -20), which sets the two rows 40 apart across the curve.
        TPoint<float> side(direction.y * m_width / 2.0f, -direction.x * m_width / 2.0f);
        if (t > kFlipFrom) side = TPoint<float>(-side.x, -side.y);
        for (int32_t row = 0; row < 2; ++row) {
            // Read back first so that the texture coordinates from Setup survive the move.
            Vertex vertex = GetVertex(column, row);
            const TPoint<float> at = row == 0 ? point - side : point + side;
            vertex.x = at.x;
            vertex.y = at.y;
            SetVertex(column, row, vertex);
        }
    }
}

void CDeformLoft::Render(const Matrix3& parentMatrix, float parentOpacity) {
    Matrix3 world;
    float opacity = 0.0f;
    if (m_segments < 2 || !BeginRender(parentMatrix, parentOpacity, world, opacity)) return;
    RenderDeformGrid(*this, world, m_texture, GetMaterial(), m_colour, opacity);
}
