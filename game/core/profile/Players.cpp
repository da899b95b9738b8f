// The list of players: creating, selecting, deleting and resetting them, and
// applying the current player's settings.

#include <algorithm>
#include <ctime>

#include "engine/core/app/CommandLine.h"
#include "engine/core/app/EngineManager.h"
#include "engine/core/config/SystemPreferences.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"

using namespace TarnEngine;

namespace {

// Sets the length of both the price list and the state list of each progress entry, so one index
// fits both.
constexpr int32_t kPlayerEquipmentLevels = 4;
// Must agree with the number of slot states listed in CreateProfile, since SetStageState uses one
// index for both lists.
constexpr int32_t kPanelSlots = 6;
constexpr int32_t kFrenzyPowerUps = 8;

// The names a new player still has to be shown once, by group.
const std::map<int32_t, std::vector<WString>>& NewPlayerFirstTimes() {
    static const std::map<int32_t, std::vector<WString>> groups = {
        {kFirstTimeModes, {u"Frenzy", u"Quest", u"Basic", u"Equipment"}},
        {kFirstTimeCutScene, {u"Intro"}},
        {kFirstTimeScreens, {u"TimedScreen"}},
    };
    return groups;
}

}  // namespace

// CreatePlayer relies on this to make the entry for a name not yet in the list, so test with
// ProfileExists first when nothing should be added.
SPlayerProfile& CGameData::GetProfile(const WString& name) { return m_players.profiles[name]; }

std::vector<WString> CGameData::ListPlayerNames(bool sorted) const {
    std::vector<WString> names;
    for (const auto& [name, profile] : m_players.profiles) {
        // Leaves out the unnamed profile that ApplySettings sets up while there is no player.
        if (!name.empty()) names.push_back(name);
    }
    if (sorted) std::sort(names.begin(), names.end());
    return names;
}

// Fills the entry in place and does not set its name; CreatePlayer does that. Fields not assigned
// here, such as money, score and results, keep what they hold, so this gives a clean start only on
// a fresh entry.
void CGameData::CreateProfile(const WString& name) {
    SPlayerProfile& profile = GetProfile(name);
    profile.created = static_cast<int64_t>(std::time(nullptr));
    profile.musicVolume = 0.6f;
    profile.effectsVolume = 1.0f;
    profile.voiceVolume = 0.5f;
    profile.fullscreen = true;
    profile.customCursor = false;
    profile.option3 = true;
    profile.tutorials = true;
    profile.tips = true;
    profile.level = 1;
    profile.chapter = 1;
    profile.slots.assign(kPanelSlots, SIntPair{});
    // The first four slots start open (3). The last two are opened by winning the panel slot
    // stages with index 0 and 1.
    profile.slotStates = {3, 3, 3, 3, 0, 0};
    profile.frenzyPowerUps.assign(kFrenzyPowerUps, SIntPair{});
    for (const auto& [group, names] : NewPlayerFirstTimes()) profile.firstTime[group] = names;
    const SGameData& data = GetGameData();
    for (const auto& [id, entry] : data.names.achievementNames) profile.achievements[id].level = 0;
    for (const auto& [id, entry] : data.names.powerUpNames) {
        SProgressEntry& progress = profile.progress[id];
        auto equipment = data.equipment.find(id);
        // Zeros first, then at most four known prices over them: two prices of 100 and 200 give
        // 100, 200, 0, 0. Equipment without data keeps four zeros.
        progress.prices.assign(kPlayerEquipmentLevels, 0.0f);
        if (equipment != data.equipment.end()) {
            const std::vector<float>& coinsMax = equipment->second.coinsMax;
            std::copy_n(coinsMax.begin(), std::min<size_t>(coinsMax.size(), kPlayerEquipmentLevels), progress.prices.begin());
        }
        progress.levelStates.assign(kPlayerEquipmentLevels, kStageLocked);
        progress.completedCount = 0;
    }
}

// The name is trimmed before it is tested, so "Ann " cannot stand beside "Ann".
bool CGameData::CreatePlayer(const WString& name, bool selectExisting) {
    WString trimmed = name;
    trimmed.TrimChars(u' ');
    if (!trimmed.empty() && !ProfileExists(trimmed)) {
        // The name has to be set here, because ApplySettings takes a current profile with an empty
        // name for one without a player and fills it with the defaults.
        GetProfile(trimmed).name = trimmed;
        CreateProfile(trimmed);
        return true;
    }
    if (selectExisting) SelectPlayer(trimmed, false);
    return false;
}

bool CGameData::SelectPlayer(const WString& name, bool applySettings) {
    if (!ProfileExists(name) || name == m_players.currentPlayer) return false;
    // Switched before the settings are applied and saved, since both work on the current profile.
    // The save also writes the engine's present display mode into the newly selected profile.
    m_players.currentPlayer = name;
    if (applySettings) ApplySettings(false);
    SaveProfiles();
    return true;
}

bool CGameData::DeletePlayer(const WString& name) {
    std::vector<WString> names = ListPlayerNames(false);
    // At least two named players are needed, so one is left for names.front() after the removal
    // below.
    if (name.empty() || !ProfileExists(name) || names.size() < 2) return false;
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    // Selects a remaining player before the erase, so the current name does not point at a deleted
    // entry.
    SelectPlayer(names.front(), false);
    m_players.profiles.erase(name);
    return true;
}

void CGameData::ResetAll() {
    const WString path = GetProfilePath();
    if (FileSystemManager* files = FileSystemManager::GetInstance(); files && !path.empty()) files->DeleteFile(path);
    // LoadProfiles replaces the list only when the file yields players. With the file deleted, the
    // old players would stay if the list were not emptied here.
    m_players = SProfileList{};
    journalChapters.clear();
    chapterKinds.clear();
    stageLists.clear();
    LoadProfiles();
}

void CGameData::ApplySettings(bool applyFullscreen) {
    // The unnamed profile gets the defaults so that there are volumes to apply. Its name stays
    // empty, so this happens again on each call until a named player is current.
    if (GetCurrentProfile().name.empty()) CreateProfile(u"");
    SPlayerProfile& profile = GetCurrentProfile();
    if (ISoundManager* sounds = ISoundManager::GetInstance()) {
        sounds->SetGroupVolume(u"Music", profile.musicVolume);
        sounds->SetGroupVolume(u"Effects", profile.effectsVolume);
        sounds->SetGroupVolume(u"VoiceOvers", profile.voiceVolume);
    }
    // Until a player is named, the engine's stored display mode holds; the
    // display options of the command line ("-windowed", "-fullscreen") hold
    // for the whole run, over a player's choice too.
    if (EngineManager* engine = EngineManager::GetInstance()) {
        if (applyFullscreen && !profile.name.empty()) {
            engine->SetFullscreen(OverrideDisplayMode(GetCommandLine(), {}, profile.fullscreen), false);
        } else {
            // Here the profile follows the engine, not the other way round. SelectPlayer passes
            // false, so changing players does not switch the window's mode; LoadProfiles passes
            // true and applies the stored choice.
            profile.fullscreen = engine->IsFullscreen();
        }
    }
    if (UserInterface* ui = UserInterface::GetInstance()) ui->SetCustomCursorEnabled(profile.customCursor);
}
