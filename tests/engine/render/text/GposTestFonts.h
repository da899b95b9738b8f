#pragma once
// Builds small CFF-flavoured OpenType files holding only a GPOS table, for
// the kerning tests and the seed corpus of the GPOS fuzz target.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TarnEngine::Testing {

using GposBytes = std::vector<uint8_t>;

// A value record in value-format field order.
struct GposValues {
    uint16_t format = 0;
    std::vector<int16_t> fields;
};

struct GposPair {
    uint16_t first = 0;
    uint16_t second = 0;
    GposValues value1;
    GposValues value2;
};

// Format 1: explicit pairs (sorted by first glyph here).
GposBytes PairPosFormat1(uint16_t valueFormat1, uint16_t valueFormat2, const std::vector<GposPair>& pairs);

// Format 2: first glyphs covered by one range, classes by glyph ranges,
// records [class 1][class 2] of XAdvance on the first glyph only.
struct GposClassRange {
    uint16_t start = 0;
    uint16_t end = 0;
    uint16_t value = 0;
};
GposBytes PairPosFormat2(uint16_t coveredFirst, uint16_t coveredLast, const std::vector<GposClassRange>& class1,
                         const std::vector<GposClassRange>& class2, uint16_t class1Count, uint16_t class2Count,
                         const std::vector<int16_t>& xAdvances);

struct GposScript {
    std::string tag;
    std::optional<std::vector<uint16_t>> defaultFeatures;  // none: no default language system
};
struct GposFeature {
    std::string tag;
    std::vector<uint16_t> lookups;
};
struct GposLookup {
    uint16_t type = 2;
    std::vector<GposBytes> subTables;
};

GposBytes GposTable(const std::vector<GposScript>& scripts, const std::vector<GposFeature>& features,
                    const std::vector<GposLookup>& lookups);

// An 'OTTO' file (or another version) with the one GPOS table.
GposBytes OtfWithGpos(const GposBytes& gpos, uint32_t version = 0x4F54544F);

// The usual case: one 'latn' script whose default language system lists a
// 'kern' feature of one pair-adjustment lookup with these subtables.
GposBytes KerningFont(const std::vector<GposBytes>& subTables);

}  // namespace TarnEngine::Testing
