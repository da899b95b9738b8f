#pragma once
// The stage picture behind the board. The strategy creates the background
// movie "back" in the game screen, shows the whole picture on the first visit
// of a stage's first level (board paused, left panel hidden) and zooms into
// the board's view, then keeps the picture zoomed and panned with the board
// movie so that it follows the view.

#include <cstdint>

#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/board/IBoardStrategy.h"
#include "game/core/framework/TPoint.h"

struct SLevelRecord;

// The first level of its stage, and the current player has no result for it yet.
bool IsFirstVisit(const SLevelRecord& level);

class CBoardBackStrategy : public IBoardStrategy {
public:
    // backgroundIndex indexes the level data's background types; -1 picks one
    // by the player's level within the stage.
    static THolder<IBoardStrategy> Create(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& screen,
                                          int32_t backgroundIndex);

    void Update(CMatchBoard& board, float dt) override;
    void Init(CMatchBoard& board) override;

    // The opening pause and zoom take these seconds.
    static constexpr float kOpeningPause = 3.0f;
    static constexpr float kOpeningZoom = 1.0f;
    // The board's pause bits during the opening.
    static constexpr int32_t kOpeningPauseBits = 16;

    // The background's registration point that matches the board view;
    // also sets the background's zoom. Without board content the background
    // keeps its place.
    TPoint<float> FitBackground(CMatchBoard& board);

    const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& GetBackground() const { return m_background; }
    int32_t GetBackgroundIndex() const { return m_backgroundIndex; }
    bool IsStarted() const { return m_started; }

private:
    CBoardBackStrategy(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& screen, int32_t backgroundIndex);
    // Picks the index when asked to: more stage pictures open up as the player advances.
    void ChooseBackground();
    void PlayOpening(CMatchBoard& board);
    void FollowBoard(CMatchBoard& board);

    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_background;
    float m_lastBoardScale = 1.0f;
    TPoint<float> m_lastBoardOrigin;
    TPoint<float> m_backgroundSize;
    float m_elapsed = 0.0f;
    int32_t m_backgroundIndex = -1;
    bool m_started = false;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_leftPanel;
    TPoint<float> m_targetOrigin;
    TPoint<float> m_startOrigin;
};
