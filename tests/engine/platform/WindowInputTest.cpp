// Keyboard and mouse events of the windowing system, pushed into its event
// queue, come out as the window messages a Windows window procedure gets.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/platform/SdlEvents.h"
#include "engine/platform/Window.h"

namespace TarnEngine::Platform {
namespace {

using M = WindowMessageType;
using namespace Testing;

// Messages as (type, code, param); mouse positions are checked on their own.
struct Seen {
    M type;
    // The zero defaults let an expected message leave out the code and param it does not use.
    uint32_t code = 0;
    uint32_t param = 0;
    friend bool operator==(const Seen&, const Seen&) = default;
    // GoogleTest prints mismatching lists through this operator; without it a failure would show
    // raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Seen& seen) {
        return out << "{" << int(seen.type) << ", " << seen.code << ", " << seen.param << "}";
    }
};

// Leaves every message to the default processing.
class RecordingHandler : public IWindowHandler {
public:
    // Returning false hands the message on to the default processing. Positions are kept for moves
    // and button presses only, so a button release adds none.
    bool HandleWindowMessage(const WindowMessage& message) override {
        if (message.type != M::Destroy) received.push_back({message.type, message.code, message.param});
        if (message.type == M::MouseMove || message.type == M::ButtonDown) positions.push_back({message.x, message.y});
        return false;
    }
    std::vector<Seen> received;
    std::vector<std::pair<int32_t, int32_t>> positions;
};

// Owns one window whose messages land in handler. A test pushes SDL events, dispatches them and
// compares what was recorded.
class WindowInputTest : public testing::Test {
protected:
    WindowInputTest() {
        EXPECT_TRUE(RegisterWindowClass());
        window = CreateWindow("WindowInputTest", 0, 0, 640, 480, &handler);
        // Keys and buttons held by an earlier test would show up in this one's messages. They are
        // released and dispatched first, and the record is cleared last so that the releases
        // themselves do not count.
        ReleaseEverything(window);
        DispatchMessages();
        handler.received.clear();
    }
    ~WindowInputTest() override {
        // The window was given a pointer to handler, so it is destroyed here, while that member
        // still exists.
        DestroyWindow(window);
        DispatchMessages();
    }

    // This member hides the function of the same name from Testing, hence the qualified call.
    void Push(std::initializer_list<SDL_Event> events) { Testing::Push(window, events); }

    // Returns only the messages these events caused, because the earlier ones are cleared first.
    // The recorded positions are not cleared.
    std::vector<Seen> Received(std::initializer_list<SDL_Event> events) {
        handler.received.clear();
        Push(events);
        DispatchMessages();
        return handler.received;
    }

    RecordingHandler handler;
    WindowHandle window = WindowHandle::None;
};

constexpr uint32_t Menu = SysCommandKeyMenu;

// A row's events may give more or fewer messages than there are events. In the UTF-16 row one text
// event gives three: C3 A9 is U+00E9, and F0 9F 98 80 is U+1F600, which needs the surrogates D83D
// and DE00.
TEST_F(WindowInputTest, KeysBecomeKeyCharacterAndSystemMessages) {
    const struct {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<Seen> messages;
    } cases[] = {
        {"a letter goes down and up", {Down(SDLK_a), Up(SDLK_a)}, {{M::KeyDown, 'A'}, {M::KeyUp, 'A'}}},
        {"backspace makes character 8", {Down(SDLK_BACKSPACE)}, {{M::KeyDown, 0x08}, {M::Char, 8}}},
        {"tab makes character 9", {Down(SDLK_TAB)}, {{M::KeyDown, 0x09}, {M::Char, 9}}},
        {"enter makes character 13", {Down(SDLK_RETURN)}, {{M::KeyDown, 0x0D}, {M::Char, 13}}},
        {"keypad enter is enter", {Down(SDLK_KP_ENTER)}, {{M::KeyDown, 0x0D}, {M::Char, 13}}},
        {"escape makes character 27", {Down(SDLK_ESCAPE)}, {{M::KeyDown, 0x1B}, {M::Char, 27}}},
        {"a held key repeats", {Down(SDLK_BACKSPACE), Repeat(SDLK_BACKSPACE, KMOD_NONE)},
         {{M::KeyDown, 0x08}, {M::Char, 8}, {M::KeyDown, 0x08, KeyRepeat}, {M::Char, 8}}},
        {"F10 is a system key without a character", {Down(SDLK_F10), Up(SDLK_F10)},
         {{M::SysKeyDown, 0x79}, {M::SysKeyUp, 0x79}}},
        {"Alt is a system key", {Down(SDLK_LALT, KMOD_LALT)}, {{M::SysKeyDown, 0x12}}},
        {"Alt+letter is a system key and its text is dropped",
         {Down(SDLK_LALT, KMOD_LALT), Down(SDLK_x, KMOD_LALT), Text("x")},
         {{M::SysKeyDown, 0x12}, {M::SysKeyDown, 'X'}}},
        {"Alt+Enter asks for the key menu with character 13",
         {Down(SDLK_LALT, KMOD_LALT), Down(SDLK_RETURN, KMOD_LALT)},
         {{M::SysKeyDown, 0x12}, {M::SysKeyDown, 0x0D}, {M::SysCommand, Menu, 13}}},
        {"a held Alt+Enter asks once", {Down(SDLK_RETURN, KMOD_LALT), Repeat(SDLK_RETURN, KMOD_LALT)},
         {{M::SysKeyDown, 0x0D}, {M::SysCommand, Menu, 13}, {M::SysKeyDown, 0x0D, KeyRepeat}}},
        {"Ctrl+Alt (AltGr) types normally", {Down(SDLK_q, KMOD_LALT | KMOD_LCTRL), Text("@")},
         {{M::KeyDown, 'Q'}, {M::Char, u'@'}}},
        {"text arrives as UTF-16 units", {Text("\xC3\xA9\xF0\x9F\x98\x80")},
         {{M::Char, 0xE9}, {M::Char, 0xD83D}, {M::Char, 0xDE00}}},
        {"a key without a code is dropped", {Down(SDLK_MODE), Up(SDLK_MODE)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handler.received.clear();
        // The row's events are in a vector, which Push does not accept, so they are queued one at
        // a time.
        for (const SDL_Event& event : c.events) Push({event});
        // Alt let go again for the next case.
        Push({Up(SDLK_LALT)});
        DispatchMessages();
        std::vector<Seen> received = handler.received;
        // The Alt release added above puts one more message at the end, which the rows do not
        // list. It is taken off before comparing, so a row whose keys are dropped compares as an
        // empty list.
        received.pop_back();
        EXPECT_EQ(received, c.messages);
    }
}

// Left and right Shift share code 0x10, and left and right Ctrl share 0x11. F10 and Alt are not in
// this table because their messages are the system kind.
TEST_F(WindowInputTest, KeysHaveTheirWindowsVirtualKeyCodes) {
    const struct {
        SDL_Keycode key;
        uint32_t code;
    } cases[] = {
        {SDLK_a, 0x41},         {SDLK_z, 0x5A},         {SDLK_0, 0x30},         {SDLK_9, 0x39},
        {SDLK_F1, 0x70},        {SDLK_F12, 0x7B},       {SDLK_F13, 0x7C},       {SDLK_F24, 0x87},
        {SDLK_KP_0, 0x60},      {SDLK_KP_1, 0x61},      {SDLK_KP_9, 0x69},      {SDLK_KP_PLUS, 0x6B},
        {SDLK_SPACE, 0x20},     {SDLK_PAGEUP, 0x21},    {SDLK_PAGEDOWN, 0x22},  {SDLK_END, 0x23},
        {SDLK_HOME, 0x24},      {SDLK_LEFT, 0x25},      {SDLK_UP, 0x26},        {SDLK_RIGHT, 0x27},
        {SDLK_DOWN, 0x28},      {SDLK_INSERT, 0x2D},    {SDLK_DELETE, 0x2E},    {SDLK_LSHIFT, 0x10},
        {SDLK_RSHIFT, 0x10},    {SDLK_LCTRL, 0x11},     {SDLK_RCTRL, 0x11},     {SDLK_PAUSE, 0x13},
        {SDLK_CAPSLOCK, 0x14},  {SDLK_LGUI, 0x5B},      {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB},
        {SDLK_COMMA, 0xBC},     {SDLK_MINUS, 0xBD},     {SDLK_PERIOD, 0xBE},    {SDLK_SLASH, 0xBF},
        {SDLK_BACKQUOTE, 0xC0}, {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC}, {SDLK_QUOTE, 0xDE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        // A key release is used because it gives a single message, while a press of some keys also
        // brings a character.
        EXPECT_EQ(Received({Up(c.key)}), (std::vector<Seen>{{M::KeyUp, c.code}}));
    }
}

TEST_F(WindowInputTest, MouseMessagesCarryButtonsAndModifierKeysHeld) {
    constexpr uint32_t L = KeyFlagLeftButton;
    constexpr uint32_t R = KeyFlagRightButton;
    constexpr uint32_t Mid = KeyFlagMiddleButton;
    // The code is the button, 0 left, 1 right and 2 middle, and param holds the buttons still down
    // after the event. Releasing left while right is held therefore reports R alone, and the last
    // release reports 0.
    EXPECT_EQ(Received({Press(SDL_BUTTON_LEFT), Press(SDL_BUTTON_RIGHT), Release(SDL_BUTTON_LEFT),
                        Press(SDL_BUTTON_MIDDLE), Release(SDL_BUTTON_RIGHT), Release(SDL_BUTTON_MIDDLE)}),
              (std::vector<Seen>{{M::ButtonDown, 0, L},
                                 {M::ButtonDown, 1, L | R},
                                 {M::ButtonUp, 0, R},
                                 {M::ButtonDown, 2, R | Mid},
                                 {M::ButtonUp, 1, Mid},
                                 {M::ButtonUp, 2, 0}}));
    // Modifiers join the same flags: the move comes with left, Ctrl and Shift held, and once Ctrl
    // is up the button release reports Shift alone.
    EXPECT_EQ(Received({Down(SDLK_LCTRL, KMOD_LCTRL), Press(SDL_BUTTON_LEFT),
                        Down(SDLK_RSHIFT, KMOD_LCTRL | KMOD_RSHIFT), Motion(3, 4), Up(SDLK_LCTRL, KMOD_RSHIFT),
                        Release(SDL_BUTTON_LEFT)}),
              (std::vector<Seen>{{M::KeyDown, 0x11},
                                 {M::ButtonDown, 0, L | KeyFlagControl},
                                 {M::KeyDown, 0x10},
                                 {M::MouseMove, 0, L | KeyFlagControl | KeyFlagShift},
                                 {M::KeyUp, 0x11},
                                 {M::ButtonUp, 0, KeyFlagShift}}));
    // Right Shift is still held at this point, and ReleaseEverything does not let go of it for the
    // next test.
    Received({Up(SDLK_RSHIFT)});
}

TEST_F(WindowInputTest, OtherButtonsAreDropped) {
    // Neither the press nor the release of the extra button may produce a message.
    EXPECT_EQ(Received({Press(SDL_BUTTON_X1), Release(SDL_BUTTON_X1)}), std::vector<Seen>{});
}

TEST_F(WindowInputTest, MouseLeaveComesOnlyAfterItWasAskedForAndOnce) {
    EXPECT_EQ(Received({WindowEvent(SDL_WINDOWEVENT_LEAVE)}), std::vector<Seen>{});
    // One request is good for one message: of the two leave events that follow, only the first is
    // reported.
    TrackMouseLeave(window);
    EXPECT_EQ(Received({WindowEvent(SDL_WINDOWEVENT_LEAVE), WindowEvent(SDL_WINDOWEVENT_LEAVE)}),
              std::vector<Seen>{{M::MouseLeave}});
}

TEST_F(WindowInputTest, WindowEventsBecomeTheirMessages) {
    EXPECT_EQ(Received({WindowEvent(SDL_WINDOWEVENT_EXPOSED), WindowEvent(SDL_WINDOWEVENT_MAXIMIZED)}),
              (std::vector<Seen>{{M::Paint}, {M::Maximize}}));
}

TEST_F(WindowInputTest, FullScreenMousePositionsAreInClientPixels) {
    // The offscreen display is 1024 x 768: a 512 x 256 client fills its width
    // at scale 2, with 128 pixels above and below.
    SetClientSize(window, 512, 256);
    // The window is shown before it goes full screen, and the presentation rectangle is read after
    // both.
    ShowWindow(window);
    SetWindowFullscreen(window, true);
    ScreenRect shown;
    ASSERT_TRUE(GetPresentationRect(window, shown));
    // The edges are left, top, right and bottom, so the bottom is 128 + 256 * 2 = 640.
    EXPECT_EQ(shown, (ScreenRect{0, 128, 1024, 640}));

    // Received leaves positions alone, so they are cleared by hand before each check.
    handler.positions.clear();
    // Each point loses the 128 pixels above the picture and is then halved: (200, 228) gives (100,
    // (228 - 128) / 2) = (100, 50). The last pixel, (1023, 639), rounds down to (511, 255), which
    // is still inside the client.
    Received({Motion(0, 128), Motion(1023, 639), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 228)});
    EXPECT_EQ(handler.positions, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {511, 255}, {100, 50}}));
    int width = 0;
    int height = 0;
    // Scaling changes only how the picture is shown; the client keeps its own size.
    ASSERT_TRUE(GetClientSize(window, width, height));
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 256);

    SetWindowFullscreen(window, false);
    handler.positions.clear();
    // Back in a window there is no offset or scale, so the point that gave (100, 50) in full
    // screen now comes through unchanged.
    Received({Motion(200, 228)});
    EXPECT_EQ(handler.positions, (std::vector<std::pair<int32_t, int32_t>>{{200, 228}}));
    ASSERT_TRUE(GetPresentationRect(window, shown));
    EXPECT_EQ(shown, (ScreenRect{0, 0, 512, 256}));
}

}  // namespace
}  // namespace TarnEngine::Platform
