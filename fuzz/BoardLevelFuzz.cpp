// Outside level data played on the board: the bytes are read as
// "leveldata.bin", every level is loaded on a board with the default rules
// and the level screen's board strategies, without a scene, and a seeded run
// of swaps and frames is played on it. No crash, no hang, no allocation
// beyond what the input's size allows.
#include <cstdint>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/platform/CRandom.h"
#include "game/core/board/DefaultMatchStrategy.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/screens/GameScreen.h"

namespace {

constexpr int kMoves = 12;
constexpr int kFramesPerMove = 40;

void Play(const SLevelRecord& level) {
    THolder<CDefaultMatchStrategy> rules(new CDefaultMatchStrategy);
    THolder<CMatchBoard> board(new CMatchBoard({}));
    board->SetMatchStrategy(THolder<IMatchStrategy>(rules));
    for (const THolder<IBoardStrategy>& strategy : GameScreen::MakeBoardStrategies({}, level)) {
        board->AddStrategy(strategy);
    }
    if (board->LoadLevel(level)) {
        for (int move = 0; move < kMoves; ++move) {
            CellList moves;
            rules->FindPossibleMove(*board, moves);
            if (moves.size() >= 2) {
                const size_t pair = TarnEngine::GetThreadRandom().Next() % (moves.size() / 2);
                board->TrySwap(moves[pair * 2], moves[pair * 2 + 1]);
            }
            for (int frame = 0; frame < kFramesPerMove; ++frame) board->Update(0.5f);
        }
    }
    board->Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    SLevelData& data = GetLevelData();
    data = SLevelData{};
    if (ReadLevelData(data, THolder<KV::IDataInputStream>(new KV::CMemoryInputStream(
                                std::vector<uint8_t>(bytes, bytes + size))))) {
        CGameData game;
        game.CreatePlayer(u"Fuzz", false);
        game.SelectPlayer(u"Fuzz", false);
        game.GetCurrentProfile().chipKinds = {9, 2, 3, 13, 6};
        TarnEngine::Platform::CrtSrand(7);
        TarnEngine::GetThreadRandom().Seed(7);
        for (const auto& [name, level] : data.levels) Play(level);
    }
    data = SLevelData{};
    return 0;
}
