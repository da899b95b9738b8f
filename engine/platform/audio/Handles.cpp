// The calls on sound, channel and group handles: each finds its object under
// the mixer's lock, or answers ErrInvalidHandle when the object is gone.
#include "engine/platform/audio/Audio.h"
#include "engine/platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace TarnEngine::Platform::Audio {

namespace Detail {

// Holds the steps the handle calls share: pin the mixer, lock it, look the slot up by index and
// generation, then run f on it. f runs with the mutex held, and std::mutex is not recursive, so f
// must not call a handle method that locks the same mixer.
struct Access {
    template <class F>
    static Result WithChannel(const Channel& h, F&& f) {
        // The shared pointer keeps the mixer alive for the whole call. It is declared before the
        // lock, so the mutex is released before the mixer can be destroyed.
        const std::shared_ptr<Mixer> mixer = h.m_mixer.lock();
        if (!mixer) return Result::ErrInvalidHandle;
        std::lock_guard lock(mixer->mutex);
        ChannelSlot* c = mixer->FindChannel(h.m_index, h.m_generation);
        return c ? f(*mixer, *c) : Result::ErrInvalidHandle;
    }

    template <class F>
    static Result WithSound(const Sound& h, F&& f) {
        const std::shared_ptr<Mixer> mixer = h.m_mixer.lock();
        if (!mixer) return Result::ErrInvalidHandle;
        std::lock_guard lock(mixer->mutex);
        SoundSlot* s = mixer->FindSound(h.m_index, h.m_generation);
        // f also gets the index, because a slot does not know its own place in the table and
        // releasing needs it.
        return s ? f(*mixer, *s, h.m_index) : Result::ErrInvalidHandle;
    }

    template <class F>
    static Result WithGroup(const ChannelGroup& h, F&& f) {
        const std::shared_ptr<Mixer> mixer = h.m_mixer.lock();
        if (!mixer) return Result::ErrInvalidHandle;
        std::lock_guard lock(mixer->mutex);
        GroupSlot* g = mixer->FindGroup(h.m_index, h.m_generation);
        return g ? f(*mixer, *g, h.m_index) : Result::ErrInvalidHandle;
    }

    // Reads one value of a channel into out.
    template <class T, class F>
    static Result Get(const Channel& h, T* out, F read) {
        // Checked before the lookup, so a null out gives ErrInvalidParam even on a dead handle.
        // When the lookup fails, out is left untouched.
        if (!out) return Result::ErrInvalidParam;
        return WithChannel(h, [&](Mixer& m, ChannelSlot& c) {
            *out = read(m, c);
            return Result::Ok;
        });
    }

    template <class F>
    static Result Set(const Channel& h, F write) {
        // write cannot report failure, so callers check their values before they come here.
        return WithChannel(h, [&](Mixer&, ChannelSlot& c) {
            write(c);
            return Result::Ok;
        });
    }

    // The generation passed in must be the slot's current one, read under the lock, or the new
    // handle will not be found again.
    static Sound MakeSound(const std::weak_ptr<Mixer>& mixer, uint32_t index, uint32_t generation) {
        return Sound(mixer, index, generation);
    }
    static ChannelGroup MakeGroup(const std::weak_ptr<Mixer>& mixer, uint32_t index, uint32_t generation) {
        return ChannelGroup(mixer, index, generation);
    }
    static const std::weak_ptr<Mixer>& MixerOf(const ChannelGroup& h) { return h.m_mixer; }
    static uint32_t IndexOf(const ChannelGroup& h) { return h.m_index; }
    static uint32_t GenerationOf(const ChannelGroup& h) { return h.m_generation; }
};

}  // namespace Detail

using Detail::Access;
using Detail::ChannelSlot;
using Detail::GroupSlot;
using Detail::Mixer;
using Detail::SoundSlot;

namespace {

bool IsUnit(TimeUnit unit) { return unit == TimeUnit::Ms || unit == TimeUnit::Pcm; }

// Widened to 64 bits before multiplying: 100000 ms at 48000 Hz passes through 4,800,000,000, more
// than 32 bits hold, and gives 4,800,000 frames. The result stays 64 bits wide so that callers can
// compare it with the length before narrowing it.
uint64_t ToFrames(uint32_t value, TimeUnit unit, int sampleRate) {
    return unit == TimeUnit::Pcm ? value : uint64_t(value) * uint64_t(sampleRate) / 1000;
}

// Rounds down, so a trip through milliseconds can land earlier: 100 frames at 44100 Hz give 2 ms,
// and 2 ms give back 88 frames.
uint32_t FromFrames(uint32_t frames, TimeUnit unit, int sampleRate) {
    return unit == TimeUnit::Pcm ? frames : uint32_t(uint64_t(frames) * 1000 / uint64_t(sampleRate));
}

// An active channel's sound still has its source, because ReleaseSound ends the channels on a
// sound before it drops the source. Call this with the lock held.
const Detail::PcmFormat& FormatOf(Mixer& m, const ChannelSlot& c) { return m.sounds[c.sound].source->Format(); }

}  // namespace

// Sound

Result Sound::Release() const {
    // Channels playing the sound end with it. The source is destroyed under the lock, so a mix
    // cannot be reading it at that moment.
    return Access::WithSound(*this, [](Mixer& m, SoundSlot&, uint32_t index) {
        m.ReleaseSound(index);
        return Result::Ok;
    });
}

Result Sound::GetLength(uint32_t* length, TimeUnit unit) const {
    if (!length || !IsUnit(unit)) return Result::ErrInvalidParam;
    return Access::WithSound(*this, [&](Mixer&, SoundSlot& s, uint32_t) {
        // For a whole sound this is the number of frames that really decoded; for a stream it is
        // the length the file declares.
        const Detail::PcmFormat& format = s.source->Format();
        *length = FromFrames(format.frames, unit, format.sampleRate);
        return Result::Ok;
    });
}

Result Sound::GetFormat(int* channels, int* sampleRate) const {
    if (!channels || !sampleRate) return Result::ErrInvalidParam;
    return Access::WithSound(*this, [&](Mixer&, SoundSlot& s, uint32_t) {
        *channels = s.source->Format().channels;
        *sampleRate = s.source->Format().sampleRate;
        return Result::Ok;
    });
}

// ChannelGroup

Result ChannelGroup::SetVolume(float volume) const {
    // NaN compares false with both bounds, so clamping would not stop it and it would spread into
    // the mix. Infinities pass and are clamped.
    if (std::isnan(volume)) return Result::ErrInvalidParam;
    return Access::WithGroup(*this, [&](Mixer&, GroupSlot& g, uint32_t) {
        g.volume = std::clamp(volume, 0.0f, 1.0f);
        return Result::Ok;
    });
}

Result ChannelGroup::GetVolume(float* volume) const {
    if (!volume) return Result::ErrInvalidParam;
    return Access::WithGroup(*this, [&](Mixer&, GroupSlot& g, uint32_t) {
        *volume = g.volume;
        return Result::Ok;
    });
}

Result ChannelGroup::GetName(std::string* name) const {
    if (!name) return Result::ErrInvalidParam;
    return Access::WithGroup(*this, [&](Mixer&, GroupSlot& g, uint32_t) {
        *name = g.name;
        return Result::Ok;
    });
}

Result ChannelGroup::Release() const {
    return Access::WithGroup(*this, [](Mixer& m, GroupSlot&, uint32_t index) {
        // Slot 0 is the master group. Channels fall back to it when their own group goes, and its
        // volume is read for every channel mixed, so it has to stay.
        if (index == 0) return Result::ErrInvalidParam;
        m.ReleaseGroup(index);
        return Result::Ok;
    });
}

// Channel

Result Channel::SetPaused(bool paused) const {
    // A paused channel is skipped by Mix and keeps its position. It stays active, so its handle
    // remains valid and it still counts as playing.
    return Access::Set(*this, [&](ChannelSlot& c) { c.paused = paused; });
}

Result Channel::GetPaused(bool* paused) const {
    return Access::Get(*this, paused, [](Mixer&, const ChannelSlot& c) { return c.paused; });
}

Result Channel::SetMute(bool mute) const {
    // Unlike pausing, muting only sets the gain to zero: the position moves on, and unmuting
    // resumes further along in the sound.
    return Access::Set(*this, [&](ChannelSlot& c) { c.mute = mute; });
}

Result Channel::GetMute(bool* mute) const {
    return Access::Get(*this, mute, [](Mixer&, const ChannelSlot& c) { return c.mute; });
}

Result Channel::Stop() const {
    return Access::WithChannel(*this, [&](Mixer& m, ChannelSlot&) {
        // The handle is dead after this, since the slot's generation changes. An end callback is
        // only queued here and runs in a later System::Update.
        m.EndChannel(m_index);
        return Result::Ok;
    });
}

Result Channel::SetVolume(float volume) const {
    if (std::isnan(volume)) return Result::ErrInvalidParam;
    return Access::Set(*this, [&](ChannelSlot& c) { c.volume = std::clamp(volume, 0.0f, 1.0f); });
}

Result Channel::GetVolume(float* volume) const {
    return Access::Get(*this, volume, [](Mixer&, const ChannelSlot& c) { return c.volume; });
}

Result Channel::SetPan(float pan) const {
    if (std::isnan(pan)) return Result::ErrInvalidParam;
    return Access::Set(*this, [&](ChannelSlot& c) { c.pan = std::clamp(pan, -1.0f, 1.0f); });
}

Result Channel::GetPan(float* pan) const {
    return Access::Get(*this, pan, [](Mixer&, const ChannelSlot& c) { return c.pan; });
}

Result Channel::SetFrequency(float frequency) const {
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // values; infinity would pass it and needs its own test.
    if (!(frequency > 0.0f) || std::isinf(frequency)) return Result::ErrInvalidParam;
    return Access::Set(*this, [&](ChannelSlot& c) {
        // The clamped value is what GetFrequency returns: asking for 0.5 gives 1.
        c.frequency = std::clamp(frequency, Detail::MinFrequency, Detail::MaxFrequency);
        // Mixing reads only the step, so it has to change together with the frequency.
        c.step = Detail::StepFor(c.frequency);
    });
}

Result Channel::GetFrequency(float* frequency) const {
    return Access::Get(*this, frequency, [](Mixer&, const ChannelSlot& c) { return c.frequency; });
}

Result Channel::SetPosition(uint32_t position, TimeUnit unit) const {
    if (!IsUnit(unit)) return Result::ErrInvalidParam;
    return Access::WithChannel(*this, [&](Mixer& m, ChannelSlot& c) {
        const Detail::PcmFormat& format = FormatOf(m, c);
        const uint64_t frame = ToFrames(position, unit, format.sampleRate);
        // Compared in 64 bits, before the shift. With 1000 frames, 999 is the last position
        // accepted. A frame beyond the loop's end is allowed too: the channel then plays on to the
        // end of the sound without looping.
        if (frame >= format.frames) return Result::ErrInvalidParam;
        // The frame goes into the upper 32 bits and the fraction starts at zero.
        c.position = frame << 32;
        return Result::Ok;
    });
}

Result Channel::GetPosition(uint32_t* position, TimeUnit unit) const {
    if (!IsUnit(unit)) return Result::ErrInvalidParam;
    return Access::Get(*this, position, [&](Mixer& m, const ChannelSlot& c) {
        return FromFrames(uint32_t(c.position >> 32), unit, FormatOf(m, c).sampleRate);
    });
}

Result Channel::SetLoopCount(int count) const {
    // The count is of repeats, and matters only with ModeLoopNormal: 0 plays straight through, 2
    // plays the loop section three times, and -1 is never counted down, so it repeats without end.
    if (count < -1) return Result::ErrInvalidParam;
    return Access::Set(*this, [&](ChannelSlot& c) { c.loopCount = count; });
}

Result Channel::GetLoopCount(int* count) const {
    return Access::Get(*this, count, [](Mixer&, const ChannelSlot& c) { return c.loopCount; });
}

Result Channel::SetLoopPoints(uint32_t start, TimeUnit startUnit, uint32_t end, TimeUnit endUnit) const {
    if (!IsUnit(startUnit) || !IsUnit(endUnit)) return Result::ErrInvalidParam;
    return Access::WithChannel(*this, [&](Mixer& m, ChannelSlot& c) {
        const Detail::PcmFormat& format = FormatOf(m, c);
        const uint64_t first = ToFrames(start, startUnit, format.sampleRate);
        const uint64_t last = ToFrames(end, endUnit, format.sampleRate);
        // Both points belong to the loop, so the end must be an existing frame: 1000 frames at
        // 1000 Hz accept an end of 999 ms but not 1000 ms. The test comes before both writes, so a
        // refused call leaves the old loop whole.
        if (first >= last || last >= format.frames) return Result::ErrInvalidParam;
        c.loopStart = uint32_t(first);
        c.loopEnd = uint32_t(last);
        return Result::Ok;
    });
}

Result Channel::GetLoopPoints(uint32_t* start, TimeUnit startUnit, uint32_t* end, TimeUnit endUnit) const {
    if (!start || !end || !IsUnit(startUnit) || !IsUnit(endUnit)) return Result::ErrInvalidParam;
    return Access::WithChannel(*this, [&](Mixer& m, ChannelSlot& c) {
        const int sampleRate = FormatOf(m, c).sampleRate;
        *start = FromFrames(c.loopStart, startUnit, sampleRate);
        *end = FromFrames(c.loopEnd, endUnit, sampleRate);
        return Result::Ok;
    });
}

Result Channel::SetPriority(int priority) const {
    // Both bounds are valid. When no channel is free, TakeChannel gives up the highest number
    // first, so 0 is the best protected.
    if (priority < 0 || priority > 256) return Result::ErrInvalidParam;
    return Access::Set(*this, [&](ChannelSlot& c) { c.priority = priority; });
}

Result Channel::GetPriority(int* priority) const {
    return Access::Get(*this, priority, [](Mixer&, const ChannelSlot& c) { return c.priority; });
}

Result Channel::SetChannelGroup(ChannelGroup group) const {
    return Access::WithChannel(*this, [&](Mixer& m, ChannelSlot& c) {
        // A group that tests false puts the channel back into the master group.
        if (!group) {
            c.group = 0;
            return Result::Ok;
        }
        // Index and generation mean something only within one mixer, so a group of another mixer
        // could match by chance. If the group's mixer is gone, lock gives null and the test fails
        // as well.
        if (Access::MixerOf(group).lock().get() != &m) return Result::ErrInvalidHandle;
        // Looked up directly and not through WithGroup, which would lock the mutex this call
        // already holds.
        if (!m.FindGroup(Access::IndexOf(group), Access::GenerationOf(group))) return Result::ErrInvalidHandle;
        c.group = Access::IndexOf(group);
        return Result::Ok;
    });
}

Result Channel::GetChannelGroup(ChannelGroup* group) const {
    return Access::Get(*this, group, [&](Mixer& m, const ChannelSlot& c) {
        // The channel's group is live here, because ReleaseGroup moves its channels to the master
        // group first.
        return Access::MakeGroup(m_mixer, c.group, m.groups[c.group].generation);
    });
}

Result Channel::SetUserData(void* userData) const {
    // The mixer only stores the pointer and passes it to the end callback; what it points to
    // remains the caller's. Start clears it when the slot is used again.
    return Access::Set(*this, [&](ChannelSlot& c) { c.userData = userData; });
}

Result Channel::GetUserData(void** userData) const {
    return Access::Get(*this, userData, [](Mixer&, const ChannelSlot& c) { return c.userData; });
}

Result Channel::SetMode(Mode mode) const {
    constexpr Mode loops = ModeLoopOff | ModeLoopNormal;
    // Allows the two loop flags and ModeSoftware, but not both loop flags at once.
    if ((mode & ~(loops | ModeSoftware)) != 0 || (mode & loops) == loops) return Result::ErrInvalidParam;
    return Access::Set(*this, [&](ChannelSlot& c) {
        // Without a loop flag the loop setting stays as it is, and ModeSoftware is added but never
        // removed. Setting ModeSoftware alone on a looping channel leaves it looping.
        if (mode & loops) c.mode = (c.mode & ~loops) | (mode & loops);
        c.mode |= mode & ModeSoftware;
    });
}

Result Channel::GetMode(Mode* mode) const {
    return Access::Get(*this, mode, [](Mixer&, const ChannelSlot& c) { return c.mode; });
}

Result Channel::SetEndCallback(EndCallback callback) const {
    // Copied into the queue when the channel ends, so it must be set before that; null means no
    // call.
    return Access::Set(*this, [&](ChannelSlot& c) { c.callback = callback; });
}

Result Channel::IsPlaying(bool* playing) const {
    if (!playing) return Result::ErrInvalidParam;
    *playing = false;
    // On a dead handle this answers ErrInvalidHandle with playing already false, so the value can
    // be used without looking at the result.
    return Access::Get(*this, playing, [](Mixer&, const ChannelSlot&) { return true; });
}

Result Channel::GetCurrentSound(Sound* sound) const {
    return Access::Get(*this, sound, [&](Mixer& m, const ChannelSlot& c) {
        return Access::MakeSound(m_mixer, c.sound, m.sounds[c.sound].generation);
    });
}

}  // namespace TarnEngine::Platform::Audio
