/*
 * Draws the explored cells of the board as sprites in one map movie, scales that movie to fit and
 * centres it on what was drawn. SetBoard has to come before the load, because OnLoaded builds the
 * map from the board and the equipment stored there. BuildMap leaves the player's cell, the origin
 * cell and the scale behind, and OnMouseDown uses them to turn a mouse position back into a cell
 * for the whip. A strike and the back button both end in Leave, which queues the hiding and then
 * Close.
 */
#include "game/screens/level/MapScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ui/UserInterface.h"
#include "game/core/board/BoardProperty.h"
#include "game/core/data/GameData.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/powerups/PowerUps.h"
#include "game/screens/base/ScreenChildren.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;

TARN_IMPLEMENT_INSTANCE_CLASS(MapScreen, DialogScreen, u"MapScreen", &MapScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(MapScreen)

namespace {

// The cells' map kinds the mini map draws.
constexpr int32_t kMarkLock = 3;
constexpr int32_t kMarkTorch = 4;
constexpr int32_t kMarkMapPiece = 5;
constexpr int32_t kMarkExit = 42;
constexpr int32_t kMarkSkull = 43;
// Floor tiles of these attributes are drawn as stone.
constexpr ChipAttribute kStoneAttributes[] = {static_cast<ChipAttribute>(32), static_cast<ChipAttribute>(2)};
// The mini map has been left by its back button.
constexpr int32_t kMiniMapLeft = 73;
constexpr float kCell = 32.0f;
constexpr float kHalfCell = 16.0f;
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kFitWidth = 800.0f;
constexpr float kFitHeight = 500.0f;
constexpr int32_t kWhipTopLevel = 3;
constexpr BoardPauseType kBoardHeld = static_cast<BoardPauseType>(0xEF);

const CTileBase* FirstTile(const CCellBase& cell) { return cell.tiles.empty() ? nullptr : cell.tiles.front().Get(); }

// A null cell counts as one without floor, so the border test in BuildMap can read the neighbour's
// explored flag right after it.
bool HasFloor(const CCellBase* cell) { return cell && cell->GetBottomTileCode() != 0; }

}  // namespace

void MapScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<MapScreen>("MapScreen", DialogScreen::LuaClassName());
}

void MapScreen::SetBoard(const THolder<CMatchBoard>& board, int32_t equipmentId, int32_t equipmentLevel) {
    m_board = board;
    if (CMatchBoard* held = m_board.Get()) {
        held->SetPauseFlags(kBoardHeld);
        const TPoint<int32_t> size = held->GetSize();
        m_columns = static_cast<float>(size.x);
        m_rows = static_cast<float>(size.y);
    }
    m_equipmentId = equipmentId;
    m_equipmentLevel = equipmentLevel;
}

void MapScreen::Close(bool result) {
    // A result handler may free the map.
    const WeakRef<MapScreen> self(this);
    DialogScreen::Close(result);
    if (!self) return;
    if (CMatchBoard* board = m_board.Get()) board->SetPauseFlags(kPauseNone);
}

void MapScreen::SetPause(BoardPauseType mask) {
    DialogScreen::SetPause(mask);
    SetEventHandler(mask == kPauseNone ? this : nullptr);
}

void MapScreen::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    ShowAtCentre();
    DialogScreen::OnLoad(sender);
}

void MapScreen::OnLoaded() {
    m_place = WeakRef<Instance_Movie>(FindChildMovie(u"place"));
    if (Instance_Movie* place = m_place.Get()) {
        m_backButton = FindChildButton(*place, u"BackButton");
        m_placeButton = WeakRef<Instance_Movie>(place->FindChildMovie(u"PlaceButton"));
        if (Instance_Movie* button = m_placeButton.Get()) button->SetEventHandler(this);
        m_mapMovie = place->CreateEmptyChild(u"Map");
    }
    BuildMap();
    // While this animation is in the queue the action list is not empty, so strikes and the back
    // button are ignored until the map has appeared.
    Queue(MakeAnimationWaitAction(WeakRef<Instance_Movie>(this), u"show"));
    if (m_equipmentId == kWhipId) {
        if (Instance_Movie* place = m_place.Get()) {
            if (Instance_Base* whip = place->CreateInstance(u"Whip_symbol", MakeAnimName()).Get()) {
                whip->SetPosition(400.0f, 300.0f);
                whip->SetScale(1.5f, 1.5f);
            }
        }
    }
}

Instance_Base* MapScreen::AddSprite(const char16_t* definition, float x, float y) {
    Instance_Movie* map = m_mapMovie.Get();
    Instance_Base* sprite = map ? map->CreateInstance(definition, MakeAnimName()).Get() : nullptr;
    if (sprite) sprite->SetPosition(x, y);
    return sprite;
}

void MapScreen::RevealAroundLocks() {
    CMatchBoard& board = *m_board.Get();
    const TPoint<int32_t> size = board.GetSize();
    // The locks are collected before a cell is changed: a lock that this pass reveals does not
    // reveal its own surroundings in turn. The flags are set on the board's own cells, so the
    // change outlasts the map.
    std::vector<CCellBase*> locks;
    for (const THolder<CCellBase>& cell : board.GetCells()) {
        if (cell && cell->explored && cell->contentMark == kMarkLock) locks.push_back(cell.Get());
    }
    for (const CCellBase* lock : locks) {
        for (int32_t row = std::max(0, lock->row - 3); row <= std::min(size.y - 1, lock->row + 3); ++row) {
            for (int32_t column = std::max(0, lock->column - 3); column <= std::min(size.x - 1, lock->column + 3);
                 ++column) {
                if (CCellBase* cell = board.GetCell(column, row).Get()) cell->explored = true;
            }
        }
    }
}

// With no explored cell the map holds the player alone at scale 1 and no
// strike can be aimed (there is no origin to measure from).
void MapScreen::BuildMap() {
    CMatchBoard* board = m_board.Get();
    if (!board || !m_mapMovie) return;
    const TPoint<int32_t> size = board->GetSize();
    int32_t minX = -1;
    int32_t minY = -1;
    // The leftmost explored column, found column by column up to the first hit; the loop after it
    // finds the topmost row the same way. Together they name the cell drawn at the map's origin,
    // which may itself be unexplored.
    for (int32_t column = 0; column < size.x && minX < 0; ++column) {
        for (int32_t row = 0; row < size.y && minX < 0; ++row) {
            if (const CCellBase* cell = board->GetCell(column, row).Get(); cell && cell->explored) minX = column;
        }
    }
    for (int32_t row = 0; row < size.y && minY < 0; ++row) {
        for (int32_t column = 0; column < size.x && minY < 0; ++column) {
            if (const CCellBase* cell = board->GetCell(column, row).Get(); cell && cell->explored) minY = row;
        }
    }
    const bool explored = minX >= 0 && minY >= 0;
    if (explored) {
        // Comes after the origin is fixed, so cells opened here can lie left of it or above it:
        // with an origin column of 5, a lock there opens column 2, drawn at -96. The centring
        // below allows for such negative places.
        RevealAroundLocks();
        for (int32_t row = 0; row < size.y; ++row) {
            for (int32_t column = 0; column < size.x; ++column) {
                const CCellBase* cell = board->GetCell(column, row).Get();
                if (!cell) continue;
                const float x = static_cast<float>(column - minX) * kCell;
                const float y = static_cast<float>(row - minY) * kCell;
                const CTileBase* tile = FirstTile(*cell);
                const int32_t mark = cell->contentMark;
                if (cell->explored && mark == kMarkLock) AddSprite(u"MiniMap_Lock", x, y);
                if (cell->explored && tile && tile->kind > 1) {
                    const bool stone = std::any_of(std::begin(kStoneAttributes), std::end(kStoneAttributes),
                                                   [tile](ChipAttribute a) { return tile->HasAttribute(a); });
                    AddSprite(stone ? u"MiniMap_Stone" : u"MiniMap_Sand", x, y);
                }
                if (cell->explored && mark == kMarkMapPiece) AddSprite(u"MiniMap_Piece", x, y);
                if (cell->explored && mark == kMarkExit) AddSprite(u"MiniMap_Exit", x, y);
                if (cell->explored && mark == kMarkSkull) AddSprite(u"MiniMap_scull", x + kHalfCell, y + kHalfCell);
                // The border is drawn from the side of the cell without floor, whether that cell
                // is explored or not, and just towards explored neighbours with floor. Each piece
                // lies halfway between the two cells: with the empty cell at x 64 and the floor to
                // its left at 32, the border stands at 48 with a quarter turn.
                if (!HasFloor(cell)) {
                    const struct {
                        int32_t dx, dy;
                        float x, y, rotation;
                    } sides[] = {{-1, 0, x - kHalfCell, y, kQuarterTurn},
                                 {1, 0, x + kHalfCell, y, kQuarterTurn},
                                 {0, 1, x, y + kHalfCell, 0.0f},
                                 {0, -1, x, y - kHalfCell, 0.0f}};
                    for (const auto& side : sides) {
                        const CCellBase* next = board->GetCell(column + side.dx, row + side.dy).Get();
                        if (!HasFloor(next) || !next->explored) continue;
                        if (Instance_Base* border = AddSprite(u"MiniMap_Border", side.x, side.y)) {
                            border->SetRotation(side.rotation);
                        }
                    }
                }
                if (cell->explored && mark == kMarkTorch) AddSprite(u"MiniMap_torch", x + kHalfCell, y);
            }
        }
    }
    m_playerCell = board->playWindow.GetCenter();
    const int32_t originX = explored ? minX : m_playerCell.x;
    const int32_t originY = explored ? minY : m_playerCell.y;
    Instance_Base* player = AddSprite(u"MiniMap_Player", static_cast<float>(m_playerCell.x - originX) * kCell,
                                      static_cast<float>(m_playerCell.y - originY) * kCell);
    if (player) player->MoveToFront();
    m_mapOffset = {static_cast<float>(originX), static_cast<float>(originY)};
    Instance_Movie& map = *m_mapMovie.Get();
    // Measured before the reach circle is added, so the circle does not shrink the map. A drawing
    // of 1280 by 640 gets the smaller of 0.625 and 0.78, and one of 400 by 250 is enlarged by 2.
    const float width = map.GetWidth(true);
    const float height = map.GetHeight(true);
    m_mapScale = explored && width > 0.0f && height > 0.0f ? std::min(kFitWidth / width, kFitHeight / height) : 1.0f;
    map.SetScale(m_mapScale, m_mapScale);
    // Centred on what it draws: plain ground is not drawn, so the sprites
    // need not start at the origin cell, nor end at the last explored one.
    map.SetPosition(0.0f, 0.0f);
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    map.GetBounds(left, top, right, bottom, false);
    // Bounds from -20 to 300 have their middle at 140, so the map moves to -140 and that middle
    // falls on the parent's origin.
    map.SetPosition(-(left + right) * 0.5f, -(top + bottom) * 0.5f);
    if (m_equipmentId == kWhipId && m_equipmentLevel != kWhipTopLevel && player) {
        const auto at = player->GetPosition();
        if (Instance_Base* circle = AddSprite(u"minimap_red_circle", at.x, at.y)) {
            // The reach is in cells and the circle is a child of the map, so it scales along with
            // the cells; a reach of 5 gives a scale of 0.5.
            const float scale = WhipReach() / 10.0f;
            circle->SetScale(scale, scale);
        }
    }
    // Set after the movie has got its scale of 1: the 0 is a mark for OnMouseDown, which refuses
    // to aim with it and so does not divide by it.
    if (!explored) m_mapScale = 0.0f;
}

float MapScreen::WhipReach() const { return GetEquipmentValue(kWhipId, m_equipmentLevel); }

void MapScreen::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    CMatchBoard* board = m_board.Get();
    Instance_Movie* map = m_mapMovie.Get();
    // A press strikes when the map was opened for the whip, the pointer is off "PlaceButton" and
    // no action is queued, which shuts out presses during the show and hide animations.
    if (m_equipmentId == kWhipId && !m_placeButtonHovered && GetActions().empty() && board && map && m_mapScale > 0.0f) {
        float mx = 0.0f;
        float my = 0.0f;
        if (Instance_Movie* root = TarnEngine::GetUIRoot().Get()) root->GetMousePosition(mx, my);
        const auto origin = map->GetPosition();
        // The map's position counts from the layout's centre, so that centre is added to bring it
        // into the mouse's coordinates.
        const int32_t dx = static_cast<int32_t>(mx - static_cast<float>(static_cast<int32_t>(origin.x + kLayoutCentreX)));
        const int32_t dy = static_cast<int32_t>(my - static_cast<float>(static_cast<int32_t>(origin.y + kLayoutCentreY)));
        const float cellSize = m_mapScale * kCell;
        // At a scale of 0.5 a cell is 16 units wide, so a press 40 units right of the origin gives
        // 2.5, cut to 2; with the origin column 4 the target is column 6.
        int32_t tx = static_cast<int32_t>(m_mapOffset.x + std::trunc(static_cast<float>(dx) / cellSize));
        int32_t ty = static_cast<int32_t>(m_mapOffset.y + std::trunc(static_cast<float>(dy) / cellSize));
        const int32_t ox = tx - m_playerCell.x;
        const int32_t oy = ty - m_playerCell.y;
        const int32_t squared = ox * ox + oy * oy;
        const float reach = WhipReach();
        if (squared > 0 && reach * reach < static_cast<float>(squared)) {
            // Pulls a target beyond reach back along the same line. With a reach of 5, the player
            // at 10, 10 and a press 6 right and 8 down, the squares are 25 and 100, t is 0.5 and
            // the target becomes 13, 14, exactly 5 cells away.
            const float t = std::sqrt(reach * reach / static_cast<float>(squared));
            tx = static_cast<int32_t>(static_cast<float>(ox) * t + static_cast<float>(m_playerCell.x));
            ty = static_cast<int32_t>(static_cast<float>(oy) * t + static_cast<float>(m_playerCell.y));
        }
        // The struck cell stays on the board whatever the click.
        const TPoint<int32_t> size = board->GetSize();
        // The inner maximum keeps the upper limit from falling below 0 on an empty board, since
        // std::clamp needs its limits in order.
        const int32_t target[2] = {std::clamp(tx, 0, std::max(0, size.x - 1)), std::clamp(ty, 0, std::max(0, size.y - 1))};
        const int32_t none[2] = {0, 0};
        board->SetProperty(BoardProperty::ViewMoveRequested, 0, 0.0f, target);
        // The target cell travels with the request above; this one carries the equipment and its
        // level, and zeros in place of a cell.
        board->SetProperty(BoardProperty::PowerUpUsed, kWhipId, static_cast<float>(m_equipmentLevel), none);
        if (CGameData* data = CGameData::GetInstance()) data->PlaySound(u"Whip_USE");
        Leave();
    }
    DialogScreen::OnMouseDown(sender, button);
}

void MapScreen::OnMouseEnter(WeakRef<Instance_Base> sender) {
    if (sender && sender->GetName() == u"PlaceButton") m_placeButtonHovered = true;
}

void MapScreen::OnMouseLeave(WeakRef<Instance_Base> sender) {
    if (sender && sender->GetName() == u"PlaceButton") m_placeButtonHovered = false;
}

void MapScreen::OnButtonClick(TarnEngine::Button* button) {
    if (!button || button != m_backButton || !GetActions().empty()) return;
    if (CMatchBoard* board = m_board.Get()) board->SetProperty(kMiniMapLeft, 0, 0.0f);
    Leave();
}

void MapScreen::Leave() {
    SetEventHandler(nullptr);
    Queue(MakeAnimationWaitAction(WeakRef<Instance_Movie>(this), u"hide"));
    // Close is virtual, so the pointer to the base method still reaches MapScreen::Close, which
    // clears the board's pause; the board therefore stays held until the hiding has played.
    Queue(MakeExecuteAction1<bool>(KV::MakeDelegate(static_cast<DialogScreen*>(this), &DialogScreen::Close), true));
}
