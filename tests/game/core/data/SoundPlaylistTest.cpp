/*
 * Plays a list of named sounds and advances time by hand, so starts, fades and endings can be
 * checked at known steps. A sound plays and ends while Run moves time on, but the list takes
 * notice only in Update, so a test that goes from one sound to the next has to alternate the two.
 */
#include "game/core/data/SoundPlaylist.h"

#include <gtest/gtest.h>

#include "engine/core/sound/SoundTestSupport.h"
#include "game/core/data/GameData.h"

namespace {

using namespace TarnEngine;

// Frame steps in a second: a fade of one second takes this many.
constexpr int kStepsPerSecond = 60;

// The playlist on the mixer's no-sound output, with a player whose effects
// volume is full.
class SoundPlaylistTest : public Testing::SoundManagerTest {
protected:
    SoundPlaylistTest() {
        // The short sound ends after a few steps. The long one outlasts the 150 steps of the
        // longest fade test, so silence there comes from the fade and not from the end of the
        // file.
        WriteSound("short.wav", kTick * 5);
        WriteSound("long.wav", kTick * 200);
        EXPECT_TRUE(Define(R"(<Sound name="a" source="short.wav"/><Sound name="b" source="short.wav"/>)"
                           R"(<Sound name="long" source="long.wav"/>)"));
        game.CreatePlayer(u"Ann", false);
        game.SelectPlayer(u"Ann", false);
    }

    // Frame steps of 10 ms each until the sound has ended (at most 1000).
    void RunUntilSilent(const WString& name) {
        // The limit keeps a sound that never ends from hanging the test.
        for (int step = 0; step < 1000 && game.IsSoundPlaying(name); ++step) Run(kTick);
    }

    CGameData game;
    SoundPlaylist playlist;
};

TEST_F(SoundPlaylistTest, EmptyListDoesNotStart) {
    EXPECT_FALSE(playlist.Start(true, false));
    EXPECT_FALSE(playlist.playing);
}

TEST_F(SoundPlaylistTest, FirstSoundFadesInOverASecond) {
    playlist.Add(u"long");
    ASSERT_TRUE(playlist.Start(false, true));
    EXPECT_TRUE(playlist.startFlag);
    // Halfway through the fade the level is half of its final 0.5. The 60 steps after that run
    // well past the end of the fade, where the level must rest and not climb on.
    for (int step = 0; step < kStepsPerSecond / 2; ++step) Run(kTick);
    EXPECT_NEAR(Level(), 0.25f, 0.02f);
    for (int step = 0; step < kStepsPerSecond; ++step) Run(kTick);
    EXPECT_NEAR(Level(), 0.5f, 0.01f);
}

TEST_F(SoundPlaylistTest, OneNameLoopedReplaysEachTimeItEnds) {
    playlist.Add(u"a");
    ASSERT_TRUE(playlist.Start(true, false));
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(game.IsSoundPlaying(u"a"));
        RunUntilSilent(u"a");
        EXPECT_FALSE(game.IsSoundPlaying(u"a"));
        // Looping does not restart the sound by itself: it stays silent from its end until this
        // call.
        playlist.Update();
    }
    EXPECT_TRUE(playlist.playing);
    EXPECT_TRUE(game.IsSoundPlaying(u"a"));
}

TEST_F(SoundPlaylistTest, WithoutLoopTheListStopsAfterItsLastSound) {
    playlist.Add(u"a");
    playlist.Add(u"b");
    ASSERT_TRUE(playlist.Start(false, false));
    RunUntilSilent(u"a");
    // Finds the first sound ended and moves current from 0 to 1. The same call after the second
    // sound has no next entry and clears playing instead.
    playlist.Update();
    EXPECT_EQ(playlist.current, 1);
    EXPECT_TRUE(game.IsSoundPlaying(u"b"));
    RunUntilSilent(u"b");
    playlist.Update();
    EXPECT_FALSE(playlist.playing);
    EXPECT_FALSE(game.IsSoundPlaying(u"a"));
    EXPECT_FALSE(game.IsSoundPlaying(u"b"));

    // Stopping a list that has already run out must leave it as it is.
    playlist.Stop();
    EXPECT_FALSE(playlist.playing);
    EXPECT_FALSE(game.IsSoundPlaying(u"a"));
}

TEST_F(SoundPlaylistTest, StopFadesTheSoundOutAndEndsIt) {
    playlist.Add(u"long");
    ASSERT_TRUE(playlist.Start(true, false));
    for (int step = 0; step < kStepsPerSecond; ++step) Run(kTick);
    playlist.Stop();
    // The list counts as stopped at once, while its sound goes on fading and is still at half
    // level 30 steps later.
    EXPECT_FALSE(playlist.playing);
    for (int step = 0; step < kStepsPerSecond / 2; ++step) Run(kTick);
    EXPECT_NEAR(Level(), 0.25f, 0.02f);
    for (int step = 0; step < kStepsPerSecond; ++step) Run(kTick);
    EXPECT_FALSE(game.IsSoundPlaying(u"long"));
}

}  // namespace
