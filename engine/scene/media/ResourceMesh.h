#pragma once
// The md5mesh file as a cached resource: named by its path, loaded on
// request, shared by the mesh models drawn over it.

#include <memory>

#include "engine/core/resource/ResourceBase.h"
#include "engine/scene/media/Md5Mesh.h"

namespace TarnEngine {

class ResourceMesh : public ResourceBaseCounted {
public:
    static constexpr int32_t kResourceType = 0xF00D;

    explicit ResourceMesh(const WString& path) : ResourceBaseCounted(path) {}
    ~ResourceMesh() override { Unload(); }

    // The model exists.
    bool IsLoaded() override { return m_model != nullptr; }
    // Frees the model.
    bool Unload() override;
    // Reads the file named by the resource; false leaves it unloaded.
    bool Load() override;
    int32_t GetType() const { return kResourceType; }

    // The model; null while not loaded.
    const Md5Model* GetModel() const { return m_model.get(); }

private:
    std::unique_ptr<Md5Model> m_model;
};

}  // namespace TarnEngine
