/*
 * Keeps the tables of sounds, groups and channels, and mixes the active channels into stereo float
 * frames. Slots are reused, and a generation that changes on release keeps old handles from
 * matching the new occupant. Each channel steps through its sound in fixed point and takes its
 * frames from a SoundSource, which holds the whole sound or a window that follows playback.
 * Channels that end with a callback are queued in ended, to be reported later. The Mixer methods
 * take no lock themselves: the caller must hold the mutex.
 */
#include "engine/platform/audio/Mixer.h"

#include <algorithm>
#include <cstring>

namespace TarnEngine::Platform::Audio::Detail {

namespace {

constexpr uint32_t WindowFrames = 4096;
// A whole sound holds at most this many samples (128 MiB): longer sounds are
// meant to be streamed, and damaged files cannot make the mixer allocate more.
constexpr size_t MaxWholeSamples = size_t(64) << 20;
constexpr float SampleScale = 1.0f / 32768.0f;
// Turns the low 32 bits of a position into a fraction of a frame: 0x80000000 becomes 0.5.
constexpr float FractionScale = 1.0f / 4294967296.0f;

// Skips 0 when it wraps. Slots start at 1, so a handle with generation 0 matches no slot.
uint32_t NextGeneration(uint32_t generation) { return generation == UINT32_MAX ? 1 : generation + 1; }

bool InLoop(const ChannelSlot& c, uint32_t frame) {
    return (c.mode & ModeLoopNormal) && c.loopCount != 0 && frame <= c.loopEnd;
}

// Moves the channel one output frame on, through the loop when it loops;
// false when it has passed the end of the sound.
bool Advance(ChannelSlot& c, uint32_t length) {
    // Decided before the step: once the position is past loopEnd, InLoop is false, and the wrap
    // would be missed.
    bool looping = InLoop(c, uint32_t(c.position >> 32));
    c.position += c.step;
    while (looping && uint32_t(c.position >> 32) > c.loopEnd) {
        // Both loop points are inclusive, hence the + 1. With a loop from 10 to 19, position 20.5
        // goes back by 10 to 10.5, keeping its fraction so that the pitch stays even across the
        // seam.
        c.position -= uint64_t(c.loopEnd + 1 - c.loopStart) << 32;
        if (c.loopCount > 0) --c.loopCount;
        looping = InLoop(c, uint32_t(c.position >> 32));
    }
    return (c.position >> 32) < length;
}

}  // namespace

// The cast cuts off the fraction, so adding 0.5 rounds to nearest. A frequency equal to MixRate
// gives exactly 1 << 32, one source frame per output frame.
uint64_t StepFor(float frequency) { return uint64_t(double(frequency) * 4294967296.0 / MixRate + 0.5); }

Result SoundSource::Decode(std::span<const uint8_t> data, std::unique_ptr<SoundSource>* source) {
    std::unique_ptr<Decoder> decoder;
    if (const Result result = OpenDecoder(data, &decoder); result != Result::Ok) return result;
    auto whole = std::make_unique<SoundSource>();
    const int channels = decoder->Format().channels;
    // The declared length is only a claim: grow with what really decodes.
    for (;;) {
        const size_t used = whole->m_samples.size();
        // Tested before growing, so the buffer never exceeds the limit.
        if (used + size_t(WindowFrames) * channels > MaxWholeSamples) return Result::ErrMemory;
        whole->m_samples.resize(used + size_t(WindowFrames) * channels);
        const uint32_t got = decoder->Read(whole->m_samples.data() + used, WindowFrames);
        // Cut back to what was decoded, so the next chunk joins on without a gap.
        whole->m_samples.resize(used + size_t(got) * channels);
        // A short read means the end or damage; what decoded before the damage is kept.
        if (got < WindowFrames) break;
    }
    whole->m_samples.shrink_to_fit();
    whole->m_format = decoder->Format();
    whole->m_format.frames = uint32_t(whole->m_samples.size() / channels);
    // Start computes the last frame as frames - 1, which would wrap round for an empty sound.
    if (whole->m_format.frames == 0) return Result::ErrFileBad;
    // The window covers the whole sound, so Frame needs no refill for any frame within the length.
    whole->m_windowFrames = whole->m_format.frames;
    *source = std::move(whole);
    return Result::Ok;
}

Result SoundSource::Stream(std::span<const uint8_t> data, std::unique_ptr<SoundSource>* source) {
    auto stream = std::make_unique<SoundSource>();
    // Copied before the decoder opens, because the decoder reads the bytes in place and the
    // caller's data may go away afterwards.
    stream->m_bytes.assign(data.begin(), data.end());
    if (const Result result = OpenDecoder(stream->m_bytes, &stream->m_decoder); result != Result::Ok) return result;
    stream->m_format = stream->m_decoder->Format();
    stream->m_samples.resize(size_t(WindowFrames) * stream->m_format.channels);
    // The first frames must decode, or the file is no sound at all.
    if (!stream->Frame(0)) return Result::ErrFileBad;
    *source = std::move(stream);
    return Result::Ok;
}

// Moves a stream's window so that it holds frame i, by sliding when playback simply runs on and by
// seeking otherwise. False for a whole sound, at or past the declared length, or when the decoder
// cannot deliver the frame.
bool SoundSource::Refill(uint32_t i) {
    if (!m_decoder || i >= m_format.frames) return false;
    const int channels = m_format.channels;
    const uint32_t windowEnd = m_windowStart + m_windowFrames;
    // Keep the frame before i: playback reads pairs of frames to interpolate.
    const uint32_t keep = i > 0 ? i - 1 : 0;
    // With frames 0 to 4095 in the window and i at 4096, frame 4095 moves to the front and up to
    // 4095 new frames are read behind it. A new stream also comes this way for frame 0, with
    // nothing kept and no seek.
    if (m_decoderFrame == windowEnd && keep >= m_windowStart && i <= windowEnd) {
        const uint32_t kept = windowEnd - keep;
        std::memmove(m_samples.data(), m_samples.data() + size_t(keep - m_windowStart) * channels,
                     size_t(kept) * channels * sizeof(int16_t));
        m_windowStart = keep;
        m_windowFrames = kept;
    } else {
        m_windowStart = i;
        m_windowFrames = 0;
        if (!m_decoder->Seek(i)) {
            // Equals no window end, so the next refill seeks again and does not trust the
            // decoder's position.
            m_decoderFrame = UINT32_MAX;
            return false;
        }
        m_decoderFrame = i;
    }
    const uint32_t got = m_decoder->Read(m_samples.data() + size_t(m_windowFrames) * channels, WindowFrames - m_windowFrames);
    m_windowFrames += got;
    m_decoderFrame += got;
    // The read may have been short, so check that i really arrived.
    return i - m_windowStart < m_windowFrames;
}

Mixer::Mixer(int count) : channels(size_t(count)), groups(1) {
    groups[0].live = true;
    groups[0].name = "master";
}

ChannelSlot* Mixer::FindChannel(uint32_t index, uint32_t generation) {
    if (index >= channels.size()) return nullptr;
    ChannelSlot& c = channels[index];
    return c.active && c.generation == generation ? &c : nullptr;
}

SoundSlot* Mixer::FindSound(uint32_t index, uint32_t generation) {
    if (index >= sounds.size()) return nullptr;
    SoundSlot& s = sounds[index];
    return s.source && s.generation == generation ? &s : nullptr;
}

GroupSlot* Mixer::FindGroup(uint32_t index, uint32_t generation) {
    if (index >= groups.size()) return nullptr;
    GroupSlot& g = groups[index];
    return g.live && g.generation == generation ? &g : nullptr;
}

uint32_t Mixer::AddSound(std::unique_ptr<SoundSource> source, Mode mode) {
    auto free = std::find_if(sounds.begin(), sounds.end(), [](const SoundSlot& s) { return !s.source; });
    // Inserting may move the whole table, so slot pointers taken earlier do not survive it;
    // indices do.
    if (free == sounds.end()) free = sounds.insert(sounds.end(), SoundSlot{});
    free->source = std::move(source);
    free->mode = mode;
    free->streamChannel = -1;
    return uint32_t(free - sounds.begin());
}

uint32_t Mixer::AddGroup(const char* name) {
    auto free = std::find_if(groups.begin(), groups.end(), [](const GroupSlot& g) { return !g.live; });
    if (free == groups.end()) free = groups.insert(groups.end(), GroupSlot{});
    free->live = true;
    free->name = name ? name : "";
    // A reused slot still has the volume of the group before it. Its generation is left alone, as
    // ReleaseGroup has already changed it.
    free->volume = 1.0f;
    return uint32_t(free - groups.begin());
}

void Mixer::ReleaseSound(uint32_t index) {
    // Channels end before the source goes, because mixing an active channel dereferences it.
    for (uint32_t c = 0; c < channels.size(); ++c)
        if (channels[c].active && channels[c].sound == index) EndChannel(c);
    sounds[index].source.reset();
    sounds[index].generation = NextGeneration(sounds[index].generation);
}

// Channels in the group are not ended; they play on in the master group.
void Mixer::ReleaseGroup(uint32_t index) {
    for (ChannelSlot& c : channels)
        if (c.group == index) c.group = 0;
    groups[index].live = false;
    groups[index].generation = NextGeneration(groups[index].generation);
}

uint32_t Mixer::TakeChannel() {
    auto free = std::find_if(channels.begin(), channels.end(), [](const ChannelSlot& c) { return !c.active; });
    if (free != channels.end()) return uint32_t(free - channels.begin());
    // Higher numbers are less important; of equals the oldest goes.
    const auto victim = std::min_element(channels.begin(), channels.end(), [](const ChannelSlot& a, const ChannelSlot& b) {
        // With priorities 128, 200 and 200, the 200 that started first goes. Paused channels are
        // not spared.
        return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
    });
    const uint32_t index = uint32_t(victim - channels.begin());
    EndChannel(index);
    return index;
}

void Mixer::Start(uint32_t index, uint32_t sound, bool paused) {
    SoundSlot& s = sounds[sound];
    const PcmFormat& format = s.source->Format();
    ChannelSlot& c = channels[index];
    // The reset below clears the last user's callback, volume and loop, but the generation must
    // survive it, or old handles could match again.
    const uint32_t generation = c.generation;
    c = ChannelSlot{};
    c.generation = generation;
    c.active = true;
    c.sound = sound;
    c.frequency = float(format.sampleRate);
    c.step = StepFor(c.frequency);
    c.paused = paused;
    c.loopEnd = format.frames - 1;
    c.mode = s.mode;
    c.order = m_nextOrder++;
    if (s.source->IsStream()) s.streamChannel = int(index);
}

void Mixer::EndChannel(uint32_t index) {
    ChannelSlot& c = channels[index];
    // Queued and not called, because the lock is held and this may be the device's thread. It
    // comes before the generation changes, so the callback gets the handle its user knows,
    // although that handle no longer finds a channel.
    if (c.callback) ended.push_back({index, c.generation, c.callback, c.userData});
    if (sounds[c.sound].streamChannel == int(index)) sounds[c.sound].streamChannel = -1;
    c.active = false;
    c.generation = NextGeneration(c.generation);
}

int Mixer::CountPlaying() const {
    return int(std::count_if(channels.begin(), channels.end(), [](const ChannelSlot& c) { return c.active; }));
}

void Mixer::Mix(float* out, uint32_t frames) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    for (uint32_t i = 0; i < channels.size(); ++i)
        if (channels[i].active && !channels[i].paused) MixChannel(i, out, frames);
    // Clamped only after all channels are added: 0.75 and 0.75 give 1.0, while 0.75, 0.75 and
    // -0.75 still give 0.75.
    for (size_t i = 0; i < size_t(frames) * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::MixChannel(uint32_t index, float* out, uint32_t frames) {
    ChannelSlot& c = channels[index];
    SoundSource& source = *sounds[c.sound].source;
    const uint32_t length = source.Format().frames;
    const int last = source.Format().channels - 1;  // the right sample: the same one for mono
    float gain = c.mute ? 0.0f : c.volume * groups[0].volume;
    // The master volume is already in the gain; applying it again for group 0 would turn 0.5 into
    // 0.25.
    if (c.group != 0) gain *= groups[c.group].volume;
    // Pan lowers only the far side: 0.5 gives left 0.5 and right 1, and the centre leaves both
    // full.
    const float leftGain = gain * std::min(1.0f, 1.0f - c.pan);
    const float rightGain = gain * std::min(1.0f, 1.0f + c.pan);

    for (uint32_t f = 0; f < frames; ++f) {
        const uint32_t i = uint32_t(c.position >> 32);
        const int16_t* frame = source.Frame(i);
        if (!frame) return EndChannel(index);
        // Copied out at once, because the next Frame call may slide the window and make this
        // pointer stale.
        const float left = frame[0], right = frame[last];
        // The neighbour for interpolation; at the end of the section being
        // played the frame itself, so a loop never reads backwards.
        const uint32_t sectionEnd = InLoop(c, i) ? c.loopEnd : length - 1;
        const int16_t* next = i < sectionEnd ? source.Frame(i + 1) : nullptr;
        const float nextLeft = next ? next[0] : left, nextRight = next ? next[last] : right;
        const float t = float(c.position & 0xffffffffu) * FractionScale;
        out[2 * f] += (left + (nextLeft - left) * t) * SampleScale * leftGain;
        out[2 * f + 1] += (right + (nextRight - right) * t) * SampleScale * rightGain;
        if (!Advance(c, length)) return EndChannel(index);
    }
}

}  // namespace TarnEngine::Platform::Audio::Detail
