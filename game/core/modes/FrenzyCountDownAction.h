#pragma once
// The countdown before a Frenzy game: it plays "123_go_to_start" above the
// board, holds the board's rules and strategies still (pause bits 2) for its
// 2.3 s and plays the sound each labelled frame of the countdown names. The
// action is the countdown movie's event handler while it runs and takes
// itself off the movie when it stops, so the movie never calls it after it
// has gone.

#include "engine/scene/instance/IInstanceEventHandler.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/framework/Action.h"

class CFrenzyCountDownAction : public CActionBase, public TarnEngine::IInstanceEventHandler {
public:
    static constexpr float kDuration = 2.3f;

    explicit CFrenzyCountDownAction(const THolder<CMatchBoard>& board) : m_board(board) {}
    ~CFrenzyCountDownAction() override { Detach(); }

    void Start() override;
    void Update(float dt) override;
    void Stop() override { Detach(); }

    // The movie's labels name its sounds.
    void OnLabelHit(WeakRef<Instance_Base> sender, const WString& label) override;

private:
    void Detach();

    THolder<CMatchBoard> m_board;
    WeakRef<Instance_Movie> m_countdownMovie;
    float m_elapsed = 0.0f;
    bool m_attached = false;
};
