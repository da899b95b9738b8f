#pragma once
// The board's view: a window of cells around a view centre inside a board
// that may be larger than the screen. The strategy pans and zooms the
// "Board" movie (its registration point is the view centre, its scale the
// zoom), keeps the board's play window around the centre and shows only the
// cells inside it, lets the view drift after matches, runs the animated moves
// other rules request, keeps the view inside the bounds events set and a board
// that fits on the screen wholly on it, plays the board's entry presentation
// and lays borders around holes in the board.

#include <cstdint>
#include <vector>

#include "game/core/board/IBoardStrategy.h"
#include "game/core/framework/TPoint.h"

class CMatchBoard;

class CBoardMoveStrategy : public IBoardStrategy {
public:
    static THolder<IBoardStrategy> Create();

    // A swap's matches push the view towards the swapped cell.
    void OnMatch(CMatchBoard& board, int32_t moveKind, int32_t column, int32_t row, const CellList& matches) override;
    void Update(CMatchBoard& board, float dt) override;
    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;

    // The allowed area in cells: left, top, right, bottom; all 0 when unset.
    struct Bounds {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        bool IsSet() const { return left != 0 || top != 0 || right != 0 || bottom != 0; }
    };
    // The same area in the board movie's pixels.
    struct PixelBounds {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    const TPoint<float>& GetVelocity() const { return m_velocity; }
    const TPoint<int32_t>& GetCentreCell() const { return m_centreCell; }
    const TPoint<float>& GetMoveTarget() const { return m_moveTarget; }
    const PixelBounds& GetPixelBounds() const { return m_pixelBounds; }
    bool IsMoving() const { return m_moving; }
    float GetNormalScale() const { return m_normalScale; }
    // The factor a matched cell adds to the drift; tests and tuning read it.
    float GetImpulseFactor() const { return m_impulseFactor * m_teaFactor; }

    // The board movie's point limited to the allowed area, and to where every cell of a board that
    // fits into the screen rectangle shows.
    TPoint<float> Clamp(CMatchBoard& board, TPoint<float> point) const;
    // The play window around the centre cell, 7 cells each way at scale 1.
    void UpdatePlayWindow(CMatchBoard& board) const;
    // Centre cell from the registration point; posts the change.
    void UpdateCentreCell(CMatchBoard& board);
    // Shows the cells inside the play window and hides the rest.
    void UpdateVisibility(CMatchBoard& board) const;

private:
    CBoardMoveStrategy() = default;

    void AddImpulse(CMatchBoard& board, int32_t column, int32_t row, int32_t count);
    void RequestMove(CMatchBoard& board, float delay, TPoint<int32_t> target);
    TPoint<int32_t> NearestCellWithPiece(CMatchBoard& board, TPoint<int32_t> target) const;
    bool InsideBounds(int32_t column, int32_t row) const;
    void SetBounds(CMatchBoard& board, int32_t side, int32_t cell);
    void JumpToObject(CMatchBoard& board, int32_t attribute);
    void StepMove(CMatchBoard& board, float t);
    void UpdateMove(CMatchBoard& board, float dt);
    void UpdateIdle(CMatchBoard& board);
    void PlaceHoleBorders(CMatchBoard& board) const;
    void QueueEntryPresentation(CMatchBoard& board) const;
    float CellSize(const CMatchBoard& board) const;

    TPoint<float> m_velocity{0.0f, 0.0f};
    bool m_refreshVisibility = true;
    float m_impulseFactor = 1.0f;
    float m_impulseGain = 0.4f;
    float m_moveElapsed = 0.0f;
    float m_moveDuration = 1.5f;
    float m_moveMidScale = 1.0f;
    float m_impulseMultiplier = 1.0f;
    float m_teaFactor = 1.0f;
    float m_moveDelay = 0.0f;
    bool m_moving = false;
    bool m_directionalImpulses = false;
    TPoint<float> m_moveTarget{0.0f, 0.0f};
    TPoint<float> m_moveStart{0.0f, 0.0f};
    float m_moveZoom = 0.6f;
    float m_normalScale = 1.0f;
    bool m_spyglassActive = false;
    bool m_holdScale = false;
    bool m_swingPlayed = false;
    TPoint<float> m_centrePosition{0.0f, 0.0f};
    TPoint<int32_t> m_centreCell{0, 0};
    Bounds m_bounds;
    PixelBounds m_pixelBounds;
};

// The hole-border patterns (1 to 17) that fit the eight neighbours of a
// hole, clockwise from the top left; each flag tells whether that neighbour
// is filled ground.
std::vector<int32_t> MatchHoleBorderPatterns(const bool (&filled)[8]);
