/*
 * Builds a folder of ten plain bitmaps with known sizes and checks how a skin made from them
 * loads, lays out the dialog and reacts to the mouse. The sizes are the link between the parts:
 * the corner and edge bitmaps set the content rectangle, the sizing border and the minimum width
 * that the tests expect. Dialogs are shown through ShowDriven, whose function is called repeatedly
 * until it returns true, and geometry is copied out while the window is still open. The folder
 * belongs to one test and is deleted with it.
 */
#include "lumo/skinning/Skin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/lumolib/support/DialogDriver.h"
#include "tools/lumolib/support/OwnDisplay.h"

namespace {

using LumoTest::RecordingWebView;

// Sizes of the bitmaps 101 to 110: corners, edges, a close button of three 20 x 20 states and a logo.
constexpr struct {
    int number;
    int width;
    int height;
} kBitmaps[] = {
    {101, 12, 30}, {102, 14, 30}, {103, 12, 24}, {104, 14, 24}, {105, 4, 30},
    {106, 60, 20}, {107, 80, 30}, {108, 12, 4},  {109, 14, 4},  {110, 4, 24},
};

class SkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LumoTest::StartOwnDisplay()); }

    // mkdtemp writes the final name over the X characters, so it needs the writable buffer of a
    // std::string. The bitmaps exist before a test body makes its first skin.
    SkinTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumo-skin-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        for (const auto& bitmap : kBitmaps) {
            GdkPixbuf* image = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, bitmap.width, bitmap.height);
            // The pixel is packed as RGBA. The numbers up to 110 fit into the low byte, so the
            // three colour bytes are the same in every bitmap.
            gdk_pixbuf_fill(image, 0x20408000u + bitmap.number);
            gdk_pixbuf_save(image, Bitmap(bitmap.number).c_str(), "bmp", nullptr, nullptr);
            g_object_unref(image);
        }
    }
    ~SkinTest() override {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Bitmap 101 is the file 101.bmp; the skin finds its parts by these names.
    std::string Bitmap(int number) const { return (m_folder / (std::to_string(number) + ".bmp")).string(); }

    // A blank page is enough here, so these tests need no server.
    std::unique_ptr<RecordingWebView> Dialog() {
        return std::make_unique<RecordingWebView>(u"Connect", FBString("about:blank"), nullptr, m_folder.string());
    }

    std::filesystem::path m_folder;
};

TEST(SkinFolderTest, SkinComesOnlyFromTheLibrarysOwnFolder) {
    // These tests carry the library's code in their own program, so its folder is the library's.
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe");
    EXPECT_EQ(lumo::Skin::DefaultFolder(), (program.parent_path() / "skinresource").string());
}

TEST_F(SkinTest, LoadsOnlyWithAllTenReadableBitmaps) {
    EXPECT_TRUE(lumo::Skin(m_folder.string()).IsLoaded());
    EXPECT_FALSE(lumo::Skin("").IsLoaded());

    // One missing or unreadable bitmap is enough to refuse the whole skin, whether it is the
    // first, the last or one in between.
    const struct {
        const char* name;
        int number;
        bool corrupt;
    } cases[] = {
        {"first missing", 101, false}, {"top edge missing", 105, false}, {"last missing", 110, false},
        {"logo unreadable", 107, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The good file is set aside as, for example, 101.bmp.kept and put back at the end of the
        // row, so each row starts with a complete folder. Putting it back also replaces the
        // corrupt file.
        const std::string kept = Bitmap(test.number) + ".kept";
        std::filesystem::rename(Bitmap(test.number), kept);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the skin reads it.
        if (test.corrupt) std::ofstream(Bitmap(test.number)) << "BM not a bitmap";
        lumo::Skin skin(m_folder.string());
        EXPECT_FALSE(skin.IsLoaded());
        EXPECT_FALSE(skin.Attach(nullptr));
        std::filesystem::rename(kept, Bitmap(test.number));
    }
}

TEST_F(SkinTest, FramedDialogHasNoCaptionAndItsBrowserFillsTheContentRectangle) {
    auto view = Dialog();
    bool decorated = true;
    bool hasStatusBar = true;
    GdkRectangle window{};
    GdkRectangle content{};
    GtkAllocation browser{};
    bool closeEdgesInside = false;
    bool beyondCloseOutside = false;
    LumoTest::ShowDriven(*view, [&](GtkWindow* dialog) {
        gtk_widget_get_allocation(view->Browser()->Handle(), &browser);
        // GTK reports a size of 1 x 1 until the widget has been laid out, so a width of 1 means
        // that it is too early to measure.
        if (browser.width <= 1) return false;
        decorated = gtk_window_get_decorated(dialog);
        hasStatusBar = view->StatusBar() != nullptr;
        gtk_window_get_size(dialog, &window.width, &window.height);
        content = view->WindowSkin().ContentRectangle();
        const GdkRectangle close = view->WindowSkin().CloseButtonRectangle();
        // The far edges belong to the button: x + width and y + height still hit it. The points
        // checked next lie one pixel left of it and one pixel below that bottom edge, and both
        // miss.
        closeEdgesInside = view->WindowSkin().IsOverCloseButton(close.x, close.y) &&
                           view->WindowSkin().IsOverCloseButton(close.x + close.width, close.y + close.height);
        beyondCloseOutside = !view->WindowSkin().IsOverCloseButton(close.x - 1, close.y) &&
                             !view->WindowSkin().IsOverCloseButton(close.x, close.y + close.height + 1);
        LumoTest::CloseFromWindowManager(dialog);
        return true;
    });
    EXPECT_FALSE(decorated);
    EXPECT_FALSE(hasStatusBar);
    // The left corner bitmaps are 12 wide and the right ones 14; the top ones are 30 high and the
    // bottom ones 24. A window of 800 x 600 would leave 774 x 546 for the browser.
    EXPECT_EQ(content.x, 12);
    EXPECT_EQ(content.y, 30);
    EXPECT_EQ(content.width, window.width - 12 - 14);
    EXPECT_EQ(content.height, window.height - 30 - 24);
    EXPECT_EQ(browser.x, content.x);
    EXPECT_EQ(browser.y, content.y);
    EXPECT_EQ(browser.width, content.width);
    EXPECT_EQ(browser.height, content.height);
    EXPECT_TRUE(closeEdgesInside);
    EXPECT_TRUE(beyondCloseOutside);
}

TEST_F(SkinTest, FramedDialogKeepsASizingBorderBelowItsTopEdge) {
    auto view = Dialog();
    int width = 0;
    int height = 0;
    std::vector<std::optional<GdkWindowEdge>> edges;
    LumoTest::ShowDriven(*view, [&](GtkWindow* dialog) {
        gtk_window_get_size(dialog, &width, &height);
        const lumo::Skin& skin = view->WindowSkin();
        // The points are matched by position with the list of expected edges: left, right, bottom,
        // the two lower corners and the middle, which has no edge. Coordinates start at 0, so
        // width - 1 and height - 1 are the last pixels inside.
        for (const auto& [x, y] : {std::pair{1, height / 2}, {width - 1, height / 2}, {width / 2, height - 1},
                                   {1, height - 1}, {width - 1, height - 1}, {width / 2, height / 2}}) {
            edges.push_back(skin.SizingEdge(x, y));
        }
        LumoTest::CloseFromWindowManager(dialog);
        return true;
    });
    const std::vector<std::optional<GdkWindowEdge>> expected = {
        GDK_WINDOW_EDGE_WEST,       GDK_WINDOW_EDGE_EAST,       GDK_WINDOW_EDGE_SOUTH,
        GDK_WINDOW_EDGE_SOUTH_WEST, GDK_WINDOW_EDGE_SOUTH_EAST, std::nullopt,
    };
    EXPECT_EQ(edges, expected);
}

TEST_F(SkinTest, CloseButtonEndsTheDialogWithMinusOne) {
    auto view = Dialog();
    bool timedOut = false;
    LumoTest::ShowDriven(
        *view,
        [&](GtkWindow* dialog) {
            // Before it is realized the dialog has no window on the display that could receive the
            // button events.
            if (!gtk_widget_get_realized(GTK_WIDGET(dialog))) return false;
            const GdkRectangle close = view->WindowSkin().CloseButtonRectangle();
            // 10 pixels in from the corner is the middle of a 20 x 20 button state. Press and
            // release both land there, which makes a full click.
            LumoTest::SendButton(dialog, GDK_BUTTON_PRESS, close.x + 10, close.y + 10);
            LumoTest::SendButton(dialog, GDK_BUTTON_RELEASE, close.x + 10, close.y + 10);
            return true;
        },
        &timedOut);
    EXPECT_FALSE(timedOut);
    // The same end code as after a navigation error, not the one for a close by the window
    // manager.
    EXPECT_EQ(view->endCode, lumo::eEndFailed);
}

TEST_F(SkinTest, PressOnTheCloseButtonReleasedElsewhereKeepsTheDialogOpen) {
    auto view = Dialog();
    int ticks = 0;
    bool openAfterRelease = false;
    LumoTest::ShowDriven(*view, [&](GtkWindow* dialog) {
        if (!gtk_widget_get_realized(GTK_WIDGET(dialog))) return false;
        const GdkRectangle close = view->WindowSkin().CloseButtonRectangle();
        // Only the first call after realizing sends the events. The release lies 40 pixels left of
        // the button, so the press is not completed as a click.
        if (ticks++ == 0) {
            LumoTest::SendButton(dialog, GDK_BUTTON_PRESS, close.x + 10, close.y + 10);
            LumoTest::SendButton(dialog, GDK_BUTTON_RELEASE, close.x - 40, close.y + 10);
            return false;
        }
        // Leaves the dialog time to react to the release; the state is read on the tenth call
        // after realizing.
        if (ticks < 10) return false;
        // 1 is what endCode holds while the dialog has not ended. It has to be read before the
        // close below changes it.
        openAfterRelease = view->endCode == 1;
        LumoTest::CloseFromWindowManager(dialog);
        return true;
    });
    EXPECT_TRUE(openAfterRelease);
    EXPECT_EQ(view->endCode, lumo::eEndSystemClose);
}

TEST_F(SkinTest, FramedDialogRefusesSizesBelowItsMinimum) {
    auto view = Dialog();
    int width = 0;
    int height = 0;
    int ticks = 0;
    LumoTest::ShowDriven(*view, [&](GtkWindow* dialog) {
        // Asks once for a size far too small, then waits until the tenth call so that the size
        // read is the settled one.
        if (ticks++ == 0) gtk_window_resize(dialog, 10, 10);
        if (ticks < 10) return false;
        gtk_window_get_size(dialog, &width, &height);
        LumoTest::CloseFromWindowManager(dialog);
        return true;
    });
    // Left corner 12, bitmap 106 with 60, logo 80 and right corner 14 add up to 166. The real
    // window may be wider, so its own size is only checked against this lower bound.
    EXPECT_EQ(view->WindowSkin().MinimumWidth(), 12 + 60 + 80 + 14);
    EXPECT_GE(width, 12 + 60 + 80 + 14);
    EXPECT_GE(height, lumo::Skin::kMinimumHeight);
}

}  // namespace
