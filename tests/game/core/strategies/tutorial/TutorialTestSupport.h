#pragma once
// A fixture for the strategies whose pop-ups pause the game: the strategy
// tests' world with a screen manager in which "GameScreen" is an open
// pausable screen.

#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/strategies/StrategyTestSupport.h"
#include "game/screens/base/PausebleScreen.h"

namespace BoardTest {

class TutorialTest : public StrategyTest {
protected:
    TutorialTest() {
        world.Import(TarnEngine::Testing::MovieXml("GameScreen", 1, 30, ""));
        gameScreen = TarnEngine::DynamicCast<PausebleScreen>(
            screens.CreateScreenOfClass(u"GameScreen", "PausebleScreen", u"GameScreen", true, false).Get());
    }
    // The board goes before the screens: its queued actions may hold the game screen's pause setter.
    ~TutorialTest() override { ClearBoard(); }

    TarnEngine::ScreenManager screens;
    PausebleScreen* gameScreen = nullptr;
};

}  // namespace BoardTest
