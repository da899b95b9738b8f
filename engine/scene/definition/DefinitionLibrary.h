#pragma once
// The library of scene definitions, owned by the user interface. Several
// definitions may share a name; each keeps its same-name index (0 for the
// first registered), so an instance finds the very definition it was made
// from even after a later package registered another of that name. Packages
// import their definition files through a library list and then apply meta
// documents that attach nuggets.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/base/StringT.h"
#include "engine/scene/definition/Definition_Base.h"

namespace TarnEngine {

class Console;
class XmlDocumentCache;
class XmlNode;

class DefinitionLibrary {
public:
    using List = std::vector<std::unique_ptr<Definition_Base>>;

    DefinitionLibrary() = default;
    DefinitionLibrary(const DefinitionLibrary&) = delete;
    DefinitionLibrary& operator=(const DefinitionLibrary&) = delete;
    // Deletes every definition of every name.
    ~DefinitionLibrary();

    // Index -1 is the newest of the name; null for an empty or unknown name
    // or an index past the end.
    Definition_Base* Find(const WString& name, int32_t index = -1) const;
    // Imports every "library" element's "file" in order, each read afresh
    // unless it is the list or the meta root itself; stops with false at the
    // first missing attribute, unreadable document or failing file. Then the
    // optional reference check, the counts on the console and the meta root.
    bool ImportLibraries(XmlDocumentCache& documents, const XmlNode* libraryList, const XmlNode* metaRoot,
                         Console* console, bool checkReferences, bool clearNuggets);
    // Reads every "Definition" element of the file; the first that fails
    // stops the file and adds none of its definitions.
    bool ImportDefinitionFile(const XmlNode& fileRoot, Console* console, bool checkReferences, int32_t& newCount,
                              int32_t& existingCount);
    // Every library child of the newest movie of each name names a definition the library holds.
    bool CheckReferences() const;
    // Attaches the nuggets of a meta document.
    void ApplyMeta(const XmlNode& metaRoot);
    bool AddImageDefinition(const WString& name, const WString& imageFile);
    void RemoveDefinition(const WString& name);
    // The name's list, created empty when missing.
    List& GetDefinitions(const WString& name) { return m_definitions[name]; }
    size_t GetNameCount() const { return m_definitions.size(); }

private:
    // Appends the definition to its name's list; true when the name was new.
    bool Register(std::unique_ptr<Definition_Base> definition);

    std::map<WString, List> m_definitions;
};

}  // namespace TarnEngine
