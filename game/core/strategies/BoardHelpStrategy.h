#pragma once
// Tutorial pop-ups of quest levels. The game data's help definitions are
// addressed by their position in its list; a help is queued when the level
// starts on certain stages or when certain board properties arrive, and is
// shown at the next update as a "TutorialPopupScreen" holding the help's
// content, an OK button and a check box that switches the pop-ups off. While
// it is up the game screen is paused, the cells it points at pulse and are
// the only ones the player may select; it closes on OK or when the property
// the help names arrives, and may hand on to a following help. Every help is
// shown at most once per player (the profile keeps the shown ones). The first
// level replays its own tutorial every time. The strategy also shows delayed
// tool-tips for three items of the left panel and a particle effect on the
// panel's map.

#include <cstdint>
#include <vector>

#include "engine/scene/instance/IInstanceEventHandler.h"
#include "engine/scene/widgets/Listeners.h"
#include "game/core/board/IBoardStrategy.h"
#include "game/core/framework/Action.h"
#include "game/core/framework/TPoint.h"

namespace TarnEngine {
class Instance_Base;
class Instance_Movie;
}  // namespace TarnEngine

struct SHelpDef;

class CBoardHelpStrategy : public IBoardStrategy,
                           public TarnEngine::CheckBoxListener,
                           public TarnEngine::ButtonListener,
                           public TarnEngine::IInstanceEventHandler {
public:
    // The pop-ups and tool-tips go into the game screen's movie; its "LeftPanel" is found here.
    static THolder<IBoardStrategy> Create(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& gameScreen);
    ~CBoardHelpStrategy() override;

    void Update(CMatchBoard& board, float dt) override;
    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;

    // The pop-up's check box: ticked switches the pop-ups off for the player.
    void HandleCheckBoxPressed(TarnEngine::CheckBox* checkBox) override;
    // The OK button's click: the help closed on its press already.
    void OnButtonClick(TarnEngine::Button*) override {}
    // The mouse rests on a left-panel item: its tool-tip follows after a while.
    void OnHover(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnMouseLeave(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;

    // Queues the help unless another one is queued already, the player has
    // seen it, or it is not in the list of help definitions.
    void QueueHelp(int32_t index);
    // Shows the queued help, unless the pop-ups are off or the player has seen it.
    void ShowHelp(CMatchBoard& board, const TPoint<int32_t>& cell);
    // Closes what the help on screen set up and queues the help that follows it.
    void HideHelp();
    // The left panel's menu and help buttons no longer take clicks.
    void DisableMenuButtons();
    // Ends and forgets the pulses over the help's cells.
    void StopHighlights();

    int32_t GetPendingHelp() const { return m_pendingHelp; }
    // The position of the help on screen; -1 when none is.
    int32_t GetCurrentHelp() const { return m_currentHelp; }
    bool IsTutorialsOn() const { return m_tutorialsOn; }
    bool IsViewMoving() const { return m_viewMoving; }
    const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& GetPopup() const { return m_popup; }
    const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& GetOkButton() const { return m_okButton; }
    const THolder<CActionBase>& GetOkWait() const { return m_okWait; }
    const std::vector<THolder<CActionBase>>& GetHighlights() const { return m_highlights; }
    const TarnEngine::WeakRef<TarnEngine::Instance_Base>& GetTooltip() const { return m_tooltip; }
    const TarnEngine::WeakRef<TarnEngine::Instance_Base>& GetMapEffect() const { return m_mapEffect; }

private:
    explicit CBoardHelpStrategy(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& gameScreen);

    // The help definition at the position; null outside the list.
    static const SHelpDef* HelpAt(int32_t index);
    bool IsShown(int32_t index) const;
    // The level's name, empty before a level was loaded.
    TarnEngine::WString LevelName() const;
    // The pop-up with its content, placed by the help; false when it cannot be made.
    bool CreatePopup(CMatchBoard& board, const SHelpDef& help, const TPoint<int32_t>& cell);
    // The OK button (an empty "Ok" child without one) and the check box of the content.
    void FindControls();
    // Allowed areas and pulses over the objects on the help's cells.
    void HighlightRanges(CMatchBoard& board, const SHelpDef& help, const THolder<CActionBase>& after);
    // The tool-tip of the hovered left-panel item: created after a rest, faded in.
    void UpdateTooltip(float dt);
    void DeleteTooltip();
    void RemoveItemHandlers();
    // The pop-up's check box and OK button no longer report to this strategy.
    void ForgetControls();

    bool m_optedOut = false;
    bool m_tutorialsOn = true;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_gameScreen;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_leftPanel;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_popup;
    TarnEngine::WeakRef<TarnEngine::Instance_Base> m_mapEffect;
    THolder<CActionBase> m_okWait;
    int32_t m_currentHelp = -1;
    int32_t m_pendingHelp = -1;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_okButton;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_checkBox;
    THolder<CMatchBoard> m_board;
    std::vector<THolder<CActionBase>> m_highlights;
    // The left-panel items whose mouse events this strategy hears.
    std::vector<TarnEngine::WeakRef<TarnEngine::Instance_Movie>> m_items;
    bool m_tooltipActive = false;
    bool m_finalBossLevel = false;
    float m_hoverTime = 0.0f;
    TarnEngine::WeakRef<TarnEngine::Instance_Base> m_hoveredItem;
    TarnEngine::WeakRef<TarnEngine::Instance_Base> m_tooltip;
    bool m_viewMoving = false;
};
