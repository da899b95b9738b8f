/*
 * Preloads by drawing: a temporary movie under the UI root is filled with one instance per listed
 * name, rendered once and deleted, all within a single Preload call. The names come from an XML
 * document, and those the library does not know are passed over. Filling has to come before the
 * rendering, since only what is a child by then gets drawn.
 */
#include "game/screens/movies/MoviePreloader.h"

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/config/XmlNode.h"
#include "engine/core/lua/LuaObject.h"
#include "engine/render/math/Matrix3.h"
#include "engine/scene/definition/DefinitionLibrary.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/framework/AnimName.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(MoviePreloader, Instance_Movie, u"MoviePreloader", &MoviePreloader::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(MoviePreloader)

namespace {

// Names between ';', white space around them dropped; empty names are skipped.
std::vector<WString> SplitNames(const WString& text) {
    std::vector<WString> parts;
    text.Split(parts, u';', true, -1);
    std::erase_if(parts, [](const WString& part) { return part.empty(); });
    return parts;
}

}  // namespace

void MoviePreloader::RegisterLua() {
    RegisterPlainLuaClass<MoviePreloader>("MoviePreloader", Instance_Movie::LuaClassName());
}

void MoviePreloader::SetName(const WString& name) {
    Instance_Movie::SetName(name);
    SetEventHandler(this);
}

void MoviePreloader::Preload(const WString& listNames) {
    if (listNames.empty()) return;
    Instance_Movie* root = GetUIRoot().Get();
    if (!root) return;
    const auto* cls = static_cast<const RInstanceClass*>(StaticClass());
    // The child is created with this class, not as a plain movie, so that Fill can be called on
    // it; the cast gives null if creation failed.
    auto* preloader = DynamicCast<MoviePreloader>(root->CreateEmptyChild(u"preloader", cls).Get());
    if (!preloader) return;
    preloader->Fill(listNames);
    // Drawn here, outside the frame's drawing, and gone before the next frame.
    preloader->Render(Matrix3::Identity(), 1.0f);
    preloader->Delete();
}

std::vector<WString> MoviePreloader::ListedDefinitions(const WString& listNames) {
    std::vector<WString> definitions;
    XmlDocumentCache* documents = XmlDocumentCache::GetInstance();
    // Without the document the list is empty, and Preload merely creates and deletes a movie with
    // no children.
    const XmlNode* lists = documents ? documents->GetDocument(u"preloadlists.xml") : nullptr;
    if (!lists) return definitions;
    for (const WString& listName : SplitNames(listNames)) {
        std::vector<XmlNode*> parts;
        // Several elements may share a list's name; their names are all gathered.
        lists->GetNodes(listName, parts);
        for (const XmlNode* part : parts) {
            const std::vector<WString> names = SplitNames(part->GetAttribute(u"names", WString()));
            // Inserting at the front reverses the order of elements but not the names within one:
            // "a;b" followed by "c" gives c, a, b. The same holds between lists, so the last one
            // asked for comes first.
            definitions.insert(definitions.begin(), names.begin(), names.end());
        }
    }
    return definitions;
}

void MoviePreloader::Fill(const WString& listNames) {
    UserInterface* ui = UserInterface::GetInstance();
    if (!ui) return;
    for (const WString& name : ListedDefinitions(listNames)) {
        // A name missing from the library is skipped and the rest still load. Duplicates are not
        // removed, so a name listed twice makes two instances.
        if (!ui->GetLibrary().Find(name)) continue;
        CreateInstance(name, MakeAnimName());
    }
}
