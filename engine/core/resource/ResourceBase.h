#pragma once
// Named resources (textures, meshes, sounds): shared by name through the
// resource cache, able to drop their data and load it again on demand.

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"

namespace TarnEngine {

class ResourceBase {
public:
    ResourceBase() = default;
    explicit ResourceBase(WString name) : m_name(std::move(name)) {}
    virtual ~ResourceBase() = default;

    // True when the resource can drop its data and load it again on demand.
    virtual bool IsRestorable() { return false; }
    virtual bool IsLoaded() { return true; }
    // Drops the data and keeps the object.
    virtual void Evict() {}
    virtual bool Load() = 0;
    virtual bool Unload() { return false; }

    // The key under which the resource is shared; for files the path as requested.
    const WString& GetName() const { return m_name; }

private:
    WString m_name;
};

// Resources are handed around as Ref of this class or of a derived kind and
// remembered as WeakRef.
class ResourceBaseCounted : public ResourceBase, public Referenced {
public:
    using ResourceBase::ResourceBase;
};

}  // namespace TarnEngine
