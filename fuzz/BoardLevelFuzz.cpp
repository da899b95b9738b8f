// Outside level data played on the board. The input's first byte chooses the
// rules (its value mod 3: the default rules with the level screen's board
// strategies, the Blueprint rules, the Frenzy rules) and its second the level
// (its value mod the number of levels, in name order); the bytes after them
// are read as "leveldata.bin", and what follows those as "gamedata.bin". The
// chosen level is loaded on a board without a scene, and a seeded run of
// swaps and frames is played on it: under the default rules with clicks, the
// properties that queue helps (whose definitions come from the game data) and
// the level clock; under the Blueprint and Frenzy rules with the game data's
// stored solutions, bonus sets and settings. No crash, no hang, no allocation
// beyond what the input's size allows. One rule set and one level per input
// keep an input's run well under a second, so that libFuzzer mutates.
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/platform/CRandom.h"
#include "game/core/board/DefaultMatchStrategy.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/modes/BlueprintHistoryStrategy.h"
#include "game/core/modes/BlueprintMatchStrategy.h"
#include "game/core/modes/BlueprintSolveStrategy.h"
#include "game/core/modes/FrenzyMatchStrategy.h"
#include "game/core/modes/FrenzyRandomBonusStrategy.h"
#include "game/core/modes/FrenzyStatisticStrategy.h"
#include "game/screens/level/GameScreen.h"

namespace {

constexpr int kMoves = 8;
constexpr int kFramesPerMove = 16;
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
    for (const THolder<IBoardStrategy>& strategy : GameScreen::MakeBoardStrategies({}, level)) {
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

// --- The Blueprint and Frenzy rules ---

// Seeded swaps and frames, with the mode's own events before each move.
void PlayMoves(CMatchBoard& board, const std::function<void(int move)>& beforeMove) {
    for (int move = 0; move < kMoves; ++move) {
        beforeMove(move);
        CellList moves;
        board.GetMatchStrategy()->FindPossibleMove(board, moves);
        if (moves.size() >= 2) {
            const size_t pair = TarnEngine::GetThreadRandom().Next() % (moves.size() / 2);
            board.TrySwap(moves[pair * 2], moves[pair * 2 + 1]);
        }
        for (int frame = 0; frame < kFramesPerMove; ++frame) board.Update(0.5f);
    }
}

// A Blueprint puzzle: snapshots before moves, an undo every third move, and
// the stored solution played from the start.
void PlayBlueprint(const SLevelRecord& level) {
    THolder<CMatchBoard> board(new CMatchBoard({}));
    board->SetMatchStrategy(CBlueprintMatchStrategy::Create());
    board->AddStrategy(CBlueprintHistoryStrategy::Create());
    board->AddStrategy(CBlueprintSolveStrategy::Create());
    if (board->LoadLevel(level)) {
        board->SetProperty(BoardProperty::BlueprintSolve, 0, 0.0f);
        PlayMoves(*board, [&](int move) {
            board->SetProperty(54, 0, 0.0f);
            if (move % 3 == 2) board->SetProperty(BoardProperty::BlueprintUndo, 0, 0.0f);
            board->SetProperty(54, 0, 1.0f);
        });
    }
    board->Clear();
}

// A Frenzy game without a screen: its countdown, bonus tiles, one screen
// bonus of each kind in turn, a destroyed bonus tile each move, its clock,
// and the stored result once it has ended.
void PlayFrenzy(const SLevelRecord& level) {
    THolder<CMatchBoard> board(new CMatchBoard({}));
    board->SetMatchStrategy(CFrenzyMatchStrategy::Create());
    board->AddStrategy(CFrenzyRandomBonusStrategy::Create());
    board->AddStrategy(CFrenzyStatisticStrategy::Create({}));
    if (board->LoadLevel(level)) {
        PlayMoves(*board, [&](int move) {
            board->SetProperty(BoardProperty::FrenzyBonus, move % 4 + 1, static_cast<float>(move % 8 + 1));
            const int32_t where[2] = {move, move};
            board->SetProperty(BoardProperty::TileDestroyed, 23 + move % 3, 0.0f, where);
        });
        board->NotifyStable();
    }
    board->Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 2) return 0;
    const uint8_t rules = bytes[0] % 3;
    const uint8_t levelChoice = bytes[1];
    SLevelData& data = GetLevelData();
    data = SLevelData{};
    const THolder<KV::IDataInputStream> stream(new KV::CMemoryInputStream(std::vector<uint8_t>(bytes + 2, bytes + size)));
    if (ReadLevelData(data, stream) && !data.levels.empty()) {
        // Without game data after the level data the game data is empty.
        ReadGameData(GetGameData(), stream);
        CGameData game;
        game.CreatePlayer(u"Fuzz", false);
        game.SelectPlayer(u"Fuzz", false);
        game.GetCurrentProfile().chipKinds = {9, 2, 3, 13, 6};
        TarnEngine::Platform::CrtSrand(7);
        TarnEngine::GetThreadRandom().Seed(7);
        const SLevelRecord& level = std::next(data.levels.begin(), levelChoice % data.levels.size())->second;
        if (rules == 0) {
            Play(level);
        } else if (rules == 1) {
            PlayBlueprint(level);
        } else {
            PlayFrenzy(level);
        }
    }
    data = SLevelData{};
    GetGameData() = SGameData{};
    return 0;
}
