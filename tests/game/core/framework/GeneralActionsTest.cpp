/*
 * Runs the general actions through a worker against a small movie tree and checks what each does
 * at its start, during updates and when it is stopped. An action starts as soon as it is handed to
 * the worker; Update then advances it, clears away finished ones and starts follow-ups, while
 * StopAll ends running ones early. Actions refer to scene objects by weak reference, so several
 * tests pass empty references or delete a movie midway. Where a deletion has to take effect, the
 * root is updated as well as the worker.
 */
#include "game/core/framework/GeneralActions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/base/RObject.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/movie/Instance_Movie.h"

using namespace TarnEngine;

namespace {

using Testing::SceneTest;

class GeneralActionsTest : public SceneTest {
protected:
    // Each test gets a fresh worker. As a member of the derived class it is destroyed before the
    // SceneTest base.
    CActionWorker worker;
};

TEST_F(GeneralActionsTest, OneStepActionsDoTheirWorkAtTheirStart) {
    Instance_Movie* shown = AddMovie(Root(), "shown");
    Instance_Movie* gone = AddMovie(Root(), "gone");
    // Hidden first, so that the action has a visible effect to check.
    shown->SetVisible(false);
    struct Counter {
        int calls = 0;
        void Call() { ++calls; }
    } counter;
    // The last two actions have no target and must still finish, or they would stay in the worker.
    const THolder<CActionBase> actions[] = {
        MakeSetVisibleAction(WeakRef<Instance_Base>(shown), true),
        MakeDeleteAnimAction(WeakRef<Instance_Base>(gone)),
        MakeExecuteAction(KV::MakeDelegate(&counter, &Counter::Call)),
        MakeSetVisibleAction(WeakRef<Instance_Base>(), true),
        MakeDeleteAnimAction(WeakRef<Instance_Base>()),
    };
    for (const auto& action : actions) {
        worker.AddAction(action);
        // Checked before any Update, so the work must have been done within AddAction. The Update
        // after the loop only clears the list and must not call the counter again.
        EXPECT_TRUE(action->IsFinished());
    }
    EXPECT_TRUE(shown->GetVisible());
    EXPECT_FALSE(Root().HasChildNamed(u"gone"));
    EXPECT_EQ(counter.calls, 1);
    worker.Update(0.016f);
    EXPECT_TRUE(worker.GetActions().empty());
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(GeneralActionsTest, DelayedCallsAndAssignmentsHappenWhenTheActionStarts) {
    struct Receiver {
        WString text;
        void Take(WString value) { text = value; }
    } receiver;
    WeakRef<Instance_Movie> slot;
    Instance_Movie* movie = AddMovie(Root(), "value");
    THolder<CActionBase> first = MakeExecuteAction1(KV::MakeDelegate(&receiver, &Receiver::Take), WString(u"hello"));
    // The action writes to slot itself, not to a copy, so slot has to live until the follow-up has
    // run.
    first->AddFollowUp(MakeSetValueAction(slot, WeakRef<Instance_Movie>(movie)));
    // Queue starts the first action at once, but its follow-up waits for the next Update; that is
    // why the text is set here while slot is still empty.
    worker.Queue(first);
    EXPECT_EQ(receiver.text, u"hello");
    EXPECT_FALSE(slot);
    worker.Update(0.016f);
    EXPECT_EQ(slot.Get(), movie);
}

TEST_F(GeneralActionsTest, SkipUpdateAndSoundWithoutGameDataFinishAtOnce) {
    // Skipping lasts for one Update, whereas the sound action is already finished when AddAction
    // returns.
    THolder<CActionBase> skip = worker.AddAction(MakeSkipUpdateAction());
    THolder<CActionBase> sound = worker.AddAction(MakePlaySoundAction(u"Click", true));
    EXPECT_FALSE(skip->IsFinished());
    EXPECT_TRUE(sound->IsFinished());
    worker.Update(0.016f);
    EXPECT_TRUE(skip->IsFinished());
}

TEST_F(GeneralActionsTest, AnimationWaitEndsWhenItsMovieStopsOrGoesAndCanDeleteIt) {
    Instance_Movie* movie = AddMovie(Root(), "anim");
    movie->SetVisible(false);
    // Starting the wait also shows the hidden movie and sets it playing. The final true asks for
    // the movie to be deleted once the wait is over.
    THolder<CActionBase> wait = worker.AddAction(MakeAnimationWaitAction(WeakRef<Instance_Movie>(movie), u"", true));
    EXPECT_TRUE(movie->GetVisible());
    EXPECT_TRUE(movie->GetPlaying());
    worker.Update(0.016f);
    EXPECT_FALSE(wait->IsFinished());
    // Stands in for the animation reaching its end. The next Update notices the stop, and the
    // deletion is checked after one more.
    movie->SetPlaying(false);
    worker.Update(0.016f);
    EXPECT_TRUE(wait->IsFinished());
    worker.Update(0.016f);
    EXPECT_FALSE(Root().HasChildNamed(u"anim"));

    Instance_Movie* other = AddMovie(Root(), "other");
    THolder<CActionBase> second = worker.AddAction(MakeAnimationWaitAction(WeakRef<Instance_Movie>(other), u""));
    other->Delete();
    // The root is updated before the worker so that the wait finds its movie gone, not merely
    // stopped.
    Root().Update(0.016f);
    worker.Update(0.016f);
    EXPECT_TRUE(second->IsFinished());
}

TEST_F(GeneralActionsTest, MouseWaitPassesEventsOnAndFinishesOnItsKind) {
    const struct {
        MouseWaitKind kind;
        void (*send)(IInstanceEventHandler&, WeakRef<Instance_Base>);
    } cases[] = {
        {MouseWaitKind::Down, [](IInstanceEventHandler& h, WeakRef<Instance_Base> s) { h.OnMouseDown(s, 0); }},
        {MouseWaitKind::Up, [](IInstanceEventHandler& h, WeakRef<Instance_Base> s) { h.OnMouseUp(s, 0); }},
        {MouseWaitKind::Enter, [](IInstanceEventHandler& h, WeakRef<Instance_Base> s) { h.OnMouseEnter(s); }},
        {MouseWaitKind::Leave, [](IInstanceEventHandler& h, WeakRef<Instance_Base> s) { h.OnMouseLeave(s); }},
    };
    Instance_Movie* movie = AddMovie(Root(), "button");
    Testing::RecordingHandler& previous = NewHandler();
    movie->SetEventHandler(&previous);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        THolder<CActionBase> wait = worker.AddAction(MakeWaitMouseAction(WeakRef<Instance_Movie>(movie), c.kind));
        // Starting the wait replaces the movie's handler with its own. The events are sent
        // straight to that handler, so the test needs no real mouse input.
        IInstanceEventHandler* installed = movie->GetEventHandler();
        ASSERT_NE(installed, &previous);
        // Every other kind of event leaves it waiting.
        for (const auto& other : cases) {
            if (other.kind != c.kind) other.send(*installed, WeakRef<Instance_Base>(movie));
        }
        installed->OnLoad(WeakRef<Instance_Base>(movie));
        EXPECT_FALSE(wait->IsFinished());
        c.send(*installed, WeakRef<Instance_Base>(movie));
        EXPECT_TRUE(wait->IsFinished());
        worker.Update(0.016f);
        // The earlier handler must be back before the next row, which again expects to find and
        // replace it.
        EXPECT_EQ(movie->GetEventHandler(), &previous);
    }
    // One Load is sent per row, and each has to get through the wait's handler to the earlier one:
    // four rows, four loads.
    EXPECT_EQ(previous.Count("Load"), 4);
}

// The replaced handler drops every holder of the wait while it hears the
// event, as a button does that closes its screen and with it the wait's owner.
TEST_F(GeneralActionsTest, MouseWaitOutlivesAnEventWhoseHandlerDropsIt) {
    struct Dropping : Testing::RecordingHandler {
        THolder<CActionBase>* holder = nullptr;
        CActionWorker* worker = nullptr;
        void OnMouseDown(WeakRef<Instance_Base>, int32_t) override {
            // Stopping drops the worker's hold and the next line the test's own, so after both
            // nobody outside the wait keeps it alive.
            worker->StopAll();
            *holder = {};
        }
    };
    Instance_Movie* movie = AddMovie(Root(), "button");
    Dropping previous;
    movie->SetEventHandler(&previous);
    THolder<CActionBase> wait =
        worker.AddAction(MakeWaitMouseAction(WeakRef<Instance_Movie>(movie), MouseWaitKind::Down));
    // Set only now, because the holder has to contain the wait before the handler can drop it.
    previous.holder = &wait;
    previous.worker = &worker;
    // The event enters the wait's handler, which passes it to Dropping and is still running when
    // the last outside holder goes. The wait must therefore keep itself alive until this call
    // returns. The earlier handler is back without any Update.
    movie->GetEventHandler()->OnMouseDown(WeakRef<Instance_Base>(movie), 0);
    EXPECT_FALSE(wait);
    EXPECT_EQ(movie->GetEventHandler(), &previous);
    movie->SetEventHandler(nullptr);  // the movie outlives this handler
}

TEST_F(GeneralActionsTest, PageTurnOfPlainMoviesOnlyDeletesHidesAndShows) {
    Instance_Movie* book = AddMovie(Root(), "book");
    Instance_Movie* left = AddMovie(Root(), "left");
    Instance_Movie* right = AddMovie(Root(), "right");
    // The start of the turn deletes the left movie and hides the right one.
    worker.AddAction(MakePagingAction(WeakRef<Instance_Movie>(book), WeakRef<Instance_Movie>(left),
                                      WeakRef<Instance_Movie>(right), 0.5f, true, 0, 3));
    EXPECT_FALSE(Root().HasChildNamed(u"left"));
    EXPECT_FALSE(right->GetVisible());
    // Stopping halfway must not leave the right movie hidden.
    worker.StopAll();
    EXPECT_TRUE(right->GetVisible());
}

TEST_F(GeneralActionsTest, StoppedHighlightRestoresItsLivingTargets) {
    Instance_Movie* kept = AddMovie(Root(), "kept");
    Instance_Movie* lost = AddMovie(Root(), "lost");
    // Position and scale differ from the defaults, and in x and y, so that a restore to fixed
    // values or to the wrong axis would fail.
    kept->SetPosition(10.0f, 20.0f);
    kept->SetScale(2.0f, 3.0f);
    const uint32_t flags = kHighlightColour | kHighlightScale | kHighlightWobble;
    THolder<CActionBase> highlight = worker.AddAction(MakeHightLightAnim(
        {WeakRef<Instance_Base>(kept), WeakRef<Instance_Base>(lost)}, 0.0f, flags, WeakRef<Instance_Movie>(), u""));
    EXPECT_EQ(kept->GetMaterial(), 7);
    // One target disappears while highlighted; the updates and the restore below have to pass over
    // its empty reference.
    lost->Delete();
    Root().Update(0.0f);
    // Three seconds in all, enough to see the scale and the wobble move away from their starting
    // values.
    for (int i = 0; i < 30; ++i) worker.Update(0.1f);
    EXPECT_FALSE(highlight->IsFinished()) << "a highlight without duration runs until stopped";
    EXPECT_NE(kept->GetScaleX(), 2.0f);
    EXPECT_NE(kept->GetX(), 10.0f);
    worker.StopAll();
    EXPECT_EQ(kept->GetMaterial(), 1);
    EXPECT_FLOAT_EQ(kept->GetScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(kept->GetScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(kept->GetX(), 10.0f);
    EXPECT_FLOAT_EQ(kept->GetY(), 20.0f);
}

TEST_F(GeneralActionsTest, HighlightOverlaysAndMarkersComeAndGoWithIt) {
    // The overlay is an instance of this imported movie, so without the import there would be no
    // second child to examine.
    ASSERT_TRUE(Import(Testing::MovieXml("HightLightAnim", 1, 30, "")));
    Instance_Movie* target = AddMovie(Root(), "target");
    AddLeaf(*target, "art", 64.0f, 32.0f);
    Instance_Movie* parent = AddMovie(Root(), "markers");
    THolder<CActionBase> highlight = worker.AddAction(MakeHightLightAnim(
        {WeakRef<Instance_Base>(target)}, 0.0f, kHighlightOverlay | kHighlightMarker, WeakRef<Instance_Movie>(parent),
        u"effects\\rect_star.fgp"));
    ASSERT_EQ(target->GetNumChildren(), 2);
    Instance_Base* overlay = target->GetChild(1).Get();
    EXPECT_EQ(overlay->GetDefinitionName(), u"HightLightAnim");
    EXPECT_EQ(overlay->GetMaterial(), 2);
    worker.Update(0.25f);
    // The opacity swings between 0.3 and 0.8, starting at the low end. After 0.25 s the sine is
    // about -0.732, so v is about 0.134 and the opacity about 0.367.
    const float v = 0.5f * std::sin(3.0f * 0.25f - 1.5707964f) + 0.5f;
    EXPECT_NEAR(overlay->GetOpacity(), 0.5f * v + 0.3f, 1e-5f);
    worker.StopAll();
    // The overlay is counted only after the root has been updated, as its removal need not show
    // before that.
    Root().Update(0.016f);
    EXPECT_EQ(target->GetNumChildren(), 1) << "the overlay goes with the highlight";
    EXPECT_EQ(parent->GetNumChildren(), 0);
}

TEST_F(GeneralActionsTest, HighlightWithADurationEndsAfterIt) {
    Instance_Movie* target = AddMovie(Root(), "target");
    THolder<CActionBase> highlight = worker.AddAction(MakeHightLightAnim(
        {WeakRef<Instance_Base>(target)}, 0.5f, kHighlightScale, WeakRef<Instance_Movie>(), u""));
    // 0.4 s is short of the 0.5 s duration; the next step brings the total to 0.6 s and ends it.
    worker.Update(0.4f);
    EXPECT_FALSE(highlight->IsFinished());
    worker.Update(0.2f);
    EXPECT_TRUE(highlight->IsFinished());
    // A step of no length gives the worker one more pass after the finish, and the scale must then
    // be back at 1.
    worker.Update(0.0f);
    EXPECT_FLOAT_EQ(target->GetScaleX(), 1.0f);
}

}  // namespace
