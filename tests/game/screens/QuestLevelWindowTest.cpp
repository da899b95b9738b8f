// The built program under an X server of the test's own, started on a demo
// level by its test start and played with synthetic clicks: on the boss level
// the known move frees the boss, who is carried off, and the complete dialog
// appears while the profile file stays as it was; on the ten-second level the
// clock counts down, the lost letters play and the lost dialog follows; on
// the wide level a match near the edge drifts the board while the left panel
// stays put. The screenshots are left in the test's folder as quest_*.png.

#include <fstream>
#include <iterator>

#include "support/ProgramUnderX.h"

namespace {

using TestSupport::Box;
using TestSupport::Image;
using TestSupport::Near;
using TestSupport::Shows;

// Layout places of the demo's level screen: the foot plate of the left panel,
// the time left, the plate of the result dialogs and the first letter of the
// lost banner.
constexpr Box kPanelFoot{20, 660, 130, 80};
constexpr Box kTimeLeft{10, 162, 154, 32};
constexpr Box kResultPlate{282, 274, 460, 20};
constexpr Box kLostLetter{417, 385, 5, 30};
// The board's visible area.
constexpr Box kBoardArea{180, 56, 830, 706};

constexpr uint32_t kPanelFill = 0x3A2616;
constexpr uint32_t kGround = 0xC8A878;
constexpr uint32_t kCompleteFill = 0x288C46;
constexpr uint32_t kLostFill = 0x962828;
constexpr uint32_t kLetterFill = 0xFF5A46;
constexpr uint32_t kBossFill = 0xD71E1E;

// A cell's centre on the layout: cells are 64 units, the view's centre cell at (594, 409).
struct Cell {
    int column, row;
};
Box CellBox(Cell cell, Cell centre) {
    return {594 + 64 * (cell.column - centre.column) - 32, 409 + 64 * (cell.row - centre.row) - 32, 64, 64};
}
// A box whose probe lies on the cell's ground, in its top-left corner beside the chip.
Box GroundOf(Cell cell, Cell centre) {
    const Box box = CellBox(cell, centre);
    return {box.x - 6, box.y - 6, box.width, box.height};
}

bool ShowsAtCentre(const Image& shot, const Box& box, uint32_t rgb) {
    return Near(shot.At(box.CentreX(), box.CentreY()), rgb);
}

// Pixels of the box that differ between the two shots by more than the tolerance.
int Differences(const Image& a, const Image& b, const Box& box, int tolerance = 8) {
    int count = 0;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            const int sx = TestSupport::kLayoutX + box.x + x;
            const int sy = TestSupport::kLayoutY + box.y + y;
            if (!Near(a.At(sx, sy), b.At(sx, sy) & 0xFFFFFF, tolerance)) ++count;
        }
    }
    return count;
}

// The horizontal shift (b's content moved by it from a's) that best lines up
// a band of rows of the box in both shots.
int HorizontalShift(const Image& a, const Image& b, const Box& box) {
    int best = 0;
    int fewest = -1;
    for (int shift = -200; shift <= 200; shift += 2) {
        int mismatches = 0;
        for (int y = box.y; y < box.y + box.height; y += 8) {
            for (int x = box.x + 200; x < box.x + box.width - 200; x += 3) {
                const uint32_t before = a.At(TestSupport::kLayoutX + x, TestSupport::kLayoutY + y);
                const uint32_t after = b.At(TestSupport::kLayoutX + x + shift, TestSupport::kLayoutY + y);
                if (!Near(before, after & 0xFFFFFF, 12)) ++mismatches;
            }
        }
        if (fewest < 0 || mismatches < fewest) {
            fewest = mismatches;
            best = shift;
        }
    }
    return best;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "(missing)";
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class QuestLevelWindowTest : public TestSupport::ProgramUnderXTest {
protected:
    // The test start is the whole argument line.
    void Start(const std::string& stage) {
        if (!StartProgram({stage})) GTEST_SKIP() << "no X server";
    }
    // Without a window manager the focus can wander off, and the game pauses
    // without it: the focus goes to the program's window again.
    void KeepFocus() {
        const std::string window = Window();
        if (!window.empty()) Mouse({"windowfocus", window});
    }
    // The level screen, once the splash screens (which end on a click) have gone
    // and its board has faded in (the ground shows at the probe); with settle,
    // once the board has come to rest too. The clicks stop once the left panel
    // shows and land in the layout's bottom-right corner, clear of its buttons.
    // An ASan build under load is slow to get there.
    Image WaitForLevel(const Box& ground, bool settle) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(600);
        Image shot;
        while (std::chrono::steady_clock::now() < giveUp && ProgramRunning()) {
            KeepFocus();
            shot = Screenshot();
            const bool panel = shot.width >= 1280 && Shows(shot, kPanelFoot, kPanelFill);
            if (panel && Shows(shot, ground, kGround)) return settle ? WaitForRest() : shot;
            if (!panel) {
                Mouse({"mousemove", std::to_string(TestSupport::kLayoutX + 1016),
                       std::to_string(TestSupport::kLayoutY + 760), "click", "1"});
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        KeepLast(shot);
        return {};
    }
    // Screenshots until two a second apart agree on the board; the last one.
    Image WaitForRest() {
        Image last = Screenshot();
        for (int attempt = 0; attempt < 60; ++attempt) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            KeepFocus();
            Image shot = Screenshot();
            if (shot.width >= 1280 && last.width >= 1280 && Differences(last, shot, kBoardArea) == 0) return shot;
            last = std::move(shot);
        }
        return last;
    }
    void Click(const Box& box) {
        KeepFocus();
        MoveTo(box);
        Mouse({"click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    static void Keep(const Image& shot, const std::string& name) {
        if (shot.width != 0) TestSupport::WritePng("quest_" + name + ".png", shot);
    }
};

TEST_F(QuestLevelWindowTest, TheKnownMoveFreesTheBossAndTheCompleteDialogAppearsWithNothingRecorded) {
    Start("Boss_2");
    const Cell centre{5, 5};
    const Box boss{562 - 10, 377 - 10, 20, 20};
    const Image start = WaitForLevel(GroundOf({0, 0}, centre), true);
    Keep(start, "boss_start");
    ASSERT_GT(start.width, 0u) << "the level never appeared";
    ASSERT_TRUE(ShowsAtCentre(start, boss, kBossFill)) << "no caged boss";
    const std::string profile = ReadWhole(ProfilePath());

    Click(CellBox({3, 4}, centre));
    Click(CellBox({3, 5}, centre));
    const Image freed = WaitFor([&](const Image& shot) { return !ShowsAtCentre(shot, boss, kBossFill); },
                                std::chrono::seconds(240));
    Keep(freed, "boss_freed");
    ASSERT_GT(freed.width, 0u) << "the boss stayed";
    const Image complete = WaitFor(PixelIs(kResultPlate, kCompleteFill), std::chrono::seconds(300));
    Keep(complete, "boss_complete");
    ASSERT_GT(complete.width, 0u) << "no complete dialog";
    EXPECT_EQ(ReadWhole(ProfilePath()), profile) << "a test start recorded the level";
}

TEST_F(QuestLevelWindowTest, TheClockCountsDownTheLettersPlayAndTheLostDialogFollows) {
    Start("Clock_2");
    // Its edge tiles blink red from the start, as its time is short.
    const Image first = WaitForLevel(GroundOf({2, 2}, {5, 4}), false);
    Keep(first, "clock_first");
    ASSERT_GT(first.width, 0u) << "the level never appeared";
    const Image second = WaitFor(
        [&](const Image& shot) {
            return Shows(shot, kPanelFoot, kPanelFill) && Differences(first, shot, kTimeLeft) > 20;
        },
        std::chrono::seconds(120));
    Keep(second, "clock_second");
    ASSERT_GT(second.width, 0u) << "the clock stood still";

    const Image letters = WaitFor([](const Image& shot) { return ShowsAtCentre(shot, kLostLetter, kLetterFill); },
                                  std::chrono::seconds(300));
    Keep(letters, "clock_letters");
    ASSERT_GT(letters.width, 0u) << "no lost letters";
    EXPECT_FALSE(Shows(letters, kResultPlate, kLostFill)) << "the lost dialog came with the letters";
    const Image lost = WaitFor(PixelIs(kResultPlate, kLostFill), std::chrono::seconds(240));
    Keep(lost, "clock_lost");
    ASSERT_GT(lost.width, 0u) << "no lost dialog";
}

TEST_F(QuestLevelWindowTest, AMatchNearTheEdgeDriftsTheBoardWhileTheLeftPanelStaysPut) {
    Start("Wide_2");
    const Cell centre{8, 6};
    const Image before = WaitForLevel(GroundOf({4, 2}, centre), true);
    Keep(before, "wide_before");
    ASSERT_GT(before.width, 0u) << "the level never appeared";

    Click(CellBox({13, 6}, centre));
    Click(CellBox({13, 7}, centre));
    // The rows above the match, clear of the falling chips.
    const Box band{kBoardArea.x, kBoardArea.y, kBoardArea.width, 200};
    const Image after = WaitFor([&](const Image& shot) { return std::abs(HorizontalShift(before, shot, band)) >= 32; },
                                std::chrono::seconds(240));
    Keep(after, "wide_after");
    ASSERT_GT(after.width, 0u) << "the board never drifted";
    EXPECT_LT(HorizontalShift(before, after, band), 0) << "the board's content slides away from the edge";
    EXPECT_EQ(Differences(before, after, kPanelFoot, 2), 0);
    EXPECT_EQ(Differences(before, after, {160, 0, 10, 768}, 2), 0) << "the panel's edge moved";
}

}  // namespace
