#pragma once
// The bonus pieces of a quest level. Every quest level carries this
// strategy: it owns the level's power-up panel and fills it with the
// player's equipped power-ups; hides the level's bonus items under their
// tiles and reveals each when the tile over it is destroyed (a key, a story
// item, a piece of equipment or a power-up), with a pop-up on the left panel
// for what was found; and counts the resources collected on the level,
// charging every power-up used against them.

#include <cstdint>
#include <vector>

#include "game/core/board/IBoardStrategy.h"
#include "game/core/data/Achievements.h"
#include "game/core/powerups/PowerUpPanel.h"

// A new icon of the power-up type in the parent: its movie is the object
// type's movie at the index, or the item's title; its instance name
// "PowerUpAnim<n>" counts up across the whole run.
THolder<CPowerUpIcon> CreatePowerUpIcon(const WeakRef<Instance_Movie>& parent, int32_t type, int32_t index,
                                        int32_t level);
// The left panel's pop-up for a found item: kind 41 a story item, 22 a piece
// of equipment, 23 a key with its text. It shows for three seconds.
THolder<CAchivement> CreateFoundItemPopup(const WString& definition, int32_t kind, const WString& text);

class CDefaultBonusStrategy : public IBoardStrategy {
public:
    static THolder<IBoardStrategy> Create();

    void Update(CMatchBoard& board, float dt) override;
    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;

    // Reveals the item of the type at the cell; index -1 only clears the cell's mark.
    void OnItemFound(CMatchBoard& board, int32_t type, TPoint<int32_t> position, int32_t index);
    // Takes the costs of the equipment at the level from the collected resources.
    void ChargePowerUpCost(int32_t equipmentId, int32_t level);

    CPowerUpPanel& GetPanel() { return m_panel; }
    int32_t GetMaxIcons() const { return m_maxIcons; }
    const std::vector<float>& GetResources() const { return m_resources; }
    const std::vector<THolder<CGameObjectBase>>& GetBonusItems() const { return m_bonusItems; }
    bool CountsNoResources() const { return m_noResourceCount; }

private:
    CDefaultBonusStrategy() = default;
    void OnTileDestroyed(CMatchBoard& board, int32_t tileCode, TPoint<int32_t> cell);
    void OnResourceCollected(int32_t resource, float amount);
    void HandOutExitKey(CMatchBoard& board);
    void AddEquippedIcons(CMatchBoard& board);
    void HideBonusItems(CMatchBoard& board);
    void AnnounceKey(CMatchBoard& board, const THolder<CPowerUpIcon>& icon, TPoint<int32_t> position, int32_t index);
    void AnnounceEquipment(CMatchBoard& board);

    static constexpr int32_t kResourceSlots = 8;

    int32_t m_maxIcons = 7;
    int32_t m_foundPowerUpIndex = 55;
    CPowerUpPanel m_panel;
    std::vector<THolder<CGameObjectBase>> m_bonusItems;
    std::vector<float> m_resources = std::vector<float>(kResourceSlots, 0.0f);
    bool m_noResourceCount = false;
};
