#pragma once
// Driving the game's screens in process as the user interface would: a click
// on a game button, and the open screen of an instance name. Shared by the
// screen tests and the benchmarks that play the game.

#include "engine/scene/widgets/Screen.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/screens/controls/CButtonControl.h"

namespace TestSupport {

// A press and release on the button's hit box, as the user interface routes a
// click; the leave only while the button is still there.
inline void ClickHitBox(CButtonControl& button) {
    const TarnEngine::WeakRef<CButtonControl> alive(&button);
    const TarnEngine::WeakRef<TarnEngine::Instance_Base> hitBox(button.GetHitBox().Get());
    button.OnMouseEnter(hitBox);
    button.OnMouseDown(hitBox, TarnEngine::eMouseLeft);
    button.OnMouseUp(hitBox, TarnEngine::eMouseLeft);
    if (alive) button.OnMouseLeave(hitBox);
}

// The open screen of that instance name, as the class; null when none is open.
template <class T>
T* FindOpenScreen(const char16_t* name) {
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    if (!screens) return nullptr;
    for (TarnEngine::Screen* screen : screens->GetOpenScreens()) {
        if (screen->GetName() == name) return TarnEngine::DynamicCast<T>(screen);
    }
    return nullptr;
}

}  // namespace TestSupport
