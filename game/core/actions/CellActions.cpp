/*
 * Animates changes to board cells as timed actions and updates the board model at their start or
 * stop. A factory captures the board, cells and chips; Start() then marks cells busy, Update()
 * turns elapsed time into a fraction from 0 to 1 that places, fades or scales the movies, and
 * Stop() frees the cells and drops the references. Update() often calls Finish() and then goes on
 * using the cells, so Stop() must not run from inside Finish(). Tile hits follow their own path,
 * ending when the destroy movie and its particles have run out.
 */
#include "game/core/actions/CellActions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/particles/Instance_Effect.h"
#include "engine/scene/text/Instance_Text.h"
#include "game/core/data/GameData.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Effect;
using TarnEngine::Instance_Text;

// Raised in Start() and lowered in Stop() of the fall, new-chip and collect actions, so each start
// needs exactly one stop or the count stays wrong. Swaps, pulses and tile hits leave it alone.
int32_t CellAnimationCount = 0;

namespace {

constexpr float kSwapDuration = 0.3f;
// A returning swap covers the distance twice: 0.3 * 1.5 = 0.45 s, or 0.225 s each way.
constexpr float kReturningFactor = 1.5f;
constexpr float kFallDuration = 0.3f;
constexpr float kNewCellDuration = 0.15f;
constexpr float kCollectDuration = 0.2f;
// An upper limit, not the usual length: a tile hit ends earlier once its movie and particles are
// done.
constexpr float kTileHitDuration = 3.3f;

// The progress of a timed action, clamped to 1; true once it is complete.
bool Progress(float& elapsed, float dt, float duration, float& t) {
    elapsed += dt;
    // A duration of zero or less counts as complete at once, which also avoids the division. With
    // a duration of 0.3, an elapsed time of 0.36 gives 1.2, which is cut to 1 below so that a chip
    // lands exactly on its cell.
    t = duration > 0.0f ? elapsed / duration : 1.0f;
    if (t < 1.0f) return false;
    t = 1.0f;
    return true;
}

// The target comes first: t = 0 gives from, t = 1 gives to.
TPoint<float> Mix(const TPoint<float>& to, const TPoint<float>& from, float t) { return to * t + from * (1.0f - t); }

// A piece's type record; an empty one for a piece made without.
const SPieceType& TypeOf(const SPieceType* record) {
    // Static, because the function returns a reference that must outlive the call. Callers can
    // read the fields without a null check.
    static const SPieceType kNoType;
    return record ? *record : kNoType;
}

// Null both for an empty holder and for a chip whose movie is gone; the three helpers below then
// do nothing.
Instance_Movie* ChipMovie(const THolder<CChipBase>& chip) { return chip ? chip->movie.Get() : nullptr; }

void PlaceChip(const THolder<CChipBase>& chip, const TPoint<float>& point) {
    if (Instance_Movie* movie = ChipMovie(chip)) movie->SetPositionFromPoint(point);
}

void ScaleChip(const THolder<CChipBase>& chip, float scale) {
    if (Instance_Movie* movie = ChipMovie(chip)) movie->SetScale(scale, scale);
}

void ShowChipFully(const THolder<CChipBase>& chip) {
    if (Instance_Movie* movie = ChipMovie(chip)) {
        movie->SetVisible(true);
        movie->SetOpacity(1.0f);
    }
}

// --- Fall ---

class CFallCellAction : public CActionBase {
public:
    // The chip is taken from the source cell here, not in Start(), so it must already lie there
    // when the action is made.
    CFallCellAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& source,
                    const THolder<CCellBase>& target)
        : m_source(source), m_target(target), m_object(source->object), m_board(board) {}

    void Start() override {
        // The model moves at once while the movie is still at the old place: the source is empty
        // from now on, and the target owns the chip but stays busy until Stop(). m_object keeps
        // hold of the chip between the two calls.
        m_source->SetObject({});
        m_target->SetObject(m_object);
        ShowChipFully(m_object);
        m_target->SetBusy(true);
        ++CellAnimationCount;
    }
    void Update(float dt) override {
        float t = 0.0f;
        // After 0.1 s t is 1/3, so the chip has covered a third of the way. The last placement
        // comes after Finish() and puts it exactly on the target.
        if (Progress(m_elapsed, dt, kFallDuration, t)) Finish();
        PlaceChip(m_object, Mix(m_target->position, m_source->position, t));
    }
    void Stop() override {
        ShowChipFully(m_object);
        m_target->SetBusy(false);
        // Tells the board that chips have moved, after the target is free again.
        m_board->SetMoveKind(kMoveChipsMoved);
        m_board = {};
        m_source = {};
        m_target = {};
        --CellAnimationCount;
    }

private:
    float m_elapsed = 0.0f;
    THolder<CCellBase> m_source;
    THolder<CCellBase> m_target;
    THolder<CChipBase> m_object;
    THolder<CMatchBoard> m_board;
};

// --- New chip ---

class CNewCellAction : public CActionBase {
public:
    CNewCellAction(const THolder<CMatchBoard>& board, const THolder<CChipBase>& object,
                   const THolder<CCellBase>& cell)
        : m_cell(cell), m_object(object), m_board(board) {}

    void Start() override {
        m_cell->SetBusy(true);
        // The cell holds the chip from the start, so it no longer counts as empty while the chip
        // is still dropping in.
        m_cell->SetObject(m_object);
        ++CellAnimationCount;
    }
    void Update(float dt) override {
        float t = 0.0f;
        if (Progress(m_elapsed, dt, kNewCellDuration, t)) Finish();
        // The offset shrinks with time: at t = 0.5 the chip is at (-25, -75) from its cell with an
        // opacity of 0.5.
        PlaceChip(m_object, Mix(m_cell->position, m_cell->position + NewCellDropOffset, t));
        if (Instance_Movie* movie = ChipMovie(m_object)) movie->SetOpacity(t);
    }
    void Stop() override {
        m_cell->SetBusy(false);
        m_board->SetMoveKind(kMoveChipsMoved);
        m_board = {};
        --CellAnimationCount;
    }

private:
    float m_elapsed = 0.0f;
    THolder<CCellBase> m_cell;
    THolder<CChipBase> m_object;
    THolder<CMatchBoard> m_board;
};

// --- Collect ---

class CGetCellAction : public CActionBase {
public:
    CGetCellAction(const THolder<CMatchBoard>& board, const CellList& cells) : m_cells(cells), m_board(board) {}

    void Start() override {
        for (const THolder<CCellBase>& cell : m_cells) {
            // Cells without a chip are marked busy too, but report nothing; Stop() frees them
            // along with the others.
            cell->SetBusy(true);
            const THolder<CChipBase>& object = cell->object;
            if (!object) continue;
            // Reported at the start, while the chip is still in its cell. A chip without a type
            // record reports the values of the empty record.
            const SPieceType& type = TypeOf(object->typeRecord);
            const int32_t where[2] = {cell->column, cell->row};
            m_board->SetProperty(BoardProperty::ChipCollected, type.value5, type.floatValue, where);
        }
        ++CellAnimationCount;
    }
    void Update(float dt) override {
        float t = 0.0f;
        if (Progress(m_elapsed, dt, kCollectDuration, t)) Finish();
        for (const THolder<CCellBase>& cell : m_cells) {
            Instance_Movie* movie = ChipMovie(cell->object);
            if (!movie) continue;
            // The chip grows as it fades: at 0.1 s t is 0.5, giving an opacity of 0.5 and a scale
            // of 1.1.
            movie->SetOpacity(1.0f - t);
            movie->SetScale(1.0f + 0.2f * t, 1.0f + 0.2f * t);
        }
    }
    void Stop() override {
        for (const THolder<CCellBase>& cell : m_cells) {
            // The chip leaves before the busy mark does, so a cell is not released with a
            // collected chip still in it.
            cell->SetObject({});
            cell->SetBusy(false);
        }
        m_board->SetMoveKind(kMoveChipsMoved);
        m_cells.clear();
        m_board = {};
        --CellAnimationCount;
    }

private:
    float m_elapsed = 0.0f;
    CellList m_cells;
    THolder<CMatchBoard> m_board;
};

// --- Tile hit ---

bool NameIn(const WString& name, std::initializer_list<const char16_t*> names) {
    return std::any_of(names.begin(), names.end(), [&name](const char16_t* entry) { return name == entry; });
}

// The ground sound of a chapter for the plain destroy movies; null for none.
const char16_t* ChapterGroundSound(const WString& chapter) {
    struct Entry {
        const char16_t* chapter;
        const char16_t* sound;
    };
    static constexpr Entry kSounds[] = {
        {u"Stage5", u"Snow Tile broken"},   {u"Stage1", u"Sand Tile broken"},  {u"Stage2", u"Grass Tile broken"},
        {u"Stage7", u"Grass Tile broken"},  {u"Stage8", u"Grass Tile broken"}, {u"Stage3", u"Dry Tile broken"},
        {u"Stage4", u"Dry Tile broken"},    {u"Stage6", u"Dry Tile broken"},   {u"Stage9", u"Stone Tile broken"},
        {u"Stage10", u"Stone Tile broken"},
    };
    for (const Entry& entry : kSounds) {
        // The whole name is compared, so Stage10 does not match the entry for Stage1.
        if (chapter == entry.chapter) return entry.sound;
    }
    return nullptr;
}

void PlayOnce(CGameData& game, const WString& sound) {
    // A sound that is already playing is not started again, so several tiles destroyed together
    // share one.
    if (!game.IsSoundPlaying(sound)) game.PlaySound(sound);
}

// The sound of a tile destroyed with that destroy movie in the chapter.
void PlayDestroySound(const WString& movieName, const WString& chapter) {
    CGameData* game = CGameData::GetInstance();
    if (!game) return;
    // This comes on top of the chapter's ground sound: tile_3 in Stage2 asks for both the sand and
    // the grass sound.
    if (movieName == u"tile_3") game->PlaySound(u"Sand Tile broken");
    if (NameIn(movieName, {u"tile_3", u"tile_wince_destroy", u"root_destroy", u"chip_match", u"TileExplosionRubble"})) {
        if (const char16_t* sound = ChapterGroundSound(chapter)) PlayOnce(*game, sound);
    } else if (NameIn(movieName, {u"TileExplosion", u"TileExplosionVine", u"TileExplosionRock",
                                  u"TileExplosionFallenLog", u"TileExplosionDesertRock", u"TileExplosionAncient",
                                  u"TileExplosionCoral", u"TileExplosionStalagmites", u"TileExplosionVolcanicRock",
                                  u"TileExplosionIceles"})) {
        if (!game->IsSoundPlaying(u"Stone tile broken")) game->PlaySound(u"Casing tile broken");
    } else if (movieName == u"lava_explode") {
        // The chapter becomes part of the sound's name: Stage5 gives Lava_Stage5.
        PlayOnce(*game, u"Lava_" + chapter);
    }
}

// One hit on the top tile of a cell. The model changes entirely in Start(); a cell without tiles
// or a tile that survives finishes there, and only a destroyed tile has something for Update() to
// wait for. Unlike the chip actions, it neither sets the move kind nor changes CellAnimationCount.
class CGetTileAction : public CActionBase {
public:
    CGetTileAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& cell) : m_board(board), m_cell(cell) {}

    void Start() override {
        if (m_cell->tiles.empty()) {
            Finish();
            return;
        }
        // The last tile in the list is the top one; the first is the bottom one.
        m_tile = m_cell->tiles.back();
        // Comes before the hit is counted, so a hit that only damages the tile reveals the room as
        // well.
        RevealFrenzyRoom();
        m_tile->hitCount -= 1.0f;
        // A count of 2 drops to 1 and shows damage; a count of 1 drops to 0 and destroys the tile.
        if (m_tile->hitCount > 0.0f) {
            ShowNextDamageFrame();
            Finish();
            return;
        }
        DestroyTile();
    }

    void Update(float dt) override {
        m_elapsed += dt;
        if (m_elapsed / kTileHitDuration >= 1.0f) {
            Finish();
            return;
        }
        // While the tile's own movie exists, it alone decides the end. DestroyTile() deletes it
        // when the type names a destroy movie, and the wait then passes to that movie and its
        // particles.
        if (const Instance_Movie* movie = m_tile ? m_tile->movie.Get() : nullptr) {
            if (!movie->GetPlaying()) Finish();
            return;
        }
        const Instance_Movie* destroy = m_destroyInstance.Get();
        const Instance_Effect* particles = m_particles.Get();
        // Without a destroy movie this is never true, and the time limit above ends the action.
        if (destroy && !destroy->GetPlaying() && (!particles || particles->GetLiveParticleCount() == 0)) Finish();
    }

    void Stop() override {
        m_cell = {};
        m_tile = {};
        m_board = {};
        // Needed when the time limit strikes first: the movie or the particles may still be there.
        if (Instance_Movie* destroy = m_destroyInstance.Get()) destroy->Delete();
        if (Instance_Effect* particles = m_particles.Get()) particles->Delete();
    }

private:
    // Only the first Frenzy room of the board is compared. The hit that
    // uncovers it switches its cell off; later hits of the switched-off cell
    // (tools dig any tile) find the room already announced.
    void RevealFrenzyRoom() {
        // A cell already switched off is passed over, so the banner appears once.
        if (!m_cell->shown) return;
        const std::vector<THolder<CGameObjectBase>> rooms =
            FindObjectsWithAttribute(m_board->gameObjects, kAttrFrenzyRoom);
        if (rooms.empty() || rooms.front()->column != m_cell->column || rooms.front()->row != m_cell->row) return;
        m_cell->SetShown(false);
        m_cell->SetBusy(true);
        const Instance_Movie* effectLayer = m_board->GetEffectMovie().Get();
        Instance_Movie* parent = effectLayer ? effectLayer->GetParent().Get() : nullptr;
        // The room is already revealed in the model here; without a parent movie only the banner
        // is left out.
        if (!parent) return;
        WeakRef<Instance_Movie> banner =
            WeakRef<Instance_Movie>::FromBase(parent->CreateInstance(u"AnimatedText", MakeAnimName()));
        Instance_Movie* movie = banner.Get();
        if (!movie) return;
        for (const char16_t* child : {u"Text1", u"Text2"}) {
            Instance_Movie* holder = movie->FindChildMovie(child);
            Instance_Text* text = holder ? DynamicCast<Instance_Text>(holder->GetChildByName(u"Text").Get()) : nullptr;
            if (text) text->SetText(u"Frenzy Room Discovered!");
        }
        movie->SetPosition(512.0f, 384.0f);
        // The banner gets its own action on the board, so it does not depend on how long this hit
        // lasts.
        m_board->Queue(MakeAnimationWaitAction(banner, WString(), true, false));
    }

    // Each hit shows the next damage frame, up to the last one.
    void ShowNextDamageFrame() {
        Instance_Movie* movie = m_tile->movie.Get();
        if (!movie) return;
        // With 4 frames the last index is 3: frame 2 goes to 3, and 3 stays. The lower bound of 0
        // covers a movie that reports no frames.
        const int32_t last = std::max(movie->GetNumFrames() - 1, 0);
        movie->SetFrame(std::min(movie->GetFrame() + 1, last));
    }

    void DestroyTile() {
        // m_tile still holds the tile, so its kind, type and movie can be read after it has left
        // the cell.
        m_cell->tiles.pop_back();
        if (m_cell->tiles.empty()) {
            // Destroying the last tile puts base ground in its place, so the cell is not left
            // without a tile.
            THolder<CTileBase> ground = CreateTile(m_board->GetBoardMovie(), kBaseGroundTile);
            if (Instance_Movie* movie = ground->movie.Get()) movie->SetPositionFromPoint(m_cell->position);
            m_cell->tiles.push_back(ground);
        }
        const int32_t where[2] = {m_cell->column, m_cell->row};
        // Sent after the tile list is up to date. The hit count is the one after the hit, so a
        // tile that had 1 left reports 0.
        m_board->SetProperty(BoardProperty::TileDestroyed, m_tile->kind, m_tile->hitCount, where);
        Instance_Movie* tileMovie = m_tile->movie.Get();
        // A type without a label keeps this movie, which then serves as the destroy animation.
        if (tileMovie) tileMovie->SetPlaying(true);

        const SPieceType& type = TypeOf(m_tile->typeRecord);
        if (!type.label.empty()) {
            const SLevelRecord* level = m_board->GetLevelRecord();
            PlayDestroySound(type.label, level ? StagePrefix(level->name) : WString());
            // The name is read before the tile's movie is deleted, because the destroy movie takes
            // it over.
            const WString name = tileMovie ? tileMovie->GetName() : MakeAnimName();
            if (tileMovie) tileMovie->Delete();
            if (Instance_Movie* effectLayer = m_board->GetEffectMovie().Get()) {
                m_destroyInstance = WeakRef<Instance_Movie>::FromBase(effectLayer->CreateInstance(type.label, name));
            }
            if (Instance_Movie* destroy = m_destroyInstance.Get()) {
                destroy->SetPlaying(true);
                destroy->SetPositionFromPoint(m_cell->position);
            }
        }
        // The particles are created inside the destroy movie, so without that movie there are
        // none.
        if (Instance_Movie* destroy = m_destroyInstance.Get(); destroy && !type.label2.empty()) {
            m_particles = WeakRef<Instance_Effect>::FromBase(
                destroy->CreateParticleEffect(type.label2, u"I am particle", 0.0f, 0.0f));
        }
        if (!type.altMovie.empty()) AddNeighbourEdges();
    }

    // Neighbours left, up, right and down get edge pieces 1 to 4 towards the hole.
    void AddNeighbourEdges() {
        // Rows grow downwards, so up is -1. For a hole at column 4, row 2, side 0 is the cell at
        // column 3, row 2, and it gets piece 1.
        const TPoint<int32_t> offsets[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
        for (int32_t side = 0; side < 4; ++side) {
            const THolder<CCellBase> neighbour =
                m_board->GetCell(m_cell->column + offsets[side].x, m_cell->row + offsets[side].y);
            if (!neighbour || neighbour->tiles.empty()) continue;
            const THolder<CTileBase>& bottom = neighbour->tiles.front();
            // The neighbour's bottom tile decides: the edge is made from its altMovie, not from
            // that of the destroyed tile, and a tile without one gets no edge.
            if (!bottom->typeRecord || bottom->typeRecord->altMovie.empty()) continue;
            WeakRef<Instance_Movie> edge = CreateNumberedMovie(bottom->typeRecord->altMovie, side + 1, bottom->movie);
            if (Instance_Movie* movie = edge.Get()) movie->MoveToFront();
        }
    }

    WeakRef<Instance_Movie> m_destroyInstance;
    THolder<CMatchBoard> m_board;
    WeakRef<Instance_Effect> m_particles;
    float m_elapsed = 0.0f;
    THolder<CTileBase> m_tile;
    THolder<CCellBase> m_cell;
};

}  // namespace

// --- Selection pulse ---

CDefaultSelectCellAction::CDefaultSelectCellAction(const THolder<CCellBase>& cell)
    : m_cell(cell), m_object(cell ? cell->object : THolder<CChipBase>()) {}

void CDefaultSelectCellAction::Start() { ScaleChip(m_object, 1.0f); }

void CDefaultSelectCellAction::Update(float dt) {
    m_elapsed += dt;
    // The scale swings between 0.8 and 1.2, once in about 6.3 s, and begins at 1 as set by
    // Start(). Nothing here calls Finish().
    ScaleChip(m_object, 1.0f + std::sin(m_elapsed) / 5.0f);
}

void CDefaultSelectCellAction::Stop() {
    // Restored before the chip is let go; otherwise it would keep whatever size the pulse had
    // reached.
    ScaleChip(m_object, 1.0f);
    m_object = {};
    m_cell = {};
}

// --- Swap ---

CCellSwapAction::CCellSwapAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& first,
                                 const THolder<CCellBase>& second, bool returning)
    : m_duration(returning ? kSwapDuration * kReturningFactor : kSwapDuration),
      m_returning(returning),
      m_first(first),
      m_second(second),
      m_firstObject(first->object),
      m_secondObject(second->object),
      m_board(board) {}

void CCellSwapAction::Start() {
    // The chips stay in their own cells in the model until Stop(); only their movies travel.
    m_first->SetBusy(true);
    m_second->SetBusy(true);
}

void CCellSwapAction::Update(float dt) {
    float t = 0.0f;
    if (Progress(m_elapsed, dt, m_duration, t)) Finish();
    // There and back: the chips meet the far side at half time.
    if (m_returning) t = std::sin(std::numbers::pi_v<float> * t);
    // Each chip starts from its own cell and heads for the other. In a returning swap t is back at
    // about 0 at the end, so both are home again.
    PlaceChip(m_secondObject, Mix(m_first->position, m_second->position, t));
    PlaceChip(m_firstObject, Mix(m_second->position, m_first->position, t));
}

void CCellSwapAction::Stop() {
    m_first->SetBusy(false);
    m_second->SetBusy(false);
    // The exchange uses the chips captured at construction, and only if both cells still hold one;
    // if either was emptied meanwhile, nothing is put back.
    if (!m_returning && m_first->object && m_second->object) {
        m_first->SetObject(m_secondObject);
        m_second->SetObject(m_firstObject);
    }
    // Set for a returning swap as well, although its chips have not changed cells.
    m_board->SetMoveKind(kMoveSwap);
    m_board = {};
}

// --- Factories ---

THolder<CActionBase> MakeFallCellAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& source,
                                        const THolder<CCellBase>& target) {
    return MakeAction<CFallCellAction>(board, source, target);
}

THolder<CActionBase> MakeNewCellAction(const THolder<CMatchBoard>& board, const THolder<CChipBase>& object,
                                       const THolder<CCellBase>& cell) {
    return MakeAction<CNewCellAction>(board, object, cell);
}

THolder<CActionBase> MakeGetCellAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& cell) {
    // A single cell is collected as a list of one, so both factories share the same action.
    return MakeGetCellsAction(board, CellList{cell});
}

THolder<CActionBase> MakeGetCellsAction(const THolder<CMatchBoard>& board, const CellList& cells) {
    return MakeAction<CGetCellAction>(board, cells);
}

THolder<CActionBase> MakeGetTileAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& cell) {
    return MakeAction<CGetTileAction>(board, cell);
}
