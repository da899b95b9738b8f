// The profile file "Setting": version 50, then the profile list.

#include <optional>

#include "engine/core/app/EngineManager.h"
#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/config/SpecialFolders.h"
#include "engine/core/fs/FileSystem.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"

using namespace TarnEngine;

namespace {

constexpr char16_t kProfileFileName[] = u"Setting";
// Beside the profile file: the last one that could not be read whole.
constexpr char16_t kSetAsideSuffix[] = u".bad";

// Keeps a copy of a profile file that was not read whole, before a save
// writes over what could not be read. The copy is of the file on disk, so it
// is whole whatever part of it was read.
void SetAside(const WString& path, const char* why) {
    FileSystemManager* files = FileSystemManager::GetInstance();
    const WString copy = path + kSetAsideSuffix;
    LogGameData(why, path);
    const bool kept = files && files->CopyReplacing(path, copy);
    LogGameData(kept ? "the file as it was is kept in" : "could not keep a copy of the file in", copy);
}

// The players of the profile file: all of them, or those read whole before
// a fault. None when the file is missing or yields no player. A file that
// is there but is not read whole, whatever the reason, is set aside.
std::optional<SProfileList> ReadProfileFile(const WString& path) {
    THolder<KV::TROVA::CDataInputStream> stream(new KV::TROVA::CDataInputStream);
    if (!stream->OpenHead(path)) return std::nullopt;
    if (stream->ReadInt32() != kProfileFileVersion) {
        SetAside(path, stream->IsWhole() ? "the profile file is of another version; the initial players are used"
                                         : "the profile file could not be read; the initial players are used");
        return std::nullopt;
    }
    SProfileList players;
    ReadProfiles(players, *stream);
    if (!stream->HasEnded()) {
        if (!stream->IsWhole()) {
            SetAside(path, "the profile file could not be read whole (too large or unreadable); the players read are kept");
        }
        return players;
    }
    LogGameData(stream->IsCorrupt() ? stream->GetFault() : "the data ends early", path);
    if (players.profiles.empty()) {
        SetAside(path, "the profile file holds no whole player; the initial players are used");
        return std::nullopt;
    }
    SetAside(path, "the profile file is damaged; the players read before the fault are kept");
    return players;
}

}  // namespace

void WriteProfiles(const SProfileList& list, KV::COutputStream& out) { KV::WriteRecord(out, list); }
void ReadProfiles(SProfileList& list, KV::CInputStream& in) { KV::ReadRecord(in, list); }
void WriteProfile(const SPlayerProfile& profile, KV::COutputStream& out) { KV::WriteRecord(out, profile); }
void ReadProfile(SPlayerProfile& profile, KV::CInputStream& in) { KV::ReadRecord(in, profile); }

// The profile file lies beside the engine's own saved-games files.
WString CGameData::GetProfilePath() const {
    const PreferenceFileStore* store = PreferenceFileStore::GetInstance();
    if (!store) return {};
    const WString folder = GetSavedGamesFolder(store->GetGameName(), true);
    return folder.empty() ? WString() : folder + kProfileFileName;
}

void CGameData::LoadProfiles() {
    const WString path = GetProfilePath();
    if (std::optional<SProfileList> players = path.empty() ? std::nullopt : ReadProfileFile(path)) {
        m_players = std::move(*players);
    }
    m_profilesRead = true;
    BuildStageLists();
    ApplySettings(true);
}

bool CGameData::SaveProfiles() {
    if (!m_profilesRead) return false;
    THolder<KV::IDataOutputStream> stream = KV::CreateDataOutputStream();
    if (!stream->Open(GetProfilePath())) return false;
    if (EngineManager* engine = EngineManager::GetInstance()) GetCurrentProfile().fullscreen = engine->IsFullscreen();
    stream->WriteInt32(kProfileFileVersion);
    WriteProfiles(m_players, *stream);
    stream->Close();
    if (!stream->HasFailed()) return true;
    LogGameData("could not write the profile file; the old one is kept", GetProfilePath());
    return false;
}
