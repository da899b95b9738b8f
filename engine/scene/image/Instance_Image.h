#pragma once
// The scene node that shows a textured quad cut from a texture, as image
// definitions make it: a logical size, the quad's transform inside that box,
// the texture rectangle, a tint and the hit-test type. Pixel-exact hit tests,
// distortion grids and video sources extend it.

#include <cstdint>

#include "engine/render/device/DeviceResources.h"
#include "engine/render/math/Rect.h"
#include "engine/scene/instance/Instance_Base.h"

namespace TarnEngine {

class Instance_Image : public Instance_Base {
    TARN_DECLARE_CLASS(Instance_Image)
    TARN_DECLARE_LUA_CLASS(Instance_Image)

public:
    Instance_Image();

    // The texture (may be empty), the logical size, the quad transform
    // (unit square onto the drawn piece) and the texture rectangle.
    void SetImage(const Ref<IResourceTexture>& texture, float width, float height, const Matrix3& quad,
                  const RectF& texRect);
    const Ref<IResourceTexture>& GetTexture() const { return m_texture; }
    float GetImageWidth() const { return m_width; }
    float GetImageHeight() const { return m_height; }
    const Matrix3& GetQuadTransform() const { return m_quad; }
    const RectF& GetTextureRect() const { return m_texRect; }

    // The tint keeps the 24-bit RGB part; opacity is a field of its own.
    void SetColor(uint32_t argb) override;
    uint32_t GetColor() const { return m_color; }
    void SetHitTestType(int32_t type, int32_t threshold);
    int32_t GetHitTestType() const { return m_hitTestType; }
    int32_t GetHitThreshold() const { return m_hitThreshold; }

    void Render(const Matrix3& parentMatrix, float parentOpacity) override;
    // A negative local coordinate is a miss; then the hit-test type decides.
    bool HitTestLocal(float x, float y) override;

    static void RegisterLua();

protected:
    void CalculateBounds(Point corners[4]) override;

private:
    Ref<IResourceTexture> m_texture;
    float m_width = 0.0f;
    float m_height = 0.0f;
    Matrix3 m_quad;
    RectF m_texRect;
    uint32_t m_color = 0xFFFFFF;
    int32_t m_hitTestType = 0;
    int32_t m_hitThreshold = 0;
};

}  // namespace TarnEngine
