#pragma once
// The achievement pop-up on screen: "left_panel_popup" with the trophy's
// name, its icon at the level's look and a burst of sparks, on the layer
// "achivements_movie", whose every update moves the pop-up queue on.

#include <memory>

#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/data/Achievements.h"

// The movie of one pop-up; empty when "left_panel_popup" cannot be made.
std::unique_ptr<IAchievementPopupMovie> MakeAchievementPopupMovie(int32_t id, int32_t frameIndex);

// What a found-item pop-up announces.
inline constexpr int32_t kFoundEquipment = 22;
inline constexpr int32_t kFoundKey = 23;
inline constexpr int32_t kFoundStoryItem = 41;
// The pop-up of an item found on the board: the definition's icon, and the
// story-item or equipment caption, or the key's text; empty when
// "left_panel_popup" cannot be made.
std::unique_ptr<IAchievementPopupMovie> MakeFoundItemPopupMovie(const TarnEngine::WString& definition, int32_t kind,
                                                                const TarnEngine::WString& text);

// Makes the layer under the user interface's root, lets the queue make its
// pop-ups' movies and advances the queue with the layer's updates.
TarnEngine::WeakRef<TarnEngine::Instance_Movie> CreateAchievementLayer();
