/*
 * Draws a mini map of the board into a texture on the left panel, with icons for marked cells and
 * a frame around the part in view. Init builds the movies and paints the first view; later, posted
 * board properties and the frame update decide when to repaint. A partial redraw explores the
 * cells on screen, while a full one wipes the picture and rebuilds it from the cells' explored
 * flags, so those flags are the lasting record, not the pixels. Mouse events zoom the map after a
 * delay, and a click on the zoomed map asks the board to move its view.
 */
#include "game/core/strategies/BoardMapStrategy.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/texture/TextureLock.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/framework/AnimName.h"
#include "game/screens/level/MapScreen.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Image;

namespace {

// Posted by tutorial steps: keep the map zoomed; turn navigation on (value 3
// or more) and redraw; redraw.
constexpr int32_t kLockZoom = 15;
constexpr int32_t kNavigationStep = 16;
constexpr int32_t kRedrawAll = 39;
// A view move that others start and end.
constexpr int32_t kOtherViewMoveStarted = 76;
constexpr int32_t kOtherViewMoveEnded = 77;
// Content marks without an icon, and those with one of their own.
constexpr int32_t kKeyExitMark = 42;
constexpr int32_t kBossMark = 43;
constexpr int32_t kTorchMark = 4;
constexpr int32_t kMapPieceMark = 5;
// The outermost ring of map pixels is never painted.
constexpr int32_t kMapSide = 128;
// Posted view bounds beyond any board stop there, so the conversions stay in range.
constexpr int32_t kBoundLimit = 1 << 16;
// Tied to two other places: the quarter-size shift of the zoom position in Init, and
// MoveViewToMouse, which divides the measured map size by this value.
constexpr float kZoomScale = 1.5f;
constexpr float kZoomTime = 0.3f;

// A rectangle with swapped edges counts as empty too. Empty view bounds mean that the map covers
// the whole board.
bool IsEmpty(const RectI& rect) { return rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0; }

// Positive and finite.
bool IsUsable(float value) { return value > 0.0f && std::isfinite(value); }

// The value at p becomes `to` when it is `from`; a pixel outside the texture (null) is left.
void Replace(uint32_t* p, uint32_t from, uint32_t to) {
    if (p && *p == from) *p = to;
}

}  // namespace

THolder<IBoardStrategy> CBoardMapStrategy::Create(const WeakRef<Instance_Movie>& screen) {
    return THolder<IBoardStrategy>(new CBoardMapStrategy(screen));
}

// Without the panel m_leftPanel stays null, and Init then logs the missing map and builds nothing.
CBoardMapStrategy::CBoardMapStrategy(const WeakRef<Instance_Movie>& screen) {
    if (Instance_Movie* movie = screen.Get()) m_leftPanel = movie->FindChildMovie(u"LeftPanel");
}

// The renderer and the map movie both refer to this object, so it takes itself off both before it
// goes. The movie's handler is reset only while it is still this strategy.
CBoardMapStrategy::~CBoardMapStrategy() {
    if (m_registered) {
        if (TarnEngine::Renderer* renderer = TarnEngine::Renderer::GetInstance()) {
            renderer->RemoveRecreateFinishListener(this);
        }
    }
    if (Instance_Movie* back = m_mapBack.Get(); back && back->GetEventHandler() == this) back->SetEventHandler(nullptr);
    m_mapPoints.clear();
}

// Null when the movie, its "image" child or the picture in it is missing; callers check for that.
Instance_Image* CBoardMapStrategy::GetMapImage() const {
    Instance_Movie* back = m_mapBack.Get();
    Instance_Movie* holder = back ? back->FindChildMovie(u"image") : nullptr;
    return holder ? DynamicCast<Instance_Image>(holder->GetChild(0).Get()) : nullptr;
}

void CBoardMapStrategy::Init(CMatchBoard& board) {
    m_board = &board;
    Instance_Movie* panel = m_leftPanel.Get();
    Instance_Movie* map = panel ? panel->FindChildMovie(u"Map") : nullptr;
    if (!map) {
        LogGameData("board map missing", u"LeftPanel.Map");
        return;
    }
    m_map = map;
    // A map left in the panel by an earlier Init is removed first, so that two never lie on top of
    // each other.
    if (const WeakRef<Instance_Base> old = map->GetChildByName(u"BoardMapBack")) old->Delete();
    m_mapBack = DynamicCast<Instance_Movie>(map->CreateInstance(u"BoardMapBack", u"BoardMapBack").Get());
    Instance_Movie* back = m_mapBack.Get();
    if (!back) {
        LogGameData("board map missing", u"BoardMapBack");
        return;
    }
    m_backWidth = back->GetWidth(false);
    m_backHeight = back->GetHeight(false);
    m_mapWidth = m_mapHeight = static_cast<float>(kMapSide);
    back->SetPosition(1.0f - m_backWidth * 0.5f, -m_backHeight * 0.5f - 1.0f);
    m_homePosition = {map->GetX(), map->GetY()};
    // Scaling by 1.5 adds half the map's size, a quarter on each side when it grows around its
    // middle. Moving it right and up by that quarter keeps its left and lower edges in place.
    m_zoomPosition = {m_homePosition.x + map->GetWidth(false) * 0.25f,
                      m_homePosition.y - map->GetHeight(false) * 0.25f};

    m_viewFrame = back->CreateInstance(u"BoardMapBlend", u"BoardMapBlend");
    if (Instance_Base* frame = m_viewFrame.Get()) {
        const float width = frame->GetWidth(false);
        const float height = frame->GetHeight(false);
        // PlaceViewFrame divides by these sizes, which are 2 less than the real ones, so the frame
        // comes out slightly larger than the visible part. A frame 42 wide that should cover 80 is
        // scaled by 80 / 40 = 2 and becomes 84.
        m_frameWidth = width - 2.0f;
        m_frameHeight = height - 2.0f;
        frame->SetScale(IsUsable(width) ? m_backWidth / width : 1.0f, IsUsable(height) ? m_backHeight / height : 1.0f);
    }
    back->MoveToFront();
    // The partial redraw at the end of Init paints over what is there without wiping it, so the
    // texture has to be cleared first.
    ClearMapTexture();

    // The flag keeps a repeated Init from registering twice and tells the destructor whether there
    // is a listener to remove.
    if (TarnEngine::Renderer* renderer = TarnEngine::Renderer::GetInstance(); renderer && !m_registered) {
        renderer->AddRecreateFinishListener(this);
        m_registered = true;
    }
    back->SetEventHandler(this);
    if (Instance_Image* image = GetMapImage()) image->SetSourceRect(0.0f, 0.0f, 1.0f, 1.0f);
    Redraw(board, false);
}

// --- Conversions ---

CBoardMapStrategy::SMappedSquare CBoardMapStrategy::MappedSquare(const CMatchBoard& board) const {
    // Fits the mapped area into a square whose side is its longer edge and centres the shorter
    // one. A board of 20 by 10 cells gives side 20, offsetX 0 and offsetY (0 + 20 - 10) / 2 = 5,
    // so five empty rows lie above and below it.
    SMappedSquare square;
    const TPoint<int32_t> size = board.GetSize();
    square.area = IsEmpty(m_viewBounds) ? RectI{0, 0, size.x, size.y} : m_viewBounds;
    const RectI& area = square.area;
    square.side = std::max(area.right - area.left, area.bottom - area.top);
    square.offsetX = (area.left + square.side - area.right) / 2;
    square.offsetY = (area.top + square.side - area.bottom) / 2;
    return square;
}

// The inverse of CellToPixel, up to rounding. On a 20 by 10 board pixel row 64 gives 64 / 128 * 20
// - 5 = row 5. Pixels in the empty margins give positions outside the mapped area, such as row -5
// for pixel row 0, so the caller must expect no cell there.
TPoint<int32_t> CBoardMapStrategy::PixelToCell(const CMatchBoard& board, int32_t x, int32_t y) const {
    const SMappedSquare square = MappedSquare(board);
    const float side = static_cast<float>(square.side);
    return {static_cast<int32_t>(static_cast<float>(x) / m_mapWidth * side) + square.area.left - square.offsetX,
            static_cast<int32_t>(static_cast<float>(y) / m_mapHeight * side) + square.area.top - square.offsetY};
}

TPoint<int32_t> CBoardMapStrategy::CellToPixel(const CMatchBoard& board, int32_t column, int32_t row) const {
    const SMappedSquare square = MappedSquare(board);
    // The side is the divisor below; a board without cells and without bounds has side 0.
    if (square.side <= 0) return {0, 0};
    const float side = static_cast<float>(square.side);
    // Gives the cell's upper left pixel. On a 20 by 10 board row 0 starts at 5 * 128 / 20 = 32 and
    // row 10, just past the end, at 96.
    return {static_cast<int32_t>(static_cast<float>(column + square.offsetX - square.area.left) * m_mapWidth / side),
            static_cast<int32_t>(static_cast<float>(row + square.offsetY - square.area.top) * m_mapHeight / side)};
}

// Turns a point in board content units into a fraction of the map square, where 0.5 is the middle.
// Unlike the integer offsets of MappedSquare, the margin keeps its half cell here: with side 20
// and 9 rows it is 5.5, so the middle of the board gives (4.5 + 5.5) / 20 = 0.5.
TPoint<float> CBoardMapStrategy::BoardToMapFraction(const CMatchBoard& board, const TPoint<float>& point) const {
    const SMappedSquare square = MappedSquare(board);
    if (!IsUsable(board.contentRight) || !IsUsable(board.contentBottom) || square.side <= 0) return {0.0f, 0.0f};
    const RectI& area = square.area;
    const float side = static_cast<float>(square.side);
    const TPoint<int32_t> size = board.GetSize();
    const float cx = static_cast<float>(size.x) * point.x / board.contentRight;
    const float cy = static_cast<float>(size.y) * point.y / board.contentBottom;
    return {(cx + static_cast<float>(area.left + square.side - area.right) * 0.5f - static_cast<float>(area.left)) / side,
            (cy + static_cast<float>(area.top + square.side - area.bottom) * 0.5f - static_cast<float>(area.top)) / side};
}

// The length in board units that the map's full side stands for. With content 1000 wide over 20
// columns, bounds 10 columns wide count as 500; the larger of the two directions wins, matching
// the square of MappedSquare. A result of 0 makes Redraw and PlaceViewFrame give up.
float CBoardMapStrategy::GetMapExtent(const CMatchBoard& board) const {
    if (IsEmpty(m_viewBounds)) return std::max(board.contentRight, board.contentBottom);
    const TPoint<int32_t> size = board.GetSize();
    if (size.x <= 0 || size.y <= 0) return 0.0f;
    return std::max(board.contentRight * static_cast<float>(m_viewBounds.right - m_viewBounds.left) /
                        static_cast<float>(size.x),
                    board.contentBottom * static_cast<float>(m_viewBounds.bottom - m_viewBounds.top) /
                        static_cast<float>(size.y));
}

// The board movie's registration point is taken as the middle of what the screen shows.
TPoint<float> CBoardMapStrategy::ViewCentreFraction(const CMatchBoard& board) const {
    const Instance_Movie* movie = board.GetBoardMovie().Get();
    if (!movie) return {0.0f, 0.0f};
    return BoardToMapFraction(board, {movie->GetRegistrationX(), movie->GetRegistrationY()});
}

// --- Drawing ---

void CBoardMapStrategy::ClearMapTexture() {
    Instance_Image* image = GetMapImage();
    const TarnEngine::TextureLock lock(image ? image->GetTexture().Get() : nullptr, false);
    if (!lock) return;
    for (int y = 0; y < lock.Height(); ++y) std::fill_n(reinterpret_cast<uint32_t*>(lock.Row(y)), lock.Width(), kUnrevealed);
}

// A partial redraw covers the pixels of the part of the board on screen and explores the cells
// there; a full one covers the whole texture and explores nothing new.
void CBoardMapStrategy::Redraw(CMatchBoard& board, bool full) {
    if (!m_mapBack) return;
    RectI rect{0, 0, kMapSide, kMapSide};
    if (!full) {
        const float extent = GetMapExtent(board);
        const Instance_Movie* movie = board.GetBoardMovie().Get();
        const float scale = movie ? movie->GetScaleY() : 0.0f;
        // A board without content has nothing on screen to reveal.
        if (!IsUsable(extent) || !IsUsable(scale)) return;
        const RectI& screen = board.screenRect;
        // Half the visible part in map pixels. A screen 800 wide over an extent of 1600 at scale 1
        // gives 128 * 0.5 * 0.5 = 32, so 64 pixels around the centre; at scale 2 it is half of
        // that.
        const float halfW = m_mapWidth / scale * 0.5f * (static_cast<float>(screen.right - screen.left) / extent);
        const float halfH = m_mapHeight / scale * 0.5f * (static_cast<float>(screen.bottom - screen.top) / extent);
        const TPoint<float> fraction = ViewCentreFraction(board);
        const float cx = m_mapWidth * fraction.x;
        const float cy = m_mapHeight * fraction.y;
        rect = {TruncateToInt(cx - halfW), TruncateToInt(cy - halfH), TruncateToInt(cx + halfW),
                TruncateToInt(cy + halfH)};
    }
    // The margins around the bounds may map to real cells that lie outside them, so the rectangle
    // is cut to the bounds. With columns 0 to 9 and rows 2 to 7 in view, offsetY is 2 and pixel
    // row 0 would show row 0; the cut leaves pixel rows 25 to 101.
    if (!IsEmpty(m_viewBounds)) {
        const TPoint<int32_t> topLeft = CellToPixel(board, m_viewBounds.left, m_viewBounds.top);
        const TPoint<int32_t> bottomRight = CellToPixel(board, m_viewBounds.right, m_viewBounds.bottom);
        rect = {std::max(rect.left, topLeft.x), std::max(rect.top, topLeft.y), std::min(rect.right, bottomRight.x),
                std::min(rect.bottom, bottomRight.y)};
        // DrawMap is still called with an empty rectangle, because a full redraw must wipe the
        // texture even when there is nothing to paint.
        if (IsEmpty(rect)) rect = {};
    }
    DrawMap(board, rect, full);
}

// Walks the rectangle row by row, left to right, so the pixels to the left and above are finished
// when a pixel is painted. The outline between floor and holes relies on this order, since each
// pixel corrects those two neighbours.
void CBoardMapStrategy::DrawMap(CMatchBoard& board, const RectI& rect, bool full) {
    Instance_Image* image = GetMapImage();
    const TarnEngine::TextureLock lock(image ? image->GetTexture().Get() : nullptr, false);
    if (!lock) return;
    // Only the pixels the texture really has are touched, whatever its size.
    const int32_t width = std::min(lock.Width(), kMapSide);
    const int32_t height = std::min(lock.Height(), kMapSide);
    auto pixel = [&](int32_t x, int32_t y) -> uint32_t* {
        if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
        return reinterpret_cast<uint32_t*>(lock.Row(y)) + x;
    };
    if (full) {
        for (int32_t y = 0; y < height; ++y) std::fill_n(pixel(0, y), width, kUnrevealed);
    }
    // Keeps the outermost ring free and also limits a view rectangle that reaches past the map.
    const int32_t x0 = std::max(rect.left, 1);
    const int32_t x1 = std::min(rect.right, kMapSide - 1);
    const int32_t y0 = std::max(rect.top, 1);
    const int32_t y1 = std::min(rect.bottom, kMapSide - 1);
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const TPoint<int32_t> where = PixelToCell(board, x, y);
            const THolder<CCellBase> cell = board.GetCell(where.x, where.y);
            // Margin pixels without a cell keep the colour they have.
            if (!cell) continue;
            const int32_t mark = cell->contentMark;
            uint32_t* p = pixel(x, y);
            uint32_t* left = pixel(x - 1, y);
            uint32_t* above = pixel(x, y - 1);
            // This runs before the flag is set below, so the first pixel of a newly explored cell
            // places no icon yet; the cell's next pixel or a later redraw does. Further pixels of
            // the same cell only move the icon.
            if (mark > 1 && cell->explored) SetMapPoint(where.x, where.y, x, y, mark);
            if (mark >= 0) {
                // A full redraw must not reveal anything: cells the player has not seen stay in
                // the wiped colour. In a partial redraw being inside the rectangle is enough, and
                // the next line records it for later full redraws.
                if (!cell->explored && full) continue;
                cell->explored = true;
                if (p) *p = kRevealed;
                // A hole painted earlier to the left or above now borders on floor and becomes the
                // outline.
                Replace(left, kHole, kOutline);
                Replace(above, kHole, kOutline);
                continue;
            }
            // A hole is drawn only inside the rectangle, never on its edge.
            if (x == x0 || x + 1 == x1 || y == y0 || y + 1 == y1 || cell->GetBottomTileCode() >= 1) continue;
            // The opposite case: floor to the left or above turns into the outline where it meets
            // this hole. When the pixel above does so, this pixel keeps its colour; otherwise it
            // is painted as a hole.
            Replace(left, kRevealed, kOutline);
            if (above && *above == kRevealed) {
                *above = kOutline;
            } else if (p) {
                *p = kHole;
            }
        }
    }
}

// Creates, moves or removes the icon of one cell; kind 0 removes it. Icons are keyed by row and
// column, so a cell has at most one. The pixel position is scaled from the 128-pixel map to the
// movie: with a movie 160 wide, x = 64 lands at 80.
void CBoardMapStrategy::SetMapPoint(int32_t column, int32_t row, int32_t x, int32_t y, int32_t kind) {
    const std::pair<int32_t, int32_t> key{row, column};
    const float px = std::floor(m_backWidth * static_cast<float>(x) / static_cast<float>(kMapSide));
    const float py = std::floor(m_backHeight * static_cast<float>(y) / static_cast<float>(kMapSide));
    const auto found = m_mapPoints.find(key);
    if (found == m_mapPoints.end()) {
        if (kind == 0 || kind == kKeyExitMark || kind == kBossMark) return;
        Instance_Movie* back = m_mapBack.Get();
        if (!back) return;
        WeakRef<Instance_Base> icon;
        if (kind == kTorchMark || kind == kMapPieceMark) {
            icon = back->CreateInstance(kind == kTorchMark ? u"MapPoint" : u"MapPoint2", MakeAnimName());
        } else {
            // Other kinds get an empty child, which holds the cell's entry without a picture from
            // here.
            icon = back->CreateEmptyChild(MakeAnimName());
        }
        Instance_Base* created = icon.Get();
        if (!created) return;
        created->SetPosition(px, py);
        // Keeps the frame of the visible part drawn over the icons.
        created->MoveBehind(m_viewFrame);
        m_mapPoints[key] = icon;
        return;
    }
    Instance_Base* icon = found->second.Get();
    if (kind != 0) {
        if (icon) icon->SetPosition(px, py);
        return;
    }
    if (icon) icon->Delete();
    // The entry goes together with the icon, so that a later mark on this cell can create a new
    // one.
    m_mapPoints.erase(found);
}

// --- Frame and events ---

void CBoardMapStrategy::Update(CMatchBoard& board, float dt) {
    // A negative timer means that no zoom is waiting.
    if (m_zoomTimer >= 0.0f) UpdatePendingZoom(board, dt);
    PlaceViewFrame(board);
    // While the view travels, each frame explores the cells it passes over.
    if (m_viewMoving) Redraw(board, false);
}

void CBoardMapStrategy::PlaceViewFrame(CMatchBoard& board) {
    Instance_Base* frame = m_viewFrame.Get();
    Instance_Movie* map = m_map.Get();
    const Instance_Movie* movie = board.GetBoardMovie().Get();
    if (!frame || !map || !movie) return;
    const float extent = GetMapExtent(board);
    const float scale = movie->GetScaleY();
    if (!IsUsable(extent) || !IsUsable(scale) || !IsUsable(m_frameWidth) || !IsUsable(m_frameHeight) ||
        !IsUsable(m_backWidth) || !IsUsable(m_backHeight) || !IsUsable(map->GetScaleX()) ||
        !IsUsable(map->GetScaleY())) {
        return;
    }
    const RectI& screen = board.screenRect;
    // The visible share of the map divided by the frame's own share of it. If the screen shows
    // half the extent and the frame covers a quarter of the map, the scale is 0.5 / 0.25 = 2.
    float scaleX = static_cast<float>(screen.right - screen.left) / extent / scale / (m_frameWidth / m_backWidth);
    float scaleY = static_cast<float>(screen.bottom - screen.top) / extent / scale / (m_frameHeight / m_backHeight);
    // Applied before measuring, because the sizes read next must include this scale. Dividing them
    // by the map's scale takes the zoom out again, so that they compare with the unscaled map
    // size.
    frame->SetScale(scaleX, scaleY);
    // The frame stays inside the map. Where the screen shows more than the
    // whole board, the frame is no larger than the map: spilling over it, or
    // pushed against one of its edges, it would show the board off-centre.
    const float width = frame->GetWidth(true) / map->GetScaleX();
    const float height = frame->GetHeight(true) / map->GetScaleY();
    if (width > m_backWidth) scaleX *= m_backWidth / width;
    if (height > m_backHeight) scaleY *= m_backHeight / height;
    frame->SetScale(scaleX, scaleY);
    const float halfW = std::min(width, m_backWidth) * 0.5f;
    const float halfH = std::min(height, m_backHeight) * 0.5f;
    const TPoint<float> fraction = ViewCentreFraction(board);
    // Keeps the centre half a frame away from each edge. On a map 160 high with a frame of 80, a
    // fraction of 0.1 would give 16 and is raised to 40. A frame as large as the map always lands
    // in its middle.
    const float y = std::min(std::max(fraction.y * m_backHeight, halfH), m_backHeight - halfH);
    const float x = std::min(std::max(fraction.x * m_backWidth, halfW), m_backWidth - halfW);
    frame->SetPosition(x, y);
}

void CBoardMapStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value,
                                          const void* extra) {
    // Read only for GameObjectRemoved, whose poster must pass a column and a row; other properties
    // may come without it.
    const auto* cell = static_cast<const int32_t*>(extra);
    switch (index) {
    case BoardProperty::ViewMoveStarted:
        m_navigationEnabled = arg != 0;
        break;
    case BoardProperty::GameObjectRemoved:
        // Kind 0 removes the cell's icon; the pixel position does not matter then.
        SetMapPoint(cell[0], cell[1], 0, 0, 0);
        Redraw(board, true);
        break;
    case BoardProperty::ViewMoveRequested:
    case kOtherViewMoveStarted:
        // From here until the matching end property, Update redraws every frame.
        m_viewMoving = true;
        break;
    case BoardProperty::ViewMoveEnded:
    case kOtherViewMoveEnded:
        m_viewMoving = false;
        board.SetPauseFlags(kPauseNone);
        m_viewSettled = true;
        Redraw(board, false);
        break;
    case kLockZoom:
        // The lock has to follow the call, since ZoomIn does nothing once the zoom is locked.
        ZoomIn();
        m_zoomLocked = true;
        break;
    case kNavigationStep:
        m_navigationEnabled = value >= 3.0f;
        if (m_viewSettled) Redraw(board, false);
        break;
    case BoardProperty::ViewBounds:
        SetViewBound(board, arg, value);
        break;
    case BoardProperty::ViewCentreChanged:
        // MoveViewToMouse clears the settled flag, so centre changes during a requested move cause
        // no redraw here; the running move is drawn by Update.
        if (m_viewSettled) Redraw(board, false);
        break;
    case kRedrawAll:
        Redraw(board, true);
        break;
    case BoardProperty::GamePaused:
        // Value 0 ends a pause, and the picture is then rebuilt.
        if (value == 0.0f) Redraw(board, true);
        break;
    default:
        break;
    }
}

// Bounds arrive one edge at a time, the left edge last; right and bottom
// are posted as the last cell inside. All four posted as 0 clear them.
void CBoardMapStrategy::SetViewBound(CMatchBoard& board, int32_t arg, float value) {
    const int32_t edge = std::clamp(TruncateToInt(value), -kBoundLimit, kBoundLimit);
    switch (arg) {
    case 0:
        m_viewBounds.top = edge;
        return;
    case 1:
        m_viewBounds.right = edge + 1;
        return;
    case 2:
        m_viewBounds.bottom = edge + 1;
        return;
    case 3:
        m_viewBounds.left = edge;
        if (m_viewBounds.right == 1 && m_viewBounds.bottom == 1) m_viewBounds = {};
        Redraw(board, true);
        return;
    default:
        return;
    }
}

// The texture's contents may be gone after the renderer recreated its resources, so the picture is
// painted again from the explored flags.
void CBoardMapStrategy::OnRecreateFinished() {
    if (m_board) Redraw(*m_board.Get(), true);
}

// --- Zoom and clicks ---

THolder<CActionBase> CBoardMapStrategy::MakeZoomFlight(const TPoint<float>& fromPosition,
                                                       const TPoint<float>& toPosition, float fromScale,
                                                       float toScale) const {
    // Moves and scales the map movie together; the last two strategies leave its remaining values
    // alone.
    return MakeFlyAction(WeakRef<Instance_Base>(m_map.Get()), kZoomTime, MakeDoLineStrategy(fromPosition, toPosition),
                         MakeDoLineStrategy(TPoint<float>{fromScale, fromScale}, TPoint<float>{toScale, toScale}),
                         MakeDoNothingStrategy<float>(), MakeDoNothingStrategy<float>(), false);
}

// Only prepares the flight and starts the delay; UpdatePendingZoom queues it once the delay has
// passed.
void CBoardMapStrategy::ZoomIn() {
    if (m_zoomed || m_zoomLocked) return;
    m_zoomTimer = 0.0f;
    m_pendingZoom = MakeZoomFlight(m_homePosition, m_zoomPosition, 1.0f, kZoomScale);
}

void CBoardMapStrategy::UpdatePendingZoom(CMatchBoard& board, float dt) {
    m_zoomTimer += dt;
    if (m_zoomTimer <= m_zoomDelay || !m_pendingZoom) return;
    // The state flips when the flight is queued, not when it ends, so a click during the flight
    // already counts as zoomed. The timer of -1 keeps the same flight from being queued again.
    m_zoomed = !m_zoomed;
    m_zoomTimer = -1.0f;
    board.Queue(m_pendingZoom);
}

void CBoardMapStrategy::OnMouseEnter(WeakRef<Instance_Base>) {
    // Drops a zoom-out still waiting from a short exit. The map then still counts as zoomed, so
    // ZoomIn returns and nothing moves.
    m_pendingZoom = {};
    if (m_board && (m_board->GetPauseFlags() & kPauseBoardControls) == 0 && m_navigationEnabled) ZoomIn();
}

void CBoardMapStrategy::OnMouseLeave(WeakRef<Instance_Base>) {
    // Leaving before the delay is over cancels the waiting zoom-in, so brushing over the map has
    // no effect.
    m_pendingZoom = {};
    if (!m_zoomed || m_zoomLocked) return;
    m_zoomTimer = 0.0f;
    m_pendingZoom = MakeZoomFlight(m_zoomPosition, m_homePosition, kZoomScale, 1.0f);
}

void CBoardMapStrategy::OnMouseDown(WeakRef<Instance_Base>, int32_t) {
    if (!m_board || (m_board->GetPauseFlags() & kPauseBoardControls) != 0) return;
    if (!m_navigationEnabled) {
        // The mini map, when the data has one, takes the board for viewing.
        if (TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance()) {
            auto* map = TarnEngine::DynamicCast<MapScreen>(screens->CreateScreen(u"MiniMapScreen", u"", false, true).Get());
            if (map) map->SetBoard(m_board, 0, 0);
        }
        return;
    }
    // Clicks on a map that is not zoomed are ignored, because MoveViewToMouse takes the zoom scale
    // for granted.
    if (m_zoomed) MoveViewToMouse(*m_board.Get());
}

void CBoardMapStrategy::MoveViewToMouse(CMatchBoard& board) {
    m_viewSettled = false;
    // A click also frees the zoom that a tutorial step locked, so the map can shrink again when
    // the mouse leaves.
    m_zoomLocked = false;
    Instance_Movie* back = m_mapBack.Get();
    Instance_Movie* root = TarnEngine::GetUIRoot().Get();
    if (!back || !root) return;
    float x = 0.0f;
    float y = 0.0f;
    root->GetMousePosition(x, y);
    back->GlobalToLocal(x, y);
    // The measured size includes the zoom while the local mouse position does not, so the zoom is
    // divided out before the two are compared.
    const float width = back->GetWidth(true) / kZoomScale;
    const float height = back->GetHeight(true) / kZoomScale;
    if (!IsUsable(width) || !IsUsable(height)) return;
    float fx = x / width;
    float fy = y / height;
    if (const Instance_Image* image = GetMapImage()) {
        const TarnEngine::RectF& source = image->GetTextureRect();
        // Carries the fraction over to the part of the texture that the image shows; with the full
        // range 0 to 1 it stays the same.
        fx = (1.0f - fx) * source.left + fx * source.right;
        fy = (1.0f - fy) * source.top + fy * source.bottom;
    }
    const TPoint<int32_t> size = board.GetSize();
    const int32_t target[2] = {
        IsEmpty(m_viewBounds) ? TruncateToInt(static_cast<float>(size.x) * fx)
                              : TruncateToInt(static_cast<float>(m_viewBounds.right - m_viewBounds.left) * fx) +
                                    m_viewBounds.left,
        IsEmpty(m_viewBounds) ? TruncateToInt(static_cast<float>(size.y) * fy)
                              : TruncateToInt(static_cast<float>(m_viewBounds.bottom - m_viewBounds.top) * fy) +
                                    m_viewBounds.top};
    board.SetProperty(BoardProperty::ViewMoveRequested, 0, 0.0f, target);
    back->SetScale(1.0f, 1.0f);
}
