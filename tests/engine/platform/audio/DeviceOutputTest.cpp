// The SDL output. Under SDL's dummy audio driver its thread mixes on its own
// clock, so those tests check only opening, playing and closing; under the
// disk driver the mixed frames land in a file that is checked as sound.
#include "AudioFixtures.h"

#include "engine/core/config/ConfigTestSupport.h"
#include "engine/core/fs/FsTestSupport.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <thread>

using namespace TarnEngine::Platform::Audio;
using namespace AudioTest;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_old.empty()) unsetenv(m_name);
        else setenv(m_name, m_old.c_str(), 1);
    }

private:
    const char* m_name;
    std::string m_old;
};

// Interleaved stereo float frames as the disk driver writes them.
std::vector<float> Frames(const TarnEngine::Testing::Bytes& raw) {
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

// Sign changes of one side over count frames from first.
int ZeroCrossings(const std::vector<float>& stereo, size_t first, size_t count, int side) {
    int crossings = 0;
    for (size_t i = first + 1; i < first + count; ++i)
        crossings += (stereo[2 * (i - 1) + side] < 0) != (stereo[2 * i + side] < 0);
    return crossings;
}

double Rms(const std::vector<float>& stereo, size_t first, size_t count, int side) {
    double sum = 0;
    for (size_t i = first; i < first + count; ++i) sum += double(stereo[2 * i + side]) * stereo[2 * i + side];
    return std::sqrt(sum / double(count));
}

}  // namespace

TEST(DeviceOutputTest, DiskDriverReceivesTheToneAtItsPitchAndLevel) {
    constexpr double kHz = 1000;
    constexpr double kAmplitude = 0.5;
    constexpr size_t kToneFrames = MixRate / 10;  // whole cycles, so the loop is seamless
    constexpr size_t kCheckedFrames = MixRate / 5;
    const TarnEngine::Testing::ScratchFolder folder;
    const std::filesystem::path rawFile = folder.Path() / "mixed.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", rawFile.c_str());

    std::vector<int16_t> tone(kToneFrames);
    for (size_t i = 0; i < kToneFrames; ++i)
        tone[i] = int16_t(std::lround(32768 * kAmplitude * std::sin(2 * std::numbers::pi * kHz * double(i) / MixRate)));
    const Bytes wav = Wav16(tone);
    {
        System system;
        ASSERT_EQ(system.Init(4), Result::Ok);
        Sound sound;
        Channel channel;
        ASSERT_EQ(system.CreateSound(wav.data(), wav.size(), ModeLoopNormal, &sound), Result::Ok);
        ASSERT_EQ(system.PlaySound(sound, false, &channel), Result::Ok);
        // The driver writes at the pace of real playback; wait (bounded) for
        // half a second of output, enough for the silence before the tone and
        // the checked stretch.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::filesystem::file_size(rawFile) < MixRate / 2 * 2 * sizeof(float) &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    const std::vector<float> stereo = Frames(folder.Read("mixed.raw"));
    size_t first = 0;
    while (first < stereo.size() / 2 && stereo[2 * first] == 0.0f && stereo[2 * first + 1] == 0.0f) ++first;
    ASSERT_GE(stereo.size() / 2, first + kCheckedFrames) << "too little output in the disk driver's file";
    const int expectedCrossings = int(2 * kHz * kCheckedFrames / MixRate);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "left" : "right");
        EXPECT_NEAR(ZeroCrossings(stereo, first, kCheckedFrames, side), expectedCrossings, 2);
        EXPECT_NEAR(Rms(stereo, first, kCheckedFrames, side), kAmplitude / std::numbers::sqrt2, 0.01);
    }
}

TEST(DeviceOutputTest, DeviceOpensPlaysAndClosesWhileItsThreadMixes) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const Bytes file = Wav16(Ramp(64));
    for (int run = 0; run < 2; ++run) {
        System system;
        ASSERT_EQ(system.Init(8), Result::Ok);
        Sound sound;
        ASSERT_EQ(system.CreateSound(file.data(), file.size(), ModeLoopNormal | ModeCreateStream, &sound), Result::Ok);
        Channel channel;
        ASSERT_EQ(system.PlaySound(sound, false, &channel), Result::Ok);
        ASSERT_EQ(channel.SetLoopCount(-1), Result::Ok);
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(system.Update(), Result::Ok);
            ASSERT_EQ(channel.SetVolume(float(i % 10) / 10), Result::Ok);
        }
        bool playing = false;
        ASSERT_EQ(channel.IsPlaying(&playing), Result::Ok);
        EXPECT_TRUE(playing);
    }
}

TEST(DeviceOutputTest, MissingDeviceFailsInitAndTheNoSoundOutputStillWorks) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    System system;
    EXPECT_EQ(system.Init(8), Result::ErrOutputInit);
    ASSERT_EQ(system.SetOutput(OutputType::NoSound), Result::Ok);
    ASSERT_EQ(system.Init(8), Result::Ok);
    const Bytes file = Wav16(Ramp(4));
    Sound sound;
    Channel channel;
    ASSERT_EQ(system.CreateSound(file.data(), file.size(), 0, &sound), Result::Ok);
    EXPECT_EQ(system.PlaySound(sound, false, &channel), Result::Ok);
}

// Asking SDL on a machine without any output prints its drivers' failures, so
// it is asked only where an output may be.
TEST(DeviceOutputTest, AudibleOutputIsLookedForOnlyWhereOneMayBe) {
    const struct {
        const char* what;
        const char* file;  // below the scratch folder; null: none
        const char* driver;
        const char* server;
        bool expected;
    } cases[] = {
        {"nothing at all", nullptr, nullptr, nullptr, false},
        {"an ALSA playback device", "root/dev/snd/pcmC0D0p", nullptr, nullptr, true},
        {"only an ALSA capture device", "root/dev/snd/pcmC0D0c", nullptr, nullptr, false},
        {"only an ALSA control device", "root/dev/snd/controlC0", nullptr, nullptr, false},
        {"an OSS device", "root/dev/dsp", nullptr, nullptr, true},
        {"a system-wide PulseAudio server", "root/run/pulse/native", nullptr, nullptr, true},
        {"the user's PulseAudio server", "runtime/pulse/native", nullptr, nullptr, true},
        {"the user's PipeWire server", "runtime/pipewire-0", nullptr, nullptr, true},
        {"a PulseAudio server named", nullptr, nullptr, "tcp:speakers", true},
        {"a driver the user named", nullptr, "dummy", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TarnEngine::Testing::ScratchFolder scratch;
        scratch.Write("root/.keep", "");
        scratch.Write("runtime/.keep", "");
        if (c.file) scratch.Write(c.file, "");
        TarnEngine::Testing::ScopedEnvironment environment;
        environment.Set("SDL_AUDIODRIVER", c.driver ? std::optional<std::string>(c.driver) : std::nullopt);
        environment.Set("PULSE_SERVER", c.server ? std::optional<std::string>(c.server) : std::nullopt);
        environment.Set("XDG_RUNTIME_DIR", (scratch.Path() / "runtime").string());
        EXPECT_EQ(AudibleOutputMayExist((scratch.Path() / "root").string()), c.expected);
    }
}
