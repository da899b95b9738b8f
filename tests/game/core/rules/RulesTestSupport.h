#pragma once
// What the match-rule tests build on: a board in the board tests' world,
// played by the default rules, whose chips are drawn from rows of letters.
// Letters a to e are the kinds 2, 3, 9, 13, 6 (the current player's kinds),
// f is kind 7, w a wild chip of kind 6, '.' a cell without a chip and '#' a
// cell without ground.

#include <string>
#include <vector>

#include "game/core/board/BoardTestSupport.h"
#include "game/core/board/DefaultMatchStrategy.h"

namespace RulesTest {

using BoardTest::BoardWorld;

// A letter's chip kind; -1 for '.' and '#'.
int32_t KindOf(char letter);
// A kind's letter; '?' for a kind without one.
char LetterOf(int32_t kind);
// "(column,row)" for each cell, space-separated.
std::string Cells(const CellList& cells);
// A grid on which no swap makes a line: kind (x + 2y) mod 5 of a to e.
std::vector<std::string> NoMoveGrid(int width, int height);

class RulesBoard {
public:
    // The world's movies and the player's five kinds; the thread generator seeded.
    RulesBoard();
    ~RulesBoard();

    // The board of the rows, its play window the whole grid.
    CMatchBoard& Build(const std::vector<std::string>& rows,
                       const std::vector<THolder<IBoardStrategy>>& strategies = {});
    // The chips' kinds as rows of letters ('.' for no chip, '#' without ground);
    // special chips in capitals, a match-all chip 'M'.
    std::vector<std::string> Rows() const;
    THolder<CCellBase> Cell(int32_t column, int32_t row) const { return board->GetCell(column, row); }
    // A new chip of the letter's kind in the board's movies.
    THolder<CChipBase> Chip(char letter) const;
    // Runs only the board's actions for the frames.
    void RunActions(int frames, float dt = 0.5f);
    int32_t Counter(int32_t achievement);

    BoardWorld world;
    SLevelRecord level;  // the board keeps a pointer to it
    THolder<CDefaultMatchStrategy> rules{new CDefaultMatchStrategy};
    THolder<CMatchBoard> board;
};

}  // namespace RulesTest
