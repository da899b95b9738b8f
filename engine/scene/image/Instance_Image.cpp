#include "engine/scene/image/Instance_Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/definition/Nuggets.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(Instance_Image, Instance_Base, u"Image", &Instance_Image::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Instance_Image)

Instance_Image::Instance_Image() = default;

void Instance_Image::SetImage(const Ref<IResourceTexture>& texture, float width, float height, const Matrix3& quad,
                              const RectF& texRect) {
    m_texture = texture;
    m_width = width;
    m_height = height;
    m_quad = quad;
    m_texRect = texRect;
    InvalidateTransform(false);
}

void Instance_Image::SetColor(uint32_t argb) {
    m_color = argb & 0xFFFFFF;
    InvalidateRenderer();
}

void Instance_Image::SetHitTestType(int32_t type, int32_t threshold) {
    m_hitTestType = type;
    m_hitThreshold = threshold;
}

void Instance_Image::CalculateBounds(Point corners[4]) {
    corners[0] = {0.0f, 0.0f};
    corners[1] = {0.0f, m_height};
    corners[2] = {m_width, 0.0f};
    corners[3] = {m_width, m_height};
}

bool Instance_Image::HitTestLocal(float x, float y) {
    if (x < 0.0f || y < 0.0f) return false;
    return m_hitTestType != HTT_None;
}

void Instance_Image::Render(const Matrix3& parentMatrix, float parentOpacity) {
    Matrix3 world;
    float opacity = 0.0f;
    Renderer* renderer = Renderer::GetInstance();
    if (!renderer || !m_texture || !BeginRender(parentMatrix, parentOpacity, world, opacity)) return;
    Matrix3 transform;
    Matrix3::Multiply(transform, m_quad, world);
    RenderMaterial material;
    material.word = m_material;
    material.texture = m_texture;
    material.filtering = m_allowFiltering ? 1 : 0;
    const uint32_t alpha = static_cast<uint32_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
    renderer->DrawQuad(material, transform, m_texRect, (alpha << 24) | m_color, !m_allowFiltering);
}

}  // namespace TarnEngine
