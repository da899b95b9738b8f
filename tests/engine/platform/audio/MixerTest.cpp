/*
 * Drives the mixer through its public handles and checks the samples that come out, with no real
 * audio device. A typical test starts a channel paused, sets it up, unpauses it, runs a number of
 * output frames and then reads the collected output as frame indices or as left and right samples.
 * Time is driven by a manual clock, so expected frame counts are exact. Output builds up over a
 * test, which is why table-driven tests clear it before each case. Further tests cover handles
 * that outlive their playback, sound or system, the stealing of channels, end callbacks, and calls
 * that must be refused.
 */
#include "AudioFixtures.h"

#include <algorithm>
#include <limits>

using namespace TarnEngine::Platform::Audio;
using namespace AudioTest;

namespace {

// Both ends of a range are included, so {{0, 3}, {0, 3}} gives 0 1 2 3 0 1 2 3. A range may start
// below the end of the one before it, which is how the tests write down a loop.
std::vector<int> Sequence(std::initializer_list<std::pair<int, int>> ranges) {
    std::vector<int> indices;
    for (const auto& [first, last] : ranges)
        for (int i = first; i <= last; ++i) indices.push_back(i);
    return indices;
}

bool IsPlaying(const Channel& channel) {
    // Starts as true so that false can only come from the call itself. The result code is dropped:
    // for a stale handle the call returns an error and still writes false.
    bool playing = true;
    channel.IsPlaying(&playing);
    return playing;
}

}  // namespace

using MixerTest = NoSoundMixer;

TEST_F(MixerTest, PlaysEveryFrameOnBothSidesThenEndsAndFreesTheChannel) {
    const Channel channel = Play(MakeSound(Ramp(16), ModeLoopOff));
    Run(20);
    EXPECT_EQ(PlayedIndices(), Sequence({{0, 15}}));
    EXPECT_EQ(Left(), Right());
    // The sound fills frames 0 to 15 of the 20 that were run, so frame 16 is the first one after
    // its end and must be exact silence.
    EXPECT_EQ(Left()[16], 0.0f);
    EXPECT_FALSE(IsPlaying(channel));
    EXPECT_EQ(Playing(), 0);
}

TEST_F(MixerTest, TimePassesOnlyInUpdate) {
    const Channel channel = Play(MakeSound(Ramp(16)));
    m_clock.Advance(8);
    // The odd starting value shows that GetPosition really writes the 0 expected below.
    uint32_t position = 99;
    ASSERT_EQ(channel.GetPosition(&position, TimeUnit::Pcm), Result::Ok);
    EXPECT_EQ(position, 0u);
    // Moves the clock no further but updates the mixer, which now catches up on the 8 frames
    // advanced above.
    Run(0);
    ASSERT_EQ(channel.GetPosition(&position, TimeUnit::Pcm), Result::Ok);
    EXPECT_EQ(position, 8u);
}

TEST_F(MixerTest, PausedChannelHoldsItsPlaceInSilenceAndCountsAsPlaying) {
    // The second argument starts the channel paused, so the first five frames are silent and use
    // up nothing of the sound.
    const Channel channel = Play(MakeSound(Ramp(8)), true);
    Run(5);
    EXPECT_TRUE(IsPlaying(channel));
    EXPECT_TRUE(PlayedIndices().empty());
    ASSERT_EQ(channel.SetPaused(false), Result::Ok);
    // Plays frames 0 to 2. The pause that follows covers 4 output frames, and playback must then
    // resume at 3, so the indices join up without a gap or a repeat.
    Run(3);
    ASSERT_EQ(channel.SetPaused(true), Result::Ok);
    Run(4);
    ASSERT_EQ(channel.SetPaused(false), Result::Ok);
    Run(10);
    EXPECT_EQ(PlayedIndices(), Sequence({{0, 7}}));
}

TEST_F(MixerTest, MutedChannelAdvancesInSilence) {
    const Channel channel = Play(MakeSound(Ramp(8)));
    ASSERT_EQ(channel.SetMute(true), Result::Ok);
    // Unlike a pause, muting lets the position move on: frames 0 to 3 pass unheard and the first
    // audible one is 4.
    Run(4);
    ASSERT_EQ(channel.SetMute(false), Result::Ok);
    Run(10);
    EXPECT_EQ(PlayedIndices(), Sequence({{4, 7}}));
}

TEST_F(MixerTest, StoppedChannelHandleRefusesEveryCall) {
    Channel channel = Play(MakeSound(Ramp(8)));
    ASSERT_EQ(channel.Stop(), Result::Ok);
    float volume = 0;
    // Set to true first, because the refused call must still overwrite it with false.
    bool playing = true;
    EXPECT_EQ(channel.IsPlaying(&playing), Result::ErrInvalidHandle);
    EXPECT_FALSE(playing);
    EXPECT_EQ(channel.SetVolume(0.5f), Result::ErrInvalidHandle);
    EXPECT_EQ(channel.GetVolume(&volume), Result::ErrInvalidHandle);
    EXPECT_EQ(channel.SetPaused(false), Result::ErrInvalidHandle);
    EXPECT_EQ(channel.Stop(), Result::ErrInvalidHandle);
    // A handle that never named a channel is refused with the same result as one whose channel has
    // stopped.
    EXPECT_EQ(Channel().SetVolume(0.5f), Result::ErrInvalidHandle);
    Run(8);
    EXPECT_TRUE(PlayedIndices().empty());
}

struct GainCase {
    const char* name;
    float volume, pan, groupVolume, masterVolume;
    float left, right;
};

TEST_F(MixerTest, VolumePanGroupAndMasterMultiplyIntoEachSide) {
    const GainCase cases[] = {
        {"full", 1, 0, 1, 1, 0.5f, 0.5f},
        {"half volume", 0.5f, 0, 1, 1, 0.25f, 0.25f},
        {"hard left", 1, -1, 1, 1, 0.5f, 0},
        {"hard right", 1, 1, 1, 1, 0, 0.5f},
        {"half right", 1, 0.5f, 1, 1, 0.25f, 0.5f},
        {"half group", 1, 0, 0.5f, 1, 0.25f, 0.25f},
        {"all three", 0.5f, 0, 0.5f, 0.5f, 0.0625f, 0.0625f},
        {"volume clamped to one", 2, 0, 1, 1, 0.5f, 0.5f},
        {"pan clamped to hard left", 1, -3, 1, 1, 0.5f, 0},
        {"negative volume is silence", -1, 0, 1, 1, 0, 0},
    };
    const Sound sound = MakeSound(std::vector<int16_t>(4, 16384));
    ChannelGroup group, master;
    ASSERT_EQ(m_system.CreateChannelGroup("Effects", &group), Result::Ok);
    ASSERT_EQ(m_system.GetMasterChannelGroup(&master), Result::Ok);
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks read index 0, so output left by the previous case has to go first.
        m_output.clear();
        // Starting paused makes sure that the volumes and the pan are in place before the first
        // frame is mixed.
        const Channel channel = Play(sound, true);
        ASSERT_EQ(channel.SetChannelGroup(group), Result::Ok);
        ASSERT_EQ(channel.SetVolume(c.volume), Result::Ok);
        ASSERT_EQ(channel.SetPan(c.pan), Result::Ok);
        ASSERT_EQ(group.SetVolume(c.groupVolume), Result::Ok);
        ASSERT_EQ(master.SetVolume(c.masterVolume), Result::Ok);
        ASSERT_EQ(channel.SetPaused(false), Result::Ok);
        Run(1);
        EXPECT_EQ(Left()[0], c.left);
        EXPECT_EQ(Right()[0], c.right);
        // Only one of the sound's four frames has been played. Without the stop, the rest would be
        // added to the next case's output.
        channel.Stop();
    }
}

TEST_F(MixerTest, StereoSoundKeepsItsSidesUnderPan) {
    // One stereo frame, 0.5 on the left and -0.25 on the right. Panning half right halves the left
    // side to 0.25 and leaves the right at -0.25; neither side is mixed into the other.
    const Bytes file = Wav16({16384, -8192}, 2);
    Sound sound;
    ASSERT_EQ(m_system.CreateSound(file.data(), file.size(), ModeLoopOff, &sound), Result::Ok);
    const Channel channel = Play(sound, true);
    ASSERT_EQ(channel.SetPan(0.5f), Result::Ok);
    ASSERT_EQ(channel.SetPaused(false), Result::Ok);
    Run(1);
    EXPECT_EQ(Left()[0], 0.25f);
    EXPECT_EQ(Right()[0], -0.25f);
}

TEST_F(MixerTest, ChannelsAddUpAndTheSumIsClipped) {
    // The samples are added as fractions of full scale: 0.5 - 0.25 = 0.25 stays as it is, while
    // 0.75 + 0.75 = 1.5 is limited to 1 and its negative to -1. Each sound is a single frame long,
    // so both channels have ended before the next case starts.
    const struct {
        int16_t a, b;
        float mixed;
    } cases[] = {
        {16384, -8192, 0.25f},
        {24576, 24576, 1.0f},
        {-24576, -24576, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        m_output.clear();
        Play(MakeSound({c.a}));
        Play(MakeSound({c.b}));
        Run(1);
        EXPECT_EQ(Left()[0], c.mixed);
        EXPECT_EQ(Right()[0], c.mixed);
    }
}

TEST_F(MixerTest, ReleasedGroupSendsItsChannelsBackToTheMaster) {
    ChannelGroup group, master;
    ASSERT_EQ(m_system.CreateChannelGroup("Music", &group), Result::Ok);
    ASSERT_EQ(m_system.GetMasterChannelGroup(&master), Result::Ok);
    ASSERT_EQ(group.SetVolume(0.5f), Result::Ok);
    const Channel channel = Play(MakeSound(std::vector<int16_t>(8, 16384)));
    ASSERT_EQ(channel.SetChannelGroup(group), Result::Ok);
    Run(1);
    ASSERT_EQ(group.Release(), Result::Ok);
    Run(1);
    // The first frame is mixed through the group at half volume, 0.5 * 0.5 = 0.25. The second
    // comes after the release and gets only the master's volume, so the channel played on without
    // a break.
    EXPECT_EQ(Left(), (std::vector<float>{0.25f, 0.5f}));

    float volume = 0;
    EXPECT_EQ(group.GetVolume(&volume), Result::ErrInvalidHandle);
    ChannelGroup current;
    ASSERT_EQ(channel.GetChannelGroup(&current), Result::Ok);
    std::string name;
    ASSERT_EQ(current.GetName(&name), Result::Ok);
    EXPECT_EQ(name, "master");
    // The released handle is refused as a target too, and the master group itself cannot be
    // released.
    EXPECT_EQ(channel.SetChannelGroup(group), Result::ErrInvalidHandle);
    EXPECT_EQ(master.Release(), Result::ErrInvalidParam);
}

TEST_F(MixerTest, EmptyGroupHandleMeansTheMasterGroup) {
    ChannelGroup group;
    ASSERT_EQ(m_system.CreateChannelGroup("VoiceOvers", &group), Result::Ok);
    // At volume 0 this group would silence the channel, so the 0.5 heard below proves that the
    // empty handle moved the channel out of it.
    ASSERT_EQ(group.SetVolume(0), Result::Ok);
    const Channel channel = Play(MakeSound(std::vector<int16_t>(4, 16384)));
    ASSERT_EQ(channel.SetChannelGroup(group), Result::Ok);
    ASSERT_EQ(channel.SetChannelGroup(ChannelGroup()), Result::Ok);
    Run(1);
    EXPECT_EQ(Left()[0], 0.5f);
}

// The loop count is the number of repeats after the first pass: 0 plays the sound once and 3 plays
// it four times. Without the looping mode the count has no effect, and mode 0 does not loop
// either.
struct LoopCountCase {
    Mode soundMode;
    int loopCount;
    std::vector<int> played;
};

TEST_F(MixerTest, LoopCountRepeatsTheSoundOnlyInLoopingMode) {
    const LoopCountCase cases[] = {
        {ModeLoopNormal, 0, Sequence({{0, 3}})},
        {ModeLoopNormal, 1, Sequence({{0, 3}, {0, 3}})},
        {ModeLoopNormal, 3, Sequence({{0, 3}, {0, 3}, {0, 3}, {0, 3}})},
        {ModeLoopOff, 3, Sequence({{0, 3}})},
        {0, 3, Sequence({{0, 3}})},
    };
    for (const LoopCountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.soundMode << ", count " << c.loopCount);
        m_output.clear();
        const Channel channel = Play(MakeSound(Ramp(4), c.soundMode), true);
        ASSERT_EQ(channel.SetLoopCount(c.loopCount), Result::Ok);
        ASSERT_EQ(channel.SetPaused(false), Result::Ok);
        // The longest case needs 4 passes of 4 frames, which is 16, so 40 frames leave room to
        // show that playback really stops.
        Run(40);
        EXPECT_EQ(PlayedIndices(), c.played);
        EXPECT_FALSE(IsPlaying(channel));
    }
}

TEST_F(MixerTest, EndlessLoopCountNeverEnds) {
    const Channel channel = Play(MakeSound(Ramp(4), ModeLoopNormal));
    ASSERT_EQ(channel.SetLoopCount(-1), Result::Ok);
    // A thousand passes of the four-frame sound. The size check below also demands that no silent
    // frame slips in where one pass meets the next.
    Run(4000);
    EXPECT_TRUE(IsPlaying(channel));
    EXPECT_EQ(PlayedIndices().size(), 4000u);
}

TEST_F(MixerTest, ChannelModeTurnsLoopingOnAndOff) {
    const Channel looping = Play(MakeSound(Ramp(4), ModeLoopOff), true);
    // The channel's mode overrides the one its sound was created with, so a sound made with
    // looping off repeats here.
    ASSERT_EQ(looping.SetMode(ModeLoopNormal | ModeSoftware), Result::Ok);
    ASSERT_EQ(looping.SetLoopCount(1), Result::Ok);
    Mode mode = 0;
    ASSERT_EQ(looping.GetMode(&mode), Result::Ok);
    EXPECT_EQ(mode, ModeLoopNormal | ModeSoftware);
    ASSERT_EQ(looping.SetPaused(false), Result::Ok);
    Run(20);
    EXPECT_EQ(PlayedIndices(), Sequence({{0, 3}, {0, 3}}));

    m_output.clear();
    const Channel once = Play(MakeSound(Ramp(4), ModeLoopNormal), true);
    // With an endless count, only turning the looping off can make this channel stop after one
    // pass.
    ASSERT_EQ(once.SetLoopCount(-1), Result::Ok);
    ASSERT_EQ(once.SetMode(ModeSoftware), Result::Ok);  // no loop bit: looping stays
    ASSERT_EQ(once.SetMode(ModeLoopOff), Result::Ok);
    ASSERT_EQ(once.SetPaused(false), Result::Ok);
    Run(20);
    EXPECT_EQ(PlayedIndices(), Sequence({{0, 3}}));

    // Two contradictory loop bits are refused, and so is streaming, which is chosen when a sound
    // is created and not per channel.
    const Channel refused = Play(MakeSound(Ramp(4)));
    EXPECT_EQ(refused.SetMode(ModeLoopOff | ModeLoopNormal), Result::ErrInvalidParam);
    EXPECT_EQ(refused.SetMode(ModeCreateStream), Result::ErrInvalidParam);
}

// Both loop points belong to the section. With points 4 to 7 and a count of 1, the channel plays 0
// to 7, jumps back for 4 to 7 once more and goes on with 8 to 11. In general 12 + count * (end -
// start + 1) frames are heard, which is 20 for a count of 2.
struct LoopPointsCase {
    int loopCount;
    uint32_t start, end;
    std::vector<int> played;
};

TEST_F(MixerTest, LoopPointsRepeatTheirSectionThenPlayOnToTheEnd) {
    const LoopPointsCase cases[] = {
        {1, 4, 7, Sequence({{0, 7}, {4, 7}, {8, 11}})},
        {2, 4, 7, Sequence({{0, 7}, {4, 7}, {4, 7}, {8, 11}})},
        {1, 0, 11, Sequence({{0, 11}, {0, 11}})},
        {1, 10, 11, Sequence({{0, 11}, {10, 11}})},
    };
    const Sound sound = MakeSound(Ramp(12), ModeLoopNormal);
    for (const LoopPointsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " x" << c.loopCount);
        m_output.clear();
        const Channel channel = Play(sound, true);
        ASSERT_EQ(channel.SetLoopCount(c.loopCount), Result::Ok);
        // The points are set while the channel is paused at frame 0, so each case enters its
        // section from the front.
        ASSERT_EQ(channel.SetLoopPoints(c.start, TimeUnit::Pcm, c.end, TimeUnit::Pcm), Result::Ok);
        ASSERT_EQ(channel.SetPaused(false), Result::Ok);
        Run(60);
        EXPECT_EQ(PlayedIndices(), c.played);
    }
}

TEST_F(MixerTest, LoopCountCountsDownAsTheChannelLoops) {
    const Channel channel = Play(MakeSound(Ramp(8), ModeLoopNormal));
    ASSERT_EQ(channel.SetLoopCount(3), Result::Ok);
    int count = 0;
    // One frame more than a full pass: the channel has jumped back once, and that jump takes the
    // count from 3 to 2.
    Run(9);
    ASSERT_EQ(channel.GetLoopCount(&count), Result::Ok);
    EXPECT_EQ(count, 2);
    // Frame 17 is the first of the third pass, so a second jump has been counted.
    Run(8);
    ASSERT_EQ(channel.GetLoopCount(&count), Result::Ok);
    EXPECT_EQ(count, 1);
}

TEST_F(MixerTest, PositionPastTheLoopEndPlaysOnToTheSoundsEnd) {
    const Channel channel = Play(MakeSound(Ramp(12), ModeLoopNormal), true);
    ASSERT_EQ(channel.SetLoopCount(-1), Result::Ok);
    ASSERT_EQ(channel.SetLoopPoints(2, TimeUnit::Pcm, 5, TimeUnit::Pcm), Result::Ok);
    // The position lies behind the loop section of 2 to 5. Looping happens on reaching the
    // section's end, which this channel never does, so even an endless count lets it run out at
    // frame 11.
    ASSERT_EQ(channel.SetPosition(7, TimeUnit::Pcm), Result::Ok);
    ASSERT_EQ(channel.SetPaused(false), Result::Ok);
    Run(20);
    EXPECT_EQ(PlayedIndices(), Sequence({{7, 11}}));
}

TEST_F(MixerTest, LoopPointsInMillisecondsAndTheirLimits) {
    const Channel channel = Play(MakeSound(std::vector<int16_t>(MixRate / 10, 1)));  // 100 ms
    // Milliseconds are turned into frames at the sound's rate: 10 ms * 48 = 480 and 19 ms * 48 =
    // 912. Reading them back in milliseconds gives the same numbers.
    ASSERT_EQ(channel.SetLoopPoints(10, TimeUnit::Ms, 19, TimeUnit::Ms), Result::Ok);
    uint32_t start = 0, end = 0;
    ASSERT_EQ(channel.GetLoopPoints(&start, TimeUnit::Pcm, &end, TimeUnit::Pcm), Result::Ok);
    EXPECT_EQ(start, 480u);
    EXPECT_EQ(end, 912u);
    ASSERT_EQ(channel.GetLoopPoints(&start, TimeUnit::Ms, &end, TimeUnit::Ms), Result::Ok);
    EXPECT_EQ(start, 10u);
    EXPECT_EQ(end, 19u);

    // The start must lie before the end, so equal points are refused as well as reversed ones. The
    // sound has 4800 frames, numbered 0 to 4799, so an end of 100 ms, frame 4800, is already one
    // too far.
    const struct {
        uint32_t start, end;
    } refused[] = {{20, 20}, {30, 20}, {0, 100}, {0, 4000000}};
    for (const auto& r : refused) {
        SCOPED_TRACE(testing::Message() << r.start << ".." << r.end);
        EXPECT_EQ(channel.SetLoopPoints(r.start, TimeUnit::Ms, r.end, TimeUnit::Ms), Result::ErrInvalidParam);
    }
    // A refused call changes nothing: the end from the earlier valid call is still there.
    ASSERT_EQ(channel.GetLoopPoints(&start, TimeUnit::Ms, &end, TimeUnit::Ms), Result::Ok);
    EXPECT_EQ(end, 19u);
}

TEST_F(MixerTest, PositionInMillisecondsFollowsPlaybackSeeksAndFrequency) {
    const Channel channel = Play(MakeSound(std::vector<int16_t>(MixRate, 1)));  // one second
    uint32_t position = 0;
    // A quarter of the one-second sound, so 250 ms. The seek to 500 ms plus a tenth of a second
    // then gives 600 ms.
    Run(MixRate / 4);
    ASSERT_EQ(channel.GetPosition(&position, TimeUnit::Ms), Result::Ok);
    EXPECT_EQ(position, 250u);
    ASSERT_EQ(channel.SetPosition(500, TimeUnit::Ms), Result::Ok);
    Run(MixRate / 10);
    ASSERT_EQ(channel.GetPosition(&position, TimeUnit::Ms), Result::Ok);
    EXPECT_EQ(position, 600u);
    // At twice the rate, a tenth of a second of output uses up 200 ms of the sound, which takes
    // the position from 600 to 800 ms.
    ASSERT_EQ(channel.SetFrequency(2.0f * MixRate), Result::Ok);
    Run(MixRate / 10);
    ASSERT_EQ(channel.GetPosition(&position, TimeUnit::Ms), Result::Ok);
    EXPECT_EQ(position, 800u);
    ASSERT_EQ(channel.GetPosition(&position, TimeUnit::Pcm), Result::Ok);
    EXPECT_EQ(position, uint32_t(MixRate * 8 / 10));
    // A position equal to the length is out of range, because the last frame is number length - 1.
    // The check holds in either unit.
    EXPECT_EQ(channel.SetPosition(1000, TimeUnit::Ms), Result::ErrInvalidParam);
    EXPECT_EQ(channel.SetPosition(MixRate, TimeUnit::Pcm), Result::ErrInvalidParam);
}

// A sound of 480 frames lasts 480 * 48000 / frequency output frames: 240 at 96000 and 1920 at
// 12000. A file recorded at 24000 lasts 960 frames with no frequency set, since its own rate is
// then used.
struct FrequencyCase {
    uint32_t soundRate;
    float frequency;  // 0: the sound's own rate
    int outputFrames;
};

TEST_F(MixerTest, FrequencyScalesHowManyOutputFramesASoundLasts) {
    const FrequencyCase cases[] = {
        {48000, 0, 480}, {48000, 96000, 240}, {48000, 24000, 960},
        {48000, 12000, 1920}, {24000, 0, 960}, {96000, 0, 240},
    };
    for (const FrequencyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.soundRate << " Hz at " << c.frequency);
        m_output.clear();
        const Bytes file = Wav16(std::vector<int16_t>(480, 8192), 1, c.soundRate);
        Sound sound;
        ASSERT_EQ(m_system.CreateSound(file.data(), file.size(), ModeLoopOff, &sound), Result::Ok);
        const Channel channel = Play(sound, true);
        if (c.frequency > 0) {
            ASSERT_EQ(channel.SetFrequency(c.frequency), Result::Ok);
        }
        ASSERT_EQ(channel.SetPaused(false), Result::Ok);
        // Stopping one frame short pins the exact end: the channel still plays here and is
        // finished after the next frame.
        Run(c.outputFrames - 1);
        EXPECT_TRUE(IsPlaying(channel));
        Run(1);
        EXPECT_FALSE(IsPlaying(channel));
        Run(10);
        const std::vector<float> left = Left();
        // The samples are all 8192, or 0.25. At low frequencies the last output frames fall
        // between the final source frame and the end, and they must hold 0.25 too, not fade
        // towards zero.
        EXPECT_EQ(std::count(left.begin(), left.end(), 0.25f), c.outputFrames);
        EXPECT_EQ(std::count(left.begin(), left.end(), 0.0f), 10);
    }
}

TEST_F(MixerTest, ResamplingInterpolatesBetweenFrames) {
    const Channel channel = Play(MakeSound({0, 8192, 16384, 0}), true);
    // At half speed each output frame moves on by half a source frame. The positions 0, 0.5, 1,
    // 1.5 and 2 fall on or halfway between the samples 0, 0.25 and 0.5.
    ASSERT_EQ(channel.SetFrequency(MixRate / 2.0f), Result::Ok);
    ASSERT_EQ(channel.SetPaused(false), Result::Ok);
    Run(5);
    EXPECT_EQ(Left(), (std::vector<float>{0, 0.125f, 0.25f, 0.375f, 0.5f}));
}

TEST_F(MixerTest, FrequencyMustBePositiveAndIsLimited) {
    const Channel channel = Play(MakeSound(Ramp(4)));
    // Zero, negative and non-finite values are errors and leave the frequency as it was. Finite
    // positive values outside the range are accepted but limited, to 1 at the bottom and 1000000
    // at the top.
    const float refused[] = {0.0f, -100.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (const float frequency : refused) EXPECT_EQ(channel.SetFrequency(frequency), Result::ErrInvalidParam) << frequency;
    float frequency = 0;
    ASSERT_EQ(channel.GetFrequency(&frequency), Result::Ok);
    EXPECT_EQ(frequency, float(MixRate));
    ASSERT_EQ(channel.SetFrequency(1e9f), Result::Ok);
    ASSERT_EQ(channel.GetFrequency(&frequency), Result::Ok);
    EXPECT_EQ(frequency, 1e6f);
    ASSERT_EQ(channel.SetFrequency(0.25f), Result::Ok);
    ASSERT_EQ(channel.GetFrequency(&frequency), Result::Ok);
    EXPECT_EQ(frequency, 1.0f);
}

// Describes a full mixer and the slot that the next sound should take over. A higher priority
// number means less important; among equals, the channel that started first goes. The priority of
// the new sound does not protect the others: something is stolen even when they all matter more.
struct StealCase {
    const char* name;
    std::vector<int> priorities;  // of the busy channels, one per slot
    size_t stolen;
    bool restartFirst = false;  // the first slot then holds the newest channel
};

TEST_F(MixerTest, FullMixerStealsTheLeastImportantChannel) {
    const StealCase cases[] = {
        {"highest number", {10, 200, 50, 128}, 1},
        {"equals: the oldest", {128, 128, 128, 128}, 0},
        {"least important equals: the oldest of them", {0, 256, 5, 256}, 1},
        {"even when all are more important", {0, 0, 1, 0}, 2},
        {"equals: the oldest, not the first slot", {128, 128, 128, 128}, 1, true},
    };
    const Sound sound = MakeSound(Ramp(8));
    for (const StealCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Channel> busy;
        for (const int priority : c.priorities) {
            busy.push_back(Play(sound));
            ASSERT_EQ(busy.back().SetPriority(priority), Result::Ok);
        }
        // Restarting slot 0 makes its channel the newest, so slot 1 now holds the oldest. This
        // tells the order of starting apart from the order of slots.
        if (c.restartFirst) {
            ASSERT_EQ(busy[0].Stop(), Result::Ok);
            busy[0] = Play(sound);
        }
        // Stealing only happens when no channel is free, so all four must be busy before the next
        // sound starts.
        ASSERT_EQ(Playing(), 4);
        const Channel newest = Play(sound);
        EXPECT_TRUE(IsPlaying(newest));
        for (size_t i = 0; i < busy.size(); ++i) EXPECT_EQ(IsPlaying(busy[i]), i != c.stolen) << i;

        // The stale handle names the old playback, not the one now in its slot.
        EXPECT_EQ(busy[c.stolen].SetVolume(0.0f), Result::ErrInvalidHandle);
        // Had the call through the stale handle reached the slot, the new channel's volume would
        // now be 0.
        float volume = 0;
        ASSERT_EQ(newest.GetVolume(&volume), Result::Ok);
        EXPECT_EQ(volume, 1.0f);
        // One of these handles is already stale and its Stop is refused, which does no harm here.
        // The others free their slots for the next case.
        for (Channel& channel : busy) channel.Stop();
        newest.Stop();
    }
}

TEST_F(MixerTest, PriorityOutsideItsRangeIsRefused) {
    const Channel channel = Play(MakeSound(Ramp(4)));
    // The range runs from 0 to 256 with both ends included, so these are the nearest values
    // outside it. A refused value is not limited to the range; the old priority stays.
    EXPECT_EQ(channel.SetPriority(-1), Result::ErrInvalidParam);
    EXPECT_EQ(channel.SetPriority(257), Result::ErrInvalidParam);
    int priority = 0;
    ASSERT_EQ(channel.GetPriority(&priority), Result::Ok);
    EXPECT_EQ(priority, DefaultPriority);
}

namespace {

// What the callbacks saw, in the order they came. The second list records whether the handle
// passed in still counted as playing at that moment.
struct EndLog {
    std::vector<void*> userData;
    std::vector<bool> handleStillPlaying;
};

// The callback's user data is itself under test, so the log is reached through this pointer
// instead. It must point to a live log before an update can run RecordEnd, which uses it
// unchecked.
EndLog* s_log = nullptr;

void RecordEnd(Channel channel, void* userData) {
    s_log->userData.push_back(userData);
    s_log->handleStillPlaying.push_back(IsPlaying(channel));
}

}  // namespace

TEST_F(MixerTest, EndCallbacksComeFromUpdateOnceForEveryWayAChannelEnds) {
    EndLog log;
    s_log = &log;
    // Only the addresses of these variables matter: each one marks a channel in the log.
    int natural = 0, stopped = 0, released = 0, stolenData = 0;
    const Sound shortSound = MakeSound(Ramp(4));
    const Sound doomed = MakeSound(Ramp(400));
    const Channel a = Play(shortSound);
    const Channel b = Play(MakeSound(Ramp(400)));
    const Channel c = Play(doomed);
    const std::pair<Channel, int*> watched[] = {{a, &natural}, {b, &stopped}, {c, &released}};
    for (const auto& [channel, data] : watched) {
        ASSERT_EQ(channel.SetUserData(data), Result::Ok);
        ASSERT_EQ(channel.SetEndCallback(RecordEnd), Result::Ok);
    }
    void* read = nullptr;
    ASSERT_EQ(b.GetUserData(&read), Result::Ok);
    EXPECT_EQ(read, &stopped);

    // Long enough for the four-frame sound to end by itself, while the two of 400 frames play on.
    Run(10);
    EXPECT_EQ(log.userData, (std::vector<void*>{&natural}));
    ASSERT_EQ(b.Stop(), Result::Ok);
    doomed.Release();
    EXPECT_EQ(log.userData.size(), 1u);  // not from inside Stop or Release
    // An update without any time passing is enough to deliver the waiting callbacks, and they come
    // in the order in which the channels ended.
    Run(0);
    EXPECT_EQ(log.userData, (std::vector<void*>{&natural, &stopped, &released}));

    // Four channels: the fourth sound takes the free one, the fifth steals.
    const Channel d = Play(shortSound);
    ASSERT_EQ(d.SetUserData(&stolenData), Result::Ok);
    ASSERT_EQ(d.SetEndCallback(RecordEnd), Result::Ok);
    // The highest number makes this channel the least important, so it is the one to go once the
    // mixer is full.
    ASSERT_EQ(d.SetPriority(256), Result::Ok);
    Play(MakeSound(Ramp(400)));
    Play(MakeSound(Ramp(400)));
    Play(MakeSound(Ramp(400)));
    Play(MakeSound(Ramp(400)));
    Run(0);
    EXPECT_EQ(log.userData.back(), &stolenData);
    EXPECT_EQ(log.userData.size(), 4u);
    for (const bool stillPlaying : log.handleStillPlaying) EXPECT_FALSE(stillPlaying);
    Run(1000);
    EXPECT_EQ(log.userData.size(), 4u);  // channels without a callback end unheard
    // The log is a local variable, so the pointer must not outlive this test.
    s_log = nullptr;
}

namespace {

// Passed as user data to PlayAgain. It has to stay alive until the callback has run, and it
// receives the handle of the new playback.
struct Replayer {
    System* system;
    Sound sound;
    Channel next;
};

// Runs inside the mixer's update, so PlaySound must work from there. The new channel gets no
// callback of its own, so the sound is repeated only once.
void PlayAgain(Channel, void* userData) {
    auto* replayer = static_cast<Replayer*>(userData);
    EXPECT_EQ(replayer->system->PlaySound(replayer->sound, false, &replayer->next), Result::Ok);
}

}  // namespace

TEST_F(MixerTest, EndCallbackMayStartAnotherSound) {
    Replayer replayer{&m_system, MakeSound(Ramp(4)), {}};
    const Channel channel = Play(replayer.sound);
    ASSERT_EQ(channel.SetUserData(&replayer), Result::Ok);
    ASSERT_EQ(channel.SetEndCallback(PlayAgain), Result::Ok);
    // The sound ends after 4 of these 6 frames, but the callback comes after the mixing. The last
    // two frames therefore stay silent, and the repeat begins with the next run, which plays its
    // frames 0 and 1.
    Run(6);
    EXPECT_TRUE(IsPlaying(replayer.next));
    Run(2);
    EXPECT_EQ(PlayedIndices(), Sequence({{0, 3}, {0, 1}}));
}

TEST_F(MixerTest, ReleasedSoundEndsItsChannelsAndItsHandleGoesInvalid) {
    Sound sound = MakeSound(Ramp(8));
    const Channel first = Play(sound);
    const Channel second = Play(sound);
    ASSERT_EQ(sound.Release(), Result::Ok);
    // The channels end within Release itself; no update is needed before their handles turn
    // invalid.
    EXPECT_FALSE(IsPlaying(first));
    EXPECT_FALSE(IsPlaying(second));
    uint32_t length = 0;
    EXPECT_EQ(sound.GetLength(&length, TimeUnit::Pcm), Result::ErrInvalidHandle);
    Channel channel;
    EXPECT_EQ(m_system.PlaySound(sound, false, &channel), Result::ErrInvalidHandle);
    EXPECT_EQ(sound.Release(), Result::ErrInvalidHandle);
    // Its slot is reused; the old handle still names nothing.
    const Sound next = MakeSound(Ramp(2));
    EXPECT_EQ(sound.GetLength(&length, TimeUnit::Pcm), Result::ErrInvalidHandle);
    ASSERT_EQ(next.GetLength(&length, TimeUnit::Pcm), Result::Ok);
    EXPECT_EQ(length, 2u);
}

TEST_F(MixerTest, StreamedSoundPlaysOnOneChannelAtATime) {
    const Bytes file = Wav16(Ramp(8));
    Sound stream;
    ASSERT_EQ(m_system.CreateSound(file.data(), file.size(), ModeCreateStream | ModeLoopOff, &stream), Result::Ok);
    const Channel first = Play(stream);
    Run(3);
    // Starting the stream again ends its first channel and begins from frame 0, so the 3 frames
    // already heard are followed by the complete sound.
    const Channel second = Play(stream);
    EXPECT_FALSE(IsPlaying(first));
    Run(20);
    EXPECT_EQ(PlayedIndices(), Sequence({{0, 2}, {0, 7}}));
}

TEST(MixerSystemTest, HandlesAnswerInvalidOnceTheirSystemIsGone) {
    TarnEngine::Platform::ManualClock clock(MixRate);
    // The handles are declared outside the block so that they outlive the system. Each call on
    // them must then return an error instead of reaching into the destroyed mixer.
    Sound sound;
    Channel channel;
    ChannelGroup group;
    {
        System system;
        ASSERT_EQ(system.SetOutput(OutputType::NoSound), Result::Ok);
        ASSERT_EQ(system.Init(2), Result::Ok);
        const Bytes file = Wav16(Ramp(8));
        ASSERT_EQ(system.CreateSound(file.data(), file.size(), ModeLoopNormal, &sound), Result::Ok);
        ASSERT_EQ(system.PlaySound(sound, false, &channel), Result::Ok);
        ASSERT_EQ(system.CreateChannelGroup("Music", &group), Result::Ok);
    }
    bool playing = true;
    EXPECT_EQ(channel.IsPlaying(&playing), Result::ErrInvalidHandle);
    EXPECT_FALSE(playing);
    EXPECT_EQ(channel.Stop(), Result::ErrInvalidHandle);
    EXPECT_EQ(sound.Release(), Result::ErrInvalidHandle);
    EXPECT_EQ(group.SetVolume(0.5f), Result::ErrInvalidHandle);
}

TEST(MixerSystemTest, HandlesOfAnotherSystemAreRefused) {
    TarnEngine::Platform::ManualClock clock(MixRate);
    System one, two;
    for (System* system : {&one, &two}) {
        ASSERT_EQ(system->SetOutput(OutputType::NoSound), Result::Ok);
        ASSERT_EQ(system->Init(2), Result::Ok);
    }
    const Bytes file = Wav16(Ramp(8));
    Sound sound;
    ASSERT_EQ(one.CreateSound(file.data(), file.size(), 0, &sound), Result::Ok);
    Channel channel;
    // A handle is valid only with the system that made it. The same holds below for a group from
    // one system given to a channel of the other.
    EXPECT_EQ(two.PlaySound(sound, false, &channel), Result::ErrInvalidHandle);
    ChannelGroup foreign;
    ASSERT_EQ(two.CreateChannelGroup("Effects", &foreign), Result::Ok);
    ASSERT_EQ(one.PlaySound(sound, false, &channel), Result::Ok);
    EXPECT_EQ(channel.SetChannelGroup(foreign), Result::ErrInvalidHandle);
}

TEST(MixerSystemTest, CallsOutOfOrderOrOutOfRangeAreRefused) {
    TarnEngine::Platform::ManualClock clock(MixRate);
    System system;
    const Bytes file = Wav16(Ramp(8));
    Sound sound;
    ChannelGroup group;
    int playing = 0;
    // Creating, updating and querying all need Init first.
    EXPECT_EQ(system.Update(), Result::ErrUninitialized);
    EXPECT_EQ(system.CreateSound(file.data(), file.size(), 0, &sound), Result::ErrUninitialized);
    EXPECT_EQ(system.CreateChannelGroup("Music", &group), Result::ErrUninitialized);
    EXPECT_EQ(system.GetChannelsPlaying(&playing), Result::ErrUninitialized);
    ASSERT_EQ(system.SetOutput(OutputType::NoSound), Result::Ok);
    // The channel count must be from 1 to MaxChannels. A refused Init leaves the system
    // uninitialized, so a later valid one still succeeds; after that, neither Init nor SetOutput
    // is accepted.
    EXPECT_EQ(system.Init(0), Result::ErrInvalidParam);
    EXPECT_EQ(system.Init(MaxChannels + 1), Result::ErrInvalidParam);
    ASSERT_EQ(system.Init(MaxChannels), Result::Ok);
    EXPECT_EQ(system.Init(4), Result::ErrInitialized);
    EXPECT_EQ(system.SetOutput(OutputType::AutoDetect), Result::ErrInitialized);

    const Mode refusedModes[] = {ModeLoopOff | ModeLoopNormal, 0x10, 0x80000000};
    for (const Mode mode : refusedModes)
        EXPECT_EQ(system.CreateSound(file.data(), file.size(), mode, &sound), Result::ErrInvalidParam) << mode;
    // Missing data and a size of zero are each refused on their own.
    EXPECT_EQ(system.CreateSound(nullptr, 10, 0, &sound), Result::ErrInvalidParam);
    EXPECT_EQ(system.CreateSound(file.data(), 0, 0, &sound), Result::ErrInvalidParam);
    EXPECT_EQ(system.CreateSound(file.data(), file.size(), ModeLoopNormal | ModeOpenMemory | ModeAccurateTime, &sound),
              Result::Ok);
}

TEST_F(MixerTest, NoSoundOutputKeepsFractionsOfAFrame) {
    TarnEngine::Platform::ManualClock slow(7);  // each tick is 6857 1/7 frames
    // The slow clock has just taken over from the fixture's. Whatever this first update mixes is
    // cleared, so that the count below starts at zero.
    Run(0);
    m_output.clear();
    for (int tick = 0; tick < 7; ++tick) {
        slow.Advance(1);
        ASSERT_EQ(m_system.Update(), Result::Ok);
    }
    // Dropping the fraction on each tick would give 7 * 6857 = 47999 frames. Carrying it over
    // gives the full 48000, with two samples to a frame.
    EXPECT_EQ(m_output.size(), size_t(2 * MixRate));
}

TEST_F(MixerTest, NoSoundOutputMixesAtMostTenSecondsOfAStall) {
    const Channel channel = Play(MakeSound(std::vector<int16_t>(4, 1), ModeLoopNormal));
    ASSERT_EQ(channel.SetLoopCount(-1), Result::Ok);
    // A whole minute passes in one update. Only ten seconds of it are mixed, and the rest is
    // dropped without ending the channel.
    Run(int64_t(MixRate) * 60);
    EXPECT_EQ(m_output.size(), size_t(2 * 10 * MixRate));
    EXPECT_TRUE(IsPlaying(channel));
}
