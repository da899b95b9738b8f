#pragma once
// Game screens over the scene tests' user interface together with a sound
// manager on the mixer's no-sound output and a player's profile: frames step
// the tree, the screens and the sounds by the same time.

#include "engine/core/app/EngineManager.h"
#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/sound/SoundTestSupport.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "support/ScratchUserFolders.h"

namespace ScreenTesting {

// Frames of a tenth of a second: the movies below run at 10 frames a second.
constexpr float kTenth = 0.1f;

class ScreenSoundsWorldTest : public GameScreenTest {
protected:
    ScreenSoundsWorldTest() {
        game.LoadProfiles();
        NewPlayer(u"Ann");
    }
    // A new player, made current (and so kept in the profile file).
    void NewPlayer(const WString& name) {
        game.CreatePlayer(name, false);
        game.SelectPlayer(name, false);
    }
    // One frame of the screens, and as much time in the sound manager's frame steps of 1/60 s.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Frame(kTenth);
            for (int step = 0; step < 6; ++step) world.Run(Platform::Audio::MixRate / 60);
        }
    }
    // A WAV file of that many seconds.
    void WriteSeconds(const std::string& path, double seconds) {
        world.WriteSound(path, static_cast<int64_t>(seconds * 100) * Testing::SoundWorld::kTick);
    }

    TestSupport::ScratchUserFolders userFolders;
    Testing::SoundWorld world;
    PreferenceFileStore store{u"CutscenesTest"};
    CGameData game;
    EngineManager engine{true};
};

}  // namespace ScreenTesting
