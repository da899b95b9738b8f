/*
 * Mounts the demo folder, imports its packages in a fixed order and reads the level data, so that
 * a test can draw with real art.
 */
#include "game/core/board/DemoBoardArt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "game/core/data/GameDataFiles.h"

namespace BoardTest {

DemoBoardArt::DemoBoardArt(TarnEngine::FileSystemManager& files) {
    files.AddSource(new TarnEngine::FSLooseFiles(TarnEngine::FromUtf8(QUARNEL_SOURCE_DIR "/demo/"), u"demo"));
}

// "main" is loaded after the packages whose definitions its screens use, as the game loads them.
bool DemoBoardArt::Load() {
    for (const char16_t* name : {u"particles", u"main_menu", u"main"}) {
        // Stops at the first package that fails, so later ones are not tried.
        if (!m_engine.LoadPackage(name, true, false)) return false;
    }
    return true;
}

SLevelData ReadDemoLevelData() {
    std::ifstream file(QUARNEL_DEMO_BINARY_DIR "/leveldata.bin", std::ios::binary);
    // A file that cannot be opened gives no bytes; the check below then reports it without ending
    // the test.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    SLevelData data;
    EXPECT_TRUE(ReadLevelData(data, THolder<KV::IDataInputStream>(new KV::CMemoryInputStream(std::move(bytes)))));
    return data;
}

}  // namespace BoardTest
