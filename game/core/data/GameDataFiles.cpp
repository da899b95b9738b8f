/*
 * Loads the two binary data files into function-local static tables and answers lookups on them.
 * LoadGameData opens each file through OpenDataFile and fills its table with ReadDataFile, then
 * hands the initial profiles to the game-data object if there is one. The lookups return
 * references or pointers into the tables, so loading again would invalidate those still held.
 */
#include "game/core/data/GameDataFiles.h"

#include <cstdio>

#include "engine/core/log/ILogger.h"
#include "game/core/data/GameData.h"

using namespace TarnEngine;

namespace {

template <class T>
const T& At(const std::vector<T>& table, int32_t index) {
    // A static record, so the reference returned for a bad index stays valid after the call.
    static const T empty{};
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)] : empty;
}

template <class T>
bool ReadDataFile(T& data, THolder<KV::IDataInputStream> stream) {
    // Clearing first keeps records of an earlier load from mixing with the new ones.
    data = T{};
    KV::ReadRecord(*stream, data);
    return !stream->HasEnded();
}

// Opens the file in the working folder, else in "Binary\\".
THolder<KV::IDataInputStream> OpenDataFile(const char* name) {
    for (const char* folder : {".\\", "Binary\\"}) {
        THolder<KV::IDataInputStream> stream = KV::CreateDataInputStream();
        if (stream->Open((std::string(folder) + name).c_str())) return stream;
    }
    return {};
}

// False means only that the file was not found. A damaged file is logged and still gives true, so
// LoadGameData goes on with what was read.
template <class T>
bool LoadDataFile(T& data, const char* name, bool (*read)(T&, THolder<KV::IDataInputStream>)) {
    THolder<KV::IDataInputStream> stream = OpenDataFile(name);
    if (!stream) {
        LogGameData("data file not found", AnsiToWide(name));
        return false;
    }
    // The reader gets its own holder on the same stream, so the stream can still be asked for its
    // fault afterwards.
    if (read(data, stream)) return true;
    LogGameData(stream->IsCorrupt() ? stream->GetFault() : "the data ends early", AnsiToWide(name));
    LogGameData("the data file is damaged; the game runs on the records read before the fault", AnsiToWide(name));
    return true;
}

}  // namespace

SLevelData& GetLevelData() {
    static SLevelData data;
    return data;
}

SGameData& GetGameData() {
    static SGameData data;
    return data;
}

bool ReadLevelData(SLevelData& data, THolder<KV::IDataInputStream> stream) { return ReadDataFile(data, stream); }

bool ReadGameData(SGameData& data, THolder<KV::IDataInputStream> stream) { return ReadDataFile(data, stream); }

bool LoadGameData() {
    if (!LoadDataFile(GetLevelData(), "leveldata.bin", ReadLevelData)) return false;
    if (!LoadDataFile(GetGameData(), "gamedata.bin", ReadGameData)) return false;
    LogGameData("stages read", WString::Format(u"%u", unsigned(GetLevelData().levels.size())));
    if (CGameData* game = CGameData::GetInstance()) game->SetProfiles(GetGameData().initialProfiles);
    return true;
}

const SPieceType& GetBackgroundType(int32_t index) { return At(GetLevelData().backgroundTypes, index); }
const SPieceType& GetTileType(int32_t code) { return At(GetLevelData().tileTypes, code); }
const SPieceType& GetChipType(int32_t kind) { return At(GetLevelData().chipTypes, kind); }
const SPieceType& GetObjectType(int32_t typeIndex) { return At(GetLevelData().objectTypes, typeIndex); }

const SLevelCell& GetLevelCell(const SLevelRecord& level, int32_t column, int32_t row) {
    static const SLevelCell empty{};
    if (column < 0 || row < 0 || column >= level.columns || row >= level.rows) return empty;
    // With 8 columns, column 3 of row 2 is index 19. The product is taken in 64 bits because rows
    // and columns come from the file and could overflow 32; the size test covers a cell list
    // shorter than rows times columns.
    const int64_t index = int64_t(row) * level.columns + column;
    return size_t(index) < level.cells.size() ? level.cells[size_t(index)] : empty;
}

const SLevelRecord* FindLevel(const WString& stageName) {
    const auto& levels = GetLevelData().levels;
    auto found = levels.find(stageName);
    return found == levels.end() ? nullptr : &found->second;
}

int32_t RewardEquipmentId(const SLevelRecord& level) {
    const int32_t kind = level.stageKind;
    // Kind 13 gives 13, while journal kind 12 gives 0.
    const bool rewards = (kind >= kFirstQuestKind && kind <= kLastQuestKind) || kind == kPanelSlotKind;
    return rewards ? kind : 0;
}

float NumberedSetting(int32_t id) {
    const SGameData& data = GetGameData();
    const auto found = data.settings.find(id);
    return found == data.settings.end() ? 0.0f : found->second.value;
}

void LogGameData(const char* what, const WString& subject) {
    const WString line = AnsiToWide(what) + u": " + subject;
    // There may be no logger at this moment; the line then goes to stderr instead of being lost.
    if (ILogger* logger = ILogger::GetInstance()) {
        logger->WriteText(kLogGame, __FILE__, __LINE__, line);
    } else {
        std::fprintf(stderr, "game: %s\n", ToUtf8(line).c_str());
    }
}
