#pragma once
// Achievements (trophies): three levels per achievement, each reached when
// the player's counter reaches its threshold, and the queue of popups that
// announce them at the right edge of the layout. Popups stand in a column
// below one another; the front one leaves after three seconds and the rest
// slide up, fast at first and slowing, until the new front one is at the top.
//
// The popup's movie ("left_panel_popup" with the trophy's icon) is made by
// the popup factory once the scene can show it; until one is set, popups keep
// their place and timing without a movie.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

#include "game/core/framework/RefCount.h"

// The achievement whose counter is the player's total score.
inline constexpr int32_t kScoreAchievement = 4;
inline constexpr int32_t kAchievementLevels = 3;

// What a popup shows on screen.
class IAchievementPopupMovie {
public:
    virtual ~IAchievementPopupMovie() = default;
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    // Places the movie's top-left corner in the layout.
    virtual void SetPosition(float x, float y) = 0;
    // Deletes the movie (deferred).
    virtual void Remove() = 0;
};

// One queued popup.
class CAchivement : public KV::CRefCount {
public:
    CAchivement(int32_t frameIndex, std::unique_ptr<IAchievementPopupMovie> movie);
    ~CAchivement() override;

    int32_t frameIndex = 0;  // the icon's frame: the level's look
    float remaining = 3.0f;  // seconds before it leaves
    float x = 0;
    float y = 0;

    float GetWidth() const { return m_movie ? m_movie->GetWidth() : 0.0f; }
    float GetHeight() const { return m_movie ? m_movie->GetHeight() : 0.0f; }
    // Moves the popup and its movie.
    void MoveTo(float newX, float newY);

private:
    std::unique_ptr<IAchievementPopupMovie> m_movie;
};

class CAchivementsClass {
public:
    // Plays "Flower" and places the popup at the top, or right below the last one.
    void AddPopup(THolder<CAchivement> popup);
    // Counts the popups down by dt seconds, lets the front one leave and slides the rest up.
    void UpdatePopups(float dt);
    // Removes every popup at once.
    void Clear();

    const std::list<THolder<CAchivement>>& GetQueue() const { return m_queue; }
    bool IsSliding() const { return m_sliding; }

    // Makes the movie of a popup (achievement id, icon frame); null for none.
    using MovieFactory = std::function<std::unique_ptr<IAchievementPopupMovie>(int32_t id, int32_t frameIndex)>;
    void SetMovieFactory(MovieFactory factory) { m_movieFactory = std::move(factory); }
    const MovieFactory& GetMovieFactory() const { return m_movieFactory; }

    int32_t columnX = 1024;  // popups are centred on this x
    int32_t topY = 100;      // y of the front popup
    float slideFactor = 0.3f;

private:
    void Place(CAchivement& popup, float y) const;

    std::list<THolder<CAchivement>> m_queue;
    bool m_sliding = false;
    float m_slideTime = 0;
    MovieFactory m_movieFactory;
};

// The one popup queue of the program.
CAchivementsClass& GetAchievementsInstance();

// A new popup for the achievement reaching the level after frameIndex.
THolder<CAchivement> BuildAchievementPopup(int32_t id, int32_t unused, int32_t frameIndex);
// Raises the current player's level of the achievement as far as its counter
// allows, queueing one popup per level reached.
void CheckAchievement(int32_t id);
