#pragma once
// The match board: the grid of cells built from a level record, the game
// objects placed on it, the player's selection and swap, the per-frame update
// that drives the match rules and the per-level strategies, the board's own
// actions (it is an action worker), and the 81 properties that are its event
// channel. A play screen builds it in this order: construct with the screen's
// movie, SetMatchStrategy, one AddStrategy per rule, LoadLevel; then it calls
// Update every frame and forwards clicks.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "game/core/board/BoardObjects.h"
#include "game/core/board/BoardPauseType.h"
#include "game/core/board/BoardProperty.h"
#include "game/core/board/IBoardStrategy.h"
#include "game/core/board/IMatchStrategy.h"
#include "game/core/framework/Action.h"
#include "game/core/profile/PlayerProfile.h"

// Four ints, borders included.
struct RectI {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool Contains(const TPoint<float>& point) const {
        return left <= point.x && point.x <= right && top <= point.y && point.y <= bottom;
    }
    TPoint<int32_t> GetCenter() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

// What caused the next match check.
enum MoveKind : int32_t {
    kMoveNone = 0,
    kMoveChipsMoved = 1,  // falls, refills, collects
    kMoveSwap = 2,
    kMoveClockOut = 3,  // the Frenzy clock has run out
};

// The board's state.
enum BoardState : int32_t { kBoardPlaying = 0, kBoardLost = 1, kBoardWon = 2 };

// A light on the board: its cell and radius in cells.
struct SBoardLight {
    int32_t column = 0;
    int32_t row = 0;
    int32_t radius = 0;
};

class CMatchBoard : public KV::CRefCount, public CActionWorker {
public:
    explicit CMatchBoard(const WeakRef<Instance_Movie>& parentMovie);
    ~CMatchBoard() override;

    // --- Set-up ---
    void SetMatchStrategy(const THolder<IMatchStrategy>& strategy) { m_matchStrategy = strategy; }
    const THolder<IMatchStrategy>& GetMatchStrategy() const { return m_matchStrategy; }
    void AddStrategy(const THolder<IBoardStrategy>& strategy);
    // Builds the level's cells, objects and movies, then initialises the
    // strategies. A record without rows or columns gives an empty board, and
    // cells past its rows and columns are ignored; a record with fewer cells
    // than its rows and columns need is refused with a log line and leaves
    // the board empty and its strategies uninitialised: false then.
    bool LoadLevel(const SLevelRecord& record);
    // Stops every action, drops the cells, the selection and the strategies.
    void Clear();

    // --- Queries ---
    TPoint<int32_t> GetSize() const { return {m_columns, m_rows}; }
    const std::vector<THolder<CCellBase>>& GetCells() const { return m_cells; }
    // An empty holder outside the grid. The holders live as long as the
    // board's cells: until the next LoadLevel or Clear.
    const THolder<CCellBase>& GetCell(int32_t column, int32_t row) const {
        if (column < 0 || column >= m_columns || row < 0 || row >= m_rows) return kEmptyCell;
        const size_t index = static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(m_columns);
        return index < m_cells.size() ? m_cells[index] : kEmptyCell;
    }
    // The cell under a point of the 1024 x 768 layout; empty outside the
    // board's screen rectangle or the grid.
    THolder<CCellBase> GetCellAt(float x, float y);
    // The chip kind on the cell, -1 without a cell or chip.
    int32_t GetChipKindAt(int32_t column, int32_t row) const {
        const THolder<CCellBase>& cell = GetCell(column, row);
        return cell && cell->object ? cell->object->kind : -1;
    }
    const THolder<CCellBase>& GetSelectedCell() const { return m_selectedCell; }
    const THolder<CCellBase>& GetHoveredCell() const { return m_hoveredCell; }
    // A random settled, idle cell at least four cells inside the play window; empty when none.
    THolder<CCellBase> GetRandomSettledCell();
    // The object's type lists attribute 29 or 20.
    static bool IsCollectable(const SBoardObject& object);
    // The current player completed the level's stage before.
    static bool IsLevelCompleted(const SLevelRecord& record);
    const SLevelRecord* GetLevelRecord() const { return m_levelRecord; }
    const WeakRef<Instance_Movie>& GetBoardMovie() const { return m_boardMovie; }
    const WeakRef<Instance_Movie>& GetEffectMovie() const { return m_effectMovie; }
    const WeakRef<Instance_Movie>& GetParentMovie() const { return m_parentMovie; }
    int32_t GetMoveKind() const { return m_moveKind; }
    bool IsMatchPending() const { return m_matchesPending; }
    bool IsSelectionLocked() const { return m_selectionLocked; }
    int32_t GetState() const { return m_state; }
    int32_t GetPauseFlags() const { return m_pauseBits; }
    int32_t GetLastSwapColumn() const { return m_lastSwapColumn; }
    int32_t GetLastSwapRow() const { return m_lastSwapRow; }
    const THolder<CActionBase>& GetSelectionAction() const { return m_selectionAction; }
    const std::vector<THolder<IBoardStrategy>>& GetStrategies() const { return m_strategies; }

    // --- Player moves ---
    // Refused (false) while paused or locked; otherwise selects the cell when
    // the rules allow it, or clears the selection.
    bool SelectCell(const THolder<CCellBase>& cell);
    // Accepts a swap the rules allow (false while paused), tests it on the
    // model and animates it as a good or a bad move.
    bool TrySwap(const THolder<CCellBase>& first, const THolder<CCellBase>& second);

    // --- Changing the board ---
    // Marks a match check as due; kinds 2 and 3 are kept.
    void SetMoveKind(int32_t kind);
    // Replaces the move kind, whatever it was, without asking for a match check.
    void ForceMoveKind(int32_t kind) { m_moveKind = kind; }
    // A change away from playing ends the selection pulse and posts property 41.
    void SetState(int32_t state);
    // The bits, with the level's end bits, which no pause or resume clears.
    void SetPauseFlags(BoardPauseType bits) { m_pauseBits = bits | m_endPauseBits; }
    // The level has ended: from now on the bits hold at least these, whatever
    // a dialog, a strategy or a restore sets later, so an ended board takes
    // no more selections, swaps or power-ups.
    void SetEndPauseFlags(BoardPauseType bits) {
        m_endPauseBits = bits;
        m_pauseBits = bits;
    }
    int32_t GetEndPauseFlags() const { return m_endPauseBits; }
    void SavePauseFlags() { m_savedPauseBits = m_pauseBits; }
    void RestorePauseFlags();
    void SetPlayWindow(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        playWindow = {left, top, right, bottom};
    }
    // Stores the value and passes the event to every strategy in order. An
    // index outside the 81 properties is ignored with a log line; without
    // extra data the strategies are handed the point (0, 0).
    void SetProperty(int32_t index, int32_t arg, float value, const void* extra = nullptr);
    // 0.0 for an index outside the 81 properties.
    float GetProperty(int32_t index) const;
    void BroadcastMatch(int32_t moveKind, int32_t column, int32_t row, const CellList& matches);
    // Lets the rules resolve the pending matches and tells the strategies.
    void ResolveMatches();
    // Once the level is won: the result's cut-scene flag and every strategy's OnStable.
    void NotifyStable();
    // One frame: hover, effect layer, rules and strategies, actions, object movies.
    void Update(float dt);
    // A new chip of the rules' kind on every listed cell without one.
    void FillEmptyCells(const CellList& cells);
    // Shuffles the chips among the listed cells that hold one.
    void ShuffleChips(const CellList& cells);
    // Kind -1 empties the cell, any other kind puts a new chip of it there;
    // nothing when the lists differ in length.
    void SetChipKinds(const CellList& cells, const std::vector<int32_t>& kinds);
    // Ground tiles of code 1 to the back, chips to the front, objects by their type's front flag.
    void ArrangeDepths();

    // --- State that strategies, power-ups and screens read and write ---
    float progressValue = 0.0f;  // the level's completion, 0 to 100
    RectI playWindow{0, 0, 14, 14};  // in cells; refills and random picks stay inside
    std::vector<SBoardLight> lights;
    std::vector<RectI> allowedAreas;  // empty: every cell may be selected
    RectI screenRect{174, 50, 1014, 768};
    LevelResult levelResult;
    float contentRight = 0.0f;
    float contentBottom = 0.0f;
    std::vector<THolder<CGameObjectBase>> gameObjects;
    std::set<int32_t> tileKinds;
    std::map<int32_t, int32_t> tileCounts;
    bool allMapPiecesFound = false;
    bool skipNextSwapAction = false;

private:
    static inline const THolder<CCellBase> kEmptyCell;

    // Loading steps.
    // The grid the record describes: (0, 0) when it has no rows or columns.
    // False when it has fewer cells than that grid needs.
    static bool GridOf(const SLevelRecord& record, TPoint<int32_t>& grid);
    void CreateLayers();
    void BuildCells(const SLevelRecord& record);
    void CentreOnMiddleCell();
    void PlaceObjects(const SLevelRecord& record);
    // Marks the selection pulse finished and forgets it.
    void EndSelectionAction();
    // A new chip of the kind, in the board's movies.
    THolder<CChipBase> NewChip(int32_t kind);

    std::array<float, BoardProperty::kCount> m_values{};
    THolder<CCellBase> m_hoveredCell;
    int32_t m_pauseBits = kPauseNone;
    int32_t m_savedPauseBits = kPauseNone;
    int32_t m_endPauseBits = kPauseNone;
    const SLevelRecord* m_levelRecord = nullptr;
    int32_t m_state = kBoardPlaying;
    std::vector<THolder<IBoardStrategy>> m_strategies;
    int32_t m_moveKind = kMoveNone;
    bool m_matchesPending = true;
    THolder<CActionBase> m_selectionAction;
    bool m_selectionLocked = false;
    WeakRef<Instance_Movie> m_effectMovie;
    WeakRef<Instance_Movie> m_boardMovie;
    WeakRef<Instance_Movie> m_parentMovie;
    THolder<IMatchStrategy> m_matchStrategy;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    float m_cellWidth = 0.0f;
    float m_cellHeight = 0.0f;
    std::vector<THolder<CCellBase>> m_cells;
    THolder<CCellBase> m_selectedCell;
    int32_t m_lastSwapColumn = 0;
    int32_t m_lastSwapRow = 0;
};
