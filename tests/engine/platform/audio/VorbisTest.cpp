/*
 * Checks that Ogg Vorbis data, encoded by the tests themselves, plays correctly both decoded as a
 * whole and streamed. Because the coding is lossy, most tests compare the loudness of a stretch of
 * output with that of the encoded sine rather than single samples. Whole and streamed playback of
 * the same file, however, must agree exactly. The remaining tests cover joined, damaged and
 * cut-off files.
 */
#include "AudioFixtures.h"

#include <algorithm>
#include <cmath>

using namespace TarnEngine::Platform::Audio;
using namespace AudioTest;

namespace {

constexpr size_t ToneFrames = 12000;  // a quarter second at the mix rate

// Encoded on the first call and then shared by the tests that use it, so it must not be changed.
const Bytes& MonoTone() {
    static const Bytes file = EncodeVorbis({Sine(ToneFrames, 440, MixRate, 0.5f)}, MixRate);
    return file;
}

// The root mean square of count samples starting at first. The range must lie inside the vector
// and count must not be zero, as neither is checked. The sum is kept in double to limit rounding
// over thousands of samples.
float Rms(const std::vector<float>& samples, size_t first, size_t count) {
    double sum = 0;
    for (size_t i = first; i < first + count; ++i) sum += double(samples[i]) * samples[i];
    return float(std::sqrt(sum / double(count)));
}

}  // namespace

using VorbisTest = NoSoundMixer;

TEST_F(VorbisTest, WholeAndStreamedSoundsHaveTheEncodedLengthAndFormat) {
    for (const Mode mode : {ModeLoopOff, ModeLoopOff | ModeCreateStream}) {
        SCOPED_TRACE(mode & ModeCreateStream ? "streamed" : "whole");
        Sound sound;
        ASSERT_EQ(m_system.CreateSound(MonoTone().data(), MonoTone().size(), mode, &sound), Result::Ok);
        int channels = 0, sampleRate = 0;
        uint32_t frames = 0, ms = 0;
        ASSERT_EQ(sound.GetFormat(&channels, &sampleRate), Result::Ok);
        ASSERT_EQ(sound.GetLength(&frames, TimeUnit::Pcm), Result::Ok);
        ASSERT_EQ(sound.GetLength(&ms, TimeUnit::Ms), Result::Ok);
        EXPECT_EQ(channels, 1);
        EXPECT_EQ(sampleRate, MixRate);
        // A streamed sound must know its full length as soon as it is created, before anything has
        // been played: 12000 frames at 48000 Hz, or 250 ms.
        EXPECT_EQ(frames, ToneFrames);
        EXPECT_EQ(ms, 250u);
    }
}

TEST_F(VorbisTest, DecodedToneHasTheEncodedLoudness) {
    Sound sound;
    ASSERT_EQ(m_system.CreateSound(MonoTone().data(), MonoTone().size(), ModeLoopOff, &sound), Result::Ok);
    Channel channel;
    ASSERT_EQ(m_system.PlaySound(sound, false, &channel), Result::Ok);
    // The extra 100 frames must be exact silence, which shows that the decoder adds nothing after
    // the encoded length.
    Run(ToneFrames + 100);
    const std::vector<float> left = Left();
    // A sine of amplitude 0.5 has an RMS of 0.354; lossy coding moves it a little.
    EXPECT_NEAR(Rms(left, 1000, 10000), 0.3536f, 0.02f);
    EXPECT_EQ(Rms(left, ToneFrames, 100), 0.0f);
    EXPECT_EQ(Left(), Right());
}

TEST_F(VorbisTest, StereoFileKeepsItsSides) {
    // A tone on the left and silence on the right. At 22050 Hz the 4800 frames last over 10000
    // output frames, so the 4000 run below stay inside the sound.
    const Bytes file = EncodeVorbis({Sine(4800, 440, 22050, 0.5f), std::vector<float>(4800, 0.0f)}, 22050);
    Sound sound;
    ASSERT_EQ(m_system.CreateSound(file.data(), file.size(), ModeLoopOff, &sound), Result::Ok);
    Channel channel;
    ASSERT_EQ(m_system.PlaySound(sound, false, &channel), Result::Ok);
    Run(4000);
    EXPECT_GT(Rms(Left(), 500, 3000), 0.3f);
    // Not exactly zero, since lossy coding may leave a trace on the silent side.
    EXPECT_LT(Rms(Right(), 500, 3000), 0.02f);
}

// The streamed sound decodes as it plays, through seeks for positions and
// loops; it must sound exactly as the whole one does.
TEST_F(VorbisTest, StreamedPlaybackMatchesWholePlaybackThroughSeeksAndLoops) {
    std::vector<float> outputs[2];
    const Mode modes[] = {ModeLoopNormal, ModeLoopNormal | ModeCreateStream};
    for (int i = 0; i < 2; ++i) {
        m_output.clear();
        Sound sound;
        ASSERT_EQ(m_system.CreateSound(MonoTone().data(), MonoTone().size(), modes[i], &sound), Result::Ok);
        Channel channel;
        ASSERT_EQ(m_system.PlaySound(sound, true, &channel), Result::Ok);
        ASSERT_EQ(channel.SetLoopCount(2), Result::Ok);
        ASSERT_EQ(channel.SetLoopPoints(2000, TimeUnit::Pcm, 9000, TimeUnit::Pcm), Result::Ok);
        // Each output frame now moves 44100 / 48000 = 0.91875 source frames, so positions fall
        // between samples and interpolation has to match across the jumps as well.
        ASSERT_EQ(channel.SetFrequency(44100.0f), Result::Ok);
        ASSERT_EQ(channel.SetPaused(false), Result::Ok);
        Run(5000);
        // From 7000, the next 3000 output frames cover about 2756 source frames. That passes the
        // loop end at 9000, so the stream has to jump back to 2000 in the middle of a run.
        ASSERT_EQ(channel.SetPosition(7000, TimeUnit::Pcm), Result::Ok);
        Run(3000);
        ASSERT_EQ(channel.SetPosition(100, TimeUnit::Pcm), Result::Ok);
        // Even with both repeats still to come, the rest takes about 28200 output frames, so the
        // channel must have ended.
        Run(40000);
        bool playing = true;
        channel.IsPlaying(&playing);
        EXPECT_FALSE(playing);
        outputs[i] = m_output;
        sound.Release();
    }
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    EXPECT_TRUE(outputs[0] == outputs[1]);
    // Two silent outputs would be equal as well, so this makes sure that something was heard.
    EXPECT_GT(Rms(outputs[1], 0, outputs[1].size()), 0.1f);
}

// Two streams one after the other, as joining two files gives: both play, in
// order, whole or streamed.
TEST_F(VorbisTest, ChainedFilePlaysEveryLinkInOrder) {
    Bytes chained = EncodeVorbis({Sine(ToneFrames, 440, MixRate, 0.5f)}, MixRate, 1);
    // The second link is quieter, with an RMS of 0.1 / sqrt(2) = 0.0707 against 0.3536, so the
    // loudness shows which link is playing.
    Append(chained, EncodeVorbis({Sine(ToneFrames, 660, MixRate, 0.1f)}, MixRate, 2));
    for (const Mode mode : {ModeLoopOff, ModeLoopOff | ModeCreateStream}) {
        SCOPED_TRACE(mode & ModeCreateStream ? "streamed" : "whole");
        m_output.clear();
        Sound sound;
        ASSERT_EQ(m_system.CreateSound(chained.data(), chained.size(), mode, &sound), Result::Ok);
        uint32_t frames = 0;
        ASSERT_EQ(sound.GetLength(&frames, TimeUnit::Pcm), Result::Ok);
        EXPECT_EQ(frames, 2 * ToneFrames);
        Channel channel;
        ASSERT_EQ(m_system.PlaySound(sound, false, &channel), Result::Ok);
        Run(2 * ToneFrames + 100);
        const std::vector<float> left = Left();
        // The loudness windows below reach up to frame 23000, and Rms does not check its range.
        ASSERT_GE(left.size(), 2 * ToneFrames);
        EXPECT_NEAR(Rms(left, 1000, 10000), 0.3536f, 0.02f) << "first link";
        EXPECT_NEAR(Rms(left, ToneFrames + 1000, 10000), 0.0707f, 0.01f) << "second link";
        sound.Release();
    }
}

TEST_F(VorbisTest, DamagedFilesAreRefused) {
    const Bytes& good = MonoTone();
    const Bytes threeChannels = EncodeVorbis({Sine(2000, 440, 8000, 0.5f), Sine(2000, 440, 8000, 0.5f), Sine(2000, 440, 8000, 0.5f)}, 8000);
    // Starts with the marker of a valid Ogg page, so the file is taken for Ogg and must be refused
    // for what follows.
    Bytes garbage{'O', 'g', 'g', 'S'};
    garbage.resize(4000, 0x5a);
    // Unreadable data gives ErrFileBad, while the intact file with three channels gives ErrFormat.
    const struct {
        const char* name;
        Bytes file;
        Result result;
    } cases[] = {
        {"magic only", {'O', 'g', 'g', 'S'}, Result::ErrFileBad},
        {"cut inside the headers", Bytes(good.begin(), good.begin() + 200), Result::ErrFileBad},
        {"garbage after the magic", garbage, Result::ErrFileBad},
        {"three channels", threeChannels, Result::ErrFormat},
    };
    for (const auto& c : cases) {
        for (const Mode mode : {ModeLoopOff, ModeLoopOff | ModeCreateStream}) {
            SCOPED_TRACE(testing::Message() << c.name << (mode & ModeCreateStream ? ", streamed" : ", whole"));
            Sound sound;
            // Streamed sounds must be refused here as well, not later when they are played.
            EXPECT_EQ(m_system.CreateSound(c.file.data(), c.file.size(), mode, &sound), c.result);
        }
    }
}

TEST_F(VorbisTest, FileCutInsideTheAudioPlaysWhatRemains) {
    constexpr size_t frames = 4 * MixRate;  // long enough to fill several pages
    const Bytes file = EncodeVorbis({Sine(frames, 440, MixRate, 0.5f)}, MixRate);
    const char magic[] = "OggS";
    // Finds the start of the last Ogg page. The range magic to magic + 4 leaves out the string's
    // closing zero. Cutting 100 bytes further on keeps the earlier pages whole and breaks off
    // inside the last one.
    const auto lastPage = std::find_end(file.begin(), file.end(), magic, magic + 4);
    const Bytes cut(file.begin(), lastPage + 100);
    for (const Mode mode : {ModeLoopOff, ModeLoopOff | ModeCreateStream}) {
        SCOPED_TRACE(mode & ModeCreateStream ? "streamed" : "whole");
        m_output.clear();
        Sound sound;
        ASSERT_EQ(m_system.CreateSound(cut.data(), cut.size(), mode, &sound), Result::Ok);
        uint32_t length = 0;
        ASSERT_EQ(sound.GetLength(&length, TimeUnit::Pcm), Result::Ok);
        EXPECT_GT(length, 0u);
        // The length must reflect the audio that is left, not the full length that was encoded.
        EXPECT_LT(length, frames);
        Channel channel;
        ASSERT_EQ(m_system.PlaySound(sound, false, &channel), Result::Ok);
        // Longer than the shortened sound, so the channel must reach its end and not wait for the
        // lost data.
        Run(frames);
        bool playing = true;
        channel.IsPlaying(&playing);
        EXPECT_FALSE(playing);
    }
}
