#pragma once
// A definition is a named template from which scene instances are made: an
// image definition makes a textured quad, a movie definition a movie with a
// timeline and child tracks. The library owns its definitions; instances
// refer back to theirs only by name and same-name index.

#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"
#include "engine/scene/definition/NuggetList.h"

namespace TarnEngine {

class DefinitionLibrary;
class Instance_Base;
class RInstanceClass;
class XmlNode;

enum DefinitionKind : int32_t {
    kDefinitionImage = 0,
    kDefinitionMovie = 1,
};

class Definition_Base {
public:
    Definition_Base() = default;
    Definition_Base(const Definition_Base&) = delete;
    Definition_Base& operator=(const Definition_Base&) = delete;
    virtual ~Definition_Base() = default;

    // A new instance named instanceName, of the given class where the kind allows one.
    virtual Ref<Instance_Base> CreateInstance(const WString& instanceName, const RInstanceClass* cls) = 0;
    // With an empty instance name the definition's own nuggets read the
    // element; with a name only movie definitions act, on that child track.
    virtual void ApplyNuggets(const XmlNode& nuggets, const WString& instanceName);
    virtual void DeleteNuggets() { m_nuggets.DeleteAll(); }
    // Reads the "Definition" element; false when it is incomplete.
    virtual bool Load(const XmlNode& element) = 0;

    int32_t GetKind() const { return m_kind; }
    const WString& GetName() const { return m_name; }
    uint32_t GetIndex() const { return m_index; }
    DefinitionLibrary* GetLibrary() const { return m_library; }
    const NuggetList& GetNuggets() const { return m_nuggets; }
    NuggetList& GetNuggets() { return m_nuggets; }

    void SetName(const WString& name) { m_name = name; }
    void SetIndex(uint32_t index) { m_index = index; }
    void SetLibrary(DefinitionLibrary* library) { m_library = library; }

protected:
    explicit Definition_Base(int32_t kind) : m_kind(kind) {}

    int32_t m_kind = kDefinitionImage;
    WString m_name;
    uint32_t m_index = 0;
    DefinitionLibrary* m_library = nullptr;
    NuggetList m_nuggets;
};

// One "Definition" element turned into a definition: "type" "movie" or
// "image" (exact case) and a "name"; null for anything else or a failing Load.
std::unique_ptr<Definition_Base> CreateDefinition(const XmlNode& element, DefinitionLibrary* library);

}  // namespace TarnEngine
