/*
 * Holds the standard rules of a match board: which chips may be selected and swapped, which cells
 * match, what special chips do and how gaps are closed. ResolveMatches is the main path:
 * ClearMatches has FindMatches collect the cells, special chips add more, and their removal is
 * queued; ApplyGravity and Refill then queue falls and new chips. Much of this runs as actions on
 * the board, while attributes on the chips carry marks from one step to the next. Update counts
 * idle time beside it for hints, and a clear resets that count.
 */
#include "game/core/board/DefaultMatchStrategy.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "engine/core/base/Random.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/actions/CellActions.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/Achievements.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/powerups/PowerUps.h"

namespace {

// Achievements counted by the special chips' uses.
constexpr int32_t kCrossfireUses = 8;
constexpr int32_t kMatchAllUses = 9;
constexpr int32_t kBlastUses = 11;

constexpr float kSearchDelay = 5.0f;
// Compared with the same timer as the search delay, so it has to be the larger one: the moves are
// found once the timer passes 5 and one of them is shown once it passes 10.
constexpr float kHintDelay = 10.0f;
constexpr float kHintDuration = 8.0f;
constexpr uint32_t kHintPulseColourAndScale = 3;
constexpr int32_t kTidalWave = 16;

// The match search's facts about a settled cell's chip.
constexpr uint8_t kSettled = 1;
// A bit of its own beside kSettled: a settled wild chip reads 3, a settled plain chip 1 and an
// unsettled cell 0.
constexpr uint8_t kWild = 2;

// a + (next modulo (b - a + 1)), unsigned.
uint32_t NextInRange(TarnEngine::MersenneTwister& random, uint32_t a, uint32_t b) {
    // Both ends are included: with a = 0 and b = 4, a raw 13 gives 13 % 5 = 3. b must not be below
    // a, and the range must not span all 32-bit values, as the divisor would wrap to 0.
    return a + random.Next() % (b - a + 1);
}

CTileBase* TopTile(const CCellBase& cell) { return cell.tiles.empty() ? nullptr : cell.tiles.back().Get(); }

// On a tile, this attribute holds the chip in the cell: it cannot be selected or fall, and it
// counts as settled even above a gap.
bool TopTileHolds(const CCellBase& cell) {
    const CTileBase* tile = TopTile(cell);
    return tile && tile->HasAttribute(kAttrNotSwappable);
}

// Plain ground has code 1 and does not break, so clearing an ordinary cell queues no tile action.
bool TopTileBreaks(const CCellBase& cell) {
    const CTileBase* tile = TopTile(cell);
    return tile && tile->kind > kBaseGroundTile;
}

// One more use of a special chip in the current player's counter, then its check.
void CountUse(int32_t achievement) {
    CGameData* game = CGameData::GetInstance();
    if (!game) return;
    ++game->GetCurrentProfile().achievements[achievement].counter;
    CheckAchievement(achievement);
}

// The usage report's name of a special chip, by its first special attribute.
const char16_t* UsageName(const CChipBase& chip) {
    // The order of the tests decides for a chip with several attributes. Large and four-way
    // explosives and line blasts have no name here, and for them ReportSpecialSymbols sends
    // nothing.
    if (chip.HasAttribute(kAttrExplosive)) {
        TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
        return screens && screens->FindScreen(u"GameScreen") ? u"qExplosive" : u"fExplosive";
    }
    if (chip.HasAttribute(kAttrWild)) return u"qWild";
    if (chip.HasAttribute(kAttrMatchAll)) return u"fMatchAll";
    if (chip.HasAttribute(kAttrCrossfire)) return u"fCrossfire";
    if (chip.HasAttribute(kAttrMultiplier)) return u"fMultiplier";
    return nullptr;
}

// The front cell is read only inside the test, so an empty list answers true without being
// touched.
bool SameColumn(const CellList& cells) {
    return std::all_of(cells.begin(), cells.end(), [&](const THolder<CCellBase>& cell) {
        return cell->column == cells.front()->column;
    });
}

bool SameRow(const CellList& cells) {
    return std::all_of(cells.begin(), cells.end(), [&](const THolder<CCellBase>& cell) {
        return cell->row == cells.front()->row;
    });
}

}  // namespace

THolder<IMatchStrategy> CDefaultMatchStrategy::Create() {
    // The allocation does not throw; when it fails the caller gets an empty holder.
    return THolder<IMatchStrategy>(new (std::nothrow) CDefaultMatchStrategy);
}

// --- Chip kinds ---

int32_t CDefaultMatchStrategy::RandomChipKind(CMatchBoard&) {
    CGameData* game = CGameData::GetInstance();
    const std::vector<int32_t>* kinds = game ? &game->GetCurrentProfile().chipKinds : nullptr;
    // Without a game or without kinds in the player's profile, the fall-back is kind 0 and a log
    // line, so callers always get a number.
    if (!kinds || kinds->empty()) {
        LogGameData("no chip kinds for the current player, kind 0 used", game ? game->GetCurrentPlayerName() : u"");
        return 0;
    }
    const uint32_t last = static_cast<uint32_t>(kinds->size() - 1);
    return (*kinds)[NextInRange(TarnEngine::GetThreadRandom(), 0, last)];
}

// Draws again, up to ten times, while the kind equals that of the left or upper neighbour. With 3
// on the left and 5 above, a drawn 3 or 5 is thrown away and a 2 is kept. The tenth redraw is used
// untested, which keeps the loop finite when the player has very few kinds. A column or row of -1
// means no known place and skips the test.
int32_t CDefaultMatchStrategy::PickChipKind(CMatchBoard& board, int32_t column, int32_t row) {
    int32_t kind = RandomChipKind(board);
    if (column == -1 || row == -1) return kind;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const bool likeLeft = column > 1 && kind == board.GetChipKindAt(column - 1, row);
        const bool likeAbove = row > 1 && kind == board.GetChipKindAt(column, row - 1);
        if (!likeLeft && !likeAbove) break;
        kind = RandomChipKind(board);
    }
    return kind;
}

THolder<CChipBase> CDefaultMatchStrategy::CreateChip(CMatchBoard& board) {
    // No place is passed, so a refill chip may match its neighbours and start another clear.
    const int32_t kind = PickChipKind(board, -1, -1);
    THolder<CChipBase> chip = ::CreateChip(board.GetBoardMovie(), board.GetEffectMovie(), kind);
    // CreateMovie sets the property back to 0 once it has written the number on the chip, so one
    // posted multiplier goes to one chip.
    if (chip && board.GetProperty(BoardProperty::ChipMultiplier) > 1.0f) {
        chip->CreateMovie(board, kAttrMultiplier);
    }
    return chip;
}

// --- Selection and swap ---

bool CDefaultMatchStrategy::CanSelect(CMatchBoard& board, const THolder<CCellBase>& cell) {
    if (!cell || !cell->IsActive() || cell->busy || !cell->object) return false;
    // An empty list means no restriction. Otherwise the cell must lie in at least one area, whose
    // edges all count as inside.
    if (!board.allowedAreas.empty()) {
        const bool inside = std::any_of(board.allowedAreas.begin(), board.allowedAreas.end(), [&](const RectI& area) {
            return area.left <= cell->column && cell->column <= area.right && area.top <= cell->row &&
                   cell->row <= area.bottom;
        });
        if (!inside) return false;
    }
    // The hold can come from the top tile or from the chip itself; either one refuses the
    // selection.
    return !TopTileHolds(*cell) && !cell->object->HasAttribute(kAttrNotSwappable);
}

bool CDefaultMatchStrategy::CanSwap(CMatchBoard& board, const THolder<CCellBase>& first,
                                    const THolder<CCellBase>& second) {
    if (!CanSelect(board, first) || !CanSelect(board, second)) return false;
    // The column and row distances must add up to 1, so only direct neighbours pass; a diagonal
    // pair gives 2 and the same cell twice gives 0.
    if (std::abs(first->column - second->column) + std::abs(first->row - second->row) != 1) return false;
    if (board.GetMoveKind() != kMoveNone) return false;
    CChipBase& a = *first->object;
    CChipBase& b = *second->object;
    // More than a question: a successful call also tells a match-all chip what to clear, which
    // ReportSpecialSymbols and ApplySpecialChip read later. Swapped with a chip of kind 3, it gets
    // target 3; two match-all chips share one random kind. Nothing is written when the swap is
    // refused.
    const bool aAll = a.HasAttribute(kAttrMatchAll);
    const bool bAll = b.HasAttribute(kAttrMatchAll);
    if (aAll && bAll) {
        const int32_t kind = RandomChipKind(board);
        a.targetKind = kind;
        b.targetKind = kind;
    } else if (aAll) {
        a.targetKind = b.kind;
    } else if (bAll) {
        b.targetKind = a.kind;
    }
    return true;
}

// --- Resting chips ---

// The cell's own fields are tested before its tiles and its neighbour's.
bool CDefaultMatchStrategy::IsCellSettled(CMatchBoard& board, const THolder<CCellBase>& cell) {
    return CellSettled(board, cell);
}

bool CDefaultMatchStrategy::CellSettled(const CMatchBoard& board, const THolder<CCellBase>& cell) {
    if (!cell || !cell->object || cell->busy) return false;
    // A chip above an open cell is about to fall and must not match yet, unless its top tile holds
    // it. The last row has nothing below to ask about.
    if (cell->row < board.GetSize().y - 1) {
        const THolder<CCellBase>& below = board.GetCell(cell->column, cell->row + 1);
        if (below && !below->object && below->IsActive() && !TopTileHolds(*cell)) return false;
    }
    return cell->IsActive();
}

// The chip's own kAttrNotSwappable is not asked for, so such a chip still falls straight down;
// only the sideways slide in ApplyGravity refuses it.
bool CDefaultMatchStrategy::CanFall(const THolder<CCellBase>& cell) {
    return cell && cell->object && !cell->busy && cell->IsActive() && !TopTileHolds(*cell);
}

// --- Finding matches ---

bool CDefaultMatchStrategy::ChipsMatch(const THolder<CCellBase>& first, const THolder<CCellBase>& second) {
    // A wild chip matches anything, so matching does not carry over: 2 matches a wild chip and the
    // wild chip matches 3, but 2 and 3 do not match. Three in a line therefore need all three
    // pairs tested.
    if (!first || !second || !first->object || !second->object) return false;
    const CChipBase& a = *first->object;
    const CChipBase& b = *second->object;
    return a.kind == b.kind || a.HasAttribute(kAttrWild) || b.HasAttribute(kAttrWild);
}

bool CDefaultMatchStrategy::AddCellIfNew(CellList& cells, CellKeySet& keys, const THolder<CCellBase>& cell) {
    // The key is entered by the test itself, so a cell reached twice is listed once. The empty
    // holder is turned away first because it has no key.
    if (!cell || !keys.insert(cell->GetKey()).second) return false;
    cells.push_back(cell);
    return true;
}

void CDefaultMatchStrategy::FindMatches(CMatchBoard& board, CellList& matches) {
    // Starts empty, so cells already in the caller's list are not known here and could be listed a
    // second time.
    CellKeySet keys;
    const RectI window = board.playWindow;
    // Each cell of the window is asked once whether it has settled; the
    // unsettled ones (and those off the board) stand as empty holders.
    static const THolder<CCellBase> kUnsettled;
    // A window with its edges reversed counts as empty; without the lower limit, a negative size
    // would turn into a huge unsigned count.
    const int32_t width = std::max(window.right - window.left + 1, 0);
    const int32_t height = std::max(window.bottom - window.top + 1, 0);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Rules of this very class settle and match cells as written here, so the
    // pass reads each settled chip's kind and wildness once into flat arrays;
    // derived rules are asked through their own operations.
    const bool ownCellRules = typeid(*this) == typeid(CDefaultMatchStrategy);
    std::vector<const THolder<CCellBase>*>& settled = settledCells;
    // The table holds the addresses of the board's own holders, not copies, so it is filled anew
    // on each pass. Pointing at the shared empty holder spares the readers a null test.
    settled.assign(count, &kUnsettled);
    // With derived rules the flat arrays keep whatever an earlier pass left in them, so they may
    // be read only when ownCellRules is true.
    if (ownCellRules) {
        settledKinds.assign(count, 0);
        settledFlags.assign(count, 0);
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const THolder<CCellBase>& cell = board.GetCell(window.left + x, window.top + y);
            const size_t index = static_cast<size_t>(y) * width + x;
            if (!ownCellRules) {
                if (IsCellSettled(board, cell)) settled[index] = &cell;
            } else if (CellSettled(board, cell)) {
                settled[index] = &cell;
                settledKinds[index] = cell->object->kind;
                settledFlags[index] = cell->object->HasAttribute(kAttrWild) ? kSettled | kWild : kSettled;
            }
        }
    }
    // Turns board coordinates into a place in the tables, row by row. With the window starting at
    // column 2 and row 1 and 8 columns wide, cell (4, 3) is at 2 * 8 + 2 = 18.
    auto indexOf = [&](int32_t x, int32_t y) {
        return static_cast<size_t>(y - window.top) * width + static_cast<size_t>(x - window.left);
    };
    auto isSettled = [&](size_t index) { return ownCellRules ? settledFlags[index] != 0 : bool(*settled[index]); };
    // Whether the chips on two settled cells match, by the arrays or by the rules' own test.
    auto match = [&](size_t first, size_t second) {
        if (!ownCellRules) return ChipsMatch(*settled[first], *settled[second]);
        return settledKinds[first] == settledKinds[second] || ((settledFlags[first] | settledFlags[second]) & kWild);
    };
    // Walks one line of the window: whether each cell matches the one before
    // it is asked once, and three settled cells match when each pair of them
    // does; the last of the three is listed first.
    auto walk = [&](int32_t length, auto indexAt) {
        bool previousPair = false;
        for (int32_t i = 1; i < length; ++i) {
            const size_t b = indexAt(i - 1);
            const size_t c = indexAt(i);
            const bool pair = isSettled(b) && isSettled(c) && match(b, c);
            if (i >= 2 && previousPair && pair) {
                const size_t a = indexAt(i - 2);
                // The neighbouring pairs are known to match, but a wild chip in the middle can
                // join two different kinds, so the outer two are compared as well.
                if (match(a, c)) {
                    // The order decides which chip turns special, since CreateSpecialChips tries
                    // the cells in list order. Four equal chips in columns 2 to 5 are listed as 4,
                    // 3, 2, 5, so the one in column 4 is tried first.
                    AddCellIfNew(matches, keys, *settled[c]);
                    AddCellIfNew(matches, keys, *settled[b]);
                    AddCellIfNew(matches, keys, *settled[a]);
                }
            }
            previousPair = pair;
        }
    };
    for (int32_t y = window.top; y <= window.bottom; ++y) {
        walk(width, [&](int32_t i) { return indexOf(window.left + i, y); });
    }
    // Uses the same key set as the rows, so a cell where a row and a column cross is listed once.
    for (int32_t x = window.left; x <= window.right; ++x) {
        walk(height, [&](int32_t i) { return indexOf(x, window.top + i); });
    }
    // These steps build on each other: chips fired by the clock go into the list first, then the
    // effects of the listed chips spread, and new special chips are made last so that they do not
    // go off in the same pass.
    if (board.GetMoveKind() == kMoveClockOut) TriggerAllSpecialChips(board, matches, keys);
    ReportSpecialSymbols(board, matches, keys);
    CreateSpecialChips(board, matches);
}

void CDefaultMatchStrategy::TriggerAllSpecialChips(CMatchBoard& board, CellList& cells, CellKeySet& keys) {
    static constexpr ChipAttribute kSpecials[] = {kAttrExplosive,      kAttrCrossfire,        kAttrWild,
                                                  kAttrMatchAll,       kAttrMultiplier,       kAttrExplosiveLarge,
                                                  kAttrExplosiveFourWay, kAttrLineBlastHorizontal,
                                                  kAttrLineBlastVertical};
    // Covers the whole board, not only the play window, and does not ask whether the cells have
    // settled.
    const TPoint<int32_t> size = board.GetSize();
    for (int32_t column = 0; column < size.x; ++column) {
        for (int32_t row = 0; row < size.y; ++row) {
            const THolder<CCellBase>& cell = board.GetCell(column, row);
            // The mark set below keeps a chip that was already taken from being collected again on
            // a later pass.
            if (!cell || !cell->object || cell->object->HasAttribute(kAttrHitBySpecial)) continue;
            CChipBase& chip = *cell->object;
            if (std::none_of(std::begin(kSpecials), std::end(kSpecials),
                             [&](ChipAttribute attribute) { return chip.HasAttribute(attribute); })) {
                continue;
            }
            chip.AddAttribute(kAttrHitBySpecial);
            AddCellIfNew(cells, keys, cell);
        }
    }
}

void CDefaultMatchStrategy::ReportSpecialSymbols(CMatchBoard& board, CellList& cells, CellKeySet& keys) {
    const RectI window = board.playWindow;
    for (int32_t row = window.top; row <= window.bottom; ++row) {
        for (int32_t column = window.left; column <= window.right; ++column) {
            const THolder<CCellBase>& cell = board.GetCell(column, row);
            if (!cell || !cell->object || !cell->object->HasAttribute(kAttrMatchAll)) continue;
            // A match-all chip needs no line of three. A target above 0, as CanSwap sets it, is
            // enough to put it on the list once it has settled.
            if (cell->object->targetKind > 0 && IsCellSettled(board, cell)) AddCellIfNew(cells, keys, cell);
        }
    }
    // ApplySpecialChip appends to the list, which could invalidate a walk over it, so a copy is
    // walked. Cells added by a blast are not missed, because ApplySpecialChip goes on to them
    // itself.
    const CellList walked = cells;
    for (const THolder<CCellBase>& cell : walked) {
        ApplySpecialChip(board, cells, keys, cell);
        // Only a player's swap is reported, and only the chips listed before the blasts spread.
        if (board.GetMoveKind() != kMoveSwap || !cell->object) continue;
        const char16_t* name = UsageName(*cell->object);
        UsageEvents* usage = UsageEvents::GetInstance();
        if (name && usage) usage->GameplayEvent(2, name);
    }
}

// Collects the cells the chip hits, adds the new ones to the list and fires any special chip among
// them in turn. The chain ends because a cell is entered only if its key is new. The first
// attribute that fits decides the effect, so a chip carrying two acts as one. Returns false for a
// chip without an effect of its own, such as a wild or multiplier chip.
bool CDefaultMatchStrategy::ApplySpecialChip(CMatchBoard& board, CellList& cells, CellKeySet& keys,
                                             const THolder<CCellBase>& cell) {
    if (!cell || !cell->object) return false;
    const THolder<CChipBase> chip = cell->object;
    const int32_t c = cell->column;
    const int32_t r = cell->row;
    const RectI window = board.playWindow;
    std::vector<TPoint<int32_t>> targets;
    int32_t counter = 0;
    ChipAttribute mark = kAttrHitBySpecial;

    if (chip->HasAttribute(kAttrExplosive)) {
        counter = kBlastUses;
        mark = kAttrHitByExplosive;
        // The eight cells around the chip, without its own.
        targets = {{c - 1, r - 1}, {c, r - 1}, {c + 1, r - 1}, {c + 1, r},
                   {c + 1, r + 1}, {c, r + 1}, {c - 1, r + 1}, {c - 1, r}};
    } else if (chip->HasAttribute(kAttrExplosiveLarge) || chip->HasAttribute(kAttrExplosiveFourWay)) {
        const bool large = chip->HasAttribute(kAttrExplosiveLarge);
        counter = kBlastUses;
        mark = large ? kAttrHitByExplosiveLarge : kAttrHitByExplosiveFourWay;
        const int32_t reach = large ? 1 : 2;
        for (int32_t dx = -2; dx <= 2; ++dx) {
            for (int32_t dy = -2; dy <= 2; ++dy) {
                // The cells form a diamond: a reach of 1 gives the chip's cell and its 4 direct
                // neighbours, a reach of 2 gives 13 cells.
                if (std::abs(dx) + std::abs(dy) <= reach) targets.push_back({c + dx, r + dy});
            }
        }
    } else if (chip->HasAttribute(kAttrMatchAll)) {
        counter = kMatchAllUses;
        mark = kAttrHitByMatchAll;
        // A match-all chip caught in another chip's blast may have no target yet, and it then
        // clears a random kind.
        const int32_t kind = chip->targetKind > 0 ? chip->targetKind : RandomChipKind(board);
        for (int32_t y = window.top + 1; y <= window.bottom - 1; ++y) {
            for (int32_t x = window.left + 1; x <= window.right - 1; ++x) {
                if (board.GetChipKindAt(x, y) == kind) targets.push_back({x, y});
            }
        }
    } else if (chip->HasAttribute(kAttrCrossfire)) {
        counter = kCrossfireUses;
        mark = kAttrHitByCrossfire;
        for (int32_t y = window.top + 1; y <= window.bottom - 1; ++y) {
            if (y != r) {
                targets.push_back({c, y});
                continue;
            }
            for (int32_t x = window.left; x <= window.right - 1; ++x) targets.push_back({x, r});
        }
    } else if (chip->HasAttribute(kAttrLineBlastHorizontal)) {
        counter = kBlastUses;
        mark = kAttrHitByLineBlastHorizontal;
        // The window's first and last columns are left out: a window from 0 to 9 gives targets 1
        // to 8.
        for (int32_t x = window.left + 1; x <= window.right - 1; ++x) targets.push_back({x, r});
    } else if (chip->HasAttribute(kAttrLineBlastVertical)) {
        counter = kBlastUses;
        mark = kAttrHitByLineBlastVertical;
        for (int32_t y = window.top + 1; y <= window.bottom - 1; ++y) targets.push_back({c, y});
    } else {
        return false;
    }

    // Counted once for each chip that goes off, those in a chain included.
    CountUse(counter);
    for (const TPoint<int32_t>& point : targets) {
        const THolder<CCellBase>& target = board.GetCell(point.x, point.y);
        // Points off the board and cells that have not settled drop out here. A cell already
        // listed is passed over too, so it keeps the mark of the first blast that reached it.
        if (!IsCellSettled(board, target) || !AddCellIfNew(cells, keys, target)) continue;
        target->object->AddAttribute(kAttrHitBySpecial);
        target->object->AddAttribute(mark);
        ApplySpecialChip(board, cells, keys, target);
    }
    return true;
}

void CDefaultMatchStrategy::ApplySpecialChips(CMatchBoard& board, CellList& cells) {
    // Filled with the cells already listed, so that a blast does not enter them again.
    CellKeySet keys;
    for (const THolder<CCellBase>& cell : cells) {
        if (cell) keys.insert(cell->GetKey());
    }
    // By index: the list grows while it is walked.
    for (size_t i = 0; i < cells.size(); ++i) {
        // A copy of the holder, because appending to the list can move its elements while the call
        // still uses this cell.
        const THolder<CCellBase> cell = cells[i];
        ApplySpecialChip(board, cells, keys, cell);
    }
}

// --- Special chips from large matches ---

void CDefaultMatchStrategy::CreateSpecialChips(CMatchBoard& board, CellList& cells) {
    const int32_t moveKind = board.GetMoveKind();
    // Chips turn special only after a swap or after chips have moved, and only when the list has 4
    // to 14 cells.
    if (moveKind != kMoveChipsMoved && moveKind != kMoveSwap) return;
    if (cells.size() < 4 || cells.size() > 14) return;
    // Grouped by kind in the order of first appearance, without regard to where the cells lie: two
    // separate lines of three of the same kind form one group of six. Chips hit by a blast are
    // left out and do not count towards a size.
    std::vector<std::pair<int32_t, CellList>> groups;
    for (const THolder<CCellBase>& cell : cells) {
        if (!cell || !cell->object || cell->object->HasAttribute(kAttrHitBySpecial)) continue;
        const int32_t kind = cell->object->kind;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) { return entry.first == kind; });
        if (group == groups.end()) group = groups.insert(groups.end(), {kind, CellList()});
        group->second.push_back(cell);
    }
    for (auto& [kind, group] : groups) {
        for (const THolder<CCellBase>& cell : group) {
            // Each kind yields at most one special chip; a cell that cannot take it passes the
            // chance to the next in the group.
            if (MakeSpecialChip(board, cells, group, cell)) break;
        }
    }
}

// 0 stands for one column, 1 for one row and 2 for anything else. An empty list gives 0.
int32_t CDefaultMatchStrategy::GetMatchShape(const CellList& cells) {
    if (cells.empty() || SameColumn(cells)) return 0;
    return SameRow(cells) ? 1 : 2;
}

bool CDefaultMatchStrategy::MakeSpecialChip(CMatchBoard& board, CellList& matches, CellList& group,
                                            const THolder<CCellBase>& cell) {
    if (!cell || !cell->object || cell->object->HasSpecialAttribute()) return false;
    const size_t n = group.size();
    // The look for a group of four; the tests below replace it for larger groups. Six give a
    // crossfire and seven or more a match-all chip. Five in a single column, with nothing else
    // matched, give a vertical line blast.
    ChipAttribute attribute = kAttrExplosiveLarge;
    if (n < 4) return false;
    if (n == 5) {
        const int32_t shape = GetMatchShape(matches);
        attribute = shape == 2 ? kAttrExplosiveFourWay
                               : shape == 0 ? kAttrLineBlastVertical : kAttrLineBlastHorizontal;
    } else if (n == 6) {
        attribute = kAttrCrossfire;
    } else if (n >= 7) {
        attribute = kAttrMatchAll;
    }
    const THolder<CChipBase> chip = cell->object;
    // Tells ClearMatches, later in the same pass, to leave this chip on its cell while the others
    // of its match are collected.
    chip->AddAttribute(kAttrSpecialInThisClear);
    chip->CreateMovie(board, attribute);
    if (TopTileBreaks(*cell)) board.AddAction(MakeGetTileAction(THolder<CMatchBoard>(&board), cell));
    return true;
}

// --- Clearing, gravity, refill ---

void CDefaultMatchStrategy::EndHint() {
    if (hintAction) hintAction->Finish();
    hintAction = {};
}

void CDefaultMatchStrategy::ClearMatches(CMatchBoard& board, CellList& matches) {
    FindMatches(board, matches);
    if (matches.empty()) return;
    const THolder<CMatchBoard> holder(&board);
    CellList kept;
    for (const THolder<CCellBase>& cell : matches) {
        board.AddAction(MakeSpudAction(holder, cell));
        // The list handed back holds only cells whose top tile does not hold the chip, although
        // the actions are queued for all of them.
        if (!TopTileHolds(*cell)) kept.push_back(cell);
        if (TopTileBreaks(*cell)) board.AddAction(MakeGetTileAction(holder, cell));
        const THolder<CChipBase> chip = cell->object;
        // A chip made special in this pass stays on the board. Its mark moves on to the next
        // attribute, so in a later clear it is collected like any other chip.
        if (chip && chip->HasAttribute(kAttrSpecialInThisClear)) {
            chip->RemoveAttribute(kAttrSpecialInThisClear);
            chip->AddAttribute(kAttrSpecialInLastClear);
        } else {
            board.AddAction(MakeGetCellAction(holder, cell));
        }
    }
    matches = std::move(kept);
    if (matches.empty()) return;
    // The board is about to change, so moves found earlier no longer hold and the idle count
    // starts again. When nothing matched, the returns above leave the hint running.
    hintTimer = 0.0f;
    possibleMoves.clear();
    EndHint();
}

void CDefaultMatchStrategy::ApplyGravity(CMatchBoard& board) {
    const THolder<CMatchBoard> holder(&board);
    const TPoint<int32_t> size = board.GetSize();
    auto open = [&](const THolder<CCellBase>& cell) { return cell && !cell->object && cell->IsActive(); };
    bool moved = false;
    auto fall = [&](const THolder<CCellBase>& source, const THolder<CCellBase>& target) {
        // The action is created while the source still holds its chip. Emptying the source at once
        // lets the chip above it, reached later in the same bottom-up pass, fall as well.
        board.AddAction(MakeFallCellAction(holder, source, target));
        source->SetObject({});
        moved = true;
    };
    // A chip falls only into an open cell, and a fall opens only the cell it
    // leaves, above the one it fills: no source lies at or below the lowest
    // row that holds an open cell now.
    int32_t lowestOpenRow = -1;
    const std::vector<THolder<CCellBase>>& cells = board.GetCells();
    for (size_t i = cells.size(); i-- > 0;) {
        if (open(cells[i])) {
            // Cells are stored row by row: on a board 8 wide, index 43 lies in row 5, so the pass
            // below starts no lower than row 4.
            lowestOpenRow = static_cast<int32_t>(i) / size.x;
            break;
        }
    }
    // The last row has nowhere to fall to. With no open cell the result is -2 or less, and neither
    // pass runs.
    const int32_t firstRow = std::min(size.y - 2, lowestOpenRow - 1);
    for (int32_t row = firstRow; row >= 0; --row) {
        for (int32_t column = 0; column < size.x; ++column) {
            const THolder<CCellBase>& source = board.GetCell(column, row);
            const THolder<CCellBase>& below = board.GetCell(column, row + 1);
            if (!open(below) || below->busy || !CanFall(source)) continue;
            const THolder<CCellBase>* target = &below;
            // Looks for the deepest open cell: a chip in row 2 above open rows 3, 4 and 5 goes to
            // row 5. The loop has no bound of its own and relies on a row past the board not
            // counting as open.
            for (int32_t y = row + 2; open(board.GetCell(column, y)); ++y) target = &board.GetCell(column, y);
            fall(source, *target);
        }
    }
    // Comes after the straight falls, so a chip slides only if it has not just dropped. The slide
    // goes one row down, and the right side is tried before the left.
    if (slideDiagonally) {
        for (int32_t row = firstRow; row >= 0; --row) {
            for (int32_t column = 0; column < size.x; ++column) {
                // The first open cell down to the right or left, when the chip may slide.
                const THolder<CCellBase>* target = nullptr;
                for (int32_t dx : {1, -1}) {
                    const THolder<CCellBase>& below = board.GetCell(column + dx, row + 1);
                    if (!open(below) || below->busy) continue;
                    target = &below;
                    break;
                }
                const THolder<CCellBase>& source = board.GetCell(column, row);
                if (!target || !CanFall(source) || source->object->HasAttribute(kAttrNotSwappable)) continue;
                fall(source, *target);
            }
        }
    }
    // Posted once per pass, however many chips fell.
    if (moved) board.SetProperty(BoardProperty::ChipsFell, 0, 0.0f);
}

void CDefaultMatchStrategy::Refill(CMatchBoard& board) {
    const THolder<CMatchBoard> holder(&board);
    const RectI window = board.playWindow;
    for (int32_t x = window.left; x <= window.right - 1; ++x) {
        for (int32_t y = window.top; y <= window.bottom - 1; ++y) {
            const THolder<CCellBase>& cell = board.GetCell(x, y);
            if (!cell || cell->object || cell->busy || !cell->IsActive()) continue;
            // A cell with an active cell above it is filled by falling chips, so new ones enter
            // only in row 0 or below a break in the column. With rows 0 to 3 empty, only row 0
            // gets a chip in this pass.
            if (y != 0) {
                const THolder<CCellBase>& above = board.GetCell(x, y - 1);
                if (above && above->IsActive()) continue;
            }
            const THolder<CChipBase> chip = CreateChip(board);
            if (chip) board.AddAction(MakeNewCellAction(holder, chip, cell));
        }
    }
}

void CDefaultMatchStrategy::ResolveMatches(CMatchBoard& board, CellList& matches) {
    ClearMatches(board, matches);
    // Gravity empties the cells that chips leave at once, so the refill after it can already
    // supply a top cell whose chip has just dropped.
    ApplyGravity(board);
    Refill(board);
}

// --- Hints and no more moves ---

void CDefaultMatchStrategy::Update(CMatchBoard& board, float dt) {
    // Paused time is not counted. Switching hintsEnabled off also stops the search for a dead
    // board, while showHints further down hides only the hint.
    if (board.GetPauseFlags() != kPauseNone || !hintsEnabled) return;
    hintTimer += dt;
    // The moves found are kept, so the costly search runs once per idle spell. If there are none,
    // the timer goes back to 0 and the board gets its remedy.
    if (hintTimer > kSearchDelay && possibleMoves.empty()) {
        possibleMoves.clear();
        FindPossibleMove(board, possibleMoves);
        if (possibleMoves.empty()) {
            HandleNoMoreMoves(board);
            hintTimer = 0.0f;
        }
    }
    if (showHints && hintTimer > kHintDelay && !possibleMoves.empty()) {
        ShowHint(board);
        hintTimer = 0.0f;
        // Dropped after the hint, so the next one comes from a fresh search of the board as it is
        // then.
        possibleMoves.clear();
    }
}

void CDefaultMatchStrategy::FindPossibleMove(CMatchBoard& board, CellList& moves) {
    // Offsets from the first chip of an equal pair. The first three border the cell before the
    // pair, the last three the cell after it. For a pair at (4, 3) and (5, 3), the offset (-2, 0)
    // is a chip at (2, 3) that would move into (3, 3). The column search reads the two tables with
    // their roles exchanged.
    static constexpr int32_t kDx[6] = {-2, -1, -1, 2, 2, 3};
    static constexpr int32_t kDy[6] = {0, -1, 1, -1, 1, 0};
    const RectI window = board.playWindow;
    auto kindAt = [&](int32_t x, int32_t y) { return board.GetChipKindAt(x, y); };
    // Appends the two cells when both may be selected.
    auto offer = [&](TPoint<int32_t> first, TPoint<int32_t> second) {
        THolder<CCellBase> a = board.GetCell(first.x, first.y);
        THolder<CCellBase> b = board.GetCell(second.x, second.y);
        // Cells are added in pairs or not at all, so the list has an even length and ShowHint can
        // step through it by two. Moves outside the allowed areas drop out here as well.
        if (!CanSelect(board, a) || !CanSelect(board, b)) return;
        moves.push_back(std::move(a));
        moves.push_back(std::move(b));
    };
    for (int32_t y = window.top + 2; y < window.bottom - 2; ++y) {
        for (int32_t x = window.left + 1; x < window.right - 2; ++x) {
            const int32_t a = kindAt(x, y);
            if (a == -1) continue;
            if (kindAt(x + 1, y) == a) {
                for (int i = 0; i < 6; ++i) {
                    if (kindAt(x + kDx[i], y + kDy[i]) != a || !IsMovablePiece(board, x + kDx[i], y + kDy[i])) continue;
                    const TPoint<int32_t> target = i < 3 ? TPoint<int32_t>{x - 1, y} : TPoint<int32_t>{x + 2, y};
                    offer(target, {x + kDx[i], y + kDy[i]});
                }
            }
            // Two equal chips with a gap between them need a third from above or below the gap.
            // When both sides fit, the lower one is offered.
            if (kindAt(x + 2, y) == a) {
                const TPoint<int32_t>* candidate = nullptr;
                const TPoint<int32_t> up{x + 1, y - 1};
                const TPoint<int32_t> down{x + 1, y + 1};
                if (kindAt(up.x, up.y) == a) candidate = &up;
                if (kindAt(down.x, down.y) == a) candidate = &down;
                if (candidate && IsMovablePiece(board, candidate->x, candidate->y) && IsMovablePiece(board, x + 1, y)) {
                    offer(*candidate, {x + 1, y});
                }
            }
        }
    }
    for (int32_t x = window.left + 1; x < window.right - 1; ++x) {
        for (int32_t y = window.top + 2; y < window.bottom - 3; ++y) {
            const int32_t a = kindAt(x, y);
            if (a == -1) continue;
            // The same search turned by a quarter: a pair one above the other, completed at its
            // upper or lower end.
            if (kindAt(x, y + 1) == a) {
                for (int i = 0; i < 6; ++i) {
                    if (kindAt(x + kDy[i], y + kDx[i]) != a || !IsMovablePiece(board, x + kDy[i], y + kDx[i])) continue;
                    const TPoint<int32_t> target = i < 3 ? TPoint<int32_t>{x, y - 1} : TPoint<int32_t>{x, y + 2};
                    offer(target, {x + kDy[i], y + kDx[i]});
                }
            }
            if (kindAt(x, y + 2) == a) {
                const TPoint<int32_t>* candidate = nullptr;
                const TPoint<int32_t> right{x + 1, y + 1};
                const TPoint<int32_t> left{x - 1, y + 1};
                if (kindAt(right.x, right.y) == a) candidate = &right;
                if (kindAt(left.x, left.y) == a) candidate = &left;
                if (candidate && IsMovablePiece(board, candidate->x, candidate->y) && IsMovablePiece(board, x, y + 1)) {
                    offer(*candidate, {x, y + 1});
                }
            }
        }
    }
}

void CDefaultMatchStrategy::ShowHint(CMatchBoard& board) {
    if (possibleMoves.empty()) FindPossibleMove(board, possibleMoves);
    if (possibleMoves.empty()) return;
    // The pair whose first cell is nearest the middle of the window is shown, by squared distance:
    // from a centre of (5, 5), a cell at (4, 5) scores 1 and beats one at (7, 5) with 4. On a tie
    // the earlier pair stays.
    const TPoint<int32_t> centre = board.playWindow.GetCenter();
    int32_t best = 10000000;
    size_t chosen = possibleMoves.size();
    for (size_t i = 0; i + 1 < possibleMoves.size(); i += 2) {
        const THolder<CCellBase>& first = possibleMoves[i];
        const THolder<CCellBase>& second = possibleMoves[i + 1];
        // The moves may have been found some time ago, so a pair that has lost a chip since is
        // passed over.
        if (!first->object || !second->object) continue;
        const int32_t dx = first->column - centre.x;
        const int32_t dy = first->row - centre.y;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            chosen = i;
        }
    }
    if (chosen == possibleMoves.size()) return;
    // The previous hint is finished first, so no more than one runs at a time.
    EndHint();
    const std::vector<WeakRef<Instance_Base>> targets = {possibleMoves[chosen]->object->movie,
                                                         possibleMoves[chosen + 1]->object->movie};
    hintAction = MakeHightLightAnim(targets, kHintDuration, kHintPulseColourAndScale, {}, u"effects\\rect_star.fgp");
    if (hintAction) board.AddAction(hintAction);
}

THolder<CActionBase> CDefaultMatchStrategy::MakeNoMoreMovesLetters(CMatchBoard& board) {
    WeakRef<Instance_Movie> letters;
    if (Instance_Movie* parent = board.GetParentMovie().Get()) {
        letters = WeakRef<Instance_Movie>::FromBase(parent->CreateInstance(u"NoMoreMoves_letters", u"NoMoreMoves_letters"));
    }
    return MakeAnimationWaitAction(letters, u"", true, false);
}

void CDefaultMatchStrategy::HandleNoMoreMoves(CMatchBoard& board) {
    // Posted before the state is read, so strategies hear of it even when the board is not
    // playing, and a state they change in response counts below.
    board.SetProperty(BoardProperty::NoMoreMoves, 0, 0.0f);
    if (board.GetState() != kBoardPlaying) return;
    // With a pause bit set Update returns at once, so the search cannot report the same dead board
    // again while the letters play.
    board.SetPauseFlags(kPauseRules);
    const THolder<CActionBase> wait = MakeNoMoreMovesLetters(board);
    // The wave sweeps the board (with new chips when it refills) and lifts the pause when it ends.
    const THolder<CPowerUpsBase> wave =
        CreatePowerUp(kTidalWave, 0.0f, 0.0f, THolder<CMatchBoard>(&board), -1, tidalWaveRefills, 0);
    if (!wait) return;
    // Hung on the letters as a follow-up, so the wave begins after their animation and not
    // together with it.
    if (wave) wait->AddFollowUp(THolder<CActionBase>(wave));
    board.Queue(wait);
}
