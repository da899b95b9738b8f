#pragma once
// The built program under an X server of the test's own, in a runtime folder
// of its own: screenshots of the whole screen, waiting for what they show, and
// synthetic input through xdotool.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/GoldenImage.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/VirtualDisplay.h"

namespace TestSupport {

// The window is centred on the 1280 x 1024 screen: the layout starts at (128, 128).
constexpr int kLayoutX = 128;
constexpr int kLayoutY = 128;

struct Box {
    int x, y, width, height;
    int CentreX() const { return kLayoutX + x + width / 2; }
    int CentreY() const { return kLayoutY + y + height / 2; }
    // A screen point on the face, clear of borders and labels.
    int ProbeX() const { return kLayoutX + x + 10; }
    int ProbeY() const { return kLayoutY + y + 10; }
    bool Contains(int screenX, int screenY) const {
        return screenX >= kLayoutX + x && screenX < kLayoutX + x + width && screenY >= kLayoutY + y &&
               screenY < kLayoutY + y + height;
    }
};

inline bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 6) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((rgb >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// The probe of the box shows the colour.
inline bool Shows(const Image& shot, const Box& box, uint32_t rgb) {
    return Near(shot.At(box.ProbeX(), box.ProbeY()), rgb);
}

// Pixels of the box near the colour.
inline int PixelsNear(const Image& shot, const Box& box, uint32_t rgb, int tolerance = 8) {
    int count = 0;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) count += Near(shot.At(kLayoutX + box.x + x, kLayoutY + box.y + y), rgb, tolerance);
    }
    return count;
}

// Pixels of the box that differ between the two shots.
inline int Differences(const Image& a, const Image& b, const Box& box, int tolerance = 8) {
    int count = 0;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            const int sx = kLayoutX + box.x + x;
            const int sy = kLayoutY + box.y + y;
            if (!Near(a.At(sx, sy), b.At(sx, sy) & 0xFFFFFF, tolerance)) ++count;
        }
    }
    return count;
}

// White pixels of the box: letters, such as the menu's greeting (its sparks are yellow).
inline int WhitePixels(const Image& shot, const Box& box) {
    int count = 0;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            count += Near(shot.At(kLayoutX + box.x + x, kLayoutY + box.y + y), 0xFFFFFF, 30);
        }
    }
    return count;
}

// Layout places and faces of the demo game: the menu's green back, its quest
// and quit buttons, the question at the layout's centre with its buttons, the
// new-player dialog and the help with its page and close button.
constexpr Box kMenuBack{740, 130, 40, 40};
constexpr Box kQuestButton{412, 230, 200, 44};
constexpr Box kQuitButton{412, 680, 200, 44};
constexpr Box kQuestion{282, 264, 460, 240};
constexpr Box kYesButton{292, 424, 200, 44};
constexpr Box kNoButton{532, 424, 200, 44};
constexpr Box kNameDialog{282, 264, 460, 240};
constexpr Box kHelpDialog{82, 84, 860, 600};
constexpr Box kHelpPage{152, 214, 720, 400};
constexpr Box kHelpCloseButton{412, 617, 200, 44};
// Where the first player's OK button shows once the dialog is up.
constexpr Box kFirstNameOkButton{412, 432, 200, 44};
constexpr uint32_t kButtonUp = 0x965A28;
constexpr uint32_t kMenuFill = 0x286E50;
constexpr uint32_t kButtonOver = 0xC8823C;
constexpr uint32_t kQuestionFill = 0x3C3278;
constexpr uint32_t kNameDialogFill = 0x46286E;
constexpr uint32_t kHelpDialogFill = 0x1E3C5A;
constexpr uint32_t kBasicPageFill = 0x3C783C;

inline int RunTool(std::vector<std::string> arguments, char** environment) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environment) != 0) return -1;
    return WaitForExit(pid, std::chrono::seconds(30));
}

// A binary PPM as `import` writes it.
inline Image ReadPpm(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    file >> magic >> width >> height >> maximum;
    file.get();
    Image image;
    if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255) return image;
    std::vector<unsigned char> bytes(size_t(width) * height * 3);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) return image;
    image = {uint32_t(width), uint32_t(height), std::vector<uint32_t>(size_t(width) * height)};
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = 0xFF000000u | uint32_t(bytes[i * 3]) << 16 | uint32_t(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
    }
    return image;
}


class ProgramUnderXTest : public testing::Test {
protected:
    // Starts the program with the arguments; false without an X server.
    bool StartProgram(std::vector<std::string> arguments) {
        if (display.Name().empty()) return false;
        const char* leaks = "suppressions=" QUARNEL_SOURCE_DIR "/tests/game/core/fixtures/system_library_leaks.supp";
        environment = std::make_unique<EnvironmentWithRuntimeFolder>(
            runtime, std::map<std::string, std::string>{
                         {"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}, {"LSAN_OPTIONS", leaks}});
        arguments.insert(arguments.begin(), QUARNEL_PROGRAM);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        return posix_spawn(&program, argv[0], nullptr, nullptr, argv.data(), environment->Get()) == 0;
    }
    void TearDown() override {
        if (program == 0) return;
        kill(program, SIGTERM);
        WaitForExit(program, std::chrono::seconds(60));
    }

    // False once the program has ended; an end nobody waited for is reported.
    bool ProgramRunning() {
        if (program == 0) return false;
        int status = 0;
        if (waitpid(program, &status, WNOHANG) == 0) return true;
        program = 0;
        exitStatus = status;
        std::cerr << "the program ended by itself: "
                  << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                          : "exit status " + std::to_string(WEXITSTATUS(status)))
                  << "\n";
        return false;
    }
    // The saved-games folder's profile file of the program's user folders.
    std::string ProfilePath() const { return runtime.UserFolders() + "/data/Vantry Games/Quarnel/Setting"; }

    Image Screenshot() {
        const std::string path = runtime.Path() + "/screen.ppm";
        if (RunTool({"import", "-window", "root", "-depth", "8", "ppm:" + path}, environment->Get()) != 0) return {};
        return ReadPpm(path);
    }
    // The first screenshot for which the condition holds; empty after the time.
    // The first screenshot for which the condition holds; empty after the
    // time or once the program has ended, when the last one is kept as
    // "last_<test>.png" beside the test.
    Image WaitFor(const std::function<bool(const Image&)>& condition,
                  std::chrono::seconds patience = std::chrono::seconds(60)) {
        const auto giveUp = std::chrono::steady_clock::now() + patience;
        Image shot;
        while (std::chrono::steady_clock::now() < giveUp && ProgramRunning()) {
            shot = Screenshot();
            if (shot.width >= 1280 && shot.height >= 1024 && condition(shot)) return shot;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        KeepLast(shot);
        return {};
    }
    // A screenshot of a wait that failed, for the developer to look at.
    static void KeepLast(const Image& shot) {
        if (shot.width == 0) return;
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = test ? std::string(test->test_suite_name()) + "_" + test->name() : "wait";
        WritePng("last_" + name + ".png", shot);
    }
    static auto PixelIs(const Box& box, uint32_t rgb) {
        return [box, rgb](const Image& shot) { return Shows(shot, box, rgb); };
    }
    // The program's window, found by its title; empty before it has one.
    std::string Window() {
        const std::string path = runtime.Path() + "/window.txt";
        const std::string command = "xdotool search --name Quarnel | head -n 1 > " + path;
        if (RunTool({"sh", "-c", command}, environment->Get()) != 0) return {};
        std::ifstream file(path);
        std::string id;
        file >> id;
        return id;
    }
    // xdotool with the arguments.
    void Mouse(std::vector<std::string> command) {
        command.insert(command.begin(), "xdotool");
        EXPECT_EQ(RunTool(command, environment->Get()), 0);
    }
    void MoveTo(const Box& box) {
        Mouse({"mousemove", std::to_string(box.CentreX()), std::to_string(box.CentreY())});
    }
    void Click(const Box& box) {
        MoveTo(box);
        Mouse({"click", "1"});
    }
    // The mouse onto the box until its probe shows the colour (a button
    // entered while it was off shows its hover face only when entered again).
    bool HoverUntil(const Box& box, uint32_t rgb, int attempts = 20) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            Mouse({"mousemove", "0", "0"});
            MoveTo(box);
            if (WaitFor(PixelIs(box, rgb), std::chrono::seconds(3)).width > 0) return true;
        }
        return false;
    }
    // The key pressed until a screenshot shows what it should open: a level
    // that is still entering, or behind a fade, does not take it yet. Each
    // press waits long enough that a slow answer is not taken back by the next.
    bool PressUntil(const std::string& key, const std::function<bool(const Image&)>& opened, int attempts = 10) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            Mouse({"key", key});
            if (WaitFor(opened, std::chrono::seconds(15)).width > 0) return true;
        }
        return false;
    }
    int WaitForProgramEnd() {
        if (program == 0) return exitStatus;
        const int status = WaitForExit(program, std::chrono::seconds(60));
        program = 0;
        return status;
    }
    // Ends the program with the termination signal, on which it writes the
    // profile file on its way out, and expects a clean exit.
    void EndProgram() {
        ASSERT_EQ(kill(program, SIGTERM), 0);
        const int status = WaitForProgramEnd();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // The name typed into the first player's dialog and, once its OK button
    // answers, confirmed with Enter. False when the button never answered.
    bool TypeTheFirstName(const std::string& name) {
        Mouse({"type", "--delay", "100", name});
        if (WaitFor(PixelIs(kFirstNameOkButton, kButtonUp)).width == 0) return false;
        Mouse({"key", "Return"});
        return true;
    }
    // On a first start, once the menu is up: the name typed into the
    // new-player dialog and confirmed with Enter, and the basic help that
    // follows closed again, until the menu's buttons answer (the mouse stays
    // on the quest button). False when a step never showed.
    bool NameTheFirstPlayer(const std::string& name) {
        if (WaitFor(PixelIs(kNameDialog, kNameDialogFill)).width == 0) return false;
        if (!TypeTheFirstName(name)) return false;
        if (WaitFor(PixelIs(kHelpPage, kBasicPageFill)).width == 0) return false;
        MoveTo(kHelpCloseButton);
        Mouse({"click", "1"});
        if (WaitFor([](const Image& shot) { return !Shows(shot, kHelpDialog, kHelpDialogFill); }).width == 0) return false;
        return HoverUntil(kQuestButton, kButtonOver);
    }

    VirtualDisplay display;
    PrivateRuntimeFolder runtime;
    std::unique_ptr<EnvironmentWithRuntimeFolder> environment;
    pid_t program = 0;
    // How the program ended, once it has ended by itself.
    int exitStatus = -1;
};

}  // namespace TestSupport
