#pragma once
// Named resources (textures, meshes, sounds) that can load their data on
// demand and drop it again, shared by name through the resource cache.

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"

namespace TarnEngine {

class ResourceBase {
public:
    explicit ResourceBase(const WString& name) : m_name(name) {}
    virtual ~ResourceBase() = default;

    // The resource can drop its data and load it again on demand.
    virtual bool IsRestorable() const { return false; }
    virtual bool IsLoaded() const { return true; }
    // Drops the data, keeping the object.
    virtual void Evict() {}
    virtual bool Load() = 0;
    virtual bool Unload() { return false; }

    // The key under which the resource is shared; for files, the path as requested.
    const WString& GetName() const { return m_name; }

private:
    WString m_name;
};

// Handed around as Ref, remembered as WeakRef.
class ResourceBaseCounted : public ResourceBase, public Referenced {
public:
    using ResourceBase::ResourceBase;
};

}  // namespace TarnEngine
