#pragma once
// The demo's board art: package "main" loaded from the demo folder into the
// user interface of the test, and the level data the build wrote for the demo.

#include "engine/core/app/EngineManager.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FileSystem.h"
#include "game/core/data/GameDataTypes.h"

namespace BoardTest {

// Mounts the demo folder among the file system's sources and imports package
// "main" into the current user interface; the documents stay cached while it lives.
class DemoBoardArt {
public:
    explicit DemoBoardArt(TarnEngine::FileSystemManager& files);
    bool Load();

private:
    TarnEngine::XmlDocumentCache m_documents;
    TarnEngine::EngineManager m_engine{true};
};

// The demo's level data as the build wrote it; empty tables when it cannot be read.
SLevelData ReadDemoLevelData();

}  // namespace BoardTest
