#pragma once
// The pieces a level's board is made of: cells with their tile stacks and
// chips, and the larger game objects that stand on the board (bosses,
// torches, locks, map pieces, bonus items, Frenzy rooms). Chips, tiles and
// game objects carry attribute sets taken from their type records, which the
// rules and strategies test. Each piece owns its movie: a chip or game object
// deletes its movie (deferred) when it dies, a tile at once.
//
// The factories build the pieces from level data and draw them in the board
// movie; the special-chip builder turns a chip into an explosive, a line
// blast, a crossfire, a multiplier, a wild or a match-all chip.

#include <algorithm>
#include <cstdint>
#include <list>
#include <vector>

#include "engine/core/base/StringT.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/data/GameDataTypes.h"
#include "game/core/framework/RefCount.h"
#include "game/core/framework/TPoint.h"

using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;

class CMatchBoard;

// Attribute numbers of pieces, as the type records list them.
enum ChipAttribute : int32_t {
    kAttrBlinksOnLowTime = 0,
    kAttrMapPiece = 1,
    kAttrNextToMapPiece = 2,
    kAttrViewStart = 3,
    kAttrViewJumpPoint = 4,
    kAttrNotSwappable = 6,
    kAttrPlaceholder = 7,  // the chip is removed again when the level is loaded
    kAttrHiddenBonus = 8,
    kAttrTileBorder = 11,
    kAttrInEffectLayer = 12,  // the chip is drawn above the board; a key; a goal piece
    kAttrLock = 13,
    kAttrUprightLock = 14,
    kAttrVine = 15,
    kAttrTorch = 16,
    kAttrSpreadingVine = 18,
    kAttrCollectable = 20,
    kAttrKeyExit = 21,
    kAttrPanelSlotItem = 22,
    kAttrBlueprintPiece = 23,
    kAttrWild = 24,
    kAttrExplosive = 25,
    kAttrCrossfire = 26,
    kAttrMultiplier = 27,
    kAttrMatchAll = 28,
    kAttrCollectableItem = 29,
    kAttrFrenzyRoom = 30,
    kAttrBossItem = 31,
    kAttrHoldsBoss = 32,
    kAttrHitBySpecial = 33,
    kAttrFrenzyScored = 34,
    kAttrHitByCrossfire = 35,
    kAttrHitByExplosive = 36,
    kAttrHitByMatchAll = 37,
    kAttrExplosiveLarge = 38,
    kAttrExplosiveFourWay = 39,
    kAttrLineBlastHorizontal = 40,
    kAttrLineBlastVertical = 41,
    kAttrHitByExplosiveLarge = 42,
    kAttrHitByExplosiveFourWay = 43,
    kAttrHitByLineBlastHorizontal = 44,
    kAttrHitByLineBlastVertical = 45,
    kAttrSpecialInThisClear = 47,
    kAttrSpecialInLastClear = 48,
};

// Chip kinds the board itself names.
inline constexpr int32_t kWildLookKind = 1;       // the look of every wild chip
inline constexpr int32_t kMatchAllLookKind = 4;   // the look of a match-all chip
inline constexpr int32_t kMatchAllKind = 5;       // the kind a match-all chip becomes
inline constexpr int32_t kWildTargetKind = 7;     // what a wild chip clears
inline constexpr int32_t kBaseGroundTile = 1;     // the ground left under a cell whose last tile went

// An unordered set of attribute values. The values the game names (0 to 63)
// are bits of one word; any other value a type record lists is kept beside.
template <class T>
class CAttributeTemplate {
public:
    bool HasAttribute(T value) const {
        if (const uint64_t bit = BitOf(value)) return (m_bits & bit) != 0;
        return std::find(m_others.begin(), m_others.end(), value) != m_others.end();
    }
    void AddAttribute(T value) {
        if (const uint64_t bit = BitOf(value)) {
            m_bits |= bit;
        } else if (!HasAttribute(value)) {
            m_others.push_back(value);
        }
    }
    void RemoveAttribute(T value) {
        if (const uint64_t bit = BitOf(value)) {
            m_bits &= ~bit;
        } else {
            m_others.erase(std::remove(m_others.begin(), m_others.end(), value), m_others.end());
        }
    }
    // Every value of the type record's attribute list.
    void AddAttributes(const SPieceType& record) { AddAttributes(record.attributes); }
    void AddAttributes(const std::vector<int32_t>& values) {
        for (int32_t value : values) AddAttribute(static_cast<T>(value));
    }

private:
    // The value's bit in the word; 0 for a value outside 0 to 63.
    static uint64_t BitOf(T value) {
        const auto number = static_cast<uint64_t>(static_cast<int64_t>(value));
        return number < 64 ? uint64_t{1} << number : 0;
    }

    uint64_t m_bits = 0;
    std::vector<T> m_others;
};

class CChipBase : public KV::CRefCount, public CAttributeTemplate<ChipAttribute> {
public:
    ~CChipBase() override;

    const WeakRef<Instance_Movie>& GetMovie() const { return movie; }
    // Any of the special looks: crossfire, multiplier, match-all, explosives, line blasts.
    bool HasSpecialAttribute() const;
    // Turns the chip into a special chip of the attribute: a new movie in the
    // board's effect layer, above the plain chips (wild chips take the look
    // of kind 1), its overlay, particles and sound; a match-all chip becomes
    // kind 5. A match-all chip stays as it is.
    void CreateMovie(CMatchBoard& board, ChipAttribute attribute);

    int32_t kind = 0;        // index into the chip-type table
    int32_t targetKind = 0;  // what a match-all chip clears; 7 for a wild chip
    const SPieceType* typeRecord = nullptr;
    WeakRef<Instance_Movie> movie;

private:
    // The new movie takes the old one's position; the old one is deleted.
    void ReplaceMovie(const WeakRef<Instance_Movie>& replacement);
};

class CTileBase : public KV::CRefCount, public CAttributeTemplate<ChipAttribute> {
public:
    ~CTileBase() override;

    const WeakRef<Instance_Movie>& GetMovie() const { return movie; }

    float hitCount = 0;  // hits left; the tile goes at 0 or below
    int32_t kind = 0;    // the tile code
    WeakRef<Instance_Movie> movie;  // empty for code 0 or less
    const SPieceType* typeRecord = nullptr;
};

class CCellBase : public KV::CRefCount {
public:
    // Cells are drawn 64 x 64.
    static constexpr float GetSize() { return 64.0f; }

    const THolder<CChipBase>& GetObject() const { return object; }
    // Stores the chip (or none); a chip's movie moves to the cell.
    void SetObject(const THolder<CChipBase>& chip);
    // Exchanges the chips of the two cells; the movies stay where they are.
    void SwapObject(CCellBase& other);
    // Moves the cell, its chip's movie and every tile's movie.
    void SetPosition(float x, float y);
    const TPoint<float>& GetPosition() const { return position; }
    // column * 10000 + row: the cell's key in sets of cells.
    int32_t GetKey() const { return column * 10000 + row; }
    // Shown, visible and standing on ground (bottom tile code above 0).
    bool IsActive() const { return shown && visible && GetBottomTileCode() > 0; }
    // Covers or uncovers tiles and chip; nothing on a cell without ground.
    void SetShown(bool flag);
    // Shows or hides everything drawn for the cell, attached movies included.
    void SetVisible(bool flag);
    void SetBusy(bool flag) { busy = flag; }
    void SetWave(bool flag) { wave = flag; }
    void AttachMovie(const WeakRef<Instance_Base>& movie) { attachedMovies.push_back(movie); }
    // Removes every entry that refers to the movie.
    void DetachMovie(const WeakRef<Instance_Base>& movie);
    // The bottom tile's code, 0 for a cell without tiles.
    int32_t GetBottomTileCode() const { return tiles.empty() ? 0 : tiles.front()->kind; }

    int32_t contentMark = -1;  // what a strategy placed here; 1 for plain ground
    bool visible = true;
    bool shown = true;
    bool busy = false;
    bool explored = false;
    bool wave = false;
    int32_t column = 0;
    int32_t row = 0;
    TPoint<float> position;  // the centre, in the board movie's space
    THolder<CChipBase> object;
    std::list<THolder<CTileBase>> tiles;  // bottom first
    std::vector<WeakRef<Instance_Base>> attachedMovies;

private:
    // Shows or hides the movies of the tiles and the chip.
    void ShowPieces(bool flag);
};

class CGameObjectBase : public KV::CRefCount, public CAttributeTemplate<ChipAttribute> {
public:
    ~CGameObjectBase() override;

    const WeakRef<Instance_Movie>& GetMovie() const { return movie; }
    void SetMovie(const WeakRef<Instance_Movie>& replacement) { movie = replacement; }
    // Stores the position and moves the movie there.
    void SetPosition(const TPoint<float>& point);
    void SetCell(const THolder<CCellBase>& holder) { cell = holder; }
    const THolder<CCellBase>& GetCell() const { return cell; }

    const SBoardObject* record = nullptr;
    THolder<CCellBase> cell;  // the cell of the top-left corner
    TPoint<float> position;
    int32_t column = 0;
    int32_t row = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t typeIndex = 0;
    const SPieceType* typeRecord = nullptr;
    WeakRef<Instance_Movie> movie;
};

// The objects of the list whose attribute set holds the attribute, in order.
template <class T>
std::vector<THolder<T>> FindObjectsWithAttribute(const std::vector<THolder<T>>& objects, ChipAttribute attribute) {
    std::vector<THolder<T>> found;
    for (const THolder<T>& object : objects) {
        if (object && object->HasAttribute(attribute)) found.push_back(object);
    }
    return found;
}

// --- Factories ---

// A tile of the code; with a code above 0 its movie is drawn at the back of the board movie.
THolder<CTileBase> CreateTile(const WeakRef<Instance_Movie>& boardMovie, int32_t code);
// A chip of the kind, drawn in the board movie, or in the effect movie when it has attribute 12.
THolder<CChipBase> CreateChip(const WeakRef<Instance_Movie>& boardMovie, const WeakRef<Instance_Movie>& effectMovie,
                              int32_t kind);
// A chip movie of the kind inside the kind's container in the parent, so
// equal chips are drawn together; empty for a kind without a definition.
WeakRef<Instance_Movie> CreateChipMovie(int32_t kind, const WeakRef<Instance_Movie>& parent);
// A game object from the level's object record, its movie in the board movie.
THolder<CGameObjectBase> CreateGameObject(const WeakRef<Instance_Movie>& boardMovie, const SBoardObject& record);
// A cell from a level cell (tile code, chip code) at (x, y).
THolder<CCellBase> CreateCell(const WeakRef<Instance_Movie>& boardMovie, const WeakRef<Instance_Movie>& effectMovie,
                              float x, float y, const SLevelCell& code, int32_t column, int32_t row);
// The hole-border piece "br<number>" in the parent, scaled 0.890625, at the back.
WeakRef<Instance_Movie> CreateBorderPiece(int32_t number, const WeakRef<Instance_Movie>& parent);
// The definition "<prefix><number>" in the parent, at the back; empty when
// the loaded libraries do not hold it.
WeakRef<Instance_Movie> CreateNumberedMovie(const WString& prefix, int32_t number,
                                            const WeakRef<Instance_Movie>& parent);
