#pragma once
// The numbers of a quest level and the left panel that shows them: the time
// left, the four colour resources, money, score, keys, the level percentage,
// the level's number and stage title. A match's score, money and collected
// resources are counted here; the level's time runs and runs out here; and
// at the end the totals go into the board's level result.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/board/IBoardStrategy.h"
#include "game/core/framework/TPoint.h"

namespace TarnEngine {
class Instance_Text;
}  // namespace TarnEngine

// The flight of a collected piece to its counter, for the screen to draw.
struct SCollectTrail {
    TPoint<float> start;  // global
    TPoint<float> end;    // global
    uint32_t colour = 0;
    TarnEngine::WString pathName;  // one of the "chip_get_<n>" shapes
};

class CBoardStatisticStrategy : public IBoardStrategy {
public:
    static THolder<IBoardStrategy> Create(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& screen);

    void OnMatch(CMatchBoard& board, int32_t moveKind, int32_t column, int32_t row, const CellList& matches) override;
    void Update(CMatchBoard& board, float dt) override;
    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;
    void OnStable(CMatchBoard& board, LevelResult* result) override;

    void AddScore(CMatchBoard& board, TPoint<int32_t> centre, float points);
    void AddMoney(float points);
    void UpdateResourceTexts();
    void UpdateLevelProgress(CMatchBoard& board);
    // Goal pieces left on the board: objects once per goal attribute they
    // have, and tiles that cage a boss.
    static int32_t CountGoalPieces(CMatchBoard& board);
    void ChargePowerUp(int32_t equipmentId, int32_t level);
    void CountTileDestroyed(CMatchBoard& board, int32_t tileCode, int32_t count);
    void ShowCollectTrail(CMatchBoard& board, int32_t kind, const THolder<CCellBase>& cell);

    // "m:ss" of the seconds left; nothing below zero.
    static TarnEngine::WString FormatTimeLeft(float secondsLeft);
    // The colour of a collected piece's trail; white for a kind outside the table.
    static uint32_t TrailColour(int32_t kind);

    // Where the screen draws the score pop-up ("+points" rising from a
    // point of the effect layer to another) and the collect trails. Unset:
    // nothing is drawn.
    std::function<void(CMatchBoard&, const TarnEngine::WString& text, TPoint<float> from, TPoint<float> to)> scorePopup;
    std::function<void(CMatchBoard&, const SCollectTrail&)> collectTrail;

    float GetScore() const { return m_score; }
    float GetMoney() const { return m_money; }
    float GetElapsed() const { return m_elapsed; }
    float GetTimeLimit() const { return m_timeLimit; }
    float GetResource(int32_t kind) const;
    int32_t GetTotalGoals() const { return m_totalGoals; }
    bool IsUntimed() const { return m_untimed; }
    // The level runs against a clock: the player does not play untimed and
    // the level has a time limit above 0. Without one it never runs out.
    bool IsTimed() const { return !m_untimed && m_timeLimit > 0.0f; }
    bool HasNoResources() const { return m_noResources; }

private:
    explicit CBoardStatisticStrategy(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& screen);
    TarnEngine::WeakRef<TarnEngine::Instance_Text> FindText(const TarnEngine::WString& name) const;
    void FindPanel();
    // Resource counts, multipliers and score or money of one match.
    void CountMatch(CMatchBoard& board, const CellList& matches);
    void OnTimeElapsed(CMatchBoard& board, float elapsed);
    // The clock and the time left on the panel while the level is timed, its
    // cover otherwise.
    void ShowClock();
    void OnResourceCollected(int32_t kind, float value);
    void OnStoryOrEquipment(CMatchBoard& board, int32_t index);
    // Adds to the current player's achievement counter and checks the achievement.
    static void RaiseAchievement(int32_t id, int32_t amount);

    static constexpr int32_t kResourceKinds = 4;
    static constexpr int32_t kResourceSlots = 8;

    std::vector<TarnEngine::WString> m_counterNames;
    std::vector<TarnEngine::WeakRef<TarnEngine::Instance_Movie>> m_resourceBars;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_placeholder;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_screen;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_leftPanel;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_levelBar;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_timeText;
    std::vector<TarnEngine::WeakRef<TarnEngine::Instance_Text>> m_resourceTexts;
    std::vector<TarnEngine::WeakRef<TarnEngine::Instance_Text>> m_resourceTexts2;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_keysText;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_moneyText;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_percentText;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_scoreText;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_levelText;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_stageText;
    int32_t m_tileTypesCleared = 0;
    std::map<int32_t, int32_t> m_tilesDestroyed;
    std::vector<float> m_resources = std::vector<float>(kResourceSlots, 0.0f);
    float m_elapsed = 0.0f;
    float m_timeSpeed = 1.0f;
    bool m_untimed = false;
    bool m_specialLevel = false;
    bool m_noResources = false;
    int32_t m_totalGoals = 0;
    int32_t m_collectedGoals = 0;
    int32_t m_itemsFound = 0;
    float m_score = 0.0f;
    float m_money = 0.0f;
    float m_timeLimit = 0.0f;
    bool m_equipmentFound = false;
    bool m_storyFound = false;
    bool m_completeEffectShown = false;
};
