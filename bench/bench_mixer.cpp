// CPU cost of the software mixer: 32 looping tones of different pitches,
// volumes and pans (every other one played at a rate that needs resampling)
// mixed on the no-sound output for a minute of audio, the time driven by a
// manual clock. The last line is
// "ratio mixer_cpu_vs_realtime <CPU seconds / audio seconds>".

#include "engine/platform/Clock.h"
#include "engine/platform/audio/Audio.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <vector>

namespace {

using namespace TarnEngine::Platform;

constexpr int kChannels = 32;
constexpr int kAudioSeconds = 60;
constexpr int kUpdateFrames = 1024;
constexpr int kToneRate = 22050;
constexpr int kToneFrames = kToneRate;  // one second, looped

void PutLe(std::vector<uint8_t>& to, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) to.push_back(uint8_t(value >> (8 * i)));
}

// A mono 16-bit WAV file holding one second of a sine.
std::vector<uint8_t> ToneWav(double hz) {
    const uint32_t dataBytes = kToneFrames * 2;
    std::vector<uint8_t> file{'R', 'I', 'F', 'F'};
    PutLe(file, 36 + dataBytes, 4);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) file.push_back(uint8_t(c));
    PutLe(file, 16, 4);
    PutLe(file, 1, 2);  // PCM
    PutLe(file, 1, 2);  // mono
    PutLe(file, kToneRate, 4);
    PutLe(file, kToneRate * 2, 4);
    PutLe(file, 2, 2);
    PutLe(file, 16, 2);
    for (char c : {'d', 'a', 't', 'a'}) file.push_back(uint8_t(c));
    PutLe(file, dataBytes, 4);
    for (int i = 0; i < kToneFrames; ++i) {
        const double value = std::sin(2.0 * std::numbers::pi * hz * i / kToneRate);
        PutLe(file, uint16_t(int16_t(std::lround(value * 12000))), 2);
    }
    return file;
}

bool Check(Audio::Result result, const char* what) {
    if (result == Audio::Result::Ok) return true;
    std::fprintf(stderr, "%s failed (%d)\n", what, int(result));
    return false;
}

bool StartTones(Audio::System& system) {
    for (int i = 0; i < kChannels; ++i) {
        const std::vector<uint8_t> file = ToneWav(110.0 + 37.0 * i);
        Audio::Sound sound;
        Audio::Channel channel;
        if (!Check(system.CreateSound(file.data(), file.size(), Audio::ModeLoopNormal, &sound), "CreateSound") ||
            !Check(system.PlaySound(sound, false, &channel), "PlaySound"))
            return false;
        channel.SetVolume(0.2f + 0.025f * float(i));
        channel.SetPan(float(i % 9 - 4) / 4.0f);
        // Odd channels play off the sound's own rate, so no two steps agree.
        if (i % 2) channel.SetFrequency(float(kToneRate) * (0.75f + 0.02f * float(i)));
    }
    return true;
}

}  // namespace

int main() {
    ManualClock clock(Audio::MixRate);
    Audio::System system;
    if (!Check(system.SetOutput(Audio::OutputType::NoSound), "SetOutput") || !Check(system.Init(kChannels), "Init") ||
        !StartTones(system))
        return 1;

    const int64_t totalFrames = int64_t(kAudioSeconds) * Audio::MixRate;
    const std::clock_t start = std::clock();
    for (int64_t mixed = 0; mixed < totalFrames; mixed += kUpdateFrames) {
        clock.Advance(kUpdateFrames);
        system.Update();
    }
    const double cpuSeconds = double(std::clock() - start) / CLOCKS_PER_SEC;

    int playing = 0;
    system.GetChannelsPlaying(&playing);
    std::printf("channels %d, audio %d s, cpu %.3f s\n", playing, kAudioSeconds, cpuSeconds);
    std::printf("ratio mixer_cpu_vs_realtime %.6f\n", cpuSeconds / kAudioSeconds);
    return playing == kChannels ? 0 : 1;
}
