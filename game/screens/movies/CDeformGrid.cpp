/*
 * Draws a grid of vertices as one textured mesh. The free function gathers material, texture and
 * filtering into a render state and folds the opacity into the colour; the class's Render takes
 * its world matrix and opacity from BeginRender and hands them over with its own texture.
 */
#include "game/screens/movies/CDeformGrid.h"

#include <algorithm>

#include "engine/core/lua/LuaObject.h"
#include "engine/render/device/RenderMaterial.h"
#include "engine/render/device/DeviceResources.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(CDeformGrid, Instance_Movie, u"CDeformGrid", &CDeformGrid::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CDeformGrid)

namespace {

// The top byte stays 0 so that the opacity ORed into it arrives unchanged.
constexpr uint32_t kWhite = 0x00FFFFFFu;

}  // namespace

void RenderDeformGrid(Distortion_Mesh& grid, const Matrix3& transform, const Ref<IResourceTexture>& texture,
                      int32_t material, uint32_t colour, float opacity) {
    RenderMaterial look;
    look.word = material;
    look.texture = texture;
    look.filtering = 1;
    // Clamped before scaling so the result fits one byte: 0.5 gives 127, 1.7 gives 255.
    const auto alpha = static_cast<uint32_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f);
    grid.Render(look, transform, colour | (alpha << 24), false);
}

CDeformGrid::CDeformGrid() = default;
CDeformGrid::~CDeformGrid() = default;

void CDeformGrid::RegisterLua() {
    RegisterPlainLuaClass<CDeformGrid>("CDeformGrid", Instance_Movie::LuaClassName());
}

void CDeformGrid::Render(const Matrix3& parentMatrix, float parentOpacity) {
    Matrix3 world;
    float opacity = 0.0f;
    if (!BeginRender(parentMatrix, parentOpacity, world, opacity)) return;
    RenderDeformGrid(*this, world, m_texture, GetMaterial(), kWhite, opacity);
}
