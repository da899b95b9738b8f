#pragma once
// A movie drawn through a grid of vertices. Nothing in the game gives it a
// grid or a texture, so it shows nothing; data may still name the class.

#include "engine/core/base/Referenced.h"
#include "engine/scene/image/Distortion_Mesh.h"
#include "engine/scene/movie/Instance_Movie.h"

namespace TarnEngine {
class IResourceTexture;
}  // namespace TarnEngine

class CDeformGrid : public TarnEngine::Instance_Movie,
                    public TarnEngine::IInstanceEventHandler,
                    public TarnEngine::Distortion_Mesh {
    TARN_DECLARE_CLASS(CDeformGrid)
    TARN_DECLARE_LUA_CLASS(CDeformGrid)

public:
    CDeformGrid();
    ~CDeformGrid() override;

    // Draws the grid in white at the instance's opacity; not the children.
    void Render(const TarnEngine::Matrix3& parentMatrix, float parentOpacity) override;

    static void RegisterLua();

private:
    TarnEngine::Ref<TarnEngine::IResourceTexture> m_texture;
};

// Draws a grid with the instance's blend mode, the texture and filtering on,
// in the colour with the opacity in its top byte.
void RenderDeformGrid(TarnEngine::Distortion_Mesh& grid, const TarnEngine::Matrix3& transform,
                      const TarnEngine::Ref<TarnEngine::IResourceTexture>& texture, int32_t material,
                      uint32_t colour, float opacity);
