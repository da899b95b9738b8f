/*
 * Lets code that asks for sounds run in a test and keeps the requests as two lists of names, one
 * for plain plays and one for fade-ins. Everything else does nothing or gives a fixed answer.
 */
#pragma once
// A sound service that plays nothing and writes down the names of the sounds
// it was asked to play or fade in, for tests of what the game plays.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/sound/ISoundManager.h"

namespace StrategyTest {

using TarnEngine::ISound;
using TarnEngine::WeakRef;
using TarnEngine::WString;

class SoundRecorder : public TarnEngine::ISoundManager {
public:
    bool Initialize(int32_t) override { return true; }
    bool LoadDefinitions() override { return true; }
    void SetEnabled(bool) override {}
    // Reports sound as on, so code that checks this first still goes on to make its request.
    bool IsEnabled() const override { return true; }
    // The reference returned is empty, so callers get no sound to control afterwards.
    WeakRef<ISound> PlaySound(const WString& name, bool, bool) override {
        played.push_back(name.ToAnsi());
        return {};
    }
    // Playing by file leaves no trace in either list.
    WeakRef<ISound> PlayFile(const WString&, bool) override { return {}; }
    WeakRef<ISound> FindSound(const WString&) override { return {}; }
    void FindSounds(const WString&, std::vector<WeakRef<ISound>>&) override {}
    void SetAllPaused(bool) override {}
    void SetClassPaused(const WString&, bool) override {}
    void SetMuted(bool) override {}
    bool IsMuted() const override { return false; }
    void StopAll() override {}
    void StopClass(const WString&) override {}
    void SetGroupVolume(const WString&, float) override {}
    float GetGroupVolume(const WString&) override { return 1.0f; }
    WString GetSoundClass(const WString&) const override { return {}; }
    float GetSoundVolume(const WString&) const override { return 1.0f; }
    int32_t GetSoundPriority(const WString&) const override { return -1; }
    void Update() override {}
    void AddAudioCallbackHandler(TarnEngine::IAudioCallbackHandler*) override {}
    void RemoveAudioCallbackHandler(TarnEngine::IAudioCallbackHandler*) override {}
    void FadeIn(const WString& name, float, float, float, bool, bool, bool) override {
        faded.push_back(name.ToAnsi());
    }
    void FadeOut(const WString&, float, float, float, bool, bool) override {}
    WString RunConsoleFunction(const std::vector<WString>&) override { return {}; }

    // Looks for the exact name, case included, among plain plays only; a sound that was faded in
    // counts as 0 here.
    size_t Count(const std::string& name) const {
        return static_cast<size_t>(std::count(played.begin(), played.end(), name));
    }

    // Both lists only grow, in the order of the calls, so a test that wants to count from some
    // point on clears them itself.
    std::vector<std::string> played;
    std::vector<std::string> faded;
};

}  // namespace StrategyTest
