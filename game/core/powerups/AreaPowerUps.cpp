/*
 * Picks the cells that each area power-up affects and runs the power-up over time. Start fills
 * m_selection (the shovel uses m_candidates, filled by CanStart), Update counts the time and calls
 * Finish, and Stop collects, refills or shuffles what was selected, so the selection has to stay
 * intact in between. Dynamite, rifle, divining rod and trap share CSelectingPowerUp and differ in
 * their Select functions. Shotgun, earthquake and tidal wave pause the board's rules while they
 * run and lift the pause in Stop.
 */
#include "game/core/powerups/AreaPowerUps.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/platform/CRandom.h"
#include "game/core/actions/CellActions.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/Interpolators.h"

namespace {

// Dynamite patterns by level, rows from the top; '1' takes the cell.
constexpr std::array<std::array<const char*, 5>, 4> kTNTPatterns{{
    {"00000", "00000", "00100", "00000", "00000"},
    {"00000", "00100", "01110", "00100", "00000"},
    {"00000", "01110", "01110", "01110", "00000"},
    {"00100", "01110", "11111", "01110", "00100"},
}};

// The search in SelectTrapCells ends after the first radius above this bound, so radius 21 is the
// last one tried.
constexpr int32_t kTrapLargestRadius = 20;

// The cells from the target on in steps of (dx, dy), as many past it as the equipment's first value.
CellList SelectLine(const CMatchBoard& board, int32_t column, int32_t row, int32_t dx, int32_t dy,
                    int32_t count) {
    CellList cells;
    // Step 0 is the target itself, so a count of 3 looks at 4 cells. An unsuitable cell is skipped
    // and does not end the line.
    for (int32_t i = 0; i <= count; ++i) {
        THolder<CCellBase> cell = board.GetCell(column + dx * i, row + dy * i);
        if (CPowerUpsBase::IsTargetCell(board, cell)) cells.push_back(cell);
    }
    return cells;
}

// The cell has tiles and its top one has a code above 1 and holds no boss.
bool HasDiggableTop(const THolder<CCellBase>& cell) {
    if (!cell || cell->tiles.empty()) return false;
    const THolder<CTileBase>& top = cell->tiles.back();
    return top->kind > 1 && !top->HasAttribute(kAttrHoldsBoss);
}

// The chip kind on the cell; -1 without one.
int32_t ChipKind(const THolder<CCellBase>& cell) { return cell && cell->object ? cell->object->kind : -1; }

}  // namespace

CellList SelectDiviningRodCells(const CMatchBoard& board, int32_t column, int32_t row, int32_t level) {
    return SelectLine(board, column, row, 0, -1, GetEquipmentCount(7, level));
}

CellList SelectRifleCells(const CMatchBoard& board, int32_t column, int32_t row, int32_t level) {
    return SelectLine(board, column, row, 1, 0, GetEquipmentCount(4, level));
}

// Widens a square around the target until it holds more than count chips of the target's kind, the
// target included. The whole square is taken: with a count of 4, 3 chips at radius 1 and 7 at
// radius 2, the result is 7 cells. The radius bound ends the search when the board has too few
// such chips.
CellList SelectTrapCells(const CMatchBoard& board, int32_t column, int32_t row, int32_t level) {
    const int32_t count = GetEquipmentCount(1, level);
    const int32_t kind = ChipKind(board.GetCell(column, row));
    CellList cells;
    for (int32_t radius = 1;; ++radius) {
        // Each radius scans the full square again, so cells kept from the last one would be listed
        // twice.
        cells.clear();
        for (int32_t dx = -radius; dx <= radius; ++dx) {
            for (int32_t dy = -radius; dy <= radius; ++dy) {
                THolder<CCellBase> cell = board.GetCell(column + dx, row + dy);
                // The kind is read without a null check, so IsTargetCell must have ruled out cells
                // without a chip.
                if (CPowerUpsBase::IsTargetCell(board, cell) && cell->object->kind == kind) cells.push_back(cell);
            }
        }
        if (static_cast<int32_t>(cells.size()) > count || radius > kTrapLargestRadius) break;
    }
    return cells;
}

CellList SelectTNTCells(const CMatchBoard& board, int32_t column, int32_t row, int32_t level) {
    CellList cells;
    // Levels 0 to 3 take up to 1, 5, 9 and 13 cells; any other level takes none.
    if (level < 0 || level >= static_cast<int32_t>(kTNTPatterns.size())) return cells;
    const auto& pattern = kTNTPatterns[static_cast<size_t>(level)];
    for (int32_t dx = -2; dx <= 2; ++dx) {
        for (int32_t dy = -2; dy <= 2; ++dy) {
            if (pattern[static_cast<size_t>(dy + 2)][dx + 2] != '1') continue;
            THolder<CCellBase> cell = board.GetCell(column + dx, row + dy);
            if (CPowerUpsBase::IsTargetCell(board, cell)) cells.push_back(cell);
        }
    }
    return cells;
}

// --- The selecting power-ups ---

void CSelectingPowerUp::Select(CellList cells) {
    m_selection = std::move(cells);
    // Tiles are hit as soon as the power-up starts, while FinishArea gets the same cells only in
    // Stop.
    for (const THolder<CCellBase>& cell : m_selection) HitCellTile(board, cell);
}

void CSelectingPowerUp::Update(float dt) {
    m_elapsed += dt;
    if (m_elapsed > m_runTime) Finish();
}

void CSelectingPowerUp::Stop() { FinishArea(board, Column(), Row(), m_selection, m_equipmentId, m_level); }

void CDiviningRod::Start() {
    PlayPowerUpSound(u"Flare_USE");
    Select(SelectDiviningRodCells(*board, Column(), Row(), m_level));
}

void CRifle::Start() {
    PlayPowerUpSound(u"Rifle_USE");
    Select(SelectRifleCells(*board, Column(), Row(), m_level));
}

void CTNT::Start() {
    PlayPowerUpSound(u"TNT_USE");
    Select(SelectTNTCells(*board, Column(), Row(), m_level));
    const THolder<CCellBase> target = GetTargetCell();
    if (!target) return;
    const TPoint<float>& at = target->position;
    board->Queue(MakeBoomAction(board, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y), m_level + 1));
    board->AddAction(MakeBoardWaveAction(board, target));
}

void CTrap::Start() {
    PlayPowerUpSound(u"Trap_USE");
    Select(SelectTrapCells(*board, Column(), Row(), m_level));
}

// --- Shovel ---

bool CShovel::CanStart() {
    // Start digs from this list, so CanStart has to run before it. The candidates come from the
    // whole play window, not from around the target; the target only has to hold a chip and have a
    // bottom tile code of at least 1.
    m_candidates.clear();
    const RectI& window = board->playWindow;
    for (int32_t c = window.left; c < window.right; ++c) {
        for (int32_t r = window.top; r < window.bottom; ++r) {
            THolder<CCellBase> cell = board->GetCell(c, r);
            if (HasDiggableTop(cell)) m_candidates.push_back(cell);
        }
    }
    const THolder<CCellBase> target = GetTargetCell();
    const bool targetOk = target && target->object && target->GetBottomTileCode() >= 1;
    if (!m_candidates.empty() && targetOk) return true;
    Post(75, 0, 0.0f);
    return false;
}

void CShovel::Start() {
    Post(BoardProperty::PowerUpUsed, 8, static_cast<float>(m_level));
    PlayPowerUpSound(u"Shovel_USE");
    // A negative count cast to size_t would become huge and dig every candidate; held at 0 it digs
    // none.
    const int32_t count = std::max(GetEquipmentCount(8, m_level), 0);
    if (static_cast<size_t>(count) < m_candidates.size()) {
        // Shuffling before the cut makes the kept cells a random sample. When the count covers all
        // candidates, the order does not matter and the shuffle is skipped.
        TarnEngine::Platform::ShuffleWithCrtRand(m_candidates);
        m_candidates.resize(static_cast<size_t>(count));
    }
    for (const THolder<CCellBase>& cell : m_candidates) board->AddAction(MakeGetTileAction(board, cell));
    m_running = true;
}

void CShovel::Update(float dt) {
    m_elapsed += dt;
    if (m_elapsed > 0.4f) Finish();
}

// --- Shotgun ---

void CShotgun::Start() {
    Post(BoardProperty::PowerUpUsed, 2, static_cast<float>(m_level));
    PlayPowerUpSound(u"Shotgun_USE");
    board->SetPauseFlags(kPauseRules);
    // Offsets beyond the board's larger side reach no cell from any cell on it.
    const TPoint<int32_t> size = board->GetSize();
    const int32_t radius = std::min(GetEquipmentCount(2, m_level, true), std::max(size.x, size.y));
    for (int32_t i = -radius; i <= radius; ++i) {
        for (int32_t j = -radius; j <= radius; ++j) {
            // The target's own column and row are left out, so a radius of 2 checks 16 cells. The
            // target is therefore never in the list yet when it is added at the end, on top of the
            // count.
            if (i == 0 || j == 0) continue;
            THolder<CCellBase> cell = board->GetCell(Column() + i, Row() + j);
            if (cell && cell->object) m_selection.push_back(cell);
        }
    }
    const int32_t count = std::max(GetEquipmentCount(2, m_level), 0);
    if (m_selection.size() > static_cast<size_t>(count)) {
        TarnEngine::Platform::ShuffleWithCrtRand(m_selection);
        m_selection.resize(static_cast<size_t>(count));
    }
    const THolder<CCellBase> target = GetTargetCell();
    if (target && target->object) m_selection.push_back(target);
}

void CShotgun::Stop() {
    // Only the pause set in Start is lifted; if the flags have changed since, they are left alone.
    if (board->GetPauseFlags() == kPauseRules) board->SetPauseFlags(kPauseNone);
    if (const THolder<IMatchStrategy>& rules = board->GetMatchStrategy()) rules->ApplySpecialChips(*board, m_selection);
    // The strategies are told of the match before the loop below queues the collecting of its
    // chips.
    board->BroadcastMatch(kMoveNone, Column(), Row(), m_selection);
    Instance_Movie* layer = board->GetEffectMovie().Get();
    for (const THolder<CCellBase>& cell : m_selection) {
        const Instance_Movie* chipMovie = cell->object ? cell->object->movie.Get() : nullptr;
        if (chipMovie && layer) {
            if (Instance_Base* flash = layer->CreateInstance(u"chip_match", MakeAnimName()).Get()) {
                flash->SetPosition(chipMovie->GetX(), chipMovie->GetY());
            }
        }
        board->AddAction(MakeGetCellAction(board, cell));
        HitCellTile(board, cell);
    }
}

// --- Earthquake ---

bool CEarthquake::CanStart() {
    const THolder<CCellBase> target = GetTargetCell();
    return target && target->object;
}

void CEarthquake::Start() {
    PlayPowerUpSound(u"Power up-Earthquake 2");
    if (const Instance_Movie* movie = board->GetBoardMovie().Get()) {
        // Stop puts the board back to this position, since Update moves it away with every shake.
        m_boardScale = movie->GetScaleX();
        m_boardPosition = {movie->GetX(), movie->GetY()};
    }
    board->SetPauseFlags(kPauseRules);
    const int32_t kind = ChipKind(GetTargetCell());
    for (const THolder<CCellBase>& cell : board->GetCells()) {
        if (!IsTargetCell(*board, cell) || cell->object->kind != kind) continue;
        cell->SetBusy(true);
        m_selection.push_back(cell);
    }
    m_next = 0;
}

void CEarthquake::Update(float dt) {
    constexpr float kRunTime = 3.0f;
    m_elapsed += dt;
    m_collectTimer += dt;
    // The chips are flung one by one, spread over the run time: 6 chips leave 0.5 s apart. At most
    // one goes per update, so some may be left at the end; Stop collects the whole selection
    // anyway. The size test comes first and keeps an empty selection from reaching the division.
    if (m_next < m_selection.size() && m_collectTimer >= kRunTime / static_cast<float>(m_selection.size())) {
        m_collectTimer = 0.0f;
        Fling(m_selection[m_next++]);
    }
    const float c = m_elapsed / kRunTime;
    if (c >= 1.0f) {
        Finish();
        // Leaving here keeps a last shake from being applied after Finish.
        return;
    }
    if (Instance_Movie* movie = board->GetBoardMovie().Get()) {
        const float shake = std::sin(80.0f * c) * std::sin(10.0f * c);
        movie->SetPosition(m_boardPosition.x + 10.0f * shake, m_boardPosition.y + 3.2f * shake);
        movie->SetRotation(0.02f * std::sin(60.0f * c));
        if (m_boardScale == 1.0f) {
            // The 16th power flattens everything but the peaks of the sine, so the board pulses
            // briefly up to 1.02 and otherwise stays close to 1.
            const float scale = 1.0f + 0.02f * std::pow((std::sin(30.0f * c) + 1.0f) / 2.0f, 16.0f);
            movie->SetScale(scale, scale);
        }
    }
    float s = 0.0f;
    // Chips already flung are left to their move action. The phase step of 1.3 keeps the waiting
    // ones from swaying in unison, and each sways about its cell's position, so none drifts.
    for (size_t i = m_next; i < m_selection.size(); ++i, s += 1.3f) {
        const THolder<CCellBase>& cell = m_selection[i];
        Instance_Movie* chip = cell->object ? cell->object->movie.Get() : nullptr;
        if (chip) chip->SetPosition(cell->position.x + 5.0f * std::sin(s + 40.0f * c), cell->position.y);
    }
}

void CEarthquake::Fling(const THolder<CCellBase>& cell) {
    Instance_Movie* chip = cell->object ? cell->object->movie.Get() : nullptr;
    const Instance_Movie* boardMovie = board->GetBoardMovie().Get();
    if (chip) {
        const TPoint<float> from{chip->GetX(), chip->GetY()};
        // The drop is divided by the board's scale to cover the same distance on the screen: at
        // 0.5 it is 1600 board units. A scale of 0 is replaced by 1 to avoid dividing by it.
        const float scaleY = boardMovie && boardMovie->GetScaleY() != 0.0f ? boardMovie->GetScaleY() : 1.0f;
        const float sideways = static_cast<float>(TarnEngine::Platform::CrtRand() % 100 - 50);
        const TPoint<float> to{from.x + sideways, from.y + 800.0f / scaleY};
        board->AddAction(MakeMoveAction(WeakRef<Instance_Base>(chip), 1.0f, MakeDoLineStrategy(from, to), false));
    }
    if (!cell->tiles.empty() && cell->tiles.back()->kind > 1) board->AddAction(MakeGetTileAction(board, cell));
}

void CEarthquake::Stop() {
    board->AddAction(MakeGetCellsAction(board, m_selection));
    if (board->GetPauseFlags() == kPauseRules) board->SetPauseFlags(kPauseNone);
    if (Instance_Movie* movie = board->GetBoardMovie().Get()) {
        movie->SetRotation(0.0f);
        movie->SetPosition(m_boardPosition.x, m_boardPosition.y);
        if (m_boardScale == 1.0f) movie->SetScale(1.0f, 1.0f);
    }
}

// --- Tidal wave ---

void CTidalWave::Start() {
    board->SetPauseFlags(kPauseRules);
    for (const THolder<CCellBase>& cell : board->GetCells()) {
        if (!IsTargetCell(*board, cell)) continue;
        cell->SetBusy(true);
        m_selection.push_back(cell);
    }
}

void CTidalWave::Update(float dt) {
    constexpr float kRunTime = 2.0f;
    constexpr float kReach = 200.0f;
    m_elapsed += dt;
    const float t = std::min(m_elapsed / kRunTime, 1.0f);
    // The centre runs in a straight line from (1600, 800) through (800, 0) at half time to (0,
    // -800).
    const TPoint<float> centre{(1.0f - t) * 1600.0f, (1.0f - t) * 800.0f - t * 800.0f};
    const float half = 1.0f / std::sqrt(2.0f);
    const TPoint<float> normal{half, half};
    Instance_Movie* boardMovie = board->GetBoardMovie().Get();
    for (const THolder<CCellBase>& cell : m_selection) {
        Instance_Movie* chip = cell->object ? cell->object->movie.Get() : nullptr;
        if (!chip || !boardMovie) continue;
        float x = cell->position.x;
        float y = cell->position.y;
        boardMovie->LocalToGlobal(x, y);
        // Signed distance of the cell from the wave front, measured in global coordinates; it
        // grows as the front passes. Cells 200 or more ahead of the front are not moved yet.
        const float m = (x - centre.x) * normal.x + (y - centre.y) * normal.y;
        if (m <= -kReach) continue;
        // The offset is 0 at m = -200, so a chip starts without a jump. It is -40 at m = 0, 0
        // again at 200 and 120 at 400: the chip is first drawn toward the wave and then swept away
        // behind it.
        const float offset = ((m / kReach) * (m / kReach) * kReach - kReach) / 5.0f;
        chip->SetPosition(cell->position.x + offset * normal.x, cell->position.y + offset * normal.y);
    }
    if (t >= 1.0f) Finish();
}

void CTidalWave::Stop() {
    for (const THolder<CCellBase>& cell : m_selection) {
        // The old chips are dropped first so that FillEmptyCells finds these cells empty.
        if (m_refill) cell->SetObject({});
        cell->SetBusy(false);
    }
    if (m_refill) board->FillEmptyCells(m_selection);
    else board->ShuffleChips(m_selection);
    int32_t k = 0;
    for (const THolder<CCellBase>& cell : m_selection) {
        if (!cell->object) continue;
        ++k;
        Instance_Movie* chip = cell->object->movie.Get();
        if (!chip) continue;
        const SPieceType* record = cell->object->typeRecord;
        // Chips appear in groups by value5 with a slight ripple inside each group: the tenth chip
        // with value5 2 waits 0.1 + 0.03 + 0.6 = 0.73.
        const float delay = 0.1f + 0.003f * static_cast<float>(k) + 0.3f * static_cast<float>(record ? record->value5 : 0);
        // The scale is set to 0 at once so that the chip stays hidden until its wait is over and
        // the follow-up scales it to 1.
        chip->SetScale(0.0f, 0.0f);
        THolder<CActionBase> wait = MakeWaitAction(delay);
        if (!wait) continue;
        wait->AddFollowUp(MakeScaleAction(WeakRef<Instance_Base>(chip), 0.3f,
                                          MakeDoLineStrategy(TPoint<float>{0.0f, 0.0f}, TPoint<float>{1.0f, 1.0f}),
                                          false));
        board->AddAction(wait);
    }
    board->SetPauseFlags(kPauseNone);
    board->SetMoveKind(kMoveChipsMoved);
}
