/*
 * Keeps definitions in one list per name, where a definition's index is its position in the list,
 * and fills these lists from definition files. ImportLibraries drives the work: it collects the
 * file names, has ImportDefinitionFile parse and register each file, checks references once all
 * files are in, and lets ApplyMeta attach nuggets last. A lookup without an index gets the newest
 * entry, so a later file overrides an earlier one for new instances, while an instance that holds
 * an older index still reaches its own definition.
 */
#include "engine/scene/definition/DefinitionLibrary.h"

#include "engine/core/config/ConfigLog.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/config/XmlNode.h"
#include "engine/core/console/Console.h"
#include "engine/scene/definition/Definition_Image.h"
#include "engine/scene/definition/Definition_Movie.h"

namespace TarnEngine {

namespace {

void Print(Console* console, const WString& line) {
    if (console) console->Print(line);
}

// Names the file and the refused element for the log.
WString Describe(const XmlNode& fileRoot, const XmlNode& element, size_t position) {
    return WString::Format(u"%s: Definition #%d name=\"%s\" type=\"%s\"", fileRoot.GetFileName(),
                           static_cast<int32_t>(position + 1), element.GetAttribute(u"name", WString()),
                           element.GetAttribute(u"type", WString()));
}

// The "file" of every "library" element in order, up to the first element
// without one; false when there is such an element.
bool ListedFiles(const XmlNode& libraryList, std::vector<WString>& files) {
    std::vector<XmlNode*> libraries;
    libraryList.FindNodes(u"library", libraries);
    for (const XmlNode* library : libraries) {
        WString file;
        if (!library->GetAttribute(u"file", file)) {
            LogConfig("library element without a \"file\" attribute", libraryList.GetFileName());
            return false;
        }
        files.push_back(std::move(file));
    }
    return true;
}

}  // namespace

DefinitionLibrary::~DefinitionLibrary() = default;

Definition_Base* DefinitionLibrary::Find(const WString& name, int32_t index) const {
    if (name.empty()) return nullptr;
    const auto found = m_definitions.find(name);
    // GetDefinitions can leave an empty list under a name, and back() on it would be undefined.
    if (found == m_definitions.end() || found->second.empty()) return nullptr;
    const List& list = found->second;
    if (index == -1) return list.back().get();
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[index].get();
}

// Takes ownership and never replaces: a second "logo" gets index 1 and the first stays at 0. An
// empty list left by GetDefinitions counts as a new name.
bool DefinitionLibrary::Register(std::unique_ptr<Definition_Base> definition) {
    List& list = m_definitions[definition->GetName()];
    const bool isNew = list.empty();
    // The size before the push is the position the definition is about to take, which is what Find
    // expects as its index.
    definition->SetIndex(static_cast<uint32_t>(list.size()));
    definition->SetLibrary(this);
    list.push_back(std::move(definition));
    return isNew;
}

bool DefinitionLibrary::ImportLibraries(XmlDocumentCache& documents, const XmlNode* libraryList,
                                        const XmlNode* metaRoot, Console* console, bool checkReferences,
                                        bool clearNuggets) {
    int32_t newCount = 0, existingCount = 0;
    // The names are taken first: a list may name itself or the meta document,
    // and those stay loaded as they are while they are in use here.
    std::vector<WString> files;
    // Without a list there are no files, yet the function goes on to print zero counts and apply
    // the meta root. When an element lacks its attribute, the files listed before it are still
    // imported and the failure is reported after the loop.
    const bool named = !libraryList || ListedFiles(*libraryList, files);
    for (const WString& file : files) {
        const XmlNode* cached = documents.FindCached(file);
        if (cached != libraryList && cached != metaRoot) documents.Unload(file);
        const XmlNode* root = documents.GetDocument(file);
        if (!root) {
            LogConfig("definition file cannot be read", file);
            return false;
        }
        // Files imported before a failing one stay registered. The reference check is switched off
        // here because a movie may name a definition from a file further down the list.
        if (!ImportDefinitionFile(*root, console, false, newCount, existingCount)) return false;
    }
    if (!named) return false;
    // Runs over the whole library, not just the files of this call. A failure skips the meta root
    // but leaves the new definitions registered.
    if (checkReferences && !CheckReferences()) {
        Print(console, u"Unresolved references, import library failed.");
        return false;
    }
    Print(console, WString::Format(u"Imported %d definitions.", newCount + existingCount));
    Print(console, WString::Format(u"\t\t%d new definitions.", newCount));
    Print(console, WString::Format(u"\t\t%d existing definitions.", existingCount));
    if (!metaRoot) return true;
    // Clearing reaches older definitions of each name too, and must precede ApplyMeta or it would
    // delete the nuggets just attached. Without a meta root nothing is cleared.
    if (clearNuggets) {
        for (auto& [name, list] : m_definitions) {
            for (auto& definition : list) definition->DeleteNuggets();
        }
    }
    ApplyMeta(*metaRoot);
    return true;
}

// A name given twice in one file keeps only the later definition; the
// earlier one is freed as it is replaced.
bool DefinitionLibrary::ImportDefinitionFile(const XmlNode& fileRoot, Console* console, bool checkReferences,
                                             int32_t& newCount, int32_t& existingCount) {
    std::vector<XmlNode*> elements;
    fileRoot.FindNodes(u"Definition", elements);
    // Parsed definitions wait here until the whole file has been read, so a failure frees them all
    // and leaves the library as it was.
    std::map<WString, std::unique_ptr<Definition_Base>> read;
    for (size_t i = 0; i < elements.size(); ++i) {
        std::unique_ptr<Definition_Base> definition = CreateDefinition(*elements[i], this);
        if (!definition) {
            LogConfig("definition refused", Describe(fileRoot, *elements[i], i));
            // The first number is how many elements were read before the failure: when the third
            // of five is refused, the line says 2 / 5.
            Print(console, WString::Format(u"Failed to import library completely (%d / %d definitions loaded)",
                                           static_cast<int32_t>(i), static_cast<int32_t>(elements.size())));
            return false;
        }
        // The name is copied because the definition that holds it is moved away in the next
        // statement.
        const WString name = definition->GetName();
        read[name] = std::move(definition);
    }
    if (checkReferences && !CheckReferences()) {
        LogConfig("definition file has unresolved references", fileRoot.GetFileName());
        Print(console, u"Unresolved references, import library failed.");
        return false;
    }
    // Registration follows the map's name order, not the file's. A file with A, B and A again
    // registers two definitions and adds two to the counts.
    for (auto& [name, definition] : read) {
        if (Register(std::move(definition))) {
            ++newCount;
        } else {
            ++existingCount;
        }
    }
    return true;
}

// Only the newest definition of a name is examined, since that is the one a lookup without an
// index returns. The loop carries on after a failure so that the log lists each unresolved name; a
// library track with an empty name is unresolved too, because Find returns null for it.
bool DefinitionLibrary::CheckReferences() const {
    bool resolved = true;
    for (const auto& [name, list] : m_definitions) {
        if (list.empty()) continue;
        const auto* movie = dynamic_cast<const Definition_Movie*>(list.back().get());
        if (!movie) continue;
        for (const MovieChildTrack& track : movie->GetTracks()) {
            if (track.kind != kTrackLibrary || Find(track.definitionOrText)) continue;
            LogConfig("movie names a definition that is not loaded", name + u" -> " + track.definitionOrText);
            resolved = false;
        }
    }
    return resolved;
}

// Nuggets go to the newest definition of each name, so this has to run after the import. Elements
// without a name or with an unknown one are skipped. A "Nuggets" node directly under the
// definition is for the definition itself, while one inside an "Instance" child is for the child
// track of that name.
void DefinitionLibrary::ApplyMeta(const XmlNode& metaRoot) {
    std::vector<XmlNode*> elements;
    metaRoot.FindNodes(u"Definition", elements);
    for (const XmlNode* element : elements) {
        WString name;
        if (!element->GetAttribute(u"name", name)) continue;
        Definition_Base* definition = Find(name);
        if (!definition) continue;
        if (const XmlNode* nuggets = element->FindNode(u"Nuggets")) definition->ApplyNuggets(*nuggets, WString());
        for (const auto& child : element->GetChildren()) {
            WString instanceName;
            if (child->GetName() != u"Instance" || !child->GetAttribute(u"name", instanceName)) continue;
            if (const XmlNode* nuggets = child->FindNode(u"Nuggets")) definition->ApplyNuggets(*nuggets, instanceName);
        }
    }
}

// A name already in use is no failure: the new image becomes its newest definition and the older
// ones remain reachable by index.
bool DefinitionLibrary::AddImageDefinition(const WString& name, const WString& imageFile) {
    if (name.empty()) return false;
    Register(std::make_unique<Definition_Image>(name, imageFile));
    return true;
}

void DefinitionLibrary::RemoveDefinition(const WString& name) {
    if (name.empty()) return;
    // Frees every definition of the name, so pointers that Find returned for it are invalid
    // afterwards. The next one registered under the name starts again at index 0.
    m_definitions.erase(name);
}

}  // namespace TarnEngine
