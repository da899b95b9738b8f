#pragma once
// 3D models on image instances: a mesh model skins its md5mesh in the bind
// pose, draws it with a perspective camera into a render target of the
// image's size on screen, and draws that target as the image's quad. The
// mesh-model factory makes models over cached mesh resources and keeps the
// list of the models alive.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/Singleton.h"
#include "engine/render/device/DeviceResources.h"
#include "engine/render/device/RenderEvents.h"
#include "engine/render/math/Matrix3.h"
#include "engine/render/math/Rect.h"
#include "engine/render/math/Vector.h"
#include "engine/scene/media/Md5Mesh.h"
#include "engine/scene/media/ResourceMesh.h"

namespace TarnEngine {

class MeshModelFactory;

class MeshModel : public Recreater {
public:
    // Loads every sub-mesh's texture by its shader name and makes the buffers.
    MeshModel(MeshModelFactory* factory, const Ref<ResourceMesh>& mesh);
    // Leaves the factory's list.
    ~MeshModel() override;
    MeshModel(const MeshModel&) = delete;
    MeshModel& operator=(const MeshModel&) = delete;

    // Looks at the origin from `distance` along the x axis turned by the
    // angles about z, y and x (degrees), with z turned the same way as up.
    void SetRotationDegrees(float distance, float angleZ, float angleY, float angleX);
    // Moves the target there and the eye with it.
    void SetPosition(float x, float y, float z);
    // Turns the model about its own z, y and x axes (radians) as it is drawn.
    void SetSpinAngles(float angleZ, float angleY, float angleX) { m_spin = {angleZ, angleY, angleX}; }
    const Vec3& GetSpinAngles() const { return m_spin; }
    // Draws every sub-mesh with the texture; an empty one gives each sub-mesh its own back.
    void SetTexture(const Ref<IResourceTexture>& texture) { m_texture = texture; }
    const Ref<IResourceTexture>& GetTexture() const { return m_texture; }
    // Maps the mesh's texture coordinates into this part of the texture (0 to 1 units).
    void SetTextureRect(const RectF& rect) { m_textureRect = rect; }
    const Ref<ResourceMesh>& GetMesh() const { return m_mesh; }

    // Draws the model into its target at the transform's size and the target
    // as a quad; nothing when that size is zero in either direction.
    void Render(float aspectRatio, const Matrix3& transform, const RectF& sourceRect, uint32_t color, bool pixelSnap,
                uint8_t filtering);
    // A mesh model is never hit.
    bool HitTest(float, float, float) const { return false; }

    // Makes the buffers for the mesh's totals and fills them; false when
    // there is nothing to draw or the renderer could not make them.
    bool CreateBuffers();

    const Vec3& GetEye() const { return m_eye; }
    const Vec3& GetUp() const { return m_up; }
    const Vec3& GetTarget() const { return m_target; }
    IRenderTarget* GetRenderTarget() const { return m_renderTarget.Get(); }
    int32_t GetTotalVertices() const { return m_totalVertices; }
    int32_t GetTotalIndices() const { return m_totalIndices; }

    bool RefillVertexBuffer(IDynamicVertexBuffer* buffer) override;
    bool RefillIndexBuffer(IDynamicIndexBuffer* buffer) override;

private:
    friend class MeshModelFactory;
    // Skins the bind pose and writes both buffers.
    bool FillBuffers();

    Vec3 m_spin{0.0f, 0.0f, 0.0f};
    Ref<IResourceTexture> m_texture;
    RectF m_textureRect{0.0f, 0.0f, 1.0f, 1.0f};
    Vec3 m_eye{0.0f, 0.0f, 1.0f};
    Vec3 m_up{0.0f, 1.0f, 0.0f};
    Vec3 m_target{0.0f, 0.0f, 0.0f};
    float m_fieldOfView = 75.0f;
    const Md5Model* m_model = nullptr;
    std::unique_ptr<IDynamicVertexBuffer> m_vertexBuffer;
    int32_t m_totalVertices = 0;
    std::unique_ptr<IDynamicIndexBuffer> m_indexBuffer;
    int32_t m_totalIndices = 0;
    MeshModelFactory* m_factory;
    Ref<ResourceMesh> m_mesh;
    Ref<IRenderTarget> m_renderTarget;
    std::vector<Ref<IResourceTexture>> m_textures;
    std::vector<MeshVertex> m_skinned;
    std::vector<uint16_t> m_indices;
};

class MeshModelFactory : public Singleton<MeshModelFactory> {
public:
    MeshModelFactory() = default;
    // Models still alive forget the factory.
    ~MeshModelFactory();

    // A model over the cached mesh of that file (read and cached when needed);
    // null when the mesh cannot be loaded. The caller owns the model.
    std::unique_ptr<MeshModel> CreateMeshModel(const WString& meshFile);
    const std::vector<MeshModel*>& GetModels() const { return m_models; }

private:
    friend class MeshModel;
    std::vector<MeshModel*> m_models;
};

}  // namespace TarnEngine
