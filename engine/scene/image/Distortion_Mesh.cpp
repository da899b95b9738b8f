/*
 * Builds a grid of textured vertices and draws it cell by cell, with a handle moving the vertices
 * between draws. Init lays the grid out evenly, and the handles then place vertices relative to
 * that even layout, so repeated updates do not add up. The ripple handle takes its offsets from
 * the system clock, the slice handles from the scale of the image they watch. The free functions
 * at the end create a grid on an image and give it the matching handle; the image owns the grid
 * and the grid owns the handle.
 */
#include "engine/scene/image/Distortion_Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time/TimeManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/image/Instance_Image.h"

namespace TarnEngine {

// Texture coordinates are computed here once, so a grid has to be made after the image has its
// texture rectangle; the handles below move positions only.
void Distortion_Mesh::Init(int32_t columns, int32_t rows, const RectF& texRect) {
    m_columns = std::clamp(columns, 2, kMaxDimension);
    m_rows = std::clamp(rows, 2, kMaxDimension);
    // The lower clamp of 2 keeps this divisor above zero. Four columns give a step of 1/3 and x
    // positions of -0.5, -0.1667, 0.1667 and 0.5.
    m_stepX = 1.0f / static_cast<float>(m_columns - 1);
    m_stepY = 1.0f / static_cast<float>(m_rows - 1);
    m_texRect = texRect;
    m_vertices.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), Vertex{});
    for (int32_t i = 0; i < m_rows; ++i) {
        for (int32_t j = 0; j < m_columns; ++j) {
            Vertex& vertex = m_vertices[static_cast<size_t>(i * m_columns + j)];
            vertex.u = texRect.left + (texRect.right - texRect.left) * static_cast<float>(j) * m_stepX;
            vertex.v = texRect.top + (texRect.bottom - texRect.top) * static_cast<float>(i) * m_stepY;
            vertex.x = static_cast<float>(j) * m_stepX - 0.5f;
            vertex.y = static_cast<float>(i) * m_stepY - 0.5f;
        }
    }
}

void Distortion_Mesh::SetVertexOffset(int32_t column, int32_t row, float dx, float dy) {
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) return;
    Vertex& vertex = m_vertices[static_cast<size_t>(row * m_columns + column)];
    // Starts from the even position, not the current one, so a handle passes the whole
    // displacement on each draw and nothing drifts.
    vertex.x = static_cast<float>(column) * m_stepX - 0.5f + dx;
    vertex.y = static_cast<float>(row) * m_stepY - 0.5f + dy;
}

void Distortion_Mesh::SetVertex(int32_t column, int32_t row, const Vertex& vertex) {
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) return;
    m_vertices[static_cast<size_t>(row * m_columns + column)] = vertex;
}

void Distortion_Mesh::ApplyHandle() {
    if (m_handle) m_handle->Update(*this);
}

void Distortion_Mesh::Render(const RenderMaterial& material, const Matrix3& transform, uint32_t color,
                             bool pixelSnap) {
    // Vertices are drawn as they stand; the handle is not run here, so ApplyHandle has to come
    // first, as it does in Instance_Image::Render.
    Renderer* renderer = Renderer::GetInstance();
    if (!renderer) return;
    for (int32_t i = 1; i < m_rows; ++i) {
        for (int32_t j = 1; j < m_columns; ++j) {
            // The corners go round the cell, from (j-1, i-1) along the row, down, and back.
            // Starting both loops at 1 gives (rows - 1) x (columns - 1) quads, so a 4 x 4 grid
            // queues 9.
            const Vertex* cell[4] = {&GetVertex(j - 1, i - 1), &GetVertex(j, i - 1), &GetVertex(j, i),
                                     &GetVertex(j - 1, i)};
            TPoint<float> corners[4];
            TPoint<float> texCoords[4];
            for (int k = 0; k < 4; ++k) {
                Matrix3::TransformPoint(corners[k], TPoint<float>(cell[k]->x, cell[k]->y), transform);
                texCoords[k] = TPoint<float>(cell[k]->u, cell[k]->v);
            }
            renderer->AddQuad(material, corners, texCoords, color, pixelSnap);
        }
    }
}

namespace {

// How much a vertex may move: the smaller of the column and row fades.
float RippleFade(int32_t fadeMode, int32_t column, int32_t row, int32_t columns, int32_t rows) {
    const float across = static_cast<float>(column) / static_cast<float>(columns);
    const float down = static_cast<float>(row) / static_cast<float>(rows);
    // Left wins when both left and right are set, as top does over bottom. With 10 columns,
    // WR_Left gives 0 at column 0 and 0.9 at column 9.
    const float columnFade = (fadeMode & WR_Left) ? across : (fadeMode & WR_Right) ? 1.0f - across : 1.0f;
    const float rowFade = (fadeMode & WR_Top) ? down : (fadeMode & WR_Bottom) ? 1.0f - down : 1.0f;
    return std::min(columnFade, rowFade);
}

// The inner grid lines move outwards by this much so the outer cells keep
// their unscaled size once the scale applies.
float SliceCorrection(float scale) { return scale > 0.33f ? (1.0f - 1.0f / scale) * 0.3333333f : 0.0f; }

struct SliceOffset {
    int32_t column;
    int32_t row;
    float dxSign;
    float dySign;
};

// Lists the twelve vertices that are not grid corners. Those on the outline slide only along their
// own edge, which keeps the image's outer shape, and the four inner ones move on both axes.
constexpr SliceOffset kNineSliceOffsets[] = {
    {1, 0, -1, 0}, {1, 1, -1, -1}, {0, 1, 0, -1}, {2, 0, 1, 0}, {2, 1, 1, -1}, {3, 1, 0, -1},
    {1, 3, -1, 0}, {1, 2, -1, 1},  {0, 2, 0, 1},  {2, 3, 1, 0}, {2, 2, 1, 1},  {3, 2, 0, 1},
};
constexpr SliceOffset kThreeSliceOffsets[] = {{1, 0, -1, 0}, {1, 1, -1, 0}, {2, 0, 1, 0}, {2, 1, 1, 0}};

template <size_t N>
void ApplySliceOffsets(Distortion_Mesh& mesh, const SliceOffset (&offsets)[N], float cx, float cy) {
    for (const SliceOffset& offset : offsets)
        mesh.SetVertexOffset(offset.column, offset.row, offset.dxSign * cx, offset.dySign * cy);
}

void AttachGrid(Instance_Image* image, int32_t columns, int32_t rows, std::unique_ptr<IDistortionHandle> handle) {
    // Creating the grid discards the image's previous one along with its handle, so an image has
    // one distortion at a time.
    if (!image) return;
    Distortion_Mesh* mesh = image->CreateDistortion(columns, rows);
    mesh->SetHandle(std::move(handle));
}

}  // namespace

void UVWaterWaveDistortionHandler::Update(Distortion_Mesh& mesh) {
    const TimeManager* time = TimeManager::GetInstance();
    const TimeRecord* channel = time ? time->GetChannel(SYSTEM_TIME) : nullptr;
    // The clock value is divided by 1000 to get seconds; without a clock the wave stays at time 0.
    UpdateAt(mesh, channel ? static_cast<float>(channel->current) / 1000.0f : 0.0f);
}

void UVWaterWaveDistortionHandler::UpdateAt(Distortion_Mesh& mesh, float seconds) const {
    const WaterRippleSettings& s = m_settings;
    const int32_t rows = mesh.GetRows();
    const int32_t columns = mesh.GetColumns();
    // Fixed sides are left out of the loops, so their vertices keep the positions they already
    // have.
    const int32_t firstRow = (s.fixMode & WR_Top) ? 1 : 0;
    const int32_t endRow = (s.fixMode & WR_Bottom) ? rows - 1 : rows;
    const int32_t firstColumn = (s.fixMode & WR_Left) ? 1 : 0;
    const int32_t endColumn = (s.fixMode & WR_Right) ? columns - 1 : columns;
    for (int32_t i = firstRow; i < endRow; ++i) {
        for (int32_t j = firstColumn; j < endColumn; ++j) {
            const float fade = RippleFade(s.fadeMode, j, i, columns, rows);
            // Vertices with the same i + j share a phase and move together. With the default
            // settings at time 0, vertex (1, 0) gets sin(8), about 0.99, and so moves by about
            // 0.0099 on each axis.
            const float wave = std::sin(static_cast<float>(i + j) * s.phaseDifference + seconds * s.frequency);
            mesh.SetVertexOffset(j, i, wave * s.amplitudeX * fade, wave * s.amplitudeY * fade);
        }
    }
}

R9SliceScaler::R9SliceScaler(Instance_Image* image) : m_image(image) {}

void R9SliceScaler::Update(Distortion_Mesh& mesh) {
    Instance_Image* image = m_image.Get();
    if (!image) return;
    // The scale is read at each update, so a later change of scale is followed. At scale 2 the
    // correction is 0.1667: the line at -0.1667 moves to -0.3333, and the outer cell, now 0.1667
    // wide, is drawn 0.3333 wide, as at scale 1.
    ApplySliceOffsets(mesh, kNineSliceOffsets, SliceCorrection(image->GetScaleX()),
                      SliceCorrection(image->GetScaleY()));
}

R3SliceScaler::R3SliceScaler(Instance_Image* image) : m_image(image) {}

void R3SliceScaler::Update(Distortion_Mesh& mesh) {
    Instance_Image* image = m_image.Get();
    if (!image) return;
    ApplySliceOffsets(mesh, kThreeSliceOffsets, SliceCorrection(image->GetScaleX()), 0.0f);
}

void SetNineSliceScale(Instance_Image* image) { AttachGrid(image, 4, 4, std::make_unique<R9SliceScaler>(image)); }

void SetThreeSliceScale(Instance_Image* image) { AttachGrid(image, 4, 2, std::make_unique<R3SliceScaler>(image)); }

void CreateWaterRipple(Instance_Image* image, const WaterRippleSettings& settings) {
    // Tested here as well as in AttachGrid, because the image is used again below.
    if (!image) return;
    AttachGrid(image, settings.columns, settings.rows, std::make_unique<UVWaterWaveDistortionHandler>(settings));
    // Instance_Image::Render filters a distorted image only when this is allowed.
    image->SetAllowFiltering(true);
}

}  // namespace TarnEngine
