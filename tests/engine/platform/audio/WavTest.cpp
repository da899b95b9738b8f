/*
 * Builds small WAV files in memory, loads them through m_system and checks the result code, the
 * reported format and length, and the samples that come out. A table lists well-formed, damaged
 * and unsupported files, and the first test loads each of them whole and as a stream, expecting
 * the same answer. The second test plays files at the mixer's own rate and compares both output
 * channels exactly. The last one destroys the caller's buffer between creation and playing, so a
 * stream must not depend on it.
 */
#include "AudioFixtures.h"

using namespace TarnEngine::Platform::Audio;
using namespace AudioTest;

namespace {

// Eight bytes of samples: four frames as 16-bit mono, the count the valid cases expect.
const Bytes FourFrames = Pcm16({100, 200, 300, 400});
const Bytes MonoFormat = FormatBody(1, 1, 22050, 16);

// Takes the bytes by value, so the shared valid file stays as it was for the other cases. The
// index must lie inside the file.
Bytes WithByte(Bytes bytes, size_t index, uint8_t value) {
    bytes[index] = value;
    return bytes;
}

// The length must not exceed the size of the bytes, as the end iterator is not checked.
Bytes Cut(const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); }

// The three numbers stay zero in the cases that expect an error, where they are not compared.
struct WavCase {
    const char* name;
    Bytes file;
    Result result;
    int channels = 0;
    int sampleRate = 0;
    uint32_t frames = 0;
};

// The cases come in three groups: files that load, files whose chunks are damaged or missing
// (ErrFileBad), and files of a kind or format that is not played (ErrFormat). The frame count is
// the data size divided by the frame size, rounded down: five bytes of 16-bit mono make two
// frames, while three bytes of 16-bit stereo make none and are refused.
std::vector<WavCase> WavCases() {
    const Bytes valid = Riff({Chunk("fmt ", MonoFormat), Chunk("data", FourFrames)});
    // A third argument to Chunk declares a size other than the real one. Declaring 9 for eight
    // bytes runs one byte past the end. Declaring 0xfffffffe catches 32-bit sums, as adding an
    // 8-byte chunk header wraps round to 6 and would seem to fit.
    return {
        {"16-bit mono", valid, Result::Ok, 1, 22050, 4},
        {"8-bit stereo", Riff({Chunk("fmt ", FormatBody(1, 2, 8000, 8)), Chunk("data", {1, 2, 3, 4, 5, 6})}), Result::Ok, 2, 8000, 3},
        {"other chunks first, one of odd size",
         Riff({Chunk("LIST", {'a', 'b', 'c'}), Chunk("fmt ", MonoFormat), Chunk("fact", {0, 0, 0, 0}), Chunk("data", FourFrames)}),
         Result::Ok, 1, 22050, 4},
        {"data before fmt", Riff({Chunk("data", FourFrames), Chunk("fmt ", MonoFormat)}), Result::Ok, 1, 22050, 4},
        {"longer fmt chunk", Riff({Chunk("fmt ", [] { Bytes b = MonoFormat; AppendLe16(b, 0); return b; }()), Chunk("data", FourFrames)}),
         Result::Ok, 1, 22050, 4},
        {"damaged chunk after both", [&] { Bytes b = valid; Append(b, Chunk("LIST", {1, 2}, 5000)); return b; }(), Result::Ok, 1, 22050, 4},
        {"trailing half frame ignored", Riff({Chunk("fmt ", MonoFormat), Chunk("data", {1, 0, 2, 0, 3})}), Result::Ok, 1, 22050, 2},
        {"lowest rate", Riff({Chunk("fmt ", FormatBody(1, 1, 1, 16)), Chunk("data", FourFrames)}), Result::Ok, 1, 1, 4},

        {"data cut short", Cut(valid, valid.size() - 1), Result::ErrFileBad},
        {"data size past the end", Riff({Chunk("fmt ", MonoFormat), Chunk("data", FourFrames, 9)}), Result::ErrFileBad},
        {"chunk size near 4 GiB", Riff({Chunk("fmt ", MonoFormat), Chunk("data", FourFrames, 0xfffffffe)}), Result::ErrFileBad},
        {"header only", Riff({}), Result::ErrFileBad},
        {"header cut inside a chunk header", Cut(valid, 16), Result::ErrFileBad},
        {"no data chunk", Riff({Chunk("fmt ", MonoFormat)}), Result::ErrFileBad},
        {"no fmt chunk", Riff({Chunk("data", FourFrames)}), Result::ErrFileBad},
        {"fmt chunk too short", Riff({Chunk("fmt ", Cut(MonoFormat, 14)), Chunk("data", FourFrames)}), Result::ErrFileBad},
        {"no frames", Riff({Chunk("fmt ", MonoFormat), Chunk("data", {})}), Result::ErrFileBad},
        {"less than one frame", Riff({Chunk("fmt ", FormatBody(1, 2, 8000, 16)), Chunk("data", {1, 2, 3})}), Result::ErrFileBad},
        {"block size disagrees", Riff({Chunk("fmt ", FormatBody(1, 1, 22050, 16, 4)), Chunk("data", FourFrames)}), Result::ErrFileBad},
        {"zero block size", Riff({Chunk("fmt ", FormatBody(1, 1, 22050, 16, 0)), Chunk("data", FourFrames)}), Result::ErrFileBad},

        {"ADPCM", Riff({Chunk("fmt ", FormatBody(2, 1, 22050, 4, 1)), Chunk("data", FourFrames)}), Result::ErrFormat},
        {"32-bit float", Riff({Chunk("fmt ", FormatBody(3, 1, 22050, 32)), Chunk("data", FourFrames)}), Result::ErrFormat},
        {"24-bit", Riff({Chunk("fmt ", FormatBody(1, 1, 22050, 24)), Chunk("data", Bytes(6))}), Result::ErrFormat},
        {"extensible", Riff({Chunk("fmt ", FormatBody(0xfffe, 2, 22050, 16)), Chunk("data", FourFrames)}), Result::ErrFormat},
        {"three channels", Riff({Chunk("fmt ", FormatBody(1, 3, 22050, 16)), Chunk("data", Bytes(12))}), Result::ErrFormat},
        {"no channels", Riff({Chunk("fmt ", FormatBody(1, 0, 22050, 16, 2)), Chunk("data", FourFrames)}), Result::ErrFormat},
        {"rate zero", Riff({Chunk("fmt ", FormatBody(1, 1, 0, 16)), Chunk("data", FourFrames)}), Result::ErrFormat},
        {"rate above 1 MHz", Riff({Chunk("fmt ", FormatBody(1, 1, 1'000'001, 16)), Chunk("data", FourFrames)}), Result::ErrFormat},
        {"big-endian RIFX", WithByte(valid, 3, 'X'), Result::ErrFormat},
        {"RIFF of another kind", WithByte(valid, 8, 'A'), Result::ErrFormat},
        {"too short to tell", Bytes{'R', 'I', 'F', 'F'}, Result::ErrFormat},
        {"not a sound", Bytes{'h', 'e', 'l', 'l', 'o'}, Result::ErrFormat},
    };
}

}  // namespace

using WavTest = NoSoundMixer;

// A wrong result code ends the whole test at once, so the cases after it do not run; a wrong count
// is reported and the loop goes on.
TEST_F(WavTest, FilesAreCheckedAgainstTheirRealSizeWholeOrStreamed) {
    for (const WavCase& c : WavCases()) {
        for (const Mode mode : {ModeLoopOff, ModeLoopOff | ModeCreateStream}) {
            SCOPED_TRACE(testing::Message() << c.name << (mode & ModeCreateStream ? ", streamed" : ", whole"));
            Sound sound;
            ASSERT_EQ(m_system.CreateSound(c.file.data(), c.file.size(), mode, &sound), c.result);
            if (c.result != Result::Ok) {
                // A failed creation must leave the handle empty, and there is then no format or
                // length to ask for.
                EXPECT_FALSE(sound);
                continue;
            }
            int channels = 0, sampleRate = 0;
            uint32_t frames = 0;
            ASSERT_EQ(sound.GetFormat(&channels, &sampleRate), Result::Ok);
            ASSERT_EQ(sound.GetLength(&frames, TimeUnit::Pcm), Result::Ok);
            EXPECT_EQ(channels, c.channels);
            EXPECT_EQ(sampleRate, c.sampleRate);
            EXPECT_EQ(frames, c.frames);
            sound.Release();
        }
    }
}

// The values expected on each side, one per frame. A mono file is expected on both sides at full
// level.
struct SampleCase {
    const char* name;
    Bytes file;
    std::vector<float> left, right;
};

// Eight-bit samples become (value - 128) / 128, so 0 gives -1, 192 gives 0.5 and 255 gives 127/128
// = 0.9921875. Sixteen-bit ones are divided by 32768: the bytes 00 80 are -32768, which gives -1.
// A float holds these fractions exactly, so the comparison needs no tolerance.
TEST_F(WavTest, SamplesReachTheOutputAsSignedValues) {
    const SampleCase cases[] = {
        {"8-bit mono is unsigned around 128",
         Riff({Chunk("fmt ", FormatBody(1, 1, MixRate, 8)), Chunk("data", {0, 128, 255, 192})}),
         {-1.0f, 0.0f, 0.9921875f, 0.5f},
         {-1.0f, 0.0f, 0.9921875f, 0.5f}},
        {"8-bit stereo interleaves left and right",
         Riff({Chunk("fmt ", FormatBody(1, 2, MixRate, 8)), Chunk("data", {64, 192, 128, 0})}),
         {-0.5f, 0.0f},
         {0.5f, -1.0f}},
        {"16-bit is little-endian and signed",
         Riff({Chunk("fmt ", FormatBody(1, 1, MixRate, 16)), Chunk("data", {0x00, 0x80, 0xff, 0x7f, 0x00, 0x40})}),
         {-1.0f, 32767.0f / 32768.0f, 0.5f},
         {-1.0f, 32767.0f / 32768.0f, 0.5f}},
        {"16-bit stereo", Wav16({16384, -16384, -8192, 8192}, 2), {0.5f, -0.25f}, {-0.5f, 0.25f}},
    };
    for (const SampleCase& c : cases) {
        for (const Mode mode : {ModeLoopOff, ModeLoopOff | ModeCreateStream}) {
            SCOPED_TRACE(testing::Message() << c.name << (mode & ModeCreateStream ? ", streamed" : ", whole"));
            // The whole recorded output is compared below, so what the previous round played has
            // to go first.
            m_output.clear();
            Sound sound;
            ASSERT_EQ(m_system.CreateSound(c.file.data(), c.file.size(), mode, &sound), Result::Ok);
            Channel channel;
            ASSERT_EQ(m_system.PlaySound(sound, false, &channel), Result::Ok);
            // Runs just as many frames as are expected, since silence after the end would make the
            // vectors differ in length.
            Run(int64_t(c.left.size()));
            EXPECT_EQ(Left(), c.left);
            EXPECT_EQ(Right(), c.right);
        }
    }
}

TEST_F(WavTest, StreamedSoundKeepsItsOwnCopyOfTheFile) {
    Bytes file = Wav16(Ramp(6));
    Sound sound;
    ASSERT_EQ(m_system.CreateSound(file.data(), file.size(), ModeCreateStream, &sound), Result::Ok);
    // Zeroing the bytes before letting them go makes a stream that still reads this buffer play
    // wrong samples, even if the freed memory is not reused.
    std::fill(file.begin(), file.end(), 0);
    file.clear();
    file.shrink_to_fit();
    Channel channel;
    ASSERT_EQ(m_system.PlaySound(sound, false, &channel), Result::Ok);
    Run(6);
    // Six different samples in order show that nothing was lost, repeated or read as zero.
    EXPECT_EQ(PlayedIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}
