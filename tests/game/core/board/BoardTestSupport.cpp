/*
 * Builds what the board tests run on: piece-type tables, small movie definitions as XML text,
 * level records and the two test doubles. BoardWorld refills the global level data when it is made
 * and empties it when it goes, so only one may live at a time. The tables refer to movies by name
 * alone; a test brings the definitions in through ImportPlainMovies or Import, or loads real art.
 * Load then joins a board to the shared rules and the strategies before it loads the level. What
 * the doubles record is plain text, which the tests compare word for word.
 */
#include "game/core/board/BoardTestSupport.h"

#include <sstream>

#include "engine/core/config/XmlNode.h"
#include "engine/scene/SceneTestSupport.h"

namespace BoardTest {

using TarnEngine::Testing::MovieXml;
using TarnEngine::Testing::TrackXml;

namespace {

// Stream output drops trailing zeros, so 1.0f reads "1" and 7.5f reads "7.5". The expected event
// strings rely on this; std::to_string would give "1.000000".
std::string Format(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Fields not named here keep the defaults of SPieceType; FillTypes sets the others by hand.
SPieceType Piece(const char16_t* movie, std::vector<int32_t> attributes = {}) {
    SPieceType type;
    type.movie = movie;
    type.attributes = std::move(attributes);
    return type;
}

// The piece types of the generated levels.
void FillTypes(SLevelData& data) {
    // Tile codes index this table directly, so entry 0, kTileNone, stays a default type without a
    // movie of its own.
    data.tileTypes.resize(5);
    data.tileTypes[kTileGround] = Piece(u"tile_ground");
    data.tileTypes[kTileCage] = Piece(u"tile_cage", {kAttrHoldsBoss});
    data.tileTypes[kTileCage].kindValue = 1.0f;
    SPieceType& hard = data.tileTypes[kTileHard] = Piece(u"tile_hard");
    hard.kindValue = 3.0f;
    hard.label = u"tile_3";
    hard.altMovie = u"tile_edge";
    data.tileTypes[kTileSoft] = Piece(u"tile_soft");
    data.tileTypes[kTileSoft].kindValue = -1.0f;

    data.chipTypes.resize(24);
    for (int32_t kind = 1; kind < 24; ++kind) {
        SPieceType& chip = data.chipTypes[static_cast<size_t>(kind)];
        chip.movie = TarnEngine::WString::Format(u"chip_%d", kind);
        // Kinds run through the values 1 to 5, so kind 7 gets 3 and kind 10 gets 1. Kind 12 would
        // get 3 as well but is given 6, which no other kind has.
        chip.value5 = kind == 12 ? 6 : kind % 5 + 1;
        chip.floatValue = 1.0f;
    }
    data.chipTypes[kPlaceholderKind].attributes = {kAttrPlaceholder};
    data.chipTypes[kEffectLayerKind].attributes = {kAttrInEffectLayer};

    data.objectTypes.resize(3);
    data.objectTypes[kBossType] = Piece(u"boss", {kAttrBossItem});
    // Only the boss has this flag. The depth test expects it last in the render order and the
    // room, which lacks it, first.
    data.objectTypes[kBossType].flag = true;
    data.objectTypes[kCollectableType] = Piece(u"item", {kAttrCollectableItem});
    data.objectTypes[kFrenzyRoomType] = Piece(u"room", {kAttrFrenzyRoom});
}

}  // namespace

// Name and text go into the XML unescaped, so they must not hold quotes, ampersands or angle
// brackets.
std::string TextTrackXml(const std::string& name, int length, const std::string& text, int depth) {
    return "<Instance type=\"text\" instancename=\"" + name + "\" depth=\"" + std::to_string(depth) +
           "\" create=\"0\" death=\"" + std::to_string(length) + "\" regx=\"0\" regy=\"0\" text=\"" + text +
           "\" face=\"Arial\" size=\"12\" " +
           "color=\"0xFFFFFF\" align=\"left\" width=\"40\" height=\"20\"><Frame transform=\"1 0 0 1 0 0\"/></Instance>";
}

// --- ScriptedRules ---

void ScriptedRules::FindMatches(CMatchBoard& board, CellList& list) {
    // The call is written down before the check, so a question counts even when no matches are
    // scripted.
    calls.push_back("FindMatches");
    if (!matches) return;
    for (const TPoint<int32_t>& cell : matches(board)) list.push_back(board.GetCell(cell.x, cell.y));
}

// Reports the cells without removing any chip, so a script that gives a fixed answer matches again
// at the next check.
void ScriptedRules::ResolveMatches(CMatchBoard& board, CellList& list) {
    calls.push_back("ResolveMatches");
    if (!matches) return;
    for (const TPoint<int32_t>& cell : matches(board)) list.push_back(board.GetCell(cell.x, cell.y));
}

int32_t ScriptedRules::PickChipKind(CMatchBoard&, int32_t column, int32_t row) {
    return pickKind ? pickKind(column, row) : 2;
}

// --- RecordingStrategy ---

void RecordingStrategy::Record(const std::string& event) {
    events.push_back(Tag() + event);
    if (shared) shared->push_back(Tag() + event);
}

void RecordingStrategy::OnMatch(CMatchBoard&, int32_t moveKind, int32_t column, int32_t row, const CellList& list) {
    Record("Match kind " + std::to_string(moveKind) + " at " + std::to_string(column) + "," + std::to_string(row) +
           " cells " + std::to_string(list.size()));
}

// Reads at least two ints from extra, a column and a row, so the board has to deliver a cell even
// when the poster gave none. A tried swap must bring four.
void RecordingStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value,
                                          const void* extra) {
    const auto* ints = static_cast<const int32_t*>(extra);
    Record("Property " + std::to_string(index) + " arg " + std::to_string(arg) + " value " + Format(value) + " at " +
           std::to_string(ints[0]) + "," + std::to_string(ints[1]));
    if (index == BoardProperty::SwapTried) lastSwapExtra.assign(ints, ints + 4);
    // Runs after the event is recorded, so whatever the callback posts stands behind it in the
    // list.
    if (onProperty) onProperty(board, index);
}

// The space after the number keeps index 5 from finding events of 58. Events are compared from
// their first letter, so this finds them only on a recorder without a name.
std::vector<std::string> RecordingStrategy::Properties(int32_t index) const {
    std::vector<std::string> found;
    const std::string prefix = "Property " + std::to_string(index) + " ";
    for (const std::string& event : events) {
        if (event.starts_with(prefix)) found.push_back(event);
    }
    return found;
}

void RecordingStrategy::OnStable(CMatchBoard&, LevelResult* result) {
    Record(std::string("Stable cut scene ") + (result->opensCutScene ? "yes" : "no"));
}

// --- Levels ---

SLevelRecord MakeLevel(int32_t columns, int32_t rows, const WString& name) {
    // The product is taken in int32_t, so callers pass small positive sizes. Tests of odd sizes
    // start from 1 x 1 and overwrite the fields.
    SLevelRecord level;
    level.name = name;
    level.columns = columns;
    level.rows = rows;
    level.columnStep = level.rowStep = level.cellWidth = level.cellHeight = 64.0f;
    level.cells.assign(static_cast<size_t>(columns * rows), SLevelCell{kTileGround, 0});
    return level;
}

// Cells lie row by row: in a level 4 wide, column 2 of row 1 is index 6. There is no range check.
SLevelCell& CellOf(SLevelRecord& level, int32_t column, int32_t row) {
    return level.cells[static_cast<size_t>(column + row * level.columns)];
}

// The position assumes steps of 64, so the cell at 2, 3 gives (128, 192). It does not follow a
// record whose steps were changed.
SBoardObject MakeObject(int32_t type, int32_t column, int32_t row, int32_t width, int32_t height) {
    SBoardObject object;
    object.typeIndex = type;
    object.topLeft = {true, column, row};
    object.size = {true, width, height};
    object.position = {static_cast<float>(column * 64), static_cast<float>(row * 64)};
    object.scale = 1.0f;
    return object;
}

// --- BoardWorld ---

BoardWorld::BoardWorld() {
    // FillTypes only resizes the tables, which would keep fields of older entries, so they are
    // emptied first.
    GetLevelData() = SLevelData{};
    FillTypes(GetLevelData());
    game.CreatePlayer(u"Ann", false);
    game.SelectPlayer(u"Ann", false);
    screen = ui.GetRoot()->CreateEmptyChild(u"screen");
}

BoardWorld::~BoardWorld() { GetLevelData() = SLevelData{}; }

void BoardWorld::Import(const std::string& definitions) {
    const auto root = TarnEngine::Testing::ParseXml("<Definitions>" + definitions + "</Definitions>");
    int32_t added = 0;
    int32_t existing = 0;
    EXPECT_TRUE(Library().ImportDefinitionFile(*root, nullptr, false, added, existing));
}

void BoardWorld::ImportPlainMovies() {
    std::string xml = MovieXml("slot", 1, 30, "");
    for (int kind = 1; kind < 24; ++kind) xml += MovieXml("chip_" + std::to_string(kind), 1, 30, "");
    for (const char* name : {"tile_ground", "tile_cage", "tile_soft", "boss", "item", "room", "crossfire",
                             "chip_light_up_down", "chip_light_right_left", "chip_match_all"}) {
        xml += MovieXml(name, 1, 30, "");
    }
    // The hard tile names its edges "tile_edge"; the definitions carry the side numbers 1 to 4
    // after that name.
    for (int side = 1; side <= 4; ++side) xml += MovieXml("tile_edge" + std::to_string(side), 1, 30, "");
    xml += MovieXml("tile_hard", 4, 30, "");
    xml += MovieXml("tile_3", 5, 30, "");
    xml += MovieXml("explosive", 1, 30, TrackXml("particle_1", "slot", 0, 1) + TrackXml("particle_2", "slot", 0, 1));
    xml += MovieXml("multiplayer_piece", 1, 30, TextTrackXml("text", 1));
    xml += MovieXml("multiplayer_wild", 1, 30, TextTrackXml("text", 1));
    xml += MovieXml("text_holder", 3, 30, TextTrackXml("Text", 3));
    xml += MovieXml("AnimatedText", 3, 30, TrackXml("Text1", "text_holder", 0, 3) + TrackXml("Text2", "text_holder", 0, 3));
    Import(xml);
}

THolder<CMatchBoard> BoardWorld::Load(const SLevelRecord& level,
                                      const std::vector<THolder<IBoardStrategy>>& strategies) {
    THolder<CMatchBoard> board(new CMatchBoard(screen));
    // The board shares the rules object with the test, so answers scripted after loading still
    // take effect.
    board->SetMatchStrategy(THolder<IMatchStrategy>(rules));
    // Strategies join before the level loads, because loading is what sends them Init.
    for (const THolder<IBoardStrategy>& strategy : strategies) board->AddStrategy(strategy);
    board->LoadLevel(level);
    return board;
}

// Without a board movie the point comes back unchanged.
TPoint<float> GlobalOf(CMatchBoard& board, const TPoint<float>& point) {
    TPoint<float> global = point;
    if (Instance_Movie* movie = board.GetBoardMovie().Get()) movie->LocalToGlobal(global.x, global.y);
    return global;
}

}  // namespace BoardTest
