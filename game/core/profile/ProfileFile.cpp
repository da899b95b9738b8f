// The profile file "Setting": version 50, then the profile list.

#include "engine/core/app/EngineManager.h"
#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/config/SpecialFolders.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"

using namespace TarnEngine;

namespace {

constexpr char16_t kProfileFileName[] = u"Setting";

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
    THolder<KV::IDataInputStream> stream = KV::CreateDataInputStream();
    const WString path = GetProfilePath();
    if (!path.empty() && stream->Open(path) && stream->ReadInt32() == kProfileFileVersion) {
        SProfileList players;
        ReadProfiles(players, *stream);
        if (stream->IsCorrupt()) LogGameData(stream->GetFault(), u"refused the corrupt profile file " + path);
        else m_players = std::move(players);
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
