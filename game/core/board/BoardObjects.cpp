/*
 * Builds the pieces of a match board from level data and keeps each piece's state in step with the
 * movie that shows it. The factories look up a type record, add its attributes to the new piece
 * and create a movie under a generated name; CreateCell joins a tile and a chip into one cell this
 * way. Pieces hold their movies by weak reference, so the helpers test for a vanished movie before
 * they touch it. CChipBase::CreateMovie later replaces a chip's movie with a special one and may
 * use up a board property on the way.
 */
#include "game/core/board/BoardObjects.h"

#include <algorithm>
#include <map>

#include "engine/platform/CRandom.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/framework/AnimName.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Text;

namespace {

// A quarter turn, as the object records' rotations count them.
constexpr double kQuarterTurn = 1.5707963705062866;
// 0.890625 is 57/64, so a border definition 64 units wide is drawn 57 units wide.
constexpr float kBorderPieceScale = 0.890625f;
// Particles of a special chip's overlay start this far into their life, so
// the decoration is in full flow when the chip appears.
constexpr float kOverlayParticleLead = 5.0f;

WeakRef<Instance_Movie> AsMovie(const WeakRef<Instance_Base>& node) {
    return WeakRef<Instance_Movie>::FromBase(node);
}

// An instance of the definition in the parent under the name; empty when
// either is missing.
WeakRef<Instance_Movie> CreateMovieIn(const WeakRef<Instance_Movie>& parent, const WString& definition,
                                      const WString& name) {
    Instance_Movie* movie = parent.Get();
    // Turning away an empty name here lets callers pass a record's movie name, or an overlay name
    // that was never set, without testing it first.
    if (!movie || definition.empty()) return {};
    return AsMovie(movie->CreateInstance(definition, name));
}

void DeleteMovie(const WeakRef<Instance_Movie>& movie) {
    // A movie that is already gone, for instance with its parent, is skipped.
    if (Instance_Movie* instance = movie.Get()) instance->Delete();
}

void ShowMovie(const WeakRef<Instance_Movie>& movie, bool flag) {
    if (Instance_Movie* instance = movie.Get()) instance->SetVisible(flag);
}

void MoveMovie(const WeakRef<Instance_Movie>& movie, const TPoint<float>& point) {
    if (Instance_Movie* instance = movie.Get()) instance->SetPosition(point.x, point.y);
}

// The look of each special attribute: its overlay definition and the sound
// played when the chip turns special.
struct SpecialLook {
    ChipAttribute attribute;
    const char16_t* overlay;
    const char16_t* sound;
};

// Searched by attribute. An attribute that is not listed gets neither overlay nor sound, and a
// null sound makes the change silent. CreateMovie uses the overlay name both as the definition and
// as the name of the instance.
constexpr SpecialLook kSpecialLooks[] = {
    {kAttrExplosiveLarge, u"explosive", u"Create Explosive2"},
    {kAttrExplosiveFourWay, u"explosive", u"Create Explosive4"},
    {kAttrLineBlastVertical, u"chip_light_up_down", u"Create ExplosiveHV"},
    {kAttrLineBlastHorizontal, u"chip_light_right_left", u"Create ExplosiveHV"},
    {kAttrExplosive, u"explosive", nullptr},
    {kAttrCrossfire, u"crossfire", u"Create CrossFire"},
    {kAttrMultiplier, u"multiplayer_piece", nullptr},
    {kAttrWild, u"multiplayer_wild", nullptr},
    {kAttrMatchAll, u"chip_match_all", u"Create MatchAll"},
};

// Particle decorations inside an overlay: the overlay's child and the effect it gets.
struct OverlayParticle {
    ChipAttribute attribute;
    const char16_t* child;
    const char16_t* effect;
    const char16_t* name;
};

// An attribute may have several rows and each row adds one effect, which is why the walk over this
// table does not stop at the first hit: kAttrExplosiveFourWay gets one effect in particle_1 and
// another in particle_2.
constexpr OverlayParticle kOverlayParticles[] = {
    {kAttrExplosiveLarge, u"particle_1", u"map_upgr", u"I am particle"},
    {kAttrExplosiveFourWay, u"particle_1", u"map_upgr", u"I am particle"},
    {kAttrExplosiveFourWay, u"particle_2", u"4x_explode", u"I am another particle"},
    {kAttrExplosive, u"particle_1", u"map_upgr", u"I am particle"},
    {kAttrExplosive, u"particle_2", u"map_upgr_2", u"I am another particle"},
};

void AddOverlayParticles(Instance_Movie& overlay, ChipAttribute attribute) {
    for (const OverlayParticle& entry : kOverlayParticles) {
        if (entry.attribute != attribute) continue;
        Instance_Movie* child = overlay.FindChildMovie(entry.child);
        // An overlay without the named child goes without that effect; the other rows are still
        // tried.
        if (!child) continue;
        WeakRef<Instance_Base> effect = child->CreateParticleEffect(entry.effect, entry.name, 0.0f, 0.0f);
        if (Instance_Base* node = effect.Get()) {
            node->MoveToBack();
            node->UpdateParticles(kOverlayParticleLead);
        }
    }
}

Instance_Text* FindText(Instance_Movie& movie, const WString& name) {
    return DynamicCast<Instance_Text>(movie.GetChildByName(name).Get());
}

}  // namespace

// --- CChipBase ---

CChipBase::~CChipBase() { DeleteMovie(movie); }

// kAttrExplosive and kAttrWild are not in the list. A chip with only one of those answers false,
// so the match rules may still turn it into another special chip.
bool CChipBase::HasSpecialAttribute() const {
    for (ChipAttribute attribute : {kAttrCrossfire, kAttrMultiplier, kAttrMatchAll, kAttrExplosiveLarge,
                                    kAttrExplosiveFourWay, kAttrLineBlastHorizontal, kAttrLineBlastVertical}) {
        if (HasAttribute(attribute)) return true;
    }
    return false;
}

// The old position has to be read before the old movie is deleted. An empty replacement still
// deletes the old movie and leaves the chip without one. The replacement must not be the chip's
// current movie, which would be deleted and then kept.
void CChipBase::ReplaceMovie(const WeakRef<Instance_Movie>& replacement) {
    if (Instance_Movie* fresh = replacement.Get()) {
        if (const Instance_Movie* old = movie.Get()) fresh->SetPosition(old->GetX(), old->GetY());
    }
    DeleteMovie(movie);
    movie = replacement;
}

// The new chip movie comes first because the overlay is created inside it. The attribute is added
// at the end whether or not any movie could be made, so the rules see the special chip even when
// nothing is drawn.
void CChipBase::CreateMovie(CMatchBoard& board, ChipAttribute attribute) {
    if (HasAttribute(kAttrMatchAll)) return;
    const WeakRef<Instance_Movie>& parent = board.GetEffectMovie();
    ReplaceMovie(CreateChipMovie(attribute == kAttrWild ? kWildLookKind : kind, parent));

    const auto look = std::find_if(std::begin(kSpecialLooks), std::end(kSpecialLooks),
                                   [attribute](const SpecialLook& entry) { return entry.attribute == attribute; });
    WString overlayName;
    if (look != std::end(kSpecialLooks)) {
        overlayName = look->overlay;
        if (look->sound) {
            if (CGameData* game = CGameData::GetInstance()) game->PlaySound(look->sound);
        }
    }
    // An attribute without a table row leaves the name empty; no overlay is made then, and the
    // decoration step further down is skipped.
    WeakRef<Instance_Movie> overlay = CreateMovieIn(movie, overlayName, overlayName);

    // The overlay made above sits in the movie that is replaced here, so it is created again
    // inside the match-all movie. With its kind changed, the chip now lines up only with chips of
    // that same kind or with wild ones.
    if (attribute == kAttrMatchAll) {
        ReplaceMovie(CreateChipMovie(kMatchAllLookKind, parent));
        overlay = CreateMovieIn(movie, overlayName, overlayName);
        kind = kMatchAllKind;
    }

    if (Instance_Movie* decorated = overlay.Get()) {
        AddOverlayParticles(*decorated, attribute);
        if (Instance_Text* text = FindText(*decorated, u"text")) {
            // The multiplier is spent on this chip. With the property at 3 the text reads x3 and
            // the property drops to 0, so the match rules, which ask for a value above 1, make the
            // next chip a plain one. Fractions are cut off: 2.5 reads x2.
            if (attribute == kAttrMultiplier) {
                const int32_t multiplier = static_cast<int32_t>(board.GetProperty(BoardProperty::ChipMultiplier));
                board.SetProperty(BoardProperty::ChipMultiplier, 0, 0.0f);
                text->SetText(FormatString(u"x{0}", multiplier));
            } else if (attribute == kAttrWild) {
                // The remainder is 0 or 1, so the text reads x2 or x3.
                text->SetText(FormatString(u"x{0}", 2 + TarnEngine::Platform::CrtRand() % 2));
            }
        }
    }
    if (attribute == kAttrWild) targetKind = kWildTargetKind;
    AddAttribute(attribute);
}

// --- CTileBase ---

CTileBase::~CTileBase() {
    Instance_Movie* instance = movie.Get();
    if (!instance) return;
    // The tile's movie is taken out of its parent here instead of being asked to delete itself;
    // one without a parent is left as it is.
    if (Instance_Movie* parent = instance->GetParent().Get()) parent->DetachChild(instance);
}

// --- CCellBase ---

void CCellBase::SetObject(const THolder<CChipBase>& chip) {
    // The cell only lets go of its former chip, whose movie goes when the last holder does. An
    // empty holder clears the cell.
    object = chip;
    if (object) MoveMovie(object->movie, position);
}

void CCellBase::SwapObject(CCellBase& other) { std::swap(object, other.object); }

void CCellBase::SetPosition(float x, float y) {
    position = {x, y};
    if (object) MoveMovie(object->movie, position);
    for (const THolder<CTileBase>& tile : tiles) MoveMovie(tile->movie, position);
}

void CCellBase::ShowPieces(bool flag) {
    for (const THolder<CTileBase>& tile : tiles) ShowMovie(tile->movie, flag);
    if (object) ShowMovie(object->movie, flag);
}

void CCellBase::SetShown(bool flag) {
    // Only code 0 or an empty stack is refused here; a negative tile code passes. Asking for the
    // current state again does nothing.
    if (GetBottomTileCode() == 0 || flag == shown) return;
    shown = flag;
    ShowPieces(flag);
}

void CCellBase::SetVisible(bool flag) {
    visible = flag;
    // Attached movies follow this switch alone; SetShown leaves them as they are.
    for (const WeakRef<Instance_Base>& attached : attachedMovies) {
        if (Instance_Base* node = attached.Get()) node->SetVisible(flag);
    }
    ShowPieces(flag);
}

void CCellBase::DetachMovie(const WeakRef<Instance_Base>& movie) {
    // Entries are compared by the movie they resolve to. A reference whose movie is gone therefore
    // removes all entries whose movies are gone too.
    std::erase_if(attachedMovies, [&movie](const WeakRef<Instance_Base>& entry) { return entry.Get() == movie.Get(); });
}

// --- CGameObjectBase ---

CGameObjectBase::~CGameObjectBase() { DeleteMovie(movie); }

void CGameObjectBase::SetPosition(const TPoint<float>& point) {
    position = point;
    MoveMovie(movie, point);
}

// --- Factories ---

THolder<CTileBase> CreateTile(const WeakRef<Instance_Movie>& boardMovie, int32_t code) {
    THolder<CTileBase> tile(new CTileBase);
    const SPieceType& record = GetTileType(code);
    tile->kind = code;
    tile->typeRecord = &record;
    tile->hitCount = record.kindValue;
    tile->AddAttributes(record);
    // A code of 0 or less still gives a complete tile, only without a movie, so the cell's stack
    // has an entry from which GetBottomTileCode can read the code.
    if (code > 0) {
        tile->movie = CreateMovieIn(boardMovie, record.movie, MakeAnimName());
        if (Instance_Movie* movie = tile->movie.Get()) movie->MoveToBack();
    }
    return tile;
}

THolder<CChipBase> CreateChip(const WeakRef<Instance_Movie>& boardMovie, const WeakRef<Instance_Movie>& effectMovie,
                              int32_t kind) {
    THolder<CChipBase> chip(new CChipBase);
    const SPieceType& record = GetChipType(kind);
    chip->kind = kind;
    chip->typeRecord = &record;
    chip->AddAttributes(record);
    // The attributes must be in the chip before this line, since kAttrInEffectLayer picks the
    // parent.
    chip->movie = CreateChipMovie(kind, chip->HasAttribute(kAttrInEffectLayer) ? effectMovie : boardMovie);
    return chip;
}

WeakRef<Instance_Movie> CreateChipMovie(int32_t kind, const WeakRef<Instance_Movie>& parent) {
    // One container per kind under the parent of the latest call; a new
    // parent starts a new set of containers.
    static WeakRef<Instance_Movie> lastParent;
    // The entries are weak references, so clearing the map forgets the old containers without
    // deleting them.
    static std::map<int32_t, WeakRef<Instance_Movie>> containers;
    if (lastParent.Get() != parent.Get()) {
        lastParent = parent;
        containers.clear();
    }
    const SPieceType& record = GetChipType(kind);
    Instance_Movie* parentMovie = parent.Get();
    if (record.movie.empty() || !parentMovie) return {};
    // For a kind not met before, the lookup inserts an empty entry, which the test below fills
    // through this reference.
    WeakRef<Instance_Movie>& container = containers[kind];
    // A container deleted with the rest of the board is made again.
    if (!container) container = parentMovie->CreateEmptyChild(MakeAnimName());
    return CreateMovieIn(container, record.movie, MakeAnimName());
}

THolder<CGameObjectBase> CreateGameObject(const WeakRef<Instance_Movie>& boardMovie, const SBoardObject& record) {
    THolder<CGameObjectBase> object(new CGameObjectBase);
    const SPieceType& type = GetObjectType(record.typeIndex);
    // Only a pointer is kept, so the level's record must stay in place for as long as the object
    // lives.
    object->record = &record;
    object->typeIndex = record.typeIndex;
    object->movie = CreateMovieIn(boardMovie, type.movie, MakeAnimName());
    object->typeRecord = &type;
    object->width = record.size.column;
    object->height = record.size.row;
    object->column = record.topLeft.column;
    object->row = record.topLeft.row;
    // The level record's attributes and the type's add up to one set; a value listed in both is
    // held once.
    object->AddAttributes(record.attributes);
    object->AddAttributes(type);
    if (Instance_Movie* movie = object->movie.Get()) {
        if (record.rotation != 0.0f) {
            // A record rotation of 2 becomes about 3.14159, half a turn.
            movie->SetRotation(static_cast<float>(record.rotation * kQuarterTurn));
            movie->InvalidateTransform(true);
        }
        if (record.scale != 1.0f) {
            movie->SetScaleX(record.scale);
            movie->InvalidateTransform(true);
        }
    }
    // Done after the movie exists, so that the stored point and the movie's place agree; without a
    // movie the point is stored all the same.
    object->SetPosition({record.position.x, record.position.y});
    return object;
}

THolder<CCellBase> CreateCell(const WeakRef<Instance_Movie>& boardMovie, const WeakRef<Instance_Movie>& effectMovie,
                              float x, float y, const SLevelCell& code, int32_t column, int32_t row) {
    THolder<CCellBase> cell(new CCellBase);
    cell->column = column;
    cell->row = row;
    // The level's tile becomes the front of the stack, which GetBottomTileCode reads, so it has to
    // be there before the ground test below.
    cell->tiles.push_back(CreateTile(boardMovie, code.tileCode));
    if (code.objectCode != 0) cell->SetObject(CreateChip(boardMovie, effectMovie, code.objectCode));
    // SetObject placed the chip at the cell's default position; this call brings both chip and
    // tile to the real one.
    cell->SetPosition(x, y);
    if (cell->GetBottomTileCode() > 0) cell->contentMark = 1;
    return cell;
}

WeakRef<Instance_Movie> CreateBorderPiece(int32_t number, const WeakRef<Instance_Movie>& parent) {
    WeakRef<Instance_Movie> piece = CreateMovieIn(parent, WString::Format(u"br%d", number), MakeAnimName());
    if (Instance_Movie* movie = piece.Get()) {
        movie->SetScale(kBorderPieceScale, kBorderPieceScale);
        movie->MoveToBack();
    }
    return piece;
}

WeakRef<Instance_Movie> CreateNumberedMovie(const WString& prefix, int32_t number,
                                            const WeakRef<Instance_Movie>& parent) {
    const WString name = prefix + IntToString(number);
    TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance();
    // The library is asked before anything is created, so a number without a definition gives an
    // empty result.
    if (!ui || !ui->GetLibrary().Find(name)) return {};
    WeakRef<Instance_Movie> movie = CreateMovieIn(parent, name, MakeAnimName());
    if (Instance_Movie* instance = movie.Get()) instance->MoveToBack();
    return movie;
}
