// The built program on the demo data under an X server of the test's own,
// driven by synthetic mouse and key events: the engine demo's menu, opened
// from the console, shows its button's faces and opens the modal dialog,
// whose button (or Enter) closes it again.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/GoldenImage.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/VirtualDisplay.h"

namespace {

using TestSupport::Image;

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

// Layout places of the demo: the menu panel, its "Open dialog" button, the
// modal dialog centred in the layout and its "Close" button.
constexpr Box kMenu{730, 120, 260, 350};
constexpr Box kOpenButton{760, 140, 200, 44};
constexpr Box kDialog{332, 284, 360, 200};
constexpr Box kCloseButton{412, 404, 200, 44};

// Faces of the demo's images.
constexpr uint32_t kButtonUp = 0x465AA0;
constexpr uint32_t kButtonOver = 0x6482DC;
constexpr uint32_t kButtonDown = 0xF0AA28;
constexpr uint32_t kDialogFill = 0x3C285A;
constexpr uint32_t kGameMenuFill = 0x286E50;

bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 6) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((rgb >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// Every channel of the pixel is well below the colour's.
bool Darker(uint32_t pixel, uint32_t rgb) {
    for (int shift : {0, 8, 16}) {
        if (((pixel >> shift) & 0xFF) * 10 > ((rgb >> shift) & 0xFF) * 9) return false;
    }
    return true;
}

int RunTool(std::vector<std::string> arguments, char** environment) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environment) != 0) return -1;
    return WaitForExit(pid, std::chrono::seconds(30));
}

// A binary PPM as `import` writes it.
Image ReadPpm(const std::string& path) {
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

class DemoMenuTest : public testing::Test {
protected:
    void SetUp() override {
        if (display.Name().empty()) GTEST_SKIP() << "no X server";
        const char* leaks = "suppressions=" QUARNEL_SOURCE_DIR "/tests/game/core/fixtures/system_library_leaks.supp";
        environment = std::make_unique<TestSupport::EnvironmentWithRuntimeFolder>(
            runtime, std::map<std::string, std::string>{
                         {"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}, {"LSAN_OPTIONS", leaks}});
        std::vector<std::string> arguments = {QUARNEL_PROGRAM, "-windowed"};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&program, argv[0], nullptr, nullptr, argv.data(), environment->Get()), 0);
    }
    void TearDown() override {
        if (program == 0) return;
        kill(program, SIGTERM);
        WaitForExit(program, std::chrono::seconds(60));
    }

    Image Screenshot() {
        const std::string path = runtime.Path() + "/screen.ppm";
        if (RunTool({"import", "-window", "root", "-depth", "8", "ppm:" + path}, environment->Get()) != 0) return {};
        return ReadPpm(path);
    }
    // The first screenshot for which the condition holds; empty after 60 seconds.
    Image WaitFor(const std::function<bool(const Image&)>& condition) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            Image shot = Screenshot();
            if (shot.width >= 1280 && shot.height >= 1024 && condition(shot)) return shot;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    static auto PixelIs(const Box& box, uint32_t rgb) {
        return [box, rgb](const Image& shot) { return Near(shot.At(box.ProbeX(), box.ProbeY()), rgb); };
    }
    void Mouse(std::vector<std::string> command) {
        command.insert(command.begin(), "xdotool");
        EXPECT_EQ(RunTool(command, environment->Get()), 0);
    }
    void MoveTo(const Box& box) {
        Mouse({"mousemove", std::to_string(box.CentreX()), std::to_string(box.CentreY())});
    }

    VirtualDisplay display;
    TestSupport::PrivateRuntimeFolder runtime;
    std::unique_ptr<TestSupport::EnvironmentWithRuntimeFolder> environment;
    pid_t program = 0;
};

TEST_F(DemoMenuTest, AClickOnTheMenuButtonOpensTheModalDialogAndItsButtonOrEnterClosesIt) {
    // The engine's demo screen is opened over the game's menu from the console.
    ASSERT_GT(WaitFor(PixelIs(kMenu, kGameMenuFill)).width, 0u) << "the game's menu never showed";
    Mouse({"key", "grave"});
    Mouse({"type", "screens.create main_menu"});
    Mouse({"key", "Return", "grave"});
    const Image idle = WaitFor(PixelIs(kOpenButton, kButtonUp));
    ASSERT_GT(idle.width, 0u) << "the menu never showed its button";

    MoveTo(kOpenButton);
    ASSERT_GT(WaitFor(PixelIs(kOpenButton, kButtonOver)).width, 0u) << "no hover face";
    Mouse({"mousedown", "1"});
    const Image pressed = WaitFor(PixelIs(kOpenButton, kButtonDown));
    ASSERT_GT(pressed.width, 0u) << "no pressed face";

    // Only the button changed on the menu.
    int buttonChanged = 0;
    int elsewhereChanged = 0;
    for (int y = kLayoutY + kMenu.y; y < kLayoutY + kMenu.y + kMenu.height; ++y) {
        for (int x = kLayoutX + kMenu.x; x < kLayoutX + kMenu.x + kMenu.width; ++x) {
            const bool same = Near(idle.At(x, y), pressed.At(x, y) & 0xFFFFFF, 8);
            if (kOpenButton.Contains(x, y)) buttonChanged += same ? 0 : 1;
            else elsewhereChanged += same ? 0 : 1;
        }
    }
    EXPECT_GT(buttonChanged, kOpenButton.width * kOpenButton.height / 2);
    EXPECT_EQ(elsewhereChanged, 0);

    Mouse({"mouseup", "1"});
    ASSERT_GT(WaitFor(PixelIs(kDialog, kDialogFill)).width, 0u) << "the dialog did not open";
    // The fade-in ends within a fraction of a second.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Image open = Screenshot();
    ASSERT_GT(open.width, 0u);
    // The half-dark backdrop lies over the menu: the button, whichever face it shows, is dimmed.
    const uint32_t dimmed = open.At(kOpenButton.ProbeX(), kOpenButton.ProbeY());
    EXPECT_TRUE(Darker(dimmed, kButtonUp)) << std::hex << dimmed;

    MoveTo(kCloseButton);
    ASSERT_GT(WaitFor(PixelIs(kCloseButton, kButtonOver)).width, 0u) << "the dialog's button does not hover";
    Mouse({"mousedown", "1"});
    ASSERT_GT(WaitFor(PixelIs(kCloseButton, kButtonDown)).width, 0u) << "the dialog's button does not press";
    Mouse({"mouseup", "1"});
    const Image closed = WaitFor(PixelIs(kOpenButton, kButtonUp));
    ASSERT_GT(closed.width, 0u) << "the dialog did not close";
    EXPECT_FALSE(Near(closed.At(kDialog.ProbeX(), kDialog.ProbeY()), kDialogFill));

    // Opened again, the dialog on top answers Enter with its OK button.
    MoveTo(kOpenButton);
    ASSERT_GT(WaitFor(PixelIs(kOpenButton, kButtonOver)).width, 0u);
    Mouse({"mousedown", "1"});
    ASSERT_GT(WaitFor(PixelIs(kOpenButton, kButtonDown)).width, 0u);
    Mouse({"mouseup", "1"});
    ASSERT_GT(WaitFor(PixelIs(kDialog, kDialogFill)).width, 0u) << "the dialog did not open again";
    Mouse({"key", "Return"});
    ASSERT_GT(WaitFor([](const Image& shot) { return !Near(shot.At(kDialog.ProbeX(), kDialog.ProbeY()), kDialogFill); })
                  .width,
              0u)
        << "Enter did not close the dialog";
}

}  // namespace
