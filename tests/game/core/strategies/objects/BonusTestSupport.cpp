/*
 * Builds the world in which the bonus strategy is tested: movie definitions as XML strings,
 * entries in the shared level and game data, and a left panel with ten empty places. The fixture
 * does this in its constructor; a test then sets the profile and the level record and calls Load,
 * where hidden items and equipped power-ups are taken up. After that the helpers post properties
 * to the board and read icons back from the panel's slots. The destructor clears the board before
 * the shared achievements and game data.
 */
#include "BonusTestSupport.h"

#include "game/core/data/Achievements.h"

namespace BonusTest {

namespace {

using BoardTest::TextTrackXml;

// value1 ties the type to a piece of equipment and value4 to an item; a type given 0 for value1 is
// tied to no equipment of this fixture.
SPieceType ObjectType(const char16_t* movie, int32_t panelId, int32_t powerUp, std::vector<int32_t> attributes = {}) {
    SPieceType type;
    type.movie = movie;
    type.value1 = panelId;
    type.value4 = powerUp;
    type.attributes = std::move(attributes);
    return type;
}

SItemDef Item(int32_t id, int32_t equipmentId, const char16_t* title, bool needsNoTarget = false) {
    SItemDef item;
    item.id = id;
    item.value2 = equipmentId;
    item.title = title;
    item.flag2 = needsNoTarget;
    return item;
}

// Each list gets exactly one entry, the one for level 0, so a level such as 3 lies past the end
// and lets a test check the cost there.
SEquipmentDef Equipment(int32_t id, float red, float green, float yellow, float blue, float value) {
    SEquipmentDef equipment;
    equipment.id = id;
    equipment.redCost = {red};
    equipment.greenCost = {green};
    equipment.yellowCost = {yellow};
    equipment.blueCost = {blue};
    equipment.var1Values = {value};
    return equipment;
}

// The cost display: group n holds circle_n_r_k for every colour r and place k.
std::string CircleDefinitions() {
    std::string xml;
    std::string groups;
    // Group n has n + 1 places for each of the four colours, so the groups hold 4, 8, 12 and 16
    // circles.
    for (int n = 0; n < 4; ++n) {
        std::string circles;
        for (int r = 1; r <= 4; ++r) {
            for (int k = 1; k <= n + 1; ++k) {
                const std::string name =
                    "circle_" + std::to_string(n) + "_" + std::to_string(r) + "_" + std::to_string(k);
                circles += TrackXml(name, "slot", 0, 1);
            }
        }
        xml += MovieXml("circle_group" + std::to_string(n), 1, 30, circles);
        groups += TrackXml("circle" + std::to_string(n), "circle_group" + std::to_string(n), 0, 1);
    }
    return xml + MovieXml("circle_select", 1, 30, groups);
}

std::string Definitions() {
    std::string xml = CircleDefinitions();
    for (const char* name : {"left_panel_circle", "empty_place", "ACT_StoryItem", "Shovel_symbol"}) {
        xml += MovieXml(name, 1, 30, "");
    }
    for (const char* icon : {"icon_tnt", "icon_rifle", "icon_freeze", "icon_key", "icon_story", "icon_eqt",
                             "icon_item", "keyexit"}) {
        // The text child "label" is the one ColourOf reads.
        xml += MovieXml(icon, 1, 30, TextTrackXml("label", 1));
    }
    std::string tooltip = TextTrackXml("description", 1, "Hits [X] rows, [X] times");
    for (const char* text : {"bonus_red", "bonus_green", "bonus_yellow", "bonus_blue", "description_2"}) {
        tooltip += TextTrackXml(text, 1, "[X]");
    }
    xml += MovieXml("icon_rifle_t", 1, 30, tooltip);
    xml += MovieXml("icon_tnt_t", 1, 30, TextTrackXml("description", 1, "Blast [X]"));
    xml += MovieXml("keyexit_t", 1, 30, "");
    xml += MovieXml("keyexit_2_t", 1, 30, "");
    std::string popup = TrackXml("place", "slot", 0, 1) + TrackXml("particles", "slot", 0, 1);
    for (const char* text : {"text_achievement", "text_journal", "text_equipment", "text_key"}) {
        popup += TextTrackXml(text, 1);
    }
    return xml + MovieXml("left_panel_popup", 1, 30, popup);
}

void FillData() {
    SLevelData& level = GetLevelData();
    // Must exceed the highest type number used here, 75. The types below are assigned whole, so a
    // change a test made to one, such as value5 = 0 for the key, does not reach the next fixture.
    level.objectTypes.resize(80);
    level.objectTypes[kTntType] = ObjectType(u"icon_tnt", kTntEquipment, kPowerUpTNT);
    level.objectTypes[kRifleType] = ObjectType(u"icon_rifle", kRifleEquipment, kPowerUpRifle);
    level.objectTypes[kFreezeType] = ObjectType(u"icon_freeze", kFreezeEquipment, kPowerUpFreeze);
    level.objectTypes[kKeyType] = ObjectType(u"icon_key", 0, kPowerUpKey, {kAttrHiddenBonus});
    level.objectTypes[kKeyType].value5 = 2;
    level.objectTypes[kStoryType] = ObjectType(u"icon_story", 0, 41, {kAttrHiddenBonus});
    level.objectTypes[kEquipmentType] = ObjectType(u"icon_eqt", 0, 22, {kAttrHiddenBonus});
    level.objectTypes[kSlotItemType] = ObjectType(u"icon_item", 0, 0, {kAttrPanelSlotItem});
    level.objectTypes[kGoodsType] = ObjectType(u"icon_item", 0, 0, {kAttrCollectable});
    level.objectTypes[kJournalType] = ObjectType(u"icon_item", 0, 0, {kAttrCollectableItem});
    level.objectTypes[kLockType] = ObjectType(u"item", 0, 0, {kAttrLock});
    level.objectTypes[kLockType].value5 = 2;
    level.objectTypes[kExitType] = ObjectType(u"item", 0, 0, {kAttrKeyExit});
    level.objectTypes[kFoundPowerUpType] = ObjectType(u"icon_tnt", 0, kPowerUpTNT);
    level.objectTypes[kExitKeyType] = ObjectType(u"keyexit", 0, kPowerUpKey);
    // Codes 0 to 6 exist, so a test can use 9999 as an unknown one.
    level.tileTypes.resize(7);
    level.tileTypes[kTileCoversBonus].movie = u"tile_soft";
    level.tileTypes[kTileCoversBonus].value2 = 1;
    level.tileTypes[kTileHidesPowerUp].movie = u"tile_soft";
    level.tileTypes[kTileHidesPowerUp].value2 = 4;

    SGameData& game = GetGameData();
    // Takes each item by value, because the elements of an initializer list are const; the move
    // below then empties this copy.
    for (SItemDef item : {Item(kPowerUpTNT, kTntEquipment, u"tnt"), Item(kPowerUpRifle, kRifleEquipment, u"rifle"),
                          Item(kPowerUpFreeze, kFreezeEquipment, u"freeze", true), Item(kPowerUpKey, 0, u"key"),
                          Item(41, 0, u"story")}) {
        game.items.Insert(std::move(item));
    }
    game.equipment.Insert(Equipment(kTntEquipment, 0, 0, 0, 0, 3));
    game.equipment.Insert(Equipment(kRifleEquipment, 5, 0, 0, 2, 12.7f));
    game.equipment.Insert(Equipment(kFreezeEquipment, 0, 0, 0, 0, 30));
    // The first four characters are a prefix: without them "EQT_Shovel" gives the first part of
    // the movie name Shovel_symbol defined above.
    game.names.powerUpNames.Insert(SIdName{2, u"EQT_Shovel"});
    game.names.powerUpNames.Insert(SIdName{kRifleEquipment, u"EQT_Rifle"});
}

}  // namespace

BonusStrategyTest::BonusStrategyTest() {
    world.Import(Definitions());
    FillData();
    Instance_Movie* panel = world.Screen().CreateEmptyChild(u"LeftPanel").Get();
    panel->SetPosition(0.0f, 380.0f);
    for (int32_t n = 1; n <= 10; ++n) {
        // Names count from 1 while slots count from 0, so slot 3 uses PowerUp4, at 30 x 4 = 120
        // below the panel's origin.
        panel->CreateEmptyChild(FormatString(u"PowerUp{0}", n)).Get()->SetPosition(60.0f, 30.0f * n);
    }
    leftPanel = WeakRef<Instance_Movie>(panel);
}

BonusStrategyTest::~BonusStrategyTest() {
    ClearBoard();
    GetAchievementsInstance().Clear();
    GetGameData() = SGameData{};
}

CDefaultBonusStrategy& BonusStrategyTest::Load(const SLevelRecord& record) {
    // Cleared before the load, so what the strategy sends while it loads is still recorded.
    recorder->events.clear();
    return StrategyTest::Load<CDefaultBonusStrategy>(record, CDefaultBonusStrategy::Create());
}

void BonusStrategyTest::Equip(const std::vector<SIntPair>& pairs) { world.game.GetCurrentProfile().slots = pairs; }

void BonusStrategyTest::HideItem(SLevelRecord& record, int32_t type, int32_t column, int32_t row) {
    SBoardObject object = BoardTest::MakeObject(type, column, row);
    // Sets the attributes of this object only, so a type without kAttrHiddenBonus of its own, such
    // as kFoundPowerUpType, can be hidden too.
    object.attributes = {kAttrHiddenBonus};
    record.objects.push_back(object);
    BoardTest::CellOf(record, column, row).tileCode = kTileCoversBonus;
}

// The code is passed as given and not read from the cell, so a test can pair any code with any
// position, even one off the board.
void BonusStrategyTest::DestroyTile(int32_t tileCode, int32_t column, int32_t row) {
    const int32_t where[2] = {column, row};
    board->SetProperty(BoardProperty::TileDestroyed, tileCode, 0.0f, where);
}

void BonusStrategyTest::Post(int32_t index, int32_t arg, float value) { board->SetProperty(index, arg, value); }

void BonusStrategyTest::Click(int32_t column, int32_t row) {
    const int32_t where[2] = {column, row};
    board->SetProperty(BoardProperty::CellClicked, 0, 0.0f, where);
}

TarnEngine::WeakRef<Instance_Base> BonusStrategyTest::HitArea(const THolder<CPowerUpIcon>& icon) {
    Instance_Movie* movie = icon ? icon->movie.Get() : nullptr;
    return movie ? movie->GetChildByName(u"empty_place") : TarnEngine::WeakRef<Instance_Base>();
}

THolder<CPowerUpIcon> BonusStrategyTest::Slot(int32_t slot) const {
    const auto& slots = static_cast<CDefaultBonusStrategy&>(*strategy.Get()).GetPanel().GetSlots();
    // The sign is checked before the cast, which would turn -1 into a huge index. A slot outside
    // the list gives an empty holder.
    return slot >= 0 && static_cast<size_t>(slot) < slots.size() ? slots[static_cast<size_t>(slot)]
                                                                  : THolder<CPowerUpIcon>();
}

uint32_t BonusStrategyTest::ColourOf(const THolder<CPowerUpIcon>& icon) {
    Instance_Movie* movie = icon ? icon->movie.Get() : nullptr;
    auto* label = movie ? DynamicCast<Instance_Text>(movie->GetChildByName(u"label").Get()) : nullptr;
    // 0 stands for no icon, no movie or no text child, and differs from both kWhite and kGrey.
    return label ? label->GetColor() : 0;
}

void BonusStrategyTest::Resources(float red, float green, float yellow, float blue) {
    // Entries 1 to 4 are the colours, in the same order as the ResourceCollected argument: red is
    // 1 and blue is 4.
    Panel().SetResources({0.0f, red, green, yellow, blue, 0.0f, 0.0f, 0.0f});
}

Instance_Movie* BonusStrategyTest::Place(int32_t n) const {
    return leftPanel.Get()->FindChildMovie(FormatString(u"PowerUp{0}", n));
}

}  // namespace BonusTest
