#pragma once
// The game-data object: the stage lists built from the level records, the
// level to play, the table of player profiles with the current player, the
// profile file "Setting" in the saved-games folder, and the sound helpers that
// follow the current player's effects volume. One object, a member of the
// game object, published while it exists.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/base/Singleton.h"
#include "engine/core/base/StringT.h"
#include "game/core/profile/PlayerProfile.h"

struct SLevelRecord;

// The level to play.
struct SLevelInfo {
    int32_t mode = 0;  // 0 quest, 1 Frenzy
    WString stageName;
    WString stagePrefix;  // the part before "_", such as "Stage2"
    bool played = false;  // the current player has a result for the stage
    bool testStart = false;  // the stage was named on the command line or in the level data
    int32_t chapter = 0;
    int32_t level = 0;
};

class CGameData : public TarnEngine::Singleton<CGameData> {
public:
    // --- Stages ---

    // Rebuilds journalChapters, chapterKinds and stageLists from the level
    // records "Stage<c>_<n>", chapters 1 to 10, each up to its first gap.
    void BuildStageLists();
    // The stage at that position of the kind's list, or defaultStageName.
    const WString& GetStageName(int32_t position, int32_t kind) const;
    // The level to play in the mode: for quest an empty name means the start
    // stage or else the current player's position; Frenzy plays the room of
    // setting 15.
    SLevelInfo MakeLevelInfo(int32_t mode, const WString& stageName);
    // The number of stages of the chapter (0-based index) minus 1.
    int32_t GetLastLevelIndex(int32_t chapterIndex) const;

    WString startStage;  // named on the command line; empty normally
    const WString defaultStageName = u"Stage0_0";
    std::vector<int32_t> journalChapters;  // per journal stage, its chapter index (from 0)
    std::vector<int32_t> chapterKinds;     // quest kinds in the order first met
    std::map<int32_t, std::vector<WString>> stageLists;  // per kind, its stages in order

    // --- Players ---

    // The profile under the name; an all-zero one is filed there when missing.
    SPlayerProfile& GetProfile(const WString& name);
    SPlayerProfile& GetCurrentProfile() { return GetProfile(m_players.currentPlayer); }
    bool ProfileExists(const WString& name) const { return m_players.profiles.contains(name); }
    ProfileTable& GetProfilesMap() { return m_players.profiles; }
    const WString& GetCurrentPlayerName() const { return m_players.currentPlayer; }
    // Replaces the table and the current player (the initial players of "gamedata.bin").
    void SetProfiles(const SProfileList& players) { m_players = players; }
    // The names that are not empty, in table order or sorted.
    std::vector<WString> ListPlayerNames(bool sorted) const;

    // Gives the profile under the name the new-player values.
    void CreateProfile(const WString& name);
    // Creates a player under the name, trimmed of spaces, unless it is empty
    // or taken; then, with selectExisting, selects that player. True when created.
    bool CreatePlayer(const WString& name, bool selectExisting);
    // Makes an existing player current and saves; false when it is missing or current already.
    bool SelectPlayer(const WString& name, bool applySettings);
    // Removes a named player while another named one remains, selecting the
    // first of those left. False when refused.
    bool DeletePlayer(const WString& name);
    // Deletes the profile file and every player; a new unnamed player remains.
    void ResetAll();
    // Reads the profile file (version 50) in place of the table, rebuilds the
    // stage lists and applies the current player's settings. Of a damaged or
    // cut file the players read whole before the fault are kept, the rest
    // reads as zero and empty; a file that yields no player leaves the table.
    // Either way a copy of the file goes beside it ("Setting.bad") first.
    void LoadProfiles();
    // Writes the profile file through a temporary file, so that a failed
    // write keeps the old one. Nothing is written before the file was read
    // once (the game data may be missing), so a save cannot wipe the players.
    // False when nothing was written.
    bool SaveProfiles();
    // Volumes and full screen of the current player; when applyFullscreen is
    // false the engine's display mode is copied into the profile instead.
    void ApplySettings(bool applyFullscreen);
    // The profile file's full path; empty when the saved-games folder cannot be had.
    WString GetProfilePath() const;

    // --- Results ---

    // Files a finished level's result in the current profile, advances the
    // player's position, and saves.
    void RecordLevelResult(const LevelResult& result);
    // progress[stage.second].levelStates[stage.first] = state; a completed
    // stage also fills the first empty open panel slot.
    void SetStageState(SIntPair stage, int32_t state);
    // Completes the first level state of the equipment that is not locked.
    SProgressEntry& CompleteFirstOpenState(int32_t equipmentId);
    // Position of the pair in the panel slots, or -1.
    int32_t FindItemIndex(SIntPair item) const;
    // (level index, equipment id) of the first level state 2, or (0, 0).
    SIntPair FindStageInState2();
    // With a name: whether it is in the group (removed and saved when asked);
    // without: whether the group has any name.
    bool TestFirstTimeList(int32_t group, const WString& name, bool remove);

    // --- Sounds ---

    void PlaySound(const WString& name, bool loop = false);
    bool IsSoundPlaying(const WString& name) const;
    // Unless the sound plays already: fades it in from silence to the
    // player's effects volume over fadeTime seconds, or plays it plainly.
    void PlaySoundWithVolume(const WString& name, bool loop, bool fade, float fadeTime);
    // Fades the playing sound out from the effects volume and stops it, or stops it at once.
    void StopSoundWithFade(const WString& name, bool fade, float fadeTime);

private:
    void UpdateStoredResult(LevelResult& stored, const LevelResult& result, const SLevelRecord* level);
    void AdvancePosition(SPlayerProfile& profile);

    SProfileList m_players;
    bool m_profilesRead = false;
};
