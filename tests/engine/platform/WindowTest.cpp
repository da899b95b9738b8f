/*
 * Windows are created with recording handlers, and messages are posted, dispatched and compared
 * with what each handler received. Closing, window state, quitting and termination signals all go
 * through one message queue shared by the tests. The fixture therefore empties the queue before
 * and after each test, and destroys its windows while their handlers still exist.
 */
#include "engine/platform/Window.h"

#include <gtest/gtest.h>

#include <csignal>
#include <list>
#include <vector>

namespace TarnEngine::Platform {
namespace {

using M = WindowMessageType;

class RecordingHandler : public IWindowHandler {
public:
    bool HandleWindowMessage(const WindowMessage& message) override {
        received.push_back(message.type);
        // Destroying the window again while it is being destroyed does nothing.
        if (message.type == M::Destroy) DestroyWindow(message.window);
        // True means the window dealt with the close itself and stays; false leaves it to the
        // default, which destroys the window.
        return message.type == M::Close && handleClose;
    }
    std::vector<M> received;
    bool handleClose = false;
};

// Nothing is dispatched, so no handler runs. The result of GetMessage is ignored so that a
// leftover quit message is removed too, where DispatchMessages would stop at it.
void DiscardMessages() {
    WindowMessage message;
    while (PeekMessage()) GetMessage(message);
}

void DispatchMessages() {
    WindowMessage message;
    while (PeekMessage() && GetMessage(message)) DispatchMessage(message);
}

struct TestWindow {
    RecordingHandler handler;
    WindowHandle handle = WindowHandle::None;
};

class WindowTest : public testing::Test {
protected:
    WindowTest() {
        EXPECT_TRUE(RegisterWindowClass());
        DiscardMessages();
    }
    ~WindowTest() override {
        DestroyAll();
        DiscardMessages();
    }

    TestWindow& Make(int width = 320, int height = 200) {
        TestWindow& window = windows.emplace_back();
        // The window gets the handler's address, so the handler may not move while the window
        // lives.
        window.handle = CreateWindow("WindowTest", 0, 0, width, height, &window.handler);
        EXPECT_NE(window.handle, WindowHandle::None);
        return window;
    }

    void DestroyAll() {
        // Some tests have already destroyed their window, so this may pass a handle that is no
        // longer valid.
        for (TestWindow& window : windows) DestroyWindow(window.handle);
        windows.clear();
    }

    // A list keeps its elements in place as it grows; a vector could move the handlers that the
    // windows point to.
    std::list<TestWindow> windows;
};

TEST_F(WindowTest, CreatedHiddenWithTheRequestedClientSize) {
    const WindowHandle window = Make(1024, 768).handle;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(GetClientSize(window, width, height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_FALSE(IsWindowVisible(window));
    ShowWindow(window);
    EXPECT_TRUE(IsWindowVisible(window));
    HideWindow(window);
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(WindowTest, CloseLeftToTheDefaultDestroysTheWindow) {
    TestWindow& window = Make();
    PostMessage(window.handle, M::Close);
    DispatchMessages();
    // The handler calls DestroyWindow again from inside Destroy, yet Destroy must be recorded just
    // once.
    EXPECT_EQ(window.handler.received, (std::vector<M>{M::Close, M::Destroy}));
    EXPECT_FALSE(IsWindow(window.handle));
}

TEST_F(WindowTest, CloseHandledByTheWindowKeepsIt) {
    TestWindow& window = Make();
    window.handler.handleClose = true;
    PostMessage(window.handle, M::Close);
    DispatchMessages();
    EXPECT_EQ(window.handler.received, std::vector<M>{M::Close});
    EXPECT_TRUE(IsWindow(window.handle));
}

// Minimizing does not take the foreground away: the last row ends both iconic and in front.
TEST_F(WindowTest, StateFollowsTheMessagesTheWindowReceives) {
    const struct {
        std::vector<M> messages;
        bool iconic;
        bool foreground;
    } cases[] = {
        {{M::Minimize}, true, false},
        {{M::Minimize, M::Restore}, false, false},
        {{M::Activate}, false, true},
        {{M::Activate, M::Deactivate}, false, false},
        {{M::Activate, M::Minimize}, true, true},
    };
    for (const auto& c : cases) {
        TestWindow& window = Make();
        for (M message : c.messages) PostMessage(window.handle, message);
        DispatchMessages();
        EXPECT_EQ(IsIconic(window.handle), c.iconic);
        EXPECT_EQ(IsForegroundWindow(window.handle), c.foreground);
        EXPECT_EQ(window.handler.received, c.messages);
    }
}

TEST_F(WindowTest, QuitMessageEndsGetMessageAfterTheMessagesBeforeIt) {
    const WindowHandle window = Make().handle;
    PostMessage(window, M::Minimize);
    PostQuitMessage();
    WindowMessage message;
    ASSERT_TRUE(PeekMessage());
    EXPECT_TRUE(GetMessage(message));
    EXPECT_EQ(message.type, M::Minimize);
    // The quit message makes GetMessage return false but still fills in the message.
    EXPECT_FALSE(GetMessage(message));
    EXPECT_EQ(message.type, M::Quit);
}

TEST_F(WindowTest, MessagesForADestroyedWindowAreDropped) {
    TestWindow& window = Make();
    PostMessage(window.handle, M::Close);
    DestroyWindow(window.handle);
    DispatchMessages();
    // The close was posted while the window lived, but it is dispatched after the end and must not
    // reach the handler.
    EXPECT_EQ(window.handler.received, std::vector<M>{M::Destroy});
}

TEST_F(WindowTest, TerminationSignalsBecomeACloseRequestToTheMainWindow) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const WindowHandle mainWindow = Make().handle;
        // With a second, newer window present, the test can tell that the request goes to the
        // first one made.
        Make();
        std::raise(signal);
        WindowMessage message;
        ASSERT_TRUE(PeekMessage());
        ASSERT_TRUE(GetMessage(message));
        EXPECT_EQ(message.window, mainWindow);
        EXPECT_EQ(message.type, M::Close);
        EXPECT_EQ(message.param, CloseUnasked);
        // The next signal needs a fresh start, or this round's first window would still be the
        // main one.
        DestroyAll();
        DiscardMessages();
    }
}

// With no window to ask, the signal ends the message loop itself.
TEST_F(WindowTest, TerminationSignalWithoutWindowsQuits) {
    std::raise(SIGTERM);
    WindowMessage message;
    ASSERT_TRUE(PeekMessage());
    EXPECT_FALSE(GetMessage(message));
}

}  // namespace
}  // namespace TarnEngine::Platform
