/*
 * Covers the board with darkness and cuts holes in it around lights. Two image layers take turns:
 * RedrawDarkness swaps them, paints the new front texel by texel from board.lights, and Update
 * fades from the old picture to the new. The first entry of board.lights is the light that follows
 * the view; the torches' lights come after it, copied from m_torchLights. Init must run first, as
 * it finds the torches, makes the layers and registers for the renderer's callback. A level
 * without torches switches the event handling off.
 */
#include "game/core/strategies/FireStrategy.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/image/Instance_Image.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/strategies/ObjectCells.h"

namespace {

// The content mark of a pinned torch's top-left cell.
constexpr int32_t kFireTorchMark = 4;
// In cells, as is the distance it is compared with in DarknessTexel.
constexpr int32_t kTorchLightRadius = 6;
// Posted when a dark level starts, and after every torch click.
constexpr int32_t kDarkLevelStarted = 62;
constexpr int32_t kTorchLit = 37;
constexpr int32_t kLightsChanged = 33;
// Pause bits under which a click still lights a torch.
constexpr int32_t kTorchClickPause = 16;
// Where the layers sit on the screen, and how far below a cell's centre the light falls.
constexpr float kLayerX = 492.0f;
constexpr float kLayerY = 384.0f;
constexpr float kLightDrop = 64.0f;
// The darkness: the lit value from which a texel is clear, alpha per unit
// below it, the best value before any light, and the dark levels that are
// softened.
constexpr float kClearValue = 10.0f;
constexpr float kAlphaStep = 25.0f;
// Any negative start would do, since every value below zero ends as opaque black.
constexpr float kNoLight = -1111.0f;
// The extra light is a share of the squared radius that shrinks with the profile's count: 30
// percent at 1, 20 at 2, 10 at 3 and none from 4 on.
constexpr int32_t kSoftenedLevels = 4;
constexpr uint32_t kFireOpaqueBlack = 0xFF000000u;
constexpr char16_t kTorchSound[] = u"Torch";

CGameData* Game() { return CGameData::GetInstance(); }

TPoint<float> BoardToGlobal(const CMatchBoard& board, TPoint<float> point) {
    if (Instance_Movie* movie = board.GetBoardMovie().Get()) movie->LocalToGlobal(point.x, point.y);
    return point;
}

TPoint<float> GlobalToBoard(const CMatchBoard& board, TPoint<float> point) {
    if (Instance_Movie* movie = board.GetBoardMovie().Get()) movie->GlobalToLocal(point.x, point.y);
    return point;
}

void CreateEmptyChildIn(Instance_Movie* parent, const WString& name) {
    if (parent) parent->CreateEmptyChild(name);
}

// Starts the torch's fire and smoke.
void StartFire(Instance_Movie& torch) {
    Instance_Movie* fire = torch.FindChildMovie(u"Fire");
    Instance_Movie* fire1 = torch.FindChildMovie(u"Fire1");
    // The child "fire_1" is also the sign of a burning torch: LightTorchAt looks for it, so
    // renaming it here alone would make lit torches count as unlit.
    CreateEmptyChildIn(fire, u"fire_1");
    CreateEmptyChildIn(fire1, u"fire_3");
    CreateEmptyChildIn(torch.FindChildMovie(u"Fire2"), u"fire_2");
    if (Instance_Movie* smoke = torch.FindChildMovie(u"smoke")) {
        smoke->CreateParticleEffect(u"fire_smoke", u"I am particle", 0.0f, 0.0f);
    }
    for (Instance_Movie* holder : {fire ? fire->FindChildMovie(u"fire_1") : nullptr,
                                   fire1 ? fire1->FindChildMovie(u"fire_3") : nullptr}) {
        if (!holder) continue;
        holder->CreateParticleEffect(u"Motyga", u"I am particle", 0.0f, 0.0f);
        holder->SetScale(2.0f, 2.0f);
    }
}

}  // namespace

THolder<IBoardStrategy> CFireStrategy::Create() { return THolder<IBoardStrategy>(new CFireStrategy); }

CFireStrategy::~CFireStrategy() {
    // The layers are the strategy's own: a level started again on the same
    // screen makes them anew under the same names.
    for (const WeakRef<Instance_Base>* layer : {&m_frontLayer, &m_backLayer}) {
        if (Instance_Base* instance = layer->Get()) instance->Delete();
    }
    // m_board is only tested here, never followed. A strategy that was never started or found no
    // torches has neither a listener nor a sound to take back.
    if (!m_board || !m_enabled) return;
    if (m_registered) {
        if (TarnEngine::Renderer* renderer = TarnEngine::Renderer::GetInstance()) {
            // The renderer holds a bare pointer to this object, so it must be removed before the
            // object is gone.
            renderer->RemoveRecreateFinishListener(this);
        }
    }
    if (CGameData* game = Game(); game && game->IsSoundPlaying(kTorchSound)) {
        game->StopSoundWithFade(kTorchSound, false, 0.0f);
    }
}

void CFireStrategy::Init(CMatchBoard& board) {
    m_board = &board;
    m_torches = FindObjectsWithAttribute(board.gameObjects, kAttrTorch);
    // Stops before anything is counted, created or registered, so a level without torches keeps
    // its normal look.
    if (m_torches.empty()) {
        m_enabled = false;
        return;
    }
    board.SetProperty(kDarkLevelStarted, 0, 0.0f);
    // Counted before the first drawing, because RenderDarkness reads this number to soften the
    // dark: a player's first dark level is drawn with 1, not 0.
    if (CGameData* game = Game()) ++game->GetCurrentProfile().count1;
    for (const THolder<CGameObjectBase>& torch : m_torches) PinTorch(board, torch);
    if (CGameData* game = Game(); game && !game->IsSoundPlaying(kTorchSound)) game->PlaySound(kTorchSound);
    m_frontLayer = CreateDarknessLayer(board, u"texture1.png", u"text1");
    m_backLayer = CreateDarknessLayer(board, u"texture2.png", u"text2");
    // The view light has to stand at index 0: RebuildLights keeps only that entry and FirstLight
    // reads it.
    board.lights.insert(board.lights.begin(), SBoardLight{0, 0, m_viewLightRadius});
    const TPoint<int32_t> viewLight{m_viewCell.x + 1, m_viewCell.y};
    if (!m_viewMoving) RedrawDarkness(board, viewLight);
    if (!board.lights.empty() && (m_viewCell.x != 0 || m_viewCell.y != 0)) {
        board.lights.front().column = viewLight.x;
        board.lights.front().row = viewLight.y;
    }
    // Overrides the restart made by the redraw, so the next Update finds the fade finished and
    // shows the front layer at full strength, unless another redraw comes first.
    m_fadeTime = m_fadeDuration;
    if (TarnEngine::Renderer* renderer = TarnEngine::Renderer::GetInstance()) {
        renderer->AddRecreateFinishListener(this);
        m_registered = true;
    }
}

void CFireStrategy::PinTorch(CMatchBoard& board, const THolder<CGameObjectBase>& torch) {
    if (const THolder<CCellBase> corner = board.GetCell(torch->column, torch->row)) corner->contentMark = kFireTorchMark;
    // The torch's cells are hidden, kept busy and emptied, so no chip can stand on them.
    ForObjectCells(board, *torch, [](CCellBase& cell) {
        cell.SetShown(false);
        cell.SetBusy(true);
        cell.SetObject({});
    });
}

WeakRef<Instance_Base> CFireStrategy::CreateDarknessLayer(CMatchBoard& board, const WString& definition,
                                                          const WString& name) {
    Instance_Movie* parent = board.GetParentMovie().Get();
    if (!parent) return {};
    const WeakRef<Instance_Base> created = parent->CreateInstance(definition, name);
    Instance_Base* layer = created.Get();
    if (!layer) {
        // The empty handle returned here is allowed: the layer's users test it before each use,
        // and the level goes on without that layer.
        LogGameData("darkness layer missing", definition);
        return {};
    }
    layer->SetOpacity(1.0f);
    // The origin moves to the layer's middle, so that SetPosition places its centre. The scale
    // then stretches the image over the cover size: 128 wide for a cover of 1024 gives 8.
    layer->SetRegistrationPoint(static_cast<float>(m_layerWidth) * 0.5f, static_cast<float>(m_layerHeight) * 0.5f);
    const float width = layer->GetWidth(true);
    const float height = layer->GetHeight(true);
    layer->SetScale(width > 0.0f ? m_coverWidth / width : 1.0f, height > 0.0f ? m_coverHeight / height : 1.0f);
    layer->SetPosition(kLayerX, kLayerY);
    layer->MoveInFrontOf(WeakRef<Instance_Base>(board.GetBoardMovie().Get()));
    return created;
}

// The strongest light decides, lights do not add up. Its value is the squared radius minus the
// squared distance, in cells, plus the bonus. For radius 6 without bonus, a distance of 5 gives 11
// and is clear; 5.5 gives 5.75 and alpha 106; 6 gives 0 and alpha 250; anything farther is opaque.
// With a count of 1 the bonus is 10.8, which moves the edge out to about 6.8 cells.
uint32_t CFireStrategy::DarknessTexel(float x, float y, const std::vector<SBoardLight>& lights, int32_t darkLevels) {
    if (lights.empty()) return kFireOpaqueBlack;
    float best = kNoLight;
    for (const SBoardLight& light : lights) {
        const float r2 = static_cast<float>(light.radius) * static_cast<float>(light.radius);
        const float bonus = darkLevels < kSoftenedLevels ? r2 * static_cast<float>(kSoftenedLevels - darkLevels) / 10.0f
                                                         : 0.0f;
        const float dx = x - static_cast<float>(light.column);
        const float dy = y - static_cast<float>(light.row);
        best = std::max(best, r2 - (dx * dx + dy * dy) + bonus);
    }
    if (best < 0.0f) return kFireOpaqueBlack;
    if (best >= kClearValue) return 0;
    // The value lies between 0 and 10 here, so alpha is at most 250 and fits the top byte; the
    // colour bytes stay zero, which is black.
    return static_cast<uint32_t>((kClearValue - best) * kAlphaStep) << 24;
}

void CFireStrategy::RedrawDarkness(CMatchBoard& board, const TPoint<int32_t>& point) {
    m_fadeTime = 0.0f;
    // The back layer was hidden when the last fade ended; it is shown again because the swap makes
    // it the new front.
    if (Instance_Base* back = m_backLayer.Get()) back->SetVisible(true);
    std::swap(m_frontLayer, m_backLayer);
    // Layers and positions are swapped together, so the old picture keeps its own place while it
    // fades out.
    std::swap(m_frontPos, m_backPos);
    // A point off the board (the view light beside the last column) is its
    // own centre, where its cell would stand.
    if (const THolder<CCellBase> cell = board.GetCell(point.x, point.y)) {
        m_frontPos = cell->position;
    } else if (const SLevelRecord* level = board.GetLevelRecord()) {
        m_frontPos = {static_cast<float>(point.x) * level->columnStep, static_cast<float>(point.y) * level->rowStep};
    }
    m_frontPos.y += kLightDrop;
    if (Instance_Base* front = m_frontLayer.Get()) front->MoveInFrontOf(WeakRef<Instance_Base>(board.GetEffectMovie().Get()));
    // Must follow the swap and the new position: it paints into m_frontLayer and shifts m_frontPos
    // by half a texel.
    RenderDarkness(board, point.x, point.y);
}

void CFireStrategy::RenderDarkness(CMatchBoard& board, int32_t column, int32_t row) {
    const SLevelRecord* level = board.GetLevelRecord();
    Instance_Movie* boardMovie = board.GetBoardMovie().Get();
    const float cell = level && boardMovie ? level->cellWidth * boardMovie->GetScaleX() : 0.0f;
    // The test is written as a negation so that it also catches a NaN. A zero or infinite cell
    // size would spoil the divisions below.
    if (!(cell > 0.0f) || !std::isfinite(cell)) return;
    // From here on sizes are in cells, with the cell's width used for both axes. A cover of 1024
    // and cells of 64 make 16 cells; over 128 texels each step is an eighth of a cell, and the
    // half-texel shift is 4 units.
    const float extentX = m_coverWidth / cell;
    const float extentY = m_coverHeight / cell;
    const float stepX = extentX / static_cast<float>(m_layerWidth);
    const float stepY = extentY / static_cast<float>(m_layerHeight);
    m_frontPos.x -= stepX * 0.5f * cell;
    m_frontPos.y -= stepY * 0.5f * cell;

    auto* image = dynamic_cast<TarnEngine::Instance_Image*>(m_frontLayer.Get());
    TarnEngine::IResourceTexture* texture = image ? image->GetTexture().Get() : nullptr;
    if (!texture) return;
    int textureWidth = 0;
    int textureHeight = 0;
    texture->GetTextureSize(textureWidth, textureHeight);
    int imageWidth = 0;
    int imageHeight = 0;
    texture->GetImageSize(imageWidth, imageHeight);
    uint8_t* bits = nullptr;
    int pitch = 0;
    if (!texture->LockRect(bits, pitch, false) || !bits) {
        LogGameData("darkness texture could not be locked", image->GetDefinitionName());
        return;
    }
    // Only the texels the image really has are written, whatever its size.
    const int32_t columns = std::min({m_layerWidth, imageWidth, textureWidth, pitch / 4});
    const int32_t rows = std::min({m_layerHeight, imageHeight, textureHeight});
    const std::vector<SBoardLight> lights = board.lights;
    CGameData* game = Game();
    // Without game data the count is 0, which gives the largest bonus.
    const int32_t darkLevels = game ? game->GetCurrentProfile().count1 : 0;
    // The cell coordinate of the first texel: for column 10 and an extent of 16 cells it is 10 - 8
    // + 0.5 = 2.5.
    const float originX = static_cast<float>(column) - extentX / 2.0f + 0.5f;
    const float originY = static_cast<float>(row) - extentY / 2.0f + 0.5f;
    for (int32_t j = 0; j < rows; ++j) {
        // Rows are found by the pitch, not by the column count, as a locked line may be longer
        // than the image.
        auto* line = reinterpret_cast<uint32_t*>(bits + static_cast<ptrdiff_t>(j) * pitch);
        const float y = originY + static_cast<float>(j) * stepY;
        for (int32_t i = 0; i < columns; ++i) {
            line[i] = DarknessTexel(originX + static_cast<float>(i) * stepX, y, lights, darkLevels);
        }
    }
    // Nothing between the successful lock and this line may return early, or the texture would
    // stay locked.
    texture->UnlockRect();
}

void CFireStrategy::LightTorchAt(CMatchBoard& board, int32_t column, int32_t row) {
    // Walks over a copy, so an event handler called from the loop may change m_torches without
    // breaking it.
    for (const THolder<CGameObjectBase>& torch : std::vector(m_torches)) {
        if (column < torch->column || column >= torch->column + torch->width || row < torch->row ||
            row >= torch->row + torch->height) {
            continue;
        }
        // Whole-number halves: a torch at column 4 shines from column 5 whether it is 2 or 3 cells
        // wide.
        const SBoardLight light{torch->column + torch->width / 2, torch->row + torch->height / 2, kTorchLightRadius};
        Instance_Movie* movie = torch->movie.Get();
        Instance_Movie* fire = movie ? movie->FindChildMovie(u"Fire") : nullptr;
        const bool unlit = movie && !(fire && fire->HasChildNamed(u"fire_1"));
        if (unlit) {
            if (CGameData* game = Game()) game->PlaySound(u"torch_on");
            StartFire(*movie);
            const int32_t where[2] = {column, row};
            board.SetProperty(kTorchLit, 0, 0.0f, where);
            if (UsageEvents* usage = UsageEvents::GetInstance()) {
                usage->GameplayEvent(1, WString::Format(u"x%d_y%d", column, row));
            }
        }
        // Also reached for a torch that already burns. A second equal light does not change the
        // picture, since DarknessTexel keeps the best value and not a sum.
        m_torchLights.push_back(light);
        RebuildLights(board);
        RedrawDarkness(board, FirstLight(board));
        // Posted after the rebuild, so listeners find the new lights in board.lights.
        board.SetProperty(kLightsChanged, 0, 0.0f);
    }
}

// Keeps the view light and replaces everything behind it with the torches' lights, so an entry
// added there by other code would be lost.
void CFireStrategy::RebuildLights(CMatchBoard& board) {
    const SBoardLight view = board.lights.empty() ? SBoardLight{} : board.lights.front();
    board.lights.assign(1, view);
    board.lights.insert(board.lights.end(), m_torchLights.begin(), m_torchLights.end());
}

TPoint<int32_t> CFireStrategy::FirstLight(const CMatchBoard& board) const {
    if (board.lights.empty()) return {m_viewCell.x + 1, m_viewCell.y};
    return {board.lights.front().column, board.lights.front().row};
}

void CFireStrategy::Update(CMatchBoard& board, float dt) {
    Instance_Base* front = m_frontLayer.Get();
    if (!front || m_viewMoving) return;
    const TPoint<float> frontAt = BoardToGlobal(board, m_frontPos);
    // Set on every frame, even without a fade, because m_frontPos is a board position and the
    // board movie may have moved.
    front->SetPosition(frontAt.x, frontAt.y);
    // A negative time means that no fade is running.
    if (m_fadeTime < 0.0f) return;
    m_fadeTime += dt;
    float t = m_fadeTime / m_fadeDuration;
    Instance_Base* back = m_backLayer.Get();
    if (t >= 1.0f) {
        m_fadeTime = -1.0f;
        t = 1.0f;
        if (back) back->SetVisible(false);
    }
    // The new picture comes in over the full old one during the first half, and only then does the
    // old one go: at t = 0.25 the opacities are 0.5 and 1, at 0.75 they are 1 and 0.5. One layer
    // is thus always opaque and the board does not flash through.
    front->SetOpacity(std::min(2.0f * t, 1.0f));
    if (back) {
        back->SetOpacity(t > 0.5f ? 1.0f - (t - 0.5f) * 2.0f : 1.0f);
        const TPoint<float> backAt = BoardToGlobal(board, m_backPos);
        back->SetPosition(backAt.x, backAt.y);
    }
}

void CFireStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t, float value, const void* extra) {
    if (!m_enabled) return;
    const auto* point = static_cast<const int32_t*>(extra);
    switch (index) {
    case BoardProperty::TimeElapsed:
        if (m_needsRedraw) {
            RedrawDarkness(board, FirstLight(board));
            m_needsRedraw = false;
        }
        break;
    case BoardProperty::ViewMoveRequested:
        m_viewMoving = true;
        // Held in screen coordinates during the move, while Update leaves the layers alone. The
        // end of the move turns it back into the board position that then lies under the same
        // screen point.
        m_frontPos = BoardToGlobal(board, m_frontPos);
        break;
    case BoardProperty::ViewMoveEnded:
        m_viewMoving = false;
        m_frontPos = GlobalToBoard(board, m_frontPos);
        break;
    case BoardProperty::CellClicked:
        // The flags must be exactly 0 or 16: 17, with one more pause bit set, blocks the click.
        if (board.GetPauseFlags() == 0 || board.GetPauseFlags() == kTorchClickPause) {
            LightTorchAt(board, point[0], point[1]);
        }
        break;
    case BoardProperty::ViewCentreChanged:
        m_viewCell = {point[0], point[1]};
        if (board.lights.empty()) break;
        // A view cell of (0, 0) leaves the view light where it was; otherwise the light stands one
        // column to the right of the cell.
        if (m_viewCell.x != 0 || m_viewCell.y != 0) {
            board.lights.front().column = m_viewCell.x + 1;
            board.lights.front().row = m_viewCell.y;
        }
        // During a view move only the light is moved; drawing waits for a later event.
        if (!m_viewMoving) RedrawDarkness(board, FirstLight(board));
        break;
    case BoardProperty::GamePaused:
        if (value == 0.0f && m_frontLayer.Get()) RedrawDarkness(board, FirstLight(board));
        break;
    default:
        break;
    }
}

// The darkness is painted by code into the texture and not loaded from a file, so it has to be
// painted again once the renderer has rebuilt its resources.
void CFireStrategy::OnRecreateFinished() {
    if (m_board) RedrawDarkness(*m_board, {m_viewCell.x + 1, m_viewCell.y});
}
