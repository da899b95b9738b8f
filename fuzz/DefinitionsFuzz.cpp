// Reads the input as a definition file and as a meta document, then plays
// every movie it defined for a few frames. Then once more as a package
// imports its libraries: through the document cache, with particle effects
// available, the input being the library list, the meta document, every file
// the list names and every effect file. A bad file must be refused or read
// without a crash, a hang or an unbounded allocation.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "InputSource.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/config/XmlNode.h"
#include "engine/scene/definition/Definition_Movie.h"
#include "engine/scene/particles/EffectTemplateLibrary.h"
#include "engine/scene/ui/UserInterface.h"

using namespace TarnEngine;

namespace {

constexpr uint32_t kFramesPlayed = 24;

void PlayMovies(UserInterface& ui, const XmlNode& root) {
    std::vector<XmlNode*> elements;
    root.FindNodes(u"Definition", elements);
    Instance_Movie* stage = ui.GetRoot().Get();
    int32_t index = 0;
    for (const XmlNode* element : elements) {
        const WString name = element->GetAttribute(u"name", WString());
        const auto* movie = dynamic_cast<const Definition_Movie*>(ui.GetLibrary().Find(name));
        if (!movie) continue;
        // The movie may delete itself (and its definition's frame actions run) as it plays.
        const auto instance = WeakRef<Instance_Movie>::FromBase(
            stage->CreateInstance(name, WString::Format(u"m%d", index++)));
        const uint32_t frames = std::min(movie->GetLength(), kFramesPlayed);
        for (uint32_t frame = 0; frame < frames && instance; ++frame) {
            instance->SetFrame(static_cast<int32_t>(frame));
        }
        if (instance) instance->SetPlaying(true);
        for (int step = 0; step < 4; ++step) stage->Update(0.05f);
        if (instance) {
            instance->SetFrozen(true);
            instance->Delete(true);
        }
        stage->Update(0.05f);
    }
}

void ImportDirectly(const XmlNode& root) {
    UserInterface ui;
    int32_t added = 0, existing = 0;
    ui.GetLibrary().ImportDefinitionFile(root, nullptr, true, added, existing);
    ui.GetLibrary().ApplyMeta(root);
    ui.GetLibrary().CheckReferences();
    PlayMovies(ui, root);
}

void ImportAsPackage(const uint8_t* data, size_t size, const XmlNode& root) {
    FileSystemManager files;
    files.AddSource(new Fuzz::InputSource(data, size));
    XmlDocumentCache documents;
    Effects::EffectTemplateLibrary effects;
    UserInterface ui;
    const XmlNode* list = documents.GetDocument(u"fuzz_libraries.xml");
    const XmlNode* meta = documents.GetDocument(u"fuzz_libraries_meta.xml");
    ui.GetLibrary().ImportLibraries(documents, list, meta, nullptr, true, true);
    PlayMovies(ui, root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<XmlNode> root = ParseXmlBytes(data, size, false, u"fuzz input");
    if (!root) return 0;
    ImportDirectly(*root);
    ImportAsPackage(data, size, *root);
    return 0;
}
