// The built program under an X server of the test's own, in a fresh
// saved-games folder: from the menu's profile button a second player made
// with the name dialog shows above the first, is chosen with OK and greeted
// by the menu; deleting it with yes chooses the first player again.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/ProgramUnderX.h"

namespace {

using namespace TestSupport;

// Layout places of the demo: the menu's profile button and greeting; the
// player list at the layout's centre, its first two rows and its buttons;
// the name dialog's OK button once a player exists.
constexpr Box kProfileButton{412, 392, 200, 44};
constexpr Box kGreeting{262, 150, 500, 32};
constexpr Box kPlayerList{192, 104, 640, 560};
constexpr Box kFirstRow{232, 244, 300, 40};
constexpr Box kSecondRow{232, 284, 300, 40};
constexpr Box kNewPlayerButton{202, 592, 200, 44};
constexpr Box kDeleteButton{412, 592, 200, 44};
constexpr Box kListOkButton{622, 592, 200, 44};
constexpr Box kNameOkButton{292, 432, 200, 44};
constexpr Box kAside{-120, 800, 4, 4};
constexpr uint32_t kPlayerListFill = 0x28325A;
constexpr uint32_t kRowFill = 0x323C64;
constexpr uint32_t kSelectedRowFill = 0x966E28;

class PlayerListProgramTest : public TestSupport::ProgramUnderXTest {
protected:
    bool OpenPlayerList() {
        if (!HoverUntil(kProfileButton, kButtonOver)) return false;
        Mouse({"click", "1"});
        return WaitFor(PixelIs(kPlayerList, kPlayerListFill)).width > 0;
    }
    // OK on the list, until the menu is back with its buttons answering.
    Image CloseWithOk() {
        if (!HoverUntil(kListOkButton, kButtonOver)) return {};
        Mouse({"click", "1"});
        return WaitFor([](const Image& shot) { return !Shows(shot, kPlayerList, kPlayerListFill); });
    }
    // The greeting's letter pixels once the menu is back: the most of a few
    // shots, as the menu's sparks pass over the letters.
    int Greeting() {
        MoveTo(kAside);
        if (WaitFor(PixelIs(kMenuBack, kMenuFill)).width == 0) return 0;
        int letters = 0;
        for (int shot = 0; shot < 10; ++shot) {
            letters = std::max(letters, WhitePixels(Screenshot(), kGreeting));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return letters;
    }
    static auto RowsAre(uint32_t first, uint32_t second) {
        return [first, second](const Image& shot) {
            return Shows(shot, kFirstRow, first) && Shows(shot, kSecondRow, second);
        };
    }
};

TEST_F(PlayerListProgramTest, ASecondPlayerIsListedFirstChosenGreetedAndDeletedAgain) {
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill), std::chrono::seconds(240)).width, 0u) << "no menu";
    ASSERT_TRUE(NameTheFirstPlayer("Ann")) << "the first player was not named";
    const int ann = Greeting();

    ASSERT_TRUE(OpenPlayerList()) << "the profile button opens no player list";
    const Image alone = WaitFor(PixelIs(kFirstRow, kSelectedRowFill));
    ASSERT_GT(alone.width, 0u) << "Ann is not listed and chosen";
    // The rows' names by their letters: Ann's row alone.
    const int annRow = WhitePixels(alone, kFirstRow);
    Click(kNewPlayerButton);
    ASSERT_GT(WaitFor(PixelIs(kNameDialog, kNameDialogFill)).width, 0u) << "no name dialog";
    Mouse({"type", "--delay", "100", "Bob"});
    ASSERT_GT(WaitFor(PixelIs(kNameOkButton, kButtonUp)).width, 0u) << "the name's OK never answered";
    Mouse({"key", "Return"});
    // Bob, the newest, above Ann and chosen.
    const Image two = WaitFor(RowsAre(kSelectedRowFill, kRowFill));
    ASSERT_GT(two.width, 0u) << "the new player is not listed first and chosen";
    EXPECT_NEAR(WhitePixels(two, kSecondRow), annRow, annRow / 20) << "Ann is not listed second";
    EXPECT_GT(std::abs(WhitePixels(two, kFirstRow) - annRow), annRow / 5)
        << "Bob is not listed first: " << WhitePixels(two, kFirstRow) << " letter pixels, Ann's " << annRow;
    ASSERT_GT(CloseWithOk().width, 0u) << "the list did not close";
    // A new player is shown the basic help first.
    ASSERT_GT(WaitFor(PixelIs(kHelpPage, kBasicPageFill)).width, 0u) << "no basic help for Bob";
    Click(kHelpCloseButton);
    // The greeting names someone; that it is Bob the list shows when it opens again.
    EXPECT_GT(Greeting(), ann / 2) << "no greeting";
    const int bobRow = WhitePixels(two, kFirstRow);

    ASSERT_TRUE(OpenPlayerList()) << "the list did not open again";
    const Image again = WaitFor(RowsAre(kSelectedRowFill, kRowFill));
    ASSERT_GT(again.width, 0u) << "the current player is not chosen";
    EXPECT_NEAR(WhitePixels(again, kFirstRow), bobRow, annRow / 20) << "Bob is not the current player";
    ASSERT_TRUE(HoverUntil(kDeleteButton, kButtonOver)) << "deleting is not offered";
    Mouse({"click", "1"});
    ASSERT_GT(WaitFor(PixelIs(kQuestion, kQuestionFill)).width, 0u) << "delete did not ask";
    Click(kYesButton);
    // Ann, the one left, moves up into Bob's place, chosen.
    ASSERT_GT(WaitFor([](const Image& shot) {
                  return Shows(shot, kFirstRow, kSelectedRowFill) && !Shows(shot, kSecondRow, kRowFill);
              }).width,
              0u)
        << "Ann is not the one chosen after the delete";
    ASSERT_GT(CloseWithOk().width, 0u) << "the list did not close";
    EXPECT_NEAR(Greeting(), ann, ann / 10) << "the greeting does not name Ann again";
    // Opened again, the list has Ann alone, chosen.
    ASSERT_TRUE(OpenPlayerList()) << "the list did not open again";
    const Image last = WaitFor([](const Image& shot) {
        return Shows(shot, kFirstRow, kSelectedRowFill) && !Shows(shot, kSecondRow, kRowFill);
    });
    ASSERT_GT(last.width, 0u) << "one player, chosen, is not listed";
    EXPECT_NEAR(WhitePixels(last, kFirstRow), annRow, annRow / 20) << "Ann is not the current player";
}

}  // namespace
