/*
 * Shows browser dialogs against small local servers and checks what they leave behind: the
 * returned last address, the end code, and the addresses and status texts recorded on the way.
 * ShowDriven calls a test's function with the window again and again until it returns true or time
 * runs out. Such a function usually waits for a state, copies what it needs from the open window
 * and closes it. The checks then work on those copies and on the dialog object, which outlives the
 * run. Two tests send control events to a dialog that is not shown, and the last two check the
 * address rules alone.
 */
#include "lumo/dialog/WebView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "tools/lumolib/support/DialogDriver.h"
#include "tools/lumolib/support/LumoTestSupport.h"
#include "tools/lumolib/support/OwnDisplay.h"

namespace {

using LumoTest::RecordingWebView;

// Compared with the whole text of the message box, so the line break and the punctuation have to
// match too.
constexpr const char* kErrorText = "We are sorry, there is error occurred while connecting!\nWindow will now close.";

// No skin: an empty folder stands for the library's own.
constexpr const char* kNoSkin = "";

// Compares whole strings: "Loading." is not found in a list that holds only "Loading..".
bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The display is started once, before the first dialog of the suite, while every test gets a
// server of its own. A dialog made in a test body is a local there, so it is destroyed before the
// server its pages come from. A failed assertion in SetUp keeps the body from running.
class WebViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LumoTest::StartOwnDisplay()); }
    void SetUp() override { ASSERT_TRUE(m_server.IsRunning()); }

    // The caller owns the dialog and has to keep it after the run, because the end code and the
    // recorded lists are read from it.
    std::unique_ptr<RecordingWebView> Dialog(const std::string& address, LumoWindow parent = nullptr) {
        return std::make_unique<RecordingWebView>(u"Connect", FBString(address.c_str()), parent, kNoSkin);
    }

    LumoTest::BrowserTestServer m_server;
};

TEST_F(WebViewTest, ClosedBeforeAnyNavigationCompletesHandsBackTheStartAddress) {
    // This server accepts no navigation to its end, so the start address is the only one the
    // dialog can hand back.
    LumoTest::SilentServer silent;
    const std::string start = silent.Url("/login", "http");
    auto view = Dialog(start);
    const std::string last = LumoTest::ShowDriven(*view, [](GtkWindow* window) {
        LumoTest::CloseFromWindowManager(window);
        return true;
    });
    EXPECT_EQ(last, start);
    EXPECT_EQ(view->endCode, lumo::eEndSystemClose);
    // Without this check a completed navigation to the same address would give the same result.
    EXPECT_TRUE(view->addresses.empty());
}

TEST_F(WebViewTest, LastCompletedNavigationOfAnyFrameBecomesTheLastAddress) {
    auto view = Dialog(m_server.Url("/framed"));
    std::string title;
    bool timedOut = false;
    const std::string last = LumoTest::ShowDriven(
        *view,
        [&](GtkWindow* window) {
            // The inner frame completes after the page around it, so waiting for its address means
            // both are in the list. Returning false asks for another call.
            if (!Contains(view->addresses, m_server.Url("/inner"))) return false;
            title = gtk_window_get_title(window);
            LumoTest::CloseFromWindowManager(window);
            return true;
        },
        &timedOut);
    EXPECT_FALSE(timedOut);
    ASSERT_FALSE(view->addresses.empty());
    EXPECT_EQ(view->addresses.front(), m_server.Url("/framed"));
    // The page comes first in the list and the frame last, and the frame's address is returned
    // although the title still belongs to the page.
    EXPECT_EQ(last, m_server.Url("/inner"));
    EXPECT_EQ(title, "Framed page");
    EXPECT_EQ(view->endCode, lumo::eEndSystemClose);
}

TEST_F(WebViewTest, PageThatClosesItsOwnWindowEndsTheDialogWithZero) {
    auto view = Dialog(m_server.Url("/closes"));
    bool timedOut = false;
    // The function closes nothing, so only the page itself can end the dialog before the time
    // limit. That is why timedOut is checked before the end code means anything.
    const std::string last = LumoTest::ShowDriven(*view, [](GtkWindow*) { return false; }, &timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(view->endCode, lumo::eEndPageClosed);
    EXPECT_EQ(last, m_server.Url("/closes"));
}

TEST_F(WebViewTest, NavigationErrorsEndTheDialogWithMinusOneAfterTheMessage) {
    const std::string refusing = LumoTest::RefusingUrl();
    // Its certificate comes from an authority of the test's own, which the browser does not trust.
    LumoTest::HttpsTestServer untrusted;
    ASSERT_TRUE(untrusted.IsRunning());
    // In each row the last address equals the start. For the three moving pages this means that a
    // refused target does not replace the page that led to it: /to-ftp stays the last address, not
    // the ftp one.
    const struct {
        const char* name;
        std::string start;
        std::string last;
    } cases[] = {
        {"connection refused", refusing, refusing},
        {"error status", m_server.Url("/missing"), m_server.Url("/missing")},
        {"untrusted certificate", untrusted.Url("/login"), untrusted.Url("/login")},
        {"file address", "file:///etc/hostname", "file:///etc/hostname"},
        {"ftp address", "ftp://127.0.0.1/", "ftp://127.0.0.1/"},
        {"page moving to an ftp address", m_server.Url("/to-ftp"), m_server.Url("/to-ftp")},
        {"page moving to a data address", m_server.Url("/to-data"), m_server.Url("/to-data")},
        {"page moving to a mail address", m_server.Url("/to-mailto"), m_server.Url("/to-mailto")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each row needs a fresh dialog, as the end code and the recorded lists belong to one run.
        auto view = Dialog(test.start);
        std::string message;
        bool timedOut = false;
        const std::string last = LumoTest::ShowDriven(
            *view,
            [&](GtkWindow*) {
                // The message appears some time after the window does, so the function polls until
                // there is a box to answer.
                GtkDialog* box = LumoTest::FindErrorMessage();
                if (!box) return false;
                // g_object_get hands out a copy of the text that must be freed here. It is taken
                // before the response, because the box may be gone once it is answered.
                gchar* text = nullptr;
                g_object_get(box, "text", &text, nullptr);
                message = text ? text : "";
                g_free(text);
                gtk_dialog_response(box, GTK_RESPONSE_OK);
                return true;
            },
            &timedOut);
        EXPECT_FALSE(timedOut);
        EXPECT_EQ(message, kErrorText);
        EXPECT_EQ(view->endCode, lumo::eEndFailed);
        EXPECT_EQ(last, test.last);
    }
}

// Sub-frames whose content the page makes itself load, and sub-frames on
// addresses that are refused are just not loaded: neither ends the dialog or
// counts as the last address.
TEST_F(WebViewTest, SubFramesThatAreNotWebPagesLeaveTheDialogOpen) {
    for (const char* page : {"/srcdoc-frame", "/data-frame", "/blob-frame", "/ftp-frame", "/mailto-frame", "/file-frame"}) {
        SCOPED_TRACE(page);
        auto view = Dialog(m_server.Url(page));
        bool errorShown = false;
        int ticksAfterLoad = 0;
        bool timedOut = false;
        const std::string last = LumoTest::ShowDriven(
            *view,
            [&](GtkWindow* window) {
                // Looked for on every call, before the wait below, so an error that comes late is
                // still noticed. The box is answered at once, otherwise it would hold the dialog
                // open until the time limit.
                if (GtkDialog* box = LumoTest::FindErrorMessage()) {
                    errorShown = true;
                    gtk_dialog_response(box, GTK_RESPONSE_OK);
                    return true;
                }
                // The counter moves only once "Loaded" has been recorded, because || skips the
                // increment before that. The next 24 calls return false and the 25th closes the
                // window, which leaves a sub-frame time to raise an error after the page is done.
                if (!Contains(view->statusTexts, "Loaded") || ++ticksAfterLoad < 25) return false;
                LumoTest::CloseFromWindowManager(window);
                return true;
            },
            &timedOut);
        EXPECT_FALSE(timedOut);
        EXPECT_FALSE(errorShown);
        EXPECT_EQ(view->endCode, lumo::eEndSystemClose);
        EXPECT_EQ(last, m_server.Url(page));
    }
}

// Neither an attachment (in the main frame or a sub-frame) nor a link with a
// download attribute saves a file.
TEST_F(WebViewTest, NothingThePageOffersIsSaved) {
    LumoTest::ScratchStateFolder scratch;
    // Lies beside the library's folder, inside the scratch folder. The signal handlers below
    // receive a pointer to this path, so it has to outlive their connection.
    const std::filesystem::path saveTo = scratch.LumoFolder().parent_path() / "saved";
    // Anything that does start is sent to the scratch folder, not the user's own.
    WebKitWebContext* context = webkit_web_context_get_default();
    // The default context is shared by the whole process, so the handler sees downloads from both
    // dialogs below and must be disconnected before the test ends.
    const gulong watch = g_signal_connect(
        context, "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, const std::filesystem::path* to) {
            g_signal_connect(download, "decide-destination",
                             G_CALLBACK(+[](WebKitDownload* d, gchar*, const std::filesystem::path* to) -> gboolean {
                                 // The destination is set as a URI, not a plain path, and the
                                 // converted string belongs to this handler. Returning TRUE tells
                                 // WebKit that the destination has been decided here.
                                 gchar* uri = g_filename_to_uri(to->c_str(), nullptr, nullptr);
                                 webkit_download_set_destination(d, uri);
                                 g_free(uri);
                                 return TRUE;
                             }),
                             const_cast<std::filesystem::path*>(to));
        }),
        const_cast<std::filesystem::path*>(&saveTo));
    for (const char* page : {"/attachment", "/offers-download"}) {
        SCOPED_TRACE(page);
        auto view = Dialog(m_server.Url(page));
        int ticks = 0;
        LumoTest::ShowDriven(*view, [&](GtkWindow* window) {
            // Nothing signals that a download did not start, so the window simply stays open for
            // 99 calls and closes on the 100th.
            if (++ticks < 100) return false;
            LumoTest::CloseFromWindowManager(window);
            return true;
        });
        EXPECT_EQ(view->endCode, lumo::eEndSystemClose);
    }
    // Must come before saveTo goes out of scope, or a later download would reach a dangling
    // pointer.
    g_signal_handler_disconnect(context, watch);
    // Compares only the start of the name, so a partial file with something appended to "saved"
    // fails the test as well.
    for (const auto& entry : std::filesystem::directory_iterator(saveTo.parent_path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("saved")) << entry.path();
    }
}

TEST_F(WebViewTest, PageShowsNoContextMenu) {
    auto view = Dialog(m_server.Url("/framed"));
    // Starts as FALSE, so the test fails if no handler answers the signal.
    gboolean handled = FALSE;
    LumoTest::ShowDriven(*view, [&](GtkWindow* window) {
        WebKitContextMenu* menu = webkit_context_menu_new();
        GdkEvent* click = gdk_event_new(GDK_BUTTON_PRESS);
        // Emitted by hand, so no real click is needed. A handler that returns TRUE keeps WebKit
        // from showing its menu.
        g_signal_emit_by_name(view->Browser()->Handle(), "context-menu", menu, click, nullptr, &handled);
        gdk_event_free(click);
        g_object_unref(menu);
        LumoTest::CloseFromWindowManager(window);
        return true;
    });
    EXPECT_TRUE(handled);
}

TEST_F(WebViewTest, ProgressWithMaximumZeroLeavesTheStatusText) {
    auto view = Dialog(m_server.Url("/framed"));
    // Handed straight to the dialog, which is not shown here, so no real loading adds texts of its
    // own. The sender has to be the dialog's own browser for the event to be answered.
    const lumo::SdkControlEvent loading{.sender = view->Browser(), .event = lumo::eEventProgressChange,
                                        .progress = 40, .progressMax = 100};
    for (int turn = 0; turn < 3; ++turn) EXPECT_TRUE(view->OnControlEvent(loading));
    // The three texts take turns, starting wherever the process-wide counter stands.
    std::vector<std::string> texts = view->statusTexts;
    // Sorting removes the unknown starting point: a run of "Loading..", "Loading...", "Loading."
    // ends up in the same order as one that starts with a single dot.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Loading.", "Loading..", "Loading..."}));

    const std::string before = view->StatusText().Data();
    // Differs from the earlier events only in its maximum of 0. The event is still answered, but
    // the text stays and nothing is added to the three recorded ones.
    lumo::SdkControlEvent done = loading;
    done.progressMax = 0;
    EXPECT_TRUE(view->OnControlEvent(done));
    EXPECT_EQ(view->StatusText().Data(), before);
    EXPECT_EQ(view->statusTexts.size(), 3u);
}

TEST_F(WebViewTest, OnlyKnownEventsOfItsOwnBrowserAreAnswered) {
    auto view = Dialog(m_server.Url("/framed"));
    lumo::CMyWebBrowser otherBrowser;
    // The second row has the right sender and an unknown number, the last two a known number and a
    // wrong or null sender. Each condition is thus seen to refuse an event by itself.
    const struct {
        lumo::CSdkOleCtrlWnd* sender;
        int32_t event;
        bool answered;
    } cases[] = {
        {view->Browser(), lumo::eEventDocumentComplete, true},
        {view->Browser(), 250, false},
        {&otherBrowser, lumo::eEventDocumentComplete, false},
        {nullptr, lumo::eEventDocumentComplete, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(view->OnControlEvent({.sender = test.sender, .event = test.event}), test.answered) << test.event;
    }
}

TEST_F(WebViewTest, WithAParentWindowTheDialogCoversIt) {
    GtkWidget* parent = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_move(GTK_WINDOW(parent), 120, 90);
    gtk_window_set_default_size(GTK_WINDOW(parent), 500, 380);
    gtk_widget_show(parent);
    // Gives the window manager time to place the parent. The position and size are then read back
    // instead of assuming 120, 90 and 500 x 380, since the window manager may choose others.
    LumoTest::PumpEvents(300);
    int parentX = 0;
    int parentY = 0;
    int parentWidth = 0;
    int parentHeight = 0;
    gtk_window_get_position(GTK_WINDOW(parent), &parentX, &parentY);
    gtk_window_get_size(GTK_WINDOW(parent), &parentWidth, &parentHeight);

    auto view = Dialog(m_server.Url("/framed"), parent);
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
    int ticks = 0;
    LumoTest::ShowDriven(*view, [&](GtkWindow* window) {
        gtk_window_get_position(window, &x, &y);
        gtk_window_get_size(window, &width, &height);
        const bool covers = x == parentX && y == parentY && width == parentWidth && height == parentHeight;
        // Placement may take several calls. On the 50th the window is closed even if it does not
        // match, so the checks below report the numbers it really had.
        if (!covers && ++ticks < 50) return false;
        LumoTest::CloseFromWindowManager(window);
        return true;
    });
    gtk_widget_destroy(parent);
    EXPECT_EQ(x, parentX);
    EXPECT_EQ(y, parentY);
    EXPECT_EQ(width, parentWidth);
    EXPECT_EQ(height, parentHeight);
}

TEST_F(WebViewTest, WithoutAParentTheDialogIsCentredOnTheScreen) {
    auto view = Dialog(m_server.Url("/framed"));
    int x = -1;
    int y = -1;
    // Differs from the -1 above on purpose of the comparison: if the function never ran, -1
    // against -2 would fail instead of passing by accident.
    int expectedX = -2;
    int expectedY = -2;
    int ticks = 0;
    LumoTest::ShowDriven(*view, [&](GtkWindow* window) {
        GdkRectangle screen;
        gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &screen);
        int width = 0;
        int height = 0;
        gtk_window_get_size(window, &width, &height);
        gtk_window_get_position(window, &x, &y);
        // Worked out again on each call, because the window's size may still change. A window 500
        // wide on a monitor 1280 wide belongs at (1280 - 500) / 2 = 390, and an odd pixel left
        // over is dropped.
        expectedX = (screen.width - width) / 2;
        expectedY = (screen.height - height) / 2;
        if ((x != expectedX || y != expectedY) && ++ticks < 50) return false;
        LumoTest::CloseFromWindowManager(window);
        return true;
    });
    EXPECT_EQ(x, expectedX);
    EXPECT_EQ(y, expectedY);
}

TEST_F(WebViewTest, WithoutTheSkinTheStatusBarShowsTheLoadingTexts) {
    auto view = Dialog(m_server.Url("/framed"));
    bool decorated = false;
    bool hasStatusBar = false;
    std::string shown;
    bool timedOut = false;
    LumoTest::ShowDriven(
        *view,
        [&](GtkWindow* window) {
            // Waits for the inner frame as well as for "Loaded" as the latest text, so that no
            // loading text can still replace it while the bar is read.
            if (view->statusTexts.empty() || view->statusTexts.back() != "Loaded" ||
                !Contains(view->addresses, m_server.Url("/inner"))) {
                return false;
            }
            decorated = gtk_window_get_decorated(window);
            hasStatusBar = view->StatusBar() && gtk_widget_get_visible(view->StatusBar());
            // Read while the window is open: the dialog's own status text is expected to be empty
            // again after the run.
            if (view->StatusBar()) shown = LumoTest::StatusBarText(view->StatusBar());
            LumoTest::CloseFromWindowManager(window);
            return true;
        },
        &timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(decorated);
    EXPECT_TRUE(hasStatusBar);
    EXPECT_EQ(shown, "Loaded");
    // Which of the three appears depends on the process-wide counter, so any one of them will do.
    EXPECT_TRUE(Contains(view->statusTexts, "Loading.") || Contains(view->statusTexts, "Loading..") ||
                Contains(view->statusTexts, "Loading..."));
    EXPECT_TRUE(view->StatusText().IsEmpty());
}

TEST(OpenableAddressTest, PageMadeContentIsTheFramesOwn) {
    // The scheme is matched without regard to case, as the DATA: row shows. Only about:srcdoc
    // counts among the about: addresses, and a null address is answered with false.
    const struct {
        const char* address;
        bool made;
    } cases[] = {
        {"about:srcdoc", true},          {"data:text/html,hi", true}, {"DATA:text/plain,x", true},
        {"blob:http://127.0.0.1/1-2", true}, {"about:blank", false},   {"http://127.0.0.1/", false},
        {"file:///etc/hostname", false}, {"javascript:alert(1)", false}, {nullptr, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(lumo::IsPageMadeFrameAddress(test.address), test.made) << (test.address ? test.address : "null");
    }
}

TEST(OpenableAddressTest, OnlyWebAddressesOpen) {
    // Works as a list of what is allowed: http, https in either case, and about:blank. An address
    // without a scheme, such as login.test/page, is refused and not completed to a web address.
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"http://127.0.0.1/", true},   {"https://login.test/path?x=1", true}, {"HTTPS://login.test/", true},
        {"about:blank", true},         {"about:config", false},               {"file:///etc/hostname", false},
        {"ftp://login.test/", false},  {"javascript:alert(1)", false},        {"data:text/html,hi", false},
        {"login.test/page", false},    {"", false},                           {nullptr, false},
    };
    for (const auto& test : cases) {
        // Streaming a null char pointer is undefined, so the null row prints a word in its place.
        EXPECT_EQ(lumo::IsOpenableAddress(test.address), test.opens) << (test.address ? test.address : "null");
    }
}

}  // namespace
