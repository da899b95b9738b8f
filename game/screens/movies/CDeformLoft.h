#pragma once
// A textured ribbon that enters at the start of a curve, grows to its length,
// slides along and leaves through the curve's end over its duration; the
// board draws coloured trails with it. It draws its grid, not its children.

#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/render/math/Rect.h"
#include "engine/scene/image/Distortion_Mesh.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/framework/Interpolators.h"

namespace TarnEngine {
class IResourceTexture;
}  // namespace TarnEngine

struct SDeformLoftSetup {
    int32_t segments = 0;
    float duration = 1.0f;
    TarnEngine::WString texture;
    TarnEngine::RectF texRect;  // in texture units
    uint32_t colour = 0;        // ARGB
};

class CDeformLoft : public TarnEngine::Instance_Movie,
                    public TarnEngine::IInstanceEventHandler,
                    public TarnEngine::Distortion_Mesh {
    TARN_DECLARE_CLASS(CDeformLoft)
    TARN_DECLARE_LUA_CLASS(CDeformLoft)

public:
    CDeformLoft();
    ~CDeformLoft() override;

    // Loads the texture (a texture that does not load keeps the previous one),
    // keeps duration and colour and lays 2 rows x segments columns over the
    // texture rectangle, every vertex at (0, 0).
    void Setup(const SDeformLoftSetup& setup);
    // The loft keeps the path and releases the one it had.
    void SetPath(const THolder<DoBaseStrategy<TPoint<float>>>& path) { m_path = path; }
    void SetDeleteAtEnd(bool deleteAtEnd) { m_deleteAtEnd = deleteAtEnd; }
    void SetRibbonWidth(float width) { m_width = width; }
    void SetRibbonLength(float length) { m_length = length; }

    // Lays the ribbon out for the progress a, 0 at the start, 1 at the end.
    // Fewer than two segments lay nothing out.
    void LayOut(float progress);

    void Render(const TarnEngine::Matrix3& parentMatrix, float parentOpacity) override;

    static void RegisterLua();

protected:
    // Moves the ribbon on; at the end it restarts, or removes itself when asked.
    void OnUpdate(float seconds) override;

private:
    uint32_t m_colour = 0;
    float m_width = 40.0f;
    bool m_deleteAtEnd = false;
    float m_elapsed = 0.0f;
    float m_duration = 1.0f;
    float m_length = 0.1f;
    THolder<DoBaseStrategy<TPoint<float>>> m_path;
    TarnEngine::Ref<TarnEngine::IResourceTexture> m_texture;
    int32_t m_segments = 0;
};
