#pragma once
// A grid of vertices an image can be drawn through instead of one quad, and
// the handles that move its vertices before each draw: a time-driven water
// ripple and the nine- and three-slice scalers that keep a stretched image's
// borders at their unscaled size. Positions live in the unit square centred
// on the origin, like the quad the image's texture matrix maps.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/render/device/RenderMaterial.h"
#include "engine/render/math/Matrix3.h"
#include "engine/render/math/Rect.h"

namespace TarnEngine {

class Distortion_Mesh;
class Instance_Image;

// Moves a grid's vertices; called once per draw.
class IDistortionHandle {
public:
    virtual void Update(Distortion_Mesh& mesh) = 0;
    virtual ~IDistortionHandle() = default;
};

class Distortion_Mesh {
public:
    struct Vertex {
        float x = 0.0f;
        float y = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
    };

    // Largest column and row count a grid accepts: scripts choose the counts.
    static constexpr int32_t kMaxDimension = 256;

    Distortion_Mesh() = default;
    Distortion_Mesh(const Distortion_Mesh&) = delete;
    Distortion_Mesh& operator=(const Distortion_Mesh&) = delete;

    // Spreads columns x rows vertices evenly over the unit square and the
    // texture rectangle; counts are kept between 2 and the maximum.
    void Init(int32_t columns, int32_t rows, const RectF& texRect);
    // Places vertex (column, row) at its even position plus the offset; ignored outside the grid.
    void SetVertexOffset(int32_t column, int32_t row, float dx, float dy);
    // Replaces vertex (column, row) whole, texture coordinates included; ignored outside the grid.
    void SetVertex(int32_t column, int32_t row, const Vertex& vertex);
    // Lets the handle move the vertices, then queues one quad per cell.
    void Render(const RenderMaterial& material, const Matrix3& transform, uint32_t color, bool pixelSnap);

    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    const Vertex& GetVertex(int32_t column, int32_t row) const { return m_vertices[row * m_columns + column]; }
    void SetHandle(std::unique_ptr<IDistortionHandle> handle) { m_handle = std::move(handle); }
    IDistortionHandle* GetHandle() const { return m_handle.get(); }
    void ApplyHandle();

private:
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    float m_stepX = 0.0f;
    float m_stepY = 0.0f;
    RectF m_texRect;
    std::vector<Vertex> m_vertices;
    std::unique_ptr<IDistortionHandle> m_handle;
};

// Bits of the ripple's fade and fix modes, one per side.
enum WaterRippleSide : int32_t { WR_Top = 1, WR_Right = 2, WR_Bottom = 4, WR_Left = 8, WR_All = 15 };

struct WaterRippleSettings {
    int32_t columns = 10;
    int32_t rows = 10;
    float frequency = 10.0f;
    float phaseDifference = 8.0f;
    float amplitudeX = 0.01f;
    float amplitudeY = 0.01f;
    int32_t fadeMode = 0;
    int32_t fixMode = 0;
};

// Waves the vertices along the diagonal with the system clock; fixed sides do
// not move and faded sides move less towards their edge.
class UVWaterWaveDistortionHandler : public IDistortionHandle {
public:
    explicit UVWaterWaveDistortionHandler(const WaterRippleSettings& settings) : m_settings(settings) {}
    void Update(Distortion_Mesh& mesh) override;
    // The same at a given time in seconds.
    void UpdateAt(Distortion_Mesh& mesh, float seconds) const;

private:
    WaterRippleSettings m_settings;
};

// Keeps the corner cells of a 4 x 4 grid at their unscaled size under the image's scale.
class R9SliceScaler : public IDistortionHandle {
public:
    explicit R9SliceScaler(Instance_Image* image);
    void Update(Distortion_Mesh& mesh) override;

private:
    WeakRef<Instance_Image> m_image;
};

// Keeps the end cells of a 4 x 2 grid at their unscaled width.
class R3SliceScaler : public IDistortionHandle {
public:
    explicit R3SliceScaler(Instance_Image* image);
    void Update(Distortion_Mesh& mesh) override;

private:
    WeakRef<Instance_Image> m_image;
};

// Attach a grid with its handle to an image; nothing without an image.
void SetNineSliceScale(Instance_Image* image);
void SetThreeSliceScale(Instance_Image* image);
void CreateWaterRipple(Instance_Image* image, const WaterRippleSettings& settings);

}  // namespace TarnEngine
