#pragma once
// Widgets that answer keys wherever the mouse is (buttons bound to Enter or
// Escape, text fields) ask the user interface for every key through here.

namespace TarnEngine {

class Instance_Movie;

// The movie's handler hears every key from now on, until the movie unloads.
void AddGlobalKeyHandler(Instance_Movie& movie);

}  // namespace TarnEngine
