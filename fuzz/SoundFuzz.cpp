// Outside sound files through the mixer: decoded whole and streamed, then
// played with a loop, a faster rate and a seek, so damaged data meets the
// decoders both at creation and while it plays. No crash, no hang, no
// unbounded allocation.
#include "engine/platform/Clock.h"
#include "engine/platform/audio/Audio.h"

#include <cstdlib>

using namespace TarnEngine::Platform;
using namespace TarnEngine::Platform::Audio;

namespace {

struct Harness {
    Harness() {
        if (system.SetOutput(OutputType::NoSound) != Result::Ok || system.Init(4) != Result::Ok) std::abort();
    }
    void Run(int64_t frames) {
        clock.Advance(frames);
        system.Update();
    }

    ManualClock clock{MixRate};
    System system;
};

void Play(Harness& harness, Sound sound) {
    uint32_t length = 0;
    Channel channel;
    if (sound.GetLength(&length, TimeUnit::Pcm) != Result::Ok || harness.system.PlaySound(sound, false, &channel) != Result::Ok)
        std::abort();
    channel.SetLoopCount(1);
    if (length > 2) channel.SetLoopPoints(length / 2, TimeUnit::Pcm, length - 1, TimeUnit::Pcm);
    channel.SetFrequency(MixRate * 1.5f);
    harness.Run(4096);
    channel.SetPosition(length / 3, TimeUnit::Pcm);
    harness.Run(4096);
    sound.Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    for (const Mode mode : {ModeLoopNormal, ModeLoopNormal | ModeCreateStream}) {
        Sound sound;
        if (harness.system.CreateSound(data, size, mode, &sound) == Result::Ok) Play(harness, sound);
    }
    return 0;
}
