#pragma once
// movies: the helper movies the artists place or the screens make (the particle
// effect's movie, the number pop-up, the deformed movies) and the preloader. They
// may use the engine's scene and the game's framework; they know no screen.
//
// A movie the artists place in a screen whose whole job is to start the
// particle effect named like its definition, at its own position.

#include "engine/scene/movie/Instance_Movie.h"

class MovieEffect : public TarnEngine::Instance_Movie, public TarnEngine::IInstanceEventHandler {
    TARN_DECLARE_CLASS(MovieEffect)
    TARN_DECLARE_LUA_CLASS(MovieEffect)

public:
    MovieEffect() = default;

    // Names the movie and makes it the handler of its own events.
    void SetName(const TarnEngine::WString& name) override;
    // Starts the effect: 1 s into it, or from its first emission when the
    // definition name ends with "noupdate".
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;

    static void RegisterLua();
};
