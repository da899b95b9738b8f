#pragma once
// The mixer's state: plain data under one mutex, shared by the main thread's
// calls and the output device's thread, which only mixes. Nothing in it is
// reference-counted; the main thread alone holds the mixer through a shared
// pointer, and the device thread gets a plain pointer that outlives it.

#include "engine/platform/audio/Audio.h"
#include "engine/platform/audio/Decoder.h"

#include <mutex>
#include <string>
#include <vector>

namespace TarnEngine::Platform::Audio::Detail {

// The frames of one sound: all of them for a whole sound, a window that
// follows playback for a streamed one.
class SoundSource {
public:
    // Decodes the whole sound.
    static Result Decode(std::span<const uint8_t> data, std::unique_ptr<SoundSource>* source);
    // Keeps a copy of the data and decodes it as it is played.
    static Result Stream(std::span<const uint8_t> data, std::unique_ptr<SoundSource>* source);

    const PcmFormat& Format() const { return m_format; }
    bool IsStream() const { return m_decoder != nullptr; }
    // Frame i (Format().channels samples), or null when the data ends before
    // it. The pointer holds until the next call.
    const int16_t* Frame(uint32_t i) {
        if (i - m_windowStart >= m_windowFrames && !Refill(i)) return nullptr;
        return &m_samples[size_t(i - m_windowStart) * m_format.channels];
    }

private:
    bool Refill(uint32_t i);

    PcmFormat m_format;
    std::vector<int16_t> m_samples;
    uint32_t m_windowStart = 0;
    uint32_t m_windowFrames = 0;
    // Streams only: the file, its decoder and the frame the decoder reads next.
    std::vector<uint8_t> m_bytes;
    std::unique_ptr<Decoder> m_decoder;
    uint32_t m_decoderFrame = 0;
};

struct SoundSlot {
    uint32_t generation = 1;
    std::unique_ptr<SoundSource> source;  // null while the slot is free
    Mode mode = 0;
    int streamChannel = -1;  // the channel playing a streamed sound
};

struct GroupSlot {
    uint32_t generation = 1;
    bool live = false;
    std::string name;
    float volume = 1.0f;
};

struct ChannelSlot {
    uint32_t generation = 1;  // changes whenever the channel ends
    bool active = false;
    uint32_t sound = 0;
    uint32_t group = 0;
    uint64_t position = 0;  // source frames, 32.32 fixed point
    uint64_t step = 0;      // source frames per output frame, 32.32
    float frequency = 0.0f;
    float volume = 1.0f;
    float pan = 0.0f;
    bool paused = false;
    bool mute = false;
    int priority = DefaultPriority;
    int loopCount = -1;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    Mode mode = 0;
    void* userData = nullptr;
    EndCallback callback = nullptr;
    uint64_t order = 0;  // start order, for stealing among equals
};

struct EndedChannel {
    uint32_t index;
    uint32_t generation;
    EndCallback callback;
    void* userData;
};

class Mixer {
public:
    explicit Mixer(int channels);

    std::mutex mutex;  // guards everything below

    ChannelSlot* FindChannel(uint32_t index, uint32_t generation);
    SoundSlot* FindSound(uint32_t index, uint32_t generation);
    GroupSlot* FindGroup(uint32_t index, uint32_t generation);
    uint32_t AddSound(std::unique_ptr<SoundSource> source, Mode mode);
    uint32_t AddGroup(const char* name);
    void ReleaseSound(uint32_t index);
    void ReleaseGroup(uint32_t index);
    // A free channel, or the least important busy one, which ends.
    uint32_t TakeChannel();
    void Start(uint32_t channel, uint32_t sound, bool paused);
    void EndChannel(uint32_t index);
    int CountPlaying() const;
    // Mixes frames stereo frames into out, advancing every playing channel.
    void Mix(float* out, uint32_t frames);

    std::vector<ChannelSlot> channels;
    std::vector<SoundSlot> sounds;
    std::vector<GroupSlot> groups;  // [0] is the master group
    std::vector<EndedChannel> ended;

private:
    void MixChannel(uint32_t index, float* out, uint32_t frames);

    uint64_t m_nextOrder = 0;
};

// Playback step in 32.32 fixed point for a frequency.
uint64_t StepFor(float frequency);

// Frequencies a channel plays at.
inline constexpr float MinFrequency = 1.0f;
inline constexpr float MaxFrequency = 1'000'000.0f;

}  // namespace TarnEngine::Platform::Audio::Detail
