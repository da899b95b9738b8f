// The program entry: fills the engine's start-up record and runs the engine
// with the game object.

#include "engine/core/app/CommandLine.h"
#include "engine/core/app/EngineManager.h"
#include "game/core/ProgramStrings.h"
#include "game/core/SimpleGame.h"
#include "game/core/data/StartStage.h"

using namespace TarnEngine;

namespace {

// The game's product identifier, kept by the engine with the start-up record.
constexpr char16_t ProductId[] = u"QRNL0100DEMO0001";
constexpr int32_t IconResource = 101;
constexpr int32_t LayoutWidth = 1024;
constexpr int32_t LayoutHeight = 768;

STarnGameInitParams MakeInitParams() {
    STarnGameInitParams params;
    params.name = u"Quarnel";
    params.title = u"Quarnel";
    params.icon = IconResource;
    params.productId = ProductId;
    params.width = LayoutWidth;
    params.height = LayoutHeight;
    params.backgroundColour = 0;
    params.fullscreenAllowed = true;
    params.vsyncAllowed = false;
    return params;
}

}  // namespace

int main() {
    RegisterProgramStrings();
    EngineManager engine(false);
    SimpleGame game;
    const STarnGameInitParams params = MakeInitParams();
    game.SetTestStage(StartStageFromCommandLine(GetArgumentLine()));
    return engine.Run(params, &game) ? 0 : 1;
}
