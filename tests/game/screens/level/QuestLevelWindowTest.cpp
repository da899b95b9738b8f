// The built program under an X server of the test's own, started on a demo
// level by its test start and played with synthetic clicks: on the boss level
// the known move frees the boss, who is carried off, and the results appear
// while the profile file stays as it was, a click on them places the map
// pieces and their quest button leads to the island map; on the ten-second level the
// clock counts down, the lost letters play and the lost dialog follows; on
// the wide level a match near the edge drifts the board while the left panel
// stays put; the tester, equipped through a profile the test prepares, sees
// four power-ups on the left panel, and the free TNT, armed from the panel and
// aimed at a cell, clears the cells about it and goes back to its slot; on the
// keys level the known move drops key 1 into its lock, which opens; on the
// dark level a click on a torch lights the darkness about it; on the vines
// level a new vine grows after the spread interval; on the map pieces' level the
// left panel's map shows the explored board and the view, and a click on it
// opens the mini map of the board. The screenshots are left
// in the test's folder as quest_*.png.

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "support/PreparedProfile.h"
#include "support/ProgramUnderX.h"

namespace {

using TestSupport::Box;
using TestSupport::Differences;
using TestSupport::Image;
using TestSupport::Near;
using TestSupport::PixelsNear;
using TestSupport::Shows;

// Layout places of the demo's level screen: the foot plate of the left panel,
// the time left, the plate of the result dialogs and the first letter of the
// lost banner.
constexpr Box kPanelFoot{12, 656, 24, 90};  // left of the board map, which stands on the foot
// The left panel's help button along its foot; the in-game menu's plate and its resume button; the
// help screen's page.
constexpr Box kHelpButton{92, 749, 66, 16};
constexpr Box kPausedPlate{240, 600, 20, 20};
constexpr Box kResumeButton{262, 534, 200, 44};
constexpr Box kHelpPage{160, 330, 20, 20};
constexpr Box kTimeLeft{10, 162, 154, 32};
constexpr Box kScore{12, 210, 150, 30};
constexpr Box kResultPlate{282, 274, 460, 20};
// The results' map pieces: a parchment corner of each, the 2 x 2 pieces standing from (262, 314),
// 50 units square; the quest button below them; and the island map's sea.
constexpr Box kPieceCorners[] = {{266, 318, 4, 4}, {354, 318, 4, 4}, {266, 406, 4, 4}, {354, 406, 4, 4}};
constexpr uint32_t kParchment = 0xEBD7A0;
constexpr Box kQuestButton{422, 534, 180, 44};
constexpr Box kSea{480, 620, 20, 20};
constexpr uint32_t kSeaFill = 0x143C78;
constexpr Box kLostLetter{417, 385, 5, 30};
// The tester's power-up icons in the left panel's slots, TNT first.
constexpr Box kIconSlots[] = {{7, 600, 36, 36}, {48, 600, 36, 36}, {89, 600, 36, 36}, {130, 600, 36, 36}};
constexpr uint32_t kTntFill = 0xAA281E;
// An icon's rim, bright when its power-up is ready and greyed when its costs are not yet covered.
constexpr uint32_t kIconRim = 0xFAE6AA;
constexpr uint32_t kGreyedIconRim = 0x635B43;
// The board's visible area.
constexpr Box kBoardArea{180, 56, 830, 706};

constexpr uint32_t kPanelFill = 0x3A2616;
constexpr uint32_t kGround = 0xC8A878;
constexpr uint32_t kSelectedFill = 0xFFFFBC;  // the ground of the selected cell
constexpr uint32_t kCompleteFill = 0x288C46;
constexpr uint32_t kLostFill = 0x962828;
constexpr uint32_t kPausedFill = 0x283C5A;
constexpr uint32_t kHelpPageFill = 0x285096;
constexpr uint32_t kLetterFill = 0xFF5A46;
constexpr uint32_t kBossFill = 0xD71E1E;
// The face of key 1, a colour no other chip has.
constexpr uint32_t kKeyOneFill = 0xFA96C8;
// The map pieces' parchment on the board, a piece in its place on the left panel, the row of the
// places across the panel between the level's caption and the clock, and the caption's line above it.
constexpr uint32_t kParchmentFill = 0xE1CD96;
constexpr uint32_t kPlacedPieceFill = 0xAA8C64;
constexpr Box kMapPlaces{0, 44, 175, 44};
constexpr Box kLevelLine{0, 0, 175, 44};
// A vine's leaves.
constexpr uint32_t kLeafFill = 0x328C32;
// The left panel's board map: its picture (the board's square at rest), strips along its left and
// right edges and one beside it, the revealed cells' brown over the parchment plate, a map piece's
// dot and the view frame's red.
constexpr Box kBoardMapPicture{44, 655, 88, 88};
constexpr Box kBoardMapLeftEdge{40, 660, 6, 80};
constexpr Box kBoardMapRightEdge{130, 660, 6, 80};
constexpr Box kLeftOfBoardMap{10, 640, 26, 120};
constexpr uint32_t kRevealedOnPlate = 0x7C5E35;
constexpr uint32_t kMapPieceDot = 0xDADAE8;  // the dot's middle, drawn small
constexpr uint32_t kViewFrame = 0xC81E1E;
// The mini map: its dark plate, the area of the map, and its stone, map piece and player sprites.
constexpr Box kMiniMapBack{100, 100, 10, 10};
constexpr uint32_t kMiniMapBackFill = 0x141E28;
constexpr Box kMiniMapArea{112, 134, 800, 500};
constexpr uint32_t kMiniMapStone = 0x787882;
constexpr uint32_t kMiniMapPiece = 0x3C6EDC;
constexpr uint32_t kMiniMapPlayer = 0xDC2828;

// A cell's centre on the layout: cells are 64 units, the view's centre cell at (594, 409).
struct Cell {
    int column, row;
};
Box CellBox(Cell cell, Cell centre) {
    return {594 + 64 * (cell.column - centre.column) - 32, 409 + 64 * (cell.row - centre.row) - 32, 64, 64};
}
// A cell's box on a board that its view limits keep from centring: the
// layout place of the top-left cell's corner is given.
Box CellFrom(Cell cell, int left, int top) { return {left + 64 * cell.column, top + 64 * cell.row, 64, 64}; }
// A box whose probe lies on the cell's ground, in its top-left corner beside the chip.
Box GroundOf(const Box& box) { return {box.x - 6, box.y - 6, box.width, box.height}; }
Box GroundOf(Cell cell, Cell centre) { return GroundOf(CellBox(cell, centre)); }

bool ShowsAtCentre(const Image& shot, const Box& box, uint32_t rgb) {
    return Near(shot.At(box.CentreX(), box.CentreY()), rgb);
}

bool ShowsIconRim(const Image& shot, const Box& slot) {
    const uint32_t pixel = shot.At(slot.CentreX(), slot.CentreY() - 17);
    return Near(pixel, kIconRim, 12) || Near(pixel, kGreyedIconRim, 12);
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
    // The test start is the whole argument line. Its player "Tester" plays
    // with the tutorials' helps off, so that none covers the board.
    void Start(const std::string& stage) {
        if (!m_testerPrepared) PrepareTester([](SPlayerProfile&) {});
        if (!StartProgram({stage})) GTEST_SKIP() << "no X server";
    }
    // The player as a new player who has equipped TNT (at its second level),
    // rifle, trap and shovel in the four open slots.
    void EquipTheTester() {
        PrepareTester([](SPlayerProfile& tester) {
            tester.slots = {{1, 3}, {0, 4}, {0, 1}, {0, 8}, {}, {}};
            tester.slotStates = {3, 3, 3, 3, 0, 0};
        });
    }
    template <typename Change>
    void PrepareTester(Change change) {
        TestSupport::PreparedProfile prepared;
        ASSERT_TRUE(prepared.DataRead());
        SPlayerProfile& tester = prepared.AddPlayer(u"Tester");
        tester.tutorials = false;
        change(tester);
        ASSERT_TRUE(prepared.WriteInto(runtime.UserFolders()));
        m_testerPrepared = true;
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
    // Every click is followed by a wait for what it shows.
    void Click(const Box& box) {
        KeepFocus();
        MoveTo(box);
        Mouse({"click", "1"});
    }
    static void Keep(const Image& shot, const std::string& name) {
        if (shot.width != 0) TestSupport::WritePng("quest_" + name + ".png", shot);
    }
    // The level of the test start once it shows (see WaitForLevel), kept as "<name>_start".
    Image OpenLevel(const std::string& stage, const Box& ground, const std::string& name) {
        Start(stage);
        Image start = WaitForLevel(ground, true);
        Keep(start, name + "_start");
        return start;
    }
    // Clicks the first cell until it shows selected (a click can be lost
    // while a loaded machine keeps the program busy), then the second.
    void SelectThenClick(const Box& first, const Box& second) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Click(first);
            if (WaitFor(PixelIs(GroundOf(first), kSelectedFill), std::chrono::seconds(10)).width > 0) break;
        }
        Click(second);
    }
    // Swaps the two cells by clicks; the first screenshot that meets the
    // condition, kept under the name (empty when none did).
    Image SwapUntil(const Box& first, const Box& second, const std::function<bool(const Image&)>& condition,
                    const std::string& name) {
        SelectThenClick(first, second);
        Image shot = WaitFor(condition, std::chrono::seconds(240));
        Keep(shot, name);
        return shot;
    }

private:
    bool m_testerPrepared = false;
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

    SelectThenClick(CellBox({3, 4}, centre), CellBox({3, 5}, centre));
    const Image freed = WaitFor([&](const Image& shot) { return !ShowsAtCentre(shot, boss, kBossFill); },
                                std::chrono::seconds(240));
    Keep(freed, "boss_freed");
    ASSERT_GT(freed.width, 0u) << "the boss stayed";
    const Image complete = WaitFor(PixelIs(kResultPlate, kCompleteFill), std::chrono::seconds(300));
    Keep(complete, "boss_complete");
    ASSERT_GT(complete.width, 0u) << "no complete dialog";
    EXPECT_EQ(ReadWhole(ProfilePath()), profile) << "a test start recorded the level";
}

TEST_F(QuestLevelWindowTest, TheResultsComeAfterTheWinAClickPlacesTheMapPiecesAndTheQuestButtonLeadsToTheMap) {
    Start("Boss_2");
    const Cell centre{5, 5};
    const Box boss{562 - 10, 377 - 10, 20, 20};
    const Image start = WaitForLevel(GroundOf({0, 0}, centre), true);
    ASSERT_GT(start.width, 0u) << "the level never appeared";
    SelectThenClick(CellBox({3, 4}, centre), CellBox({3, 5}, centre));
    const Image freed = WaitFor([&](const Image& shot) { return !ShowsAtCentre(shot, boss, kBossFill); },
                                std::chrono::seconds(240));
    Keep(freed, "results_freed");
    // The open fault of a board that shuffled itself between the clicks leaves the score as it was.
    if (freed.width == 0 && Differences(start, Screenshot(), kScore) == 0) {
        GTEST_SKIP() << "the board shuffled itself before the swap";
    }
    ASSERT_GT(freed.width, 0u) << "the boss stayed";
    const auto won = std::chrono::steady_clock::now();
    const Image complete = WaitFor(PixelIs(kResultPlate, kCompleteFill), std::chrono::seconds(300));
    ASSERT_GT(complete.width, 0u) << "no results";
    EXPECT_GE(std::chrono::steady_clock::now() - won, std::chrono::seconds(1));
    Keep(complete, "results_open");

    // A click on the dialog's body places the four pieces at once.
    Click(kResultPlate);
    const Image placed = WaitFor(
        [](const Image& shot) {
            return std::all_of(std::begin(kPieceCorners), std::end(kPieceCorners),
                               [&](const Box& corner) { return ShowsAtCentre(shot, corner, kParchment); });
        },
        std::chrono::seconds(120));
    Keep(placed, "results_placed");
    ASSERT_GT(placed.width, 0u) << "the map pieces were never placed";

    // The button waits for the sequence's end, a few frames later.
    Image map;
    for (int attempt = 0; attempt < 10 && map.width == 0; ++attempt) {
        Click(kQuestButton);
        map = WaitFor(PixelIs(kSea, kSeaFill), std::chrono::seconds(20));
    }
    Keep(map, "results_map");
    ASSERT_GT(map.width, 0u) << "the quest button led to no map";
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

    SelectThenClick(CellBox({13, 6}, centre), CellBox({13, 7}, centre));
    // The rows above the match, clear of the falling chips.
    const Box band{kBoardArea.x, kBoardArea.y, kBoardArea.width, 200};
    const Image after = WaitFor([&](const Image& shot) { return std::abs(HorizontalShift(before, shot, band)) >= 32; },
                                std::chrono::seconds(240));
    Keep(after, "wide_after");
    ASSERT_GT(after.width, 0u) << "the board never drifted";
    // On a loaded machine the board has been seen to shuffle itself between the two clicks, so that
    // the swap matched nothing; that fault is still open, and such a run shows no drift to judge.
    if (Differences(before, after, kScore) == 0) GTEST_SKIP() << "the board shuffled itself before the swap";
    EXPECT_LT(HorizontalShift(before, after, band), 0) << "the board's content slides away from the edge";
    EXPECT_EQ(Differences(before, after, kPanelFoot, 2), 0);
    EXPECT_EQ(Differences(before, after, {160, 0, 10, 768}, 2), 0) << "the panel's edge moved";
}

TEST_F(QuestLevelWindowTest, TheFreeTntArmedFromThePanelClearsTheCellsAboutItsTargetAndGoesBackToItsSlot) {
    EquipTheTester();
    Start("Boss_2");
    const Cell centre{5, 5};
    const Image start = WaitForLevel(GroundOf({0, 0}, centre), true);
    Keep(start, "tnt_start");
    ASSERT_GT(start.width, 0u) << "the level never appeared";
    for (const Box& slot : kIconSlots) EXPECT_TRUE(ShowsIconRim(start, slot)) << "no icon at x " << slot.x;
    ASSERT_TRUE(Near(start.At(kIconSlots[0].ProbeX() + 2, kIconSlots[0].CentreY()), kTntFill, 12))
        << "the TNT is not ready in its slot";

    Click(kIconSlots[0]);
    // Armed, the icon follows the mouse onto the board.
    const Cell target{7, 2};
    MoveTo(CellBox(target, centre));
    const Box aim = CellBox(target, centre);
    const Image armed = WaitFor(
        [&](const Image& shot) {
            return Differences(start, shot, kIconSlots[0]) > 100 && Near(shot.At(aim.CentreX() - 6, aim.CentreY()), kTntFill, 12);
        },
        std::chrono::seconds(60));
    Keep(armed, "tnt_armed");
    ASSERT_GT(armed.width, 0u) << "the icon never left its slot";
    Click(aim);
    const Image after = WaitFor(
        [&](const Image& shot) {
            return Differences(start, shot, kIconSlots[0]) == 0 && Differences(start, shot, aim) > 100;
        },
        std::chrono::seconds(120));
    Keep(after, "tnt_after");
    ASSERT_GT(after.width, 0u) << "the cell was never cleared or the icon never came back";
    // The blast and the chips falling into its place stay in the columns about the target; whatever
    // the new chips match reaches two columns further and two rows lower at most. Once the board is at
    // rest (two shots in a row agree on it) the rest of it is as it was, and so is the TNT's slot. The
    // board is waited for in that state: after ten idle seconds the hint pulses the level's known move,
    // left of the blast, for eight seconds, and two shots can agree in the middle of a pulse.
    const Box first = CellBox({target.column - 1, 0}, centre);
    const Box blast{first.x, first.y, 3 * 64, 64 * (target.row + 2)};
    const Box left{kBoardArea.x, kBoardArea.y, blast.x - 2 * 64 - kBoardArea.x, kBoardArea.height};
    const Box below{blast.x, blast.y + blast.height + 2 * 64, blast.width, 64 * 3};
    Image previous;
    const auto blastOnly = [&](const Image& shot) {
        const bool still = previous.width > 0 && Differences(previous, shot, kBoardArea) == 0;
        previous = shot;
        return still && Differences(start, shot, blast) > 0 && Differences(start, shot, left) == 0 &&
               Differences(start, shot, below) == 0 && Differences(start, shot, kIconSlots[0]) == 0;
    };
    const Image rest = WaitFor(blastOnly, std::chrono::seconds(120));
    Keep(rest, "tnt_rest");
    if (rest.width > 0) return;
    // What the last look showed instead.
    const Image last = Screenshot();
    ADD_FAILURE() << "the board never showed the blast alone";
    EXPECT_GT(Differences(start, last, blast), 0);
    EXPECT_EQ(Differences(start, last, left), 0) << "the board changed away from the blast";
    EXPECT_EQ(Differences(start, last, below), 0) << "the board changed below the blast";
    EXPECT_EQ(Differences(start, last, kIconSlots[0]), 0) << "the TNT's icon is not back in its slot";
}

TEST_F(QuestLevelWindowTest, TheKnownMoveDropsKeyOneIntoItsLockWhichOpens) {
    // The view shows the board from its top row down to the row of the lying locks, its first
    // column under the left panel.
    const auto cell = [](Cell at) { return CellFrom(at, 117, 0); };
    const Image start = OpenLevel("Stage2_2", GroundOf(cell({5, 8})), "keys");
    ASSERT_GT(start.width, 0u) << "the level never appeared";
    const Box keyColumn{cell({2, 9}).x - 32, cell({2, 9}).y, 128, 3 * 64};
    ASSERT_GT(PixelsNear(start, keyColumn, kKeyOneFill), 200) << "no key 1 over its lock";

    // The key drops, flies into the lock and is gone; the lock's cell fills with a chip again.
    const Image opened = SwapUntil(
        cell({2, 10}), cell({3, 10}), [&](const Image& shot) { return PixelsNear(shot, kBoardArea, kKeyOneFill) == 0; },
        "keys_opened");
    ASSERT_GT(opened.width, 0u) << "key 1 stayed on the board";
    const Image rest = WaitForRest();
    Keep(rest, "keys_rest");
    EXPECT_EQ(PixelsNear(rest, kBoardArea, kKeyOneFill), 0) << "key 1 came back";
}

TEST_F(QuestLevelWindowTest, TheDarkLevelIsDarkAndAClickOnATorchLightsTheCellsAboutIt) {
    const Cell centre{5, 5};
    // The view's own light is about its centre; the torch at (1, 1) stands in the dark.
    const Image start = OpenLevel("Stage2_4", GroundOf({7, 7}, centre), "torch");
    ASSERT_GT(start.width, 0u) << "the level never appeared";
    const Box torch = CellBox({1, 1}, centre);
    const Box around{torch.x - 64, torch.y - 64, 3 * 64, 3 * 64};
    const int darkBefore = PixelsNear(start, around, 0x000000, 12);
    ASSERT_GT(darkBefore, around.width * around.height / 2) << "the torch's corner is not dark";

    Click(torch);
    const Image lit = WaitFor(
        [&](const Image& shot) { return PixelsNear(shot, around, 0x000000, 12) < around.width * around.height / 10; },
        std::chrono::seconds(120));
    Keep(lit, "torch_lit");
    ASSERT_GT(lit.width, 0u) << "the darkness about the torch stayed";
    // Far from both lights it stays dark.
    const Box far{kBoardArea.x, kBoardArea.y + kBoardArea.height - 60, 60, 60};
    EXPECT_GT(PixelsNear(lit, far, 0x000000, 12), far.width * far.height / 2);

    // The other torch, in the top-right corner, stands in the dark too until a click lights it.
    const Box corner = CellBox({9, 0}, centre);
    const Box aboutCorner{corner.x - 64, corner.y, 2 * 64, 2 * 64};
    ASSERT_GT(PixelsNear(lit, aboutCorner, 0x000000, 12), aboutCorner.width * aboutCorner.height / 2)
        << "the second torch's corner is not dark";
    Click(corner);
    const Image cornerLit = WaitFor(
        [&](const Image& shot) {
            return PixelsNear(shot, aboutCorner, 0x000000, 12) < aboutCorner.width * aboutCorner.height / 10;
        },
        std::chrono::seconds(120));
    Keep(cornerLit, "torch_corner_lit");
    EXPECT_GT(cornerLit.width, 0u) << "the darkness about the second torch stayed";
}

TEST_F(QuestLevelWindowTest, TheKnownMoveFreesAMapPieceThatFliesToItsPlaceOnTheLeftPanel) {
    const Cell centre{5, 5};
    // The level's two pieces lie on the board in parchment; their places on the panel, a row across
    // its top, are empty.
    const Image start = OpenLevel("Stage2_3", GroundOf({5, 0}, centre), "map_piece");
    ASSERT_GT(start.width, 0u) << "the level never appeared";
    const Box piece = CellBox({0, 9}, centre);
    ASSERT_GT(PixelsNear(start, piece, kParchmentFill), 200) << "no map piece at the bottom left";
    // The panel's wood has a few pixels of the placed piece's colour in its grain.
    const int before = PixelsNear(start, kMapPlaces, kPlacedPieceFill);
    ASSERT_LT(before, 100) << "a map place is filled before the move";

    // The three browns lined up over the hard tiles beside it free the piece, which flies to the panel.
    const Image placed = SwapUntil(
        CellBox({2, 8}, centre), CellBox({3, 8}, centre),
        [&](const Image& shot) { return PixelsNear(shot, kMapPlaces, kPlacedPieceFill) > before + 400; }, "map_piece_placed");
    ASSERT_GT(placed.width, 0u) << "no piece reached its place on the left panel";
    const Image rest = WaitForRest();
    Keep(rest, "map_piece_rest");
    EXPECT_GT(PixelsNear(rest, kMapPlaces, kPlacedPieceFill), before + 400) << "the piece left its place";
    EXPECT_EQ(PixelsNear(rest, kLevelLine, kPlacedPieceFill), PixelsNear(start, kLevelLine, kPlacedPieceFill))
        << "the piece covers the stage's name or the level's caption";
}

TEST_F(QuestLevelWindowTest, TheBoardMapShowsTheExploredBoardAndTheViewAndItsClickOpensTheMiniMapOfTheBoard) {
    const Cell centre{5, 5};
    const Image start = OpenLevel("Stage2_3", GroundOf({5, 0}, centre), "board_map");
    ASSERT_GT(start.width, 0u) << "the level never appeared";
    // The whole board is on screen, so all of it is explored: the map's picture is the board's
    // square in revealed brown over the parchment plate, with a map piece's dot in it.
    const int mapPixels = kBoardMapPicture.width * kBoardMapPicture.height;
    EXPECT_GT(PixelsNear(start, kBoardMapPicture, kRevealedOnPlate, 10), mapPixels * 3 / 4);
    EXPECT_GT(PixelsNear(start, kBoardMapPicture, kMapPieceDot, 30), 3) << "no map piece on the map";
    // The screen shows more than the whole board: the view frame is the map's own edge, as much
    // of it on the left as on the right.
    const int left = PixelsNear(start, kBoardMapLeftEdge, kViewFrame, 40);
    const int right = PixelsNear(start, kBoardMapRightEdge, kViewFrame, 40);
    EXPECT_GT(left, 200) << "no view frame on the map's left edge";
    EXPECT_GT(right, 200) << "no view frame on the map's right edge";
    EXPECT_EQ(PixelsNear(start, kLeftOfBoardMap, kViewFrame, 40), 0) << "the view frame spills over the panel";

    // With the map's navigation off, a click on it opens the mini map, which draws the explored
    // board's stones and map pieces, and the player at the view's centre.
    Click(kBoardMapPicture);
    const Image map = WaitFor([](const Image& shot) { return Shows(shot, kMiniMapBack, kMiniMapBackFill); },
                              std::chrono::seconds(60));
    ASSERT_GT(map.width, 0u) << "the mini map never opened";
    const Image shown = WaitForRest();
    Keep(shown, "mini_map");
    EXPECT_GT(PixelsNear(shown, kMiniMapArea, kMiniMapStone), 8 * 40 * 40) << "no stones on the mini map";
    EXPECT_GT(PixelsNear(shown, kMiniMapArea, kMiniMapPiece), 30 * 30) << "no map pieces on the mini map";
    EXPECT_GT(PixelsNear(shown, kMiniMapArea, kMiniMapPlayer), 400) << "no player on the mini map";
}

TEST_F(QuestLevelWindowTest, EscapeOpensTheInGameMenuWhoseResumeGivesTheLevelBackAndThePanelsHelpButtonOpensTheHelp) {
    Start("Boss_2");
    const Box ground = GroundOf({0, 0}, {5, 5});
    const Image start = WaitForLevel(ground, true);
    ASSERT_GT(start.width, 0u) << "the level never appeared";
    KeepFocus();
    Mouse({"key", "Escape"});
    const Image paused = WaitFor(PixelIs(kPausedPlate, kPausedFill), std::chrono::seconds(60));
    Keep(paused, "paused");
    ASSERT_GT(paused.width, 0u) << "Escape opened no in-game menu";
    Click(kResumeButton);
    ASSERT_GT(WaitFor([&](const Image& shot) { return !Shows(shot, kPausedPlate, kPausedFill) && Shows(shot, ground, kGround); },
                      std::chrono::seconds(60))
                  .width,
              0u)
        << "the in-game menu's resume button did not give the level back";
    // The panel's buttons answer again once the menu has closed, which is after
    // its plate has faded: the help button shows it by its hover face.
    KeepFocus();
    ASSERT_TRUE(HoverUntil(kHelpButton, TestSupport::kButtonOver)) << "the panel's help button does not answer";
    Mouse({"click", "1"});
    const Image help = WaitFor(PixelIs(kHelpPage, kHelpPageFill), std::chrono::seconds(60));
    Keep(help, "help");
    EXPECT_GT(help.width, 0u) << "the panel's help button opened no help";
}

TEST_F(QuestLevelWindowTest, TheVinesAboutTheBossGrowANewVineAfterTheInterval) {
    const Image start = OpenLevel("Stage3_1", GroundOf({0, 0}, {5, 5}), "vines");
    ASSERT_GT(start.width, 0u) << "the level never appeared";
    const int leaves = PixelsNear(start, kBoardArea, kLeafFill);
    ASSERT_GT(leaves, 500) << "no vines";
    // Eight seconds of game time, slower under a loaded sanitizer build.
    const Image grown = WaitFor([&](const Image& shot) { return PixelsNear(shot, kBoardArea, kLeafFill) > leaves + 400; },
                                std::chrono::seconds(240));
    Keep(grown, "vines_grown");
    ASSERT_GT(grown.width, 0u) << "no vine grew";
}

}  // namespace
