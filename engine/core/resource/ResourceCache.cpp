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
    // Strong handles for the walk: an Evict may let go of other resources
    // or call back into the cache.
    std::vector<Ref<ResourceBaseCounted>> restorable;
    for (const WeakRef<ResourceBaseCounted>& resource : m_restorable) restorable.emplace_back(resource.Get());
    for (const Ref<ResourceBaseCounted>& resource : restorable) {
        if (resource->IsLoaded()) resource->Evict();
    }
}

void ResourceCache::Purge() {
    std::erase_if(m_entries, [](const auto& entry) { return entry.second.IsNull(); });
    std::erase_if(m_restorable, [](const WeakRef<ResourceBaseCounted>& resource) { return resource.IsNull(); });
}

}  // namespace TarnEngine
