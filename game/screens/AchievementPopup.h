#pragma once
// The achievement pop-up on screen: "left_panel_popup" with the trophy's
// name, its icon at the level's look and a burst of sparks, on the layer
// "achivements_movie", whose every update moves the pop-up queue on.

#include <memory>

#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/data/Achievements.h"

// The movie of one pop-up; empty when "left_panel_popup" cannot be made.
std::unique_ptr<IAchievementPopupMovie> MakeAchievementPopupMovie(int32_t id, int32_t frameIndex);

// Makes the layer under the user interface's root, lets the queue make its
// pop-ups' movies and advances the queue with the layer's updates.
TarnEngine::WeakRef<TarnEngine::Instance_Movie> CreateAchievementLayer();
