/*
 * Draws a mesh as a flat image: it is rendered with its own camera into an off-screen target,
 * which is then drawn as the image's quad. A script function asks the factory for a model and
 * hands it to the image. The constructor fixes the vertex and index totals, which size the buffers
 * and are checked before data is copied into them. Render skins and refills again, so a changed
 * texture rectangle shows in the next frame. Model and factory point at each other, and whichever
 * dies first clears the link.
 */
#include "engine/scene/media/MeshModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/lua/LuaArgs.h"
#include "engine/core/lua/LuaMgr.h"
#include "engine/core/lua/LuaObject.h"
#include "engine/core/resource/ResourceCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/device/VertexFormat.h"
#include "engine/render/math/Matrix4.h"
#include "engine/render/math/Quaternion.h"
#include "engine/scene/image/Instance_Image.h"

namespace TarnEngine {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
// Geometry nearer the eye than 1 unit or farther than 1500 is clipped, which limits the useful
// distances for SetRotationDegrees.
constexpr float kNear = 1.0f;
constexpr float kFar = 1500.0f;

// Scripts give an image a model: CreateMeshModel(image, meshFile) -> bool.
int CreateMeshModelLua(lua_State* L) {
    Instance_Image* image = GetLuaObject<Instance_Image>(L, 1).Get();
    WString file;
    MeshModelFactory* factory = MeshModelFactory::GetInstance();
    std::unique_ptr<MeshModel> model = image && factory && lua::GetString(L, file, 2) ? factory->CreateMeshModel(file)
                                                                                     : nullptr;
    const bool made = model != nullptr;
    if (made) image->SetMeshModel(std::move(model));
    return lua::PushBool(L, made);
}

// The comma expression runs the registration during static initialisation; the bool exists only to
// give it a place.
const bool registered = (lua::AddGlobalFunction("CreateMeshModel", &CreateMeshModelLua), true);

}  // namespace

// m_model is taken from the parameter because it is declared, and so initialised, before m_mesh.
// It is a plain pointer into the resource, which the m_mesh reference keeps alive.
MeshModel::MeshModel(MeshModelFactory* factory, const Ref<ResourceMesh>& mesh)
    : m_model(mesh ? mesh->GetModel() : nullptr), m_factory(factory), m_mesh(mesh) {
    if (!m_model) return;
    Renderer* renderer = Renderer::GetInstance();
    for (const Md5Mesh& sub : m_model->meshes) {
        m_totalVertices += int32_t(sub.vertices.size());
        m_totalIndices += 3 * int32_t(sub.triangles.size());
        const bool named = renderer && !sub.shader.empty();
        // An entry is added even without a texture, because Render looks textures up by sub-mesh
        // index.
        m_textures.push_back(named ? renderer->LoadTexture(sub.shader, 0) : Ref<IResourceTexture>());
    }
    CreateBuffers();
}

MeshModel::~MeshModel() {
    if (m_factory) std::erase(m_factory->m_models, this);
}

// Resets the target to the origin, so SetPosition must come after this call, not before. With all
// angles zero and distance 10 the eye is at (10, 0, 0) and up is (0, 0, 1).
void MeshModel::SetRotationDegrees(float distance, float angleZ, float angleY, float angleX) {
    m_target = {};
    const Quaternion x = QuaternionFromAxisAngle({1.0f, 0.0f, 0.0f}, angleX * kRadiansPerDegree);
    const Quaternion y = QuaternionFromAxisAngle({0.0f, 1.0f, 0.0f}, angleY * kRadiansPerDegree);
    const Quaternion z = QuaternionFromAxisAngle({0.0f, 0.0f, 1.0f}, angleZ * kRadiansPerDegree);
    const Quaternion r = QuaternionMultiply(QuaternionMultiply(x, y), z);
    m_eye = Vec3Scale(QuaternionRotatePoint(r, {1.0f, 0.0f, 0.0f}), distance);
    m_up = QuaternionRotatePoint(r, {0.0f, 0.0f, 1.0f});
}

void MeshModel::SetPosition(float x, float y, float z) {
    // Keeping this offset preserves the viewing direction and distance: an eye 10 along x from the
    // target is still 10 along x after the move.
    const Vec3 offset{m_eye.x - m_target.x, m_eye.y - m_target.y, m_eye.z - m_target.z};
    m_target = {x, y, z};
    m_eye = {x + offset.x, y + offset.y, z + offset.z};
}

bool MeshModel::CreateBuffers() {
    Renderer* renderer = Renderer::GetInstance();
    if (!renderer || !m_model || m_totalVertices == 0 || m_totalIndices == 0) return false;
    // The device may fill a new buffer through the refill calls at once.
    SkinBindPose(*m_model, m_skinned, m_indices);
    m_vertexBuffer = renderer->CreateDynamicVertexBuffer(this, m_totalVertices, int(sizeof(MeshVertex)),
                                                         kMeshVertexFormat, false);
    m_indexBuffer = renderer->CreateDynamicIndexBuffer(this, m_totalIndices, false);
    return m_vertexBuffer && m_indexBuffer && FillBuffers();
}

bool MeshModel::FillBuffers() {
    if (!m_model || !m_vertexBuffer || !m_indexBuffer) return false;
    // Starts from fresh coordinates on every call, otherwise the mapping below would be applied on
    // top of itself. With left 0.25 and right 0.75, u of 1 becomes 0.25 + 1 * 0.5 = 0.75.
    SkinBindPose(*m_model, m_skinned, m_indices);
    for (MeshVertex& vertex : m_skinned) {
        vertex.u = m_textureRect.left + vertex.u * (m_textureRect.right - m_textureRect.left);
        vertex.v = m_textureRect.top + vertex.v * (m_textureRect.bottom - m_textureRect.top);
    }
    return RefillVertexBuffer(m_vertexBuffer.get()) && RefillIndexBuffer(m_indexBuffer.get());
}

bool MeshModel::RefillVertexBuffer(IDynamicVertexBuffer* buffer) {
    // Refuses when the skinned data does not match the count locked below, so the copy fits
    // exactly.
    if (m_skinned.size() != size_t(m_totalVertices)) return false;
    uint8_t* data = nullptr;
    if (!buffer->Lock(data, m_totalVertices, 0, false)) return false;
    std::memcpy(data, m_skinned.data(), m_skinned.size() * sizeof(MeshVertex));
    return buffer->Unlock();
}

bool MeshModel::RefillIndexBuffer(IDynamicIndexBuffer* buffer) {
    if (m_indices.size() != size_t(m_totalIndices)) return false;
    uint16_t* data = nullptr;
    if (!buffer->Lock(data, m_totalIndices, 0, false)) return false;
    std::copy(m_indices.begin(), m_indices.end(), data);
    return buffer->Unlock();
}

void MeshModel::Render(float aspectRatio, const Matrix3& transform, const RectF& sourceRect, uint32_t color,
                       bool pixelSnap, uint8_t filtering) {
    Renderer* renderer = Renderer::GetInstance();
    // Lengths of the transform's first two rows, cut to whole pixels: a row starting (30, 40)
    // gives 50, and anything shorter than 1 gives 0 and draws nothing.
    const int width = int(std::hypot(transform.m[0][0], transform.m[0][1]));
    const int height = int(std::hypot(transform.m[1][0], transform.m[1][1]));
    if (!renderer || width == 0 || height == 0 || !FillBuffers()) return;

    Matrix4 view, projection;
    Matrix4LookAt(view, m_eye, m_target, m_up);
    if (!Matrix4Perspective(projection, m_fieldOfView, aspectRatio, kNear, kFar)) return;
    int targetWidth = 0, targetHeight = 0;
    if (m_renderTarget) m_renderTarget->GetImageSize(targetWidth, targetHeight);
    if (!m_renderTarget || targetWidth != width || targetHeight != height) {
        m_renderTarget = renderer->CreateRenderTarget(nullptr, width, height, true);
        if (!m_renderTarget) return;
    }

    std::vector<DrawParams> calls;
    int32_t baseVertex = 0, startIndex = 0;
    for (size_t i = 0; i < m_model->meshes.size(); ++i) {
        const Md5Mesh& sub = m_model->meshes[i];
        DrawParams call;
        call.material.word = eMaterialDepthTested;
        call.material.texture = m_texture ? m_texture : m_textures[i];
        call.primitiveType = ePrimitiveTriangleList;
        call.firstVertex = baseVertex;
        call.vertexCount = int32_t(sub.vertices.size());
        call.startIndex = startIndex;
        call.indexCount = 3 * int32_t(sub.triangles.size());
        call.primitiveCount = int32_t(sub.triangles.size());
        if (call.primitiveCount > 0) calls.push_back(call);
        // Advances past sub-meshes without triangles too, since their vertices still take room in
        // the shared buffer. After one with 4 vertices and 2 triangles the next begins at vertex 4
        // and index 6.
        baseVertex += call.vertexCount;
        startIndex += call.indexCount;
    }
    // SetSpinAngles stores the z angle in m_spin.x and the x angle in m_spin.z, hence the crossed
    // components.
    const Quaternion spin = QuaternionMultiply(
        QuaternionMultiply(QuaternionFromAxisAngle({1.0f, 0.0f, 0.0f}, m_spin.z),
                           QuaternionFromAxisAngle({0.0f, 1.0f, 0.0f}, m_spin.y)),
        QuaternionFromAxisAngle({0.0f, 0.0f, 1.0f}, m_spin.x));
    Matrix4 world;
    QuaternionToMatrix(world, spin);
    renderer->DrawBatchesToTarget(&world, &view, &projection, m_renderTarget.Get(), calls, m_vertexBuffer.get(),
                                  m_indexBuffer.get());

    RenderMaterial material;
    material.word = eMaterialAlpha;
    material.texture = m_renderTarget;
    material.filtering = filtering;
    renderer->DrawQuad(material, transform, sourceRect, color, pixelSnap);
}

// --- Factory ---

MeshModelFactory::~MeshModelFactory() {
    for (MeshModel* model : m_models) model->m_factory = nullptr;
}

std::unique_ptr<MeshModel> MeshModelFactory::CreateMeshModel(const WString& meshFile) {
    ResourceCache* cache = ResourceCache::GetInstance();
    Ref<ResourceMesh> mesh;
    // A cached resource of another type under this name casts to null and is treated as not found.
    if (cache) mesh = Ref<ResourceMesh>(dynamic_cast<ResourceMesh*>(cache->Find(meshFile).Get()));
    const bool made = !mesh;
    if (made) mesh = Ref<ResourceMesh>(new ResourceMesh(meshFile));
    if (!mesh->IsLoaded() && !mesh->Load()) return nullptr;
    // Added only after a successful load, so a failed file is not left in the cache. The cache
    // gets a weak reference; the models hold strong ones.
    if (made && cache) cache->Add(meshFile, WeakRef<ResourceBaseCounted>(mesh.Get()));
    auto model = std::make_unique<MeshModel>(this, mesh);
    m_models.push_back(model.get());
    return model;
}

}  // namespace TarnEngine
