/*
 * Reads the md5mesh file into a fresh model that replaces the held one only when the read
 * succeeds.
 */
#include "engine/scene/media/ResourceMesh.h"

namespace TarnEngine {

bool ResourceMesh::Unload() {
    if (m_model) ReleaseMeshModel(*m_model);
    m_model.reset();
    return true;
}

bool ResourceMesh::Load() {
    auto model = std::make_unique<Md5Model>();
    if (!LoadMd5Mesh(GetName(), *model)) return false;
    m_model = std::move(model);
    return IsLoaded();
}

}  // namespace TarnEngine
