#pragma once
// Object, chip and tile types of quest objects added to the board tests'
// world: torches, locks, map pieces, vines and roots, keys and the vine
// tile, each with a plain movie of its name.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/SceneTestSupport.h"
#include "game/core/board/BoardTestSupport.h"

namespace QuestObjects {

// Object types, after the world's own.
enum : int32_t {
    kTorchType = 3,
    kLockType,          // number 2
    kOtherLockType,     // number 3
    kUprightLockType,   // number 2
    kMapPieceType,
    kVineType,
    kRootType,
    kKeyExitType,
};
// Keys: chips drawn in the effect layer, of lock numbers 2 and 3.
inline constexpr int32_t kKeyTwo = 21;
inline constexpr int32_t kKeyThree = 22;
// A chip that cannot be swapped.
inline constexpr int32_t kStuckChip = 23;
inline constexpr int32_t kVineTile = 14;

inline SPieceType Type(const char16_t* movie, std::vector<int32_t> attributes, int32_t number = 0) {
    SPieceType type;
    type.movie = movie;
    type.attributes = std::move(attributes);
    type.value5 = number;
    return type;
}

// Adds the types to the level data of the world, and their movies; the
// torch holds the children its fire is lit in, a map piece its centre.
inline void AddTypes(BoardTest::BoardWorld& world) {
    SLevelData& data = GetLevelData();
    data.objectTypes.resize(kKeyExitType + 1);
    data.objectTypes[kTorchType] = Type(u"torch", {kAttrTorch});
    data.objectTypes[kLockType] = Type(u"lock", {kAttrLock}, 2);
    data.objectTypes[kOtherLockType] = Type(u"lock", {kAttrLock}, 3);
    data.objectTypes[kUprightLockType] = Type(u"lock", {kAttrLock, kAttrUprightLock}, 2);
    data.objectTypes[kMapPieceType] = Type(u"map_piece", {kAttrMapPiece});
    data.objectTypes[kVineType] = Type(u"vine", {kAttrVine});
    data.objectTypes[kRootType] = Type(u"root_9", {kAttrVine});
    data.objectTypes[kKeyExitType] = Type(u"key_exit", {kAttrKeyExit});
    data.chipTypes[kKeyThree].attributes = {kAttrInEffectLayer};
    data.chipTypes[kStuckChip].attributes = {kAttrNotSwappable};
    data.tileTypes.resize(kVineTile + 1);
    data.tileTypes[kVineTile] = Type(u"tile_vine", {});

    using TarnEngine::Testing::MovieXml;
    using TarnEngine::Testing::TrackXml;
    std::string xml;
    for (const char* name : {"lock", "vine", "root_9", "key_exit", "tile_vine", "center"}) {
        xml += MovieXml(name, 1, 30, "");
    }
    xml += MovieXml("torch_part", 1, 30, "");
    xml += MovieXml("torch", 1, 30,
                    TrackXml("Fire", "torch_part", 0, 1) + TrackXml("Fire1", "torch_part", 0, 1, 2) +
                        TrackXml("Fire2", "torch_part", 0, 1, 3) + TrackXml("smoke", "torch_part", 0, 1, 4));
    xml += MovieXml("map_piece", 1, 30, TrackXml("center", "center", 0, 1));
    world.Import(xml);
}

// A board object of the type with extra attributes of its own.
inline SBoardObject MakeObjectWith(int32_t type, int32_t column, int32_t row, std::vector<int32_t> attributes) {
    SBoardObject object = BoardTest::MakeObject(type, column, row);
    object.attributes = std::move(attributes);
    return object;
}

}  // namespace QuestObjects
