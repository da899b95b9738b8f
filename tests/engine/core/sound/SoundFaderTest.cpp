/*
 * Runs volume ramps on a sound that really plays and checks them one frame step at a time. The
 * fixture defines loop.wav as "music"; a test calls FadeIn or FadeOut on the manager, moves on
 * with Steps, then reads the volume from the sound and the number of running ramps from the fader.
 * Ramps move inside the manager's Update, so the call itself at most starts the sound and sets its
 * first volume. A ramp's record goes away at the step that reaches the target.
 */
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "engine/core/sound/SoundFader.h"

namespace TarnEngine::Testing {
namespace {

class SoundFaderTest : public SoundManagerTest {
protected:
    void SetUp() override {
        WriteSound("loop.wav", kTick);
        ASSERT_TRUE(Define(R"(<Sound name="music" source="loop.wav"/>)"));
        // A fatal failure here keeps the test body from running, so FadeIns and FadeOuts can use
        // the fader without a check.
        ASSERT_NE(sounds.GetFader(), nullptr);
    }

    // Frame steps, each letting one output frame pass.
    void Steps(int count) {
        // A single Run(count) would pass the same time but call Update just once, and a ramp moves
        // per Update, not per elapsed output frame.
        for (int i = 0; i < count; ++i) Run(1);
    }
    size_t FadeIns() const { return sounds.GetFader()->GetFadeInCount(); }
    size_t FadeOuts() const { return sounds.GetFader()->GetFadeOutCount(); }
    WeakRef<ISound> Music() { return sounds.FindSound(u"music"); }
};

// A ramp of d seconds arrives at its target in exactly d × 60 steps.
TEST_F(SoundFaderTest, FadeInRampsFromStartToTargetInItsDurationsSteps) {
    // A target of -1 stands for full volume and a duration of -1 for 1.5 seconds, hence 90 steps.
    // A duration of 0 still needs one step to arrive.
    const struct {
        float duration, start, target;
        int steps;
        float reached;
    } cases[] = {
        {2.0f, 0.0f, -1.0f, 120, 1.0f},
        {-1.0f, 0.0f, 1.0f, 90, 1.0f},
        {0.5f, 0.25f, 0.75f, 30, 0.75f},
        {1.0f, 0.1f, 0.7f, 60, 0.7f},
        {0.0f, 0.2f, 0.6f, 1, 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        sounds.FadeIn(u"music", c.duration, c.start, c.target, false, false, true);
        const WeakRef<ISound> music = Music();
        ASSERT_TRUE(music);
        EXPECT_FLOAT_EQ(music->GetVolume(), c.start);

        // For the zero-length ramp this is Steps(0), so the checks below see its record and start
        // volume before anything has moved.
        Steps(c.steps - 1);
        EXPECT_EQ(FadeIns(), 1u);
        EXPECT_LT(music->GetVolume(), c.reached);
        Steps(1);
        EXPECT_EQ(FadeIns(), 0u);
        EXPECT_FLOAT_EQ(music->GetVolume(), c.reached);

        sounds.StopAll();
    }
}

TEST_F(SoundFaderTest, FadeInWithoutStartVolumePlaysAtFullVolumeWithoutARamp) {
    sounds.FadeIn(u"music", 2.0f, -1.0f, -1.0f, false, false, true);

    ASSERT_TRUE(Music());
    EXPECT_FLOAT_EQ(Music()->GetVolume(), 1.0f);
    EXPECT_EQ(FadeIns(), 0u);
}

TEST_F(SoundFaderTest, InvertedOrNegativeRampsMakeNoRecord) {
    // In order: start above target, a negative duration other than -1, a negative start, and a
    // start equal to the target. The sound starts all the same; just the ramp is left out.
    const struct {
        float duration, start, target;
    } cases[] = {
        {1.0f, 0.8f, 0.5f},
        {-2.0f, 0.0f, 1.0f},
        {1.0f, -0.5f, 1.0f},
        {1.0f, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        sounds.FadeIn(u"music", c.duration, c.start, c.target, false, false, true);
        EXPECT_TRUE(Music());
        EXPECT_EQ(FadeIns(), 0u);
        sounds.StopAll();
    }
}

TEST_F(SoundFaderTest, FadeInOfAPlayingSoundStartsFromItsVolumeUnlessForced) {
    const WeakRef<ISound> music = sounds.PlaySound(u"music", true, false);
    music->SetVolume(0.5f);

    // The requested start of 0 is ignored because the sound already plays and the force flag, the
    // second of the three, is false.
    sounds.FadeIn(u"music", 1.0f, 0.0f, 1.0f, false, false, false);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.5f);
    Steps(60);
    EXPECT_FLOAT_EQ(music->GetVolume(), 1.0f);
    EXPECT_EQ(FadeIns(), 0u);

    // At its target already: nothing unless the start volume is forced.
    sounds.FadeIn(u"music", 1.0f, 0.0f, 1.0f, false, false, false);
    EXPECT_EQ(FadeIns(), 0u);
    sounds.FadeIn(u"music", 1.0f, 0.0f, 1.0f, false, true, false);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.0f);
    EXPECT_EQ(FadeIns(), 1u);
}

TEST_F(SoundFaderTest, FadeInWithRestartGoesBackToTheStart) {
    const WeakRef<ISound> music = sounds.PlaySound(u"music", true, false);
    music->SetVolume(0.2f);
    Run(kTick / 2);
    ASSERT_GT(music->GetPosition(), 0.0f);

    sounds.FadeIn(u"music", 1.0f, -1.0f, 1.0f, true, false, false);

    EXPECT_FLOAT_EQ(music->GetPosition(), 0.0f);
}

TEST_F(SoundFaderTest, FadeOutOfASilentSoundStartsItOnlyWhenAsked) {
    // The last flag decides whether a sound that isn't playing gets started; without it the call
    // leaves neither a sound nor a record.
    sounds.FadeOut(u"music", 1.0f, -1.0f, -1.0f, true, false);
    EXPECT_FALSE(Music());
    EXPECT_EQ(FadeOuts(), 0u);

    sounds.FadeOut(u"music", 1.0f, -1.0f, -1.0f, true, true);
    ASSERT_TRUE(Music());
    EXPECT_EQ(FadeOuts(), 1u);
    // The volume moves at the first step.
    EXPECT_FLOAT_EQ(Music()->GetVolume(), 1.0f);
    Steps(1);
    EXPECT_FLOAT_EQ(Music()->GetVolume(), 1.0f - 1.0f / 60.0f);
}

TEST_F(SoundFaderTest, FadeOutEndsByStoppingOrPausingAtTheTargetVolume) {
    const struct {
        bool stopAtEnd;
        bool finished;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAtEnd);
        const WeakRef<ISound> music = sounds.PlaySound(u"music", true, false);

        // A duration of 0 ends at the next step, not in the call, so the sound is still playing
        // right after it.
        sounds.FadeOut(u"music", 0.0f, -1.0f, 0.25f, c.stopAtEnd, false);
        EXPECT_TRUE(music->IsPlaying());
        Steps(1);

        EXPECT_EQ(FadeOuts(), 0u);
        EXPECT_EQ(music->IsFinished(), c.finished);
        if (!c.finished) {
            EXPECT_TRUE(music->IsPaused());
            EXPECT_FLOAT_EQ(music->GetVolume(), 0.25f);
        }
        sounds.StopAll();
    }
}

TEST_F(SoundFaderTest, FadeInDuringFadeOutTurnsTheRampAroundAtTheSameSpeed) {
    const WeakRef<ISound> music = sounds.PlaySound(u"music", true, false);
    sounds.FadeOut(u"music", 1.0f, -1.0f, -1.0f, true, false);
    Steps(30);
    EXPECT_NEAR(music->GetVolume(), 0.5f, 1e-5f);

    // The ramp keeps the fade-out's speed of 1/60 per step and ignores the 4 seconds given here:
    // (0.9 - 0.5) × 60 = 24 steps, where 4 seconds would take 240.
    sounds.FadeIn(u"music", 4.0f, -1.0f, 0.9f, false, false, false);
    // A fade-in is already running, so this call changes nothing, not even through its forced
    // start volume.
    sounds.FadeIn(u"music", 0.0f, 0.0f, 0.1f, false, true, false);
    EXPECT_EQ(FadeOuts(), 0u);
    EXPECT_EQ(FadeIns(), 1u);
    EXPECT_NEAR(music->GetVolume(), 0.5f, 1e-5f);

    Steps(24);
    EXPECT_EQ(FadeIns(), 0u);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.9f);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(SoundFaderTest, FadeOutDuringFadeInTurnsAroundAndTakesTheStopFlag) {
    sounds.FadeIn(u"music", 1.0f, 0.0f, 1.0f, false, false, true);
    const WeakRef<ISound> music = Music();
    Steps(30);

    // Going from 0.5 to 0 at the fade-in's speed takes 30 steps, not the 300 that 5 seconds would.
    sounds.FadeOut(u"music", 5.0f, -1.0f, 0.0f, true, false);
    EXPECT_EQ(FadeIns(), 0u);
    EXPECT_EQ(FadeOuts(), 1u);
    Steps(29);
    EXPECT_EQ(FadeOuts(), 1u);
    Steps(1);

    EXPECT_EQ(FadeOuts(), 0u);
    EXPECT_TRUE(music->IsFinished());
}

TEST_F(SoundFaderTest, FadeOutToAVolumeTheFadeInHasPassedJustEndsTheFadeIn) {
    sounds.FadeIn(u"music", 1.0f, 0.0f, 1.0f, false, false, true);
    const WeakRef<ISound> music = Music();
    Steps(30);

    // The target of 0.75 lies above the current 0.5, so there is nothing to fade down: the fade-in
    // is dropped, no fade-out takes its place and the volume stays where it is.
    sounds.FadeOut(u"music", 1.0f, -1.0f, 0.75f, true, false);

    EXPECT_EQ(FadeIns(), 0u);
    EXPECT_EQ(FadeOuts(), 0u);
    Steps(5);
    EXPECT_NEAR(music->GetVolume(), 0.5f, 1e-5f);
}

TEST_F(SoundFaderTest, PausedFadeOutResumesWithALaterFadeIn) {
    const WeakRef<ISound> music = sounds.PlaySound(u"music", true, false);
    sounds.FadeOut(u"music", 0.0f, -1.0f, 0.2f, false, false);
    Steps(1);
    ASSERT_TRUE(music->IsPaused());

    // Lifts the pause in the call itself, and ramps from the 0.2 at which the fade-out paused.
    sounds.FadeIn(u"music", 1.0f, -1.0f, 1.0f, false, false, false);

    EXPECT_FALSE(music->IsPaused());
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.2f);
    Steps(60);
    EXPECT_FLOAT_EQ(music->GetVolume(), 1.0f);
}

TEST_F(SoundFaderTest, RampEndsWhenItsSoundStops) {
    sounds.FadeIn(u"music", 1.0f, 0.0f, 1.0f, false, false, true);
    Music()->Stop();

    Steps(1);

    EXPECT_EQ(FadeIns(), 0u);
}

TEST_F(SoundFaderTest, InitializeStartsWithANewEmptyFader) {
    sounds.FadeIn(u"music", 1.0f, 0.0f, 1.0f, false, false, true);
    ASSERT_EQ(FadeIns(), 1u);

    ASSERT_TRUE(sounds.Initialize(4));

    ASSERT_NE(sounds.GetFader(), nullptr);
    EXPECT_EQ(FadeIns(), 0u);
}

}  // namespace
}  // namespace TarnEngine::Testing
