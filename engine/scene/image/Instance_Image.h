#pragma once
// The scene node that shows a textured quad cut from a texture, as image
// definitions make it: a logical box, the quad's transform inside that box,
// the texture rectangle, a tint and the hit-test mode. It may draw through a
// distortion grid instead of one quad, and an image source (a video) may feed
// its texture: the image owns both, tells the source to update each time it
// is drawn, and copies pixels between the texture and buffers laid out like
// its box.

#include <cstdint>
#include <memory>

#include "engine/render/device/DeviceResources.h"
#include "engine/render/math/Rect.h"
#include "engine/scene/image/Distortion_Mesh.h"
#include "engine/scene/image/IImageSource.h"
#include "engine/scene/instance/Instance_Base.h"

namespace TarnEngine {

class Definition_Image;
class MeshModel;

class Instance_Image : public Instance_Base {
    TARN_DECLARE_CLASS(Instance_Image)
    TARN_DECLARE_LUA_CLASS(Instance_Image)

public:
    Instance_Image();
    // The source goes first, then the grid, then the texture.
    ~Instance_Image() override;

    // The texture (may be empty), the logical size, the quad transform
    // (unit square onto the drawn piece) and the texture rectangle.
    void SetImage(const Ref<IResourceTexture>& texture, float width, float height, const Matrix3& quad,
                  const RectF& texRect);
    const Ref<IResourceTexture>& GetTexture() const { return m_texture; }
    float GetImageWidth() const { return m_width; }
    float GetImageHeight() const { return m_height; }
    const Matrix3& GetQuadTransform() const { return m_quad; }
    const RectF& GetTextureRect() const { return m_texRect; }
    void SetSourceRect(float left, float top, float right, float bottom);

    // The tint keeps the 24-bit RGB part; opacity is a field of its own.
    void SetColor(uint32_t argb) override;
    uint32_t GetColor() const { return m_color; }
    void SetHitTestType(int32_t type, int32_t threshold);
    int32_t GetHitTestType() const { return m_hitTestType; }
    int32_t GetHitThreshold() const { return m_hitThreshold; }

    // --- Attachments, owned by the image ---
    // Replaces (and deletes) the previous source; null detaches it.
    void SetImageSource(std::unique_ptr<IImageSource> source);
    IImageSource* GetImageSource() const { return m_source.get(); }
    // A 3D model drawn (and never hit) in place of the picture; replaces
    // (and deletes) the previous one, null detaches it.
    void SetMeshModel(std::unique_ptr<MeshModel> model);
    MeshModel* GetMeshModel() const { return m_meshModel.get(); }
    // A new grid of that many columns and rows over the texture rectangle, replacing any other.
    Distortion_Mesh* CreateDistortion(int32_t columns, int32_t rows);
    Distortion_Mesh* GetDistortion() const { return m_distortion.get(); }
    void ClearDistortion();

    // --- Pixels: buffers of 32-bit pixels (blue, green, red, alpha bytes), rows of the box's width ---
    // The box's pixels, 0 where the texture holds none of them; null without
    // a definition or texture, or when the texture cannot be locked.
    std::unique_ptr<uint32_t[]> ReadPixels(uint32_t& width, uint32_t& height);
    // Copies a frame of w x h pixels into the texture where ReadPixels reads
    // them. Nothing is written for a frame larger than the box, a frame that
    // is not the box's size when the definition places a block, or without a
    // lockable texture; every copy stays inside the box, the frame and the
    // locked texture. True when the texture was written.
    bool WritePixels(const uint32_t* pixels, uint32_t w, uint32_t h);
    // (x, y) in box pixels: outside the box misses; then the hit-test mode
    // decides, the alpha mode against the definition's shared alpha mask (an
    // image made by code has none, so nothing of it hits in that mode).
    bool HitTest(float x, float y);

    void Render(const Matrix3& parentMatrix, float parentOpacity) override;
    bool HitTestLocal(float x, float y) override { return HitTest(x, y); }
    void CopyFrom(const WeakRef<Instance_Base>& source) override;

    static void RegisterLua();

protected:
    void CalculateBounds(Point corners[4]) override;

private:
    // The definition the image was made from; null for images made by code.
    Definition_Image* FindDefinition() const;

    Ref<IResourceTexture> m_texture;
    float m_width = 0.0f;
    float m_height = 0.0f;
    Matrix3 m_quad;
    RectF m_texRect;
    uint32_t m_color = 0xFFFFFF;
    int32_t m_hitTestType = 0;
    int32_t m_hitThreshold = 0;
    std::unique_ptr<Distortion_Mesh> m_distortion;
    std::unique_ptr<IImageSource> m_source;
    std::unique_ptr<MeshModel> m_meshModel;
};

}  // namespace TarnEngine
