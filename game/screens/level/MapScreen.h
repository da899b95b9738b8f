#pragma once
// The mini map of a level ("MiniMapScreen"): the explored part of the board,
// cell by cell, as small sprites fitted into an 800 x 500 area. Opened for
// viewing it only shows the map until "BackButton" closes it (posting 73);
// opened for the whip (equipment 5) it also shows the whip's reach, and a
// click strikes the cell under the mouse, or the farthest cell within reach
// in the same direction, then closes. The board stays paused while it is open.

#include "game/core/board/MatchBoard.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CButtonControl.h"

class MapScreen : public DialogScreen {
    TARN_DECLARE_CLASS(MapScreen)
    TARN_DECLARE_LUA_CLASS(MapScreen)

public:
    static constexpr int32_t kWhipId = 5;

    MapScreen() = default;

    // Called after creation, before the load: keeps the board, pauses it,
    // and stores the equipment (0 for viewing, 5 and its level for the whip).
    void SetBoard(const THolder<CMatchBoard>& board, int32_t equipmentId, int32_t equipmentLevel);

    // The result handlers and the close, then the board runs again.
    void Close(bool result) override;
    // The pause store; the screen hears its own mouse only while the mask is 0.
    void SetPause(BoardPauseType mask) override;
    // Shows the map at the layout's centre (not modal), then the dialog's load.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // The whip strike, then the container's own handling.
    void OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;
    void OnMouseEnter(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnMouseLeave(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnMouseUp(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override {}
    void OnButtonClick(TarnEngine::Button* button) override;

    TarnEngine::Instance_Movie* GetMapMovie() const { return m_mapMovie.Get(); }
    CButtonControl* GetBackButton() const { return m_backButton; }
    TPoint<int32_t> GetPlayerCell() const { return m_playerCell; }
    TPoint<float> GetMapOffset() const { return m_mapOffset; }
    float GetMapScale() const { return m_mapScale; }

    static void RegisterLua();

protected:
    void OnLoaded() override;

private:
    // The sprites of the explored cells, the player and the whip's reach.
    void BuildMap();
    // Every cell within three of an explored lock becomes explored.
    void RevealAroundLocks();
    TarnEngine::Instance_Base* AddSprite(const char16_t* definition, float x, float y);
    // No more input; "hide" plays, then the screen closes accepted.
    void Leave();
    float WhipReach() const;

    THolder<CMatchBoard> m_board;
    float m_columns = 0.0f;
    float m_rows = 0.0f;
    TPoint<int32_t> m_playerCell{0, 0};
    TPoint<float> m_mapOffset{0.0f, 0.0f};
    float m_mapScale = 0.0f;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_mapMovie;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_place;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_placeButton;
    CButtonControl* m_backButton = nullptr;
    int32_t m_equipmentId = 0;
    int32_t m_equipmentLevel = 0;
    bool m_placeButtonHovered = false;
};
