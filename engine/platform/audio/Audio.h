#pragma once
// The engine's software mixer, shaped like the sound library the sound manager
// was written against: a system that owns sounds, channels and channel groups,
// and handles to them. Every call answers a Result. Handles are small values
// that act like pointers (their calls are const) and stay safe to use after
// what they named is gone: they answer ErrInvalidHandle. Everything here is for the main thread; the output
// device's thread only mixes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TarnEngine::Platform::Audio {

enum class Result {
    Ok,
    ErrInvalidHandle,  // the handle is empty, or its sound, channel, group or system is gone
    ErrInvalidParam,
    ErrUninitialized,  // the system has not been initialised
    ErrInitialized,    // the system is initialised already
    ErrOutputInit,     // the output device could not be opened
    ErrFormat,         // the data is of a kind the mixer does not decode
    ErrFileBad,        // the data is corrupt or truncated
    ErrMemory,         // the decoded sound would be too large to hold
};

// Sound and channel mode bits. The values are those the engine's data paths
// pass on unchanged.
using Mode = uint32_t;
inline constexpr Mode ModeLoopOff = 0x1;
inline constexpr Mode ModeLoopNormal = 0x2;
inline constexpr Mode ModeSoftware = 0x40;  // accepted; every channel is mixed in software
inline constexpr Mode ModeCreateStream = 0x80;
inline constexpr Mode ModeOpenMemory = 0x800;    // accepted; sounds are always made from memory
inline constexpr Mode ModeAccurateTime = 0x4000;  // accepted; lengths are always exact

enum class TimeUnit { Ms = 1, Pcm = 2 };
enum class OutputType { AutoDetect = 0, NoSound = 2 };

// Rate of the mixed output, stereo 32-bit float frames.
inline constexpr int MixRate = 48000;
// Highest channel count Init accepts.
inline constexpr int MaxChannels = 4093;
// Priorities run from 0 (most important) to 256; new channels get 128.
inline constexpr int DefaultPriority = 128;

namespace Detail {
class Mixer;
struct Access;
}

class Channel;
class System;

// Called from System::Update for a channel that ended since the last update:
// it played to its end, was stopped, was stolen for another sound or lost its
// sound. The channel handle is already invalid; userData is the channel's.
using EndCallback = void (*)(Channel channel, void* userData);

// Decoded sound data. Whole sounds hold all their samples; streamed ones decode
// as they play and play on one channel at a time.
class Sound {
public:
    Sound() = default;
    explicit operator bool() const { return m_generation != 0; }

    // Frees the data; channels playing the sound end.
    Result Release() const;
    Result GetLength(uint32_t* length, TimeUnit unit) const;
    Result GetFormat(int* channels, int* sampleRate) const;

private:
    friend class System;
    friend struct Detail::Access;
    Sound(std::weak_ptr<Detail::Mixer> mixer, uint32_t index, uint32_t generation)
        : m_mixer(std::move(mixer)), m_index(index), m_generation(generation) {}

    std::weak_ptr<Detail::Mixer> m_mixer;
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

// A volume shared by the channels in it, under the master group's volume.
class ChannelGroup {
public:
    ChannelGroup() = default;
    explicit operator bool() const { return m_generation != 0; }

    // Volume 0 to 1 (values outside are clamped).
    Result SetVolume(float volume) const;
    Result GetVolume(float* volume) const;
    Result GetName(std::string* name) const;
    // Frees the group; its channels move to the master group. The master
    // group cannot be released.
    Result Release() const;

private:
    friend class System;
    friend struct Detail::Access;
    ChannelGroup(std::weak_ptr<Detail::Mixer> mixer, uint32_t index, uint32_t generation)
        : m_mixer(std::move(mixer)), m_index(index), m_generation(generation) {}

    std::weak_ptr<Detail::Mixer> m_mixer;
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

// One playback of a sound. The handle names this playback only: once the
// channel ended or was stolen, every call answers ErrInvalidHandle and changes
// nothing, even when the channel slot plays another sound by then.
class Channel {
public:
    Channel() = default;
    explicit operator bool() const { return m_generation != 0; }

    Result SetPaused(bool paused) const;
    Result GetPaused(bool* paused) const;
    // A muted channel goes on playing in silence.
    Result SetMute(bool mute) const;
    Result GetMute(bool* mute) const;
    Result Stop() const;
    // Volume 0 to 1 (clamped), multiplied by the group's and the master's.
    Result SetVolume(float volume) const;
    Result GetVolume(float* volume) const;
    // −1 full left, 0 centre (both sides at full volume), 1 full right (clamped).
    Result SetPan(float pan) const;
    Result GetPan(float* pan) const;
    // Playback rate in Hz; starts at the sound's rate. Values above 0 are
    // limited to 1 Hz … 1 MHz.
    Result SetFrequency(float frequency) const;
    Result GetFrequency(float* frequency) const;
    // Position from the start of the sound; it must lie before the sound's end.
    Result SetPosition(uint32_t position, TimeUnit unit) const;
    Result GetPosition(uint32_t* position, TimeUnit unit) const;
    // Loops still to play when the channel's mode loops: −1 forever, 0 play on
    // to the end. It counts down as the channel loops.
    Result SetLoopCount(int count) const;
    Result GetLoopCount(int* count) const;
    // The looped section, both ends inclusive; start < end < the sound's length.
    // Playback past the end after the last loop goes on to the sound's end.
    Result SetLoopPoints(uint32_t start, TimeUnit startUnit, uint32_t end, TimeUnit endUnit) const;
    Result GetLoopPoints(uint32_t* start, TimeUnit startUnit, uint32_t* end, TimeUnit endUnit) const;
    // 0 (most important) to 256. When every channel is busy, a new sound takes
    // the least important one (of equals, the one started first).
    Result SetPriority(int priority) const;
    Result GetPriority(int* priority) const;
    // An empty group handle puts the channel in the master group.
    Result SetChannelGroup(ChannelGroup group) const;
    Result GetChannelGroup(ChannelGroup* group) const;
    Result SetUserData(void* userData) const;
    Result GetUserData(void** userData) const;
    // Loop bits change the channel's looping; ModeSoftware is accepted; any
    // other bit is refused.
    Result SetMode(Mode mode) const;
    Result GetMode(Mode* mode) const;
    Result SetEndCallback(EndCallback callback) const;
    // A paused channel counts as playing. An invalid handle answers false along
    // with ErrInvalidHandle.
    Result IsPlaying(bool* playing) const;
    Result GetCurrentSound(Sound* sound) const;

private:
    friend class System;
    friend struct Detail::Access;
    Channel(std::weak_ptr<Detail::Mixer> mixer, uint32_t index, uint32_t generation)
        : m_mixer(std::move(mixer)), m_index(index), m_generation(generation) {}
    std::weak_ptr<Detail::Mixer> m_mixer;
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

// The mixer and its output. Destroying it frees every sound, channel and group;
// handles to them then answer ErrInvalidHandle.
class System {
public:
    System();
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Chooses the output; only before Init. The no-sound output opens no
    // device: each Update mixes the time passed on the platform clock since
    // the last one (at most ten seconds), so sounds still advance and end.
    Result SetOutput(OutputType output);
    // Opens the output and makes maxChannels (1 to MaxChannels) channels.
    // Detection asks SDL only when an audible output may be present (see
    // AudibleOutputMayExist), so a machine without one stays quiet; it fails
    // with ErrOutputInit and GetOutputError says why.
    Result Init(int maxChannels);
    // Why the last Init could not open an audible output; empty otherwise.
    const std::string& GetOutputError() const { return m_outputError; }
    // Advances the no-sound output and calls the end callbacks of channels
    // that ended since the last update.
    Result Update();

    // Decodes WAV (PCM, 8 or 16 bits, mono or stereo) or Ogg Vorbis (mono or
    // stereo), told apart by their first bytes. A streamed sound keeps its own
    // copy of the data; a whole sound keeps only the decoded samples.
    Result CreateSound(const void* data, size_t length, Mode mode, Sound* sound);
    // Starts the sound on a free channel, or on the least important busy one:
    // position 0, the sound's rate, volume 1, pan 0, priority 128, loop count
    // −1 over the whole sound, the sound's mode, the master group. Playing a
    // streamed sound again ends its earlier channel.
    Result PlaySound(Sound sound, bool paused, Channel* channel);
    Result CreateChannelGroup(const char* name, ChannelGroup* group);
    Result GetMasterChannelGroup(ChannelGroup* group);
    Result GetChannelsPlaying(int* channels);

    // With the no-sound output, appends every frame Update mixes (interleaved
    // left and right) to frames; null stops it.
    void SetNoSoundCapture(std::vector<float>* frames);

private:
    void AdvanceNoSound();
    void DeliverEnded();

    std::shared_ptr<Detail::Mixer> m_mixer;
    OutputType m_output = OutputType::AutoDetect;
    bool m_initialised = false;
    uint32_t m_device = 0;
    int64_t m_lastCounter = 0;
    int64_t m_tickRemainder = 0;
    std::vector<float>* m_capture = nullptr;
    std::string m_outputError;
};

// Whether SDL may find an output to play through: a driver the user named in
// SDL_AUDIODRIVER, a sound server's socket, or a sound device below root ("/"
// for this machine). Nothing is opened, so nothing is printed.
bool AudibleOutputMayExist(const std::string& root = "/");

}  // namespace TarnEngine::Platform::Audio
