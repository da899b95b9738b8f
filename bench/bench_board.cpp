// Plays a 15 x 15 board of five chip kinds from a fixed seed without a scene
// (the pieces get no movies): each move is the first one the rules find,
// swapped and played to rest in frames of 0.5 s. In the same run a plain
// reference (kinds in a flat array, the same window, gravity, refill and
// special-chip rules, every move resolved at once) plays its own moves from
// the same seed. Both report their mean cascades per move, which must agree
// within 10 %; the last line is "ratio board_move_vs_plain_reference <ours / plain>"
// of the time per resolved move. The two games take turns of a few hundred
// moves, each turn timed on the processor clock, so a busy machine weighs
// on both alike.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/platform/CRandom.h"
#include "game/core/board/DefaultMatchStrategy.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"

namespace {

// Compares the speed and the cascade rate of the game's match board with those of a simple model
// of it. main gives BoardGame and PlainBoard alternating turns, and each adds its time, moves and
// reshuffles to its own Result. BoardGame swaps through CMatchBoard and steps Update until the
// board rests, while MatchCounter counts the matches reported. PlainBoard finds a swap and loops
// in Resolve, where collecting, blasting and falling work on two flat arrays. The exit status is 1
// when the cascade rates disagree or a side played no move.
constexpr int kSize = 15;
constexpr int kMoves = 10000;
constexpr uint32_t kSeed = 20261217;
constexpr float kFrame = 0.5f;
constexpr int kFrameLimit = 1000;
const std::vector<int32_t> kKinds = {9, 2, 3, 13, 6};

// Each side needs 10000 / 500 = 20 full turns.
constexpr int kTurn = 500;

// Processor seconds since the start.
double Seconds(std::clock_t start) { return double(std::clock() - start) / CLOCKS_PER_SEC; }

// --- Ours ---

class MatchCounter : public IBoardStrategy {
public:
    // Counts calls, whatever the number of cells matched. The total runs on across turns and is
    // zeroed once, after the opening has settled.
    void OnMatch(CMatchBoard&, int32_t, int32_t, int32_t, const CellList&) override { ++checks; }
    long checks = 0;
};

struct Result {
    double seconds = 0.0;
    long cascades = 0;
    int moves = 0;
    int reshuffles = 0;
};

// Steps at least one frame before testing. Rest needs both an empty action list and no pending
// match, since a match may still be due when nothing is moving. After 1000 frames, 500 s of board
// time, it gives up and returns false.
bool PlayToRest(CMatchBoard& board) {
    for (int frame = 0; frame < kFrameLimit; ++frame) {
        board.Update(kFrame);
        if (board.GetActions().empty() && !board.IsMatchPending()) return true;
    }
    return false;
}

class BoardGame {
public:
    BoardGame() {
        SLevelData& data = GetLevelData();
        data = SLevelData{};
        // Chip types are indexed by kind, and the highest entry of kKinds is 13, so 14 are needed.
        data.chipTypes.resize(14);
        data.tileTypes.resize(2);
        m_game.CreatePlayer(u"Bench", false);
        m_game.SelectPlayer(u"Bench", false);
        m_game.GetCurrentProfile().chipKinds = kKinds;
        m_level.name = u"Stage2_1";
        m_level.columns = kSize;
        m_level.rows = kSize;
        m_level.columnStep = m_level.rowStep = m_level.cellWidth = m_level.cellHeight = 64.0f;
        m_level.cells.assign(kSize * kSize, SLevelCell{1, 0});

        // Both generators are seeded before the board is made and loaded, so what it draws from
        // them on loading follows from kSeed.
        TarnEngine::Platform::CrtSrand(kSeed);
        TarnEngine::GetThreadRandom().Seed(kSeed);
        m_rules = THolder<CDefaultMatchStrategy>(new CDefaultMatchStrategy);
        m_rules->SetHintsEnabled(false);
        m_board = THolder<CMatchBoard>(new CMatchBoard({}));
        m_board->SetMatchStrategy(THolder<IMatchStrategy>(m_rules));
        m_board->AddStrategy(THolder<IBoardStrategy>(m_counter));
        m_playing = m_board->LoadLevel(m_level);
        // A failed load leaves m_playing false, and Play then returns at once without a move.
        if (!m_playing) return;
        m_board->SetPlayWindow(0, 0, kSize, kSize);
        PlayToRest(*m_board);
        // Matches that settled the opening board belong to no move, so they are dropped from the
        // count.
        m_counter->checks = 0;
    }
    ~BoardGame() {
        // The board is emptied while the global level data is still filled in; the reset comes
        // after.
        m_board->Clear();
        GetLevelData() = SLevelData{};
    }

    // Up to the number of moves more; false once the board stopped coming to rest.
    bool Play(int moves, Result& result) {
        const std::clock_t start = std::clock();
        // A reshuffle takes time but does not count as a move, so the loop runs until the
        // requested moves are played or the board fails to rest.
        for (int played = 0; m_playing && played < moves;) {
            CellList found;
            m_rules->FindPossibleMove(*m_board, found);
            if (found.empty()) {
                // New kinds everywhere, as the tidal wave would bring.
                CellList cells = m_board->GetCells();
                std::vector<int32_t> kinds;
                for (size_t i = 0; i < cells.size(); ++i) kinds.push_back(m_rules->RandomChipKind(*m_board));
                m_board->SetChipKinds(cells, kinds);
                m_board->SetMoveKind(kMoveChipsMoved);
                PlayToRest(*m_board);
                ++result.reshuffles;
                continue;
            }
            m_board->TrySwap(found[0], found[1]);
            // A move that never comes to rest is not counted, and m_playing stays false, so later
            // turns play nothing.
            m_playing = PlayToRest(*m_board);
            if (!m_playing) break;
            ++played;
            ++result.moves;
        }
        result.seconds += Seconds(start);
        // Assigned, not added: checks is already the total over all turns.
        result.cascades = m_counter->checks;
        return m_playing;
    }

private:
    CGameData m_game;
    SLevelRecord m_level;
    THolder<CDefaultMatchStrategy> m_rules;
    THolder<MatchCounter> m_counter{new MatchCounter};
    THolder<CMatchBoard> m_board;
    bool m_playing = false;
};

// --- The plain reference ---

enum Special { kNone, kLarge, kFourWay, kRow, kColumn, kCross, kAll };

// Cell (x, y) is index y * kSize + x, with row 0 at the top, and a kind of -1 marks an empty cell.
// m_kind and m_special run in parallel and must change together. Between public calls the board is
// full: Resolve stops only when nothing falls and the top row needs no refill.
class PlainBoard {
public:
    PlainBoard() : m_kind(kSize * kSize), m_special(kSize * kSize, kNone) {
        m_random.Seed(kSeed);
        for (int& kind : m_kind) kind = Draw();
        Resolve(false);
    }

    // The first swap the rules' search offers (the same offset table over the
    // same window, by kinds); false when none.
    bool FindMove(int& a, int& b) const {
        // Where a third chip may stand beside a pair at x and x + 1. The first three offsets reach
        // the gap at x - 1, the last three the gap at x + 2. The vertical search swaps the two
        // tables.
        static constexpr int kDx[6] = {-2, -1, -1, 2, 2, 3};
        static constexpr int kDy[6] = {0, -1, 1, -1, 1, 0};
        // Cells off the board read as -1, so the offsets may point past an edge; k itself is never
        // -1 when compared.
        auto kind = [&](int x, int y) {
            return x < 0 || y < 0 || x >= kSize || y >= kSize ? -1 : m_kind[y * kSize + x];
        };
        auto offer = [&](int x1, int y1, int x2, int y2) {
            if (kind(x1, y1) < 0 || kind(x2, y2) < 0) return false;
            a = y1 * kSize + x1;
            b = y2 * kSize + x2;
            return true;
        };
        const int window = kSize;  // the play window is (0, 0, kSize, kSize)
        // The left chip of a pair is sought in rows 2 to 12 and columns 1 to 12, so false means
        // that this search offers nothing, not that no swap on the board could match.
        for (int y = 2; y < window - 2; ++y) {
            for (int x = 1; x < window - 2; ++x) {
                const int k = kind(x, y);
                if (k == -1) continue;
                if (kind(x + 1, y) == k) {
                    for (int i = 0; i < 6; ++i) {
                        if (kind(x + kDx[i], y + kDy[i]) != k) continue;
                        // With equal chips at (5, 4) and (6, 4) and a third at (4, 3), i = 1
                        // offers the swap of (4, 4) with (4, 3), which completes columns 4 to 6.
                        if (offer(i < 3 ? x - 1 : x + 2, y, x + kDx[i], y + kDy[i])) return true;
                    }
                }
                if (kind(x + 2, y) == k) {
                    // Two equal chips with a gap between them: the third comes from above or below
                    // the gap. The later test wins, so below is preferred when both fit.
                    int cy = -1;
                    if (kind(x + 1, y - 1) == k) cy = y - 1;
                    if (kind(x + 1, y + 1) == k) cy = y + 1;
                    if (cy >= 0 && offer(x + 1, cy, x + 1, y)) return true;
                }
            }
        }
        for (int x = 1; x < window - 1; ++x) {
            for (int y = 2; y < window - 3; ++y) {
                const int k = kind(x, y);
                if (k == -1) continue;
                if (kind(x, y + 1) == k) {
                    for (int i = 0; i < 6; ++i) {
                        if (kind(x + kDy[i], y + kDx[i]) != k) continue;
                        if (offer(x, i < 3 ? y - 1 : y + 2, x + kDy[i], y + kDx[i])) return true;
                    }
                }
                if (kind(x, y + 2) == k) {
                    // The same gap pattern upright; here the left neighbour wins over the right.
                    int cx = -1;
                    if (kind(x + 1, y + 1) == k) cx = x + 1;
                    if (kind(x - 1, y + 1) == k) cx = x - 1;
                    if (cx >= 0 && offer(cx, y + 1, x, y + 1)) return true;
                }
            }
        }
        return false;
    }

    // Swaps and resolves at once; the cascades.
    int Play(int a, int b) {
        std::swap(m_kind[a], m_kind[b]);
        // The special moves with its chip. The swap does not set it off; being collected does.
        std::swap(m_special[a], m_special[b]);
        return Resolve(true);
    }

    // The cascades of the new board are not returned, so they enter no move's count.
    void Reshuffle() {
        for (int& kind : m_kind) kind = Draw();
        std::fill(m_special.begin(), m_special.end(), kNone);
        Resolve(false);
    }

private:
    int Draw() { return kKinds[m_random.Next() % kKinds.size()]; }

    // Whether the chip may match: nothing empty below it.
    bool Settled(int i) const { return m_kind[i] >= 0 && (i + kSize >= kSize * kSize || m_kind[i + kSize] >= 0); }

    // Match checks as the board runs them, each on the state the last one
    // left: matches among settled chips are collected, chips fall straight
    // to the end of their runs and slide diagonally into the holes beside
    // them, the top row is refilled; collected cells empty at the end of the
    // check. Until a check changes nothing; the checks that found cells.
    int Resolve(bool makeSpecials) {
        int checks = 0;
        for (;;) {
            // Cells in the order found. listed keeps each cell in it once, which also ends chains
            // of specials that reach one another.
            std::vector<int> list;
            std::vector<char> listed(m_kind.size(), 0);
            auto add = [&](int i) {
                if (listed[i] || !Settled(i)) return false;
                listed[i] = 1;
                list.push_back(i);
                return true;
            };
            auto same = [&](int a, int b, int c) {
                return Settled(a) && Settled(b) && Settled(c) && m_kind[a] == m_kind[b] && m_kind[b] == m_kind[c];
            };
            for (int y = 0; y < kSize; ++y) {
                for (int x = 2; x < kSize; ++x) {
                    const int i = y * kSize + x;
                    // Each window of three is tested, so longer runs come from overlapping
                    // windows: columns 3 to 6 give 5, 4, 3 and then 6, the repeats being refused
                    // by add.
                    if (same(i, i - 1, i - 2)) add(i), add(i - 1), add(i - 2);
                }
            }
            for (int x = 0; x < kSize; ++x) {
                for (int y = 2; y < kSize; ++y) {
                    const int i = y * kSize + x;
                    if (same(i, i - kSize, i - 2 * kSize)) add(i), add(i - kSize), add(i - 2 * kSize);
                }
            }
            // Marks cells that may not move in this check: those collected and those a chip has
            // just entered.
            std::vector<char> busy(m_kind.size(), 0);
            if (!list.empty()) {
                ++checks;
                const size_t matched = list.size();
                // Blast appends to the list while it is walked, so specials it hits go off in
                // turn. The size must be read again on each pass, and iterators would not survive
                // the growth.
                for (size_t n = 0; n < list.size(); ++n) Blast(list[n], add);
                std::vector<char> keep(m_kind.size(), 0);
                if (makeSpecials && list.size() >= 4 && list.size() <= 14) MakeSpecials(list, matched, keep);
                for (int i : list) busy[i] = keep[i] ? 0 : 1;
            }
            // Collected cells still hold their kinds here, so nothing falls into them until the
            // next check. Emptying them first would let chips drop one check early.
            const bool moved = Fall(busy);
            for (int i : list) {
                if (!busy[i]) continue;
                m_kind[i] = -1;
                m_special[i] = kNone;
            }
            // A check that only moved chips is not counted, but another must follow, as the moved
            // chips may now match.
            if (list.empty() && !moved) return checks;
            // A false argument holds back specials in the first check alone; later cascades may
            // make them.
            makeSpecials = true;
        }
    }

    // Adds the cells reached by the special on a collected chip. Empty and outside cells are
    // dropped by hit, unsettled and already listed ones by add.
    template <class Add>
    void Blast(int i, Add& add) {
        const int x = i % kSize, y = i / kSize;
        auto hit = [&](int c, int r) {
            if (c >= 0 && r >= 0 && c < kSize && r < kSize && m_kind[r * kSize + c] >= 0) add(r * kSize + c);
        };
        switch (m_special[i]) {
            case kLarge:
            case kFourWay: {
                // The distance is |dx| + |dy|: a reach of 1 covers a plus of 5 cells, a reach of 2
                // a diamond of 13, the centre included.
                const int reach = m_special[i] == kLarge ? 1 : 2;
                for (int dx = -2; dx <= 2; ++dx) {
                    for (int dy = -2; dy <= 2; ++dy) {
                        if (std::abs(dx) + std::abs(dy) <= reach) hit(x + dx, y + dy);
                    }
                }
                break;
            }
            case kRow:
                // Counting starts at 1, so column 0 is spared here, as row 0 is in the column
                // blasts.
                for (int c = 1; c < kSize; ++c) hit(c, y);
                break;
            case kColumn:
                for (int r = 1; r < kSize; ++r) hit(x, r);
                break;
            case kCross:
                for (int r = 1; r < kSize; ++r) {
                    if (r != y) hit(x, r);
                }
                // On the top row a cross clears its column alone.
                if (y > 0) {
                    for (int c = 0; c < kSize; ++c) hit(c, y);
                }
                break;
            case kAll: {
                // The kind is drawn at random, not taken from the chip, and the draw advances the
                // board's generator.
                const int kind = Draw();
                for (int r = 1; r < kSize; ++r) {
                    for (int c = 1; c < kSize; ++c) {
                        if (m_kind[r * kSize + c] == kind) hit(c, r);
                    }
                }
                break;
            }
            case kNone:
                break;
        }
    }

    // Turns one chip of each kind with four or more collected cells into a special and keeps it on
    // the board. Blasted cells count towards the group, but column and row are judged on the first
    // `matched` cells, those found by matching. That part of the list is never empty here.
    void MakeSpecials(const std::vector<int>& list, size_t matched, std::vector<char>& keep) {
        bool column = true, row = true;
        for (size_t n = 0; n < matched; ++n) {
            column = column && list[n] % kSize == list[0] % kSize;
            row = row && list[n] / kSize == list[0] / kSize;
        }
        for (int kind : kKinds) {
            std::vector<int> group;
            for (int i : list) {
                if (m_kind[i] == kind) group.push_back(i);
            }
            if (group.size() < 4) continue;
            for (int i : group) {
                // A chip that is already special is used up; the first plain one in list order is
                // converted.
                if (m_special[i] != kNone) continue;
                const size_t n = group.size();
                // Five chips in one row give kRow; five in an L shape leave both column and row
                // false and give kFourWay. Seven or more give kAll.
                m_special[i] = n == 4   ? kLarge
                               : n == 5 ? (column ? kColumn : row ? kRow : kFourWay)
                               : n == 6 ? kCross
                                        : kAll;
                keep[i] = 1;
                break;
            }
        }
    }

    // Straight falls, diagonal slides and the top row's refill; whether anything moved.
    bool Fall(std::vector<char>& busy) {
        bool moved = false;
        auto open = [&](int c, int r) {
            return c >= 0 && c < kSize && r < kSize && m_kind[r * kSize + c] < 0 && !busy[r * kSize + c];
        };
        // Marking the target busy limits a chip to one move per check. The cell it leaves is not
        // busy, so a chip above can follow in the same pass.
        auto move = [&](int from, int to) {
            m_kind[to] = m_kind[from];
            m_special[to] = m_special[from];
            m_kind[from] = -1;
            m_special[from] = kNone;
            busy[to] = 1;
            moved = true;
        };
        // Rows go from the bottom up so that lower chips make room first: with chips in rows 3 and
        // 4 over holes in 5 and 6, row 4 drops to 6 and then row 3 to 5.
        for (int r = kSize - 2; r >= 0; --r) {
            for (int c = 0; c < kSize; ++c) {
                const int i = r * kSize + c;
                if (m_kind[i] < 0 || busy[i] || !open(c, r + 1)) continue;
                int bottom = r + 1;
                while (bottom + 1 < kSize && m_kind[(bottom + 1) * kSize + c] < 0) ++bottom;
                move(i, bottom * kSize + c);
            }
        }
        // Slides come after all straight falls and take chips that have not moved yet, one row
        // down, trying the right side before the left.
        for (int r = kSize - 2; r >= 0; --r) {
            for (int c = 0; c < kSize; ++c) {
                const int i = r * kSize + c;
                if (m_kind[i] < 0 || busy[i]) continue;
                for (int dx : {1, -1}) {
                    if (!open(c + dx, r + 1)) continue;
                    move(i, (r + 1) * kSize + c + dx);
                    break;
                }
            }
        }
        // Only row 0 is refilled. A new chip is busy, so it waits for the next check to fall, and
        // `moved` makes sure that check comes.
        for (int c = 0; c < kSize; ++c) {
            if (m_kind[c] >= 0 || busy[c]) continue;
            m_kind[c] = Draw();
            busy[c] = 1;
            moved = true;
        }
        return moved;
    }

    std::vector<int> m_kind;
    std::vector<Special> m_special;
    // A generator of its own keeps the draws here apart from the thread generator that BoardGame
    // seeds, so alternating the turns does not mix the two sequences.
    TarnEngine::MersenneTwister m_random;
};

// As in BoardGame::Play, reshuffles are timed but do not use up a move.
void PlayPlain(PlainBoard& board, int moves, Result& result) {
    const std::clock_t start = std::clock();
    for (int played = 0; played < moves;) {
        int a = 0, b = 0;
        if (!board.FindMove(a, b)) {
            board.Reshuffle();
            ++result.reshuffles;
            continue;
        }
        result.cascades += board.Play(a, b);
        ++played;
        ++result.moves;
    }
    result.seconds += Seconds(start);
}

}  // namespace

int main() {
    Result ours;
    Result plain;
    {
        BoardGame board;
        PlainBoard reference;
        bool playing = true;
        while (ours.moves < kMoves || plain.moves < kMoves) {
            // The minimum cuts the last turn short so that each side stops at exactly kMoves.
            if (playing && ours.moves < kMoves) playing = board.Play(std::min(kTurn, kMoves - ours.moves), ours);
            if (plain.moves < kMoves) PlayPlain(reference, std::min(kTurn, kMoves - plain.moves), plain);
            // Once our board has stopped for good its count can no longer reach kMoves, so the
            // loop must end here when the reference is done.
            if (!playing && plain.moves >= kMoves) break;
        }
    }
    // Both move counts are divisors below.
    if (ours.moves == 0 || plain.moves == 0) {
        std::printf("no moves played\n");
        return 1;
    }
    const double oursCascades = double(ours.cascades) / ours.moves;
    const double plainCascades = double(plain.cascades) / plain.moves;
    std::printf("board: %d moves, %.3f cascades per move, %d reshuffles, %.3f ms per move\n", ours.moves,
                oursCascades, ours.reshuffles, ours.seconds / ours.moves * 1e3);
    std::printf("plain: %d moves, %.3f cascades per move, %d reshuffles, %.3f ms per move\n", plain.moves,
                plainCascades, plain.reshuffles, plain.seconds / plain.moves * 1e3);
    // The tolerance is relative to the reference: at 1.50 cascades per move, ours may lie between
    // 1.35 and 1.65.
    const bool agree = std::abs(oursCascades - plainCascades) <= 0.1 * plainCascades;
    if (!agree) std::printf("the cascades per move differ by more than 10 %%\n");
    // The ratio is printed even when the cascades disagree; the exit status reports the
    // disagreement.
    std::printf("ratio board_move_vs_plain_reference %.3f\n",
                (ours.seconds / ours.moves) / (plain.seconds / plain.moves));
    return agree ? 0 : 1;
}
