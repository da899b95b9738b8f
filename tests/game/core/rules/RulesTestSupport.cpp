/*
 * Turns rows of letters into a match board and the board back into rows, so that a test can write
 * a grid, play on it and compare the result as text. KindOf and LetterOf translate through one
 * pair of tables. Build lays out the level, attaches the rules and strategies, loads the level and
 * only then sets the chips, while Rows reads the cells in the same order. One board exists at a
 * time, and it points to the level kept beside it.
 */
#include "game/core/rules/RulesTestSupport.h"

#include <cctype>

#include "engine/core/base/Random.h"

namespace RulesTest {
namespace {

// The tables are paired by index and must keep the same length and order; the loops stop at the
// string's closing zero.
constexpr char kLetters[] = "abcdef";
constexpr int32_t kKinds[] = {2, 3, 9, 13, 6, 7};

}  // namespace

int32_t KindOf(char letter) {
    // Shares kind 6 with 'e', so the way back is not unique: LetterOf(6) gives 'e'.
    if (letter == 'w') return 6;
    for (int i = 0; kLetters[i]; ++i) {
        if (kLetters[i] == letter) return kKinds[i];
    }
    return -1;
}

char LetterOf(int32_t kind) {
    for (int i = 0; kLetters[i]; ++i) {
        if (kKinds[i] == kind) return kLetters[i];
    }
    return '?';
}

std::string Cells(const CellList& cells) {
    std::string text;
    for (const THolder<CCellBase>& cell : cells) {
        if (!text.empty()) text += ' ';
        text += "(" + std::to_string(cell->column) + "," + std::to_string(cell->row) + ")";
    }
    return text;
}

// Equal letters in one row or column stand five apart. A swap makes a line of three only if two
// unmoved equal chips already stand at most two apart in it, so none can. Row 0 begins "abcde" and
// row 1 "cdeab".
std::vector<std::string> NoMoveGrid(int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string text;
        for (int x = 0; x < width; ++x) text += "abcde"[(x + 2 * y) % 5];
        rows.push_back(text);
    }
    return rows;
}

RulesBoard::RulesBoard() {
    world.ImportPlainMovies();
    world.game.GetCurrentProfile().chipKinds = {2, 3, 9, 13, 6};
    TarnEngine::GetThreadRandom().Seed(7);
}

RulesBoard::~RulesBoard() {
    if (board) board->Clear();
}

// Needs at least one row, and no row shorter than the first, which sets the width.
CMatchBoard& RulesBoard::Build(const std::vector<std::string>& rows,
                               const std::vector<THolder<IBoardStrategy>>& strategies) {
    // The old board goes before the level is overwritten, because it points to that level.
    if (board) board->Clear();
    board = {};
    const auto height = static_cast<int32_t>(rows.size());
    const auto width = static_cast<int32_t>(rows.front().size());
    level = BoardTest::MakeLevel(width, height);
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            if (rows[row][column] == '#') BoardTest::CellOf(level, column, row).tileCode = BoardTest::kTileNone;
        }
    }
    board = THolder<CMatchBoard>(new CMatchBoard(world.screen));
    board->SetMatchStrategy(THolder<IMatchStrategy>(rules));
    for (const THolder<IBoardStrategy>& strategy : strategies) board->AddStrategy(strategy);
    board->LoadLevel(level);
    board->SetPlayWindow(0, 0, width - 1, height - 1);
    CellList cells;
    std::vector<int32_t> kinds;
    // Both lists are filled in the same order, so each kind belongs to the cell at its index; '.'
    // and '#' put in -1.
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            cells.push_back(board->GetCell(column, row));
            kinds.push_back(KindOf(rows[row][column]));
        }
    }
    board->SetChipKinds(cells, kinds);
    // Wildness is an attribute of a chip, so it waits until the chips exist.
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            if (rows[row][column] == 'w') board->GetCell(column, row)->object->AddAttribute(kAttrWild);
        }
    }
    return *board;
}

std::vector<std::string> RulesBoard::Rows() const {
    std::vector<std::string> rows;
    const TPoint<int32_t> size = board->GetSize();
    for (int32_t row = 0; row < size.y; ++row) {
        std::string text;
        for (int32_t column = 0; column < size.x; ++column) {
            const THolder<CCellBase> cell = board->GetCell(column, row);
            // The order matters: a cell without ground or chip is settled before its object is
            // read, and a match-all chip reads 'M' before the test for special chips.
            if (!cell->IsActive()) text += '#';
            else if (!cell->object) text += '.';
            else if (cell->object->kind == kMatchAllKind) text += 'M';
            else if (cell->object->HasSpecialAttribute()) text += static_cast<char>(std::toupper(LetterOf(cell->object->kind)));
            else text += LetterOf(cell->object->kind);
        }
        rows.push_back(text);
    }
    return rows;
}

THolder<CChipBase> RulesBoard::Chip(char letter) const {
    return CreateChip(board->GetBoardMovie(), board->GetEffectMovie(), KindOf(letter));
}

void RulesBoard::RunActions(int frames, float dt) {
    // The qualified name calls the base class's Update directly, past any override of the board.
    for (int frame = 0; frame < frames; ++frame) board->CActionWorker::Update(dt);
}

int32_t RulesBoard::Counter(int32_t achievement) {
    return world.game.GetCurrentProfile().achievements[achievement].counter;
}

}  // namespace RulesTest
