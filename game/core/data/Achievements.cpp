/*
 * Raises achievement levels from the counters in the current player's profile and runs the popups
 * that announce them. CheckAchievement compares a counter with its thresholds and passes a popup
 * from BuildAchievementPopup to the one static queue, where AddPopup places it. From then on the
 * queue moves only when UpdatePopups is called with the seconds gone by.
 */
#include "game/core/data/Achievements.h"

#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"

CAchivement::CAchivement(int32_t frame, std::unique_ptr<IAchievementPopupMovie> movie)
    : frameIndex(frame), m_movie(std::move(movie)) {}

CAchivement::~CAchivement() {
    if (m_movie) m_movie->Remove();
}

void CAchivement::MoveTo(float newX, float newY) {
    x = newX;
    y = newY;
    if (m_movie) m_movie->SetPosition(x, y);
}

// The column's x is the popup's centre: at columnX 1024 a movie 200 wide starts at 924.
void CAchivementsClass::Place(CAchivement& popup, float y) const { popup.MoveTo(columnX - popup.GetWidth() / 2, y); }

void CAchivementsClass::AddPopup(THolder<CAchivement> popup) {
    if (!popup) return;
    if (CGameData* game = CGameData::GetInstance()) game->PlaySound(u"Flower");
    Place(*popup, m_queue.empty() ? float(topY) : m_queue.back()->y + popup->GetHeight());
    m_queue.push_back(std::move(popup));
}

void CAchivementsClass::UpdatePopups(float dt) {
    if (m_queue.empty()) return;
    for (THolder<CAchivement>& popup : m_queue) popup->remaining -= dt;
    // Popups waiting behind have aged too, but at most one leaves per call.
    if (m_queue.front()->remaining <= 0) {
        m_queue.pop_front();
        m_sliding = !m_queue.empty();
        m_slideTime = 0;
    }
    if (!m_sliding) return;
    m_slideTime += dt;
    // The step is the factor divided by the time slid so far, so it shrinks: 3 units at 0.1
    // seconds, 0.6 at 0.5.
    const float step = slideFactor / m_slideTime;
    for (THolder<CAchivement>& popup : m_queue) {
        Place(*popup, popup->y - step);
        if (popup->y <= topY) m_sliding = false;
    }
}

void CAchivementsClass::Clear() {
    m_queue.clear();
    m_sliding = false;
}

CAchivementsClass& GetAchievementsInstance() {
    static CAchivementsClass queue;
    return queue;
}

THolder<CAchivement> BuildAchievementPopup(int32_t id, int32_t, int32_t frameIndex) {
    const CAchivementsClass::MovieFactory& factory = GetAchievementsInstance().GetMovieFactory();
    return THolder<CAchivement>(new CAchivement(frameIndex, factory ? factory(id, frameIndex) : nullptr));
}

void CheckAchievement(int32_t id) {
    CGameData* game = CGameData::GetInstance();
    if (!game) return;
    SAchievementState& state = game->GetCurrentProfile().achievements[id];
    const auto& definitions = GetGameData().achievements;
    auto definition = definitions.find(id);
    if (definition == definitions.end()) return;
    const std::vector<float>& thresholds = definition->second.thresholds;
    // One call can pass several levels: from level 0, a counter of 60 against 10, 50 and 100
    // queues frames 0 and 1 and ends at level 2.
    while (state.level >= 0 && state.level < kAchievementLevels && size_t(state.level) < thresholds.size() &&
           thresholds[size_t(state.level)] <= float(state.counter)) {
        const int32_t reached = state.level++;
        GetAchievementsInstance().AddPopup(BuildAchievementPopup(id, 0, reached));
    }
}
