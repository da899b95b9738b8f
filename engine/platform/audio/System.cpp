/*
 * Owns the mixer and drives it in one of two ways: an SDL device whose thread pulls frames through
 * MixIntoDevice, or, without sound, Update mixing as many frames as the clock says have passed.
 * SetOutput chooses the way and must come before Init; the calls that make or play sounds and
 * groups need Init to have succeeded. They work under the mixer's lock and return handles made of
 * a slot's index and generation. End callbacks run from Update, on its caller's thread.
 */
#include "engine/platform/Clock.h"
#include "engine/platform/audio/Audio.h"
#include "engine/platform/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace TarnEngine::Platform::Audio {

using Detail::Mixer;

namespace {

constexpr int DeviceFrames = 1024;
// Bounds the buffer on the stack; longer gaps are mixed in several rounds.
constexpr uint32_t NoSoundChunkFrames = 1024;
// After a longer stall (a debugger, a stopped process) the no-sound output
// drops the rest of the gap rather than mixing all of it at once.
constexpr int64_t MaxNoSoundCatchUpSeconds = 10;

constexpr Mode SoundModes =
    ModeLoopOff | ModeLoopNormal | ModeSoftware | ModeCreateStream | ModeOpenMemory | ModeAccurateTime;

// Runs on SDL's audio thread and waits for the lock, so long work under the lock elsewhere delays
// the sound. A stereo float frame has 8 bytes: 8192 bytes are 1024 frames.
void SDLCALL MixIntoDevice(void* mixer, Uint8* stream, int bytes) {
    auto* m = static_cast<Mixer*>(mixer);
    std::lock_guard lock(m->mutex);
    m->Mix(reinterpret_cast<float*>(stream), uint32_t(bytes) / (2 * sizeof(float)));
}

bool Exists(const std::filesystem::path& path) {
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // absent.
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// ALSA's playback devices are named pcmC<card>D<device>p.
bool HasAlsaPlaybackDevice(const std::filesystem::path& folder) {
    std::error_code error;
    // A missing or unreadable folder sets error at once, so the loop is skipped and the answer is
    // false.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with('p')) return true;
    }
    return false;
}

}  // namespace

bool AudibleOutputMayExist(const std::string& root) {
    // Being set is enough, even to an empty value: the user has named a driver or server, which
    // may need none of the paths looked for below.
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path folder(runtime);
        if (Exists(folder / "pulse" / "native") || Exists(folder / "pipewire-0")) return true;
    }
    const std::filesystem::path base(root);
    // These paths have no leading slash, since joining an absolute path would discard base.
    return Exists(base / "run/pulse/native") || Exists(base / "dev/dsp") || HasAlsaPlaybackDevice(base / "dev/snd");
}

System::System() = default;

System::~System() {
    // Closing the device waits for its thread to leave the mixer.
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Result System::SetOutput(OutputType output) {
    // Update reads m_output on each call to decide who advances the mixer, so it must not change
    // once running.
    if (m_initialised) return Result::ErrInitialized;
    if (output != OutputType::AutoDetect && output != OutputType::NoSound) return Result::ErrInvalidParam;
    m_output = output;
    return Result::Ok;
}

Result System::Init(int maxChannels) {
    if (m_initialised) return Result::ErrInitialized;
    if (maxChannels < 1 || maxChannels > MaxChannels) return Result::ErrInvalidParam;
    // Made before the device opens, as the device's callback gets a pointer to it. A failed Init
    // leaves m_initialised false and may be tried again, with a fresh mixer.
    m_mixer = std::make_shared<Mixer>(maxChannels);
    m_outputError.clear();
    if (m_output == OutputType::AutoDetect) {
        // Asked without a device, SDL's drivers print their failures on the
        // terminal before SDL gives up.
        if (!AudibleOutputMayExist()) {
            m_outputError = "no sound card or sound server was found";
            return Result::ErrOutputInit;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            m_outputError = SDL_GetError();
            return Result::ErrOutputInit;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = MixRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = DeviceFrames;
        wanted.callback = MixIntoDevice;
        wanted.userdata = m_mixer.get();
        // No changes allowed: SDL converts to whatever the device takes.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (m_device == 0) {
            m_outputError = SDL_GetError();
            // Undoes SDL_InitSubSystem here, because the destructor does so only when a device is
            // open.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return Result::ErrOutputInit;
        }
        // SDL opens devices paused; this starts the callbacks.
        SDL_PauseAudioDevice(m_device, 0);
    }
    // Read last, so the time spent on setup is not mixed as a first gap.
    m_lastCounter = QueryPerformanceCounter();
    m_tickRemainder = 0;
    m_initialised = true;
    return Result::Ok;
}

Result System::Update() {
    if (!m_initialised) return Result::ErrUninitialized;
    // With a device, its thread does the mixing; doing it here as well would play everything too
    // fast.
    if (m_output == OutputType::NoSound) AdvanceNoSound();
    // Comes after mixing, so channels that ended in this very call are reported now.
    DeliverEnded();
    return Result::Ok;
}

void System::AdvanceNoSound() {
    const int64_t now = QueryPerformanceCounter();
    const int64_t frequency = QueryPerformanceFrequency();
    const int64_t elapsed = std::min(now - m_lastCounter, MaxNoSoundCatchUpSeconds * frequency);
    // Set to now even when the gap was cut, which is what drops the rest of it.
    m_lastCounter = now;
    if (elapsed <= 0 || frequency <= 0) return;
    const int64_t scaled = elapsed * MixRate + m_tickRemainder;
    // Carries the part of a frame left over, so short updates lose no time. If MixRate were 48000
    // and the clock ran at 1,000,000 ticks a second, three updates of 10 ticks would give 0, 0 and
    // 1 frames, with 440,000 carried on.
    m_tickRemainder = scaled % frequency;
    int64_t frames = scaled / frequency;

    float chunk[NoSoundChunkFrames * 2];
    while (frames > 0) {
        const uint32_t count = uint32_t(std::min<int64_t>(frames, NoSoundChunkFrames));
        {
            std::lock_guard lock(m_mixer->mutex);
            m_mixer->Mix(chunk, count);
        }
        if (m_capture) m_capture->insert(m_capture->end(), chunk, chunk + count * 2);
        frames -= count;
    }
}

void System::DeliverEnded() {
    std::vector<Detail::EndedChannel> ended;
    {
        std::lock_guard lock(m_mixer->mutex);
        // The swap empties the queue while the lock is held only briefly. Channels that a callback
        // ends go into the mixer's queue and wait for the next Update.
        ended.swap(m_mixer->ended);
    }
    // Outside the lock: callbacks may call back into the mixer.
    for (const Detail::EndedChannel& e : ended) e.callback(Channel(m_mixer, e.index, e.generation), e.userData);
}

Result System::CreateSound(const void* data, size_t length, Mode mode, Sound* sound) {
    if (!data || length == 0 || !sound) return Result::ErrInvalidParam;
    if ((mode & ~SoundModes) != 0 || ((mode & ModeLoopOff) && (mode & ModeLoopNormal))) return Result::ErrInvalidParam;
    if (!m_initialised) return Result::ErrUninitialized;
    const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data), length);
    std::unique_ptr<Detail::SoundSource> source;
    const Result result = (mode & ModeCreateStream) ? Detail::SoundSource::Stream(bytes, &source)
                                                    : Detail::SoundSource::Decode(bytes, &source);
    if (result != Result::Ok) return result;
    // Taken only after decoding, which can be long and would otherwise hold up the device's
    // thread.
    std::lock_guard lock(m_mixer->mutex);
    const uint32_t index = m_mixer->AddSound(std::move(source), mode);
    *sound = Sound(m_mixer, index, m_mixer->sounds[index].generation);
    return Result::Ok;
}

Result System::PlaySound(Sound sound, bool paused, Channel* channel) {
    if (!channel) return Result::ErrInvalidParam;
    if (!m_initialised) return Result::ErrUninitialized;
    // Refuses sounds of another System, whose index and generation could match by chance, and
    // empty handles, which lock to null.
    if (sound.m_mixer.lock() != m_mixer) return Result::ErrInvalidHandle;
    std::lock_guard lock(m_mixer->mutex);
    Detail::SoundSlot* slot = m_mixer->FindSound(sound.m_index, sound.m_generation);
    if (!slot) return Result::ErrInvalidHandle;
    // A stream has one decoder, so it plays on one channel at a time.
    if (slot->streamChannel >= 0) m_mixer->EndChannel(uint32_t(slot->streamChannel));
    // Comes after the stream's old channel has ended, so that slot is free and no other sound has
    // to be cut off.
    const uint32_t index = m_mixer->TakeChannel();
    m_mixer->Start(index, sound.m_index, paused);
    *channel = Channel(m_mixer, index, m_mixer->channels[index].generation);
    return Result::Ok;
}

Result System::CreateChannelGroup(const char* name, ChannelGroup* group) {
    if (!group) return Result::ErrInvalidParam;
    if (!m_initialised) return Result::ErrUninitialized;
    std::lock_guard lock(m_mixer->mutex);
    const uint32_t index = m_mixer->AddGroup(name);
    *group = ChannelGroup(m_mixer, index, m_mixer->groups[index].generation);
    return Result::Ok;
}

Result System::GetMasterChannelGroup(ChannelGroup* group) {
    if (!group) return Result::ErrInvalidParam;
    if (!m_initialised) return Result::ErrUninitialized;
    std::lock_guard lock(m_mixer->mutex);
    *group = ChannelGroup(m_mixer, 0, m_mixer->groups[0].generation);
    return Result::Ok;
}

Result System::GetChannelsPlaying(int* channels) {
    if (!channels) return Result::ErrInvalidParam;
    if (!m_initialised) return Result::ErrUninitialized;
    // The count includes paused channels, as they are still active.
    std::lock_guard lock(m_mixer->mutex);
    *channels = m_mixer->CountPlaying();
    return Result::Ok;
}

// Only the pointer is kept, so the vector must outlive its use here; null stops the capture. Only
// output without sound writes to it, as interleaved left and right samples.
void System::SetNoSoundCapture(std::vector<float>* frames) { m_capture = frames; }

}  // namespace TarnEngine::Platform::Audio
