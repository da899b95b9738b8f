#pragma once
// The power-up column on the left panel of a quest level. It keeps the icons
// of the player's equipped power-ups, of the keys found on the level and of
// one slot item in fixed slots; shows under every equipped power-up which
// collected resources its use costs and greys out what the level's
// resources do not cover yet; blinks the icon of a timed power-up that is
// about to end; opens a tool-tip when the mouse rests on an icon; and turns
// a press on an icon into a power-up, started at once or armed: the armed
// icon follows the mouse, the cells it would take are highlighted, and the
// next click on the board starts it there. Every frame it tells the board
// whether an icon is armed and how many keys it holds.
//
// Slots: 0 takes an icon whose own slot is taken (replacing what was there),
// 1 a key, 2 an item whose object type has attribute 22, 3 to 8 the equipped
// power-ups with their cost displays, 9 and 10 anything further. Slot k
// stands where the left panel's child "PowerUp<k+1>" is; a slot without that
// child (slot 10 always) leaves its icon where it is.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/scene/instance/IInstanceEventHandler.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/framework/GeneralActions.h"

struct SItemDef;

// One power-up icon: its movie and the item definition of the power-up it
// stands for. Releasing an icon leaves its movie where it is.
class CPowerUpIcon : public KV::CRefCount {
public:
    const WeakRef<Instance_Movie>& GetMovie() const { return movie; }
    // Deletes the movie (deferred) and forgets it.
    void DeleteMovie();
    // The item's id (the power-up type), equipment id (value2) and whether it needs no target (flag2).
    int32_t ItemId() const;
    int32_t EquipmentId() const;
    bool NeedsNoTarget() const;

    int32_t level = 0;   // the equipment level it is used with
    int32_t index = -1;  // into the object types, or -1; 75 makes a key the exit key
    WeakRef<Instance_Movie> movie;
    const SItemDef* item = nullptr;  // not owned; null reads as an empty item
    bool preset = false;             // usable now
};

class CPowerUpPanel : public TarnEngine::IInstanceEventHandler {
public:
    static constexpr int32_t kSlotCount = 11;
    static constexpr int32_t kFirstEquippedSlot = 3;
    static constexpr int32_t kCostSlots = 6;

    CPowerUpPanel() = default;
    CPowerUpPanel(const CPowerUpPanel&) = delete;
    CPowerUpPanel& operator=(const CPowerUpPanel&) = delete;
    ~CPowerUpPanel() override { Detach(); }

    // Finds the slots on the screen's left panel and builds the cost displays.
    void Init(const THolder<CMatchBoard>& board, const WeakRef<Instance_Movie>& screen);
    void Update(float dt);
    // Places an icon in its slot (also how an armed icon comes back).
    void AddIcon(const THolder<CPowerUpIcon>& icon);
    void SetMoving(bool flag) { m_moving = flag; }
    // False blocks the equipment id, true lets it go again.
    void SetTypeEnabled(int32_t equipmentId, bool enabled);
    // Marks (or unmarks) a running power-up of the equipment id and level as about to end.
    void SetCounter(int32_t equipmentId, int32_t level, bool on);
    void SetResources(const std::vector<float>& values) { m_resources = values; }
    // Occupied slots.
    int32_t IconCount() const;
    // A click on the board's cell.
    void ClickCell(float column, float row);
    // A cancelling click.
    void CancelArmed();

    // Mouse events of the icons' hit areas ("empty_place" children).
    void OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) override;
    void OnMouseEnter(WeakRef<Instance_Base> sender) override;
    void OnMouseLeave(WeakRef<Instance_Base> sender) override;
    void OnMouseUp(WeakRef<Instance_Base> sender, int32_t button) override;

    const std::vector<THolder<CPowerUpIcon>>& GetSlots() const { return m_iconSlots; }
    const THolder<CPowerUpIcon>& GetArmedIcon() const { return m_armedIcon; }
    const std::vector<WeakRef<Instance_Movie>>& GetCostCircles() const { return m_costCircles; }
    const WeakRef<Instance_Movie>& GetTooltip() const { return m_tooltip; }
    const std::vector<int32_t>& GetBlockedTypes() const { return m_blockedTypes; }
    const CellList& GetTargetCells() const { return m_targetCells; }
    bool IsIconActivated() const { return m_iconActivated; }
    // The slot's global position; none for a slot without its "PowerUp" child.
    std::optional<TPoint<float>> GetSlotPosition(int32_t slot) const;

    // The cost display of the slot: true when the resources cover every cost.
    bool ShowCostCircles(int32_t slot, float red, float green, float yellow, float blue);
    // The tool-tip's cost texts and description for the equipment pair.
    void FillEquipmentTooltip(SIntPair pair, Instance_Movie& tooltip);
    // Icons in slots 0 and 1: the keys held.
    int32_t KeyIconCount() const;

private:
    // Starts or arms the icon's power-up; false when nothing was started.
    bool ActivateIcon(const THolder<CPowerUpIcon>& icon);
    void RefreshCharges();
    void UpdateCharge(int32_t slot);
    void UpdateBlink(float dt);
    void UpdateTooltip(float dt);
    void FollowMouse();
    void ShowTargetHighlight();
    void PlaceInSlot(const THolder<CPowerUpIcon>& icon, int32_t slot);
    void DeleteTooltip();
    // The icon's movie gets (or already has) its hit area with this panel as handler.
    void ListenTo(const THolder<CPowerUpIcon>& icon);
    // The profile pair of an equipped slot: its own, or the next non-empty one.
    std::optional<SIntPair> FindProfilePair(int32_t slot) const;
    // The first slot from `from` on whose icon's movie is the movie; -1 when none.
    int32_t FindSlotOfMovie(const Instance_Base* movie, int32_t from) const;
    bool IsEnding(const CPowerUpIcon& icon) const;
    void Post(int32_t index, int32_t arg, float value = 0.0f) const;
    void Detach();

    CellList m_targetCells;
    THolder<CMatchBoard> m_board;
    WeakRef<Instance_Movie> m_leftPanel;
    std::vector<THolder<CPowerUpIcon>> m_iconSlots;
    std::vector<WeakRef<Instance_Movie>> m_costCircles;
    std::vector<std::optional<TPoint<float>>> m_slotPositions;
    THolder<CPowerUpIcon> m_armedIcon;
    bool m_cancelAllowed = true;
    bool m_moving = false;
    bool m_iconActivated = false;
    THolder<CCellBase> m_lastHoveredCell;
    bool m_hoverActive = false;
    float m_hoverTime = 0.0f;
    float m_elapsed = 0.0f;
    float m_blinkTimer = 0.0f;
    float m_blinkInterval = 0.1f;
    float m_blinkPhase = 1.0f;
    WeakRef<Instance_Movie> m_hoveredIcon;
    WeakRef<Instance_Movie> m_tooltip;
    THolder<CHightLightAnim> m_highlight;
    std::vector<int32_t> m_blockedTypes;
    std::unordered_map<int32_t, std::vector<int32_t>> m_endingPowerUps;
    std::vector<float> m_resources;
};
