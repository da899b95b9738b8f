/*
 * Bridges board code to the screen's pause: SetGameScreenPause looks the screen up anew at each
 * call, and the action from MakeGameScreenPauseAction reaches it through a stateless delegate.
 */
#include "game/core/strategies/GameScreenPause.h"

#include "engine/scene/widgets/Screen.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/framework/GeneralActions.h"
#include "game/screens/base/IPausable.h"

namespace {

// Calls SetGameScreenPause: bound to no object, so it can outlive anything.
class CGameScreenPauseDelegate final : public KV::IDelegate1<BoardPauseType> {
public:
    void Invoke(BoardPauseType mask) override { SetGameScreenPause(mask); }
    bool IsEqual(THolder<KV::IDelegate1<BoardPauseType>> other) const override {
        // With no state to compare, two of these delegates are equal by type alone; a null holder
        // gives false.
        return dynamic_cast<const CGameScreenPauseDelegate*>(other.Get()) != nullptr;
    }
    const void* GetObject() const override { return nullptr; }
    const void* GetMethodData() const override { return nullptr; }
    int GetMethodSize() const override { return 0; }
};

}  // namespace

IPausable* FindGameScreen() {
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    // The cast gives null both when the screen is not found and when it is not pausable, so
    // callers test one result.
    return screens ? dynamic_cast<IPausable*>(screens->FindScreen(u"GameScreen")) : nullptr;
}

void SetGameScreenPause(BoardPauseType mask) {
    if (IPausable* screen = FindGameScreen()) screen->SetPause(mask);
}

THolder<CActionBase> MakeGameScreenPauseAction(BoardPauseType mask) {
    const THolder<KV::IDelegate1<BoardPauseType>> callback(new (std::nothrow) CGameScreenPauseDelegate);
    return MakeExecuteAction1(callback, mask);
}
