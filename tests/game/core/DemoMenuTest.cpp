// The built program on the demo data under an X server of the test's own,
// driven by synthetic mouse and key events: once the first player is named,
// the engine demo's menu, opened from the console, shows its button's faces
// and opens the modal dialog, whose button (or Enter) closes it again.

#include "support/ProgramUnderX.h"

namespace {

using TestSupport::Box;
using TestSupport::Image;
using TestSupport::kLayoutX;
using TestSupport::kLayoutY;
using TestSupport::Near;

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

// Every channel of the pixel is well below the colour's.
bool Darker(uint32_t pixel, uint32_t rgb) {
    for (int shift : {0, 8, 16}) {
        if (((pixel >> shift) & 0xFF) * 10 > ((rgb >> shift) & 0xFF) * 9) return false;
    }
    return true;
}

class DemoMenuTest : public TestSupport::ProgramUnderXTest {
protected:
    void SetUp() override {
        if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    }
};

TEST_F(DemoMenuTest, AClickOnTheMenuButtonOpensTheModalDialogAndItsButtonOrEnterClosesIt) {
    // The engine's demo screen is opened over the game's menu from the console.
    ASSERT_GT(WaitFor(PixelIs(kMenu, kGameMenuFill), std::chrono::seconds(240)).width, 0u) << "the game's menu never showed";
    ASSERT_TRUE(NameTheFirstPlayer("Ann")) << "the first start's name and help";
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
    // Once the dialog has faded in, its half-dark backdrop lies over the menu: the button, whichever
    // face it shows, is dimmed.
    const auto dimmed = [](const Image& shot) { return Darker(shot.At(kOpenButton.ProbeX(), kOpenButton.ProbeY()), kButtonUp); };
    ASSERT_GT(WaitFor(dimmed, std::chrono::seconds(20)).width, 0u) << "the menu behind the dialog is not dimmed";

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
