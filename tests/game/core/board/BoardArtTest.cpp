// The demo's board art in package "main": every movie the demo's level data
// and the board name instantiates with the children the board looks for, the
// movies the board waits on stop by themselves, and the effects, sounds and
// mesh the board plays are there; a hole's border pieces draw only their
// rims. The demo levels build with that art.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/sound/FMODManager.h"
#include "engine/render/texture/TextureLoader.h"
#include "engine/render/texture/TextureTestSupport.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/media/ResourceMesh.h"
#include "engine/scene/particles/EffectTemplateLibrary.h"
#include "engine/scene/text/Instance_Text.h"
#include "game/core/board/BoardTestSupport.h"
#include "game/core/board/DemoBoardArt.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/framework/AnimName.h"

namespace BoardTest {
namespace {

using TarnEngine::DynamicCast;
using TarnEngine::FromUtf8;
using TarnEngine::Instance_Image;
using TarnEngine::Instance_Text;
using TarnEngine::ToUtf8;

// Puts the demo's real art and level data behind a world in which single movies or whole boards
// can be made.
class BoardArtTest : public testing::Test {
protected:
    // ASSERT macros cannot be used in a constructor, so the result of loading is kept and each
    // test that needs the art asserts it first.
    BoardArtTest() {
        loaded = art.Load();
        // Overwrites the shared level data that lookups such as GetChipType and FindLevel read.
        // The members are built before this body runs, so the demo's data replaces whatever was
        // there by then.
        GetLevelData() = ReadDemoLevelData();
    }

    // A fresh instance of the definition on the screen movie; null when there is none.
    Instance_Movie* Make(const WString& definition) {
        // A new name for each instance lets any number of them stand on the screen side by side.
        return DynamicCast<Instance_Movie>(world.Screen().CreateInstance(definition, MakeAnimName()).Get());
    }

    // Plays the movie for two seconds of frames.
    void PlayFor2Seconds(Instance_Movie& movie) {
        // The movie is started explicitly, so a movie that is at rest afterwards stopped by
        // itself. The updates go through the root, 60 steps of 1/30 second, and so advance the
        // whole scene.
        movie.SetPlaying(true);
        for (int step = 0; step < 60; ++step) world.ui.GetRoot()->Update(1.0f / 30.0f);
    }

    // The art keeps to the order of these members: it is constructed from the file manager and
    // must therefore be declared after it.
    TarnEngine::FileSystemManager files;
    BoardWorld world;
    DemoBoardArt art{files};
    bool loaded = false;
};

TEST_F(BoardArtTest, EveryPieceOfTheDemoLevelDataHasItsMovies) {
    ASSERT_TRUE(loaded);
    const SLevelData& data = GetLevelData();
    // The list at the end of this test goes up to kind 23, which needs at least 24 entries.
    ASSERT_GE(data.chipTypes.size(), 24u);
    std::vector<WString> names;
    // Loops over pointers so that the tables are not copied. A type with an empty movie name is
    // allowed and adds nothing.
    for (const auto* table : {&data.backgroundTypes, &data.tileTypes, &data.chipTypes, &data.objectTypes}) {
        for (const SPieceType& type : *table) {
            if (!type.movie.empty()) names.push_back(type.movie);
        }
    }
    for (const SPieceType& tile : data.tileTypes) {
        if (!tile.label.empty()) names.push_back(tile.label);
        // A tile's altMovie is a prefix for four movies, one for each side, numbered 1 to 4. The
        // test for an empty prefix sits in the loop condition, so such a tile adds none.
        for (int side = 1; side <= 4 && !tile.altMovie.empty(); ++side) {
            names.push_back(tile.altMovie + IntToString(side));
        }
    }
    for (const WString& name : names) {
        SCOPED_TRACE(ToUtf8(name));
        EXPECT_NE(Make(name), nullptr);
    }
    // The kinds environment 0 plays with, the coin, the wild and match-all looks and the refill kind.
    for (int32_t kind : {1, 2, 3, 4, 5, 6, 8, 9, 12, 13, 23}) {
        SCOPED_TRACE(kind);
        EXPECT_NE(Make(GetChipType(kind).movie), nullptr);
    }
}

TEST_F(BoardArtTest, TheBoardsNamedMoviesHoldTheChildrenItLooksFor) {
    ASSERT_TRUE(loaded);
    for (const char16_t* name : {u"explosive", u"crossfire", u"chip_light_up_down", u"chip_light_right_left",
                                 u"chip_match_all", u"multiplayer_piece", u"multiplayer_wild", u"explosive_1",
                                 u"explosive_2", u"explosive_3", u"wind", u"AnimatedText", u"chip_match",
                                 u"tile_art", u"tile_zoloto", u"tile_1", u"HightLightAnim"}) {
        SCOPED_TRACE(ToUtf8(name));
        EXPECT_NE(Make(name), nullptr);
    }
    // A child that is missing would only show when the board reaches for it, so existence of the
    // movie alone is not enough for those checked from here on.
    Instance_Movie* explosive = Make(u"explosive");
    ASSERT_NE(explosive, nullptr);
    EXPECT_NE(explosive->FindChildMovie(u"particle_1"), nullptr);
    EXPECT_NE(explosive->FindChildMovie(u"particle_2"), nullptr);
    for (const char16_t* name : {u"multiplayer_piece", u"multiplayer_wild"}) {
        Instance_Movie* overlay = Make(name);
        ASSERT_NE(overlay, nullptr);
        // The cast matters as much as the name: a child called text that is not a text instance
        // gives null as well.
        EXPECT_NE(DynamicCast<Instance_Text>(overlay->GetChildByName(u"text").Get()), nullptr) << ToUtf8(name);
    }
    Instance_Movie* banner = Make(u"AnimatedText");
    ASSERT_NE(banner, nullptr);
    for (const char16_t* line : {u"Text1", u"Text2"}) {
        // The banner is nested two deep: Text1 and Text2 are movies, and each holds the actual
        // text instance under the name Text.
        Instance_Movie* holder = banner->FindChildMovie(line);
        ASSERT_NE(holder, nullptr) << ToUtf8(line);
        EXPECT_NE(DynamicCast<Instance_Text>(holder->GetChildByName(u"Text").Get()), nullptr) << ToUtf8(line);
    }
    const SPieceType& boss = GetObjectType(0);
    Instance_Movie* bossMovie = Make(boss.movie);
    ASSERT_NE(bossMovie, nullptr);
    EXPECT_TRUE(bossMovie->GetNamedChild(u"BossRed"));
    for (const char16_t* piece : {u"tile_art", u"tile_zoloto", u"tile_1"}) {
        Instance_Movie* movie = Make(piece);
        ASSERT_NE(movie, nullptr);
        EXPECT_NE(DynamicCast<Instance_Image>(movie->GetChildByName(u"picture").Get()), nullptr) << ToUtf8(piece);
    }
    // Created by a file name instead of a movie definition, this has to come back as an image.
    EXPECT_NE(DynamicCast<Instance_Image>(world.Screen().CreateInstance(u"renderTexture.png", u"flat").Get()), nullptr);
    TarnEngine::Ref<TarnEngine::ResourceMesh> mesh(new TarnEngine::ResourceMesh(u"wer1.md5mesh"));
    EXPECT_TRUE(mesh->Load());
}

TEST_F(BoardArtTest, TheHardTileWaitsOnEachDamageFrameAndWaitedMoviesStopByThemselves) {
    ASSERT_TRUE(loaded);
    const SPieceType& hard = GetTileType(3);
    EXPECT_EQ(hard.kindValue, 3.0f);
    Instance_Movie* tile = Make(hard.movie);
    ASSERT_NE(tile, nullptr);
    // The tile has to be at rest on creation, since its four frames are states to be picked one at
    // a time and not an animation to run through.
    EXPECT_EQ(tile->GetNumFrames(), 4);
    EXPECT_FALSE(tile->GetPlaying());
    for (const WString& name : {hard.label, WString(u"chip_match"), WString(u"explosive_1"), WString(u"explosive_2"),
                                WString(u"explosive_3"), WString(u"AnimatedText")}) {
        SCOPED_TRACE(ToUtf8(name));
        Instance_Movie* movie = Make(name);
        ASSERT_NE(movie, nullptr);
        // Two seconds is the most these movies may take; a longer or looping one would still be
        // playing.
        PlayFor2Seconds(*movie);
        EXPECT_FALSE(movie->GetPlaying());
        // Frames count from 0, so a movie of 10 frames ends on frame 9.
        EXPECT_EQ(movie->GetFrame(), movie->GetNumFrames() - 1);
    }
    // The counterpart to the loop above: the wind has to keep playing through the same two
    // seconds, as it blows for as long as the board moves.
    Instance_Movie* wind = Make(u"wind");
    ASSERT_NE(wind, nullptr);
    PlayFor2Seconds(*wind);
    EXPECT_TRUE(wind->GetPlaying());
}

TEST_F(BoardArtTest, TheEffectsAndSoundsTheBoardPlaysAreDefined) {
    ASSERT_TRUE(loaded);
    TarnEngine::Effects::EffectTemplateLibrary effects;
    std::vector<WString> names = {u"map_upgr", u"map_upgr_2", u"map_upgr_4", u"4x_explode",
                                  u"splash", u"explosive_1", u"explosive_2"};
    for (const SPieceType& tile : GetLevelData().tileTypes) {
        // A tile type's label2 names an effect, whereas its label names a movie.
        if (!tile.label2.empty()) names.push_back(tile.label2);
    }
    for (const WString& name : names) {
        // An effect counts as present if the library already knows it or can load it now.
        EXPECT_TRUE(effects.HasEffect(name) || effects.LoadEffect(name, false)) << ToUtf8(name);
    }

    TarnEngine::FMODManager sounds;
    // Only the definitions are looked up, so sound is turned off before the manager is
    // initialized.
    sounds.SetEnabled(false);
    ASSERT_TRUE(sounds.Initialize(8));
    ASSERT_TRUE(sounds.LoadDefinitions());
    for (const char16_t* name :
         {u"Piece Selection", u"Piece move 2", u"wrong move 2", u"Create Explosive2", u"Create Explosive4",
          u"Create ExplosiveHV", u"Create CrossFire", u"Create MatchAll", u"Sand Tile broken", u"Grass Tile broken",
          u"Dry Tile broken", u"Snow Tile broken", u"Stone Tile broken", u"Casing tile broken",
          u"Power up-Wind Storm", u"Wind1", u"Wind2", u"Wind3", u"Wind4", u"Wind5", u"BossFree", u"Habitat get"}) {
        EXPECT_TRUE(sounds.IsDefined(name)) << ToUtf8(name);
    }
}

// A border piece lines the hole along the ground it meets, within 12 of its 72 pixels of each edge; the
// rest of the hole, where the player sees the screen behind the board, stays clear.
TEST_F(BoardArtTest, EachHoleBorderPieceDrawsOnlyItsRims) {
    for (int number = 1; number <= 17; ++number) {
        SCOPED_TRACE(number);
        const WString name = u"main\\board\\hole_border_" + IntToString(number) + u".png";
        const TarnEngine::Ref<TarnEngine::ImageTest::PixelTexture> picture(
            new TarnEngine::ImageTest::PixelTexture(name, TarnEngine::ITextureLoader::GetRecreater()));
        ASSERT_TRUE(picture->Load());
        // The bounds of the loops below rest on this size: 72 less a rim of 12 is 60, which leaves
        // columns and rows 12 to 59 to look at.
        ASSERT_EQ(picture->Width(), 72);
        int drawn = 0;
        for (int y = 12; y < 60; ++y) {
            // Index 3 is the alpha value. The pixels are counted instead of checked singly, so a
            // wrong picture gives one failure with the number of pixels and not up to 2304 of
            // them.
            for (int x = 12; x < 60; ++x) drawn += picture->Pixel(x, y)[3] != 0;
        }
        EXPECT_EQ(drawn, 0) << "pixels drawn inside the rims";
    }
}

TEST_F(BoardArtTest, TheDemoLevelsBuildWithThePackageArt) {
    ASSERT_TRUE(loaded);
    const int32_t kinds[] = {2, 3, 6, 9, 13};
    // Neighbours in a row are one step apart in the list and neighbours in a column two, so no two
    // touching chips are alike and the board starts without matches. Row 0 begins 2, 3, 6, 9, 13
    // and row 1 begins 6, 9, 13, 2, 3. The list is captured by reference, so this rule is usable
    // only while the test body runs.
    world.rules->pickKind = [&kinds](int32_t column, int32_t row) { return kinds[(column + 2 * row) % 5]; };
    // The boss on each, and on the first level the blueprint hidden under its crate.
    const struct {
        const char16_t* name;
        size_t objects;
    } levels[] = {{u"Stage1_1", 2}, {u"Stage1_2", 1}, {u"TileTest_1", 1}};
    for (const auto& [name, objects] : levels) {
        SCOPED_TRACE(ToUtf8(name));
        const SLevelRecord* level = FindLevel(name);
        ASSERT_NE(level, nullptr);
        THolder<CMatchBoard> board = world.Load(*level);
        ASSERT_EQ(board->GetCells().size(), static_cast<size_t>(level->rows * level->columns));
        for (const THolder<CCellBase>& cell : board->GetCells()) {
            // A code of zero or less means the cell has no ground, and such a cell needs neither a
            // tile movie nor a chip.
            if (cell->GetBottomTileCode() <= 0) continue;
            EXPECT_TRUE(cell->tiles.front()->movie) << cell->column << "," << cell->row;
            // Asserted because the next line reads through the chip.
            ASSERT_TRUE(cell->object) << cell->column << "," << cell->row;
            EXPECT_TRUE(cell->object->movie) << cell->column << "," << cell->row;
        }
        ASSERT_EQ(board->gameObjects.size(), objects);
        for (const THolder<CGameObjectBase>& object : board->gameObjects) EXPECT_TRUE(object->movie);
        // All three levels load into the same world, so each board is cleared before the next one
        // is built.
        board->Clear();
    }
    // The test level's hard tiles.
    const SLevelRecord* tiles = FindLevel(u"TileTest_1");
    ASSERT_NE(tiles, nullptr);
    // Code 3 is the tile type whose damage frames are checked above, which ties that check to a
    // tile a level really uses.
    EXPECT_EQ(GetLevelCell(*tiles, 0, 0).tileCode, 3);
}

}  // namespace
}  // namespace BoardTest
