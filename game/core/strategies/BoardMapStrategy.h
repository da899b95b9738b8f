#pragma once
// The small map of the board in the "Map" area of the left panel: a 128 x 128
// picture painted into the texture of the map's own image. Cells the player
// has had on screen are revealed (the rest stay transparent), holes get a
// black outline against revealed cells, torches and map pieces get icons,
// and a frame ("BoardMapBlend") shows the part of the board on screen.
// With navigation on, resting the pointer on the map zooms it, and a click
// on the zoomed map moves the view to the clicked cell; with navigation off
// a click opens the mini map screen. A recreated graphics device has lost
// the picture, so the map is painted again from the cells' explored flags.

#include <cstdint>
#include <map>
#include <utility>

#include "engine/render/device/RenderEvents.h"
#include "engine/scene/instance/IInstanceEventHandler.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/board/MatchBoard.h"

namespace TarnEngine {
class Instance_Image;
}  // namespace TarnEngine

class CBoardMapStrategy : public IBoardStrategy,
                          public TarnEngine::IInstanceEventHandler,
                          public TarnEngine::IRecreateFinishListener {
public:
    // Pixel values of the map picture (32-bit ARGB).
    static constexpr uint32_t kUnrevealed = 0x00000000u;
    static constexpr uint32_t kRevealed = 0xAA442200u;
    static constexpr uint32_t kHole = 0x01000000u;
    static constexpr uint32_t kOutline = 0xFF000000u;

    // The map lives in the screen movie's "LeftPanel".
    static THolder<IBoardStrategy> Create(const TarnEngine::WeakRef<Instance_Movie>& screen);
    // Unregisters from the renderer and from the map's events.
    ~CBoardMapStrategy() override;

    void Update(CMatchBoard& board, float dt) override;
    // Builds the map movies and reveals the part of the board on screen.
    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;

    // Events of the map's background movie.
    void OnMouseDown(TarnEngine::WeakRef<Instance_Base> sender, int32_t button) override;
    void OnMouseEnter(TarnEngine::WeakRef<Instance_Base> sender) override;
    void OnMouseLeave(TarnEngine::WeakRef<Instance_Base> sender) override;
    // Paints the whole map again.
    void OnRecreateFinished() override;

    // The cell under a map pixel, and the map pixel of a cell's top-left corner.
    TPoint<int32_t> PixelToCell(const CMatchBoard& board, int32_t x, int32_t y) const;
    TPoint<int32_t> CellToPixel(const CMatchBoard& board, int32_t column, int32_t row) const;
    // Where a point of the board movie's space lies on the map, 0 to 1 across the picture.
    TPoint<float> BoardToMapFraction(const CMatchBoard& board, const TPoint<float>& point) const;
    // The side of the mapped square in board-movie units; 0 for a board without content.
    float GetMapExtent(const CMatchBoard& board) const;
    // Sets every pixel of the map texture transparent.
    void ClearMapTexture();
    // Full: paints the cells revealed before over a cleared map. Otherwise
    // reveals the cells under the board's screen area.
    void Redraw(CMatchBoard& board, bool full);
    // Paints the map pixels of the rectangle (left and top inclusive).
    void DrawMap(CMatchBoard& board, const RectI& rect, bool full);
    // Places, moves (kind not 0) or removes (kind 0) the icon of the cell at map pixel (x, y).
    void SetMapPoint(int32_t column, int32_t row, int32_t x, int32_t y, int32_t kind);
    // Prepares the zoom in, which starts once the pointer has rested on the map.
    void ZoomIn();
    void UpdatePendingZoom(CMatchBoard& board, float dt);

    bool IsNavigationEnabled() const { return m_navigationEnabled; }
    bool IsZoomed() const { return m_zoomed; }
    bool IsZoomLocked() const { return m_zoomLocked; }
    bool IsViewMoving() const { return m_viewMoving; }
    const RectI& GetViewBounds() const { return m_viewBounds; }
    const TarnEngine::WeakRef<Instance_Movie>& GetMapBack() const { return m_mapBack; }
    const TarnEngine::WeakRef<Instance_Base>& GetViewFrame() const { return m_viewFrame; }
    // The icons, by (row, column) of their cell.
    const std::map<std::pair<int32_t, int32_t>, TarnEngine::WeakRef<Instance_Base>>& GetMapPoints() const {
        return m_mapPoints;
    }
    // The first child of the map background's "image" movie: the picture.
    TarnEngine::Instance_Image* GetMapImage() const;

private:
    // The square of cells the map shows, centred on the area of interest:
    // the view bounds when set, else the whole board.
    struct SMappedSquare {
        RectI area;
        int32_t side = 0;
        int32_t offsetX = 0;  // integer halves, for the cell conversions
        int32_t offsetY = 0;
    };

    explicit CBoardMapStrategy(const TarnEngine::WeakRef<Instance_Movie>& screen);
    SMappedSquare MappedSquare(const CMatchBoard& board) const;
    // The board movie's registration point (the point at the centre of the screen) on the map.
    TPoint<float> ViewCentreFraction(const CMatchBoard& board) const;
    void PlaceViewFrame(CMatchBoard& board);
    void SetViewBound(CMatchBoard& board, int32_t arg, float value);
    THolder<CActionBase> MakeZoomFlight(const TPoint<float>& fromPosition, const TPoint<float>& toPosition,
                                        float fromScale, float toScale) const;
    // A click on the zoomed map: the view moves to the clicked cell.
    void MoveViewToMouse(CMatchBoard& board);

    float m_mapWidth = 128.0f;
    float m_mapHeight = 128.0f;
    float m_backWidth = 0.0f;
    float m_backHeight = 0.0f;
    float m_frameWidth = 0.0f;
    float m_frameHeight = 0.0f;
    TarnEngine::WeakRef<Instance_Movie> m_leftPanel;
    TarnEngine::WeakRef<Instance_Movie> m_map;
    TarnEngine::WeakRef<Instance_Base> m_viewFrame;
    TarnEngine::WeakRef<Instance_Movie> m_mapBack;
    bool m_navigationEnabled = false;
    THolder<CMatchBoard> m_board;
    bool m_viewSettled = true;
    bool m_zoomed = false;
    THolder<CActionBase> m_pendingZoom;
    float m_zoomTimer = -1.0f;
    float m_zoomDelay = 0.2f;
    TPoint<float> m_homePosition;
    TPoint<float> m_zoomPosition;
    bool m_zoomLocked = false;
    RectI m_viewBounds;
    bool m_viewMoving = false;
    bool m_registered = false;
    std::map<std::pair<int32_t, int32_t>, TarnEngine::WeakRef<Instance_Base>> m_mapPoints;
};
