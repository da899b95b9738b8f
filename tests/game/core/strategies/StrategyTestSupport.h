#pragma once
// A fixture for board strategy tests: the board tests' world of pieces with
// plain movies, a board loaded with the strategy under test and a recorder
// of the board's events behind it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/core/board/BoardTestSupport.h"

namespace BoardTest {

class StrategyTest : public ::testing::Test {
protected:
    StrategyTest() { world.ImportPlainMovies(); }
    ~StrategyTest() override { ClearBoard(); }

    // Loads a copy of the level with the strategy and the recorder behind it; the strategy.
    template <class T>
    T& Load(const SLevelRecord& record, const THolder<IBoardStrategy>& tested) {
        ClearBoard();
        level = record;
        board = world.Load(level, {tested, THolder<IBoardStrategy>(recorder)});
        strategy = tested;
        return static_cast<T&>(*strategy.Get());
    }
    // The board before goes first: its layers' names are taken while it
    // lives. Its actions may hold it, as a play screen's board is held until
    // the screen clears it.
    void ClearBoard() {
        if (board) board->Clear();
        board = {};
    }
    size_t CountRecorded(const std::string& event) const {
        return static_cast<size_t>(std::count(recorder->events.begin(), recorder->events.end(), event));
    }
    bool Recorded(const std::string& event) const { return CountRecorded(event) > 0; }
    // A new top tile of the code on the cell; ground, as a destroyed tile leaves it, by default.
    void SetTopTile(int32_t column, int32_t row, int32_t code = kTileGround) {
        board->GetCell(column, row)->tiles.back() = CreateTile(board->GetBoardMovie(), code);
    }
    // Ground on the rectangle and the ring of cells around it.
    void ClearRing(int32_t column, int32_t row, int32_t width, int32_t height) {
        for (int32_t c = column - 1; c <= column + width; ++c) {
            for (int32_t r = row - 1; r <= row + height; ++r) SetTopTile(c, r);
        }
    }

    BoardWorld world;
    SLevelRecord level;
    THolder<CMatchBoard> board;
    THolder<IBoardStrategy> strategy;
    THolder<RecordingStrategy> recorder{new RecordingStrategy};
};

}  // namespace BoardTest
