#pragma once
// The game started in the test's process on a copy of the demo's data, with
// the game data the build wrote beside the program, on the manual clock and
// in user folders of its own. The engine is shut down with the object.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/core/app/EngineManager.h"
#include "engine/core/base/Random.h"
#include "engine/platform/CRandom.h"
#include "engine/platform/Clock.h"
#include "game/core/SimpleGame.h"
#include "support/ScratchUserFolders.h"

namespace TestSupport {

// A data folder of the demo's files, its engine options choosing the device,
// and the game data the build wrote.
class DemoDataFolder {
public:
    explicit DemoDataFolder(bool openGL) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "quarnel-demo-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        fs::copy(fs::path(QUARNEL_SOURCE_DIR) / "demo", m_path / "data", fs::copy_options::recursive);
        const std::string program = QUARNEL_PROGRAM;
        fs::create_directory_symlink(fs::path(program).parent_path() / "Binary", m_path / "Binary");
        std::ofstream(m_path / "data" / "engine.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Engine>\n"
            << (openGL ? "  <OpenGL/>\n" : "") << "  <AudioChannelCount>16</AudioChannelCount>\n</Engine>\n";
    }
    ~DemoDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    DemoDataFolder(const DemoDataFolder&) = delete;
    DemoDataFolder& operator=(const DemoDataFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The particle code's generators start over, so effects do not depend on
// what ran before in the process: the global generator lives for the whole
// process and its seeding XORs into the words it holds, so it is first put
// back in the state a fresh process has. A test stage skips the menus. The
// window stays framed unless full screen is allowed.
struct DemoGame {
    explicit DemoGame(bool openGL, const TarnEngine::WString& testStage = {}, int width = 1024, int height = 768,
                      bool fullscreenAllowed = false)
        : data(openGL) {
        TarnEngine::Platform::CrtSrand(1);
        TarnEngine::RandomGenerator::Global() = TarnEngine::RandomGenerator();
        TarnEngine::RandomGenerator::Global().Seed();  // as seeded at a process's start
        TarnEngine::RandomGenerator::Global().Seed();
        TarnEngine::GetThreadRandom().Seed(1);
        game.SetTestStage(testStage);
        TarnEngine::STarnGameInitParams params;
        std::random_device random;
        params.name = TarnEngine::WString::Format(u"DemoGame%u%u", random(), random());
        params.title = u"DemoGame";
        params.width = width;
        params.height = height;
        params.fullscreenAllowed = fullscreenAllowed;
        params.dataFolder = TarnEngine::FromUtf8(data.Path().string());
        started = engine.Initialize(params, &game);
    }
    // The engine's start enters the data folder, which goes with this object:
    // the process is put back where it was, so later tests in it have a folder.
    ~DemoGame() {
        engine.Shutdown();
        std::error_code ignored;
        std::filesystem::current_path(startFolder, ignored);
    }
    // Frames of the given length on the manual clock.
    void Frames(int count, int milliseconds = 33) {
        for (int frame = 0; frame < count; ++frame) {
            clock.AdvanceMs(milliseconds);
            engine.StepFrame(true);
        }
    }
    // Frames until the condition holds; false when it never does.
    template <class Condition>
    bool FramesUntil(Condition condition, int frames, int milliseconds) {
        for (int frame = 0; frame < frames; ++frame) {
            if (condition()) return true;
            Frames(1, milliseconds);
        }
        return static_cast<bool>(condition());
    }

    const std::filesystem::path startFolder = std::filesystem::current_path();
    ScratchUserFolders userFolders;
    const DemoDataFolder data;
    TarnEngine::Platform::ManualClock clock;
    SimpleGame game;
    TarnEngine::EngineManager engine{true};
    bool started = false;
};

}  // namespace TestSupport
