#pragma once
// Shares resources by name. The cache holds only weak references, so a
// resource dies with its last user and a later request builds it anew. It
// also lists the resources that can reload themselves, so their data can be
// dropped before a large screen is built.
//
// Loaders follow one pattern: Find the name; when that is empty, create the
// resource (not loaded yet), Add it and keep the strong handle.

#include <map>
#include <vector>

#include "engine/core/base/Singleton.h"
#include "engine/core/resource/ResourceBase.h"

namespace TarnEngine {

class ResourceCache : public Singleton<ResourceCache> {
public:
    ResourceCache() = default;

    // The live resource registered under exactly that name (case-sensitive),
    // or an empty handle.
    Ref<ResourceBaseCounted> Find(const WString& name);
    // Registers a live resource under a free name; a restorable one also joins
    // the restorable list. False for an empty or dead handle or a taken name.
    bool Add(const WString& name, const WeakRef<ResourceBaseCounted>& resource);
    // Tells every live restorable resource that is loaded to Evict its data.
    void EvictAll();
    // Forgets the resources that are gone; every operation above starts with it.
    void Purge();

private:
    std::map<WString, WeakRef<ResourceBaseCounted>> m_entries;
    std::vector<WeakRef<ResourceBaseCounted>> m_restorable;
};

}  // namespace TarnEngine
