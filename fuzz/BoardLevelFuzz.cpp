// Outside level data played on the board: the bytes are read as
// "leveldata.bin", and what follows them as "gamedata.bin" (whose help
// definitions drive the tutorial pop-ups); every level is loaded on a board
// with the default rules, the quest strategies and no scene, and a seeded run
// of swaps, clicks, the properties that queue helps and frames is played on
// it. No crash, no hang, no allocation beyond what the input's size allows.
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/platform/CRandom.h"
#include "game/core/board/DefaultMatchStrategy.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/strategies/BoardHelpStrategy.h"
#include "game/core/strategies/BoardMapStrategy.h"
#include "game/core/strategies/DefaultBonusStrategy.h"
#include "game/core/strategies/FireStrategy.h"
#include "game/core/strategies/KeyLockStrategy.h"
#include "game/core/strategies/MapPiecesStrategy.h"
#include "game/core/strategies/TooltipStrategy.h"
#include "game/core/strategies/WinesStrategy.h"

namespace {

constexpr int kMoves = 12;
constexpr int kFramesPerMove = 40;
// The properties the help strategy reacts to, and values that matter to it.
constexpr int32_t kHelpProperties[] = {8, 12, 13, 31, 32, 47, 49, 62, 63, 66, 72, 73, 74, 80};
constexpr float kHelpValues[] = {-2.0f, 0.0f, 1.0f};

int32_t Draw(size_t count) { return static_cast<int32_t>(TarnEngine::GetThreadRandom().Next() % count); }

// One of the properties that queue helps or move the view, with four ints as any receiver may read.
void PostHelpProperty(CMatchBoard& board) {
    const int32_t extra[4] = {Draw(64), Draw(64), Draw(64), Draw(64)};
    board.SetProperty(kHelpProperties[Draw(std::size(kHelpProperties))], Draw(16),
                      kHelpValues[Draw(std::size(kHelpValues))], extra);
}

void Play(const SLevelRecord& level) {
    THolder<CDefaultMatchStrategy> rules(new CDefaultMatchStrategy);
    THolder<CMatchBoard> board(new CMatchBoard({}));
    board->SetMatchStrategy(THolder<IMatchStrategy>(rules));
    // In the quest screen's order.
    for (const THolder<IBoardStrategy>& strategy :
         {CMapPiecesStrategy::Create(), CBoardMapStrategy::Create({}), CKeyLockStrategy::Create(),
          CDefaultBonusStrategy::Create(), CWinesStrategy::Create(), CBoardHelpStrategy::Create({}), CTooltipStrategy::Create({}),
          CFireStrategy::Create()}) {
        board->AddStrategy(strategy);
    }
    if (board->LoadLevel(level)) {
        board->SetProperty(BoardProperty::SpecialLevelStarted, 0, 1.0f);
        for (int move = 0; move < kMoves; ++move) {
            CellList moves;
            rules->FindPossibleMove(*board, moves);
            if (moves.size() >= 2) {
                const size_t pair = TarnEngine::GetThreadRandom().Next() % (moves.size() / 2);
                board->TrySwap(moves[pair * 2], moves[pair * 2 + 1]);
            }
            // A click anywhere on the board, which may light a torch.
            const TPoint<int32_t> size = board->GetSize();
            const int32_t cell[2] = {static_cast<int32_t>(TarnEngine::GetThreadRandom().Next() % size.x),
                                     static_cast<int32_t>(TarnEngine::GetThreadRandom().Next() % size.y)};
            board->SetProperty(BoardProperty::CellClicked, 0, 0.0f, cell);
            PostHelpProperty(*board);
            for (int frame = 0; frame < kFramesPerMove; ++frame) {
                board->Update(0.5f);
                board->SetProperty(BoardProperty::TimeElapsed, 0, static_cast<float>(move * kFramesPerMove + frame));
            }
        }
    }
    board->Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    SLevelData& data = GetLevelData();
    data = SLevelData{};
    const THolder<KV::IDataInputStream> in(new KV::CMemoryInputStream(std::vector<uint8_t>(bytes, bytes + size)));
    if (ReadLevelData(data, in)) {
        // Without game data after the level data the game data is empty.
        ReadGameData(GetGameData(), in);
        CGameData game;
        game.CreatePlayer(u"Fuzz", false);
        game.SelectPlayer(u"Fuzz", false);
        game.GetCurrentProfile().chipKinds = {9, 2, 3, 13, 6};
        TarnEngine::Platform::CrtSrand(7);
        TarnEngine::GetThreadRandom().Seed(7);
        for (const auto& [name, level] : data.levels) Play(level);
    }
    data = SLevelData{};
    GetGameData() = SGameData{};
    return 0;
}
