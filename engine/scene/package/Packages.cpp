// Packages: a name under which an archive and a loose folder are mounted,
// and whose definition libraries, listed in XML files named after it, are
// imported into the user interface's definition library.

#include "engine/core/app/EngineManager.h"
#include "engine/core/config/ConfigLog.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/ZipSource.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine {

namespace {

// The document, read afresh from the sources; null when there is none.
XmlNode* ReloadDocument(XmlDocumentCache& documents, const WString& name) {
    documents.Unload(name);
    return documents.GetDocument(name);
}

// The archive is the name itself when it holds a '.', else the name and ".dat".
WString PackageArchiveName(const WString& name) {
    if (name.find(u'.') != WString::npos) return name;
    return name + u".dat";
}

}  // namespace

// Sources are searched in mounting order, so files of earlier packages win.
bool EngineManager::LoadPackage(const WString& name, bool resolveReferences, bool mountOnly) {
    FileSystemManager* files = FileSystemManager::GetInstance();
    if (files && !files->HasSource(name)) {
        files->AddSource(new FSCompressedSource(PackageArchiveName(name), name));
        files->AddSource(new FSLooseFiles(name + u"\\", name));
    }
    if (mountOnly) return true;
    // Sound definitions in the newly mounted sources are seen before anything plays them.
    if (name == u"input" || name == u"data") {
        if (ISoundManager* sounds = ISoundManager::GetInstance()) sounds->LoadDefinitions();
    }
    XmlDocumentCache* documents = XmlDocumentCache::GetInstance();
    UserInterface* ui = UserInterface::GetInstance();
    if (!documents || !ui) return false;
    const XmlNode* libraries = ReloadDocument(*documents, name + u"_libraries.xml");
    if (!libraries) return false;
    const XmlNode* meta = ReloadDocument(*documents, name + u"_libraries_meta.xml");
    DefinitionLibrary& library = ui->GetLibrary();
    const bool imported = library.ImportLibraries(*documents, libraries, meta, nullptr, resolveReferences, false);
    if (!imported) LogConfig("package did not import completely", name);
    const WString extra = name + u"_libraries_metaex.xml";
    documents->Unload(extra);
    if (documents->Exists(extra)) {
        if (const XmlNode* metaEx = documents->GetDocument(extra)) library.ApplyMeta(*metaEx);
    }
    return imported;
}

}  // namespace TarnEngine
