#include "engine/core/resource/ResourceCache.h"

namespace TarnEngine {

Ref<ResourceBaseCounted> ResourceCache::Find(const WString& name) {
    Purge();
    auto found = m_entries.find(name);
    return found == m_entries.end() ? Ref<ResourceBaseCounted>() : Ref<ResourceBaseCounted>(found->second.Get());
}

bool ResourceCache::Add(const WString& name, const WeakRef<ResourceBaseCounted>& resource) {
    Purge();
    ResourceBaseCounted* live = resource.Get();
    if (!live || m_entries.contains(name)) return false;
    if (live->IsRestorable()) m_restorable.push_back(resource);
    m_entries.emplace(name, resource);
    return true;
}

void ResourceCache::EvictAll() {
    Purge();
    // A copy for the walk: an Evict may call back into the cache. Liveness is
    // asked afresh for each one, as an Evict may let go of later resources.
    const std::vector<WeakRef<ResourceBaseCounted>> restorable = m_restorable;
    for (const WeakRef<ResourceBaseCounted>& entry : restorable) {
        ResourceBaseCounted* resource = entry.Get();
        if (!resource || !resource->IsLoaded()) continue;
        // A resource that no handle holds has an owner of another kind: a
        // handle taken here would delete it when let go.
        if (resource->GetRefCount() == 0) {
            resource->Evict();
            continue;
        }
        const Ref<ResourceBaseCounted> held(resource);
        held->Evict();
    }
}

void ResourceCache::Purge() {
    std::erase_if(m_entries, [](const auto& entry) { return entry.second.IsNull(); });
    std::erase_if(m_restorable, [](const WeakRef<ResourceBaseCounted>& resource) { return resource.IsNull(); });
}

}  // namespace TarnEngine
