/*
 * Drives the bonus strategy through board properties and checks what comes of it: resource counts,
 * icons in the panel's slots, marks on cells, pop-ups and the properties that reach the recorder.
 * Profile, level record and type data are prepared before Load, and the properties are posted
 * after it. In the slots, found keys appear at index 1 and equipped power-ups from index 3 on. A
 * cell's contentMark tells whether a bonus item still hides there: 2 while it does, 0 once it is
 * found.
 */
#include "game/core/strategies/DefaultBonusStrategy.h"

#include <gtest/gtest.h>

#include <limits>

#include "BonusTestSupport.h"
#include "game/core/data/Achievements.h"

namespace {

using namespace BonusTest;
using BoardTest::MakeLevel;

// An empty name stands for a missing icon or a movie that is gone.
WString NameOf(const THolder<CPowerUpIcon>& icon) {
    Instance_Movie* movie = icon ? icon->movie.Get() : nullptr;
    return movie ? movie->GetName() : WString();
}

// The text of the front pop-up's child.
Instance_Movie* PopupMovie() {
    Instance_Movie* root = TarnEngine::GetUIRoot().Get();
    // Searches from the last child down, because a newer pop-up is added behind the older ones.
    // With two pop-ups open this returns the later one, which the test of story item and equipment
    // relies on.
    for (int32_t i = root->GetNumChildren() - 1; i >= 0; --i) {
        auto* movie = DynamicCast<Instance_Movie>(root->GetChild(i).Get());
        if (movie && movie->GetDefinitionName() == u"left_panel_popup" && !movie->IsUnloaded()) return movie;
    }
    return nullptr;
}

TEST_F(BonusStrategyTest, EquippedPowerUpsStandInTheirSlotsInProfileOrder) {
    // The pair with equipment id 0 makes no icon and leaves no gap, so the TNT follows the rifle
    // directly, in slot 4.
    Equip({{0, kRifleEquipment}, {0, 0}, {0, kTntEquipment}});
    Load(MakeLevel(10, 10));
    EXPECT_EQ(Panel().IconCount(), 2);
    ASSERT_TRUE(Slot(3));
    ASSERT_TRUE(Slot(4));
    EXPECT_EQ(Slot(3)->index, kRifleType);
    EXPECT_EQ(Slot(3)->ItemId(), kPowerUpRifle);
    EXPECT_EQ(Slot(4)->ItemId(), kPowerUpTNT);
    EXPECT_TRUE(Slot(4)->preset);
    Instance_Movie* movie = Slot(3)->movie.Get();
    EXPECT_EQ(movie->GetDefinitionName(), u"icon_rifle");
    EXPECT_FLOAT_EQ(movie->GetX(), 60.0f);
    // Slot 3 stands at PowerUp4: the panel's 380 plus 30 x 4.
    EXPECT_FLOAT_EQ(movie->GetY(), 380.0f + 120.0f);
    EXPECT_TRUE(movie->HasChildNamed(u"empty_place"));
    EXPECT_EQ(Bonus().GetMaxIcons(), 10);
}

TEST_F(BonusStrategyTest, IconNamesCountUpAcrossLevels) {
    Equip({{0, kRifleEquipment}, {0, kTntEquipment}});
    Load(MakeLevel(10, 10));
    const WString first = NameOf(Slot(3));
    ASSERT_TRUE(first.StartsWith(u"PowerUpAnim"));
    // "PowerUpAnim" has 11 characters, so the number starts at index 11. It is read and not
    // assumed, because the counter runs on from earlier loads.
    const int32_t n = TarnEngine::WStringToInt(first.Mid(11, WString::npos));
    EXPECT_EQ(NameOf(Slot(4)), FormatString(u"PowerUpAnim{0}", n + 1));
    Load(MakeLevel(10, 10));
    // A counter reset by the second load would give n or some fixed number here; running on, it
    // has passed n and n + 1.
    EXPECT_EQ(NameOf(Slot(3)), FormatString(u"PowerUpAnim{0}", n + 2));
    EXPECT_EQ(NameOf(Slot(4)), FormatString(u"PowerUpAnim{0}", n + 3));
}

TEST_F(BonusStrategyTest, ChapterOneLevelsWithBonusItemsCountNoResources) {
    struct Case {
        const char16_t* name;
        bool withItem;
        float counted;
    };
    // Only chapter 1 together with a hidden item stops the counting. Stage10_1 is here because its
    // name also begins with "Stage1", so comparing just that prefix would take it for chapter 1.
    for (const Case& c : {Case{u"Stage1_2", true, 0.0f}, Case{u"Stage1_2", false, 7.0f}, Case{u"Stage2_1", true, 7.0f},
                          Case{u"Stage10_1", true, 7.0f}}) {
        SLevelRecord record = MakeLevel(10, 10, c.name);
        if (c.withItem) HideItem(record, kKeyType, 3, 3);
        Load(record);
        // The fraction is dropped: 7.9 counts as 7.
        Post(BoardProperty::ResourceCollected, 1, 7.9f);
        EXPECT_EQ(Bonus().GetResources()[1], c.counted) << TarnEngine::ToUtf8(c.name) << " " << c.withItem;
    }
}

TEST_F(BonusStrategyTest, ColourResourcesStopAt999AndOthersDoNot) {
    Load(MakeLevel(10, 10));
    for (int32_t resource = 0; resource < 8; ++resource) {
        Post(BoardProperty::ResourceCollected, resource, 990.0f);
        Post(BoardProperty::ResourceCollected, resource, 20.0f);
        // 990 + 20 = 1010 is cut to 999 for resources 0 to 4, while 5 to 7 keep the full sum.
        EXPECT_EQ(Bonus().GetResources()[static_cast<size_t>(resource)], resource < 5 ? 999.0f : 1010.0f) << resource;
    }
}

TEST_F(BonusStrategyTest, ResourceNumberOutsideTheTableIsIgnored) {
    Load(MakeLevel(10, 10));
    // The table has eight entries, so 8 is the first number past its end.
    Post(BoardProperty::ResourceCollected, 8, 5.0f);
    Post(BoardProperty::ResourceCollected, -1, 5.0f);
    Post(BoardProperty::ResourceCollected, 100000, 5.0f);
    EXPECT_EQ(Bonus().GetResources(), std::vector<float>(8, 0.0f));
}

TEST_F(BonusStrategyTest, UsedPowerUpIsChargedAndACostPastTheListsIsZero) {
    Load(MakeLevel(10, 10));
    Post(BoardProperty::ResourceCollected, 1, 4.0f);
    Post(BoardProperty::ResourceCollected, 4, 9.0f);
    // The value is the level that picks the cost. At level 0 the rifle costs red 5 and blue 2: 4 -
    // 5 = -1 and 9 - 2 = 7. The count may thus fall below zero; the charge is not limited to what
    // is there.
    Post(BoardProperty::PowerUpUsed, kRifleEquipment, 0.0f);
    EXPECT_EQ(Bonus().GetResources()[1], -1.0f);
    EXPECT_EQ(Bonus().GetResources()[4], 7.0f);
    // Levels 3 and -2 lie outside the one-entry cost lists, and equipment 99 does not exist, so
    // these three charge nothing.
    Post(BoardProperty::PowerUpUsed, kRifleEquipment, 3.0f);
    Post(BoardProperty::PowerUpUsed, kRifleEquipment, -2.0f);
    Post(BoardProperty::PowerUpUsed, 99, 0.0f);
    EXPECT_EQ(Bonus().GetResources()[1], -1.0f);
    EXPECT_EQ(Bonus().GetResources()[4], 7.0f);
}

TEST_F(BonusStrategyTest, BonusItemsHideUnderTheirTiles) {
    SLevelRecord record = MakeLevel(10, 10);
    HideItem(record, kKeyType, 3, 3);
    HideItem(record, kStoryType, 5, 6);
    Load(record);
    ASSERT_EQ(Bonus().GetBonusItems().size(), 2u);
    for (const THolder<CGameObjectBase>& item : Bonus().GetBonusItems()) {
        const THolder<CCellBase> cell = board->GetCell(item->column, item->row);
        // Until the tile is destroyed the mark is the item's only sign on the board: its cell has
        // no attached movie and its own movie is absent or unloaded.
        EXPECT_EQ(cell->contentMark, 2);
        EXPECT_TRUE(cell->attachedMovies.empty());
        EXPECT_TRUE(!item->movie || item->movie.Get()->IsUnloaded());
    }
    EXPECT_NE(board->GetCell(4, 4)->contentMark, 2);
}

TEST_F(BonusStrategyTest, FoundKeyEntersTheKeySlotWithItsPopup) {
    SLevelRecord record = MakeLevel(10, 10);
    HideItem(record, kKeyType, 3, 3);
    Load(record);
    // Taken after the load, so that just the action started by the find is counted.
    const size_t actions = board->GetActions().size();
    DestroyTile(kTileCoversBonus, 3, 3);
    EXPECT_EQ(board->GetCell(3, 3)->contentMark, 0);
    ASSERT_TRUE(Slot(1));
    EXPECT_EQ(Slot(1)->index, kKeyType);
    // The key brings its own place: the limit rises from 10 to 11, so it takes none away from the
    // power-ups.
    EXPECT_EQ(Bonus().GetMaxIcons(), 11);
    EXPECT_EQ(board->GetActions().size(), actions + 1);  // the key flies to its slot
    EXPECT_EQ(recorder->Properties(BoardProperty::KeyFound).size(), 1u);
    EXPECT_EQ(recorder->Properties(BoardProperty::ItemFound).size(), 1u);
    // The argument is the object type, kKeyType = 20, and the position is the cell of the
    // destroyed tile.
    EXPECT_EQ(recorder->Properties(BoardProperty::KeyItemFound),
              std::vector<std::string>{"Property 30 arg 20 value 0 at 3,3"});
    ASSERT_EQ(GetAchievementsInstance().GetQueue().size(), 1u);
    Instance_Movie* popup = PopupMovie();
    ASSERT_NE(popup, nullptr);
    // The 2 comes from the key type's value5. The pop-up has four text children, and those that do
    // not fit the find are hidden.
    EXPECT_EQ(DynamicCast<Instance_Text>(popup->GetChildByName(u"text_key").Get())->GetText(), u"Stage2.Keys");
    EXPECT_FALSE(popup->GetChildByName(u"text_journal").Get()->GetVisible());
    Instance_Movie* icon = popup->FindChildMovie(u"place")->FindChildMovie(u"O_O");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetDefinitionName(), u"icon_key");
    EXPECT_FLOAT_EQ(icon->GetScaleX(), 0.65f);
}

TEST_F(BonusStrategyTest, KeyOfNoStageCountsAsAnItemTwice) {
    // Without a stage the key cannot be announced as KeyFound; a second ItemFound is sent in its
    // place, which makes two.
    GetLevelData().objectTypes[kKeyType].value5 = 0;
    SLevelRecord record = MakeLevel(10, 10);
    HideItem(record, kKeyType, 3, 3);
    Load(record);
    DestroyTile(kTileCoversBonus, 3, 3);
    EXPECT_TRUE(recorder->Properties(BoardProperty::KeyFound).empty());
    EXPECT_EQ(recorder->Properties(BoardProperty::ItemFound).size(), 2u);
}

TEST_F(BonusStrategyTest, FoundStoryItemAndEquipmentOnlyAnnounceThemselves) {
    SLevelRecord record = MakeLevel(10, 10);
    record.stageKind = 2;
    HideItem(record, kStoryType, 3, 3);
    HideItem(record, kEquipmentType, 6, 6);
    Load(record);
    DestroyTile(kTileCoversBonus, 3, 3);
    EXPECT_EQ(recorder->Properties(BoardProperty::StoryItemFound).size(), 1u);
    Instance_Movie* story = PopupMovie();
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(story->GetChildByName(u"text_journal").Get()->GetVisible());
    // The story item shows a fixed symbol in the pop-up, not the movie of its object type,
    // icon_story.
    EXPECT_EQ(story->FindChildMovie(u"place")->FindChildMovie(u"O_O")->GetDefinitionName(), u"ACT_StoryItem");
    DestroyTile(kTileCoversBonus, 6, 6);
    EXPECT_EQ(recorder->Properties(BoardProperty::EquipmentFound).size(), 1u);
    EXPECT_EQ(recorder->Properties(BoardProperty::ItemFound).size(), 2u);
    // The story pop-up may still be open; the search from the back finds the newer one.
    Instance_Movie* equipment = PopupMovie();
    ASSERT_NE(equipment, nullptr);
    EXPECT_TRUE(equipment->GetChildByName(u"text_equipment").Get()->GetVisible());
    EXPECT_EQ(equipment->FindChildMovie(u"place")->FindChildMovie(u"O_O")->GetDefinitionName(), u"Shovel_symbol");
    EXPECT_EQ(GetAchievementsInstance().GetQueue().size(), 2u);
    // Unlike a key, neither find puts an icon into the panel.
    EXPECT_EQ(Panel().IconCount(), 0);
}

TEST_F(BonusStrategyTest, EquipmentNameShorterThanItsPrefixGivesNoPopup) {
    // "EQ" is shorter than the four-character prefix, so no symbol name can be cut from it. The
    // find is still reported, just without a pop-up.
    GetGameData().names.powerUpNames.Insert(SIdName{2, u"EQ"});
    SLevelRecord record = MakeLevel(10, 10);
    record.stageKind = 2;
    HideItem(record, kEquipmentType, 6, 6);
    Load(record);
    DestroyTile(kTileCoversBonus, 6, 6);
    EXPECT_TRUE(GetAchievementsInstance().GetQueue().empty());
    EXPECT_EQ(recorder->Properties(BoardProperty::EquipmentFound).size(), 1u);
}

TEST_F(BonusStrategyTest, FoundPowerUpShowsAtItsCellOnlyBelowTheIconLimit) {
    SLevelRecord record = MakeLevel(10, 10);
    HideItem(record, kFoundPowerUpType, 2, 2);
    HideItem(record, kFoundPowerUpType, 4, 2);
    HideItem(record, kKeyType, 6, 2);
    Equip(std::vector<SIntPair>(8, SIntPair{0, kTntEquipment}));
    Load(record);
    // Also the index at which the next child will stand, which is how the shown power-up is
    // fetched below.
    const int32_t before = world.Screen().GetNumChildren();
    DestroyTile(kTileCoversBonus, 2, 2);
    EXPECT_EQ(world.Screen().GetNumChildren(), before + 1);
    Instance_Movie* shown = DynamicCast<Instance_Movie>(world.Screen().GetChild(before).Get());
    const TPoint<float> cell = BoardTest::GlobalOf(*board, board->GetCell(2, 2)->position);
    EXPECT_FLOAT_EQ(shown->GetX(), cell.x);
    EXPECT_FLOAT_EQ(shown->GetY(), cell.y);
    // Showing the power-up at its cell does not count it as a panel icon; the eight equipped ones
    // remain.
    EXPECT_EQ(Panel().IconCount(), 8);
    // Two more icons fill the panel to its limit of ten.
    Panel().AddIcon(CreatePowerUpIcon(board->GetParentMovie(), 0, kSlotItemType, 0));
    Panel().AddIcon(CreatePowerUpIcon(board->GetParentMovie(), kPowerUpTNT, kTntType, 0));
    ASSERT_EQ(Panel().IconCount(), 10);
    const int32_t full = world.Screen().GetNumChildren();
    DestroyTile(kTileCoversBonus, 4, 2);
    EXPECT_EQ(world.Screen().GetNumChildren(), full);
    // At the limit the item stays hidden: the mark remains 2 and no movie is created.
    EXPECT_EQ(board->GetCell(4, 2)->contentMark, 2);
    DestroyTile(kTileCoversBonus, 6, 2);
    // A key is exempt from the limit. It enters a full panel of ten as the eleventh icon and
    // raises the limit with it.
    EXPECT_EQ(Panel().IconCount(), 11);
    EXPECT_EQ(Bonus().GetMaxIcons(), 11);
}

TEST_F(BonusStrategyTest, PowerUpTileRevealsTheFoundPowerUpInTheBoard) {
    Load(MakeLevel(10, 10));
    DestroyTile(kTileHidesPowerUp, 4, 5);
    Instance_Movie* boardMovie = board->GetBoardMovie().Get();
    // This power-up hangs in the board movie, so its x is compared with the cell's own position;
    // the one found under a covering tile hangs on the screen and needs the global position.
    Instance_Movie* found = DynamicCast<Instance_Movie>(boardMovie->GetChild(boardMovie->GetNumChildren() - 1).Get());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetDefinitionName(), u"icon_tnt");
    EXPECT_FLOAT_EQ(found->GetX(), board->GetCell(4, 5)->position.x);
    EXPECT_EQ(Panel().IconCount(), 0);
    EXPECT_EQ(board->GetCell(4, 5)->contentMark, 0);
}

TEST_F(BonusStrategyTest, RevealedMapPieceOnlyClearsItsCellMark) {
    Load(MakeLevel(10, 10));
    // Set by hand, since the level has no map piece; a mark already 0 would prove nothing.
    board->GetCell(2, 3)->contentMark = 5;
    const int32_t children = world.Screen().GetNumChildren();
    const int32_t where[2] = {2, 3};
    board->SetProperty(BoardProperty::MapPieceRevealed, 1, 0.0f, where);
    EXPECT_EQ(board->GetCell(2, 3)->contentMark, 0);
    EXPECT_EQ(world.Screen().GetNumChildren(), children);
}

TEST_F(BonusStrategyTest, ExitKeyIsHandedOutAtTheKeyExit) {
    SLevelRecord record = MakeLevel(10, 10);
    record.objects.push_back(BoardTest::MakeObject(kExitType, 4, 4, 2, 2));
    Load(record);
    Post(67);
    ASSERT_TRUE(Slot(1));
    // The type is kExitKeyType, though no object of that type is on the board; the exit's presence
    // is enough.
    EXPECT_EQ(Slot(1)->index, kExitKeyType);
    EXPECT_TRUE(Slot(1)->preset);
    EXPECT_EQ(Slot(1)->movie.Get()->GetDefinitionName(), u"keyexit");
    const THolder<CGameObjectBase>& exit = board->gameObjects.back();
    // The exit's position is relative to the board, while the icon's is on the screen, so it is
    // converted first.
    const TPoint<float> at = BoardTest::GlobalOf(*board, exit->position);
    // The key starts its flight to the slot from the exit.
    EXPECT_FLOAT_EQ(Slot(1)->movie.Get()->GetX(), at.x);
    EXPECT_FLOAT_EQ(Slot(1)->movie.Get()->GetY(), at.y);
}

TEST_F(BonusStrategyTest, WhipIsBlockedWhileTheViewMoves) {
    Load(MakeLevel(10, 10));
    Post(BoardProperty::ViewMoveRequested);
    // Exactly one type is blocked, and the end of the move takes it off the list again.
    EXPECT_EQ(Panel().GetBlockedTypes(), std::vector<int32_t>{5});
    Post(BoardProperty::ViewMoveEnded);
    EXPECT_TRUE(Panel().GetBlockedTypes().empty());
}

TEST_F(BonusStrategyTest, UnknownEquipmentTilesAndCellsAreSkipped) {
    // An equipped id no object type carries stands for object type 0, a power-up of no item.
    Equip({{0, 77}});
    Load(MakeLevel(10, 10));
    const THolder<CPowerUpIcon> unknown = Slot(3);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->index, 0);
    EXPECT_EQ(unknown->ItemId(), 0);
    // Pressing the icon and then clicking a cell must neither use it up nor replace it.
    Press(unknown);
    Click(4, 4);
    EXPECT_EQ(Slot(3), unknown);
    // In turn: a tile code past the seven types, a cell off the 10 x 10 board, and a covering tile
    // with no item beneath it.
    DestroyTile(9999, 4, 4);
    DestroyTile(kTileHidesPowerUp, -3, 40);
    DestroyTile(kTileCoversBonus, 4, 4);
    Post(BoardProperty::PowerUpCounterOn, 77, 1.0e30f);
    // NaN has no integer value, and converting it to one is undefined in C++, so it must be caught
    // before it can pick a level.
    Post(BoardProperty::PowerUpUsed, kRifleEquipment, std::numeric_limits<float>::quiet_NaN());
    // The frames give anything the odd properties may have started a chance to run before the
    // icons are counted.
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_EQ(Panel().IconCount(), 1);
}

}  // namespace
