/*
 * Drives the board's view by moving and scaling the board movie, whose registration point is the
 * board point shown at the screen's centre. Update runs one of two modes: a timed flight to a
 * requested cell, or an idle drift in which impulses from matches add velocity that dies away.
 * Both modes pass their point through Clamp, then recompute the centre cell once the view is far
 * enough from it, and from that follow the play window and the cells' visibility. Requests,
 * bounds, impulses and power-up effects arrive as board properties in OnPropertyChanged, and the
 * results go back out as properties. Init also places the border pieces on holes and queues the
 * entry sequence.
 */
#include "game/core/strategies/BoardMoveStrategy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/platform/CRandom.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/framework/Delegate.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/Interpolators.h"
#include "game/core/powerups/PowerUps.h"

namespace {

// The board refuses the player's moves while the view flies to a target.
constexpr auto kPauseViewMove = static_cast<BoardPauseType>(4);
// Equipment ids of the power-ups that change the view.
constexpr int32_t kSpyglassId = 6;
constexpr int32_t kTeaId = 9;
// The numbered setting that scales every impulse.
constexpr int32_t kImpulseSetting = 11;
// The profile's level within its chapter from which event 33 reports 1.
constexpr int32_t kLateLevel = 8;
// A drift below this (|vx| + |vy|) stops and snaps to whole pixels.
constexpr float kDriftStop = 0.08f;
// Applied once per idle update, whatever its dt. A push of 1 along one axis therefore travels
// about 46 units over 126 updates before kDriftStop ends it.
constexpr float kDriftDamping = 0.98f;
// Cells each way of the centre in the play window at scale 1.
constexpr float kWindowReach = 7.0f;
// How far in from the edges a requested move's target must lie.
constexpr int32_t kMoveMarginColumns = 6;
constexpr int32_t kMoveMarginRows = 4;
constexpr int32_t kMaxImpulseCells = 4;
// The pixel limit of a bounds side left open.
constexpr float kOpenSide = -10000.0f;

// What a border needs of each neighbour: any, filled ground, no ground.
enum Need : uint8_t { kAny = 0, kFilled = 1, kEmpty = 2 };
// Neighbours clockwise from the top left: TL, T, TR, R, BR, B, BL, L.
constexpr TPoint<int32_t> kNeighbours[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
// Row i is border piece i + 1, with its columns in kNeighbours order. The first row asks for no
// ground at the top left and top and for ground at the left; the other five sides may be anything.
constexpr uint8_t kBorderPatterns[17][8] = {
    {2, 2, 0, 0, 0, 0, 0, 1}, {0, 2, 2, 1, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0, 2}, {0, 2, 1, 2, 0, 0, 0, 0},
    {0, 1, 0, 1, 0, 1, 0, 1}, {0, 1, 0, 2, 0, 1, 0, 1}, {1, 2, 0, 0, 0, 0, 0, 1}, {0, 2, 1, 1, 0, 0, 0, 0},
    {0, 1, 1, 2, 0, 0, 0, 0}, {0, 0, 0, 2, 1, 1, 0, 0}, {0, 1, 0, 1, 0, 2, 0, 1}, {0, 2, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 2, 0, 2, 0, 1}, {0, 1, 0, 1, 0, 1, 0, 2}, {0, 1, 0, 1, 0, 2, 0, 2}, {0, 2, 0, 1, 0, 1, 0, 2},
    {0, 2, 0, 2, 0, 1, 0, 1},
};

// A null cell counts as no ground, so the neighbour lookup in PlaceHoleBorders needs no edge check
// of its own.
bool IsFilled(const THolder<CCellBase>& cell) {
    return cell && !cell->tiles.empty() && cell->tiles.front()->kind > 0;
}

int32_t Sign(int32_t value) { return (value > 0) - (value < 0); }

// The view's coordinate limited so that the cells from first to last (board pixels), drawn at the
// scale about the movie's position, lie between the screen's edges; unchanged when they do not fit.
float KeepCellsOnScreen(float view, float first, float last, float position, float scale, float screenFirst,
                        float screenLast) {
    // This test also guarantees that the lower limit below does not exceed the upper one, which
    // std::clamp requires.
    if ((last - first) * scale > screenLast - screenFirst) return view;
    // A board point c is drawn at position + (c - view) * scale; solving that for each screen edge
    // gives the two limits. With cells from 0 to 400, scale 1, position 400 and a screen from 0 to
    // 800, the view may lie between 0 and 400.
    return std::clamp(view, last - (screenLast - position) / scale, first + (position - screenFirst) / scale);
}

// The cell travels as two ints in a local array that dies when this function returns, so a
// receiver must copy the values and not keep the pointer.
void PostCell(CMatchBoard& board, int32_t index, const TPoint<int32_t>& cell) {
    const int32_t data[2] = {cell.x, cell.y};
    board.SetProperty(index, 0, 0.0f, data);
}

}  // namespace

// Returns every fitting pattern in ascending order, possibly none or several. With ground only at
// the left and right of a hole, rows 1 and 2 both fit and the result is {1, 2}.
std::vector<int32_t> MatchHoleBorderPatterns(const bool (&filled)[8]) {
    std::vector<int32_t> fitting;
    for (int32_t pattern = 0; pattern < 17; ++pattern) {
        bool fits = true;
        for (int32_t side = 0; side < 8 && fits; ++side) {
            const uint8_t need = kBorderPatterns[pattern][side];
            // For a side that is not kAny, need == kFilled is false for kEmpty, so a single
            // comparison covers both the ground and the no-ground case.
            fits = need == kAny || (need == kFilled) == filled[side];
        }
        if (fits) fitting.push_back(pattern + 1);
    }
    return fitting;
}

THolder<IBoardStrategy> CBoardMoveStrategy::Create() { return THolder<IBoardStrategy>(new CBoardMoveStrategy); }

// The width serves both axes. Without a level record the size is 0, which UpdateCentreCell must
// reject before dividing by it.
float CBoardMoveStrategy::CellSize(const CMatchBoard& board) const {
    const SLevelRecord* record = board.GetLevelRecord();
    return record ? record->cellWidth : 0.0f;
}

// --- Init ---

void CBoardMoveStrategy::Init(CMatchBoard& board) {
    CGameData* game = CGameData::GetInstance();
    const bool late = game && game->GetCurrentProfile().level >= kLateLevel;
    board.SetProperty(33, 0, late ? 1.0f : 0.0f);
    JumpToObject(board, kAttrViewStart);
    PlaceHoleBorders(board);
    // A tiny but non-zero drift sends the Update below through the drift branch, where it falls
    // under kDriftStop at once, so the start position is snapped to whole pixels.
    m_velocity = {0.0001f, 0.0f};
    Update(board, 0.0f);
    UpdateCentreCell(board);
    // UpdateCentreCell returns early without a movie or a cell size; this post reports the centre
    // cell even then.
    PostCell(board, BoardProperty::ViewCentreChanged, m_centreCell);
    UpdatePlayWindow(board);
    QueueEntryPresentation(board);
    // On a board with torches AddImpulse uses only the direction of a match, not its distance.
    m_directionalImpulses = !FindObjectsWithAttribute(board.gameObjects, kAttrTorch).empty();
}

// Centres the view on one of the objects with the attribute, picked at random.
void CBoardMoveStrategy::JumpToObject(CMatchBoard& board, int32_t attribute) {
    const auto objects = FindObjectsWithAttribute(board.gameObjects, static_cast<ChipAttribute>(attribute));
    // Must come before the modulo, which would divide by zero on an empty list. The view then
    // stays where it was.
    if (objects.empty()) return;
    const size_t pick = static_cast<size_t>(TarnEngine::Platform::CrtRand()) % objects.size();
    m_centrePosition = objects[pick]->position;
    if (Instance_Movie* movie = board.GetBoardMovie().Get()) {
        movie->SetRegistrationPoint(m_centrePosition.x, m_centrePosition.y);
    }
}

// Each inactive cell gets all the pieces that fit its eight neighbours, so one hole can carry
// several movies.
void CBoardMoveStrategy::PlaceHoleBorders(CMatchBoard& board) const {
    for (const THolder<CCellBase>& cell : board.GetCells()) {
        if (cell->IsActive()) continue;
        bool filled[8];
        for (int32_t side = 0; side < 8; ++side) {
            filled[side] = IsFilled(board.GetCell(cell->column + kNeighbours[side].x, cell->row + kNeighbours[side].y));
        }
        for (int32_t pattern : MatchHoleBorderPatterns(filled)) {
            const WeakRef<Instance_Movie> piece = CreateBorderPiece(pattern, board.GetBoardMovie());
            Instance_Movie* movie = piece.Get();
            if (!movie) continue;
            // Attached pieces also make UpdateVisibility treat the hole as drawn, so its borders
            // are shown and hidden with the play window.
            cell->AttachMovie(piece);
            movie->SetPosition(cell->position.x, cell->position.y);
        }
    }
}

// The board fades in after a wait, a key sound and the screen's "show";
// only then may the player move.
void CBoardMoveStrategy::QueueEntryPresentation(CMatchBoard& board) const {
    Instance_Movie* boardMovie = board.GetBoardMovie().Get();
    if (boardMovie) boardMovie->SetOpacity(0.0f);
    const SLevelRecord* record = board.GetLevelRecord();
    CGameData* game = CGameData::GetInstance();
    // The long wait is for a level whose value4 is 1 and which has no entry yet in the profile's
    // results.
    const bool firstPlay = record && record->value4 == 1 && game &&
                           !game->GetCurrentProfile().results.contains(record->name);
    board.Queue(MakeWaitAction(firstPlay ? 4.0f : 0.3f));
    board.Queue(MakePlaySoundAction(u"Rotating Key 2", false));
    board.Queue(MakeAnimationWaitAction(board.GetParentMovie(), u"show"));
    board.Queue(MakeFadeAction(board.GetBoardMovie(), 0.5f, MakeDoLineStrategy(0.0f, 1.0f), false));
    board.Queue(MakeExecuteAction1(MakeDelegate(&board, &CMatchBoard::SetPauseFlags), kPauseNone));
}

// --- Update ---

void CBoardMoveStrategy::Update(CMatchBoard& board, float dt) {
    // While the delay runs, a requested move is already marked as moving but the idle branch still
    // drives the view, so drift and clamping go on until the flight starts.
    if (m_moveDelay > 0.0f) m_moveDelay -= dt;
    if (m_moving && m_moveDelay <= 0.0f) UpdateMove(board, dt);
    else UpdateIdle(board);
}

void CBoardMoveStrategy::UpdateMove(CMatchBoard& board, float dt) {
    // Played on the flight's first step rather than at the request, so the sound waits for the
    // delay too. The flag is reset when the flight ends, ready for the next one.
    if (!m_swingPlayed) {
        if (CGameData* game = CGameData::GetInstance()) game->PlaySound(u"Swing");
        m_swingPlayed = true;
    }
    m_moveElapsed += dt;
    // A duration of zero or less counts as finished, which avoids the division and lands the view
    // in a single step.
    float t = m_moveDuration > 0.0f ? m_moveElapsed / m_moveDuration : 1.0f;
    const bool ended = t >= 1.0f;
    if (ended) {
        t = 1.0f;
        m_moving = false;
        m_swingPlayed = false;
        // Posted before the last step and the scale check below. This strategy's handler for it
        // may drop m_holdScale, which both of them read.
        board.SetProperty(BoardProperty::ViewMoveEnded, 0, 0.0f);
    }
    StepMove(board, t);
    if (!ended) return;
    // Sets the exact scale again, since the sine in StepMove only comes close to zero at the end
    // of the flight.
    if (!m_spyglassActive && !m_holdScale) {
        if (Instance_Movie* movie = board.GetBoardMovie().Get()) movie->SetScale(m_normalScale, m_normalScale);
    }
    UpdateCentreCell(board);
    board.SetMoveKind(kMoveChipsMoved);
}

void CBoardMoveStrategy::StepMove(CMatchBoard& board, float t) {
    Instance_Movie* movie = board.GetBoardMovie().Get();
    if (!movie) return;
    // Cosine easing, slow at both ends: t = 0.25 gives w of about 0.15, t = 0.5 gives 0.5 and t =
    // 1 gives 1.
    const float w = (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f;
    TPoint<float> q = m_moveStart * (1.0f - w) + m_moveTarget * w;
    if (!m_spyglassActive && !m_holdScale) {
        // The zoom follows the eased progress: it is zero at both ends and full halfway. From a
        // normal scale of 1 and a middle scale of 0.5, the board is at about 0.65 when w is 0.25
        // and at 0.5 when w is 0.5.
        const float s = std::sin(std::numbers::pi_v<float> * w);
        const float scale = m_normalScale * (1.0f - s) + m_moveMidScale * s;
        movie->SetScale(scale, scale);
    }
    // Must follow SetScale, because Clamp reads the movie's current scale to work out how much of
    // the board the screen covers.
    q = Clamp(board, q);
    movie->SetRegistrationPoint(q.x, q.y);
    const float cell = CellSize(board);
    if (std::abs(q.x - m_centrePosition.x) > cell || std::abs(q.y - m_centrePosition.y) > cell) {
        UpdateCentreCell(board);
        // Done directly because the m_refreshVisibility flag is consumed only by UpdateIdle, which
        // does not run during the flight.
        UpdateVisibility(board);
    }
}

void CBoardMoveStrategy::UpdateIdle(CMatchBoard& board) {
    Instance_Movie* movie = board.GetBoardMovie().Get();
    if (!movie) return;
    TPoint<float> p{movie->GetRegistrationX(), movie->GetRegistrationY()};
    if (!m_velocity.IsZero()) {
        p = p + m_velocity;
        m_velocity = m_velocity * kDriftDamping;
        // Tested after the damping, so the last small step has already been added to p before it
        // is rounded.
        if (std::abs(m_velocity.x) + std::abs(m_velocity.y) < kDriftStop) {
            m_velocity = {0.0f, 0.0f};
            p = {std::trunc(p.x + 0.5f), std::trunc(p.y + 0.5f)};
        }
    }
    // Runs even without drift, so a changed scale or new bounds pull the view back in on the next
    // idle update.
    p = Clamp(board, p);
    movie->SetRegistrationPoint(p.x, p.y);
    const float cell = CellSize(board);
    const float half = cell / 2.0f;
    // Measured from the middle of the range that truncates to the centre cell, with half a cell of
    // slack on each side. For a cell of size 100 at 300, the centre is recomputed only below 250
    // or above 450, so a view resting near a cell's edge does not flip between two centres.
    if (std::abs(p.x - (m_centrePosition.x + half)) > cell || std::abs(p.y - (m_centrePosition.y + half)) > cell) {
        UpdateCentreCell(board);
    }
    // Comes after UpdateCentreCell, which sets the flag, so a new centre shows its cells in the
    // same update. Several requests since the last update cost one pass over the cells.
    if (m_refreshVisibility) {
        UpdateVisibility(board);
        m_refreshVisibility = false;
    }
}

// --- The view's window ---

TPoint<float> CBoardMoveStrategy::Clamp(CMatchBoard& board, TPoint<float> point) const {
    const Instance_Movie* movie = board.GetBoardMovie().Get();
    if (!movie) return point;
    const float s = movie->GetScaleX();
    // A board drawn at no scale has no pixel area to keep the view in.
    if (!(s > 0.0f)) return point;
    const float bx = movie->GetX();
    const float by = movie->GetY();
    const RectI& screen = board.screenRect;
    const float screenLeft = static_cast<float>(screen.left);
    const float screenTop = static_cast<float>(screen.top);
    const float screenRight = static_cast<float>(screen.right);
    const float screenBottom = static_cast<float>(screen.bottom);
    if (m_bounds.IsSet()) {
        // Cell positions are centres, so half a cell is added to reach the outer edge. With size
        // 100, scale 1, the movie at 400, the screen's left at 0 and a left bound of 500, the
        // limit is 850, which puts board point 450, that cell's left edge, at the screen's left.
        const float h = CellSize(board) / 2.0f;
        const float left = m_pixelBounds.left + (bx - screenLeft - h) / s;
        const float top = m_pixelBounds.top + (by - screenTop - h) / s;
        const float right = m_pixelBounds.right - (screenRight - bx + h) / s;
        const float bottom = m_pixelBounds.bottom - (screenBottom - by + h) / s;
        // The right and bottom limits are applied last and win when the bounded area is smaller
        // than the screen. The limits can then cross, a case std::clamp does not allow.
        point.x = std::min(std::max(point.x, left), right);
        point.y = std::min(std::max(point.y, top), bottom);
    }
    // Along an axis on which all the cells fit into the screen rectangle, every cell stays inside it,
    // whatever the bounds allow: the player never loses sight of a board that fits. Cells stand on
    // their centres from (0, 0).
    const float half = CCellBase::GetSize() / 2.0f;
    // Applied after the bounds, so it has the last word on an axis where the whole board fits.
    point.x = KeepCellsOnScreen(point.x, -half, board.contentRight, bx, s, screenLeft, screenRight);
    point.y = KeepCellsOnScreen(point.y, -half, board.contentBottom, by, s, screenTop, screenBottom);
    return point;
}

void CBoardMoveStrategy::UpdateCentreCell(CMatchBoard& board) {
    const Instance_Movie* movie = board.GetBoardMovie().Get();
    const float cell = CellSize(board);
    // Without a cell size there are no cells to centre on: the view keeps its centre.
    if (!movie || !(cell > 0.0f)) return;
    m_centreCell = {TruncateToInt(movie->GetRegistrationX() / cell), TruncateToInt(movie->GetRegistrationY() / cell)};
    // Where the board has no cell at these coordinates, m_centrePosition keeps the last cell's
    // position while m_centreCell still moves on.
    if (const THolder<CCellBase> centre = board.GetCell(m_centreCell.x, m_centreCell.y)) {
        m_centrePosition = centre->position;
    }
    PostCell(board, BoardProperty::ViewCentreChanged, m_centreCell);
    m_refreshVisibility = true;
    UpdatePlayWindow(board);
}

void CBoardMoveStrategy::UpdatePlayWindow(CMatchBoard& board) const {
    const Instance_Movie* movie = board.GetBoardMovie().Get();
    if (!movie || !(movie->GetScaleX() > 0.0f) || !(movie->GetScaleY() > 0.0f)) return;
    // The smaller the board is drawn, the more cells the window takes in: 7 each way at scale 1,
    // 14 at scale 0.5.
    const int32_t hx = TruncateToInt(kWindowReach / movie->GetScaleX());
    const int32_t hy = TruncateToInt(kWindowReach / movie->GetScaleY());
    const TPoint<int32_t> size = board.GetSize();
    // Widened to 64 bits so that adding or subtracting the reach cannot overflow before the result
    // is limited to the board.
    const int64_t column = m_centreCell.x;
    const int64_t row = m_centreCell.y;
    // The window reaches one cell further to the right and bottom. At scale 1 a centre column of
    // 10 gives columns 3 to 18, cut to 15 on a board 16 wide.
    board.SetPlayWindow(static_cast<int32_t>(std::max<int64_t>(column - hx, 0)),
                        static_cast<int32_t>(std::max<int64_t>(row - hy, 0)),
                        static_cast<int32_t>(std::min<int64_t>(column + hx + 1, size.x - 1)),
                        static_cast<int32_t>(std::min<int64_t>(row + hy + 1, size.y - 1)));
}

void CBoardMoveStrategy::UpdateVisibility(CMatchBoard& board) const {
    UpdatePlayWindow(board);
    const RectI& window = board.playWindow;
    for (const THolder<CCellBase>& cell : board.GetCells()) {
        const bool drawn = (!cell->tiles.empty() && cell->tiles.front()->kind > 0) || !cell->attachedMovies.empty();
        // Cells with neither ground nor attached movies keep whatever visible flag they have.
        if (!drawn) continue;
        const bool inside = window.left <= cell->column && cell->column <= window.right && window.top <= cell->row &&
                            cell->row <= window.bottom;
        if (cell->visible != inside) cell->SetVisible(inside);
    }
}

// --- Impulses and requested moves ---

void CBoardMoveStrategy::OnMatch(CMatchBoard& board, int32_t moveKind, int32_t column, int32_t row,
                                 const CellList& matches) {
    // Only matches from the player's swap push the view; other move kinds leave the drift alone.
    if (moveKind != kMoveSwap) return;
    AddImpulse(board, column, row, static_cast<int32_t>(std::min<size_t>(matches.size(), kMaxImpulseCells)));
}

// Adds to the current drift, so quick successive matches build up speed. The push points from the
// centre cell towards the given cell and grows with both the distance and the count, which is
// capped at kMaxImpulseCells.
void CBoardMoveStrategy::AddImpulse(CMatchBoard&, int32_t column, int32_t row, int32_t count) {
    int32_t dx = column - m_centreCell.x;
    int32_t dy = row - m_centreCell.y;
    count = std::min(count, kMaxImpulseCells);
    float multiplier = m_impulseMultiplier;
    if (m_directionalImpulses) {
        // The 3 cancels the division below, leaving exactly -1, 0 or 1 per axis. Resetting the
        // multiplier also leaves the frenzy doubling out on these boards.
        dx = 3 * Sign(dx);
        dy = 3 * Sign(dy);
        multiplier = 1.0f;
    }
    const float factor = multiplier * NumberedSetting(kImpulseSetting) * m_impulseGain * static_cast<float>(count) *
                         m_impulseFactor * m_teaFactor;
    m_velocity.x += static_cast<float>(dx) / 3.0f * factor;
    m_velocity.y += static_cast<float>(dy) / 3.0f * factor;
}

bool CBoardMoveStrategy::InsideBounds(int32_t column, int32_t row) const {
    return m_bounds.left <= column && column <= m_bounds.right && m_bounds.top <= row && row <= m_bounds.bottom;
}

// Compares squared distances. On a tie the first cell in board order wins, and with no candidate
// the result is (0, 0).
TPoint<int32_t> CBoardMoveStrategy::NearestCellWithPiece(CMatchBoard& board, TPoint<int32_t> target) const {
    TPoint<int32_t> nearest{0, 0};
    int64_t best = -1;
    for (const THolder<CCellBase>& cell : board.GetCells()) {
        if (!cell->object) continue;
        if (m_bounds.IsSet() && !InsideBounds(cell->column, cell->row)) continue;
        const int64_t dx = cell->column - target.x;
        const int64_t dy = cell->row - target.y;
        const int64_t distance = dx * dx + dy * dy;
        if (best < 0 || distance < best) {
            best = distance;
            nearest = {cell->column, cell->row};
        }
    }
    return nearest;
}

void CBoardMoveStrategy::RequestMove(CMatchBoard& board, float delay, TPoint<int32_t> target) {
    // Remembered for the whole flight, so it leaves the scale alone even if the spyglass runs out
    // on the way.
    if (m_spyglassActive) m_holdScale = true;
    m_moveDelay = delay;
    const TPoint<int32_t> size = board.GetSize();
    // On a board 20 columns wide the target column ends up between 6 and 14. The upper limit is
    // applied last, so on a board of 10 columns the result is 4.
    target.x = std::min(std::max(target.x, kMoveMarginColumns), size.x - kMoveMarginColumns);
    target.y = std::min(std::max(target.y, kMoveMarginRows), size.y - kMoveMarginRows);
    const bool outside = m_bounds.IsSet() && !InsideBounds(target.x, target.y);
    const THolder<CCellBase> targetCell = board.GetCell(target.x, target.y);
    const bool hasPiece = targetCell && targetCell->object && targetCell->object->kind >= 0;
    if (outside || !hasPiece) {
        // Reports the cell that was asked for, so it must come before target is replaced. A target
        // without a piece is replaced silently.
        if (outside && hasPiece) PostCell(board, BoardProperty::ViewTargetOutside, target);
        target = NearestCellWithPiece(board, target);
    }
    const THolder<CCellBase> cell = board.GetCell(target.x, target.y);
    m_moveTarget = cell ? cell->position : TPoint<float>{0.0f, 0.0f};
    m_moveElapsed = 0.0f;
    m_moving = true;
    const Instance_Movie* movie = board.GetBoardMovie().Get();
    // The scale the flight returns to. With the spyglass active it is taken as 1 instead of the
    // movie's current scale.
    m_normalScale = m_spyglassActive ? 1.0f : (movie ? movie->GetScaleX() : 1.0f);
    m_moveStart = m_centrePosition;
    m_moveMidScale = m_moveZoom;
    board.SetPauseFlags(kPauseViewMove);
    UpdateVisibility(board);
}

// Sides come top, right, bottom, left; the left side comes last and turns
// the area into pixels.
void CBoardMoveStrategy::SetBounds(CMatchBoard& board, int32_t side, int32_t cell) {
    switch (side) {
    case 0: m_bounds.top = cell; return;
    case 1: m_bounds.right = cell; return;
    case 2: m_bounds.bottom = cell; return;
    default: m_bounds.left = cell; break;
    }
    const THolder<CCellBase> first = board.GetCell(m_bounds.left, m_bounds.top);
    // One cell past the right and bottom bounds: Clamp takes half a cell off this position, which
    // gives the outer edge of the last allowed cell.
    const THolder<CCellBase> last = board.GetCell(m_bounds.right + 1, m_bounds.bottom + 1);
    if (!first || !last) return;
    m_pixelBounds = {first->position.x, first->position.y, last->position.x, last->position.y};
    // A bound at the board's first column or row sets no limit of its own; the far-off value lets
    // the view pass that edge.
    if (m_bounds.left == 0) m_pixelBounds.left = kOpenSide;
    if (m_bounds.top == 0) m_pixelBounds.top = kOpenSide;
}

void CBoardMoveStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value,
                                           const void* extra) {
    // Only ViewMoveRequested and ViewImpulseAt read this, and their senders must pass two ints,
    // column then row.
    const auto* cell = static_cast<const int32_t*>(extra);
    switch (index) {
    case BoardProperty::FrenzyBonus:
        if (value == 7.0f) {
            JumpToObject(board, kAttrViewJumpPoint);
            // JumpToObject sets the point without limits; with no flight running, this zero-time
            // update passes it through Clamp before the centre cell is taken from it.
            Update(board, 0.0f);
            UpdateCentreCell(board);
        } else if (value == 5.0f) {
            m_impulseMultiplier = 2.0f;
        }
        break;
    case BoardProperty::ViewMoveRequested:
        // Here value is the delay before the flight. The target is settled before ViewMoveStarted
        // goes out.
        RequestMove(board, value, {cell[0], cell[1]});
        board.SetProperty(BoardProperty::ViewMoveStarted, 0, 0.0f);
        break;
    case BoardProperty::ViewMoveEnded:
        // With the spyglass still active the hold stays on, and a later move's end clears it once
        // the spyglass has finished.
        if (!m_spyglassActive) m_holdScale = false;
        break;
    case BoardProperty::ViewImpulse: m_impulseFactor = value; break;
    case BoardProperty::ViewBounds:
        if (arg >= 0 && arg <= 3) SetBounds(board, arg, TruncateToInt(value));
        break;
    case BoardProperty::ViewRefresh: m_refreshVisibility = true; break;
    case BoardProperty::PowerUpFinished:
        if (arg == kTeaId) m_teaFactor = 1.0f;
        if (arg == kSpyglassId) m_spyglassActive = false;
        break;
    case BoardProperty::PowerUpUsed:
        // The factor scales later impulses only; drift already under way keeps its speed.
        // PowerUpFinished puts it back to 1.
        if (arg == kTeaId) m_teaFactor = GetEquipmentValue(kTeaId, TruncateToInt(value), true);
        if (arg == kSpyglassId) m_spyglassActive = true;
        break;
    case BoardProperty::ViewImpulseAt: AddImpulse(board, cell[0], cell[1], arg); break;
    default: break;
    }
}
