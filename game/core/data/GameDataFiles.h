#pragma once
// The game's fixed content: "leveldata.bin" and "gamedata.bin", read once
// while the game loads its data into two global tables that the rest of the
// game only reads. A file that is missing leaves its table empty; a file that
// is cut short, or whose counts or lengths cannot be right, gets a log line and
// keeps the records read before the fault (the rest of its table is empty), so
// the game runs on with what is intact. Lookups by index stand in an empty
// record for an index outside its table.

#include "game/core/data/GameDataTypes.h"
#include "game/core/framework/DataStream.h"

// The global tables; empty until the files are read.
SLevelData& GetLevelData();
SGameData& GetGameData();

// Reads the sections in file order; false when the data ends early or cannot
// be right, with the records read before the fault kept.
bool ReadLevelData(SLevelData& data, THolder<KV::IDataInputStream> stream);
bool ReadGameData(SGameData& data, THolder<KV::IDataInputStream> stream);

// Reads both files into the global tables, each from ".\\" or else
// "Binary\\" below the working folder, "gamedata.bin" only once
// "leveldata.bin" was read. The initial players go to the game-data object's
// profile table. True when both were read.
bool LoadGameData();

// Bounded lookups into the piece-type tables and a level's cells.
const SPieceType& GetBackgroundType(int32_t index);
const SPieceType& GetTileType(int32_t code);
const SPieceType& GetChipType(int32_t kind);
const SPieceType& GetObjectType(int32_t typeIndex);
const SLevelCell& GetLevelCell(const SLevelRecord& level, int32_t column, int32_t row);
// The level record of the stage, or null.
const SLevelRecord* FindLevel(const WString& stageName);
// The environment (0 to 9) the level is drawn in.
inline int32_t EnvironmentIndex(const SLevelRecord& level) { return level.value3; }
// The equipment a stage rewards: its kind for kinds 1 to 10 and 13, else 0.
int32_t RewardEquipmentId(const SLevelRecord& level);

// The value of the numbered setting (Settings.xml refines it); 0 when the game data has none.
float NumberedSetting(int32_t id);

// The game's log line about its data.
void LogGameData(const char* what, const WString& subject);
