#pragma once
// A game that agrees to everything and does nothing, for tests that need an
// engine running but do not watch the game.

#include "engine/core/app/EngineManager.h"

namespace TarnEngine {

class QuietGame : public ITarnGame {
public:
    bool Start() override { return true; }
    bool LoadData() override { return true; }
    bool OnCloseRequest() override { return true; }
    void OnResume() override {}
    void OnSuspend() override {}
    void Reserved(int32_t, int32_t) override {}
    void Shutdown() override {}
    void OnFrame() override {}
};

}  // namespace TarnEngine
