#pragma once
// Game screens under the scene tests' user interface: a screen manager, the
// definitions written inline with the class each is made of, frames of a
// fixed length that step the tree and then the screens, and clicks on game
// buttons.

#include <string>

#include "engine/scene/widgets/ScreenManager.h"
#include "engine/scene/widgets/WidgetTestSupport.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/controls/CButtonControl.h"
#include "support/ScreenInput.h"

namespace ScreenTesting {

using namespace TarnEngine;
using namespace TarnEngine::Testing;

// Enter, press, release and leave on the button's hit box, as the user
// interface routes a click; the leave only while the button is still there.
inline void ClickButton(CButtonControl* button) {
    ASSERT_NE(button, nullptr);
    TestSupport::ClickHitBox(*button);
}

class GameScreenTest : public WidgetTest {
protected:
    GameScreenTest() {
        ResetRunningFade();
        Step();  // the dialogs movie loads
    }
    ~GameScreenTest() override { ResetRunningFade(); }

    // Movies of the definition are made of the class.
    void SetClass(const std::string& definition, const std::string& className) {
        const auto meta = ParseXml("<Meta><Definition name=\"" + definition +
                                   "\"><Nuggets><MovieClassNugget><MovieClassName>" + className +
                                   "</MovieClassName></MovieClassNugget></Nuggets></Definition></Meta>");
        Library().ApplyMeta(*meta);
    }
    // One frame: the tree, then the screens.
    void Frame(float seconds = 0.1f) {
        Step(seconds);
        screens.Update(seconds);
    }
    void Frames(int count, float seconds = 0.1f) {
        for (int i = 0; i < count; ++i) Frame(seconds);
    }

    ScreenManager screens;
};

}  // namespace ScreenTesting
