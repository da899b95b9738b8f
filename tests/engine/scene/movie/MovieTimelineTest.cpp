/*
 * Steps imported movies along their timelines and checks the frame, the playing state and the
 * children that result. A test imports definitions written as XML, makes movies from them under
 * the root, and then either jumps with SetFrame or advances time with Update. Both routes can run
 * frame events and make or remove track children, so many tests set the frame directly and use a
 * tiny update just to let pending work finish. The rest covers input that could keep a step or a
 * build from ending.
 */
#include <cmath>
#include <limits>

#include "engine/scene/SceneTestSupport.h"
#include "engine/core/lua/LuaMgr.h"

namespace TarnEngine::Testing {
namespace {

class MovieTimelineTest : public SceneTest {
protected:
    // Makes the movie under the root and finds it again by name, answering whatever that lookup
    // gives, so callers test for null. Movies of earlier passes stay under the root, which is why
    // loops use a new name for each one.
    Instance_Movie* Create(const std::string& definition, const char* name = "m") {
        Root().CreateInstance(FromUtf8(definition), FromUtf8(name));
        return Root().FindChildMovie(FromUtf8(name));
    }
};

TEST_F(MovieTimelineTest, StepsFramesByRateTimeMultiplierAndDirection) {
    ASSERT_TRUE(Import(MovieXml("ten", 10, 30, "")));
    // The distance is seconds times 30 times the multiplier. From frame 8, 0.1 s is three frames:
    // 9, 0, 1. A step of 2.55 s is 76.5 frames, so from frame 0 it ends on 76 modulo 10, frame 6,
    // with half a frame kept. Backwards there is no wrap: 75 frames back from frame 7 stop at 0.
    const struct {
        int startFrame;
        float seconds;
        float multiplier;
        bool reverse;
        int frame;
        float accumulator;
    } cases[] = {
        {0, 0.1f, 1.0f, false, 3, 0.0f},     // three frames, nothing left over
        {0, 0.05f, 1.0f, false, 1, 0.5f},    // one and a half frames
        {0, 0.1f, 2.0f, false, 6, 0.0f},     // twice as fast
        {0, 0.1f, 0.5f, false, 1, 0.5f},     // half as fast
        {8, 0.1f, 1.0f, false, 1, 0.0f},     // past the last frame comes frame 0
        {5, 0.1f, 1.0f, true, 2, 0.0f},      // backwards
        {1, 0.1f, 1.0f, true, 0, 0.0f},      // backwards, frame 0 follows frame 0
        {0, 0.000001f, 1.0f, false, 0, 0.0f},  // below the smallest step nothing happens
        // Long steps end where the whole step reaches.
        {0, 2.5f, 1.0f, false, 5, 0.0f},     // 75 frames
        {0, 2.55f, 1.0f, false, 6, 0.5f},    // 76 and a half frames
        {4, 10.0f, 1.0f, false, 4, 0.0f},    // 300 frames
        {7, 2.5f, 1.0f, true, 0, 0.0f},      // backwards comes to rest on frame 0
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(index);
        const std::string name = "m" + std::to_string(index++);
        Instance_Movie* movie = Create("ten", name.c_str());
        ASSERT_NE(movie, nullptr);
        // All settings go in before the single Update, so the whole step runs under them.
        movie->SetFrame(c.startFrame);
        movie->SetFrameMultiplier(c.multiplier);
        movie->SetReverse(c.reverse);
        movie->SetPlaying(true);
        movie->Update(c.seconds);
        EXPECT_EQ(movie->GetFrame(), c.frame);
        // Just the size of the remainder is compared, so the table holds no sign for steps that
        // run backwards.
        EXPECT_NEAR(std::fabs(movie->GetFrameAccumulator()), c.accumulator, 1e-4f);
    }
}

TEST_F(MovieTimelineTest, StopActionDiscardsTheRestOfTheStep) {
    ASSERT_TRUE(Import(MovieXml("stopper", 20, 30, "<Event frame=\"5\" type=\"stop\"/>")));
    Instance_Movie* movie = Create("stopper");
    RecordingHandler& handler = NewHandler();
    movie->SetEventHandler(&handler);
    movie->SetPlaying(true);
    // One second is 30 frames, yet the step must end at the stop on frame 5. The frames left over
    // are dropped, not kept in the accumulator, so they cannot push the movie on when it plays
    // again.
    movie->Update(1.0f);
    EXPECT_EQ(movie->GetFrame(), 5);
    EXPECT_FALSE(movie->GetPlaying());
    EXPECT_EQ(movie->GetFrameAccumulator(), 0.0f);
    EXPECT_EQ(handler.Count("Stop"), 1);
}

TEST_F(MovieTimelineTest, GoToAndStopReportsTheTargetLabelTwice) {
    // Frame 0 starts the movie, so finding it stopped later shows that the jump did it.
    ASSERT_TRUE(Import(MovieXml("jumper", 10, 30,
                                "<Label name=\"rest\" frame=\"2\"/>"
                                "<Event frame=\"0\" type=\"play\"/>"
                                "<Event frame=\"4\" type=\"gotoLabelAndStop\" targetframe=\"rest\"/>")));
    LuaMgr lua;
    ASSERT_TRUE(lua.Initialize());
    Instance_Movie* movie = Create("jumper");
    RecordingHandler& handler = NewHandler();
    movie->SetEventHandler(&handler);
    lua_State* L = lua.GetState();
    movie->PushLua(L);
    lua_setglobal(L, "movie");
    ASSERT_TRUE(lua.DoString(u"hits = {} function movie:OnLabelHit(label) hits[#hits + 1] = label end"));
    movie->SetFrame(4);
    // At 30 frames a second this is 0.03 of a frame, too little to move the timeline.
    Root().Update(0.001f);
    EXPECT_EQ(movie->GetFrame(), 2);
    EXPECT_FALSE(movie->GetPlaying());
    // Both listeners, the C++ handler and the script, must hear the label twice for the one jump.
    EXPECT_EQ(handler.Count("Label:rest"), 2);
    // The length goes through a global because the chunk's value has to be read from C++.
    ASSERT_TRUE(lua.DoString(u"hitCount = #hits"));
    lua_getglobal(L, "hitCount");
    EXPECT_EQ(lua_tointeger(L, -1), 2);
    lua_pop(L, 1);
}

TEST_F(MovieTimelineTest, CycleOfGoToEventsEnds) {
    ASSERT_TRUE(Import(MovieXml("cycle", 10, 30,
                                "<Event frame=\"5\" type=\"gotoAndPlay\" targetframe=\"6\"/>"
                                "<Event frame=\"6\" type=\"gotoAndStop\" targetframe=\"5\"/>")));
    Instance_Movie* movie = Create("cycle");
    // Frame 5 jumps to 6 and 6 back to 5. Returning from this call is the real check; which of the
    // two frames the movie rests on is left open.
    movie->SetFrame(5);
    EXPECT_TRUE(movie->GetFrame() == 5 || movie->GetFrame() == 6);
}

TEST_F(MovieTimelineTest, NonFiniteOrHugeMultiplierStillEndsTheStep) {
    ASSERT_TRUE(Import(MovieXml("ten", 10, 30, "")));
    // Products such as 1e30 seconds times 1e30 go beyond what a float can hold, about 3.4e38, and
    // NaN fails every ordering test, so a loop that counts the remainder down might never finish.
    const float multipliers[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f};
    int index = 0;
    for (float multiplier : multipliers) {
        SCOPED_TRACE(index);
        const std::string name = "m" + std::to_string(index++);
        Instance_Movie* movie = Create("ten", name.c_str());
        movie->SetPlaying(true);
        movie->SetFrameMultiplier(multiplier);
        movie->Update(1.0f);
        // A second, huge step follows the normal one to show that the first left nothing behind
        // that breaks later updates.
        movie->Update(1e30f);
        // Infinity and NaN may not survive as the stored multiplier, and the frame must stay
        // within 0 to 9.
        EXPECT_TRUE(std::isfinite(movie->GetFrameMultiplier()));
        EXPECT_GE(movie->GetFrame(), 0);
        EXPECT_LT(movie->GetFrame(), 10);
    }
}

TEST_F(MovieTimelineTest, HugeFrameRateStillEndsTheStep) {
    // Frame count and rate are both given as -1. The event on frame 0 starts the movie, so the
    // one-second update has to work through whatever those values become.
    ASSERT_TRUE(Import(MovieXml("fast", -1, -1, "<Event frame=\"0\" type=\"play\"/>")));
    Instance_Movie* movie = Create("fast");
    movie->Update(1.0f);
    EXPECT_TRUE(movie->GetPlaying());
    EXPECT_GT(movie->GetFrame(), 0);
}

// Each action sits on frame 1 of a movie that a track of "holder" makes; the
// holder is frozen or not.
TEST_F(MovieTimelineTest, FrameActionsActTheSameWhetherTheParentIsFrozenExceptDeleteSelf) {
    // Frame and playing are the state right after the jump to frame 1; alive is the state after
    // the following update. Rows come in pairs that differ in the frozen flag, and the pair for
    // deleteSelf is the one with different results.
    const struct {
        const char* event;
        bool frozen;
        int frame;
        bool playing;
        bool alive;
    } cases[] = {
        {"type=\"stop\"", false, 1, false, true},
        {"type=\"stop\"", true, 1, false, true},
        {"type=\"play\"", false, 1, true, true},
        {"type=\"play\"", true, 1, true, true},
        {"type=\"deleteSelf\"", false, 1, false, true},
        {"type=\"deleteSelf\"", true, 1, false, false},
        {"type=\"gotoAndStop\" targetframe=\"3\"", false, 3, false, true},
        {"type=\"gotoAndStop\" targetframe=\"3\"", true, 3, false, true},
        {"type=\"gotoAndPlay\" targetframe=\"3\"", false, 3, true, true},
        {"type=\"gotoAndPlay\" targetframe=\"3\"", true, 3, true, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + (c.frozen ? " frozen" : ""));
        // The index gives each case definitions of its own, so no pass picks up the event of an
        // earlier one.
        const std::string acting = "act" + std::to_string(index);
        const std::string holding = "holder" + std::to_string(index++);
        ASSERT_TRUE(Import(MovieXml(acting, 5, 30, "<Event frame=\"1\" " + std::string(c.event) + "/>") +
                           MovieXml(holding, 1, 30, TrackXml("kid", acting, 0, 1))));
        Instance_Movie* holder = Create(holding, holding.c_str());
        ASSERT_NE(holder, nullptr);
        holder->SetFrozen(c.frozen);
        // A weak reference, because the frozen deleteSelf case destroys the child and a plain
        // pointer would dangle at the last checks.
        WeakRef<Instance_Movie> kid(holder->FindChildMovie(u"kid"));
        ASSERT_TRUE(kid);
        kid->SetFrame(1);
        // Read before the update, while a child that deleted itself can still be asked for its
        // state.
        EXPECT_EQ(kid->GetFrame(), c.frame);
        EXPECT_EQ(kid->GetPlaying(), c.playing);
        // Carries out a pending deletion without advancing a whole frame.
        Root().Update(0.001f);
        EXPECT_EQ(kid.Get() != nullptr, c.alive);
        EXPECT_EQ(holder->HasChildNamed(u"kid"), c.alive);
    }
}

TEST_F(MovieTimelineTest, OnlyLibraryTrackChildrenTakeTheTracksRegistrationPoint) {
    // Both instances carry the same regx 5 and regy 7, so the type is what decides whether the
    // values reach the child.
    ASSERT_TRUE(Import(MovieXml("piece", 1, 30, "") +
                       MovieXml("card", 2, 30,
                                "<Instance type=\"library\" instancename=\"art\" definition=\"piece\" depth=\"1\" "
                                "create=\"0\" death=\"2\" regx=\"5\" regy=\"7\">"
                                "<Frame transform=\"1 0 0 1 0 0\"/></Instance>"
                                "<Instance type=\"text\" instancename=\"caption\" depth=\"2\" create=\"0\" "
                                "death=\"2\" regx=\"5\" regy=\"7\" text=\"Hi\" face=\"Arial\" size=\"12\" "
                                "color=\"0xFFFFFF\" align=\"left\" width=\"10\" height=\"10\">"
                                "<Frame transform=\"1 0 0 1 0 0\"/></Instance>")));
    Instance_Movie* card = Create("card");
    ASSERT_NE(card, nullptr);
    Instance_Base* art = card->GetChildByName(u"art").Get();
    Instance_Base* caption = card->GetChildByName(u"caption").Get();
    ASSERT_NE(art, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_FLOAT_EQ(art->GetRegistrationX(), 5.0f);
    EXPECT_FLOAT_EQ(art->GetRegistrationY(), 7.0f);
    EXPECT_FLOAT_EQ(caption->GetRegistrationX(), 0.0f);
    EXPECT_FLOAT_EQ(caption->GetRegistrationY(), 0.0f);
}

TEST_F(MovieTimelineTest, SelfContainmentLooksNoHigherThanTheFirstMovieMadeByCode) {
    ASSERT_TRUE(Import(MovieXml("piece", 2, 30, "") + MovieXml("box", 2, 30, TrackXml("lid", "piece", 0, 2))));
    // The chain is piece, box, then lid, which is a piece again. The search for a movie inside
    // itself starts at box and ends there, since code made it, so the outer piece is not seen and
    // lid is built. Searching up to the root would leave box empty.
    Instance_Movie* piece = Create("piece", "piece");
    ASSERT_NE(piece, nullptr);
    Instance_Movie* box = DynamicCast<Instance_Movie>(piece->CreateInstance(u"box", u"box").Get());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->HasChildNamed(u"lid"));
}

TEST_F(MovieTimelineTest, TrackChildLivesFromItsCreateFrameUntilItsDeathFrame) {
    ASSERT_TRUE(Import(MovieXml("piece", 1, 30, "") +
                       MovieXml("span", 10, 30, TrackXml("kid", "piece", 3, 7))));
    Instance_Movie* movie = Create("span");
    // The range is half open: the child exists on frames 3, 4, 5 and 6, and is gone on 7.
    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE(frame);
        movie->SetFrame(frame);
        EXPECT_EQ(movie->HasChildNamed(u"kid"), frame >= 3 && frame < 7);
    }
}

TEST_F(MovieTimelineTest, TrackThatDiesWhereItIsCreatedNeverMakesItsChild) {
    // Create and death are both 5, an empty range, so no frame of the walk may make the child.
    ASSERT_TRUE(Import(MovieXml("piece", 1, 30, "") + MovieXml("never", 10, 30, TrackXml("kid", "piece", 5, 5))));
    Instance_Movie* movie = Create("never");
    for (int frame = 0; frame < 10; ++frame) movie->SetFrame(frame);
    EXPECT_EQ(movie->GetNumChildren(), 0);
}

TEST_F(MovieTimelineTest, TrackChildrenAreDrawnInDepthOrder) {
    // The last argument is the depth. The children appear in the order top, bottom, middle with
    // depths 9, 1 and 5, so creation order and depth order differ.
    ASSERT_TRUE(Import(MovieXml("piece", 1, 30, "") +
                       MovieXml("layers", 10, 30,
                                TrackXml("top", "piece", 0, 10, 9) + TrackXml("bottom", "piece", 2, 10, 1) +
                                    TrackXml("middle", "piece", 4, 10, 5))));
    Instance_Movie* movie = Create("layers");
    // Added before bottom and middle exist. A child made by code has no track depth and is drawn
    // after the track children.
    AddMovie(*movie, "coded");
    movie->SetFrame(2);
    movie->SetFrame(4);
    std::string order;
    for (Instance_Base* node : movie->GetRenderOrder()) order += ToUtf8(node->GetName()) + " ";
    EXPECT_EQ(order, "bottom middle top coded ");
    // Sorting affects drawing alone; the child list keeps its order, with the first one made at
    // index 0.
    EXPECT_EQ(ToUtf8(movie->GetChild(0)->GetName()), "top");
}

TEST_F(MovieTimelineTest, TrackRecordsPlaceTheChildAndTweensBlendThem) {
    ASSERT_TRUE(Import(MovieXml("piece", 1, 30, "") +
                       MovieXml("mover", 4, 10,
                                "<Instance type=\"library\" instancename=\"kid\" definition=\"piece\" depth=\"1\" "
                                "create=\"0\" death=\"4\" regx=\"0\" regy=\"0\">"
                                "<Frame transform=\"1 0 0 1 0 0\" alpha=\"100\" isTween=\"1\"/>"
                                "<Frame transform=\"1 0 0 1 100 50\" alpha=\"50\"/></Instance>")));
    Instance_Movie* movie = Create("mover");
    // The pointer stays usable for the whole test because the track ends at frame 4, which the
    // updates do not reach.
    Instance_Base* kid = movie->GetChildByName(u"kid").Get();
    ASSERT_NE(kid, nullptr);
    EXPECT_FLOAT_EQ(kid->GetX(), 0.0f);
    movie->SetPlaying(true);
    movie->Update(0.05f);  // half of a frame at 10 fps
    // Halfway between the records: x is 50 of 100, y is 25 of 50, and the opacity is the middle of
    // 1 and 0.5, 0.75. The alpha in the file is a percentage.
    EXPECT_NEAR(kid->GetX(), 50.0f, 1e-3f);
    EXPECT_NEAR(kid->GetY(), 25.0f, 1e-3f);
    EXPECT_NEAR(kid->GetOpacity(), 0.75f, 1e-4f);
    // The two halves add up to one frame, so the child stands exactly on the second record.
    movie->Update(0.05f);
    EXPECT_EQ(movie->GetFrame(), 1);
    EXPECT_FLOAT_EQ(kid->GetX(), 100.0f);
}

TEST_F(MovieTimelineTest, MovieHoldingItselfIsNotBuiltWithoutEnd) {
    // Definition a holds b and b holds a, while self holds itself directly. Building stops at the
    // first repeat: b is made inside a, but stays empty.
    ASSERT_TRUE(Import(MovieXml("a", 2, 30, TrackXml("b", "b", 0, 2)) + MovieXml("b", 2, 30, TrackXml("a", "a", 0, 2)) +
                       MovieXml("self", 2, 30, TrackXml("again", "self", 0, 2))));
    Instance_Movie* a = Create("a", "a");
    ASSERT_NE(a, nullptr);
    Instance_Movie* b = a->FindChildMovie(u"b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetNumChildren(), 0);
    EXPECT_EQ(Create("self", "self")->GetNumChildren(), 0);
}

TEST_F(MovieTimelineTest, PausedMovieAndItsChildrenStandStill) {
    ASSERT_TRUE(Import(MovieXml("ten", 10, 30, "<Event frame=\"0\" type=\"play\"/>")));
    Instance_Movie* outer = Create("ten", "outer");
    outer->CreateInstance(u"ten", u"inner");
    Instance_Movie* inner = outer->FindChildMovie(u"inner");
    outer->SetPaused(true);
    Root().Update(0.1f);
    EXPECT_EQ(outer->GetFrame(), 0);
    // The inner movie is not paused itself; it stands still because its parent does.
    EXPECT_EQ(inner->GetFrame(), 0);
    outer->SetPaused(false);
    Root().Update(0.1f);
    // Three frames for the last 0.1 s, not six: time spent paused is not made up.
    EXPECT_EQ(inner->GetFrame(), 3);
}

}  // namespace
}  // namespace TarnEngine::Testing
