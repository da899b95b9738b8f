#pragma once
// A profile file that a test prepares for the program it starts: players made
// by the game's own profile code, over the game data the build wrote beside
// the program, changed as the test needs, and written as the game writes its
// profile file; and the profile file read back as the program left it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/profile/PlayerProfile.h"

namespace TestSupport {

class PreparedProfile {
public:
    // The game data is read first, so that new players get its achievements
    // and equipment. It fills the process's game data, as the program's own
    // start does.
    PreparedProfile() {
        const std::filesystem::path path = std::filesystem::path(QUARNEL_PROGRAM).parent_path() / "Binary" / "gamedata.bin";
        std::ifstream file(path, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        m_dataRead = !bytes.empty() &&
                     ReadGameData(GetGameData(), THolder<KV::IDataInputStream>(new KV::CMemoryInputStream(std::move(bytes))));
    }

    // False when the game data could not be read.
    bool DataRead() const { return m_dataRead; }

    // A player with the new-player values, made the current one.
    SPlayerProfile& AddPlayer(const TarnEngine::WString& name) {
        m_game.CreatePlayer(name, false);
        m_current = name;
        return m_game.GetProfile(name);
    }

    // The profile file in the saved-games folder of the given user folders
    // (where a program started with them as its data home looks); false when
    // it could not be written.
    bool WriteInto(const std::string& userFolders) {
        SProfileList players;
        players.profiles = m_game.GetProfilesMap();
        players.currentPlayer = m_current;
        KV::CMemoryOutputStream out;
        out.WriteInt32(kProfileFileVersion);
        WriteProfiles(players, out);
        const std::filesystem::path folder = std::filesystem::path(userFolders) / "data" / "Vantry Games" / "Quarnel";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        std::ofstream file(folder / "Setting", std::ios::binary | std::ios::trunc);
        const std::vector<uint8_t>& bytes = out.GetBytes();
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return !error && file.good();
    }

private:
    CGameData m_game;
    TarnEngine::WString m_current;
    bool m_dataRead = false;
};

// The profile file as the program left it; false when it cannot be read.
inline bool ReadProfileFile(const std::string& path, SProfileList& players) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.empty()) return false;
    KV::CMemoryInputStream in(std::move(bytes));
    if (in.ReadInt32() != kProfileFileVersion) return false;
    ReadProfiles(players, in);
    return true;
}

}  // namespace TestSupport
