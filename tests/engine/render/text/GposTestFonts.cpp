/*
 * Assembles big-endian OpenType bytes from the inside out: pair subtables go into lookups,
 * GposTable joins these with scripts and features, and OtfWithGpos puts a file header in front. An
 * offset is usually written as 0 and patched once its target's position is known. Indices, counts
 * and field numbers are written as given, without checks, which lets tests build fonts with
 * dangling references.
 */
#include "engine/render/text/GposTestFonts.h"

#include <map>

namespace TarnEngine::Testing {

namespace {

class Writer {
public:
    // Keeps the low 16 bits, so sizes and offsets passed here must stay below 65536.
    void U16(uint32_t value) {
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        bytes.push_back(static_cast<uint8_t>(value));
    }
    void U32(uint32_t value) {
        U16(value >> 16);
        U16(value & 0xFFFF);
    }
    void Tag(const std::string& tag) {
        for (size_t i = 0; i < 4; ++i) bytes.push_back(i < tag.size() ? static_cast<uint8_t>(tag[i]) : ' ');
    }
    void Append(const GposBytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    // Writes the value at a position written earlier as a placeholder.
    void Patch16(size_t at, uint32_t value) {
        bytes[at] = static_cast<uint8_t>(value >> 8);
        bytes[at + 1] = static_cast<uint8_t>(value);
    }
    size_t Size() const { return bytes.size(); }

    GposBytes bytes;
};

// Records of 16-bit offsets to blobs laid out after the records, relative to base.
void WriteBlobs(Writer& out, size_t base, size_t recordsAt, const std::vector<GposBytes>& blobs, size_t stride) {
    for (size_t i = 0; i < blobs.size(); ++i) {
        // The offset has to be taken before the append, while the end of the output is still where
        // the blob will start.
        out.Patch16(recordsAt + i * stride, static_cast<uint32_t>(out.Size() - base));
        out.Append(blobs[i]);
    }
}

// The leading words are the reserved lookup order and 0xFFFF for no required feature; the indices
// point into the feature list.
GposBytes LangSys(const std::vector<uint16_t>& features) {
    Writer out;
    out.U16(0);
    out.U16(0xFFFF);
    out.U16(static_cast<uint32_t>(features.size()));
    for (uint16_t feature : features) out.U16(feature);
    return out.bytes;
}

}  // namespace

// The map groups the pairs by first glyph in ascending order, as a coverage table needs, and
// position i in the coverage selects pair set i. Partners within a set keep the caller's order, so
// they should be passed ascending. For first glyphs 10 and 11 the set offsets sit at bytes 10 and
// 12, and the first set starts at 14.
GposBytes PairPosFormat1(uint16_t valueFormat1, uint16_t valueFormat2, const std::vector<GposPair>& pairs) {
    std::map<uint16_t, std::vector<const GposPair*>> sets;
    for (const GposPair& pair : pairs) sets[pair.first].push_back(&pair);
    Writer out;
    out.U16(1);
    const size_t coverageAt = out.Size();
    out.U16(0);
    out.U16(valueFormat1);
    out.U16(valueFormat2);
    out.U16(static_cast<uint32_t>(sets.size()));
    const size_t setsAt = out.Size();
    for (size_t i = 0; i < sets.size(); ++i) out.U16(0);
    size_t index = 0;
    for (const auto& [first, members] : sets) {
        out.Patch16(setsAt + 2 * index++, static_cast<uint32_t>(out.Size()));
        out.U16(static_cast<uint32_t>(members.size()));
        for (const GposPair* pair : members) {
            out.U16(pair->second);
            // Must supply one field per bit set in the value format; the record's own format
            // member is not consulted.
            for (int16_t field : pair->value1.fields) out.U16(static_cast<uint16_t>(field));
            for (int16_t field : pair->value2.fields) out.U16(static_cast<uint16_t>(field));
        }
    }
    out.Patch16(coverageAt, static_cast<uint32_t>(out.Size()));
    out.U16(1);
    out.U16(static_cast<uint32_t>(sets.size()));
    for (const auto& [first, members] : sets) out.U16(first);
    return out.bytes;
}

GposBytes PairPosFormat2(uint16_t coveredFirst, uint16_t coveredLast, const std::vector<GposClassRange>& class1,
                         const std::vector<GposClassRange>& class2, uint16_t class1Count, uint16_t class2Count,
                         const std::vector<int16_t>& xAdvances) {
    Writer out;
    out.U16(2);
    const size_t offsetsAt = out.Size();
    out.U16(0);       // coverage
    out.U16(0x0004);  // XAdvance of the first glyph
    out.U16(0);
    out.U16(0);  // class definition 1
    out.U16(0);  // class definition 2
    out.U16(class1Count);
    out.U16(class2Count);
    // Row by row: the record for classes (c1, c2) is at c1 * class2Count + c2, so class1Count *
    // class2Count values are expected.
    for (int16_t advance : xAdvances) out.U16(static_cast<uint16_t>(advance));
    out.Patch16(offsetsAt, static_cast<uint32_t>(out.Size()));
    out.U16(2);
    out.U16(1);
    out.U16(coveredFirst);
    out.U16(coveredLast);
    out.U16(0);
    for (size_t which = 0; which < 2; ++which) {
        const auto& ranges = which == 0 ? class1 : class2;
        // offsetsAt is 2 and the coverage offset and two value formats take six bytes, so the
        // class definition offsets are at 8 and 10.
        out.Patch16(offsetsAt + 6 + 2 * which, static_cast<uint32_t>(out.Size()));
        out.U16(2);
        out.U16(static_cast<uint32_t>(ranges.size()));
        for (const GposClassRange& range : ranges) {
            out.U16(range.start);
            out.U16(range.end);
            out.U16(range.value);
        }
    }
    return out.bytes;
}

GposBytes GposTable(const std::vector<GposScript>& scripts, const std::vector<GposFeature>& features,
                    const std::vector<GposLookup>& lookups) {
    Writer out;
    out.U32(0x00010000);
    out.U16(0);
    out.U16(0);
    out.U16(0);

    out.Patch16(4, static_cast<uint32_t>(out.Size()));
    const size_t scriptList = out.Size();
    out.U16(static_cast<uint32_t>(scripts.size()));
    for (const GposScript& script : scripts) {
        out.Tag(script.tag);
        out.U16(0);
    }
    std::vector<GposBytes> scriptBlobs;
    for (const GposScript& script : scripts) {
        Writer blob;
        // The script table's header is two words, so the language system behind it starts at 4. An
        // offset of 0 means there is none.
        blob.U16(script.defaultFeatures ? 4 : 0);
        blob.U16(0);
        if (script.defaultFeatures) blob.Append(LangSys(*script.defaultFeatures));
        scriptBlobs.push_back(blob.bytes);
    }
    // The first offset lies 6 bytes into the list, after the 2-byte count and a 4-byte tag; a
    // record is also 6 bytes long.
    WriteBlobs(out, scriptList, scriptList + 6, scriptBlobs, 6);

    out.Patch16(6, static_cast<uint32_t>(out.Size()));
    const size_t featureList = out.Size();
    out.U16(static_cast<uint32_t>(features.size()));
    for (const GposFeature& feature : features) {
        out.Tag(feature.tag);
        out.U16(0);
    }
    std::vector<GposBytes> featureBlobs;
    for (const GposFeature& feature : features) {
        Writer blob;
        blob.U16(0);
        blob.U16(static_cast<uint32_t>(feature.lookups.size()));
        for (uint16_t lookup : feature.lookups) blob.U16(lookup);
        featureBlobs.push_back(blob.bytes);
    }
    WriteBlobs(out, featureList, featureList + 6, featureBlobs, 6);

    out.Patch16(8, static_cast<uint32_t>(out.Size()));
    const size_t lookupList = out.Size();
    out.U16(static_cast<uint32_t>(lookups.size()));
    for (size_t i = 0; i < lookups.size(); ++i) out.U16(0);
    std::vector<GposBytes> lookupBlobs;
    for (const GposLookup& lookup : lookups) {
        Writer blob;
        blob.U16(lookup.type);
        blob.U16(0);
        blob.U16(static_cast<uint32_t>(lookup.subTables.size()));
        const size_t offsets = blob.Size();
        for (size_t i = 0; i < lookup.subTables.size(); ++i) blob.U16(0);
        // Subtable offsets count from the start of their lookup, hence base 0 within the blob.
        WriteBlobs(blob, 0, offsets, lookup.subTables, 2);
        lookupBlobs.push_back(blob.bytes);
    }
    WriteBlobs(out, lookupList, lookupList + 2, lookupBlobs, 2);
    return out.bytes;
}

GposBytes OtfWithGpos(const GposBytes& gpos, uint32_t version) {
    Writer out;
    out.U32(version);
    out.U16(1);
    out.U16(16);
    out.U16(0);
    out.U16(0);
    out.Tag("GPOS");
    out.U32(0);
    // The 12-byte file header and one 16-byte table record put the table at 28. The checksum
    // before it stays 0.
    out.U32(28);
    out.U32(static_cast<uint32_t>(gpos.size()));
    out.Append(gpos);
    return out.bytes;
}

GposBytes KerningFont(const std::vector<GposBytes>& subTables) {
    return OtfWithGpos(GposTable({{"latn", std::vector<uint16_t>{0}}}, {{"kern", {0}}}, {{2, subTables}}));
}

}  // namespace TarnEngine::Testing
