#pragma once
// For tests of what matches do: a sound service that plays nothing and
// writes down the names of the sounds it was asked to play or fade in, and
// chips placed on a loaded board.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/sound/ISoundManager.h"
#include "game/core/board/MatchBoard.h"

namespace MatchTest {

using TarnEngine::ISound;
using TarnEngine::WeakRef;
using TarnEngine::WString;

class SoundRecorder : public TarnEngine::ISoundManager {
public:
    bool Initialize(int32_t) override { return true; }
    bool LoadDefinitions() override { return true; }
    void SetEnabled(bool) override {}
    bool IsEnabled() const override { return true; }
    WeakRef<ISound> PlaySound(const WString& name, bool, bool) override {
        played.push_back(name.ToAnsi());
        return {};
    }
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

    size_t Count(const std::string& name) const {
        return static_cast<size_t>(std::count(played.begin(), played.end(), name));
    }

    std::vector<std::string> played;
    std::vector<std::string> faded;
};

// The cells from (0, 0) on, ten to a row, each given a new chip of its kind.
inline CellList PlaceChips(CMatchBoard& board, const std::vector<int32_t>& kinds) {
    CellList cells;
    for (size_t i = 0; i < kinds.size(); ++i) {
        THolder<CCellBase> cell = board.GetCell(static_cast<int32_t>(i % 10), static_cast<int32_t>(i / 10));
        cell->SetObject(CreateChip(board.GetBoardMovie(), board.GetEffectMovie(), kinds[i]));
        cells.push_back(cell);
    }
    return cells;
}

}  // namespace MatchTest
