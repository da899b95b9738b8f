/*
 * Builds a definition from an XML element by choosing the class from its type, naming it and
 * letting the class load the rest. The caller owns the result.
 */
#include "engine/scene/definition/Definition_Base.h"

#include "engine/core/config/XmlNode.h"
#include "engine/scene/definition/Definition_Image.h"
#include "engine/scene/definition/Definition_Movie.h"

namespace TarnEngine {

// An image has no child tracks: only its own nuggets read the element.
void Definition_Base::ApplyNuggets(const XmlNode& nuggets, const WString& instanceName) {
    if (instanceName.empty()) m_nuggets.Read(nuggets);
}

std::unique_ptr<Definition_Base> CreateDefinition(const XmlNode& element, DefinitionLibrary* library) {
    WString type, name;
    if (!element.GetAttribute(u"type", type) || !element.GetAttribute(u"name", name)) return nullptr;
    std::unique_ptr<Definition_Base> definition;
    if (type == u"movie") {
        definition = std::make_unique<Definition_Movie>();
    } else if (type == u"image") {
        definition = std::make_unique<Definition_Image>();
    } else {
        return nullptr;
    }
    // The index stays 0 until DefinitionLibrary::Register assigns it. Returning null after a
    // failing Load frees the half-read object.
    definition->SetName(name);
    definition->SetLibrary(library);
    if (!definition->Load(element)) return nullptr;
    return definition;
}

}  // namespace TarnEngine
