#pragma once
// The numbers of a Frenzy game and the screen texts that show them: the
// clock (the game lasts setting 28 + 1 s, then ends once 1.3 s pass without
// a match), the score of matches, cascades and quick-move chains, the
// multiplier chips earned by plain chips, coins, the bonuses the screen
// hands out, and the discount the score earns on the equipment chosen in the
// shop. At the end the remaining price, the score and the coins are stored.

#include <cstdint>
#include <unordered_map>

#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/board/IBoardStrategy.h"
#include "game/core/framework/TPoint.h"

namespace TarnEngine {
class Instance_Text;
}  // namespace TarnEngine

// What the Frenzy play screen tells of the player's choice in the shop.
class IFrenzyEquipmentChoice {
public:
    virtual ~IFrenzyEquipmentChoice() = default;
    // The equipment id; 0 when none was chosen.
    virtual int32_t GetEquipmentType() const = 0;
    // Its level index, 0 for the first entry of the equipment's per-level lists.
    virtual int32_t GetEquipmentLevel() const = 0;
};

class CFrenzyStatisticStrategy : public IBoardStrategy {
public:
    static constexpr float kQuickMoveSeconds = 2.0f;
    static constexpr float kChainSeconds = 2.0f;
    static constexpr float kIdleSeconds = 1.3f;
    static constexpr float kMultiplierCooldown = 5.0f;
    static constexpr int32_t kPlainChipsPerMultiplier = 12;
    static constexpr int32_t kMaxChainBonus = 1500;

    static THolder<IBoardStrategy> Create(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& screenMovie);

    void OnMatch(CMatchBoard& board, int32_t moveKind, int32_t column, int32_t row, const CellList& matches) override;
    void Update(CMatchBoard& board, float dt) override;
    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;
    void OnStable(CMatchBoard& board, LevelResult* result) override;

    // The points of the match counted in matchCounts (keys 0, 24, 25, 26).
    float MatchPoints() const;
    // The price stored in the current player's profile for the chosen equipment and level.
    float StoredPrice() const;

    float GetScore() const { return m_score; }
    float GetTimeLimit() const { return m_timeLimit; }
    int32_t GetChainBonus() const { return m_chainBonus; }
    int32_t GetMultiplierLevel() const { return m_multiplierLevel; }
    bool IsMultiplierPending() const { return m_multiplierPending; }
    bool HasEquipment() const { return m_hasEquipment; }

private:
    explicit CFrenzyStatisticStrategy(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& screenMovie)
        : m_screenMovie(screenMovie) {}

    void FindScreenItems();
    void ShowEquipment();
    // OnMatch steps.
    void CountCoinsAndColours(const CellList& matches);
    void ScoreChain(CMatchBoard& board);
    void CountKinds(CMatchBoard& board, const CellList& matches);
    void EarnMultiplierChip(CMatchBoard& board);
    static float WildFactor(const CellList& matches);
    // The chips with attribute 27 still on the board show the next
    // multiplier; any of them keeps a multiplier pending.
    void RelabelMultiplierChips(CMatchBoard& board);
    // A random settled chip becomes a multiplier chip.
    void MakeMultiplierChip(CMatchBoard& board);
    void ShowClock(CMatchBoard& board, float elapsed);
    void ShowBonus(CMatchBoard& board, int32_t place, int32_t kind);
    void FloatText(CMatchBoard& board, const TarnEngine::WString& prefix, int32_t number, TPoint<float> at);

    int32_t m_equipmentLevel = 0;
    int32_t m_equipmentType = 0;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_screenMovie;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_progressMovie;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_powerUpPlace;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_timerText;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_scoreText;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_priceText;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_coinsText;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_multiplierText;
    float m_coins = 0.0f;
    std::unordered_map<int32_t, int32_t> m_matchCounts;
    float m_remainingPrice = 0.0f;
    float m_elapsed = 0.0f;
    float m_idleTime = 2.0f;
    float m_timeLimit = 0.0f;
    float m_clockSpeed = 1.0f;
    float m_chainTimer = 0.0f;
    float m_discountTarget = 0.0f;
    float m_fullPrice = 0.0f;
    float m_moveWindow = kQuickMoveSeconds;
    float m_multiplierCooldown = 0.0f;
    float m_score = 0.0f;
    int32_t m_plainChips = 0;
    int32_t m_cascade = 0;
    int32_t m_chainBonus = 0;
    int32_t m_quickMovesLeft = 3;
    int32_t m_multiplierLevel = 1;
    bool m_multiplierPending = false;
    bool m_hasEquipment = false;
    bool m_timeUp = false;
    bool m_gameCanEnd = false;
    bool m_beforeTimeUp = true;
};
