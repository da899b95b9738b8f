/*
 * Builds the stage lists from the loaded level records, works out which level to play, and wraps
 * the sound manager. Stage names such as Stage2_5 tie the first two together: BuildStageLists
 * probes them one by one with FindLevel, so it has to run after the level data is loaded, and
 * GetStageName then reads its lists. The sound helpers do nothing without a sound manager.
 */
#include "game/core/data/GameData.h"

#include <algorithm>

#include "engine/core/base/Numeric.h"
#include "engine/core/sound/ISoundManager.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"

using namespace TarnEngine;

namespace {

constexpr int32_t kLastChapter = 10;
constexpr int32_t kFrenzyRoomSetting = 15;

WString StageName(int32_t chapter, int32_t level) { return FormatString2(u"Stage{0}_{1}", chapter, level); }

}  // namespace

void CGameData::BuildStageLists() {
    // Starting from cleared lists lets this be called again without doubling the entries.
    journalChapters.clear();
    chapterKinds.clear();
    stageLists.clear();
    for (int32_t chapter = 1; chapter <= kLastChapter; ++chapter) {
        for (int32_t level = 1;; ++level) {
            const WString name = StageName(chapter, level);
            const SLevelRecord* record = FindLevel(name);
            // The first missing number ends the chapter: with Stage3_1, Stage3_2 and Stage3_4 on
            // file, the last is not reached.
            if (!record) break;
            const int32_t kind = record->stageKind;
            if (kind == kJournalKind) {
                stageLists[kind].push_back(name);
                journalChapters.push_back(chapter - 1);
            } else if (kind >= kFirstQuestKind && kind <= kLastQuestKind) {
                stageLists[kind].push_back(name);
                // Several stages can share a kind; this keeps each kind once, at the place it was
                // first met.
                if (std::find(chapterKinds.begin(), chapterKinds.end(), kind) == chapterKinds.end()) {
                    chapterKinds.push_back(kind);
                }
            }
        }
    }
}

// The reference points into stageLists or at defaultStageName, so do not hold it across
// BuildStageLists, which clears the lists.
const WString& CGameData::GetStageName(int32_t position, int32_t kind) const {
    auto list = stageLists.find(kind);
    if (list == stageLists.end() || position < 0 || size_t(position) >= list->second.size()) return defaultStageName;
    return list->second[size_t(position)];
}

SLevelInfo CGameData::MakeLevelInfo(int32_t mode, const WString& stageName) {
    SLevelInfo info;
    info.mode = mode;
    info.stageName = stageName;
    if (mode == 0) {
        if (info.stageName.empty()) {
            // The command line wins over the level data; when both are empty the player's own
            // position decides and testStart stays false.
            info.stageName = startStage.empty() ? GetLevelData().startStage : startStage;
            info.testStart = !info.stageName.empty();
            if (info.stageName.empty()) {
                const SPlayerProfile& profile = GetCurrentProfile();
                info.stageName = StageName(profile.chapter, profile.level);
            }
        }
        info.played = GetCurrentProfile().results.contains(info.stageName);
    } else if (mode == 1) {
        SSetting& room = GetGameData().settings[kFrenzyRoomSetting];
        room.id = kFrenzyRoomSetting;
        // Frenzy replaces the stage name passed in; a setting of 3.0 gives Frenzy_3.
        info.stageName = FormatString(u"Frenzy_{0}", TruncateClamped<int32_t>(room.value));
    }
    if (!info.stageName.empty()) {
        const std::vector<WString> pieces = SplitString(info.stageName, u'_', -1);
        // Stage2_5 splits into prefix Stage2 and level 5. A name that does not split in two leaves
        // prefix, chapter and level at their defaults.
        if (pieces.size() == 2) {
            info.level = WStringToInt(pieces[1]);
            info.stagePrefix = pieces[0];
            info.chapter = GetChapterFromStageName(info.stageName);
        }
    }
    return info;
}

int32_t CGameData::GetLastLevelIndex(int32_t chapterIndex) const {
    int32_t count = 0;
    while (FindLevel(StageName(chapterIndex + 1, count + 1))) ++count;
    // Four stages give 3, the last 0-based index; a chapter without stages gives -1.
    return count - 1;
}

void CGameData::PlaySound(const WString& name, bool loop) {
    if (ISoundManager* sounds = ISoundManager::GetInstance()) sounds->PlaySound(name, loop, false);
}

bool CGameData::IsSoundPlaying(const WString& name) const {
    ISoundManager* sounds = ISoundManager::GetInstance();
    if (!sounds) return false;
    WeakRef<ISound> sound = sounds->FindSound(name);
    return sound && sound->IsPlaying();
}

void CGameData::PlaySoundWithVolume(const WString& name, bool loop, bool fade, float fadeTime) {
    ISoundManager* sounds = ISoundManager::GetInstance();
    // A sound already playing is left alone, so repeated calls neither restart it nor begin its
    // fade again.
    if (!sounds || IsSoundPlaying(name)) return;
    if (fade) sounds->FadeIn(name, fadeTime, 0.0f, GetCurrentProfile().effectsVolume, false, false, loop);
    else sounds->PlaySound(name, loop, false);
}

void CGameData::StopSoundWithFade(const WString& name, bool fade, float fadeTime) {
    ISoundManager* sounds = ISoundManager::GetInstance();
    if (!sounds) return;
    WeakRef<ISound> sound = sounds->FindSound(name);
    if (!sound) return;
    if (fade) sounds->FadeOut(name, fadeTime, GetCurrentProfile().effectsVolume, 0.0f, true, false);
    else sound->Stop();
}
