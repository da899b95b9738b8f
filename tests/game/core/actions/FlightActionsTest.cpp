/*
 * Drives the timed actions that move, fade, scale and spin movies by stepping an action worker
 * with chosen amounts of time, then reads the movies back. The plain flights and the turning image
 * run on a bare CActionWorker, while the others are added to a board built from a small level,
 * which is an action worker itself. A finished action is often given one more update of zero
 * length, so that its clean-up runs without time passing. Deleted movies leave their parent when
 * that parent is next updated, so child counts are taken after such an update.
 */
#include "game/core/actions/FlightActions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/CRandom.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/media/MeshModel.h"
#include "engine/scene/SceneTestSupport.h"
#include "game/core/board/BoardTestSupport.h"

using namespace BoardTest;
using TarnEngine::Testing::MovieXml;
using TarnEngine::Testing::TrackXml;

namespace {

using Point = TPoint<float>;

// Shares one world among a test's movies and boards, and keeps a handle to each board loaded so
// that the destructor can clear it.
class FlightActionsTest : public ::testing::Test {
protected:
    // The fixed seed makes effects that draw random numbers behave the same on each run. The
    // definitions imported here are looked up by name: explosive_3 by the boom test, wind by the
    // wind test, and boss with its child BossRed by the capture test.
    FlightActionsTest() {
        TarnEngine::Platform::CrtSrand(1);
        world.ImportPlainMovies();
        world.Import(MovieXml("explosive_3", 10, 30, "") + MovieXml("wind", 1, 30, "") +
                     MovieXml("boss", 1, 30, TrackXml("BossRed", "slot", 0, 1)));
    }

    // Runs the board's actions for the seconds in steps of dt.
    void Run(CMatchBoard& board, float seconds, float dt = 0.05f) {
        // The slack of 1e-4 absorbs rounding in the repeated float additions. Without it a sum
        // ending just below the target would run one step too many; 3 seconds at 0.05 is meant to
        // be 60 steps. The qualified call runs the worker's own Update even if the board overrides
        // it.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) board.CActionWorker::Update(dt);
    }

    Instance_Movie* NewMovie(const char16_t* name) { return world.Screen().CreateEmptyChild(name).Get(); }

    // Running actions hold their board: the board is cleared when the test ends, as its screen does.
    THolder<CMatchBoard> Load(const SLevelRecord& level) { return boards.emplace_back(world.Load(level)); }
    // The destructor body runs before the members are destroyed, so the boards are cleared while
    // the world and its screen still exist.
    ~FlightActionsTest() override {
        for (const THolder<CMatchBoard>& board : boards) board->Clear();
    }

    BoardWorld world;
    // Declared after the world and therefore destroyed before it.
    std::vector<THolder<CMatchBoard>> boards;
};

// Fading from 1 to 0 over one second has to read 0.5 at half time even with easing on, which holds
// for a curve that is symmetric about its middle.
TEST_F(FlightActionsTest, EasedFadeIsHalfwayAtHalfTimeAndExactlyZeroAtTheEnd) {
    CActionWorker worker;
    Instance_Movie* movie = NewMovie(u"fading");
    THolder<CActionBase> fade =
        worker.AddAction(MakeFadeAction(WeakRef<Instance_Movie>(movie), 1.0f, MakeDoLineStrategy(1.0f, 0.0f), true));
    worker.Update(0.5f);
    EXPECT_FLOAT_EQ(movie->GetOpacity(), 0.5f);
    EXPECT_FALSE(fade->IsFinished());
    worker.Update(0.5f);
    // Compared exactly, unlike the halfway value: the last step has to apply the end value itself
    // and not a result that is merely close to it.
    EXPECT_EQ(movie->GetOpacity(), 0.0f);
    EXPECT_TRUE(fade->IsFinished());
}

TEST_F(FlightActionsTest, FlightsWhoseTimeHasPassedApplyTheirEndOnceAndFinish) {
    // In each case the single step is longer than the duration: 10 against 0.5, and 0.016 against
    // 0 and -1. The flight therefore never shows a value in between, and a duration of zero or
    // less must still give the end values.
    const struct {
        const char* what;
        float duration;
        float step;
        bool ease;
    } cases[] = {
        {"one large step", 0.5f, 10.0f, false},
        {"one large eased step", 0.5f, 10.0f, true},
        {"no duration", 0.0f, 0.016f, false},
        {"negative duration", -1.0f, 0.016f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CActionWorker worker;
        Instance_Movie* movie = NewMovie(u"flying");
        movie->SetRotation(0.25f);
        // The interpolators come in the order position, scale, rotation, opacity. Rotation gets
        // the do-nothing one, so the 0.25 set above has to survive the flight.
        THolder<CActionBase> fly = worker.AddAction(MakeFlyAction(
            WeakRef<Instance_Movie>(movie), c.duration, MakeDoLineStrategy(Point{0, 0}, Point{100, 50}),
            MakeDoLineStrategy(Point{1, 1}, Point{2, 3}), MakeDoNothingStrategy<float>(),
            MakeDoLineStrategy(1.0f, 0.25f), c.ease));
        worker.Update(c.step);
        EXPECT_TRUE(fly->IsFinished());
        EXPECT_EQ(movie->GetPosition(), (Point{100, 50}));
        EXPECT_FLOAT_EQ(movie->GetScaleX(), 2.0f);
        EXPECT_FLOAT_EQ(movie->GetScaleY(), 3.0f);
        EXPECT_FLOAT_EQ(movie->GetOpacity(), 0.25f);
        EXPECT_FLOAT_EQ(movie->GetRotation(), 0.25f) << "a do-nothing interpolator leaves its property alone";
        // The next case creates a movie under the same name, so this one is deleted and the screen
        // updated before the loop goes on.
        movie->Delete();
        world.Screen().Update(0.016f);
    }
}

TEST_F(FlightActionsTest, FlightOfAVanishedMovieFinishes) {
    CActionWorker worker;
    Instance_Movie* movie = NewMovie(u"gone");
    THolder<CActionBase> move =
        worker.AddAction(MakeMoveAction(WeakRef<Instance_Movie>(movie), 1.0f, MakeDoLineStrategy(Point{}, Point{9, 9}), false));
    // The action holds only a weak reference. Once the movie is deleted and the screen updated,
    // the action has to notice the loss in its next update; 0.1 of its 1.0 second passes here, so
    // it cannot finish by running out of time.
    movie->Delete();
    world.Screen().Update(0.016f);
    worker.Update(0.1f);
    EXPECT_TRUE(move->IsFinished());
}

TEST_F(FlightActionsTest, BoardWaveSwellsEachChipOnceAsItsFrontPasses) {
    THolder<CMatchBoard> board = Load(MakeLevel(8, 8));
    board->SetPlayWindow(0, 0, 8, 8);
    const THolder<CCellBase> origin = board->GetCell(3, 3);
    const THolder<CCellBase> neighbour = board->GetCell(4, 3);
    const THolder<CCellBase> far = board->GetCell(7, 7);
    // The cell has to be busy before the wave is added, because the wave marks its cells as soon
    // as AddAction runs.
    board->GetCell(5, 5)->SetBusy(true);
    const float startScale = board->GetCell(5, 5)->object->movie->GetScaleX();
    board->AddAction(MakeBoardWaveAction(board, origin));
    EXPECT_TRUE(origin->wave);
    EXPECT_FALSE(board->GetCell(5, 5)->wave) << "a busy cell is left alone";
    // The front is 100 units out after 1/12 of the 1.5 s (range 1200).
    board->CActionWorker::Update(0.125f);
    // The swell is 1 + 0.3 * sin(pi * v), where v is the front's lead over the chip divided by
    // 200. At the origin v is 100 / 200 = 0.5, the peak of the sine, which gives 1.3.
    EXPECT_NEAR(origin->object->movie->GetScaleX(), 1.3f, 1e-4f);
    // The neighbour lies 64 units from the origin, so v is 36 / 200 = 0.18 and its scale about
    // 1.161. The far cell is some 362 units away, the front has not reached it and it keeps scale
    // 1.
    const float v = (100.0f - 64.0f) / 200.0f;
    EXPECT_NEAR(neighbour->object->movie->GetScaleX(), 1.0f + 0.3f * std::sin(3.14159265f * v), 1e-4f);
    EXPECT_FLOAT_EQ(far->object->movie->GetScaleX(), 1.0f);
    // Brings the total to 1.525 seconds, just past the 1.5 the wave lasts, so the chips are back
    // at their normal size.
    board->CActionWorker::Update(1.4f);
    EXPECT_FLOAT_EQ(origin->object->movie->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(board->GetCell(5, 5)->object->movie->GetScaleX(), startScale);
    // No time passes here; the update lets the worker drop the finished wave, after which the
    // cells' wave marks must be gone too.
    board->CActionWorker::Update(0.0f);
    EXPECT_TRUE(board->GetActions().empty());
    EXPECT_FALSE(origin->wave);
    EXPECT_FALSE(far->wave);
}

TEST_F(FlightActionsTest, BossCaptureGrowsAFadingCopyAndWinsTheBoardAtItsStop) {
    SLevelRecord level = MakeLevel(6, 6);
    level.objects = {MakeObject(kBossType, 2, 2, 2, 2)};
    THolder<CMatchBoard> board = Load(level);
    ASSERT_EQ(board->gameObjects.size(), 1u);
    const size_t effectsBefore = static_cast<size_t>(board->GetEffectMovie()->GetNumChildren());
    THolder<CActionBase> capture = board->AddAction(MakeGetBossAction(board, board->gameObjects.front()));
    // The copy is the first child the capture adds to the effect layer, so its index equals the
    // number of children counted before. Splashes come after it.
    Instance_Movie* copy = DynamicCast<Instance_Movie>(board->GetEffectMovie()->GetChild(int32_t(effectsBefore)).Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDefinitionName(), u"boss");
    // Three seconds are half of the growth: scale has gone from 1 to 1.375 on its way to 1.75, and
    // BossRed has faded from 1 to 0.5. The tolerance of 0.02 allows for time being summed in steps
    // of 0.05.
    Run(*board, 3.0f);
    EXPECT_NEAR(copy->GetScaleX(), 1.0f + 0.75f * 0.5f, 0.02f);
    EXPECT_NEAR(copy->GetNamedChild(u"BossRed")->GetOpacity(), 0.5f, 0.02f);
    // At one splash every 0.2 seconds about 15 have started after 3 seconds, so asking for more
    // than 10 leaves room for timing.
    EXPECT_GT(board->GetEffectMovie()->GetNumChildren(), int32_t(effectsBefore) + 10) << "a splash every 0.2 s";
    EXPECT_EQ(board->GetState(), kBoardPlaying);
    Run(*board, 3.1f);
    EXPECT_TRUE(capture->IsFinished());
    EXPECT_FLOAT_EQ(copy->GetScaleX(), 1.75f);
    EXPECT_FLOAT_EQ(copy->GetNamedChild(u"BossRed")->GetOpacity(), 0.0f);
    // The action has already finished, yet the win and the hidden copy are checked only after this
    // empty update, which gives the worker its turn to stop the action.
    board->CActionWorker::Update(0.0f);
    EXPECT_EQ(board->GetState(), kBoardWon);
    EXPECT_FALSE(copy->GetVisible());
}

TEST_F(FlightActionsTest, BoomShowsTheExplosionOfItsKindAndEndsAfterATenthOfASecond) {
    THolder<CMatchBoard> board = Load(MakeLevel(4, 4));
    THolder<CActionBase> boom = board->AddAction(MakeBoomAction(board, 30, 40, 3));
    Instance_Movie* layer = board->GetEffectMovie().Get();
    // The explosion is taken as the layer's last child, so nothing else may be added to the layer
    // between AddAction and this line.
    Instance_Movie* explosion = DynamicCast<Instance_Movie>(layer->GetChild(layer->GetNumChildren() - 1).Get());
    ASSERT_NE(explosion, nullptr);
    EXPECT_EQ(explosion->GetDefinitionName(), u"explosive_3");
    EXPECT_EQ(explosion->GetPosition(), (Point{30, 40}));
    EXPECT_EQ(explosion->GetNumChildren(), 0) << "no particles for kind 3";
    EXPECT_EQ(board->GetActions().size(), 2u) << "the explosion plays in an action of its own";
    // Two steps of 0.06 straddle the limit of 0.1 seconds: 0.06 is still running, 0.12 is over.
    board->CActionWorker::Update(0.06f);
    EXPECT_FALSE(boom->IsFinished());
    board->CActionWorker::Update(0.06f);
    EXPECT_TRUE(boom->IsFinished());
}

TEST_F(FlightActionsTest, SpudFlingsACopyOfTheChipAndDeletesItAfterASecond) {
    THolder<CMatchBoard> board = Load(MakeLevel(4, 4));
    Instance_Movie* layer = board->GetEffectMovie().Get();
    const int32_t before = layer->GetNumChildren();
    board->AddAction(MakeSpudAction(board, board->GetCell(1, 1)));
    ASSERT_EQ(layer->GetNumChildren(), before + 1);
    Instance_Movie* copy = DynamicCast<Instance_Movie>(layer->GetChild(before).Get());
    EXPECT_FLOAT_EQ(copy->GetScaleX(), 1.1f);
    // Half a second takes the scale from 1.1 down to 0.6, and the opacity reads 0.6 at the same
    // moment.
    board->CActionWorker::Update(0.5f);
    EXPECT_FLOAT_EQ(copy->GetScaleX(), 0.6f);
    EXPECT_FLOAT_EQ(copy->GetOpacity(), 0.6f);
    // Removal takes three steps in this order: the flight reaches its full second, an empty update
    // lets the worker stop it, and the layer's own update drops the deleted copy.
    board->CActionWorker::Update(0.5f);
    board->CActionWorker::Update(0.0f);
    layer->Update(0.0f);
    EXPECT_EQ(layer->GetNumChildren(), before);
}

TEST_F(FlightActionsTest, SpiralFlightEndsAtOnceWithoutDistanceAndOtherwiseInTime) {
    THolder<CMatchBoard> board = Load(MakeLevel(8, 8));
    // Start and target are the same cell, so the distance is zero and the action has to be
    // finished by the time AddAction returns.
    THolder<CActionBase> still = board->AddAction(MakeFibonacciAction(board, board->GetCell(3, 3), board->GetCell(3, 3)));
    EXPECT_TRUE(still->IsFinished());
    // No spiral of the searched sizes reaches that far.
    THolder<CCellBase> distant(new CCellBase);
    // A loose cell that belongs to no board; its position is all that is set here.
    distant->position = {5000.0f, 5000.0f};
    THolder<CActionBase> unreachable = board->AddAction(MakeFibonacciAction(board, distant, board->GetCell(3, 3)));
    EXPECT_TRUE(unreachable->IsFinished());
    THolder<CActionBase> spiral = board->AddAction(MakeFibonacciAction(board, board->GetCell(0, 0), board->GetCell(3, 3)));
    ASSERT_FALSE(spiral->IsFinished());
    // The spiral parameter runs down from at most 10 at distance / 256 per second.
    const float distance = (board->GetCell(0, 0)->position - board->GetCell(3, 3)->position).Length();
    Run(*board, 10.0f * 256.0f / distance + 0.1f, 0.1f);
    EXPECT_TRUE(spiral->IsFinished());
    const Instance_Movie* chip = board->GetCell(0, 0)->object->movie.Get();
    // The landing place is not pinned down. What matters is that position and scale are still
    // numbers after the parameter has run out.
    EXPECT_FALSE(std::isnan(chip->GetX()));
    EXPECT_FALSE(std::isnan(chip->GetScaleX()));
}

TEST_F(FlightActionsTest, WindBlowsWhileTheBoardMovesAndFadesWhenItStops) {
    THolder<CMatchBoard> board = Load(MakeLevel(4, 4));
    board->AddAction(MakeWindAction(board));
    Instance_Movie* boardMovie = board->GetBoardMovie().Get();
    const int32_t before = world.Screen().GetNumChildren();
    // The wind action sees movement as a change of the board movie's registration point between
    // updates, so shifting it by 10 is enough to raise a wind.
    boardMovie->SetRegistrationPoint(boardMovie->GetRegistrationX() + 10.0f, boardMovie->GetRegistrationY());
    board->CActionWorker::Update(0.05f);
    ASSERT_EQ(world.Screen().GetNumChildren(), before + 1);
    Instance_Movie* wind = DynamicCast<Instance_Movie>(world.Screen().GetChild(before).Get());
    EXPECT_EQ(wind->GetDefinitionName(), u"wind");
    EXPECT_EQ(wind->GetPosition(), (Point{512, 384}));
    EXPECT_FLOAT_EQ(wind->GetScaleX(), 1.5f);
    // The board moved along x only, so atan2 gives pi / 2 and the expected rotation is pi.
    EXPECT_NEAR(wind->GetRotation(), std::atan2(10.0f, -0.0f) + 1.5707964f, 1e-5f);
    // Still: the wind fades out over 0.7 s and goes.
    board->CActionWorker::Update(0.05f);
    // The wind action itself stays and the fade runs as a second action beside it.
    EXPECT_EQ(board->GetActions().size(), 2u);
    // 0.8 seconds outlast the fade of 0.7; the screen update that follows removes the deleted wind
    // from the child count.
    Run(*board, 0.8f);
    world.Screen().Update(0.016f);
    EXPECT_EQ(world.Screen().GetNumChildren(), before);
    // Moving again brings a new wind.
    boardMovie->SetRegistrationPoint(boardMovie->GetRegistrationX(), boardMovie->GetRegistrationY() + 5.0f);
    board->CActionWorker::Update(0.05f);
    EXPECT_EQ(world.Screen().GetNumChildren(), before + 1);
}

TEST_F(FlightActionsTest, MapPiecesFlyToTheirPlacesAndThoseBeyondTheLastShareIt) {
    world.Import(MovieXml("LeftPanel", 1, 30,
                          TrackXml("MapPlace1", "slot", 0, 1) + TrackXml("MapPlace2", "slot", 0, 1) +
                              TrackXml("MapPlace3", "slot", 0, 1)) +
                 MovieXml("tile_1", 1, 30, "") + MovieXml("tile_2", 1, 30, ""));
    Instance_Movie* panel = DynamicCast<Instance_Movie>(world.Screen().CreateInstance(u"LeftPanel", u"LeftPanel").Get());
    ASSERT_NE(panel, nullptr);
    for (int k = 1; k <= 3; ++k) {
        // The places are set at (10, 100), (20, 200) and (30, 300), so a piece's final position
        // tells which place it took.
        panel->GetNamedChild(WString::Format(u"MapPlace%d", k))->SetPosition(10.0f * k, 100.0f * k);
    }
    SLevelRecord level = MakeLevel(6, 6);
    level.objects = {MakeObject(kCollectableType, 0, 0), MakeObject(kCollectableType, 1, 0),
                     MakeObject(kCollectableType, 2, 0)};
    THolder<CMatchBoard> board = Load(level);
    ASSERT_EQ(board->gameObjects.size(), 3u);

    MapPieceFlight flight;
    // Only two of the three places are in use, while three pieces are flown below; the third has
    // to fall back on the last place in use.
    flight.Prepare(*board, 2);
    EXPECT_FALSE(panel->GetNamedChild(u"MapPlace3")->GetVisible()) << "a place past the level's pieces is hidden";
    for (const THolder<CGameObjectBase>& piece : board->gameObjects) flight.FlyPiece(*board, piece, u"tile_2", 1.0f, false);
    EXPECT_EQ(flight.GetFlownCount(), 3);
    const struct {
        size_t piece;
        // Each target is the place moved by (1, 5): (10, 100) becomes (11, 105) and (20, 200)
        // becomes (21, 205). Pieces 1 and 2 share the second.
        Point place;
    } cases[] = {{0, {11, 105}}, {1, {21, 205}}, {2, {21, 205}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        // FlyPiece makes the object's movie the one resting in the panel. It stays hidden during
        // the flight and is shown once the flight is over.
        const Instance_Movie* bottom = board->gameObjects[c.piece]->movie.Get();
        ASSERT_NE(bottom, nullptr);
        EXPECT_EQ(bottom->GetParent().Get(), panel);
        EXPECT_EQ(bottom->GetDefinitionName(), u"tile_1") << "pieces other than the art end as the plain tile";
        EXPECT_EQ(bottom->GetPosition(), c.place);
        EXPECT_FLOAT_EQ(bottom->GetScaleX(), 1.0f) << "a piece without size is not scaled";
        EXPECT_FALSE(bottom->GetVisible());
    }
    Run(*board, 2.0f);
    for (const THolder<CGameObjectBase>& piece : board->gameObjects) EXPECT_TRUE(piece->movie->GetVisible());
}

TEST_F(FlightActionsTest, TurningMapPieceSpinsItsModelAndGivesBackTheImageAtItsEnd) {
    using TarnEngine::Instance_Image;
    using TarnEngine::MeshModel;
    auto* image = DynamicCast<Instance_Image>(
        world.Screen()
            .CreateChild(u"", u"piece3d", true, DynamicCast<TarnEngine::RInstanceClass>(Instance_Image::StaticClass()))
            .Get());
    ASSERT_NE(image, nullptr);
    // Only the spin angles are read, so a model with an empty mesh reference will do.
    image->SetMeshModel(std::make_unique<MeshModel>(nullptr, TarnEngine::Ref<TarnEngine::ResourceMesh>()));
    CActionWorker worker;
    // The constructor that takes a bool first carries the skip flag. The image and its model have
    // to outlive this skipped action, because the next one turns the same image.
    THolder<CActionBase> skip = worker.AddAction(
        MakeAction<CFlyMapPiceAction>(WeakRef<Instance_Image>(image), true, 1.0f, 0.0f, 0.0f, 2.0f, 20.0f, 1.0f));
    EXPECT_TRUE(skip->IsFinished()) << "the skip flag ends it at once";
    THolder<CActionBase> turn =
        worker.AddAction(MakeAction<CFlyMapPiceAction>(WeakRef<Instance_Image>(image), 1.0f, 20.0f, 1.0f));
    worker.Update(0.5f);
    // Halfway the eased parameter is 0.5: one of the two turns, about z and x alike.
    EXPECT_NEAR(image->GetMeshModel()->GetSpinAngles().x, 3.14159265f, 1e-5f);
    EXPECT_NEAR(image->GetMeshModel()->GetSpinAngles().z, 3.14159265f, 1e-5f);
    EXPECT_EQ(image->GetMeshModel()->GetSpinAngles().y, 0.0f);
    worker.Update(0.5f);
    EXPECT_TRUE(turn->IsFinished());
    EXPECT_NEAR(image->GetMeshModel()->GetSpinAngles().x, 2.0f * 3.14159265f, 1e-5f);
    // Finishing alone does not release the image. The empty update lets the worker stop the
    // action, which takes the model off the image and the image off the screen.
    worker.Update(0.0f);
    EXPECT_EQ(image->GetMeshModel(), nullptr);
    EXPECT_FALSE(world.Screen().HasChildNamed(u"piece3d"));
}

}  // namespace
