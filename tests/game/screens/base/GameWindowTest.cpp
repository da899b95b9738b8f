// The built program under an X server of the test's own, driven by synthetic
// input: black, then the main menu fades in; its quit button asks and "no"
// gives the menu back; losing the focus shows the pause overlay; the window's
// close request asks, and "yes" ends the program with exit code 0 and the
// players saved.

#include <sys/stat.h>

#include "support/ProgramUnderX.h"

// After the test framework: the X headers' macros would clash with its names.
#include <X11/Xlib.h>

namespace {

using namespace TestSupport;

// The pause overlay's panel.
constexpr Box kPausePanel{272, 304, 480, 160};
constexpr uint32_t kPauseFill = 0x8C1E1E;
constexpr uint32_t kBlack = 0x000000;

// The menu's options button, the options dialog and its full-screen box,
// whose mark shows while it is ticked.
constexpr Box kOptionsButton{412, 338, 200, 44};
constexpr Box kOptionsDialog{232, 154, 560, 460};
constexpr Box kFullScreenBox{262, 394, 24, 24};
constexpr uint32_t kOptionsFill = 0x323C6E;
constexpr uint32_t kCheckMark = 0x28C846;

// The way a window manager asks a window to close.
bool SendDeleteWindow(const std::string& displayName, unsigned long window) {
    Display* x = XOpenDisplay(displayName.c_str());
    if (!x) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
    XCloseDisplay(x);
    return sent;
}

class GameWindowTest : public TestSupport::ProgramUnderXTest {
protected:
    void SetUp() override {
        if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    }
};

TEST_F(GameWindowTest, TheMenuFadesInAsksBeforeQuittingAndPausesWithoutTheFocus) {
    ASSERT_GT(WaitFor([](const Image& shot) { return Shows(shot, kMenuBack, kBlack); }).width, 0u) << "never black";
    // The fade begins once the game has loaded. It takes 1 s of game time; a
    // sanitizer build's frames are longer than the clock's largest step, so
    // the bound on the wall clock leaves room for that.
    ASSERT_GT(WaitFor([](const Image& shot) { return !Shows(shot, kMenuBack, kBlack); }, std::chrono::seconds(240)).width, 0u);
    const auto light = std::chrono::steady_clock::now();
    ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill)).width, 0u) << "the menu never faded in";
    EXPECT_LT(std::chrono::steady_clock::now() - light, std::chrono::seconds(8));
    ASSERT_TRUE(NameTheFirstPlayer("Ann")) << "the first start's name and help";

    // Quit asks; no takes the question away and the buttons answer again.
    MoveTo(kQuitButton);
    Mouse({"click", "1"});
    ASSERT_GT(WaitFor(PixelIs(kQuestion, kQuestionFill)).width, 0u) << "no question";
    MoveTo(kNoButton);
    Mouse({"click", "1"});
    ASSERT_GT(WaitFor([](const Image& shot) { return !Shows(shot, kQuestion, kQuestionFill); }).width, 0u);
    ASSERT_TRUE(HoverUntil(kQuestButton, kButtonOver)) << "the buttons do not answer";

    // Another window takes the focus: the overlay shows until the focus comes back.
    const std::string window = Window();
    ASSERT_FALSE(window.empty());
    Mouse({"windowfocus", window});
    pid_t other = 0;
    std::vector<std::string> arguments = {"xmessage", "-geometry", "+0+0", "elsewhere"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawnp(&other, argv[0], nullptr, nullptr, argv.data(), environment->Get()), 0);
    // Waits for the other window to exist, then focuses it.
    Mouse({"search", "--sync", "--name", "xmessage", "windowfocus"});
    ASSERT_GT(WaitFor(PixelIs(kPausePanel, kPauseFill), std::chrono::seconds(20)).width, 0u) << "no overlay";
    Mouse({"windowfocus", window});
    ASSERT_GT(WaitFor([](const Image& shot) { return !Shows(shot, kPausePanel, kPauseFill); }).width, 0u);
    kill(other, SIGTERM);
    WaitForExit(other, std::chrono::seconds(10));

    // The window's close request asks; yes saves the players and ends with 0.
    struct stat before {};
    const bool saved = stat(ProfilePath().c_str(), &before) == 0;
    // Until a file written now carries a later time than the saved one, so that a new save shows.
    const std::string probe = runtime.Path() + "/clock";
    const auto nanoseconds = [](const struct stat& status) { return status.st_mtim.tv_sec * 1000000000L + status.st_mtim.tv_nsec; };
    for (struct stat now {}; saved;) {
        std::ofstream(probe) << "now";
        if (stat(probe.c_str(), &now) == 0 && nanoseconds(now) > nanoseconds(before)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(SendDeleteWindow(display.Name(), std::stoul(window)));
    ASSERT_GT(WaitFor(PixelIs(kQuestion, kQuestionFill)).width, 0u) << "the close request did not ask";
    MoveTo(kYesButton);
    Mouse({"click", "1"});
    EXPECT_EQ(WaitForProgramEnd(), 0);
    struct stat after {};
    ASSERT_EQ(stat(ProfilePath().c_str(), &after), 0);
    if (saved) {
        EXPECT_GT(nanoseconds(after), nanoseconds(before));
    }
}

TEST_F(GameWindowTest, ATerminationSignalEndsTheGameAtOnceWithThePlayersSaved) {
    ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill)).width, 0u) << "the menu never faded in";
    kill(program, SIGTERM);
    EXPECT_EQ(WaitForProgramEnd(), 0);
    struct stat saved {};
    EXPECT_EQ(stat(ProfilePath().c_str(), &saved), 0);
}

// The pointer arrives on the quest button, clicks and leaves at once, as the
// first input of a start: the click counts, though the button never drew its
// hover face.
TEST_F(GameWindowTest, TheFirstClickOfAStartCountsTheInstantThePointerArrivesAndLeaves) {
    ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill), std::chrono::seconds(240)).width, 0u) << "no menu";
    ASSERT_TRUE(NameTheFirstPlayer("Ann")) << "the first start's name and help";
    EndProgram();
    ASSERT_TRUE(StartProgram({"-windowed", "-nosplash"}));
    ASSERT_GT(WaitFor(PixelIs(kQuestButton, kButtonUp), std::chrono::seconds(240)).width, 0u) << "no menu";
    Mouse({"mousemove", std::to_string(kQuestButton.CentreX()), std::to_string(kQuestButton.CentreY()), "click", "1",
           "mousemove", "0", "0"});
    EXPECT_GT(WaitFor([](const Image& shot) { return !Shows(shot, kMenuBack, kMenuFill); }).width, 0u)
        << "the click was lost";
}

// Started in the game's default mode, full screen, on an X server without a
// window manager, which cannot show a window full screen.
class GameWindowWithoutAWindowManagerTest : public TestSupport::ProgramUnderXTest {
protected:
    void SetUp() override {
        if (!StartProgram({"-nosplash"})) GTEST_SKIP() << "no X server";
    }
};

// Alt+Enter never draws the picture for a screen the window does not cover,
// and the options say what the window shows.
TEST_F(GameWindowWithoutAWindowManagerTest, TheWindowStaysFramedWithTheWholePictureAndTheOptionsSaySo) {
    ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill), std::chrono::seconds(240)).width, 0u) << "no menu";
    ASSERT_TRUE(NameTheFirstPlayer("Ann")) << "the first start's name and help";
    for (int press = 1; press <= 2; ++press) {
        Mouse({"key", "alt+Return"});
        // The layout's last button answers at its place: the picture is whole and unscaled.
        ASSERT_TRUE(HoverUntil(kQuitButton, kButtonOver)) << "after Alt+Enter " << press;
    }
    MoveTo(kOptionsButton);
    Mouse({"click", "1"});
    const Image options = WaitFor(PixelIs(kOptionsDialog, kOptionsFill));
    ASSERT_GT(options.width, 0u) << "no options";
    EXPECT_EQ(PixelsNear(options, kFullScreenBox, kCheckMark), 0) << "full screen is ticked in a framed window";
}

}  // namespace
