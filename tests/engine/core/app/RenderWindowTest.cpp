// The main window between the windowing system and the engine: input events
// reach the user interface as the window procedure passes them on, and
// Alt+Enter switches the display.

#include "engine/core/app/RenderWindow.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/app/EngineManager.h"
#include "engine/core/app/UserInput.h"
#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/config/XmlNode.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/platform/SdlEvents.h"
#include "engine/render/Renderer.h"
#include "support/ScratchUserFolders.h"
#include "support/QuietGame.h"

namespace TarnEngine {
namespace {

using namespace Platform::Testing;
using Calls = std::vector<std::string>;

// Writes each handler call down as text, the name followed by its arguments in decimal, so that a
// test compares a whole sequence, order included, in one step. OnMouseDown(0, 1) becomes
// "MouseDown 0 1".
class RecordingInput : public IUserInputHandler {
public:
    void OnKeyDown(uint16_t key) override { Record("KeyDown", key); }
    void OnKeyUp(uint16_t key) override { Record("KeyUp", key); }
    void OnChar(char16_t character) override { Record("Char", character); }
    void OnMouseDown(int32_t button, uint32_t flags) override { Record("MouseDown", button, flags); }
    void OnMouseUp(int32_t button, uint32_t flags) override { Record("MouseUp", button, flags); }
    void OnMouseMove(int32_t x, int32_t y) override { Record("MouseMove", x, y); }
    void OnMouseLeave() override { calls.push_back("MouseLeave"); }
    void ReleaseMouseButtons() override { calls.push_back("ReleaseMouseButtons"); }

    Calls calls;

private:
    // The fold over the comma operator appends the values from left to right, each after a blank.
    // Keys and characters are promoted to int by std::to_string, so a character shows up as its
    // number and not as a letter.
    template <class... Values>
    void Record(const char* what, Values... values) {
        std::string call = what;
        ((call += " " + std::to_string(values)), ...);
        calls.push_back(call);
    }
};

// Only one engine of a game may run per user: test processes running side by
// side each start a game of their own.
const WString& UniqueGameName() {
    // The static is set once per process, so later calls give the same name. The preference
    // helpers below depend on that: they reach the engine's file only under the name the engine
    // was started with.
    static const WString name = [] {
        std::random_device random;
        return WString::Format(u"RenderWindowTest%u%u", random(), random());
    }();
    return name;
}

// The offscreen display is 1024 x 768: a layout of that size does not fit
// in a frame and locks full screen; a smaller one does not. The engine draws
// through OpenGL, the device this program has.
STarnGameInitParams Params(int32_t width, int32_t height) {
    STarnGameInitParams params;
    params.name = UniqueGameName();
    params.title = u"RenderWindowTest";
    params.width = width;
    params.height = height;
    params.fullscreenAllowed = true;
    params.dataFolder = FromUtf8(QUARNEL_SOURCE_DIR "/tests/engine/core/app/fixtures/opengl");
    return params;
}

// The engine is declared after the folders, the game and the input handler, so it is destroyed
// before them and its pointers to the game and the handler stay valid until then. Keep that order
// when adding members.
class RenderWindowTest : public testing::Test {
protected:
    // Runs while the members still exist, also after tests that never called Start and built
    // engines of their own. Dispatching after the shutdown keeps leftover messages from reaching
    // the next test.
    ~RenderWindowTest() override {
        engine.Shutdown();
        DispatchMessages();
    }

    void Start(int32_t width = 640, int32_t height = 480) {
        // Messages left in the queue go out before the new window exists.
        DispatchMessages();
        ASSERT_TRUE(engine.Initialize(Params(width, height), &game));
        engine.SetInputHandler(&input);
        window = engine.GetRenderWindow()->GetHandle();
        // Without a preference file the game's default, full screen, holds;
        // most of these tests want the framed window.
        engine.SetFullscreen(false, false);
        ReleaseEverything(window);
        DispatchMessages();
        // The switch to a framed window and the dispatch above may already have reached the
        // handler. Clearing here lets a test see nothing but its own events.
        input.calls.clear();
    }

    // The window gets the focus, as the frame step's focus check sees it.
    void Focus(Platform::WindowMessageType message = Platform::WindowMessageType::Activate) {
        // The order matters: the message is posted, the dispatch hands it to the window, and then
        // CheckFocus acts on the result, as no frame step runs here. With Deactivate the same path
        // takes the focus away.
        Platform::PostMessage(window, message);
        DispatchMessages();
        engine.GetRenderWindow()->CheckFocus();
    }

    // Queues all the events before the first is dispatched and returns a copy of what they caused.
    // Calls recorded earlier are dropped, so a test that still needs them must look first.
    Calls Received(std::initializer_list<SDL_Event> events) {
        input.calls.clear();
        Push(window, events);
        DispatchMessages();
        return input.calls;
    }

    TestSupport::ScratchUserFolders userFolders;
    QuietGame game;
    RecordingInput input;
    EngineManager engine{true};
    Platform::WindowHandle window = Platform::WindowHandle::None;
};

// A press or a release brings its own position (the events here are at 0, 0).
TEST_F(RenderWindowTest, InputReachesTheUserInterfaceAsTheWindowPassesItOn) {
    Start();
    Focus();
    // The numbers after MouseDown and MouseUp are the button, 0 left and 1 right, and the flags
    // still held. Ctrl+right gives 10 = 2 + 8 on the press and 8 on the release, when Ctrl alone
    // is left. Ctrl+left gives 1 on the press and 0 on the release: the button is swapped and Ctrl
    // is left out of the flags. The bytes C3 A9 are one UTF-8 character, 3 * 64 + 41 = 233.
    const struct {
        const char* what;
        std::vector<SDL_Event> events;
        Calls calls;
    } cases[] = {
        {"a left click",
         {Press(SDL_BUTTON_LEFT), Release(SDL_BUTTON_LEFT)},
         {"MouseMove 0 0", "MouseDown 0 1", "MouseMove 0 0", "MouseUp 0 0"}},
        {"Ctrl+left click is a right click, also on release",
         {Down(SDLK_LCTRL, KMOD_LCTRL), Press(SDL_BUTTON_LEFT), Release(SDL_BUTTON_LEFT), Up(SDLK_LCTRL)},
         {"KeyDown 17", "MouseMove 0 0", "MouseDown 1 1", "MouseMove 0 0", "MouseUp 1 0", "KeyUp 17"}},
        {"the release stays right when Ctrl goes first",
         {Down(SDLK_LCTRL, KMOD_LCTRL), Press(SDL_BUTTON_LEFT), Up(SDLK_LCTRL), Release(SDL_BUTTON_LEFT)},
         {"KeyDown 17", "MouseMove 0 0", "MouseDown 1 1", "KeyUp 17", "MouseMove 0 0", "MouseUp 1 0"}},
        {"a plain click after a Ctrl+click is left again",
         {Down(SDLK_LCTRL, KMOD_LCTRL), Press(SDL_BUTTON_LEFT), Release(SDL_BUTTON_LEFT), Up(SDLK_LCTRL),
          Press(SDL_BUTTON_LEFT), Release(SDL_BUTTON_LEFT)},
         {"KeyDown 17", "MouseMove 0 0", "MouseDown 1 1", "MouseMove 0 0", "MouseUp 1 0", "KeyUp 17", "MouseMove 0 0",
          "MouseDown 0 1", "MouseMove 0 0", "MouseUp 0 0"}},
        {"Ctrl+right click keeps Ctrl",
         {Down(SDLK_LCTRL, KMOD_LCTRL), Press(SDL_BUTTON_RIGHT), Release(SDL_BUTTON_RIGHT), Up(SDLK_LCTRL)},
         {"KeyDown 17", "MouseMove 0 0", "MouseDown 1 10", "MouseMove 0 0", "MouseUp 1 8", "KeyUp 17"}},
        {"backspace gives character 8", {Down(SDLK_BACKSPACE), Up(SDLK_BACKSPACE)}, {"KeyDown 8", "Char 8", "KeyUp 8"}},
        {"typed text arrives as UTF-16 units", {Text("\xC3\xA9")}, {"Char 233"}},
        {"F10 is dropped", {Down(SDLK_F10), Up(SDLK_F10)}, {}},
        {"Alt+letter is dropped",
         {Down(SDLK_LALT, KMOD_LALT), Down(SDLK_f, KMOD_LALT), Text("f"), Up(SDLK_f, KMOD_LALT), Up(SDLK_LALT)},
         {}},
        {"the mouse moves in client pixels", {Motion(12, 34)}, {"MouseMove 12 34"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input.calls.clear();
        // The whole case is queued before anything is dispatched, so the meaning of a click must
        // follow from the order of the events and not from the keyboard's state at dispatch time.
        for (const SDL_Event& event : c.events) Push(window, {event});
        DispatchMessages();
        EXPECT_EQ(input.calls, c.calls);
    }
}

TEST_F(RenderWindowTest, AltEnterTogglesTheDisplayUnlessItIsLocked) {
    const SDL_Event altEnter[] = {Down(SDLK_LALT, KMOD_LALT), Down(SDLK_RETURN, KMOD_LALT), Up(SDLK_RETURN, KMOD_LALT),
                                  Up(SDLK_LALT)};
    // The engine starts in full screen, so the first press in the unlocked case leads to the
    // window (false), the next one back (true), and so on. In the locked case the presses change
    // nothing.
    const struct {
        const char* what;
        int32_t width;
        int32_t height;
        std::vector<bool> fullscreenAfterEachPress;
    } cases[] = {
        {"unlocked", 640, 480, {false, true, false}},
        {"locked", 1024, 768, {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The layout size is fixed at Initialize, so each case needs an engine of its own. Start
        // is not called in this test, since the fixture's engine would run under the same game
        // name.
        EngineManager toggled(true);
        toggled.SetInputHandler(&input);
        ASSERT_TRUE(toggled.Initialize(Params(c.width, c.height), &game));
        // Without a preference file the game's default, full screen, holds.
        ASSERT_TRUE(toggled.IsFullscreen());
        const Platform::WindowHandle handle = toggled.GetRenderWindow()->GetHandle();
        input.calls.clear();
        for (bool expected : c.fullscreenAfterEachPress) {
            for (const SDL_Event& event : altEnter) Push(handle, {event});
            DispatchMessages();
            EXPECT_EQ(toggled.IsFullscreen(), expected);
            // The engine's state and the window's style are checked separately, as a switch has to
            // change both.
            EXPECT_EQ(toggled.GetRenderWindow()->IsWindowedStyle(), !expected);
        }
        // Alt and Enter are used up by the window: neither key nor a character reaches the user
        // interface, even when the display is locked.
        EXPECT_EQ(input.calls, Calls{});
        // This engine has to be gone before the next case starts one under the same name.
        toggled.Shutdown();
        DispatchMessages();
    }
}

TEST_F(RenderWindowTest, LayoutThatDoesNotFitLocksFullScreenUnlessTheGameForbidsIt) {
    // 1024 x 768 leaves no room for a frame, and 1030 is wider than the screen even without one,
    // so both lock. 640 x 480 starts in full screen by default but stays free to switch. When the
    // game forbids full screen, a layout that does not fit is neither locked nor in full screen.
    const struct {
        int32_t width;
        int32_t height;
        bool allowed;
        bool locked;
        bool fullscreen;
    } cases[] = {
        {1024, 768, true, true, true},
        {1030, 700, true, true, true},
        {640, 480, true, false, true},
        {1024, 768, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.allowed ? "" : " forbidden"));
        STarnGameInitParams params = Params(c.width, c.height);
        params.fullscreenAllowed = c.allowed;
        EngineManager locked(true);
        ASSERT_TRUE(locked.Initialize(params, &game));
        EXPECT_EQ(locked.IsFullscreenLocked(), c.locked);
        EXPECT_EQ(locked.IsFullscreen(), c.fullscreen);
        // The preference must agree with the display in use, also where the game's own setting
        // decided it.
        EXPECT_EQ(locked.GetPreferences().fullscreen, c.fullscreen);
        EXPECT_EQ(locked.GetRenderWindow()->IsWindowedStyle(), !c.fullscreen);
        // The client area keeps the size of the layout even in full screen: 640 x 480 is expected
        // there too, though the screen is larger.
        const Platform::ScreenRect client = locked.GetRenderWindow()->GetClientRect();
        EXPECT_EQ(client, (Platform::ScreenRect{0, 0, c.width, c.height}));
        locked.Shutdown();
        DispatchMessages();
    }
}

TEST_F(RenderWindowTest, GoingBackToAWindowKeepsItsPosition) {
    Start();
    RenderWindow& renderWindow = *engine.GetRenderWindow();
    renderWindow.MoveTo(37, 21);
    // This is the outer rectangle, frame included, so the comparison at the end also notices a
    // window that comes back with another size.
    const Platform::ScreenRect before = renderWindow.GetWindowRect();

    engine.SetFullscreen(true, false);
    engine.SetFullscreen(false, false);

    EXPECT_EQ(renderWindow.GetWindowRect(), before);
    EXPECT_TRUE(renderWindow.IsWindowedStyle());
}

TEST_F(RenderWindowTest, FramedWindowFollowsTheMouseOnlyWhileFocused) {
    Start();
    // Start leaves the window without the focus, so the move is dropped.
    EXPECT_EQ(Received({Motion(5, 6)}), Calls{});
    Focus();
    EXPECT_EQ(Received({Motion(7, 8)}), Calls{"MouseMove 7 8"});
    Focus(Platform::WindowMessageType::Deactivate);
    // The focus is still gone here, yet full screen hears the moves. Positions are divided by the
    // scale: 16 / 1.6 = 10 and 32 / 1.6 = 20.
    engine.SetFullscreen(true, false);
    // 640 x 480 fills the 1024 x 768 screen at scale 1.6.
    EXPECT_EQ(Received({Motion(16, 32)}), Calls{"MouseMove 10 20"});
}

// The focus arrives with the moves and the click that follow it, all before
// the next frame step: the moves are heard.
TEST_F(RenderWindowTest, MovesRightAfterTheFocusArrivesAreHeard) {
    Start();
    // Received dispatches but does not call CheckFocus, so the window itself has to notice the
    // focus in time for the move.
    const Calls calls = Received({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), Motion(7, 8)});
    // Calling back() on an empty vector is undefined, hence the ASSERT. Just the last call is
    // compared, which leaves room for others that come with the focus.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "MouseMove 7 8");
}

// A press and a release happen where they are, whatever moves came before
// (none, or some the window did not follow).
TEST_F(RenderWindowTest, PressesAndReleasesAreHeardWhereTheyHappen) {
    Start();
    Focus();
    // A MouseMove to the button's own place comes before the press and the release, so the user
    // interface never acts on the old position 5, 6.
    EXPECT_EQ(Received({Motion(5, 6), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40),
                       Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 31, 41)}),
              (Calls{"MouseMove 5 6", "MouseMove 30 40", "MouseDown 0 1", "MouseMove 31 41", "MouseUp 0 0"}));
    Focus(Platform::WindowMessageType::Deactivate);
    // Without the focus the plain move to 1, 2 is missing, but the press still brings its own
    // position and is heard.
    EXPECT_EQ(Received({Motion(1, 2), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 60)}),
              (Calls{"MouseMove 50 60", "MouseDown 0 1"}));
}

TEST_F(RenderWindowTest, MouseLeavingIsReportedOnceAfterEachMove) {
    Start();
    Focus();
    const SDL_Event leave = WindowEvent(SDL_WINDOWEVENT_LEAVE);
    // The second leave follows no new move and stays silent. The next line shows that a later move
    // makes leaving count again, and that two moves still give one report.
    EXPECT_EQ(Received({Motion(1, 1), leave, leave}), (Calls{"MouseMove 1 1", "MouseLeave"}));
    EXPECT_EQ(Received({Motion(2, 2), Motion(3, 3), leave}), (Calls{"MouseMove 2 2", "MouseMove 3 3", "MouseLeave"}));
}

TEST_F(RenderWindowTest, LosingTheFocusReleasesHeldButtons) {
    Start();
    Focus();
    EXPECT_EQ(Received({Press(SDL_BUTTON_LEFT)}), (Calls{"MouseMove 0 0", "MouseDown 0 1"}));
    // Drops the press, so that the comparison below sees just what losing the focus causes: one
    // ReleaseMouseButtons and no MouseUp, although the button is still down.
    input.calls.clear();
    Focus(Platform::WindowMessageType::Deactivate);
    EXPECT_EQ(input.calls, Calls{"ReleaseMouseButtons"});
    EXPECT_FALSE(engine.IsActive());
}

// "Window.prefs" as the window writes it; null when there is none. The store
// reads and writes through a file system of its own while no engine runs.
std::unique_ptr<XmlNode> StoredWindowPrefs() {
    FileSystemManager files;
    PreferenceFileStore store(UniqueGameName());
    return store.Load(u"Window.prefs", true);
}

// Takes the position as text, so that a test can store hexadecimal, octal or empty values just as
// a file might hold them. It returns void because ASSERT_TRUE needs that.
void StoreWindowPosition(const char16_t* x, const char16_t* y) {
    FileSystemManager files;
    PreferenceFileStore store(UniqueGameName());
    XmlNode root(u"Root");
    root.InsertChild(std::make_unique<XmlNode>(u"WindowX"))->SetValue(x);
    root.InsertChild(std::make_unique<XmlNode>(u"WindowY"))->SetValue(y);
    ASSERT_TRUE(store.Save(u"Window.prefs", true, root, true));
}

TEST_F(RenderWindowTest, StoredPositionPlacesTheWindow) {
    // Stored numbers follow their prefix: 0x10 is 16 and 010 is octal 8. A negative position is
    // kept, and an empty value counts as 0.
    const struct {
        const char16_t* x;
        const char16_t* y;
        int32_t left;
        int32_t top;
    } cases[] = {
        {u"37", u"21", 37, 21},
        {u"0x10", u"010", 16, 8},
        {u"-20", u"", -20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.x));
        // The file must be in place before Initialize for this engine to find it.
        StoreWindowPosition(c.x, c.y);
        EngineManager placed(true);
        ASSERT_TRUE(placed.Initialize(Params(640, 480), &game));
        // The engine comes up in full screen, so the framed position shows only after this switch.
        placed.SetFullscreen(false, false);
        const Platform::ScreenRect rect = placed.GetRenderWindow()->GetWindowRect();
        EXPECT_EQ(rect.left, c.left);
        EXPECT_EQ(rect.top, c.top);
        placed.Shutdown();
        DispatchMessages();
    }
}

TEST_F(RenderWindowTest, WithoutStoredPositionTheWindowIsCentred) {
    Start();
    const Platform::ScreenRect rect = engine.GetRenderWindow()->GetWindowRect();
    // Half the screen less half the layout: 512 - 320 = 192 from the left and 384 - 240 = 144 from
    // the top.
    EXPECT_EQ(rect.left, 512 - 320);
    EXPECT_EQ(rect.top, 384 - 240);
}

TEST_F(RenderWindowTest, ClosingAFramedWindowStoresItsPosition) {
    Start();
    engine.GetRenderWindow()->MoveTo(41, 17);
    engine.RequestClose();
    // Lets the messages of the close run through before the file is read back.
    DispatchMessages();
    const std::unique_ptr<XmlNode> stored = StoredWindowPrefs();
    // The store gives null when there is no file, so the test has to stop here before using the
    // pointer.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetName(), u"Root");
    EXPECT_EQ(stored->GetNodeValue(u"WindowX"), u"41");
    EXPECT_EQ(stored->GetNodeValue(u"WindowY"), u"17");
}

// The OpenGL device never leaves windowed mode, so the position is kept in
// full screen too: the framed window's, not the full-screen one's.
TEST_F(RenderWindowTest, ClosingInFullScreenOverAWindowedRendererStoresTheFramedPosition) {
    Start();
    engine.GetRenderWindow()->MoveTo(41, 17);
    engine.SetFullscreen(true, false);
    // Checks the condition this test rests on: the window is in full screen while the renderer
    // still counts as windowed.
    ASSERT_TRUE(Renderer::GetInstance()->IsWindowed());
    engine.RequestClose();
    DispatchMessages();
    const std::unique_ptr<XmlNode> stored = StoredWindowPrefs();
    ASSERT_TRUE(stored);
    // These are the values from MoveTo, set before the switch to full screen.
    EXPECT_EQ(stored->GetNodeValue(u"WindowX"), u"41");
    EXPECT_EQ(stored->GetNodeValue(u"WindowY"), u"17");
}

}  // namespace
}  // namespace TarnEngine
