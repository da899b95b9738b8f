// The SDL output, under SDL's dummy audio driver: its thread mixes on its
// own clock, so these tests check only opening, playing and closing.
#include "AudioFixtures.h"

#include <cstdlib>
#include <string>

using namespace TarnEngine::Platform::Audio;
using namespace AudioTest;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_old.empty()) unsetenv(m_name);
        else setenv(m_name, m_old.c_str(), 1);
    }

private:
    const char* m_name;
    std::string m_old;
};

}  // namespace

TEST(DeviceOutputTest, DeviceOpensPlaysAndClosesWhileItsThreadMixes) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const Bytes file = Wav16(Ramp(64));
    for (int run = 0; run < 2; ++run) {
        System system;
        ASSERT_EQ(system.Init(8), Result::Ok);
        Sound sound;
        ASSERT_EQ(system.CreateSound(file.data(), file.size(), ModeLoopNormal | ModeCreateStream, &sound), Result::Ok);
        Channel channel;
        ASSERT_EQ(system.PlaySound(sound, false, &channel), Result::Ok);
        ASSERT_EQ(channel.SetLoopCount(-1), Result::Ok);
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(system.Update(), Result::Ok);
            ASSERT_EQ(channel.SetVolume(float(i % 10) / 10), Result::Ok);
        }
        bool playing = false;
        ASSERT_EQ(channel.IsPlaying(&playing), Result::Ok);
        EXPECT_TRUE(playing);
    }
}

TEST(DeviceOutputTest, MissingDeviceFailsInitAndTheNoSoundOutputStillWorks) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    System system;
    EXPECT_EQ(system.Init(8), Result::ErrOutputInit);
    ASSERT_EQ(system.SetOutput(OutputType::NoSound), Result::Ok);
    ASSERT_EQ(system.Init(8), Result::Ok);
    const Bytes file = Wav16(Ramp(4));
    Sound sound;
    Channel channel;
    ASSERT_EQ(system.CreateSound(file.data(), file.size(), 0, &sound), Result::Ok);
    EXPECT_EQ(system.PlaySound(sound, false, &channel), Result::Ok);
}
