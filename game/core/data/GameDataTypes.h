/*
 * Describes how the two data files are laid out, as plain structs that double as the tables the
 * game reads. Each struct has a Visit template that hands its fields, one after another, to a
 * visitor; KV::ReadRecord uses it to fill SLevelData or SGameData, and nested records and lists
 * are passed on in the same way. The order of the calls in Visit is therefore the layout: a call
 * moved, added or removed shifts what is read into the fields behind it, and a member without a
 * call keeps its default.
 */
#pragma once
// The records of "leveldata.bin" (piece types and levels) and "gamedata.bin"
// (achievements, equipment, help, items, blueprints, settings, shapes, the
// name tables and the initial players), in file order (see RecordIO.h).
// Fields without a comment are carried for the Parts of the game that read
// them; sections nothing reads are still read past field by field.

#include <cstdint>
#include <vector>

#include "engine/core/base/StringT.h"
#include "game/core/framework/RecordIO.h"
#include "game/core/profile/PlayerProfile.h"

using TarnEngine::AString;

struct SDataPoint {
    float x = 0;
    float y = 0;
    template <class V>
    void Visit(V& v) {
        // The Skip call belongs to the layout too and has to stay ahead of x and y. Records that
        // hold a point get it through the point's own Visit.
        v.Skip();
        v(u"x", x);
        v(u"y", y);
    }
};

struct SCellRef {
    // Column and row are 0 by default, so the numbers alone cannot tell cell (0, 0) from a
    // reference that was not filled in; this flag can.
    bool set = false;
    int32_t column = 0;
    int32_t row = 0;
    template <class V>
    void Visit(V& v) {
        v(u"set", set);
        v(u"column", column);
        v(u"row", row);
    }
};

// The same record serves lookups both ways: NamesById files it under id, IdsByName under name.
struct SIdName {
    int32_t id = 0;
    WString name;
    template <class V>
    void Visit(V& v) {
        v(u"id", id);
        v(u"name", name);
    }
};

struct SFloatPair {
    float a = 0;
    float b = 0;
    template <class V>
    void Visit(V& v) {
        v(u"a", a);
        v(u"b", b);
    }
};

// A value followed by a point.
struct SCountedValue {
    float value = 0;
    SDataPoint point;
    template <class V>
    void Visit(V& v) {
        v(u"value", value);
        v(u"point", point);
    }
};

// Wraps a list in a record so that lists can be nested: SShapeRing holds a vector of these, and
// one of SPointList for its outlines.
struct SIntList {
    std::vector<int32_t> values;
    template <class V>
    void Visit(V& v) {
        v(u"values", values);
    }
};

struct SPointList {
    std::vector<SDataPoint> points;
    template <class V>
    void Visit(V& v) {
        v(u"points", points);
    }
};

// --- leveldata.bin ---

struct SPieceType {
    // One record type serves backgrounds, tiles, chips, objects and the extra table, and several
    // fields change meaning with the table. Check which table a record came from before using such
    // a field.
    std::vector<int32_t> attributes;  // attribute codes of every piece of the type
    WString movie;                    // definition of the piece's movie; empty: none
    WString altMovie;                 // tiles: base name of the edge movies
    float kindValue = 0;              // tiles: initial hit count
    int32_t value1 = 0;               // objects: the id panel slots list the item under
    int32_t value2 = 0;               // tiles: category (4 hides a power-up, 1 may cover a bonus item)
    WString label;                    // tiles: destroy movie; objects: removal effect
    int32_t value3 = 0;
    bool flag = false;
    WString label2;    // tiles: destroy particle effect
    int32_t value4 = 0;  // objects: the power-up type the object stands for
    float floatValue = 0;  // what a collected piece yields
    int32_t value5 = 0;    // resource kind (1 red .. 5 brown, 6 coin), or key and lock number
    SCellRef cellRef;
    template <class V>
    void Visit(V& v) {
        v(u"attributes", attributes);
        v(u"movie", movie);
        v(u"altMovie", altMovie);
        v(u"kindValue", kindValue);
        v(u"value1", value1);
        v(u"value2", value2);
        v(u"label", label);
        v(u"value3", value3);
        v(u"flag", flag);
        v(u"label2", label2);
        v(u"value4", value4);
        v(u"floatValue", floatValue);
        v(u"value5", value5);
        v(u"cellRef", cellRef);
    }
};

struct SLevelCell {
    // Unsigned 16-bit codes: 0 to 65535, never negative. GetTileType takes the code widened to
    // int32_t and gives an empty record for one past its table.
    uint16_t tileCode = 0;
    uint16_t objectCode = 0;
    template <class V>
    void Visit(V& v) {
        v(u"tileCode", tileCode);
        v(u"objectCode", objectCode);
    }
};

struct SBoardObject {
    std::vector<int32_t> attributes;  // added to the type's own
    SCellRef topLeft;
    int32_t typeIndex = 0;  // into objectTypes
    bool flag = false;
    SDataPoint position;
    float rotation = 0;  // quarter turns
    float scale = 0;
    // A cell reference used as an extent: an object 2 cells wide and 3 high has column 2 and row
    // 3.
    SCellRef size;  // width and height in cells (column, row)
    template <class V>
    void Visit(V& v) {
        v(u"attributes", attributes);
        v(u"topLeft", topLeft);
        v(u"typeIndex", typeIndex);
        v(u"flag", flag);
        v(u"position", position);
        v(u"rotation", rotation);
        v(u"scale", scale);
        v(u"size", size);
    }
};

// Stage kinds: 1 to 10 quest stages (also the equipment id they advance), 12
// journal stages, 13 stages that open a power-up panel slot.
inline constexpr int32_t kFirstQuestKind = 1;
// Inclusive: kind 10 still counts as a quest, kind 11 belongs to no group here.
inline constexpr int32_t kLastQuestKind = 10;
inline constexpr int32_t kJournalKind = 12;
// The number is also the equipment id rewarded. BuildStageLists files no stage of this kind in a
// list.
inline constexpr int32_t kPanelSlotKind = 13;

// FindLevel looks a level up by its name, such as Stage2_5; the stages of a chapter must be
// numbered without gaps for BuildStageLists to reach them.
struct SLevelRecord {
    std::vector<int32_t> intList1;
    std::vector<SLevelCell> cells;  // rows x columns, row by row
    std::vector<SBoardObject> objects;
    int32_t value1 = 0;  // 1 switches the level's vines off
    float floatValue1 = 0;
    int32_t value2 = 0;
    float rowStep = 0;
    bool flag = false;
    float columnStep = 0;
    AString script;
    int32_t stageIndex = 0;  // position in the profile's progress tables
    int32_t stageKind = 0;
    int32_t value3 = 0;  // the environment index; read it through EnvironmentIndex
    int32_t value4 = 0;  // level number within the stage
    float floatValue2 = 0;  // time limit in seconds
    WString name;
    int32_t value5 = 0;  // 47: a special level
    SDataPoint pointValue;
    std::vector<int32_t> values;
    float cellWidth = 0;
    float cellHeight = 0;
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t value6 = 0;
    template <class V>
    void Visit(V& v) {
        v(u"intList1", intList1);
        // The rows and columns are visited much later than the cells, so the cell count cannot be
        // compared with them at this point; GetLevelCell tests the index on each lookup instead.
        v(u"cells", cells);
        v(u"objects", objects);
        v(u"value1", value1);
        v(u"floatValue1", floatValue1);
        v(u"value2", value2);
        v(u"rowStep", rowStep);
        v(u"flag", flag);
        v(u"columnStep", columnStep);
        v(u"script", script);
        v(u"stageIndex", stageIndex);
        v(u"stageKind", stageKind);
        // The label differs from the member name; a visitor that goes by labels meets value3 as
        // environment.
        v(u"environment", value3);
        v(u"value4", value4);
        v(u"floatValue2", floatValue2);
        // The key of SLevelData::levels comes late in the record, so the fields before it have
        // been read by the time the level can be filed.
        v(u"name", name);
        v(u"value5", value5);
        v(u"pointValue", pointValue);
        v(u"values", values);
        v(u"cellWidth", cellWidth);
        v(u"cellHeight", cellHeight);
        v(u"rows", rows);
        v(u"columns", columns);
        v(u"value6", value6);
    }
};

struct SCodeEntry {
    int32_t first = 0;
    int32_t second = 0;
    AString text;
    template <class V>
    void Visit(V& v) {
        v(u"first", first);
        v(u"second", second);
        v(u"text", text);
    }
};

struct SLevelData {
    std::vector<SPieceType> backgroundTypes;
    // The position is the code: code 7 means the eighth entry. Sorting or dropping entries would
    // change what the stored levels refer to.
    std::vector<SPieceType> tileTypes;  // by tile code
    std::vector<SPieceType> chipTypes;  // by chip kind
    KV::KeyedMap<WString, SLevelRecord, &SLevelRecord::name> levels;
    std::vector<SPieceType> objectTypes;  // by a board object's typeIndex
    std::vector<SPieceType> extraTypes;
    std::vector<SCodeEntry> codes;
    WString startStage;  // a stage started at once when the command line names none
    template <class V>
    void Visit(V& v) {
        v(u"backgroundTypes", backgroundTypes);
        v(u"tileTypes", tileTypes);
        v(u"chipTypes", chipTypes);
        v(u"levels", levels);
        // Board objects name these types by index, yet the levels are read first, so an index
        // cannot be checked while its level is read.
        v(u"objectTypes", objectTypes);
        v(u"extraTypes", extraTypes);
        v(u"codes", codes);
        // Read last, so a file cut short leaves it empty, and without a stage from the command
        // line MakeLevelInfo falls back on the player's own position.
        v(u"startStage", startStage);
    }
};

// --- gamedata.bin ---

struct SAchievementDef {
    // The entry at the current level is the value for the next one: at level 1, thresholds[1] has
    // to be reached for level 2. CheckAchievement also stops at the end of a shorter list.
    std::vector<float> thresholds;  // counter values for levels 1, 2 and 3
    int32_t id = 0;
    int32_t counterId = 0;  // in variableIds
    template <class V>
    void Visit(V& v) {
        v(u"thresholds", thresholds);
        v(u"id", id);
        v(u"counterId", counterId);
    }
};

struct SNamedFlag {
    WString name;
    bool flag = false;
    template <class V>
    void Visit(V& v) {
        v(u"name", name);
        v(u"flag", flag);
    }
};

struct SPathEntry {
    float value = 0;
    int32_t id = 0;
    AString text;
    template <class V>
    void Visit(V& v) {
        v(u"value", value);
        v(u"id", id);
        v(u"text", text);
    }
};

struct SPathSet {
    std::vector<SPathEntry> entries;
    std::vector<SCountedValue> curvesA;
    std::vector<SFloatPair> pairsA;
    std::vector<SFloatPair> pairsB;
    std::vector<SCountedValue> curvesB;
    AString name;
    float value = 0;
    template <class V>
    void Visit(V& v) {
        v(u"entries", entries);
        v(u"curvesA", curvesA);
        v(u"pairsA", pairsA);
        v(u"pairsB", pairsB);
        // The second curve list is separated from the first by both pair lists; the two have the
        // same type, so swapping them would compile and fill the wrong members.
        v(u"curvesB", curvesB);
        v(u"name", name);
        v(u"value", value);
    }
};

// One list per equipment level, levels 1 to 4.
struct SEquipmentDef {
    // The lists run in parallel, indexed by level minus 1: the costs of level 3 are at index 2.
    // Nothing here makes a list hold four values, so test its size before indexing.
    std::vector<float> discountMax;
    std::vector<float> blueCost;
    std::vector<float> coinsMax;
    std::vector<float> coinsMin;
    std::vector<float> greenCost;
    std::vector<float> redCost;
    std::vector<float> yellowCost;
    std::vector<float> var1Values;
    std::vector<float> var2Values;
    int32_t id = 0;
    int32_t var1Id = 0;  // in variableIds: what var1Values mean
    int32_t var2Id = 0;
    template <class V>
    void Visit(V& v) {
        v(u"discountMax", discountMax);
        v(u"blueCost", blueCost);
        // The maximum is read before the minimum; both are float lists, so the compiler would not
        // notice a swap.
        v(u"coinsMax", coinsMax);
        v(u"coinsMin", coinsMin);
        v(u"greenCost", greenCost);
        v(u"redCost", redCost);
        v(u"yellowCost", yellowCost);
        v(u"var1Values", var1Values);
        v(u"var2Values", var2Values);
        v(u"id", id);
        v(u"var1Id", var1Id);
        v(u"var2Id", var2Id);
    }
};

struct SShapeRing {
    std::vector<SIntList> values;
    std::vector<SPointList> outlines;
    int32_t first = 0;
    float second = 0;
    int32_t third = 0;
    template <class V>
    void Visit(V& v) {
        v(u"values", values);
        v(u"outlines", outlines);
        v(u"first", first);
        v(u"second", second);
        v(u"third", third);
    }
};

// Unlike SShape, which is one list of points, a set nests three deep: rings, outlines, points.
struct SShapeSet {
    std::vector<SShapeRing> rings;
    AString name;
    template <class V>
    void Visit(V& v) {
        v(u"rings", rings);
        v(u"name", name);
    }
};

struct SHelpStep {
    bool shown = false;
    int32_t value = 0;
    WString text;
    SDataPoint from;
    int32_t a = 0;
    SDataPoint to;
    int32_t b = 0;
    template <class V>
    void Visit(V& v) {
        v(u"shown", shown);
        v(u"value", value);
        v(u"text", text);
        v(u"from", from);
        v(u"a", a);
        v(u"to", to);
        v(u"b", b);
    }
};

struct SHelpRange {
    int32_t first = 0, second = 0, third = 0, fourth = 0;
    template <class V>
    void Visit(V& v) {
        v(u"first", first);
        v(u"second", second);
        v(u"third", third);
        v(u"fourth", fourth);
    }
};

struct SHelpMark {
    int32_t first = 0;
    SDataPoint point;
    int32_t second = 0;
    float value = 0;
    template <class V>
    void Visit(V& v) {
        v(u"first", first);
        v(u"point", point);
        v(u"second", second);
        v(u"value", value);
    }
};

// SGameData::helpSteps keeps these in a plain list although they have a name, so their order is
// kept and a name can occur twice; a search by name has to allow for that.
struct SHelpDef {
    std::vector<SHelpStep> steps;
    std::vector<SHelpRange> ranges;
    WString name;
    std::vector<SHelpMark> marks;
    int32_t value1 = 0;
    bool flag1 = false;
    int32_t value2 = 0;
    int32_t value3 = 0;
    AString script;
    int32_t value4 = 0;
    bool flag2 = false;
    int32_t value5 = 0;
    bool flag3 = false;
    SDataPoint position;
    int32_t value6 = 0;
    float delay = 0;
    int32_t value7 = 0;
    template <class V>
    void Visit(V& v) {
        v(u"steps", steps);
        v(u"ranges", ranges);
        v(u"name", name);
        v(u"marks", marks);
        // Integers and flags are mixed from here on and their numbering counts each type by
        // itself, so go by the order of the calls, not by the numbers.
        v(u"value1", value1);
        v(u"flag1", flag1);
        v(u"value2", value2);
        v(u"value3", value3);
        v(u"script", script);
        v(u"value4", value4);
        v(u"flag2", flag2);
        v(u"value5", value5);
        v(u"flag3", flag3);
        v(u"position", position);
        v(u"value6", value6);
        v(u"delay", delay);
        v(u"value7", value7);
    }
};

// A swap takes six values: flag, column and row of the first cell, then the same for the second.
struct SBlueprintMove {
    SCellRef from;
    SCellRef to;
    template <class V>
    void Visit(V& v) {
        v(u"from", from);
        v(u"to", to);
    }
};

struct SBlueprint {
    std::vector<SBlueprintMove> moves;  // the stored solution's swaps in order
    // Also the key of SGameData::blueprints, so the name that finds a level finds its solution if
    // one is stored.
    WString name;                        // its stage
    template <class V>
    void Visit(V& v) {
        v(u"moves", moves);
        v(u"name", name);
    }
};

struct SItemPart {
    int32_t first = 0, second = 0, third = 0, fourth = 0, fifth = 0;
    template <class V>
    void Visit(V& v) {
        v(u"first", first);
        v(u"second", second);
        v(u"third", third);
        v(u"fourth", fourth);
        v(u"fifth", fifth);
    }
};

struct SItemDef {
    int32_t value1 = 0;
    int32_t value2 = 0;
    std::vector<SItemPart> parts;
    WString title;
    bool flag1 = false;
    WString movie;
    int32_t value3 = 0;
    bool flag2 = false;
    int32_t id = 0;
    template <class V>
    void Visit(V& v) {
        v(u"value1", value1);
        v(u"value2", value2);
        v(u"parts", parts);
        v(u"title", title);
        v(u"flag1", flag1);
        v(u"movie", movie);
        v(u"value3", value3);
        v(u"flag2", flag2);
        v(u"id", id);
    }
};

// Not interchangeable with SNamedFlag: here the flag comes before the name and a value follows.
struct SFlagName {
    bool flag = false;
    WString name;
    int32_t value = 0;
    template <class V>
    void Visit(V& v) {
        v(u"flag", flag);
        v(u"name", name);
        v(u"value", value);
    }
};

struct SEventCue {
    WString name;
    int32_t first = 0;
    int32_t second = 0;
    float value = 0;
    template <class V>
    void Visit(V& v) {
        v(u"name", name);
        v(u"first", first);
        v(u"second", second);
        v(u"value", value);
    }
};

struct SEventLink {
    WString from;
    WString to;
    int32_t value = 0;
    template <class V>
    void Visit(V& v) {
        v(u"from", from);
        v(u"to", to);
        v(u"value", value);
    }
};

struct SEventCall {
    WString target;
    WString action;
    int32_t first = 0, second = 0, third = 0;
    template <class V>
    void Visit(V& v) {
        v(u"target", target);
        v(u"action", action);
        v(u"first", first);
        v(u"second", second);
        v(u"third", third);
    }
};

struct SEventEntry {
    std::vector<SEventCue> cues;
    std::vector<SEventLink> links;
    int32_t first = 0;
    // A single cue of the same type as those in cues; it is part of the entry even when that list
    // is empty.
    SEventCue cue;
    WString text;
    int32_t second = 0;
    SEventCall call;
    int32_t third = 0;
    int32_t fourth = 0;
    template <class V>
    void Visit(V& v) {
        v(u"cues", cues);
        v(u"links", links);
        v(u"first", first);
        v(u"cue", cue);
        v(u"text", text);
        v(u"second", second);
        v(u"call", call);
        v(u"third", third);
        v(u"fourth", fourth);
    }
};

struct SEventSet {
    std::vector<SEventEntry> entries;
    int32_t id = 0;
    template <class V>
    void Visit(V& v) {
        v(u"entries", entries);
        v(u"id", id);
    }
};

struct SSetting {
    int32_t id = 0;
    // A float even where a whole number is meant: MakeLevelInfo truncates it to a room number.
    // NumberedSetting gives 0 for a missing id, so a stored 0 looks the same as no setting.
    float value = 0;
    template <class V>
    void Visit(V& v) {
        v(u"id", id);
        v(u"value", value);
    }
};

struct SShape {
    std::vector<SDataPoint> points;
    AString name;
    template <class V>
    void Visit(V& v) {
        v(u"points", points);
        v(u"name", name);
    }
};

using NamesById = KV::KeyedMap<int32_t, SIdName, &SIdName::id>;
using IdsByName = KV::KeyedMap<WString, SIdName, &SIdName::name>;

// Achievements and power-ups each have two tables, one per direction. Both are read from the file
// and nothing here derives one from the other, so a change to one has to be made in both.
struct SNameTables {
    NamesById achievementNames;
    IdsByName achievementIds;
    NamesById powerUpNames;  // power-up and equipment ids
    IdsByName powerUpIds;
    NamesById fifthTable;
    NamesById sixthTable;
    IdsByName settingIds;
    NamesById eighthTable;
    // Filed by name, while SAchievementDef::counterId and the var ids of SEquipmentDef hold
    // numbers; going from a number to its name means walking the table.
    IdsByName variableIds;  // counters and variables
    template <class V>
    void Visit(V& v) {
        v(u"achievementNames", achievementNames);
        v(u"achievementIds", achievementIds);
        v(u"powerUpNames", powerUpNames);
        v(u"powerUpIds", powerUpIds);
        v(u"fifthTable", fifthTable);
        v(u"sixthTable", sixthTable);
        v(u"settingIds", settingIds);
        v(u"eighthTable", eighthTable);
        v(u"variableIds", variableIds);
    }
};

struct SGameData {
    // The key is the member named in the last template argument, so a record added in code needs
    // that member to agree with the key it is filed under.
    KV::KeyedMap<int32_t, SAchievementDef, &SAchievementDef::id> achievements;
    std::vector<SNamedFlag> flagList;
    KV::KeyedMap<AString, SPathSet, &SPathSet::name> pathTable;
    KV::KeyedMap<int32_t, SEquipmentDef, &SEquipmentDef::id> equipment;
    KV::KeyedMap<AString, SShapeSet, &SShapeSet::name> shapeTable;
    std::vector<SHelpDef> helpSteps;
    KV::KeyedMap<WString, SBlueprint, &SBlueprint::name> blueprints;
    KV::KeyedMap<int32_t, SItemDef, &SItemDef::id> items;
    std::vector<SFlagName> flagNames;
    KV::KeyedMap<int32_t, SEventSet, &SEventSet::id> eventTable;
    KV::KeyedMap<int32_t, SSetting, &SSetting::id> settings;
    KV::KeyedMap<AString, SShape, &SShape::name> shapes;
    SNameTables names;
    // Read last, so a fault in an earlier section leaves it empty; LoadGameData still hands it to
    // the game-data object.
    SProfileList initialProfiles;
    template <class V>
    void Visit(V& v) {
        v(u"achievements", achievements);
        v(u"flagList", flagList);
        v(u"pathTable", pathTable);
        v(u"equipment", equipment);
        v(u"shapeTable", shapeTable);
        v(u"helpSteps", helpSteps);
        v(u"blueprints", blueprints);
        v(u"items", items);
        v(u"flagNames", flagNames);
        v(u"eventTable", eventTable);
        v(u"settings", settings);
        v(u"shapes", shapes);
        v(u"names", names);
        v(u"initialProfiles", initialProfiles);
    }
};
