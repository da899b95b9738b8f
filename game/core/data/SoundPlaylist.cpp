/*
 * Plays a list of names by polling: Start fades in the first, and each later Update moves the
 * index on only once the game object no longer reports the current sound as playing.
 */
#include "game/core/data/SoundPlaylist.h"

#include "game/core/data/GameData.h"

namespace {

constexpr float kFadeSeconds = 1.0f;

void FadeIn(const TarnEngine::WString& name) {
    if (CGameData* game = CGameData::GetInstance()) game->PlaySoundWithVolume(name, false, true, kFadeSeconds);
}

}  // namespace

bool SoundPlaylist::Start(bool loopList, bool flag) {
    if (names.empty()) return false;
    current = 0;
    loop = loopList;
    startFlag = flag;
    playing = true;
    FadeIn(names[0]);
    return true;
}

void SoundPlaylist::Update() {
    CGameData* game = CGameData::GetInstance();
    if (!playing || !game || names.empty()) return;
    if (size_t(current) < names.size() && game->IsSoundPlaying(names[size_t(current)])) return;
    // With three names, index 2 steps to 3 and goes back to 0; the reset comes before the loop
    // test, so a finished list also rests on a valid index.
    if (size_t(++current) >= names.size()) {
        current = 0;
        if (!loop) {
            playing = false;
            return;
        }
    }
    FadeIn(names[size_t(current)]);
}

void SoundPlaylist::Stop() {
    playing = false;
    if (names.empty()) return;
    if (CGameData* game = CGameData::GetInstance()) {
        game->StopSoundWithFade(names[size_t(current) < names.size() ? size_t(current) : 0], true, kFadeSeconds);
    }
}
