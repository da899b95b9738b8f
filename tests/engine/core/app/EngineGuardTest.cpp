// The engine's usage reports as the recording usage library receives them.

#include "engine/core/app/EngineManager.h"

#include "engine/core/guard/RecorderView.h"
#include "engine/platform/d3d9/D3D9Script.h"
#include "engine/platform/Window.h"
#include "support/QuietGame.h"
#include "support/ScratchUserFolders.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace TarnEngine {
namespace {

namespace D3D9 = Platform::D3D9;

// The build passes this folder in; the tests use its "accept" subfolder.
const std::string kRecorders = USAGE_RECORDER_DIR;

// An adapter whose display shows 16 bits a pixel and offers nothing wider.
D3D9::AdapterInfo SixteenBitAdapter() {
    D3D9::AdapterInfo adapter;
    adapter.displayMode.format = D3D9::Format::R5G6B5;
    adapter.displayFormats = {D3D9::Format::R5G6B5};
    // Textures may still have 32 bits, so 16Bit=1 in the report cannot come from the texture
    // formats.
    adapter.textureFormats = {D3D9::Format::A8R8G8B8, D3D9::Format::R5G6B5};
    return adapter;
}

// The options report after the engine has started on the adapter, windowed
// or switched to full screen.
std::string OptionsReported(const D3D9::AdapterInfo& adapter, bool fullscreen) {
    auto script = std::make_shared<D3D9::Script>();
    script->adapters = {adapter};
    // Installed before the engine exists and removed only after its shutdown, so the device sees
    // this adapter for its whole life.
    D3D9::InstallScript(script);
    TestSupport::ScratchUserFolders userFolders;
    std::random_device random;
    STarnGameInitParams params;
    // A random name of its own keeps test processes running side by side from meeting the limit of
    // one running engine per game.
    params.name = WString::Format(u"EngineGuardTest%u%u", random(), random());
    params.title = u"EngineGuardTest";
    params.width = 640;
    params.height = 480;
    // Full screen is allowed but not the default, so the switch below is the only thing that can
    // bring it on.
    params.fullscreenAllowed = true;
    params.fullscreenByDefault = false;
    // No "engine.xml" there: the engine draws through Direct3D.
    params.dataFolder = FromUtf8(QUARNEL_SOURCE_DIR "/tests/engine/core/app/fixtures");
    QuietGame game;
    EngineManager engine(true);
    // Stays as the result when the start or the binding fails; the expectations then print it.
    std::string log = "engine did not start";
    if (engine.Initialize(params, &game)) {
        if (fullscreen) engine.SetFullscreen(true, true);
        RecorderView recorder(kRecorders + "/accept", "ZEPHClient.so");
        // The report goes through the bound library, so nothing is sent unless binding succeeded.
        if (engine.GetUsageReport().Bind(kRecorders + "/accept", 0)) {
            engine.ReportOptions();
            log = recorder.Log();
        }
    }
    engine.Shutdown();
    D3D9::InstallScript(nullptr);
    return log;
}

TEST(EngineGuardTest, OptionsReportCarriesTheDisplayModeAndColourDepth) {
    // Display mode and colour depth are crossed, which shows that neither value leaks into the
    // other.
    const struct {
        const char* what;
        D3D9::AdapterInfo adapter;
        bool fullscreen;
        const char* pairs;
    } cases[] = {
        {"32 bits, windowed", D3D9::AdapterInfo{}, false, "FullScreen=0,SoftwareMode=0,ForcedSoftware=0,16Bit=0"},
        {"32 bits, full screen", D3D9::AdapterInfo{}, true, "FullScreen=1,SoftwareMode=0,ForcedSoftware=0,16Bit=0"},
        {"16 bits, windowed", SixteenBitAdapter(), false, "FullScreen=0,SoftwareMode=0,ForcedSoftware=0,16Bit=1"},
        {"16 bits, full screen", SixteenBitAdapter(), true, "FullScreen=1,SoftwareMode=0,ForcedSoftware=0,16Bit=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string log = OptionsReported(c.adapter, c.fullscreen);
        EXPECT_NE(log.find("19(Options,"), std::string::npos) << log;
        // The comma in front and the line's end behind pin the pairs down as one unbroken run, so
        // an additional or reordered pair within them fails the test.
        EXPECT_NE(log.find(std::string(",") + c.pairs + ",4,-1)\n"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace TarnEngine
