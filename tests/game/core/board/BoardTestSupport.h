#pragma once
// What the board tests build on: a scripted rules double whose answers the
// test sets, a strategy that records what the board tells it, generated
// level records, and a world of piece types whose movies are small movie
// definitions in the user interface's library. The piece-type tables are
// emptied again when the world goes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ui/UserInterface.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"

namespace BoardTest {

// Rules whose answers the test scripts. Every operation the board calls is
// written to `calls`; the rest answer nothing.
class ScriptedRules : public IMatchStrategy {
public:
    void ApplySpecialChips(CMatchBoard&, CellList&) override {}
    void FindMatches(CMatchBoard& board, CellList& matches) override;
    void ResolveMatches(CMatchBoard& board, CellList& matches) override;
    THolder<CChipBase> CreateChip(CMatchBoard&) override { return {}; }
    bool CanSelect(CMatchBoard&, const THolder<CCellBase>&) override { return canSelect; }
    bool CanSwap(CMatchBoard&, const THolder<CCellBase>&, const THolder<CCellBase>&) override { return canSwap; }
    int32_t PickChipKind(CMatchBoard&, int32_t column, int32_t row) override;
    void Update(CMatchBoard&, float) override { calls.push_back("Update"); }
    void FindPossibleMove(CMatchBoard&, CellList&) override {}
    void SetHintsEnabled(bool) override {}
    bool IsCellSettled(CMatchBoard&, const THolder<CCellBase>& cell) override { return cell && cell->object; }
    void HandleNoMoreMoves(CMatchBoard&) override {}
    void Refill(CMatchBoard&) override {}
    void ClearMatches(CMatchBoard&, CellList&) override {}
    void ReportSpecialSymbols(CMatchBoard&, CellList&, CellKeySet&) override {}
    bool MakeSpecialChip(CMatchBoard&, CellList&, CellList&, const THolder<CCellBase>&) override { return false; }
    bool ApplySpecialChip(CMatchBoard&, CellList&, CellKeySet&, const THolder<CCellBase>&) override { return false; }
    bool ChipsMatch(const THolder<CCellBase>&, const THolder<CCellBase>&) override { return false; }
    int32_t RandomChipKind(CMatchBoard&) override { return 2; }
    void CreateSpecialChips(CMatchBoard&, CellList&) override {}

    bool canSelect = true;
    bool canSwap = true;
    // The kind of the chip a cell gets; kind 2 when unset.
    std::function<int32_t(int32_t column, int32_t row)> pickKind;
    // The cells (column, row) that match now; FindMatches and ResolveMatches report them.
    std::function<std::vector<TPoint<int32_t>>(CMatchBoard&)> matches;
    std::vector<std::string> calls;
};

// One board event as text, e.g. "Property 58 arg 3 value 4 at 2,4" or "Match kind 2 at 3,4 cells 3".
class RecordingStrategy : public IBoardStrategy {
public:
    explicit RecordingStrategy(std::string name = "") : name(std::move(name)) {}
    void OnMatch(CMatchBoard& board, int32_t moveKind, int32_t column, int32_t row, const CellList& list) override;
    void Update(CMatchBoard&, float) override { events.push_back(Tag() + "Update"); }
    void Init(CMatchBoard&) override { events.push_back(Tag() + "Init"); }
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;
    void OnStable(CMatchBoard&, LevelResult* result) override;
    // The recorded events of the property, in order.
    std::vector<std::string> Properties(int32_t index) const;

    std::string name;
    std::vector<std::string> events;
    // The recorder all strategies of a test write to, when set.
    std::vector<std::string>* shared = nullptr;
    // Called after recording a property.
    std::function<void(CMatchBoard&, int32_t index)> onProperty;
    // The four ints of the last property 58.
    std::vector<int32_t> lastSwapExtra;

private:
    std::string Tag() const { return name.empty() ? std::string() : name + ": "; }
    void Record(const std::string& event);
};

// Tile codes, chip kinds and object types of the generated levels.
enum : int32_t {
    kTileNone = 0,
    kTileGround = 1,
    kTileCage = 2,   // attribute 32, one hit
    kTileHard = 3,   // three hits, three damage frames, destroy movie "tile_3", edges "tile_edge"
    kTileSoft = 4,   // hit count -1: destroyed by its first hit, no destroy movie
};
inline constexpr int32_t kBossType = 0;
inline constexpr int32_t kCollectableType = 1;
inline constexpr int32_t kFrenzyRoomType = 2;
inline constexpr int32_t kPlaceholderKind = 20;
inline constexpr int32_t kEffectLayerKind = 21;

// A level of the size whose cells are all ground with chip code 0, 64 units apart.
SLevelRecord MakeLevel(int32_t columns, int32_t rows, const WString& name = u"Stage2_1");
SLevelCell& CellOf(SLevelRecord& level, int32_t column, int32_t row);
// A board object of the type at the cell.
SBoardObject MakeObject(int32_t type, int32_t column, int32_t row, int32_t width = 1, int32_t height = 1);

// The piece types and their movie definitions (imported into the user
// interface's library), a game-data object with a current player, and a
// screen movie for the board.
class BoardWorld {
public:
    BoardWorld();
    ~BoardWorld();

    // A board on the screen movie with the rules and strategies, the level loaded.
    THolder<CMatchBoard> Load(const SLevelRecord& level, const std::vector<THolder<IBoardStrategy>>& strategies = {});
    Instance_Movie& Screen() { return *screen.Get(); }
    TarnEngine::DefinitionLibrary& Library() { return ui.GetLibrary(); }
    // Imports definitions inside a "Definitions" root.
    void Import(const std::string& definitions);
    // Every movie the pieces, overlays and tile actions name, as movies
    // without pictures: overlays hold their particle slots and text children,
    // "tile_hard" has four frames (three damage frames after the whole one).
    void ImportPlainMovies();

    TarnEngine::UserInterface ui;
    CGameData game;
    WeakRef<Instance_Movie> screen;
    THolder<ScriptedRules> rules{new ScriptedRules};
};

// A text track of a movie definition spanning frames [0, length) at the depth.
std::string TextTrackXml(const std::string& name, int length, const std::string& text = "", int depth = 2);

// The global position of a board-space point drawn in the board movie.
TPoint<float> GlobalOf(CMatchBoard& board, const TPoint<float>& point);

}  // namespace BoardTest
