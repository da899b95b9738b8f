/*
 * Builds the world the sound tests play in: files in a scratch folder, a manager mixing into
 * `output`, and a clock moved by hand. The file source is added and the manager disabled before
 * Initialize; the capture is attached after it, once the system exists.
 */
#include "SoundTestSupport.h"

#include "engine/platform/audio/AudioFixtures.h"

namespace TarnEngine::Testing {

void RecordingSoundHandler::OnSoundFinished(WeakRef<ISound> sound) {
    handleAlive.push_back(!sound.IsNull());
    finished.push_back(sound ? sound->GetName() : WString());
    // Runs last, so the action finds this sound already recorded.
    if (onFinished) onFinished();
}

SoundWorld::SoundWorld() {
    files.AddSource(new FSLooseFiles(scratch.EnginePath(), u"System"));
    // Disabled: the mixer plays into the no-sound output, on the manual clock.
    sounds.SetEnabled(false);
    EXPECT_TRUE(sounds.Initialize(8));
    if (sounds.GetSystem()) sounds.GetSystem()->SetNoSoundCapture(&output);
}

SoundWorld::~SoundWorld() {
    // `output` is declared after `sounds` and so is destroyed first; the mixer must not keep a
    // pointer to it.
    if (sounds.GetSystem()) sounds.GetSystem()->SetNoSoundCapture(nullptr);
}

void SoundWorld::WriteSound(const std::string& path, int64_t frames, int16_t level) {
    const AudioTest::Bytes wav = AudioTest::Wav16(std::vector<int16_t>(size_t(frames), level));
    scratch.Write(path, Bytes(wav.begin(), wav.end()));
}

void SoundWorld::WriteDefinitions(const std::string& elements) {
    scratch.Write("Audio/Audio.xml", "<Audio>" + elements + "</Audio>");
}

bool SoundWorld::Define(const std::string& elements) {
    WriteDefinitions(elements);
    return sounds.LoadDefinitions();
}

void SoundWorld::Run(int64_t frames) {
    clock.Advance(frames);
    sounds.Update();
}

// Left and right samples alternate, so the left one is second from the end.
float SoundWorld::Level() const { return output.size() < 2 ? 0.0f : output[output.size() - 2]; }

}  // namespace TarnEngine::Testing
