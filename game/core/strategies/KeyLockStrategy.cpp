/*
 * Takes the board's locks from hidden to revealed to open. Init marks their cells and posts the
 * first view limits; later property changes start a countdown, and when Update has run it down the
 * locks are tested in turn, for a key above them and then for being on screen. Opening a lock
 * takes UseKey for the animation, its removal from m_locks, and OpenLock for the cells. That
 * removal matters because both the neighbour search and the view limits read the list. The opacity
 * of a lock's movie doubles as its state: 0 is hidden, 1 is revealed.
 */
#include "game/core/strategies/KeyLockStrategy.h"

#include <algorithm>
#include <numbers>

#include "game/core/actions/FlightActions.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/framework/Delegate.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/Interpolators.h"
#include "game/core/strategies/ObjectCells.h"

namespace {

// Content marks of blocked cells.
constexpr int32_t kLockMark = 3;
constexpr int32_t kLockKeyExitMark = 42;
// Updates between a trigger and the check of the locks.
constexpr int32_t kCheckDelay = 10;
// The screen band in which a lock may show itself, and the top strip where it is turned over.
constexpr float kScreenTop = 50.0f;
constexpr float kScreenBottom = 768.0f;
constexpr float kTopStrip = 150.0f;
constexpr float kLockHeight = 32.0f;
constexpr float kLockKeyFlightTime = 1.5f;
// A view limit kept this far from the board's far edges.
constexpr int32_t kEdgeMargin = 2;

// The number a key or lock carries; -1 without a type record.
int32_t NumberOf(const SPieceType* type) { return type ? type->value5 : -1; }

// The number picks the sound by name: "Key%d" with 3 plays "Key3". Without game data it stays
// silent.
void PlayNumberedSound(const char16_t* format, int32_t number) {
    if (CGameData* game = CGameData::GetInstance()) game->PlaySound(WString::Format(format, number));
}

}  // namespace

THolder<IBoardStrategy> CKeyLockStrategy::Create() { return THolder<IBoardStrategy>(new CKeyLockStrategy); }

void CKeyLockStrategy::Init(CMatchBoard& board) {
    m_locks = FindObjectsWithAttribute(board.gameObjects, kAttrLock);
    const auto exits = FindObjectsWithAttribute(board.gameObjects, kAttrKeyExit);
    if (!exits.empty()) {
        const THolder<CGameObjectBase>& exit = exits.front();
        // Only the first exit is set up. Its cells leave play here, as they are hidden, made busy
        // and emptied, and the exit's movie is attached to them.
        ForObjectCells(board, *exit, [&exit](CCellBase& cell) {
            cell.SetShown(false);
            cell.SetBusy(true);
            cell.SetObject({});
            cell.contentMark = kLockKeyExitMark;
            if (exit->movie.Get()) cell.AttachMovie(exit->movie);
        });
        if (Instance_Movie* movie = exit->movie.Get()) movie->SetVisible(true);
    }
    const auto rooms = FindObjectsWithAttribute(board.gameObjects, kAttrFrenzyRoom);
    if (!rooms.empty()) {
        // The room's cells get the same mark as a lock's, but the room is not in m_locks, so it
        // sets no view limit and no key opens it.
        ForObjectCells(board, *rooms.front(), [](CCellBase& cell) { cell.contentMark = kLockMark; });
        if (Instance_Movie* movie = rooms.front()->movie.Get()) movie->SetVisible(true);
    }
    for (const THolder<CGameObjectBase>& lock : m_locks) PlaceLock(board, lock);
    SetViewLimits(THolder<CMatchBoard>(&board));
}

void CKeyLockStrategy::PlaceLock(CMatchBoard& board, const THolder<CGameObjectBase>& lock) {
    Instance_Movie* movie = lock->movie.Get();
    ForObjectCells(board, *lock, [&](CCellBase& cell) {
        cell.contentMark = kLockMark;
        if (movie) cell.AttachMovie(lock->movie);
    });
    if (movie) {
        movie->SetVisible(true);
        // The movie stays visible and is hidden by opacity alone, since CanRevealLock and
        // RevealLock take exactly 0 to mean not yet revealed.
        movie->SetOpacity(0.0f);
    }
}

void CKeyLockStrategy::SetViewLimits(THolder<CMatchBoard> holder) {
    if (!holder) return;
    CMatchBoard& board = *holder.Get();
    const TPoint<int32_t> size = board.GetSize();
    int32_t top = 0;
    int32_t right = size.x - kEdgeMargin;
    int32_t bottom = size.y - kEdgeMargin;
    int32_t left = 0;
    for (const THolder<CGameObjectBase>& lock : m_locks) {
        // An upright lock limits columns, the others limit rows, and the nearest lock on each side
        // of the view cell wins. On a board 20 wide with the view at column 10, right starts at
        // 18; upright locks at columns 6, 14 and 16 give left 6 and right 14. A lock in the view
        // cell's own column or row limits nothing on that axis.
        if (lock->HasAttribute(kAttrUprightLock)) {
            if (lock->column > m_viewCell.x && lock->column < right) right = lock->column;
            if (lock->column < m_viewCell.x) left = std::max(left, lock->column);
        } else {
            if (lock->row < m_viewCell.y) top = std::max(top, lock->row);
            if (lock->row > m_viewCell.y && lock->row < bottom) bottom = lock->row;
        }
    }
    if (m_locks.empty()) top = right = bottom = left = 0;
    int32_t side = 0;
    // The position in this list is the property's argument: 0 top, 1 right, 2 bottom, 3 left.
    for (const int32_t limit : {top, right, bottom, left}) {
        board.SetProperty(BoardProperty::ViewBounds, side++, static_cast<float>(limit));
    }
}

bool CKeyLockStrategy::CanRevealLock(CMatchBoard& board, const THolder<CGameObjectBase>& lock) {
    Instance_Movie* movie = lock->movie.Get();
    if (movie && movie->GetOpacity() == 1.0f) return false;
    bool inWindow = false;
    const RectI& window = board.playWindow;
    ForObjectCells(board, *lock, [&](CCellBase& cell) {
        if (window.left <= cell.column && cell.column <= window.right && window.top <= cell.row &&
            cell.row <= window.bottom) {
            inWindow = true;
        }
    });
    // Only an opacity of exactly 0 counts as hidden, so a lock partly faded is left alone, as is
    // one without a movie.
    if (!inWindow || !movie || movie->GetOpacity() != 0.0f) return false;
    const float y = movie->GetGlobalPosition().y;
    return kScreenTop <= y && y <= kScreenBottom;
}

void CKeyLockStrategy::RevealLock(CMatchBoard& board, const THolder<CGameObjectBase>& lock) {
    Instance_Movie* movie = lock->movie.Get();
    if (movie) {
        const float y = movie->GetGlobalPosition().y;
        // An upright lock gets a quarter turn. Another lock is turned half round only in the top
        // strip: at y 100 it turns, at y 150 it keeps its rotation.
        if (lock->HasAttribute(kAttrUprightLock)) {
            movie->SetRotation(std::numbers::pi_v<float> / 2.0f);
        } else if (y >= kScreenTop && y + kLockHeight <= kScreenBottom && y < kTopStrip) {
            movie->SetRotation(std::numbers::pi_v<float>);
        }
    }
    if (const THolder<CCellBase>& cell = lock->GetCell()) {
        cell->SetShown(false);
        cell->SetBusy(true);
        cell->SetObject({});
    }
    if (movie) {
        movie->SetOpacity(1.0f);
        movie->MoveToFront();
        board.AddAction(MakeAnimationWaitAction(lock->movie, u"show"));
    }
    // Revealed before recursing, so two neighbours never reveal each other again.
    for (const THolder<CGameObjectBase>& other : std::vector(m_locks)) {
        if (other == lock) continue;
        // One matching axis is enough, whatever the distance on the other: a lock at column 5, row
        // 2 also reveals a hidden one at column 6, row 9.
        const bool beside = other->column == lock->column - 1 || other->column == lock->column + 1 ||
                            other->row == lock->row - 1 || other->row == lock->row + 1;
        Instance_Movie* otherMovie = other->movie.Get();
        if (beside && otherMovie && otherMovie->GetOpacity() == 0.0f) RevealLock(board, other);
    }
}

bool CKeyLockStrategy::FindKeyForLock(CMatchBoard& board, const THolder<CGameObjectBase>& lock) {
    for (int32_t column = lock->column; column < lock->column + lock->width; ++column) {
        // Searches the row above over the lock's width: for a lock at column 4, row 6, width 3,
        // these are columns 4 to 6 of row 5. The first chip with the effect layer attribute is
        // taken as the key and ends the search, whether or not its number fits.
        const THolder<CCellBase> cell = board.GetCell(column, lock->row - 1);
        if (!cell || !cell->object || !cell->object->HasAttribute(kAttrInEffectLayer)) continue;
        const THolder<CChipBase> key = cell->object;
        // Compared before the chip leaves its cell. Two missing type records both give -1 and so
        // match.
        const bool fits = NumberOf(key->typeRecord) == NumberOf(lock->typeRecord);
        UseKey(board, lock, key->movie);
        // Emptied only after UseKey, which clones the key's movie; the local holder keeps the chip
        // alive until then.
        cell->SetObject({});
        return fits;
    }
    return false;
}

void CKeyLockStrategy::UseKey(CMatchBoard& board, const THolder<CGameObjectBase>& lock,
                              const WeakRef<Instance_Movie>& key) {
    Instance_Movie* movie = lock->movie.Get();
    if (movie) {
        movie->MoveToFront();
        movie->SetFrameFromLabel(u"hide");
        movie->SetReverse(true);
    }
    Instance_Movie* keyMovie = key.Get();
    Instance_Movie* keyParent = keyMovie ? keyMovie->GetParent().Get() : nullptr;
    Instance_Movie* lockParent = movie ? movie->GetParent().Get() : nullptr;
    if (keyParent && lockParent) {
        // The flight uses a clone because the key's own chip is about to be taken from its cell.
        // An empty key skips this block, and only the lock's animation plays.
        const WeakRef<Instance_Base> clone = keyParent->CreateCloneInstance(key, keyMovie->GetName() + u"_clone");
        if (Instance_Base* copy = clone.Get()) {
            copy->MoveToFront();
            // The lock is drawn in the board, a key in the layer above it:
            // the flight ends at the lock's place in the key's layer.
            TPoint<float> to{movie->GetX(), movie->GetY()};
            lockParent->LocalToGlobal(to.x, to.y);
            keyParent->GlobalToLocal(to.x, to.y);
            const THolder<CActionBase> flight =
                MakeFlyAction(clone, kLockKeyFlightTime, MakeDoLineStrategy(TPoint<float>{copy->GetX(), copy->GetY()}, to),
                              MakeDoNothingStrategy<TPoint<float>>(), MakeDoNothingStrategy<float>(),
                              MakeDoLineStrategy(1.0f, 0.0f), false);
            if (flight) {
                // The clone belongs to no chip, so the flight's follow-up has to delete it.
                flight->AddFollowUp(MakeDeleteAnimAction(clone));
                board.AddAction(flight);
            }
        }
    }
    // The limits widen once the lock has gone (at once without a lock movie).
    const THolder<CActionBase> hide = MakeAnimationWaitAction(lock->movie, u"hide");
    if (!hide) return;
    hide->AddFollowUp(MakeExecuteAction1(MakeDelegate(this, &CKeyLockStrategy::SetViewLimits),
                                         THolder<CMatchBoard>(&board)));
    board.AddAction(hide);
}

void CKeyLockStrategy::OpenLock(CMatchBoard& board, const THolder<CGameObjectBase>& lock) {
    // The caller must have erased this lock from m_locks already; at distance 0 it would otherwise
    // count as touching itself and be opened again.
    ReleaseObjectCells(board, lock);
    std::vector<THolder<CGameObjectBase>> touching;
    for (const THolder<CGameObjectBase>& other : m_locks) {
        const int32_t dx = other->column - lock->column;
        const int32_t dy = other->row - lock->row;
        // Measured between the locks' own columns and rows, not their full extent: one step
        // sideways or up gives 1 and touches, a diagonal step gives 2 and does not.
        if (dx * dx + dy * dy <= 1) touching.push_back(other);
    }
    // All touching locks leave the list before any is opened, so the recursion cannot come back to
    // one of them and ends when no neighbour is left.
    for (const THolder<CGameObjectBase>& other : touching) std::erase(m_locks, other);
    for (const THolder<CGameObjectBase>& other : touching) {
        OpenLock(board, other);
        UseKey(board, other, {});
    }
    board.SetMoveKind(kMoveChipsMoved);
}

void CKeyLockStrategy::Update(CMatchBoard& board, float) {
    if (m_countdown <= 0) return;
    // A countdown of 10 lets nine updates pass and checks on the tenth.
    if (--m_countdown > 0) return;
    for (size_t i = 0; i < m_locks.size(); ++i) {
        // A copy of the holder, since erasing shifts the list and a reference would then name
        // another lock.
        const THolder<CGameObjectBase> lock = m_locks[i];
        if (FindKeyForLock(board, lock)) {
            std::erase(m_locks, lock);
            OpenLock(board, lock);
            // OpenLock may have removed several entries, so the pass stops here; the remaining
            // locks wait for the next countdown.
            return;
        }
        if (CanRevealLock(board, lock)) {
            RevealLock(board, lock);
            board.SetProperty(BoardProperty::KeyFound, 0, 0.0f);
            PlayNumberedSound(u"Barier%d", NumberOf(lock->typeRecord));
        }
    }
}

void CKeyLockStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t, float, const void* extra) {
    const auto* point = static_cast<const int32_t*>(extra);
    switch (index) {
    case BoardProperty::ViewMoveRequested:
        m_viewMoving = true;
        break;
    case BoardProperty::ViewMoveEnded:
        m_viewMoving = false;
        m_countdown = kCheckDelay;
        break;
    case BoardProperty::ViewCentreChanged:
        // A centre of (0, 0) is ignored and the last view cell stays.
        if (point[0] != 0 || point[1] != 0) m_viewCell = {point[0], point[1]};
        break;
    case BoardProperty::ChipsFell:
    case BoardProperty::ViewRefresh:
        // Each trigger restarts the full delay. While the view moves none is started here, as
        // ViewMoveEnded does it.
        if (!m_viewMoving) m_countdown = kCheckDelay;
        break;
    case BoardProperty::KeyUsed:
        for (const THolder<CGameObjectBase>& lock : m_locks) {
            if (lock->column != point[0] || lock->row != point[1]) continue;
            const THolder<CGameObjectBase> opened = lock;
            UseKey(board, opened, {});
            std::erase(m_locks, opened);
            PlayNumberedSound(u"Key%d", NumberOf(opened->typeRecord));
            OpenLock(board, opened);
            // Leaves the loop at once, because the erasures have invalidated its iterators.
            break;
        }
        break;
    default:
        break;
    }
}
