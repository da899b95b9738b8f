#pragma once
// Nuggets: small property objects a package's meta files attach to a
// definition or to one child track of a movie definition. Each is read once
// from its XML element (the element "MaterialNugget" makes the registered
// class "RMaterialNugget") and then applied to every instance made from the
// definition or track, either while the instance is created (timing 0) or
// after it has been attached to its parent (timing 1).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/RObject.h"
#include "engine/core/base/Referenced.h"

namespace TarnEngine {

class Instance_Base;
class RInstanceClass;
class XmlNode;

// When a nugget is applied.
enum NuggetTiming : uint8_t {
    kNuggetOnCreate = 0,
    kNuggetAfterAttach = 1,
};

class RNuggetBase : public RObject {
    TARN_DECLARE_CLASS(RNuggetBase)

public:
    // The class to instantiate; null for every kind but the movie-class nugget.
    virtual RInstanceClass* GetMovieClass() const { return nullptr; }
    // Reads the nugget's fields from the child elements of its element.
    virtual bool Load(const XmlNode& element) { return true; }
    virtual void Apply(const WeakRef<Instance_Base>& instance) {}
    uint8_t GetTiming() const { return m_timing; }

protected:
    uint8_t m_timing = kNuggetAfterAttach;
};

class NuggetList {
public:
    NuggetList() = default;
    NuggetList(const NuggetList&) = delete;
    NuggetList& operator=(const NuggetList&) = delete;
    NuggetList(NuggetList&&) = default;
    NuggetList& operator=(NuggetList&&) = default;

    // Appends a nugget for each child element that names a nugget class
    // (others are skipped), then takes the first movie class of the whole list.
    bool Read(const XmlNode& nuggets);
    void ApplyOnCreate(const WeakRef<Instance_Base>& instance) const { Apply(instance, kNuggetOnCreate); }
    void ApplyAfterAttach(const WeakRef<Instance_Base>& instance) const { Apply(instance, kNuggetAfterAttach); }
    // Deletes every nugget; the movie class stays.
    void DeleteAll() { m_nuggets.clear(); }

    RInstanceClass* GetMovieClass() const { return m_movieClass; }
    size_t GetCount() const { return m_nuggets.size(); }
    RNuggetBase* GetAt(size_t index) const { return m_nuggets[index].get(); }
    // The first nugget of class T, or null.
    template <class T>
    T* FindFirst() const {
        for (const auto& nugget : m_nuggets) {
            if (T* found = DynamicCast<T>(nugget.get())) return found;
        }
        return nullptr;
    }

private:
    struct Deleter {
        void operator()(RNuggetBase* nugget) const { nugget->Delete(); }
    };
    void Apply(const WeakRef<Instance_Base>& instance, uint8_t timing) const;

    std::vector<std::unique_ptr<RNuggetBase, Deleter>> m_nuggets;
    RInstanceClass* m_movieClass = nullptr;
};

}  // namespace TarnEngine
