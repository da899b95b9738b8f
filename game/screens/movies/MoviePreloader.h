#pragma once
// Loads the textures and fonts of named sets of movies before they are needed:
// the lists of "preloadlists.xml" name the definitions, one instance of each
// is made under a movie that is drawn once, off the frame, and deleted again.
// The resource cache keeps what the drawing loaded.

#include <vector>

#include "engine/scene/movie/Instance_Movie.h"

class MoviePreloader : public TarnEngine::Instance_Movie, public TarnEngine::IInstanceEventHandler {
    TARN_DECLARE_CLASS(MoviePreloader)
    TARN_DECLARE_LUA_CLASS(MoviePreloader)

public:
    MoviePreloader() = default;

    // Loads every definition of the lists named in the text, separated by ';'
    // (white space around names ignored). An empty text does nothing.
    static void Preload(const TarnEngine::WString& listNames);
    // The definition names the lists give, in the order they are made: a later
    // list element's names before those of earlier ones, each in its own order.
    static std::vector<TarnEngine::WString> ListedDefinitions(const TarnEngine::WString& listNames);

    // Names the movie and makes it the handler of its own events.
    void SetName(const TarnEngine::WString& name) override;

    static void RegisterLua();

private:
    // One child of each listed definition the library knows.
    void Fill(const TarnEngine::WString& listNames);
};
