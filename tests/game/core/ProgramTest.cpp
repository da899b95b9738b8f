// Starts the built program and ends it the way a session manager would.

#include <gtest/gtest.h>

#include "support/PrivateRuntimeFolder.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/config/XmlNode.h"
#include "support/ChildProcess.h"
#include "support/VirtualDisplay.h"

namespace {

using TarnEngine::PreferenceFileStore;
using TarnEngine::XmlNode;

// Runs the program with the arguments and sends it SIGTERM at once; the
// signal stays blocked until the program can turn it into a close request,
// so the test does not race its start-up. The exit status.
int RunUntilTerminated(std::vector<std::string> arguments, char** environment) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &blocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // The splash screens beside the program would take the signal: a program
    // ended during them never starts the game and exits with 1.
    arguments.push_back("-nosplash");
    arguments.insert(arguments.begin(), QUARNEL_PROGRAM);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environment);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return -1;
    kill(pid, SIGTERM);
    return WaitForExit(pid, std::chrono::seconds(60));
}

// A preference file as the program left it; null when there is none.
std::unique_ptr<XmlNode> ReadPreferences(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.empty()) return nullptr;
    return PreferenceFileStore(u"Quarnel").Decode(bytes.data(), bytes.size(), u"test");
}

void WriteWindowPosition(const std::filesystem::path& path, const char16_t* x, const char16_t* y) {
    XmlNode root(u"Root");
    root.InsertChild(std::make_unique<XmlNode>(u"WindowX"))->SetValue(x);
    root.InsertChild(std::make_unique<XmlNode>(u"WindowY"))->SetValue(y);
    const std::vector<uint8_t> bytes = PreferenceFileStore(u"Quarnel").Encode(root, false);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(ProgramTest, TerminationSignalEndsTheProgramWithExitCodeZero) {
    TestSupport::PrivateRuntimeFolder runtime;
    TestSupport::EnvironmentWithRuntimeFolder environment(runtime);

    const int status = RunUntilTerminated({}, environment.Get());

    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProgramTest, PreferencesOfOneRunAreReadByTheNext) {
    VirtualDisplay display;
    if (display.Name().empty()) GTEST_SKIP() << "no X server for a framed window";
    TestSupport::PrivateRuntimeFolder runtime;
    const char* leaks = "suppressions=" QUARNEL_SOURCE_DIR "/tests/game/core/fixtures/system_library_leaks.supp";
    TestSupport::EnvironmentWithRuntimeFolder environment(
        runtime, {{"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}, {"LSAN_OPTIONS", leaks}});
    const std::filesystem::path localData = runtime.UserFolders() + "/config/Vantry Games/Quarnel";

    const int first = RunUntilTerminated({"-windowed"}, environment.Get());
    ASSERT_TRUE(WIFEXITED(first) && WEXITSTATUS(first) == 0) << "status " << first;
    std::unique_ptr<XmlNode> system = ReadPreferences(localData / "System.prefs");
    std::unique_ptr<XmlNode> window = ReadPreferences(localData / "Window.prefs");
    ASSERT_TRUE(system && window);
    EXPECT_EQ(system->GetAttribute(u"Fullscreen", u""), u"0");
    EXPECT_EQ(system->GetAttribute(u"Version", u""), u"2");
    // Nothing stored yet: centred on the screen.
    EXPECT_EQ(window->GetNodeValue(u"WindowX"), u"128");
    EXPECT_EQ(window->GetNodeValue(u"WindowY"), u"128");

    // Without "-windowed" the stored window holds, at the stored place.
    WriteWindowPosition(localData / "Window.prefs", u"37", u"21");
    const int second = RunUntilTerminated({}, environment.Get());
    ASSERT_TRUE(WIFEXITED(second) && WEXITSTATUS(second) == 0) << "status " << second;
    system = ReadPreferences(localData / "System.prefs");
    window = ReadPreferences(localData / "Window.prefs");
    ASSERT_TRUE(system && window);
    EXPECT_EQ(system->GetAttribute(u"Fullscreen", u""), u"0");
    EXPECT_EQ(window->GetNodeValue(u"WindowX"), u"37");
    EXPECT_EQ(window->GetNodeValue(u"WindowY"), u"21");
}

}  // namespace
