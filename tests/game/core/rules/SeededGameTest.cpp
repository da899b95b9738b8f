// A seeded game on a generated level: the first possible move is swapped
// again and again and the board is played to rest after each swap; the
// chips' kinds after every move are compared with a golden text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/base/Random.h"
#include "engine/platform/CRandom.h"
#include "game/core/rules/RulesTestSupport.h"

namespace RulesTest {
namespace {

constexpr int kMoves = 40;
constexpr int kFrameLimit = 400;
const char* const kGolden = "tests/game/core/rules/golden/seeded_game.txt";

// Counts the match checks that found cells.
class MatchCounter : public IBoardStrategy {
public:
    void OnMatch(CMatchBoard&, int32_t, int32_t, int32_t, const CellList&) override { ++matches; }
    int matches = 0;
};

// Frames of 0.5 s until no action runs and no match check is due; false when it never rests.
bool PlayToRest(CMatchBoard& board) {
    for (int frame = 0; frame < kFrameLimit; ++frame) {
        board.Update(0.5f);
        if (board.GetActions().empty() && !board.IsMatchPending()) return true;
    }
    return false;
}

TEST(SeededGameTest, ScriptedSwapsGiveTheGoldenMatchesSpecialChipsAndRefills) {
    RulesBoard fixture;
    TarnEngine::Platform::CrtSrand(1234);
    TarnEngine::GetThreadRandom().Seed(1234);
    fixture.rules->SetHintsEnabled(false);
    THolder<MatchCounter> counter(new MatchCounter);
    fixture.level = BoardTest::MakeLevel(10, 10);
    fixture.board = THolder<CMatchBoard>(new CMatchBoard(fixture.world.screen));
    CMatchBoard& board = *fixture.board;
    board.SetMatchStrategy(THolder<IMatchStrategy>(fixture.rules));
    board.AddStrategy(THolder<IBoardStrategy>(counter));
    ASSERT_TRUE(board.LoadLevel(fixture.level));
    board.SetPlayWindow(0, 0, 10, 10);

    std::ostringstream text;
    ASSERT_TRUE(PlayToRest(board));
    text << "start\n";
    for (const std::string& row : fixture.Rows()) text << row << "\n";
    for (int move = 1; move <= kMoves; ++move) {
        CellList moves;
        fixture.rules->FindPossibleMove(board, moves);
        if (moves.empty()) {
            text << "no move left\n";
            break;
        }
        const int before = counter->matches;
        ASSERT_TRUE(board.TrySwap(moves[0], moves[1]));
        ASSERT_TRUE(PlayToRest(board)) << "move " << move;
        text << "move " << move << " " << Cells({moves[0], moves[1]}) << " checks with matches "
             << counter->matches - before << "\n";
        for (const std::string& row : fixture.Rows()) text << row << "\n";
    }

    const std::string path = std::string(QUARNEL_SOURCE_DIR) + "/" + kGolden;
    const char* update = std::getenv("QUARNEL_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        std::ofstream(path) << text.str();
        return;
    }
    std::ifstream file(path);
    ASSERT_TRUE(file) << "missing golden " << path << "; run with QUARNEL_UPDATE_GOLDENS=1 to make it";
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(text.str(), golden.str());
}

}  // namespace
}  // namespace RulesTest
