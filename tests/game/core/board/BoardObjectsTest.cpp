// Board pieces: cells, chips, tiles and their movies, the grouping of chip
// movies by kind, the numbered and border movies, and the builder that turns
// a chip into a special chip (heard on the mixer's no-sound output).

#include "game/core/board/BoardObjects.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/core/sound/SoundTestSupport.h"
#include "engine/platform/CRandom.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/text/Instance_Text.h"
#include "game/core/board/BoardTestSupport.h"
#include "game/core/framework/AnimName.h"

namespace BoardTest {
namespace {

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Text;
using TarnEngine::ToUtf8;

// Offers two empty movies as layers, one for the board and one for effects, because the functions
// that create chips and cells take both.
class BoardObjectsTest : public testing::Test {
protected:
    BoardObjectsTest() {
        world.ImportPlainMovies();
        board = world.Screen().CreateEmptyChild(u"board");
        effects = world.Screen().CreateEmptyChild(u"effects");
    }

    BoardWorld world;
    // The screen owns both layers; these references do not keep them alive.
    WeakRef<Instance_Movie> board;
    WeakRef<Instance_Movie> effects;
};

TEST_F(BoardObjectsTest, AnimNamesCountUpAndNeverRepeat) {
    const WString first = MakeAnimName();
    // The counter is shared by the whole program, so its start depends on what ran before. stoi
    // reads the leading digits only, so a first name of 12Anim gives 12 and the names after it are
    // expected to be 13Anim, 14Anim and so on.
    const int number = std::stoi(ToUtf8(first));
    EXPECT_EQ(first, TarnEngine::WString::Format(u"%dAnim", number));
    std::set<WString> names{first};
    for (int i = 1; i <= 100; ++i) {
        const WString name = MakeAnimName();
        EXPECT_EQ(name, TarnEngine::WString::Format(u"%dAnim", number + i));
        EXPECT_TRUE(names.insert(name).second);
    }
}

// Each chip movie sits in a container for its kind, and the container sits in the parent passed
// in. The containers are remembered between calls, but only for the parent used last.
TEST_F(BoardObjectsTest, ChipMoviesOfOneKindShareAContainerUnderTheLatestParent) {
    const WeakRef<Instance_Movie> a = CreateChipMovie(2, board);
    const WeakRef<Instance_Movie> b = CreateChipMovie(2, board);
    const WeakRef<Instance_Movie> c = CreateChipMovie(3, board);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetDefinitionName(), u"chip_2");
    EXPECT_EQ(a->GetParent().Get(), b->GetParent().Get());
    EXPECT_NE(a->GetParent().Get(), c->GetParent().Get());
    EXPECT_EQ(a->GetParent()->GetParent().Get(), board.Get());
    // Three chips of two kinds make two containers, and the parent's children are those containers
    // and not the chips.
    EXPECT_EQ(board->GetNumChildren(), 2);
    // Another parent starts its own containers; coming back starts new ones again.
    const WeakRef<Instance_Movie> d = CreateChipMovie(2, effects);
    EXPECT_EQ(d->GetParent()->GetParent().Get(), effects.Get());
    // Returning to the first parent does not find the old container of kind 2 again. A third one
    // appears beside the two from before, so switching parents back and forth keeps adding
    // containers.
    const WeakRef<Instance_Movie> e = CreateChipMovie(2, board);
    EXPECT_NE(e->GetParent().Get(), a->GetParent().Get());
    EXPECT_EQ(board->GetNumChildren(), 3);
    // A deleted container is made again.
    Instance_Movie* container = e->GetParent().Get();
    container->Delete();
    // The update makes the deleted container really go. The remembered reference to it is then
    // dead, and the next chip must not be put into it.
    board->Update(0.01f);
    const WeakRef<Instance_Movie> f = CreateChipMovie(2, board);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetParent()->GetParent().Get(), board.Get());
    // A kind without a definition has no movie.
    GetLevelData().chipTypes[6].movie.clear();
    EXPECT_TRUE(CreateChipMovie(6, board).IsNull());
    EXPECT_TRUE(CreateChipMovie(99, board).IsNull());
}

TEST_F(BoardObjectsTest, PiecesTakeTheirTypeRecordAndChipsOfAttribute12LiveInTheEffectLayer) {
    const THolder<CChipBase> plain = CreateChip(board, effects, 9);
    EXPECT_EQ(plain->kind, 9);
    // The chip points at the entry in the level data and has no copy of it, so the table has to
    // stay in place for as long as chips exist.
    EXPECT_EQ(plain->typeRecord, &GetLevelData().chipTypes[9]);
    EXPECT_EQ(plain->movie->GetParent()->GetParent().Get(), board.Get());
    const THolder<CChipBase> raised = CreateChip(board, effects, kEffectLayerKind);
    EXPECT_TRUE(raised->HasAttribute(kAttrInEffectLayer));
    // The same two layers are passed as for the plain chip; the attribute alone decides that this
    // movie goes under the effect layer.
    EXPECT_EQ(raised->movie->GetParent()->GetParent().Get(), effects.Get());

    const THolder<CTileBase> cage = CreateTile(board, kTileCage);
    EXPECT_EQ(cage->kind, kTileCage);
    EXPECT_FLOAT_EQ(cage->hitCount, 1.0f);
    EXPECT_TRUE(cage->HasAttribute(kAttrHoldsBoss));
    // The front of the render order is drawn first, so the tile lies behind everything else on the
    // board.
    EXPECT_EQ(board->GetRenderOrder().front(), cage->movie.Get());
    // Even a tile of no kind yields an object, so callers have to test its movie and not the tile.
    const THolder<CTileBase> hole = CreateTile(board, kTileNone);
    EXPECT_TRUE(hole->movie.IsNull());
}

// Values a type record may list beyond the game's own numbers are kept as
// faithfully as those within them, and each value stands apart.
TEST(AttributeSetTest, ValuesInAndBeyondTheGamesNumbersAddAndRemoveAlone) {
    // Chosen around the edges of 32 and 64 bits. If values were wrapped to 64 bits, 64 would be
    // taken for 0 and -1 for 63; wrapped to 32 bits, 33 would be taken for 1.
    const int32_t values[] = {0, 33, 63, 64, 100, -1, INT32_MIN, INT32_MAX};
    CAttributeTemplate<ChipAttribute> set;
    set.AddAttributes(std::vector<int32_t>(std::begin(values), std::end(values)));
    set.AddAttribute(static_cast<ChipAttribute>(100));  // twice: still one value
    for (int32_t value : values) EXPECT_TRUE(set.HasAttribute(static_cast<ChipAttribute>(value))) << value;
    // None of these was added. They are what a wrapped value would be mistaken for, or would be
    // mistaken itself: 33 and 65 fall on 1, and -2 falls on 62.
    for (int32_t value : {1, 62, 65, -2}) EXPECT_FALSE(set.HasAttribute(static_cast<ChipAttribute>(value))) << value;
    for (int32_t removed : values) {
        set.RemoveAttribute(static_cast<ChipAttribute>(removed));
        EXPECT_FALSE(set.HasAttribute(static_cast<ChipAttribute>(removed))) << removed;
        // Values are removed in list order, so those before the current one are already gone and
        // those behind it must still be there. Removing 63, for example, expects 0 and 33 absent
        // and 64 onwards present.
        bool after = false;
        for (int32_t value : values) {
            if (value == removed) {
                after = true;
                continue;
            }
            EXPECT_EQ(set.HasAttribute(static_cast<ChipAttribute>(value)), after) << removed << " " << value;
        }
    }
}

TEST_F(BoardObjectsTest, SpecialAttributesAreTheLooksThatClearMore) {
    const THolder<CChipBase> chip = CreateChip(board, effects, 2);
    EXPECT_FALSE(chip->HasSpecialAttribute());
    // All three are put on one chip, so neither one of them nor the three together may count as
    // special.
    for (ChipAttribute attribute : {kAttrWild, kAttrExplosive, kAttrHitBySpecial}) chip->AddAttribute(attribute);
    EXPECT_FALSE(chip->HasSpecialAttribute());
    for (ChipAttribute attribute : {kAttrCrossfire, kAttrMultiplier, kAttrMatchAll, kAttrExplosiveLarge,
                                    kAttrExplosiveFourWay, kAttrLineBlastHorizontal, kAttrLineBlastVertical}) {
        // A fresh chip for each attribute, so that every one has to be enough by itself.
        const THolder<CChipBase> special = CreateChip(board, effects, 2);
        special->AddAttribute(attribute);
        EXPECT_TRUE(special->HasSpecialAttribute()) << attribute;
    }
}

TEST_F(BoardObjectsTest, CellsCarryTheirChipsMoviesAlongAndShowOrHideThem) {
    const THolder<CCellBase> cell = CreateCell(board, effects, 64.0f, 128.0f, {kTileGround, 3}, 1, 2);
    const THolder<CCellBase> other = CreateCell(board, effects, 0.0f, 0.0f, {kTileGround, 9}, 0, 0);
    // The key is the first coordinate times 10000 plus the second, so 1 and 2 give 10002.
    EXPECT_EQ(cell->GetKey(), 10002);
    EXPECT_EQ(cell->contentMark, 1);
    Instance_Movie* chip = cell->object->movie.Get();
    Instance_Movie* tile = cell->tiles.front()->movie.Get();
    EXPECT_EQ(chip->GetPosition(), (TPoint<float>{64.0f, 128.0f}));
    cell->SetPosition(10.0f, 20.0f);
    EXPECT_EQ(chip->GetPosition(), (TPoint<float>{10.0f, 20.0f}));
    EXPECT_EQ(tile->GetPosition(), (TPoint<float>{10.0f, 20.0f}));

    // Swapping exchanges the chips only; setting one moves its movie over.
    cell->SwapObject(*other);
    EXPECT_EQ(other->object->kind, 3);
    EXPECT_EQ(chip->GetPosition(), (TPoint<float>{10.0f, 20.0f}));
    other->SetObject(other->object);
    EXPECT_EQ(chip->GetPosition(), (TPoint<float>{0.0f, 0.0f}));

    Instance_Movie* lock = world.Screen().CreateEmptyChild(u"lock").Get();
    // Attached twice on purpose: the single detach at the end has to leave the list empty.
    other->AttachMovie(lock);
    other->AttachMovie(lock);
    // SetShown hides the cell's chip and leaves attached movies alone, whereas SetVisible below
    // hides both. Either one makes the cell inactive.
    other->SetShown(false);
    EXPECT_FALSE(chip->GetVisible());
    EXPECT_FALSE(other->IsActive());
    EXPECT_TRUE(lock->GetVisible());
    // Shown is restored first, so that what follows is due to SetVisible alone.
    other->SetShown(true);
    other->SetVisible(false);
    EXPECT_FALSE(lock->GetVisible());
    EXPECT_FALSE(chip->GetVisible());
    EXPECT_FALSE(other->IsActive());
    other->DetachMovie(lock);
    EXPECT_TRUE(other->attachedMovies.empty());
}

TEST_F(BoardObjectsTest, ACellWithoutGroundIsNeverActiveAndIgnoresSetShown) {
    const THolder<CCellBase> hole = CreateCell(board, effects, 0.0f, 0.0f, {kTileNone, 0}, 0, 0);
    // A cell without ground is marked -1, where the cell with a chip in the test above has 1.
    EXPECT_EQ(hole->contentMark, -1);
    EXPECT_FALSE(hole->object);
    EXPECT_FALSE(hole->IsActive());
    hole->SetShown(false);
    // The flag keeps its value because the call is ignored. For such a cell shown therefore says
    // nothing, and IsActive is the one to ask.
    EXPECT_TRUE(hole->shown);
}

TEST_F(BoardObjectsTest, APieceDeletesItsMovieWhenItGoes) {
    THolder<CChipBase> chip = CreateChip(board, effects, 2);
    const WeakRef<Instance_Movie> chipMovie = chip->movie;
    Instance_Movie* container = chipMovie->GetParent().Get();
    // Dropping the last handle destroys the chip, which deletes its movie. The weak reference
    // turns null once the container has been updated.
    chip = {};
    container->Update(0.01f);
    EXPECT_TRUE(chipMovie.IsNull());

    THolder<CTileBase> tile = CreateTile(board, kTileGround);
    // The name is copied while the tile still exists, since afterwards there is no movie left to
    // ask.
    const WString tileName = tile->movie->GetName();
    tile = {};
    // No update is needed here: a deleted movie can no longer be found by name at once, though the
    // object itself goes later.
    EXPECT_FALSE(board->HasChildNamed(tileName));
}

TEST_F(BoardObjectsTest, BorderAndNumberedMoviesAreDrawnAtTheBack) {
    // Only br7 and edge2 are defined, so the numbers 8 and 3 asked for at the end have no movie
    // and must give null.
    world.Import(TarnEngine::Testing::MovieXml("br7", 1, 30, "") + TarnEngine::Testing::MovieXml("edge2", 1, 30, ""));
    // Gives the board something to draw, so that being at the back means something for the pieces
    // that follow.
    CreateChip(board, effects, 2);
    const WeakRef<Instance_Movie> border = CreateBorderPiece(7, board);
    ASSERT_TRUE(border);
    EXPECT_EQ(border->GetDefinitionName(), u"br7");
    // 0.890625 is 57 / 64, which a float holds exactly.
    EXPECT_FLOAT_EQ(border->GetScaleX(), 0.890625f);
    EXPECT_FLOAT_EQ(border->GetScaleY(), 0.890625f);
    EXPECT_EQ(board->GetRenderOrder().front(), border.Get());
    const WeakRef<Instance_Movie> edge = CreateNumberedMovie(u"edge", 2, board);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->GetDefinitionName(), u"edge2");
    // Each new piece goes behind the ones before it, so the edge now takes the place the border
    // had.
    EXPECT_EQ(board->GetRenderOrder().front(), edge.Get());
    EXPECT_TRUE(CreateNumberedMovie(u"edge", 3, board).IsNull());
    EXPECT_TRUE(CreateBorderPiece(8, board).IsNull());
}

// --- The special-chip builder ---

// The builder on a board of its own, with the mixer on its no-sound output.
class SpecialChipTest : public TarnEngine::Testing::SoundManagerTest {
protected:
    // One tone serves all five names, because the tests look at which sounds play and not at what
    // is heard. The sounds are defined before any chip is built, so that each can be found when it
    // is asked for.
    SpecialChipTest() {
        WriteSound("tone.wav", kTick * 100);
        std::string sounds;
        for (const char* name : {"Create Explosive2", "Create Explosive4", "Create ExplosiveHV", "Create CrossFire",
                                 "Create MatchAll"}) {
            sounds += std::string("<Sound name=\"") + name + "\" source=\"tone.wav\"/>";
        }
        EXPECT_TRUE(Define(sounds));
        world.ImportPlainMovies();
        level = MakeLevel(2, 2);
        board = world.Load(level, {THolder<IBoardStrategy>(recorder)});
        // Loading the board reports events of its own; they are dropped so that a test sees only
        // what it causes.
        recorder->events.clear();
    }
    // Clears the board while the world it was loaded into still exists.
    ~SpecialChipTest() override { board->Clear(); }

    // Sounds go on playing from one step to the next, so a caller who wants only the new ones
    // stops all sounds first.
    std::vector<std::string> Playing() {
        std::vector<WeakRef<TarnEngine::ISound>> playing;
        sounds.FindSounds(u"default", playing);
        std::vector<std::string> names;
        for (const WeakRef<TarnEngine::ISound>& sound : playing) names.push_back(ToUtf8(sound->GetName()));
        return names;
    }
    // The text of the overlay's "text" child.
    static std::string OverlayText(const CChipBase& chip, const char16_t* overlay) {
        Instance_Movie* movie = chip.movie->FindChildMovie(overlay);
        auto* text = movie ? DynamicCast<Instance_Text>(movie->GetChildByName(u"text").Get()) : nullptr;
        return text ? ToUtf8(text->GetText()) : "(none)";
    }

    BoardWorld world;
    SLevelRecord level;
    // Shared with the board as its strategy, so events the board reports can be read through this
    // handle.
    THolder<RecordingStrategy> recorder{new RecordingStrategy};
    THolder<CMatchBoard> board;
};

TEST_F(SpecialChipTest, EachSpecialAttributeGivesItsOverlayAndSound) {
    // The look is the definition of the chip's new movie and the kind is the chip's kind
    // afterwards. They are listed apart because they need not agree.
    struct Case {
        ChipAttribute attribute;
        const char16_t* overlay;  // null: none
        std::vector<std::string> sounds;
        const char16_t* look;
        int32_t kind;
    };
    // Every case starts from kind 3. A wild chip takes the look of chip_1 but stays kind 3, while
    // match-all changes look and kind together. The last case is the control: the movie is still
    // replaced, but there is no overlay and no sound.
    const Case cases[] = {
        {kAttrExplosiveLarge, u"explosive", {"Create Explosive2"}, u"chip_3", 3},
        {kAttrExplosiveFourWay, u"explosive", {"Create Explosive4"}, u"chip_3", 3},
        {kAttrLineBlastVertical, u"chip_light_up_down", {"Create ExplosiveHV"}, u"chip_3", 3},
        {kAttrLineBlastHorizontal, u"chip_light_right_left", {"Create ExplosiveHV"}, u"chip_3", 3},
        {kAttrExplosive, u"explosive", {}, u"chip_3", 3},
        {kAttrCrossfire, u"crossfire", {"Create CrossFire"}, u"chip_3", 3},
        {kAttrMultiplier, u"multiplayer_piece", {}, u"chip_3", 3},
        {kAttrWild, u"multiplayer_wild", {}, u"chip_1", 3},
        {kAttrMatchAll, u"chip_match_all", {"Create MatchAll"}, u"chip_4", kMatchAllKind},
        {kAttrNotSwappable, nullptr, {}, u"chip_3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        sounds.StopAll();
        const THolder<CCellBase> cell = board->GetCell(1, 1);
        // A new chip for each case, because attributes add up and a match-all chip accepts no
        // further change.
        cell->SetObject(CreateChip(board->GetBoardMovie(), board->GetEffectMovie(), 3));
        CChipBase& chip = *cell->object;
        const WeakRef<Instance_Movie> old = chip.movie;
        // The name and the container are noted before CreateMovie replaces the movie, as they are
        // needed to show that the old one is gone.
        const WString oldName = old->GetName();
        Instance_Movie* oldContainer = old->GetParent().Get();
        chip.CreateMovie(*board, c.attribute);
        ASSERT_TRUE(chip.movie);
        EXPECT_NE(chip.movie.Get(), old.Get());
        EXPECT_FALSE(oldContainer->HasChildNamed(oldName));
        EXPECT_EQ(chip.movie->GetDefinitionName(), c.look);
        // The new movie has to take over the old one's place, or the chip would jump when it turns
        // special.
        EXPECT_EQ(chip.movie->GetPosition(), cell->position);
        EXPECT_EQ(chip.movie->GetNumChildren(), c.overlay ? 1 : 0);
        if (c.overlay) {
            EXPECT_NE(chip.movie->FindChildMovie(c.overlay), nullptr);
        }
        EXPECT_EQ(Playing(), c.sounds);
        EXPECT_EQ(chip.kind, c.kind);
        EXPECT_TRUE(chip.HasAttribute(c.attribute));
    }
}

TEST_F(SpecialChipTest, AMatchAllChipStaysAsItIs) {
    THolder<CChipBase> chip = CreateChip(board->GetBoardMovie(), board->GetEffectMovie(), 3);
    chip->CreateMovie(*board, kAttrMatchAll);
    const WeakRef<Instance_Movie> movie = chip->movie;
    // Silences the sound of the first conversion, so that anything playing in the loop would come
    // from a refused one.
    sounds.StopAll();
    for (ChipAttribute attribute : {kAttrExplosive, kAttrWild, kAttrMatchAll}) {
        chip->CreateMovie(*board, attribute);
        EXPECT_EQ(chip->movie.Get(), movie.Get());
        EXPECT_EQ(chip->kind, kMatchAllKind);
        EXPECT_TRUE(Playing().empty());
    }
    // The refusal comes before the attribute is recorded, so the chip is not left with an
    // attribute its look does not show.
    EXPECT_FALSE(chip->HasAttribute(kAttrExplosive));
}

TEST_F(SpecialChipTest, AMultiplierShowsTheMultiplierPropertyAndUsesItUp) {
    board->SetProperty(BoardProperty::ChipMultiplier, 0, 3.7f);
    // Setting the property is an event too and would otherwise stand before the one expected
    // below.
    recorder->events.clear();
    THolder<CChipBase> chip = CreateChip(board->GetBoardMovie(), board->GetEffectMovie(), 3);
    chip->CreateMovie(*board, kAttrMultiplier);
    // The value is cut and not rounded: 3.7 shows as x3, where rounding would give x4.
    EXPECT_EQ(OverlayText(*chip, u"multiplayer_piece"), "x3");
    // Building the chip resets the property to 0, so the value serves one chip only. The strategy
    // hears of it through exactly one event.
    EXPECT_FLOAT_EQ(board->GetProperty(BoardProperty::ChipMultiplier), 0.0f);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"Property 52 arg 0 value 0 at 0,0"}));
}

TEST_F(SpecialChipTest, AWildChipShowsTwoOrThreeAndClearsKind7) {
    TarnEngine::Platform::CrtSrand(1);
    std::set<std::string> texts;
    // Twenty chips give both texts the chance to turn up, and the fixed seed makes the draws the
    // same on each run, so the outcome does not depend on luck.
    for (int i = 0; i < 20; ++i) {
        THolder<CChipBase> chip = CreateChip(board->GetBoardMovie(), board->GetEffectMovie(), 9);
        chip->CreateMovie(*board, kAttrWild);
        texts.insert(OverlayText(*chip, u"multiplayer_wild"));
        // The kind to be cleared is held in targetKind, and the chip's own kind stays 9.
        EXPECT_EQ(chip->targetKind, kWildTargetKind);
        EXPECT_EQ(chip->kind, 9);
    }
    EXPECT_EQ(texts, (std::set<std::string>{"x2", "x3"}));
}

}  // namespace
}  // namespace BoardTest
