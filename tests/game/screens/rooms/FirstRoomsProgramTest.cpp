// The built program under an X server of the test's own, in a fresh
// saved-games folder, driven by synthetic input through the menu's first
// rooms: the name asked with the menu's buttons off, the greeting and the
// basic help with its pages, the options, the credits and the more-games
// link; quit and yes end it, and started again it asks no name and keeps
// what was set.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ProgramUnderX.h"

namespace {

using namespace TestSupport;

// Layout places of the demo: the menu's greeting and the help's page buttons;
// a place away from everything the test looks at.
constexpr Box kGreeting{262, 150, 500, 32};
constexpr Box kQuestPageButton{514, 157, 200, 44};
constexpr Box kFrenzyPageButton{310, 157, 200, 44};
constexpr Box kAside{-120, 800, 4, 4};
constexpr uint32_t kButtonDisabled = 0x5A5A5A;
constexpr uint32_t kQuestPageFill = 0x285096;
constexpr uint32_t kFrenzyPageFill = 0x8C461E;

// The options dialog (at the layout's centre), its music slider's cursor at a
// value, its game-cursor box and OK; the credits' back; the menu's buttons
// that open them and the more-games link.
constexpr Box kOptionsButton{412, 338, 200, 44};
constexpr Box kCreditsButton{412, 554, 200, 44};
constexpr Box kMoreGamesButton{412, 608, 200, 44};
constexpr Box kOptionsDialog{232, 154, 560, 460};
constexpr Box kGameCursorBox{262, 434, 24, 24};
constexpr Box kOptionsOkButton{412, 544, 200, 44};
constexpr Box kCreditsBack{20, 700, 40, 40};
// The text column the credits scroll through, below their title band.
constexpr Box kCreditsColumn{381, 100, 262, 660};
constexpr uint32_t kOptionsFill = 0x323C6E;
constexpr uint32_t kSliderCursor = 0xC8AA50;
constexpr uint32_t kSliderCursorOver = 0xFFE678;
constexpr uint32_t kGameCursorFill = 0xFFF078;
constexpr uint32_t kCreditsFill = 0x0A1428;
// The demo's "moregames.xml" names this page.
constexpr char kMoreGamesPage[] = "https://quarnel.example.org/demo-games";

// The music slider's cursor (20 x 28) for a value: its track runs 200 units from (452, 234).
constexpr Box MusicCursorAt(float value) { return {452 + static_cast<int>(value * 200.0f), 225, 20, 28}; }

bool ShowsSliderCursor(const Image& shot, const Box& cursor) {
    return Shows(shot, cursor, kSliderCursor) || Shows(shot, cursor, kSliderCursorOver);
}

// Pixels of the box that differ between the two shots.
int ChangedPixels(const Image& before, const Image& after, const Box& box) {
    int changed = 0;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            const int sx = kLayoutX + box.x + x, sy = kLayoutY + box.y + y;
            changed += !Near(before.At(sx, sy), after.At(sx, sy) & 0xFFFFFF, 8);
        }
    }
    return changed;
}

class FirstRoomsProgramTest : public TestSupport::ProgramUnderXTest {
protected:
    bool Start() { return StartProgram({"-windowed", "-nosplash"}); }
    Image MenuUp() { return WaitFor(PixelIs(kMenuBack, kMenuFill), std::chrono::seconds(240)); }
    // A layout point on the screen.
    void MoveToPoint(int x, int y) { Mouse({"mousemove", std::to_string(kLayoutX + x), std::to_string(kLayoutY + y)}); }
    // A menu button, entered again until it answers (after a dialog it may have been entered while off).
    bool ClickMenuButton(const Box& box) {
        if (!HoverUntil(box, kButtonOver)) return false;
        Mouse({"click", "1"});
        return true;
    }
    bool OpenOptions() {
        if (!ClickMenuButton(kOptionsButton)) return false;
        return WaitFor(PixelIs(kOptionsDialog, kOptionsFill)).width > 0;
    }
    // The dialog leaves through its hide animation and answers clicks until
    // it has gone (its OK lies over the credits button): the menu's quit
    // button, clear of the dialog, shows its face again only once the menu
    // has its buttons back.
    bool CloseOptions() {
        Click(kOptionsOkButton);
        return WaitFor(PixelIs(kMenuBack, kMenuFill)).width > 0 &&
               WaitFor([](const Image& shot) {
                   return !Shows(shot, kOptionsDialog, kOptionsFill) && Shows(shot, kQuitButton, kButtonUp);
               }).width > 0;
    }

    // An "xdg-open" of the test's own, first on the program's search path,
    // writes down what it was given.
    void InstallOpener() {
        const std::filesystem::path opener = std::filesystem::path(runtime.Path()) / "bin" / "xdg-open";
        std::filesystem::create_directories(opener.parent_path());
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" >> \"" << runtime.Path() << "/opened\"\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        m_path = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", (opener.parent_path().string() + ":" + m_path).c_str(), 1);
    }
    std::string Opened(std::chrono::seconds patience) {
        const std::string path = runtime.Path() + "/opened";
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }
    void TearDown() override {
        ProgramUnderXTest::TearDown();
        if (!m_path.empty()) setenv("PATH", m_path.c_str(), 1);
    }

    // Options: the music slider dragged from 0.6 to 0.25, and the game's
    // cursor at the mouse once its box is ticked.
    void SetOptions() {
        ASSERT_TRUE(OpenOptions()) << "no options dialog";
        ASSERT_TRUE(ShowsSliderCursor(Screenshot(), MusicCursorAt(0.6f))) << "the music slider is not at 0.6";
        const Box from = MusicCursorAt(0.6f);
        MoveTo(from);
        Mouse({"mousedown", "1"});
        for (int x : {560, 530, 502}) MoveToPoint(x, 239);
        ASSERT_GT(WaitFor([](const Image& shot) { return ShowsSliderCursor(shot, MusicCursorAt(0.25f)); }).width, 0u)
            << "the cursor did not follow the drag";
        Mouse({"mouseup", "1"});
        EXPECT_FALSE(ShowsSliderCursor(Screenshot(), from));

        // The game's cursor: its arrow's body, just below and right of its tip at the mouse.
        constexpr int kMouseX = 700, kMouseY = 560;
        constexpr Box kArrow{kMouseX - 7, kMouseY + 2, 4, 4};
        MoveToPoint(kMouseX, kMouseY);
        EXPECT_FALSE(Shows(Screenshot(), kArrow, kGameCursorFill)) << "the game's cursor shows before its box";
        Click(kGameCursorBox);
        MoveToPoint(kMouseX, kMouseY);
        EXPECT_GT(WaitFor(PixelIs(kArrow, kGameCursorFill), std::chrono::seconds(10)).width, 0u)
            << "the game's cursor is not at the mouse";
        Click(kGameCursorBox);
        ASSERT_TRUE(CloseOptions()) << "the options did not close";
    }

    // The credits scroll until a click goes back to the menu.
    void WatchCredits() {
        ASSERT_TRUE(ClickMenuButton(kCreditsButton)) << "the credits button does not answer";
        ASSERT_GT(WaitFor(PixelIs(kCreditsBack, kCreditsFill)).width, 0u) << "no credits";
        MoveTo(kAside);
        const Image first = Screenshot();
        const auto scrolled = [&first](const Image& shot) { return ChangedPixels(first, shot, kCreditsColumn) > 50; };
        EXPECT_GT(WaitFor(scrolled, std::chrono::seconds(20)).width, 0u) << "the credits' text column never changed";
        Click(kCreditsBack);
        ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill)).width, 0u) << "the click did not return to the menu";
    }

    std::string m_path;
};

TEST_F(FirstRoomsProgramTest, AFirstStartNamesThePlayerWhomTheNextStartGreetsWithoutAsking) {
    InstallOpener();
    if (!Start()) GTEST_SKIP() << "no X server";
    ASSERT_GT(MenuUp().width, 0u) << "the menu never faded in";

    // The name is asked over the menu, whose buttons are off meanwhile.
    const Image asked = WaitFor(PixelIs(kNameDialog, kNameDialogFill));
    ASSERT_GT(asked.width, 0u) << "no name asked";
    EXPECT_TRUE(Shows(asked, kQuestButton, kButtonDisabled));
    const int unnamed = WhitePixels(asked, kGreeting);
    ASSERT_TRUE(TypeTheFirstName("Ann")) << "OK never answered";

    // The greeting names the player and the basic help follows; its page buttons turn the pages.
    ASSERT_GT(WaitFor(PixelIs(kHelpPage, kBasicPageFill)).width, 0u) << "no basic help";
    Click(kQuestPageButton);
    ASSERT_GT(WaitFor(PixelIs(kHelpPage, kQuestPageFill)).width, 0u) << "the quest page never showed";
    Click(kFrenzyPageButton);
    ASSERT_GT(WaitFor(PixelIs(kHelpPage, kFrenzyPageFill)).width, 0u) << "the Frenzy page never showed";
    Click(kHelpCloseButton);
    ASSERT_GT(WaitFor([](const Image& shot) { return !Shows(shot, kHelpDialog, kHelpDialogFill); }).width, 0u)
        << "the help never closed";
    ASSERT_TRUE(HoverUntil(kQuestButton, kButtonOver)) << "the menu's buttons stay off";
    MoveTo(kAside);
    const Image greeted = WaitFor(PixelIs(kMenuBack, kMenuFill));
    const int named = WhitePixels(greeted, kGreeting);
    EXPECT_GT(named, unnamed + 20) << "the greeting does not name Ann";

    SetOptions();
    WatchCredits();
    ASSERT_TRUE(ClickMenuButton(kMoreGamesButton)) << "the more-games button does not answer";
    EXPECT_EQ(Opened(std::chrono::seconds(20)), std::string("1|") + kMoreGamesPage + "|")
        << "the opener was not handed the page alone";

    // Quit and yes end the program.
    Click(kQuitButton);
    ASSERT_GT(WaitFor(PixelIs(kQuestion, kQuestionFill)).width, 0u) << "quit did not ask";
    Click(kYesButton);
    EXPECT_EQ(WaitForProgramEnd(), 0);

    // Started again: no name asked, the same greeting.
    ASSERT_TRUE(Start());
    ASSERT_GT(MenuUp().width, 0u) << "the menu never faded in again";
    MoveTo(kAside);
    const auto watchUntil = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Image again;
    while (std::chrono::steady_clock::now() < watchUntil) {
        again = Screenshot();
        ASSERT_GE(again.width, 1280u);
        ASSERT_FALSE(Shows(again, kNameDialog, kNameDialogFill)) << "a name was asked again";
    }
    const int greetedAgain = WhitePixels(again, kGreeting);
    EXPECT_NEAR(greetedAgain, named, named / 10) << "the greeting does not name Ann";
    EXPECT_TRUE(HoverUntil(kQuestButton, kButtonOver)) << "the menu's buttons are off";
    ASSERT_TRUE(OpenOptions()) << "no options dialog";
    EXPECT_TRUE(ShowsSliderCursor(Screenshot(), MusicCursorAt(0.25f))) << "the music slider forgot where it was left";
}

}  // namespace
