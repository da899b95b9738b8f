#pragma once
// Sound files made in memory for the mixer's tests, and a mixer on the
// no-sound output driven by a manual clock that ticks once per output frame.

#include "engine/platform/Clock.h"
#include "engine/platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace AudioTest {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& to, const Bytes& bytes);
void AppendLe16(Bytes& to, uint32_t value);
void AppendLe32(Bytes& to, uint32_t value);

// A RIFF chunk; declaredSize replaces the real size in its header when set.
Bytes Chunk(const char* id, const Bytes& body, int64_t declaredSize = -1);
// A "fmt " body; blockAlign −1 is worked out from the channels and bits.
Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t sampleRate, uint16_t bits, int blockAlign = -1);
// "RIFF", the size of what follows, "WAVE", then the chunks.
Bytes Riff(std::initializer_list<Bytes> chunks);
Bytes Pcm16(const std::vector<int16_t>& samples);
// A complete 16-bit PCM file.
Bytes Wav16(const std::vector<int16_t>& interleaved, int channels = 1, uint32_t sampleRate = TarnEngine::Platform::Audio::MixRate);

// Ogg Vorbis of the given planar channels (values −1 … 1), as one logical
// stream with the given serial number; files joined end to end make a chain.
Bytes EncodeVorbis(const std::vector<std::vector<float>>& channels, int sampleRate, int serial = 1);
// A sine of the given amplitude in every channel, or only in the first.
std::vector<float> Sine(size_t frames, double hz, int sampleRate, float amplitude);

// Samples 1, 2, 3, … scaled so that each frame's index reads back from the
// mixed output: value(i) = (i + 1) / 1024.
std::vector<int16_t> Ramp(size_t frames);
// The frame index a mixed value of a ramp came from (−1 for silence).
int RampIndex(float mixed);

class NoSoundMixer : public ::testing::Test {
protected:
    void SetUp() override;

    // Makes a mono sound at the mix rate from samples.
    TarnEngine::Platform::Audio::Sound MakeSound(const std::vector<int16_t>& samples,
                                                 TarnEngine::Platform::Audio::Mode mode = TarnEngine::Platform::Audio::ModeLoopOff);
    TarnEngine::Platform::Audio::Channel Play(TarnEngine::Platform::Audio::Sound sound, bool paused = false);
    // Lets the given number of output frames pass and updates the system.
    void Run(int64_t frames);
    std::vector<float> Left() const;
    std::vector<float> Right() const;
    // The ramp indices of the left side of the output, silence dropped.
    std::vector<int> PlayedIndices() const;
    int Playing();

    TarnEngine::Platform::ManualClock m_clock{TarnEngine::Platform::Audio::MixRate};
    TarnEngine::Platform::Audio::System m_system;
    std::vector<float> m_output;
};

}  // namespace AudioTest
