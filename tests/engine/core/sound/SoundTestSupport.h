#pragma once
// A sound manager on the mixer's no-sound output, driven by a manual clock
// that ticks once per output frame, over a scratch folder mounted as the only
// file source. Sounds are written as 16-bit WAV files at the mix rate.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/core/resource/ResourceCache.h"
#include "engine/core/sound/FMODManager.h"
#include "engine/platform/Clock.h"
#include "engine/platform/audio/Audio.h"

namespace TarnEngine::Testing {

// Sample value of the sounds written by WriteSound; it mixes to 0.5.
inline constexpr int16_t kHalfLevel = 16384;

// Records the names of the sounds it is told about; an action may run during each call.
class RecordingSoundHandler : public IAudioCallbackHandler {
public:
    void OnSoundFinished(WeakRef<ISound> sound) override;

    std::vector<WString> finished;
    // Whether the handle still read the sound during each call.
    std::vector<bool> handleAlive;
    std::function<void()> onFinished;
};

// The sound manager and what it plays from, for fixtures of any kind.
class SoundWorld {
public:
    SoundWorld();
    ~SoundWorld();
    SoundWorld(const SoundWorld&) = delete;
    SoundWorld& operator=(const SoundWorld&) = delete;

    // A mono sound of that many frames at the mix rate, every sample `level`.
    void WriteSound(const std::string& path, int64_t frames, int16_t level = kHalfLevel);
    // "Audio/Audio.xml" with the given elements inside its root.
    void WriteDefinitions(const std::string& elements);
    // Writes the definitions and reads them.
    bool Define(const std::string& elements);
    // Lets that many output frames pass, then runs the manager's frame step.
    void Run(int64_t frames);
    // The left side of the last mixed frame (0 before any).
    float Level() const;
    // Frames of 10 ms.
    static constexpr int64_t kTick = Platform::Audio::MixRate / 100;

    Platform::ManualClock clock{Platform::Audio::MixRate};
    ScratchFolder scratch;
    FileSystemManager files;
    XmlDocumentCache documents;
    ResourceCache resources;
    FMODManager sounds;
    std::vector<float> output;
};

class SoundManagerTest : public ::testing::Test, public SoundWorld {
protected:
    // The sounds' time, not the test framework's own Run.
    using SoundWorld::Run;
};

}  // namespace TarnEngine::Testing
