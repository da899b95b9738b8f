#pragma once
// The pair-kerning part of an OpenType font's GPOS table, read by the engine
// itself for CFF-flavoured fonts whose faces report no kerning of their own.
// Only the first lookup of the 'kern' feature of the 'latn' script's default
// language system (or of the first script) is consulted; its pair-adjustment
// subtables (formats 1 and 2) answer the adjustment of a glyph pair.
//
// Parsing never throws and reports nothing: a file that is not 'OTTO', lacks
// GPOS or has a malformed GPOS yields a font that reports no pairs, and a
// malformed subtable only silences itself. Every count read from the file is
// checked against the bytes that remain before anything is allocated, and
// one parse stores at most kMaxGposEntries values in all.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace TarnEngine {

inline constexpr size_t kMaxGposEntries = size_t{1} << 20;

// A value record as kept: fields the value format leaves out are 0.
struct OtfValueRecord {
    int16_t xPlacement = 0;
    int16_t yPlacement = 0;
    int16_t xAdvance = 0;
    int16_t yAdvance = 0;
    bool operator==(const OtfValueRecord&) const = default;
};

class IOtfGposTable {
public:
    virtual ~IOtfGposTable() = default;
    // The summed adjustments of every subtable of the selected lookup that
    // has the pair; false when none has it. Null outputs are not written.
    virtual bool GetPairAdjustment(uint32_t first, uint32_t second, OtfValueRecord* value1,
                                   OtfValueRecord* value2) const = 0;
};

class IOtfFont {
public:
    virtual ~IOtfFont() = default;
    virtual IOtfGposTable* GetGpos() = 0;
};

// Bounds-checked big-endian reads over a font file's bytes; a read past the
// end fails and leaves the position.
class OtfReader {
public:
    OtfReader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    bool Seek(size_t position);
    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_size - m_position; }
    bool U16(uint16_t& out);
    bool S16(int16_t& out);
    bool U32(uint32_t& out);
    // count items of itemSize bytes fit in what remains.
    bool Fits(size_t count, size_t itemSize) const { return itemSize == 0 || count <= Remaining() / itemSize; }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_position = 0;
};

// How many more values one parse may store.
class OtfBudget {
public:
    explicit OtfBudget(size_t limit = kMaxGposEntries) : m_left(limit) {}
    // Takes count entries; false (taking nothing) when they are not left.
    bool Take(size_t count);

private:
    size_t m_left;
};

namespace SOtfLookupList {

class ICoverageTable {
public:
    virtual ~ICoverageTable() = default;
    virtual bool Read(OtfReader& reader, OtfBudget& budget) = 0;
    virtual uint32_t GetCount() const = 0;
    // The glyph at the coverage index.
    virtual uint32_t GetGlyph(uint32_t index) const = 0;
    virtual bool Contains(uint32_t glyph) const = 0;
};

class CCoverageTableFormat1 : public ICoverageTable {
public:
    bool Read(OtfReader& reader, OtfBudget& budget) override;
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_glyphs.size()); }
    uint32_t GetGlyph(uint32_t index) const override;
    bool Contains(uint32_t glyph) const override;

private:
    std::vector<uint16_t> m_glyphs;
};

class CCoverageTableFormat2 : public ICoverageTable {
public:
    bool Read(OtfReader& reader, OtfBudget& budget) override;
    uint32_t GetCount() const override { return m_count; }
    uint32_t GetGlyph(uint32_t index) const override;
    bool Contains(uint32_t glyph) const override;

private:
    struct Range {
        uint16_t start = 0;
        uint16_t end = 0;
        uint16_t startIndex = 0;
    };
    std::vector<Range> m_ranges;
    uint32_t m_count = 0;
};

class IClassDefTable {
public:
    virtual ~IClassDefTable() = default;
    virtual bool Read(OtfReader& reader, OtfBudget& budget) = 0;
    virtual uint32_t GetClass(uint32_t glyph) const = 0;
};

class CClassDefTableFormat1 : public IClassDefTable {
public:
    bool Read(OtfReader& reader, OtfBudget& budget) override;
    uint32_t GetClass(uint32_t glyph) const override;

private:
    uint16_t m_start = 0;
    std::vector<uint16_t> m_classes;
};

class CClassDefTableFormat2 : public IClassDefTable {
public:
    bool Read(OtfReader& reader, OtfBudget& budget) override;
    uint32_t GetClass(uint32_t glyph) const override;

private:
    struct Range {
        uint16_t start = 0;
        uint16_t end = 0;
        uint16_t value = 0;
    };
    std::vector<Range> m_ranges;
};

class ISubTable {
public:
    virtual ~ISubTable() = default;
};

class IPairPosSubTable : public ISubTable {
public:
    // Reads the subtable that begins at the reader's position.
    virtual bool Read(OtfReader& reader, OtfBudget& budget) = 0;
    // The pair's value records; false when the subtable has no adjustment
    // for it (all of YPlacement, XAdvance and YAdvance 0 counts as none).
    virtual bool GetPairValue(uint32_t first, uint32_t second, OtfValueRecord& value1,
                              OtfValueRecord& value2) const = 0;
};

class CPairPosSubTableFormat1 : public IPairPosSubTable {
public:
    bool Read(OtfReader& reader, OtfBudget& budget) override;
    bool GetPairValue(uint32_t first, uint32_t second, OtfValueRecord& value1,
                      OtfValueRecord& value2) const override;

private:
    std::map<uint16_t, std::map<uint16_t, std::pair<OtfValueRecord, OtfValueRecord>>> m_pairs;
    bool m_valid = false;
};

class CPairPosSubTableFormat2 : public IPairPosSubTable {
public:
    bool Read(OtfReader& reader, OtfBudget& budget) override;
    bool GetPairValue(uint32_t first, uint32_t second, OtfValueRecord& value1,
                      OtfValueRecord& value2) const override;

private:
    std::unique_ptr<ICoverageTable> m_coverage;
    std::unique_ptr<IClassDefTable> m_classDef1;
    std::unique_ptr<IClassDefTable> m_classDef2;
    uint16_t m_class1Count = 0;
    uint16_t m_class2Count = 0;
    std::vector<std::pair<OtfValueRecord, OtfValueRecord>> m_records;  // [class 1][class 2]
    bool m_valid = false;
};

}  // namespace SOtfLookupList

// The parts of a GPOS table as read.
struct OtfLangSys {
    uint16_t lookupOrder = 0;
    uint16_t requiredFeature = 0;
    std::vector<uint16_t> featureIndices;
};
struct OtfScript {
    bool hasDefault = false;
    OtfLangSys defaultLangSys;
    std::vector<std::pair<uint32_t, OtfLangSys>> langSys;
};
struct OtfFeature {
    uint16_t paramsOffset = 0;
    std::vector<uint16_t> lookupIndices;
};
struct OtfLookup {
    uint16_t type = 0;
    uint16_t flag = 0;
    std::vector<size_t> subTableOffsets;  // from the start of the file
    std::vector<uint16_t> formats;
    std::vector<std::unique_ptr<SOtfLookupList::IPairPosSubTable>> subTables;
};

class COtfGpos : public IOtfGposTable {
public:
    using LangSys = OtfLangSys;
    using Script = OtfScript;
    using Feature = OtfFeature;
    using Lookup = OtfLookup;

    // Reads the GPOS table that begins at the reader's position; false on a
    // malformed table, which then selects no lookup.
    bool Read(OtfReader& reader, OtfBudget& budget);
    bool GetPairAdjustment(uint32_t first, uint32_t second, OtfValueRecord* value1,
                           OtfValueRecord* value2) const override;
    // Forgets everything read: no lookup is selected.
    void Clear();
    // The kerning lookup, or null.
    const Lookup* GetSelectedLookup() const { return m_selected; }

private:
    bool ReadScripts(OtfReader& reader, size_t start, OtfBudget& budget);
    bool ReadFeatures(OtfReader& reader, size_t start, OtfBudget& budget);
    bool ReadLookups(OtfReader& reader, size_t start, OtfBudget& budget);
    void SelectKerningLookup();
    void ReadSelectedSubTables(OtfReader& reader, OtfBudget& budget);

    std::vector<std::pair<uint32_t, Script>> m_scripts;
    std::vector<std::pair<uint32_t, Feature>> m_features;
    std::vector<Lookup> m_lookups;
    Lookup* m_selected = nullptr;
};

class COtfHeader : public IOtfFont {
public:
    struct TableRecord {
        uint32_t tag = 0;
        uint32_t checksum = 0;
        uint32_t offset = 0;
        uint32_t length = 0;
    };

    // Parses the font; any failure leaves a GPOS table that reports no pairs.
    COtfHeader(const uint8_t* bytes, size_t size);
    IOtfGposTable* GetGpos() override { return &m_gpos; }

private:
    uint32_t m_version = 0;
    uint16_t m_numTables = 0;
    uint16_t m_searchRange = 0;
    uint16_t m_entrySelector = 0;
    uint16_t m_rangeShift = 0;
    std::vector<TableRecord> m_tables;
    COtfGpos m_gpos;
};

// A new font over the bytes (owned by the caller), returned even when the
// parse failed. The bytes are not kept.
IOtfFont* ReadOtfFont(const uint8_t* bytes, size_t size);

}  // namespace TarnEngine
