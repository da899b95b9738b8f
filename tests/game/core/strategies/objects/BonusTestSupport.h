#pragma once
// A fixture for the bonus strategy and its power-up panel: the board world
// with a left panel of ten slots on the screen movie, the movies the panel
// and the pop-ups name (icons carry a text child, so their colour can be
// read), object types, items and equipment for a few power-ups, and a player
// who equips them.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/text/Instance_Text.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/powerups/PowerUps.h"
#include "game/core/strategies/DefaultBonusStrategy.h"
#include "game/core/strategies/StrategyTestSupport.h"

namespace BonusTest {

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Text;
using TarnEngine::Testing::MovieXml;
using TarnEngine::Testing::TrackXml;

// Object types.
inline constexpr int32_t kTntType = 10;      // equipment 3, costs nothing
inline constexpr int32_t kRifleType = 11;    // equipment 4, red 5 and blue 2
inline constexpr int32_t kFreezeType = 12;   // equipment 11, needs no target
inline constexpr int32_t kKeyType = 20;      // a hidden key of stage 2
inline constexpr int32_t kStoryType = 21;    // a hidden story item
inline constexpr int32_t kEquipmentType = 22;  // a hidden piece of equipment
inline constexpr int32_t kSlotItemType = 23;   // attribute 22
inline constexpr int32_t kGoodsType = 24;      // attribute 20
inline constexpr int32_t kJournalType = 25;    // attribute 29
inline constexpr int32_t kLockType = 26;       // a lock of key number 2
inline constexpr int32_t kExitType = 27;       // the key exit, 2 x 2
inline constexpr int32_t kFoundPowerUpType = 55;
inline constexpr int32_t kExitKeyType = 75;
// Tile codes.
inline constexpr int32_t kTileCoversBonus = 5;
inline constexpr int32_t kTileHidesPowerUp = 6;
// Equipment ids.
inline constexpr int32_t kTntEquipment = 3;
inline constexpr int32_t kRifleEquipment = 4;
inline constexpr int32_t kFreezeEquipment = 11;

// Icon colours as their text child keeps them (without alpha).
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kGrey = 0x656565;

class BonusStrategyTest : public BoardTest::StrategyTest {
protected:
    BonusStrategyTest();
    ~BonusStrategyTest() override;

    // Loads the level with the bonus strategy in front of a cleared recorder.
    CDefaultBonusStrategy& Load(const SLevelRecord& record);
    CPowerUpPanel& Panel() { return static_cast<CDefaultBonusStrategy&>(*strategy.Get()).GetPanel(); }
    CDefaultBonusStrategy& Bonus() { return static_cast<CDefaultBonusStrategy&>(*strategy.Get()); }
    // The player's equipped pairs (level, equipment id).
    void Equip(const std::vector<SIntPair>& pairs);
    // A hidden bonus item of the object type at the cell, under a tile that may cover it.
    static void HideItem(SLevelRecord& record, int32_t type, int32_t column, int32_t row);
    // Posts the destruction of the tile at the cell.
    void DestroyTile(int32_t tileCode, int32_t column, int32_t row);
    void Post(int32_t index, int32_t arg = 0, float value = 0.0f);
    void Click(int32_t column, int32_t row);
    // The icon's hit area, as the mouse reaches it.
    static TarnEngine::WeakRef<Instance_Base> HitArea(const THolder<CPowerUpIcon>& icon);
    void Press(const THolder<CPowerUpIcon>& icon) { Panel().OnMouseDown(HitArea(icon), 0); }
    THolder<CPowerUpIcon> Slot(int32_t slot) const;
    // The colour of the icon's text child.
    static uint32_t ColourOf(const THolder<CPowerUpIcon>& icon);
    void Resources(float red, float green, float yellow, float blue);
    // One board frame.
    void Frame(float dt = 0.05f) { board->Update(dt); }
    // The left panel's child "PowerUp<n>".
    Instance_Movie* Place(int32_t n) const;

    WeakRef<Instance_Movie> leftPanel;
};

}  // namespace BonusTest
