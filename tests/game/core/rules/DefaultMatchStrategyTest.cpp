// The default match rules on boards drawn from letters: matches and the
// special chips large matches make, what each special chip clears, the
// wild and match-all chips, clearing, gravity and refill, the kinds of new
// chips, the search for a possible move, hints and the board without moves.

#include "game/core/board/DefaultMatchStrategy.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/base/Random.h"
#include "engine/scene/SceneTestSupport.h"
#include "game/core/rules/RulesTestSupport.h"

namespace RulesTest {
namespace {

// Rows that alternate c and d, so they match nothing.
std::string Stripe(size_t width, bool odd) {
    std::string text;
    // A width of 4 gives "cdcd", or "dcdc" when odd. Even and odd stripes above and below a row
    // put different letters over each other.
    for (size_t i = 0; i < width; ++i) text += (i + (odd ? 1 : 0)) % 2 ? 'd' : 'c';
    return text;
}

// The result follows the order of this list and not the order in which attributes were added.
// Wild, multiplier and hit marks are not in the list, so they never appear in the result.
std::vector<ChipAttribute> SpecialsOf(const CChipBase& chip) {
    std::vector<ChipAttribute> found;
    for (ChipAttribute attribute : {kAttrExplosive, kAttrCrossfire, kAttrMatchAll, kAttrExplosiveLarge,
                                    kAttrExplosiveFourWay, kAttrLineBlastHorizontal, kAttrLineBlastVertical}) {
        if (chip.HasAttribute(attribute)) found.push_back(attribute);
    }
    return found;
}

// Holds one board with its rules and a recorder that hears the board's events. The helpers go
// through the fixture on each call, so a test may put other rules into it and the helpers use them
// from then on. Build has to run before Board or Cell is used.
class DefaultMatchStrategyTest : public testing::Test {
protected:
    CMatchBoard& Build(const std::vector<std::string>& rows) { return fixture.Build(rows, {recorder}); }
    CDefaultMatchStrategy& Rules() { return *fixture.rules; }
    CMatchBoard& Board() { return *fixture.board; }
    THolder<CCellBase> Cell(int32_t column, int32_t row) { return fixture.Cell(column, row); }
    // The search is not a pure query: it also turns chips into special chips and marks them, which
    // several tests check after this call.
    CellList Matches() {
        CellList matches;
        Rules().FindMatches(Board(), matches);
        return matches;
    }
    size_t Count(int32_t property) const {
        // The space at the end keeps property 1 from also counting events of property 12. Events
        // pile up over the whole test unless it clears them.
        const std::string prefix = "Property " + std::to_string(property) + " ";
        size_t count = 0;
        for (const std::string& event : recorder->events) count += event.starts_with(prefix) ? 1 : 0;
        return count;
    }

    RulesBoard fixture;
    THolder<BoardTest::RecordingStrategy> recorder{new BoardTest::RecordingStrategy};
};

// --- Matches and the special chips they make ---

TEST_F(DefaultMatchStrategyTest, FourInARowListTheThirdCellFirstAndLeaveALargeExplosiveThere) {
    Build({"cdcdcd", "aaaabc", "dcdcdc"});
    // Special chips are made for a swap or a cascade but not while the board is loading, so the
    // kind of move has to be set first.
    Board().SetMoveKind(kMoveSwap);
    CellList matches;
    Rules().ClearMatches(Board(), matches);
    EXPECT_EQ(Cells(matches), "(2,1) (1,1) (0,1) (3,1)");
    const THolder<CChipBase> special = Cell(2, 1)->object;
    ASSERT_TRUE(special);
    EXPECT_TRUE(special->HasAttribute(kAttrExplosiveLarge));
    // FindMatches alone leaves the mark for this clear; by the end of ClearMatches it has become
    // the mark for the last clear.
    EXPECT_TRUE(special->HasAttribute(kAttrSpecialInLastClear));
    EXPECT_FALSE(special->HasAttribute(kAttrSpecialInThisClear));
    fixture.RunActions(4);
    // The four matched cells are columns 0 to 3. Three are emptied, and the special chip, drawn as
    // a capital letter, outlives the clear it was made in.
    EXPECT_EQ(fixture.Rows()[1], "..A.bc");
    EXPECT_EQ(Cell(2, 1)->object, special);
}

TEST_F(DefaultMatchStrategyTest, LargeMatchesMakeTheSpecialChipOfTheirSizeAndShape) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int32_t moveKind;
        TPoint<int32_t> cell;  // where the special chip stands
        ChipAttribute special;  // kAttrWild: none anywhere
    };
    // Puts the row under test between two stripes that match nothing, so a match can only come
    // from the middle row.
    auto row = [](const std::string& middle) {
        return std::vector<std::string>{Stripe(middle.size(), false), middle, Stripe(middle.size(), true)};
    };
    // The size picks the chip: 4 gives the large explosive, 5 in a line the blast along that line,
    // 5 in an L the four-way explosive, 6 the crossfire, 7 and 14 the match-all chip, and 15 none.
    // In a line it stands at the third cell, as at (1,2) for the column whose first five rows hold
    // a. The same four a's make no special chip on loading or on a Frenzy bonus.
    const Case cases[] = {
        {"five in a row", row("aaaaabcb"), kMoveSwap, {2, 1}, kAttrLineBlastHorizontal},
        {"five in a column", {"cad", "dac", "cad", "dac", "cad", "dbc", "cad", "dbc"}, kMoveSwap, {1, 2},
         kAttrLineBlastVertical},
        {"five in an L", {"aaacdc", "adcdcd", "acdcdc", "dcdcdc"}, kMoveSwap, {2, 0}, kAttrExplosiveFourWay},
        {"six", row("aaaaaabc"), kMoveSwap, {2, 1}, kAttrCrossfire},
        {"seven", row("aaaaaaabc"), kMoveSwap, {2, 1}, kAttrMatchAll},
        {"fourteen", row(std::string(14, 'a') + "b"), kMoveSwap, {2, 1}, kAttrMatchAll},
        {"fifteen", row(std::string(15, 'a') + "b"), kMoveSwap, {0, 0}, kAttrWild},
        {"four on loading", row("aaaabc"), kMoveNone, {0, 0}, kAttrWild},
        {"four on a Frenzy bonus", row("aaaabc"), kMoveClockOut, {0, 0}, kAttrWild},
        {"four in a cascade", row("aaaabc"), kMoveChipsMoved, {2, 1}, kAttrExplosiveLarge},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Build(test.rows);
        Board().SetMoveKind(test.moveKind);
        Matches();
        // Each cell is checked, so a second special chip or one in the wrong place fails as well.
        for (const THolder<CCellBase>& cell : Board().GetCells()) {
            const bool expected = test.special != kAttrWild && cell->column == test.cell.x && cell->row == test.cell.y;
            const std::vector<ChipAttribute> specials = SpecialsOf(*cell->object);
            if (expected) {
                EXPECT_EQ(specials, std::vector<ChipAttribute>{test.special});
                EXPECT_TRUE(cell->object->HasAttribute(kAttrSpecialInThisClear));
            } else {
                EXPECT_TRUE(specials.empty()) << cell->column << "," << cell->row;
            }
        }
    }
}

TEST_F(DefaultMatchStrategyTest, SpecialChipsTheRulesMakeAreDrawnInTheEffectLayer) {
    // The layer a chip's movie is drawn in: the parent of its kind's container.
    const auto layerOf = [](const CChipBase& chip) {
        const TarnEngine::Instance_Movie* movie = chip.movie.Get();
        const TarnEngine::Instance_Movie* container = movie ? movie->GetParent().Get() : nullptr;
        return container ? container->GetParent().Get() : nullptr;
    };
    Build({"cdcdcd", "aaaabc", "dcdcdc"});
    Board().SetMoveKind(kMoveSwap);
    Matches();
    ASSERT_TRUE(Cell(2, 1)->object->HasAttribute(kAttrExplosiveLarge));
    EXPECT_EQ(layerOf(*Cell(2, 1)->object), Board().GetEffectMovie().Get());
    // A plain chip stays in the board movie.
    EXPECT_EQ(layerOf(*Cell(0, 0)->object), Board().GetBoardMovie().Get());

    // With this property at 2 the next chip created is a multiplier, which gives a second kind of
    // chip to check without a match.
    Board().SetProperty(BoardProperty::ChipMultiplier, 0, 2.0f);
    const THolder<CChipBase> multiplier = Rules().CreateChip(Board());
    ASSERT_TRUE(multiplier->HasAttribute(kAttrMultiplier));
    EXPECT_EQ(layerOf(*multiplier), Board().GetEffectMovie().Get());
}

TEST_F(DefaultMatchStrategyTest, AWildChipMatchesOnlyWhenTheChipsOnBothSidesMatchEachOther) {
    struct Case {
        const char* middle;
        const char* matched;
    };
    // Between a and b the wild chip joins neither. Between two a's it completes three. Beside a
    // pair of a's it also completes three, even though its other neighbour is c.
    const Case cases[] = {{"cawbc", ""}, {"cawac", "(3,1) (2,1) (1,1)"}, {"cwaac", "(3,1) (2,1) (1,1)"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.middle);
        Build({"dcdcd", test.middle, "cdcdc"});
        EXPECT_EQ(Cells(Matches()), test.matched);
    }
}

// Rules derived from the defaults that replace the settling or the matching
// of cells are asked by the match search, not the defaults' own reading.
TEST_F(DefaultMatchStrategyTest, TheMatchSearchAsksDerivedRulesWhetherCellsSettleAndMatch) {
    struct HeldColumn : CDefaultMatchStrategy {
        // Column 1 never settles here. The row "aaaec" needs that column for its three a's, so no
        // match can be left.
        bool IsCellSettled(CMatchBoard& board, const THolder<CCellBase>& cell) override {
            return cell && cell->column != 1 && CDefaultMatchStrategy::IsCellSettled(board, cell);
        }
    };
    struct NeighbourKinds : CDefaultMatchStrategy {
        // a and b match each other, every other kind only itself.
        bool ChipsMatch(const THolder<CCellBase>& first, const THolder<CCellBase>& second) override {
            auto group = [](const THolder<CCellBase>& cell) {
                const int32_t kind = cell->object->kind;
                return kind == KindOf('b') ? KindOf('a') : kind;
            };
            return first && second && first->object && second->object && group(first) == group(second);
        }
    };
    struct Case {
        THolder<CDefaultMatchStrategy> rules;
        const char* middle;
        const char* matched;
    };
    // Each row appears once with the default rules and once with derived ones, and the answers
    // differ. A search that read cells on its own would give the same answer for both.
    const Case cases[] = {{new CDefaultMatchStrategy, "aaaec", "(2,1) (1,1) (0,1)"},
                          {new HeldColumn, "aaaec", ""},
                          {new CDefaultMatchStrategy, "abaec", ""},
                          {new NeighbourKinds, "abaec", "(2,1) (1,1) (0,1)"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.middle);
        // The rules are exchanged before Build, and Rules() hands out the new ones for the search
        // below.
        fixture.rules = test.rules;
        Build({"dcdcd", test.middle, "cdcdc"});
        EXPECT_EQ(Cells(Matches()), test.matched);
    }
}

TEST_F(DefaultMatchStrategyTest, ASwappedMatchAllChipClearsItsTargetKindStrictlyInsideTheWindow) {
    Build({"acdcda", "dacdcd", "cdbadc", "dcdcad", "cdcdca", "dadcdc"});
    Cell(2, 2)->object->CreateMovie(Board(), kAttrMatchAll);
    // CanSwap does more than answer: it also gives the match-all chip its target, the kind of the
    // chip it is swapped with, here a.
    ASSERT_TRUE(Rules().CanSwap(Board(), Cell(2, 2), Cell(3, 2)));
    EXPECT_EQ(Cell(2, 2)->object->targetKind, KindOf('a'));
    const int32_t before = fixture.Counter(9);
    // The a's at (0,0), (5,0), (5,4) and (1,5) stand on the border of the 6 by 6 board and are
    // left alone. Those at (1,1), (3,2) and (4,3) are cleared along with the chip itself.
    EXPECT_EQ(Cells(Matches()), "(2,2) (1,1) (3,2) (4,3)");
    EXPECT_EQ(fixture.Counter(9), before + 1);
    EXPECT_TRUE(Cell(1, 1)->object->HasAttribute(kAttrHitByMatchAll));
}

TEST_F(DefaultMatchStrategyTest, TwoSwappedMatchAllChipsClearOneKindChosenForBoth) {
    Build({"cdcd", "dcdc", "cdcd", "dcdc"});
    for (const TPoint<int32_t>& at : {TPoint<int32_t>{1, 1}, TPoint<int32_t>{2, 1}}) {
        Cell(at.x, at.y)->object->CreateMovie(Board(), kAttrMatchAll);
    }
    ASSERT_TRUE(Rules().CanSwap(Board(), Cell(1, 1), Cell(2, 1)));
    const int32_t kind = Cell(1, 1)->object->targetKind;
    EXPECT_EQ(Cell(2, 1)->object->targetKind, kind);
    // The shared kind may be any of a to e, though the board holds only c and d, so the test
    // cannot name one.
    EXPECT_NE(std::string("abcde").find(LetterOf(kind)), std::string::npos);
}

TEST_F(DefaultMatchStrategyTest, SwapsNeedTwoSelectableNeighboursOnAnIdleBoard) {
    Build({"abc", "cab", "bca"});
    EXPECT_TRUE(Rules().CanSwap(Board(), Cell(0, 0), Cell(1, 0)));
    EXPECT_FALSE(Rules().CanSwap(Board(), Cell(0, 0), Cell(1, 1)));
    EXPECT_FALSE(Rules().CanSwap(Board(), Cell(0, 0), Cell(2, 0)));
    // The pair that was accepted above is refused as soon as a move is under way.
    Board().SetMoveKind(kMoveChipsMoved);
    EXPECT_FALSE(Rules().CanSwap(Board(), Cell(0, 0), Cell(1, 0)));
}

// --- What each special chip clears ---

TEST_F(DefaultMatchStrategyTest, EachSpecialChipHitsItsCellsInOrderAndCountsItsUse) {
    struct Case {
        const char* name;
        ChipAttribute special;
        TPoint<int32_t> at;
        const char* hit;
        ChipAttribute mark;
        int32_t counter;
    };
    // The cells are compared in the order they are listed. The plain explosive goes round its
    // centre from the upper left. The four-way one takes the 12 cells at most two steps away,
    // column by column. On this 6 by 6 board the row blast leaves out columns 0 and 5 and the
    // column blast rows 0 and 5. The crossfire does reach column 0, and from the top row it hits
    // only the column below it. The crossfire has a counter of its own, 8.
    const Case cases[] = {
        {"explosive", kAttrExplosive, {2, 2}, "(1,1) (2,1) (3,1) (3,2) (3,3) (2,3) (1,3) (1,2)", kAttrHitByExplosive, 11},
        {"large explosive", kAttrExplosiveLarge, {2, 2}, "(1,2) (2,1) (2,3) (3,2)", kAttrHitByExplosiveLarge, 11},
        {"four-way explosive", kAttrExplosiveFourWay, {2, 2},
         "(0,2) (1,1) (1,2) (1,3) (2,0) (2,1) (2,3) (2,4) (3,1) (3,2) (3,3) (4,2)", kAttrHitByExplosiveFourWay, 11},
        {"row blast", kAttrLineBlastHorizontal, {2, 2}, "(1,2) (3,2) (4,2)", kAttrHitByLineBlastHorizontal, 11},
        {"column blast", kAttrLineBlastVertical, {2, 2}, "(2,1) (2,3) (2,4)", kAttrHitByLineBlastVertical, 11},
        {"crossfire", kAttrCrossfire, {2, 2}, "(2,1) (0,2) (1,2) (3,2) (4,2) (2,3) (2,4)", kAttrHitByCrossfire, 8},
        {"crossfire in the top row", kAttrCrossfire, {2, 0}, "(2,1) (2,2) (2,3) (2,4)", kAttrHitByCrossfire, 8},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Build({"abcdea", "bcdeab", "cdeabc", "deabcd", "eabcde", "abcdea"});
        Cell(test.at.x, test.at.y)->object->AddAttribute(test.special);
        const int32_t before = fixture.Counter(test.counter);
        // The list starts with the special chip's own cell, and the cells it hits are appended.
        // Taking the first entry off leaves only the hits.
        CellList cells{Cell(test.at.x, test.at.y)};
        Rules().ApplySpecialChips(Board(), cells);
        cells.erase(cells.begin());
        EXPECT_EQ(Cells(cells), test.hit);
        EXPECT_EQ(fixture.Counter(test.counter), before + 1);
        for (const THolder<CCellBase>& cell : cells) {
            EXPECT_TRUE(cell->object->HasAttribute(kAttrHitBySpecial));
            EXPECT_TRUE(cell->object->HasAttribute(test.mark));
        }
    }
}

TEST_F(DefaultMatchStrategyTest, AnExplosiveSetsOffTheSpecialChipItReachesAndEveryCellIsListedOnce) {
    Build({"abcdeab", "bcdeabc", "cdeabcd", "dcaaacd", "eabcdea", "abcdeab", "bcdeabc"});
    // This chip is the middle of the three a's in row 3, so the match sets it off. Its square
    // reaches (4,2), where the second explosive stands.
    Cell(3, 3)->object->AddAttribute(kAttrExplosive);
    Cell(4, 2)->object->AddAttribute(kAttrExplosive);
    const int32_t before = fixture.Counter(11);
    const CellList matches = Matches();
    std::set<std::pair<int32_t, int32_t>> expected;
    // Two squares of 9 cells share the four in columns 3 and 4 of rows 2 and 3, which makes 18 - 4
    // = 14 cells.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            expected.insert({3 + dx, 3 + dy});
            expected.insert({4 + dx, 2 + dy});
        }
    }
    std::set<std::pair<int32_t, int32_t>> listed;
    for (const THolder<CCellBase>& cell : matches) listed.insert({cell->column, cell->row});
    // A set drops duplicates, so equal sizes prove that no cell was listed twice.
    EXPECT_EQ(listed.size(), matches.size());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(fixture.Counter(11), before + 2);
}

// --- Clearing, tiles that hold their chip, gravity and refill ---

TEST_F(DefaultMatchStrategyTest, AChipOnAHoldingTileIsNeitherSelectedNorMovedAndLeavesTheListWhenMatched) {
    Build({"cdcdc", "aaabd", ".cdcd", "dcdcb"});
    Cell(1, 1)->tiles.back()->AddAttribute(kAttrNotSwappable);
    EXPECT_FALSE(Rules().CanSelect(Board(), Cell(1, 1)));
    EXPECT_TRUE(Rules().IsCellSettled(Board(), Cell(1, 1)));
    // The cell under (0,1) is empty, so its chip could still fall. The chip on the holding tile
    // counts as settled.
    EXPECT_FALSE(Rules().IsCellSettled(Board(), Cell(0, 1)));
    // Closing the gap lets the chip above it settle, and only then can the three a's match.
    Cell(0, 2)->SetObject(fixture.Chip('e'));
    Board().SetMoveKind(kMoveChipsMoved);
    CellList matches;
    Rules().ClearMatches(Board(), matches);
    EXPECT_EQ(Cells(matches), "(2,1) (0,1)");
    fixture.RunActions(4);
    // The held chip was missing from the list but is cleared all the same, so the list cannot
    // serve as a record of the chips removed.
    EXPECT_FALSE(Cell(1, 1)->object);
}

TEST_F(DefaultMatchStrategyTest, ChipsFallStraightToTheEndOfTheirRunThenSlideDiagonallyAndReportTheFall) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> below;  // the rows under row 0, which the refill changes
    };
    // In the first case c drops one row and a follows it, b falls three rows to the bottom, and d
    // falls one. In the second the right column is empty: d slides to (2,2), b to (2,1), and a
    // into the place d left, while c, e and f stay.
    const Case cases[] = {
        // A chip that has just fallen is busy sliding in and does not slide on.
        {"straight", {"ab#", "c.#", "..d", "#.."}, {"a.#", "c..", "#bd"}},
        {"diagonal", {"ab.", "cd.", "ef."}, {"cab", "efd"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The recorder is shared by both cases, so without this the second would also count the
        // first one's report.
        recorder->events.clear();
        Build(test.rows);
        CellList matches;
        Rules().ResolveMatches(Board(), matches);
        const std::vector<std::string> rows = fixture.Rows();
        // Row 0 is left out because the refill puts chips of changing kinds there.
        EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.end()), test.below);
        // The fall is reported once for the whole step, however many chips moved.
        EXPECT_EQ(Count(BoardProperty::ChipsFell), 1u);
    }
}

TEST_F(DefaultMatchStrategyTest, RefillFillsRowZeroAndCellsBelowACellWithoutGround) {
    // The cell without ground at (1,1) lets nothing fall through, so (1,2) below it gets a new
    // chip of its own. Its neighbours (0,2) and (2,2) have ground above them and stay empty.
    Build({".ab.", "c#da", "...b", "...."});
    Rules().Refill(Board());
    const std::vector<std::string> rows = fixture.Rows();
    EXPECT_NE(rows[0][0], '.');
    EXPECT_EQ(rows[0][3], '.');  // the window's right edge is not refilled
    EXPECT_NE(rows[2][1], '.');
    EXPECT_EQ(rows[2][0], '.');
    EXPECT_EQ(rows[2][2], '.');
    EXPECT_EQ(rows[3], "....");  // nor its bottom edge
}

// --- The kinds of new chips ---

TEST_F(DefaultMatchStrategyTest, PickChipKindComparesOnlyTheNeighboursFromColumnAndRowTwoOn) {
    Build({"cdcdc", "dcdcd", "cdcdc", "dcdcd", "cdcdc", "bacdc"});
    // With two kinds to choose from, ruling out one leaves a single answer. If the second
    // neighbour were compared too, both kinds would be ruled out.
    fixture.world.game.GetCurrentProfile().chipKinds = {2, 3};
    // (1, 5): left is b, above a; only the cell above is compared.
    Board().GetCell(1, 4)->SetObject(fixture.Chip('a'));
    Board().GetCell(0, 5)->SetObject(fixture.Chip('b'));
    // (2, 1): left is a, above b; only the cell to the left is compared.
    Board().GetCell(1, 1)->SetObject(fixture.Chip('a'));
    Board().GetCell(2, 0)->SetObject(fixture.Chip('b'));
    // A pick that ignored the neighbour could still give b by luck, so the check is repeated with
    // 20 seeds.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        TarnEngine::GetThreadRandom().Seed(seed);
        EXPECT_EQ(Rules().PickChipKind(Board(), 1, 5), KindOf('b'));
        EXPECT_EQ(Rules().PickChipKind(Board(), 2, 1), KindOf('b'));
    }
}

TEST_F(DefaultMatchStrategyTest, APlayerWithoutChipKindsGetsKindZero) {
    Build({"ab"});
    fixture.world.game.GetCurrentProfile().chipKinds.clear();
    EXPECT_EQ(Rules().RandomChipKind(Board()), 0);
}

// --- Possible moves ---

TEST_F(DefaultMatchStrategyTest, FindPossibleMoveWalksItsOffsetTable) {
    struct Case {
        const char* name;
        std::vector<TPoint<int32_t>> chips;  // cells given kind f
        const char* moves;
    };
    // Two chips of kind f form a pair or leave a gap, and a third can be moved in to complete
    // three. For a pair the cell to fill is listed first and the chip second; for a gap it is the
    // other way round. With chips both above and below a row gap only the one below is offered,
    // and the column gap they form themselves adds the move from (2,3).
    const Case cases[] = {
        {"none", {}, ""},
        {"row pair, left two away", {{3, 3}, {4, 3}, {1, 3}}, "(2,3) (1,3)"},
        {"row pair, left up", {{3, 3}, {4, 3}, {2, 2}}, "(2,3) (2,2)"},
        {"row pair, left down", {{3, 3}, {4, 3}, {2, 4}}, "(2,3) (2,4)"},
        {"row pair, right up", {{3, 3}, {4, 3}, {5, 2}}, "(5,3) (5,2)"},
        {"row pair, right down", {{3, 3}, {4, 3}, {5, 4}}, "(5,3) (5,4)"},
        {"row pair, right two away", {{3, 3}, {4, 3}, {6, 3}}, "(5,3) (6,3)"},
        {"row gap from above", {{2, 3}, {4, 3}, {3, 2}}, "(3,2) (3,3)"},
        {"row gap, the cell below wins", {{2, 3}, {4, 3}, {3, 2}, {3, 4}}, "(3,4) (3,3) (2,3) (3,3)"},
        {"column pair, above", {{3, 3}, {3, 4}, {3, 1}}, "(3,2) (3,1)"},
        {"column pair, below right", {{3, 2}, {3, 3}, {4, 4}}, "(3,4) (4,4)"},
        {"column gap", {{3, 2}, {3, 4}, {4, 3}}, "(4,3) (3,3)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // This grid offers no move by itself, as the first case confirms, so any move found comes
        // from the f chips placed on it.
        Build(NoMoveGrid(8, 8));
        for (const TPoint<int32_t>& at : test.chips) {
            Cell(at.x, at.y)->SetObject(fixture.Chip('f'));
        }
        CellList moves;
        Rules().FindPossibleMove(Board(), moves);
        EXPECT_EQ(Cells(moves), test.moves);
    }
}

TEST_F(DefaultMatchStrategyTest, AMoveWithACellThatCannotBeSelectedIsNotOffered) {
    Build(NoMoveGrid(8, 8));
    for (const TPoint<int32_t>& at : {TPoint<int32_t>{3, 3}, TPoint<int32_t>{4, 3}, TPoint<int32_t>{1, 3}}) {
        Cell(at.x, at.y)->SetObject(fixture.Chip('f'));
    }
    // These are the chips of the case "row pair, left two away", where a move is found. Fixing the
    // one that would have to move takes that move away.
    Cell(1, 3)->object->AddAttribute(kAttrNotSwappable);
    CellList moves;
    Rules().FindPossibleMove(Board(), moves);
    EXPECT_TRUE(moves.empty());
}

// --- Hints and the board without moves ---

TEST_F(DefaultMatchStrategyTest, TheMovesAreSearchedAfterFiveSecondsAndHintedAfterTen) {
    Build(NoMoveGrid(8, 8));
    fixture.world.Import(TarnEngine::Testing::MovieXml("HightLightAnim", 1, 30, ""));
    for (const TPoint<int32_t>& at : {TPoint<int32_t>{3, 3}, TPoint<int32_t>{4, 3}, TPoint<int32_t>{1, 3}}) {
        Cell(at.x, at.y)->SetObject(fixture.Chip('f'));
    }
    Rules().Update(Board(), 5.0f);
    // Exactly 5 seconds is not enough; the search runs once the timer has passed 5, here at 5.25.
    EXPECT_TRUE(Rules().GetPossibleMoves().empty());
    Rules().Update(Board(), 0.25f);
    EXPECT_EQ(Cells(Rules().GetPossibleMoves()), "(2,3) (1,3)");
    Board().SetPauseFlags(kPauseActions);
    Rules().Update(Board(), 20.0f);
    // The 20 paused seconds are not added, so time spent in a pause brings no hint closer.
    EXPECT_FLOAT_EQ(Rules().GetHintTimer(), 5.25f);
    Board().SetPauseFlags(kPauseNone);
    // The timer goes from 5.25 to 9.75, still short of 10. The next half second makes it 10.25,
    // which starts the hint, empties the list of moves and sets the timer back to 0.
    Rules().Update(Board(), 4.5f);
    EXPECT_FALSE(Rules().GetHintAction());
    Rules().Update(Board(), 0.5f);
    EXPECT_TRUE(Rules().GetHintAction());
    EXPECT_TRUE(Rules().GetPossibleMoves().empty());
    EXPECT_FLOAT_EQ(Rules().GetHintTimer(), 0.0f);

    // A clear ends the highlight and starts the cycle again.
    const THolder<CActionBase> hint = Rules().GetHintAction();
    // The new chip joins those at columns 1, 3 and 4 into a row of four, which gives ClearMatches
    // something to clear.
    Cell(2, 3)->SetObject(fixture.Chip('f'));
    CellList matches;
    Rules().ClearMatches(Board(), matches);
    EXPECT_TRUE(hint->IsFinished());
    EXPECT_FALSE(Rules().GetHintAction());
}

TEST_F(DefaultMatchStrategyTest, ABoardWithoutMovesPostsEveryTimeAndShowsTheLettersOnlyWhilePlaying) {
    Build(NoMoveGrid(8, 8));
    fixture.world.Import(TarnEngine::Testing::MovieXml("NoMoreMoves_letters", 10, 30, ""));
    Board().SetState(kBoardLost);
    // One step past 5 seconds is enough to search. On a lost board the event is still posted and
    // the timer starts again, but no letters appear and nothing pauses.
    Rules().Update(Board(), 5.5f);
    EXPECT_EQ(Count(BoardProperty::NoMoreMoves), 1u);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseNone);
    EXPECT_FALSE(fixture.world.Screen().FindChild(u"NoMoreMoves_letters").Get());
    EXPECT_FLOAT_EQ(Rules().GetHintTimer(), 0.0f);

    Board().SetState(kBoardPlaying);
    Rules().Update(Board(), 5.5f);
    // The count is 2 because the event from the lost board is still in the recorder.
    EXPECT_EQ(Count(BoardProperty::NoMoreMoves), 2u);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseRules);
    TarnEngine::Instance_Movie* letters = fixture.world.Screen().FindChildMovie(u"NoMoreMoves_letters");
    ASSERT_NE(letters, nullptr);

    // When the letters end the tidal wave sweeps the board and lifts the pause.
    letters->SetPlaying(false);
    // At most 200 frames of 0.1 seconds are run, so a pause that is never lifted fails the check
    // below instead of hanging the test.
    for (int frame = 0; frame < 200 && Board().GetPauseFlags() != kPauseNone; ++frame) Board().Update(0.1f);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseNone);
    EXPECT_FALSE(fixture.world.Screen().FindChild(u"NoMoreMoves_letters").Get());
}

}  // namespace
}  // namespace RulesTest
