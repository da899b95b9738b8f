/*
 * Builds a grid of cells from a level record, then runs it frame by frame. A swap is tried on the
 * model and put back, then handed to an action that animates it; a later Update sees the pending
 * flag, lets the match rules resolve the board and passes the outcome to the strategies.
 * Properties carry the remaining events to those strategies. The move kind, the pause bits and the
 * pending flag are shared by these paths, so the order in which they are set and cleared matters.
 * The match strategy must be set before loading, because the first chips are picked through it.
 */
#include "game/core/board/MatchBoard.h"

#include <algorithm>

#include "engine/platform/CRandom.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/actions/CellActions.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"

namespace {

// The extra data of a post that names no cell.
constexpr int32_t kNoCell[2] = {0, 0};

// The grid index of a layout coordinate measured in cells from the middle of
// cell 0: truncated toward zero, so just before cell 0 still counts as cell 0.
// False outside 0 to count - 1, and for any value too far out to convert.
bool CellIndex(float local, float size, int32_t count, int32_t& index) {
    // With size 64, cell 0 covers -32 to 32: local 95 gives 127 / 64 = 1.98, so index 1, and local
    // -40 gives -0.125, which truncates to 0.
    const float cells = (local + size / 2.0f) / size;
    // Tested before the cast, since converting a float that does not fit an int32_t is undefined.
    // The negated form also rejects NaN, for which both comparisons are false.
    if (!(cells > -1.0f && cells < static_cast<float>(count))) return false;
    index = static_cast<int32_t>(cells);
    return true;
}

}  // namespace

CMatchBoard::CMatchBoard(const WeakRef<Instance_Movie>& parentMovie) : m_parentMovie(parentMovie) {}

// Actions are stopped and cells dropped while both layers still exist; only then are the layers
// deleted. They are held weakly, so one that has already gone is skipped.
CMatchBoard::~CMatchBoard() {
    Clear();
    // The two layers are the board's own.
    if (Instance_Movie* effect = m_effectMovie.Get()) effect->Delete();
    if (Instance_Movie* board = m_boardMovie.Get()) board->Delete();
}

void CMatchBoard::AddStrategy(const THolder<IBoardStrategy>& strategy) {
    // The loops over the strategies call through each holder without a test, so an empty one must
    // not get into the list.
    if (strategy) m_strategies.push_back(strategy);
}

// The match strategy, the game objects, the property values and the grid size are kept. GetCell
// still answers with an empty holder afterwards because it also checks the index against the cell
// list. Strategy loops go by index and reread the size, so they end if a handler clears the board.
void CMatchBoard::Clear() {
    StopAll();
    m_cells.clear();
    m_selectedCell = {};
    m_hoveredCell = {};
    m_selectionAction = {};
    m_strategies.clear();
}

// --- Loading ---

bool CMatchBoard::GridOf(const SLevelRecord& record, TPoint<int32_t>& grid) {
    // Set first, so a refused record and an empty one both leave a grid of (0, 0); only the return
    // value tells them apart.
    grid = {0, 0};
    if (record.rows <= 0 || record.columns <= 0) {
        if (record.rows < 0 || record.columns < 0) {
            LogGameData("level with negative rows or columns: its board is empty", record.name);
        }
        return true;
    }
    // Multiplied in 64 bits: 65536 rows by 65536 columns would overflow an int32_t. Both factors
    // are positive here, so the unsigned cast keeps the value.
    const auto needed = static_cast<uint64_t>(int64_t{record.rows} * record.columns);
    if (record.cells.size() < needed) return false;
    if (record.cells.size() > needed) {
        LogGameData("level has more cells than its rows and columns hold: the rest are ignored", record.name);
    }
    grid = {record.columns, record.rows};
    return true;
}

void CMatchBoard::CreateLayers() {
    Instance_Movie* parent = m_parentMovie.Get();
    if (!parent) return;
    // The default screen rectangle gives (174 + 1014) / 2 = 594 and (50 + 768) / 2 = 409.
    const TPoint<int32_t> centre = screenRect.GetCenter();
    m_boardMovie = parent->CreateEmptyChild(u"Board");
    m_effectMovie = parent->CreateEmptyChild(u"EffectAnim");
    Instance_Movie* board = m_boardMovie.Get();
    if (board) {
        board->SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
        // A container whose children animate on their own.
        board->SetPaused(true);
    }
    if (Instance_Movie* effect = m_effectMovie.Get()) {
        if (board) effect->SetPosition(board->GetX(), board->GetY());
        effect->MoveToBack();
    }
    // Behind the effect layer and behind the rest of the screen.
    if (board) board->MoveToBack();
}

// Cells are appended row by row, which is the order GetCell's column + row * columns index relies
// on. GridOf has already made sure that the record holds a code for each index read here.
void CMatchBoard::BuildCells(const SLevelRecord& record) {
    m_cells.reserve(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows));
    float y = 0.0f;
    for (int32_t row = 0; row < m_rows; ++row) {
        float x = 0.0f;
        for (int32_t column = 0; column < m_columns; ++column) {
            const SLevelCell& code = record.cells[static_cast<size_t>(column) + static_cast<size_t>(row) * m_columns];
            THolder<CCellBase> cell = CreateCell(m_boardMovie, m_effectMovie, x, y, code, column, row);
            // Only the topmost tile of a cell is counted; tiles beneath it do not show up in
            // tileCounts or tileKinds.
            if (!cell->tiles.empty()) {
                const int32_t top = cell->tiles.back()->kind;
                ++tileCounts[top];
                tileKinds.insert(top);
            }
            // The cell joins the list only further down, so while a kind is picked GetCell finds
            // just the cells before this one and gives an empty holder for this cell and later
            // ones.
            if (!cell->object && cell->IsActive() && m_matchStrategy) {
                cell->SetObject(NewChip(m_matchStrategy->PickChipKind(*this, column, row)));
            }
            // Must follow the chip step: a placeholder keeps that step from filling the cell, and
            // is then removed so the cell starts empty.
            if (cell->object && cell->object->HasAttribute(kAttrPlaceholder)) cell->SetObject({});
            m_cells.push_back(cell);
            // x and y are cell centres, so half a cell is added to reach the edge: three columns
            // with step 64 and size 64 end at 128 + 32 = 160.
            contentRight = std::max(contentRight, x + CCellBase::GetSize() / 2.0f);
            contentBottom = std::max(contentBottom, y + CCellBase::GetSize() / 2.0f);
            x += record.columnStep;
        }
        y += record.rowStep;
    }
}

void CMatchBoard::CentreOnMiddleCell() {
    // Integer division picks the cell: 9 columns give column 4, 14 give column 7. An empty grid
    // has no such cell and leaves both layers as they are.
    const THolder<CCellBase> centre = GetCell(m_columns / 2, m_rows / 2);
    if (!centre) return;
    for (const WeakRef<Instance_Movie>& layer : {m_boardMovie, m_effectMovie}) {
        if (Instance_Movie* movie = layer.Get()) movie->SetRegistrationPoint(centre->position.x, centre->position.y);
    }
}

void CMatchBoard::PlaceObjects(const SLevelRecord& record) {
    // On a level completed before, collectable objects are left out; Stage1_1 is exempt and keeps
    // them on every visit.
    const bool skipCollectables = record.name != u"Stage1_1" && IsLevelCompleted(record);
    for (const SBoardObject& objectRecord : record.objects) {
        if (skipCollectables && IsCollectable(objectRecord)) continue;
        THolder<CGameObjectBase> object = CreateGameObject(m_boardMovie, objectRecord);
        // Needs the cells to be built already. An object placed outside the grid is handed an
        // empty holder.
        object->SetCell(GetCell(object->column, object->row));
        gameObjects.push_back(object);
    }
}

bool CMatchBoard::LoadLevel(const SLevelRecord& record) {
    levelResult.levelName = record.name;
    // Only the address is kept, so the record must outlive the board's use of GetLevelRecord.
    m_levelRecord = &record;
    TPoint<int32_t> grid;
    if (!GridOf(record, grid)) {
        LogGameData("level refused: it has fewer cells than its rows and columns need", record.name);
        return false;
    }
    CreateLayers();
    m_columns = grid.x;
    m_rows = grid.y;
    m_cellWidth = record.cellWidth;
    m_cellHeight = record.cellHeight;
    BuildCells(record);
    CentreOnMiddleCell();
    PlaceObjects(record);
    ArrangeDepths();
    // Comes last so that Init finds cells, objects and depths in place. A strategy added from
    // within an Init is appended and initialised by this same loop.
    for (size_t i = 0; i < m_strategies.size(); ++i) THolder<IBoardStrategy>(m_strategies[i])->Init(*this);
    return true;
}

bool CMatchBoard::IsCollectable(const SBoardObject& object) {
    const SPieceType& type = GetObjectType(object.typeIndex);
    return std::any_of(type.attributes.begin(), type.attributes.end(), [](int32_t attribute) {
        return attribute == kAttrCollectableItem || attribute == kAttrCollectable;
    });
}

bool CMatchBoard::IsLevelCompleted(const SLevelRecord& record) {
    CGameData* game = CGameData::GetInstance();
    // Stage kind 0 never counts as completed, so its collectables are always placed.
    if (!game || record.stageKind == 0) return false;
    const SPlayerProfile& profile = game->GetCurrentProfile();
    if (record.stageKind == kJournalKind) {
        const auto page = profile.journal.find(record.stageIndex);
        return page != profile.journal.end() && page->second > 0;
    }
    const auto progress = profile.progress.find(record.stageKind);
    if (progress == profile.progress.end()) return false;
    const std::vector<int32_t>& states = progress->second.levelStates;
    if (record.stageIndex < 0 || static_cast<size_t>(record.stageIndex) >= states.size()) return false;
    const int32_t state = states[static_cast<size_t>(record.stageIndex)];
    // Having been played is not enough; any state other than locked and played counts as
    // completed.
    return state != kStageLocked && state != kStagePlayed;
}

// The passes build on each other: ground goes back, chips come forward, then flagged objects go in
// front of the chips and the others behind even the ground. Running them in another order would
// change what covers what.
void CMatchBoard::ArrangeDepths() {
    for (const THolder<CCellBase>& cell : m_cells) {
        if (cell->tiles.empty()) continue;
        const THolder<CTileBase>& top = cell->tiles.back();
        if (top->kind != kBaseGroundTile) continue;
        if (Instance_Movie* movie = top->movie.Get()) movie->MoveToBack();
    }
    for (const THolder<CCellBase>& cell : m_cells) {
        if (!cell->object) continue;
        if (Instance_Movie* movie = cell->object->movie.Get()) movie->MoveToFront();
    }
    for (const THolder<CGameObjectBase>& object : gameObjects) {
        Instance_Movie* movie = object->movie.Get();
        if (!movie) continue;
        if (object->typeRecord && object->typeRecord->flag) movie->MoveToFront();
        else movie->MoveToBack();
    }
}

// --- Queries ---

THolder<CCellBase> CMatchBoard::GetCellAt(float x, float y) {
    if (m_cells.empty() || !screenRect.Contains({x, y})) return {};
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes,
    // before CellIndex divides by them.
    if (!(m_cellWidth > 0.0f) || !(m_cellHeight > 0.0f)) return {};
    Instance_Movie* board = m_boardMovie.Get();
    // GlobalToLocal rewrites x and y in place, which is why the screen rectangle is tested before
    // it.
    if (!board || !board->GlobalToLocal(x, y)) return {};
    int32_t column = 0;
    int32_t row = 0;
    if (!CellIndex(x, m_cellWidth, m_columns, column) || !CellIndex(y, m_cellHeight, m_rows, row)) return {};
    return GetCell(column, row);
}

THolder<CCellBase> CMatchBoard::GetRandomSettledCell() {
    if (!m_matchStrategy) return {};
    CellList candidates;
    // Both ends are included: the default window of 0 to 14 gives 4 to 10. A window spanning fewer
    // than 8 cells gives an empty range and so no cell.
    for (int32_t column = playWindow.left + 4; column <= playWindow.right - 4; ++column) {
        for (int32_t row = playWindow.top + 4; row <= playWindow.bottom - 4; ++row) {
            THolder<CCellBase> cell = GetCell(column, row);
            if (cell && m_matchStrategy->IsCellSettled(*this, cell) && !cell->busy) candidates.push_back(cell);
        }
    }
    if (candidates.empty()) return {};
    TarnEngine::Platform::ShuffleWithCrtRand(candidates);
    return candidates.front();
}

// --- Player moves ---

void CMatchBoard::EndSelectionAction() {
    if (m_selectionAction) m_selectionAction->Finish();
    m_selectionAction = {};
}

bool CMatchBoard::SelectCell(const THolder<CCellBase>& cell) {
    // Any pause bit refuses the click and leaves the current selection alone, whereas a refusal by
    // the rules below clears it.
    if (m_pauseBits != kPauseNone || m_selectionLocked) return false;
    if (!m_matchStrategy || !m_matchStrategy->CanSelect(*this, cell)) {
        m_selectedCell = {};
        EndSelectionAction();
        return false;
    }
    m_selectedCell = cell;
    // The old pulse ends before a new one starts, so the board tracks one at a time.
    EndSelectionAction();
    if (m_selectedCell) m_selectionAction = AddAction(MakeAction<CDefaultSelectCellAction>(cell));
    if (CGameData* game = CGameData::GetInstance()) game->PlaySound(u"Piece Selection");
    return true;
}

// Returns true for a bad move as well: the result says that the swap was accepted, not that it
// matched.
bool CMatchBoard::TrySwap(const THolder<CCellBase>& first, const THolder<CCellBase>& second) {
    if (m_pauseBits != kPauseNone || !first || !second || !m_matchStrategy ||
        !m_matchStrategy->CanSwap(*this, first, second)) {
        return false;
    }
    m_lastSwapColumn = second->column;
    m_lastSwapRow = second->row;

    // The chips trade places only for the search and are put back below whatever it finds; the
    // swap action starts from the original layout.
    first->SwapObject(*second);
    CellList matches;
    m_matchStrategy->FindMatches(*this, matches);
    // Matches elsewhere on the board do not make the move good; one of the two swapped cells must
    // be among them.
    const bool good = std::any_of(matches.begin(), matches.end(), [&](const THolder<CCellBase>& cell) {
        return cell == first || cell == second;
    });
    first->SwapObject(*second);
    if (CGameData* game = CGameData::GetInstance()) game->PlaySound(good ? u"Piece move 2" : u"wrong move 2");
    const THolder<CActionBase> action = MakeAction<CCellSwapAction>(THolder<CMatchBoard>(this), first, second, !good);

    const int32_t cells[4] = {first->column, first->row, second->column, second->row};
    // Posted before the action is queued, so a strategy can set skipNextSwapAction in its handler
    // and suppress this very swap. The flag serves for one swap. The array is local, so handlers
    // must copy what they want to keep.
    SetProperty(BoardProperty::SwapTried, second->column, static_cast<float>(second->row), cells);

    if (skipNextSwapAction) skipNextSwapAction = false;
    else AddAction(action);
    m_selectedCell = {};
    EndSelectionAction();
    return true;
}

// --- Changing the board ---

void CMatchBoard::SetMoveKind(int32_t kind) {
    // A swap followed by falling chips stays kind 2, so the strategies still learn that the
    // player's move caused the match. The check is requested even when the kind is kept.
    if (m_moveKind != kMoveSwap && m_moveKind != kMoveClockOut) m_moveKind = kind;
    m_matchesPending = true;
}

void CMatchBoard::SetState(int32_t state) {
    if (state == m_state) return;
    m_state = state;
    // Going back to playing is silent. For other states the post carries no value, so handlers
    // read the new state from GetState.
    if (state == kBoardPlaying) return;
    if (m_selectionAction) m_selectionAction->Finish();
    SetProperty(BoardProperty::StateChanged, 0, 0.0f);
}

void CMatchBoard::RestorePauseFlags() {
    // Goes through SetPauseFlags so that the end bits survive. There is one saved set: a second
    // restore without a save in between leaves only the end bits.
    SetPauseFlags(static_cast<BoardPauseType>(m_savedPauseBits));
    m_savedPauseBits = kPauseNone;
}

void CMatchBoard::SetProperty(int32_t index, int32_t arg, float value, const void* extra) {
    if (index < 0 || index >= BoardProperty::kCount) {
        LogGameData("board property out of range ignored", IntToString(index));
        return;
    }
    if (index == BoardProperty::PowerUpArmed) m_selectionLocked = arg != 0;
    if (index == BoardProperty::AllMapPiecesFound) allMapPiecesFound = true;
    // Exactly 1.0 pauses the rules while actions keep running, unless the end bits stop them; any
    // other value lifts every pause bit except the end bits.
    if (index == BoardProperty::GamePaused) SetPauseFlags(value == 1.0f ? kPauseRules : kPauseNone);
    // Stored before the handlers run, so GetProperty already gives them the new value. If a
    // handler posts the same index again, later strategies still receive the outer value as
    // argument while GetProperty returns the inner one.
    m_values[static_cast<size_t>(index)] = value;
    if (!extra) extra = kNoCell;
    // By position, holding each strategy for its call: a handler may post
    // further properties, which reach every strategy before this post goes on.
    for (size_t i = 0; i < m_strategies.size(); ++i) {
        THolder<IBoardStrategy>(m_strategies[i])->OnPropertyChanged(*this, index, arg, value, extra);
    }
}

float CMatchBoard::GetProperty(int32_t index) const {
    if (index < 0 || index >= BoardProperty::kCount) return 0.0f;
    return m_values[static_cast<size_t>(index)];
}

void CMatchBoard::BroadcastMatch(int32_t moveKind, int32_t column, int32_t row, const CellList& matches) {
    for (size_t i = 0; i < m_strategies.size(); ++i) {
        THolder<IBoardStrategy>(m_strategies[i])->OnMatch(*this, moveKind, column, row, matches);
    }
}

void CMatchBoard::ResolveMatches() {
    CellList matches;
    if (m_matchStrategy) m_matchStrategy->ResolveMatches(*this, matches);
    // Sent before the move kind is reset, and only when something matched, unlike the
    // MatchesResolved post below.
    if (!matches.empty()) BroadcastMatch(m_moveKind, m_lastSwapColumn, m_lastSwapRow, matches);
    // Once the clock has run out the kind stays in place, and MatchesResolved is not posted.
    if (m_moveKind == kMoveClockOut) return;
    // Reset before the post, so a kind that a handler sets in response is not wiped.
    m_moveKind = kMoveNone;
    SetProperty(BoardProperty::MatchesResolved, 0, 0.0f);
}

void CMatchBoard::NotifyStable() {
    if (m_state != kBoardWon) return;
    // Filled in before the strategies run, so each OnStable can read or change it.
    levelResult.opensCutScene = m_values[BoardProperty::SpecialLevelStarted] != 0.0f;
    for (size_t i = 0; i < m_strategies.size(); ++i) {
        THolder<IBoardStrategy>(m_strategies[i])->OnStable(*this, &levelResult);
    }
}

void CMatchBoard::Update(float dt) {
    if (TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance()) {
        float x = 0.0f;
        float y = 0.0f;
        if (Instance_Movie* root = ui->GetRoot().Get()) root->GetMousePosition(x, y);
        // Hover is refreshed even while paused. Without a root movie the point stays (0, 0), which
        // is outside the default screen rectangle, so no cell is hovered.
        m_hoveredCell = GetCellAt(x, y);
    }
    Instance_Movie* board = m_boardMovie.Get();
    Instance_Movie* effect = m_effectMovie.Get();
    if (board && effect) {
        // The effect layer is a sibling of the board layer, not its child, so scrolling and
        // zooming have to be copied over each frame.
        effect->SetRegistrationPoint(board->GetRegistrationX(), board->GetRegistrationY());
        effect->SetScale(board->GetScaleX(), board->GetScaleY());
    }
    if (!(m_pauseBits & kPauseRules)) {
        // Cleared first: rules that settle the board at once ask for the next check themselves.
        if (m_matchesPending) {
            m_matchesPending = false;
            ResolveMatches();
        }
        if (m_matchStrategy) m_matchStrategy->Update(*this, dt);
        for (size_t i = 0; i < m_strategies.size(); ++i) THolder<IBoardStrategy>(m_strategies[i])->Update(*this, dt);
    }
    // Runs after the rules, under its own bit: pausing only the rules lets running animations
    // finish.
    if (!(m_pauseBits & kPauseActions)) CActionWorker::Update(dt);
    // Object movies are advanced under every pause.
    for (size_t i = 0; i < gameObjects.size(); ++i) {
        if (Instance_Movie* movie = gameObjects[i]->movie.Get()) movie->Update(dt);
    }
}

THolder<CChipBase> CMatchBoard::NewChip(int32_t kind) { return CreateChip(m_boardMovie, m_effectMovie, kind); }

void CMatchBoard::FillEmptyCells(const CellList& cells) {
    if (!m_matchStrategy) return;
    for (const THolder<CCellBase>& cell : cells) {
        // Chips are set one at a time, so each pick can take the chips placed earlier in this loop
        // into account.
        if (cell && !cell->object) cell->SetObject(NewChip(m_matchStrategy->PickChipKind(*this, cell->column, cell->row)));
    }
}

// The list must not name a cell twice, or its chip would be collected twice and could land on two
// cells. No match check is requested here; a caller that wants one uses SetMoveKind.
void CMatchBoard::ShuffleChips(const CellList& cells) {
    CellList holders;
    std::vector<THolder<CChipBase>> chips;
    for (const THolder<CCellBase>& cell : cells) {
        if (!cell || !cell->object) continue;
        holders.push_back(cell);
        chips.push_back(cell->object);
    }
    TarnEngine::Platform::ShuffleWithCrtRand(chips);
    for (size_t i = 0; i < holders.size(); ++i) holders[i]->SetObject(chips[i]);
}

void CMatchBoard::SetChipKinds(const CellList& cells, const std::vector<int32_t>& kinds) {
    // Cells and kinds are paired by position: kinds 3 and -1 put a new chip of kind 3 on the first
    // cell and empty the second. Chips already there are replaced.
    if (cells.size() != kinds.size()) return;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]) continue;
        cells[i]->SetObject(kinds[i] == -1 ? THolder<CChipBase>() : NewChip(kinds[i]));
    }
}
