#pragma once
// Actions that animate movies freely over the board: the general flight that
// moves, scales, turns and fades one movie through four interpolators, a
// spiral flight into a cell, an explosion, a ripple over the board, the wind
// while the board view moves, chips flung off the board, the capture of a
// boss, and the turning 3D map piece with the flight that carries a freed map
// piece to its place on the left panel. Each holds the board through a holder
// and movies through weak references only.

#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/framework/Action.h"
#include "game/core/framework/Interpolators.h"

namespace TarnEngine {
class Instance_Image;
}  // namespace TarnEngine

// A flight of the duration: each interpolator drives one property of the
// instance (position, scale, rotation, opacity) for t from 0 to 1, optionally
// eased; an empty or do-nothing interpolator leaves its property to others.
// A duration of 0 or less applies the end at the first update.
THolder<CActionBase> MakeFlyAction(const WeakRef<Instance_Base>& target, float duration,
                                   const THolder<DoBaseStrategy<TPoint<float>>>& position,
                                   const THolder<DoBaseStrategy<TPoint<float>>>& scale,
                                   const THolder<DoBaseStrategy<float>>& rotation,
                                   const THolder<DoBaseStrategy<float>>& opacity, bool ease);
THolder<CActionBase> MakeMoveAction(const WeakRef<Instance_Base>& target, float duration,
                                    const THolder<DoBaseStrategy<TPoint<float>>>& position, bool ease);
THolder<CActionBase> MakeScaleAction(const WeakRef<Instance_Base>& target, float duration,
                                     const THolder<DoBaseStrategy<TPoint<float>>>& scale, bool ease);
THolder<CActionBase> MakeFadeAction(const WeakRef<Instance_Base>& target, float duration,
                                    const THolder<DoBaseStrategy<float>>& opacity, bool ease);

// Flies the chip on the source cell along a spiral into the centre cell; the
// holder (the board) is kept for the action's life.
THolder<CActionBase> MakeFibonacciAction(const THolder<CMatchBoard>& keep, const THolder<CCellBase>& source,
                                         const THolder<CCellBase>& centre);
// The explosion "explosive_<kind>" at (x, y) of the effect layer, with its particles for kinds 1 and 2.
THolder<CActionBase> MakeBoomAction(const THolder<CMatchBoard>& board, int32_t x, int32_t y, int32_t kind);
// Every idle chip of the play window swells once as a front passes from the cell.
THolder<CActionBase> MakeBoardWaveAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& origin);
// A wind movie that turns with the board view while it moves, for the rest of the level.
THolder<CActionBase> MakeWindAction(const THolder<CMatchBoard>& board);
// A copy of the cell's chip flung off with a random velocity.
THolder<CActionBase> MakeSpudAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& cell);
// A copy of the boss grows and shakes for 6 s; the board is won when it stops.
THolder<CActionBase> MakeGetBossAction(const THolder<CMatchBoard>& board, const THolder<CGameObjectBase>& boss);

// Tilts and spins the 3D model of an image for the duration; with the skip
// flag it ends at once and only heads a chain of follow-ups. Unless skipping,
// its stop gives the mesh its own texture back and deletes the image.
class CFlyMapPiceAction : public CActionBase {
public:
    CFlyMapPiceAction(const WeakRef<TarnEngine::Instance_Image>& image, bool skip, float duration, float phase,
                      float spinStart, float spinTurns, float tiltAmplitude, float tiltFrequency);
    // The screens' shorter form: no skip, phase 0, spin from 0 through two turns.
    CFlyMapPiceAction(const WeakRef<TarnEngine::Instance_Image>& image, float duration, float tiltAmplitude,
                      float tiltFrequency);

    void Start() override;
    void Update(float dt) override;
    void Stop() override;

private:
    float m_spinStart;
    float m_spinTurns;
    float m_tiltAmplitude;
    float m_tiltFrequency;
    bool m_skip;
    float m_elapsed = 0.0f;
    float m_duration;
    float m_phase;
    WeakRef<TarnEngine::Instance_Image> m_image;
};

// An image of "renderTexture.png" of that name on the parent showing the 3D
// mesh, its centre on the position, the model at the map piece's base tilt;
// null when the image cannot be made.
TarnEngine::Instance_Image* CreateMapPieceModel(Instance_Movie& parent, const WString& name, const WString& mesh,
                                                TPoint<float> position);
// The model takes the texture of the art's first image child, mapped into
// that image's part of the texture, and builds its buffers.
void DressMapPieceModel(TarnEngine::Instance_Image* image, const Instance_Movie* art);

// Carries freed map pieces to their places on the left panel: a turning 3D
// copy flies there while the flat piece waits hidden in its place.
class MapPieceFlight {
public:
    MapPieceFlight() = default;
    MapPieceFlight(const MapPieceFlight&) = delete;
    MapPieceFlight& operator=(const MapPieceFlight&) = delete;
    ~MapPieceFlight() { Clear(); }

    // Finds the places "MapPlace1".."MapPlace6" of the left panel; those past
    // the level's number of pieces are hidden.
    void Prepare(CMatchBoard& board, int32_t pieceCount);
    // Flies the piece to the next place; the picture names the piece's art.
    void FlyPiece(CMatchBoard& board, const THolder<CGameObjectBase>& piece, const WString& picture,
                  float flightTime, bool playSound);
    void Clear();

    int32_t GetFlownCount() const { return m_flownCount; }

private:
    int32_t m_flownCount = 0;
    std::vector<THolder<CGameObjectBase>> m_flownPieces;
    WeakRef<Instance_Movie> m_leftPanel;
    std::vector<WeakRef<Instance_Movie>> m_places;
    int32_t m_pieceCount = 0;
    float m_flightTime = 2.0f;
};
