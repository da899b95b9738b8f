// The draggable movie on the demo data, over the main menu, driven by the
// user interface's mouse: when a gesture starts and ends, where the copy
// flies, how it grows and shrinks, when it lands, and an origin that dies.

#include <gtest/gtest.h>

#include <vector>

#include "game/screens/camp/CampTestSupport.h"
#include "game/screens/controls/MovieDraggable.h"

namespace CampTesting {
namespace {

// Every test starts with the mouse pressed at 300, 300 over a half-size origin and a drag prepared
// on it, but nothing reported until the mouse moves. Events are kept as text, so one comparison
// covers their order, their number and their details.
class MovieDraggableTest : public CampTest {
protected:
    MovieDraggableTest() {
        Instance_Movie* menu = Menu();
        origin = WeakRef<Instance_Base>(menu->CreateInstance(u"but_EQT_Trap", u"origin").Get());
        origin->SetPosition(300.0f, 300.0f);
        origin->SetScale(0.5f, 0.5f);
        MoveTo(300, 300);
        Press();
        // Held weakly, because the draggable removes itself and the tests check that by looking at
        // this reference.
        draggable = WeakRef<MovieDraggable>(MovieDraggable::Create(WeakRef<Instance_Movie>(menu)));
        draggable->GetDragStartedDelegates().Add(KV::MakeDelegate(this, &MovieDraggableTest::Started));
        draggable->GetDroppedDelegates().Add(KV::MakeDelegate(this, &MovieDraggableTest::Dropped));
        draggable->GetLandedDelegates().Add(KV::MakeDelegate(this, &MovieDraggableTest::Landed));
        draggable->StartDrag(origin);
        draggable->SetTag(u"test");
    }

    // The scale is printed with six decimals: the copy starts at the origin's 0.5, which gives
    // "started 0.500000".
    void Started(MovieDraggable* d) { events.push_back("started " + std::to_string(d->GetScaleX())); }
    void Dropped(MovieDraggable* d) {
        events.push_back("dropped " + ToUtf8(d->GetTag()));
        // A target set during this call is where the copy flies; with newTarget empty it flies
        // back to the origin.
        if (newTarget) d->SetTarget(newTarget);
    }
    void Landed(MovieDraggable* d) {
        events.push_back("landed");
        // Copied now, because the draggable may be gone by the time the test looks.
        landedAt = {d->GetX(), d->GetY()};
        landedScale = d->GetScaleX();
    }
    // The mouse moved off the pressed pixel and a few frames for the copy to grow.
    void StartMoving() {
        MoveTo(500, 200);
        Frames(1);
    }

    WeakRef<Instance_Base> origin;
    WeakRef<Instance_Base> newTarget;
    WeakRef<MovieDraggable> draggable;
    std::vector<std::string> events;
    TPoint<float> landedAt{};
    float landedScale = 0.0f;
};

TEST_F(MovieDraggableTest, AClickWithoutMovementShowsNothingAndRemovesTheDraggable) {
    Frames(3);
    Release();
    Frames(3);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(draggable);
    // The mouse leaves the pressed pixel only after the release, which must not start the gesture
    // late.
    MoveTo(500, 200);
    Frames(2);
    EXPECT_TRUE(events.empty()) << "nothing starts after the release";
}

TEST_F(MovieDraggableTest, TheCopyGrowsToFullSizeFollowsTheMouseAndFliesBackShrinking) {
    StartMoving();
    ASSERT_EQ(events, (std::vector<std::string>{"started 0.500000"}));
    ASSERT_TRUE(draggable);
    EXPECT_TRUE(draggable->IsDragging());
    ASSERT_NE(draggable->GetCopy().Get(), nullptr);
    EXPECT_EQ(draggable->GetCopy()->GetName(), u"but_EQT_Trap");
    // Eight frames of 33 ms, about 0.26 s, are enough for the copy to reach full size and the
    // mouse's position.
    Frames(8);
    EXPECT_FLOAT_EQ(draggable->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(draggable->GetX(), 500.0f);
    EXPECT_FLOAT_EQ(draggable->GetY(), 200.0f);
    Release();
    EXPECT_EQ(events.back(), "dropped test");
    Frames(20);
    EXPECT_EQ(events.back(), "landed");
    EXPECT_FLOAT_EQ(landedAt.x, origin->GetGlobalPosition().x);
    EXPECT_FLOAT_EQ(landedAt.y, origin->GetGlobalPosition().y);
    // The landing scale is the origin's own, so the copy ends at the size it started with.
    EXPECT_FLOAT_EQ(landedScale, 0.5f);
    EXPECT_FALSE(draggable);
}

TEST_F(MovieDraggableTest, ItLandsAboutFourTenthsOfASecondAfterTheRelease) {
    StartMoving();
    Frames(8);
    Release();
    int frames = 0;
    // The limit of 60 frames, about two seconds, ends the loop if no landing is ever reported.
    while (events.back() != "landed" && frames < 60) {
        Frames(1);
        ++frames;
    }
    // 33 ms frames: the 0.2 s flight and the two 0.1 s bumps take twelve and a
    // bit; each queued step starts on the pass after the one before it ended.
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 16);
}

TEST_F(MovieDraggableTest, ALandingCutShortIsToldOnceAndRemovesTheDraggable) {
    // Land does nothing before the drag has started, and nothing again at the second call while
    // the mouse is still held.
    draggable->Land();
    StartMoving();
    draggable->Land();
    EXPECT_EQ(events, (std::vector<std::string>{"started 0.500000"})) << "nothing lands before the drop";
    Release();
    // Two frames are about 0.07 s, so the copy is still on its way when Land is called.
    Frames(2);
    ASSERT_TRUE(draggable);
    draggable->Land();
    EXPECT_EQ(events, (std::vector<std::string>{"started 0.500000", "dropped test", "landed"}));
    // The draggable may or may not outlive its landing by a moment; if it does, another Land must
    // not report again.
    if (draggable) draggable->Land();
    Frames(20);
    EXPECT_EQ(events, (std::vector<std::string>{"started 0.500000", "dropped test", "landed"}));
    EXPECT_FALSE(draggable);
}

TEST_F(MovieDraggableTest, ARightButtonReleaseEndsTheDragToo) {
    StartMoving();
    // The first button is still down here, so it is the right button's release alone that drops
    // the copy.
    Press(eMouseRight);
    Release(eMouseRight);
    EXPECT_EQ(events.back(), "dropped test");
    // The first button comes up after the drop and must not add a second one.
    Release();
    Frames(20);
    EXPECT_EQ(events, (std::vector<std::string>{"started 0.500000", "dropped test", "landed"}));
}

TEST_F(MovieDraggableTest, TheOwnerSendsTheCopyElsewhere) {
    // CreateInstance shows whether the movie was made; the lookup by name then gives it as an
    // Instance_Movie.
    Instance_Movie* place = Menu()->CreateInstance(u"but_EQT_Trap", u"place").Get() ? Menu()->FindChildMovie(u"place") : nullptr;
    ASSERT_NE(place, nullptr);
    place->SetPosition(700.0f, 500.0f);
    newTarget = WeakRef<Instance_Base>(place);
    StartMoving();
    Release();
    Frames(20);
    EXPECT_EQ(events.back(), "landed");
    EXPECT_FLOAT_EQ(landedAt.x, 700.0f);
    // The place was never scaled, so the copy lands at 1 and not at the origin's 0.5.
    EXPECT_FLOAT_EQ(landedScale, 1.0f);
    // Passes when the draggable is gone, and also when it is still there with no target.
    EXPECT_EQ(draggable ? draggable->GetTarget().Get() : nullptr, nullptr);
}

TEST_F(MovieDraggableTest, AnOriginGoneBeforeTheDropStillLands) {
    StartMoving();
    origin->Delete();
    Frames(2);
    // Makes sure that the origin is really gone before the drop, or the test would prove nothing.
    ASSERT_FALSE(origin);
    Release();
    Frames(20);
    // With neither origin nor new target there is no place to compare, so only the events are
    // checked.
    EXPECT_EQ(events, (std::vector<std::string>{"started 0.500000", "dropped test", "landed"}));
    EXPECT_FALSE(draggable);
}

TEST_F(MovieDraggableTest, AnOriginGoneBeforeTheDropFliesToALivingTarget) {
    Instance_Movie* place = Menu()->CreateInstance(u"but_EQT_Trap", u"place").Get() ? Menu()->FindChildMovie(u"place") : nullptr;
    ASSERT_NE(place, nullptr);
    place->SetPosition(700.0f, 500.0f);
    newTarget = WeakRef<Instance_Base>(place);
    StartMoving();
    // The owner's target alone is enough for the flight: nothing in it may need the origin, which
    // dies while the copy is being dragged.
    origin->Delete();
    Frames(2);
    Release();
    Frames(20);
    EXPECT_EQ(events.back(), "landed");
    EXPECT_FLOAT_EQ(landedAt.x, 700.0f);
    EXPECT_FLOAT_EQ(landedAt.y, 500.0f);
}

}  // namespace
}  // namespace CampTesting
