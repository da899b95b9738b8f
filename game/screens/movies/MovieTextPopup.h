#pragma once
// A number pop-up built from glyph movies: it grows in at its start point,
// travels to its end point, fades out over the last fifth of its time and
// deletes itself. The board shows the points of a match with it.

#include <cstdint>

#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/framework/Action.h"
#include "game/core/framework/TPoint.h"

class MovieTextPopup : public TarnEngine::Instance_Movie, public TarnEngine::IInstanceEventHandler {
    TARN_DECLARE_CLASS(MovieTextPopup)
    TARN_DECLARE_LUA_CLASS(MovieTextPopup)

public:
    // The first pop-up fills glyph set 0: digits and '+' ("font_sm_0" ... "font_sm_9", "font_sm_plus").
    MovieTextPopup();

    // A new empty pop-up under the parent with a fresh name; empty on failure.
    static TarnEngine::WeakRef<MovieTextPopup> Create(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& parent);

    // One glyph child per character the set has a glyph for, laid out left to
    // right; the pop-up then turns and scales about its centre.
    void SetText(const TarnEngine::WString& text, int32_t glyphSet);
    // Grows in at start over 0.2 d, moves to end over 0.8 d, fades over the
    // last 0.2 d and deletes itself (points in the parent's coordinates).
    void PlayRise(const TPoint<float>& start, const TPoint<float>& end, float duration);

    // Names the movie and makes it the handler of its own events.
    void SetName(const TarnEngine::WString& name) override;

    static void RegisterLua();

protected:
    void OnUpdate(float seconds) override;

private:
    CActionWorker m_actions;
};
