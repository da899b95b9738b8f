/*
 * Reads the glyph positioning table of an OpenType font held in memory and answers how far a pair
 * of glyphs should be moved for kerning. ReadOtfFont builds the header object, which walks the
 * table directory and hands the positioning table to COtfGpos. That reads scripts, features and
 * lookups, picks one kerning lookup from them and builds its subtables, which later queries search
 * and sum. One reader, whose position moves with every read, and one budget, which limits the
 * entries accepted in total, are passed through the whole parse.
 */
#include "engine/render/text/opentype/OtfFont.h"

namespace TarnEngine {

namespace {

// Tags are the four characters packed with the first in the highest byte, which is how U32 reads
// them from the file, so they compare directly.
constexpr uint32_t kTagOtto = 0x4F54544F;  // 'OTTO'
constexpr uint32_t kTagGpos = 0x47504F53;  // 'GPOS'
constexpr uint32_t kTagLatn = 0x6C61746E;  // 'latn'
constexpr uint32_t kTagKern = 0x6B65726E;  // 'kern'
constexpr uint16_t kLookupPairAdjustment = 2;

// Value-format bits of the four values kept, then the four device offsets.
constexpr uint16_t kValueXPlacement = 0x0001;
constexpr uint16_t kValueYPlacement = 0x0002;
constexpr uint16_t kValueXAdvance = 0x0004;
constexpr uint16_t kValueYAdvance = 0x0008;
constexpr uint16_t kValueDeviceBits = 0x00F0;

// Two bytes for each of the low eight format bits that is set: 0x0005 gives 4. Higher bits count
// for nothing here and ReadValueRecord reads nothing for them, so both agree on where the next
// record begins.
size_t ValueRecordSize(uint16_t format) {
    size_t size = 0;
    for (uint16_t bit = 1; bit <= 0x80; bit <<= 1) {
        if (format & bit) size += 2;
    }
    return size;
}

// The fields present follow one another in ascending bit order, and absent ones stay 0. With
// format 0x0044 the first word is xAdvance and the second is a device offset.
bool ReadValueRecord(OtfReader& reader, uint16_t format, OtfValueRecord& out) {
    out = {};
    int16_t* const fields[] = {&out.xPlacement, &out.yPlacement, &out.xAdvance, &out.yAdvance};
    const uint16_t bits[] = {kValueXPlacement, kValueYPlacement, kValueXAdvance, kValueYAdvance};
    for (int i = 0; i < 4; ++i) {
        if ((format & bits[i]) && !reader.S16(*fields[i])) return false;
    }
    for (uint16_t bit = 0x10; bit & kValueDeviceBits; bit <<= 1) {
        // Device offsets are not used, but they must be consumed or the next record would be read
        // from the wrong place.
        uint16_t ignored = 0;
        if ((format & bit) && !reader.U16(ignored)) return false;
    }
    return true;
}

// An adjustment only counts when it moves something other than the first
// glyph's horizontal placement.
bool HasAdjustment(const OtfValueRecord& a, const OtfValueRecord& b) {
    return a.yPlacement != 0 || a.xAdvance != 0 || a.yAdvance != 0 || b.yPlacement != 0 || b.xAdvance != 0 ||
           b.yAdvance != 0;
}

void AddInto(OtfValueRecord& total, const OtfValueRecord& add) {
    total.xPlacement = static_cast<int16_t>(total.xPlacement + add.xPlacement);
    total.yPlacement = static_cast<int16_t>(total.yPlacement + add.yPlacement);
    total.xAdvance = static_cast<int16_t>(total.xAdvance + add.xAdvance);
    total.yAdvance = static_cast<int16_t>(total.yAdvance + add.yAdvance);
}

// count 16-bit values, checked against the bytes and the budget first.
bool ReadU16Array(OtfReader& reader, OtfBudget& budget, uint16_t count, std::vector<uint16_t>& out) {
    // Both checks come before the resize, so a large count in a short file fails without
    // allocating anything.
    if (!reader.Fits(count, 2) || !budget.Take(count)) return false;
    out.resize(count);
    for (uint16_t& value : out) {
        if (!reader.U16(value)) return false;
    }
    return true;
}

std::unique_ptr<SOtfLookupList::ICoverageTable> ReadCoverage(OtfReader& reader, size_t at, OtfBudget& budget) {
    uint16_t format = 0;
    // The format word picks the class and is consumed here, so the table's own Read starts just
    // after it. An unknown format or a failed read gives null. The reader is left wherever the
    // table ended, and callers must seek before reading anything else.
    if (!reader.Seek(at) || !reader.U16(format)) return nullptr;
    std::unique_ptr<SOtfLookupList::ICoverageTable> table;
    if (format == 1) table = std::make_unique<SOtfLookupList::CCoverageTableFormat1>();
    if (format == 2) table = std::make_unique<SOtfLookupList::CCoverageTableFormat2>();
    if (!table || !table->Read(reader, budget)) return nullptr;
    return table;
}

// Works as ReadCoverage does, with the format word consumed before the table's Read.
std::unique_ptr<SOtfLookupList::IClassDefTable> ReadClassDef(OtfReader& reader, size_t at, OtfBudget& budget) {
    uint16_t format = 0;
    if (!reader.Seek(at) || !reader.U16(format)) return nullptr;
    std::unique_ptr<SOtfLookupList::IClassDefTable> table;
    if (format == 1) table = std::make_unique<SOtfLookupList::CClassDefTableFormat1>();
    if (format == 2) table = std::make_unique<SOtfLookupList::CClassDefTableFormat2>();
    if (!table || !table->Read(reader, budget)) return nullptr;
    return table;
}

}  // namespace

// --- Reader and budget ---

bool OtfReader::Seek(size_t position) {
    // The position just past the last byte is accepted; the next read there fails instead.
    if (position > m_size) return false;
    m_position = position;
    return true;
}

bool OtfReader::U16(uint16_t& out) {
    if (Remaining() < 2) return false;
    // The high byte comes first: 0x01 0x2C reads as 300.
    out = static_cast<uint16_t>((m_bytes[m_position] << 8) | m_bytes[m_position + 1]);
    m_position += 2;
    return true;
}

bool OtfReader::S16(int16_t& out) {
    uint16_t value = 0;
    if (!U16(value)) return false;
    // Reinterprets the bits as two's complement, so 0xFFCE becomes -50.
    out = static_cast<int16_t>(value);
    return true;
}

bool OtfReader::U32(uint32_t& out) {
    uint16_t high = 0;
    uint16_t low = 0;
    // Asking for all four bytes up front means a failed read does not move the position by half a
    // value.
    if (Remaining() < 4 || !U16(high) || !U16(low)) return false;
    out = (static_cast<uint32_t>(high) << 16) | low;
    return true;
}

bool OtfBudget::Take(size_t count) {
    // A refused request leaves the budget as it was, and what has been taken is not given back.
    if (count > m_left) return false;
    m_left -= count;
    return true;
}

namespace SOtfLookupList {

// --- Coverage ---

bool CCoverageTableFormat1::Read(OtfReader& reader, OtfBudget& budget) {
    uint16_t count = 0;
    return reader.U16(count) && ReadU16Array(reader, budget, count, m_glyphs);
}

uint32_t CCoverageTableFormat1::GetGlyph(uint32_t index) const { return index < m_glyphs.size() ? m_glyphs[index] : 0; }

bool CCoverageTableFormat1::Contains(uint32_t glyph) const {
    // A plain scan, so the result does not depend on the glyphs being sorted in the file.
    for (uint16_t covered : m_glyphs) {
        if (covered == glyph) return true;
    }
    return false;
}

bool CCoverageTableFormat2::Read(OtfReader& reader, OtfBudget& budget) {
    uint16_t count = 0;
    if (!reader.U16(count) || !reader.Fits(count, 6) || !budget.Take(count)) return false;
    m_ranges.resize(count);
    m_count = 0;
    for (Range& range : m_ranges) {
        if (!reader.U16(range.start) || !reader.U16(range.end) || !reader.U16(range.startIndex)) return false;
        // Both ends are included, so 10 to 12 adds 3. A range that ends before it starts adds
        // nothing, which also keeps the subtraction from going negative.
        if (range.end >= range.start) m_count += static_cast<uint32_t>(range.end - range.start) + 1;
    }
    return true;
}

uint32_t CCoverageTableFormat2::GetGlyph(uint32_t index) const {
    if (m_ranges.empty()) return 0;
    // Turns a coverage index back into a glyph. The range is the one whose start index is at or
    // below the index while the next range's is above it; the last range serves when no other
    // matches. With glyphs 10 to 12 from index 0 and 40 to 45 from index 3, index 4 gives 40 + 4 -
    // 3 = 41.
    size_t chosen = m_ranges.size() - 1;
    for (size_t i = 0; i + 1 < m_ranges.size(); ++i) {
        if (m_ranges[i].startIndex <= index && index < m_ranges[i + 1].startIndex) {
            chosen = i;
            break;
        }
    }
    return m_ranges[chosen].start + index - m_ranges[chosen].startIndex;
}

bool CCoverageTableFormat2::Contains(uint32_t glyph) const {
    for (const Range& range : m_ranges) {
        if (range.start <= glyph && glyph <= range.end) return true;
    }
    return false;
}

// --- Class definitions ---

bool CClassDefTableFormat1::Read(OtfReader& reader, OtfBudget& budget) {
    uint16_t count = 0;
    return reader.U16(m_start) && reader.U16(count) && ReadU16Array(reader, budget, count, m_classes);
}

uint32_t CClassDefTableFormat1::GetClass(uint32_t glyph) const {
    // Testing the lower bound first keeps the unsigned subtraction from wrapping. With a start of
    // 20 and three classes, glyphs 20 to 22 are listed and the others are class 0.
    if (glyph < m_start || glyph - m_start >= m_classes.size()) return 0;
    return m_classes[glyph - m_start];
}

bool CClassDefTableFormat2::Read(OtfReader& reader, OtfBudget& budget) {
    uint16_t count = 0;
    if (!reader.U16(count) || !reader.Fits(count, 6) || !budget.Take(count)) return false;
    m_ranges.resize(count);
    for (Range& range : m_ranges) {
        if (!reader.U16(range.start) || !reader.U16(range.end) || !reader.U16(range.value)) return false;
    }
    return true;
}

uint32_t CClassDefTableFormat2::GetClass(uint32_t glyph) const {
    // The first range that holds the glyph decides, and a glyph in no range is class 0.
    for (const Range& range : m_ranges) {
        if (range.start <= glyph && glyph <= range.end) return range.value;
    }
    return 0;
}

// --- Pair adjustment ---

bool CPairPosSubTableFormat1::Read(OtfReader& reader, OtfBudget& budget) {
    // The subtable's offsets count from its format word, so the position is kept before that word
    // is read.
    const size_t start = reader.Position();
    uint16_t format = 0, coverageOffset = 0, valueFormat1 = 0, valueFormat2 = 0, setCount = 0;
    if (!reader.U16(format) || !reader.U16(coverageOffset) || !reader.U16(valueFormat1) ||
        !reader.U16(valueFormat2) || !reader.U16(setCount) || !reader.Fits(setCount, 2)) {
        return false;
    }
    std::vector<uint16_t> setOffsets;
    if (!ReadU16Array(reader, budget, setCount, setOffsets)) return false;
    const std::unique_ptr<ICoverageTable> coverage = ReadCoverage(reader, start + coverageOffset, budget);
    if (!coverage) return false;
    // A pair set beyond the coverage has no first glyph.
    if (setOffsets.size() > coverage->GetCount()) setOffsets.resize(coverage->GetCount());

    // A pair is the second glyph's 16-bit index and two value records. With formats 0x0004 and 0
    // that is 4 bytes, and the size lets each set be checked as a whole before its pairs are read.
    const size_t recordSize = 2 + ValueRecordSize(valueFormat1) + ValueRecordSize(valueFormat2);
    for (size_t i = 0; i < setOffsets.size(); ++i) {
        uint16_t pairCount = 0;
        if (!reader.Seek(start + setOffsets[i]) || !reader.U16(pairCount) || !reader.Fits(pairCount, recordSize) ||
            !budget.Take(pairCount)) {
            return false;
        }
        // Set number i belongs to the i-th covered glyph. Should two sets name the same first
        // glyph, their pairs share one map and the later value replaces the earlier.
        auto& seconds = m_pairs[static_cast<uint16_t>(coverage->GetGlyph(static_cast<uint32_t>(i)))];
        for (uint16_t p = 0; p < pairCount; ++p) {
            uint16_t second = 0;
            OtfValueRecord value1, value2;
            if (!reader.U16(second) || !ReadValueRecord(reader, valueFormat1, value1) ||
                !ReadValueRecord(reader, valueFormat2, value2)) {
                return false;
            }
            seconds[second] = {value1, value2};
        }
    }
    // Set last, so a subtable that failed halfway answers no queries even though some pairs are
    // already stored.
    m_valid = true;
    return true;
}

bool CPairPosSubTableFormat1::GetPairValue(uint32_t first, uint32_t second, OtfValueRecord& value1,
                                           OtfValueRecord& value2) const {
    if (!m_valid) return false;
    const auto outer = m_pairs.find(static_cast<uint16_t>(first));
    // The map's keys are 16 bits wide, so a larger index has to be refused: 0x10005 would
    // otherwise find the pairs of glyph 5.
    if (first > 0xFFFF || outer == m_pairs.end()) return false;
    const auto inner = outer->second.find(static_cast<uint16_t>(second));
    if (second > 0xFFFF || inner == outer->second.end()) return false;
    // A pair without effect is reported as not found, and the outputs stay untouched.
    if (!HasAdjustment(inner->second.first, inner->second.second)) return false;
    value1 = inner->second.first;
    value2 = inner->second.second;
    return true;
}

bool CPairPosSubTableFormat2::Read(OtfReader& reader, OtfBudget& budget) {
    const size_t start = reader.Position();
    uint16_t format = 0, coverageOffset = 0, valueFormat1 = 0, valueFormat2 = 0, classDef1 = 0, classDef2 = 0;
    if (!reader.U16(format) || !reader.U16(coverageOffset) || !reader.U16(valueFormat1) ||
        !reader.U16(valueFormat2) || !reader.U16(classDef1) || !reader.U16(classDef2) ||
        !reader.U16(m_class1Count) || !reader.U16(m_class2Count)) {
        return false;
    }
    // The values form a grid with one row per class of the first glyph and one column per class of
    // the second. The product is taken as size_t and then charged to the budget, because two
    // modest counts can ask for a very large grid.
    const size_t records = static_cast<size_t>(m_class1Count) * m_class2Count;
    const size_t recordSize = ValueRecordSize(valueFormat1) + ValueRecordSize(valueFormat2);
    if (!reader.Fits(records, recordSize) || !budget.Take(records)) return false;
    m_records.resize(records);
    // The grid follows the header directly, so it is read before the coverage and class tables,
    // whose reads seek elsewhere.
    for (auto& [value1, value2] : m_records) {
        if (!ReadValueRecord(reader, valueFormat1, value1) || !ReadValueRecord(reader, valueFormat2, value2)) {
            return false;
        }
    }
    m_coverage = ReadCoverage(reader, start + coverageOffset, budget);
    m_classDef1 = ReadClassDef(reader, start + classDef1, budget);
    m_classDef2 = ReadClassDef(reader, start + classDef2, budget);
    // GetPairValue uses all three tables without testing them for null and relies on this flag.
    m_valid = m_coverage && m_classDef1 && m_classDef2;
    return m_valid;
}

bool CPairPosSubTableFormat2::GetPairValue(uint32_t first, uint32_t second, OtfValueRecord& value1,
                                           OtfValueRecord& value2) const {
    // The coverage test is needed because the class table gives 0 for an unlisted glyph, which
    // would otherwise pick row 0. The second glyph has no such test, so an unlisted one uses
    // column 0.
    if (!m_valid || !m_coverage->Contains(first)) return false;
    const uint32_t class1 = m_classDef1->GetClass(first);
    const uint32_t class2 = m_classDef2->GetClass(second);
    if (class1 >= m_class1Count || class2 >= m_class2Count) return false;
    // Rows are stored one after another: with four second classes, class pair (1, 2) is record 6.
    const auto& record = m_records[static_cast<size_t>(class1) * m_class2Count + class2];
    if (!HasAdjustment(record.first, record.second)) return false;
    value1 = record.first;
    value2 = record.second;
    return true;
}

}  // namespace SOtfLookupList

// --- GPOS ---

namespace {

bool ReadLangSys(OtfReader& reader, size_t at, OtfBudget& budget, COtfGpos::LangSys& out) {
    uint16_t count = 0;
    return reader.Seek(at) && reader.U16(out.lookupOrder) && reader.U16(out.requiredFeature) &&
           reader.U16(count) && ReadU16Array(reader, budget, count, out.featureIndices);
}

// Tag and 16-bit offset records, checked against the bytes first.
bool ReadTagRecords(OtfReader& reader, OtfBudget& budget, std::vector<std::pair<uint32_t, uint16_t>>& out) {
    uint16_t count = 0;
    // A record takes 6 bytes, four for the tag and two for the offset. What the offset counts from
    // is left to the caller.
    if (!reader.U16(count) || !reader.Fits(count, 6) || !budget.Take(count)) return false;
    out.resize(count);
    for (auto& [tag, offset] : out) {
        if (!reader.U32(tag) || !reader.U16(offset)) return false;
    }
    return true;
}

}  // namespace

void COtfGpos::Clear() {
    // The selection points into the lookups, so it is dropped before they are.
    m_selected = nullptr;
    m_scripts.clear();
    m_features.clear();
    m_lookups.clear();
}

bool COtfGpos::Read(OtfReader& reader, OtfBudget& budget) {
    Clear();
    const size_t start = reader.Position();
    uint32_t version = 0;
    uint16_t scriptList = 0, featureList = 0, lookupList = 0;
    if (!reader.U32(version) || !reader.U16(scriptList) || !reader.U16(featureList) || !reader.U16(lookupList)) {
        return false;
    }
    // Each list offset counts from the start of the table. A failure returns with the lists partly
    // filled, and the caller clears them.
    if (!ReadScripts(reader, start + scriptList, budget) || !ReadFeatures(reader, start + featureList, budget) ||
        !ReadLookups(reader, start + lookupList, budget)) {
        return false;
    }
    // Selection needs all three lists complete, and the pointer it takes into the lookups holds
    // only while that vector is not resized. Subtables come last because they are built for the
    // selected lookup alone; a bad one does not fail the table.
    SelectKerningLookup();
    ReadSelectedSubTables(reader, budget);
    return true;
}

bool COtfGpos::ReadScripts(OtfReader& reader, size_t start, OtfBudget& budget) {
    std::vector<std::pair<uint32_t, uint16_t>> records;
    if (!reader.Seek(start) || !ReadTagRecords(reader, budget, records)) return false;
    m_scripts.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t scriptStart = start + records[i].second;
        Script& script = m_scripts[i].second;
        m_scripts[i].first = records[i].first;
        uint16_t defaultOffset = 0;
        if (!reader.Seek(scriptStart) || !reader.U16(defaultOffset)) return false;
        std::vector<std::pair<uint32_t, uint16_t>> langRecords;
        // The language records lie right after the default offset, so they are read before the
        // seek to the default language system moves the reader away.
        if (!ReadTagRecords(reader, budget, langRecords)) return false;
        // An offset of 0 means the script has no default language system.
        if (defaultOffset != 0) {
            script.hasDefault = true;
            if (!ReadLangSys(reader, scriptStart + defaultOffset, budget, script.defaultLangSys)) return false;
        }
        script.langSys.resize(langRecords.size());
        for (size_t l = 0; l < langRecords.size(); ++l) {
            script.langSys[l].first = langRecords[l].first;
            // Language offsets count from their script, whereas script offsets count from the
            // script list.
            if (!ReadLangSys(reader, scriptStart + langRecords[l].second, budget, script.langSys[l].second)) {
                return false;
            }
        }
    }
    return true;
}

bool COtfGpos::ReadFeatures(OtfReader& reader, size_t start, OtfBudget& budget) {
    std::vector<std::pair<uint32_t, uint16_t>> records;
    if (!reader.Seek(start) || !ReadTagRecords(reader, budget, records)) return false;
    m_features.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        Feature& feature = m_features[i].second;
        m_features[i].first = records[i].first;
        uint16_t count = 0;
        if (!reader.Seek(start + records[i].second) || !reader.U16(feature.paramsOffset) || !reader.U16(count) ||
            !ReadU16Array(reader, budget, count, feature.lookupIndices)) {
            return false;
        }
    }
    return true;
}

bool COtfGpos::ReadLookups(OtfReader& reader, size_t start, OtfBudget& budget) {
    std::vector<uint16_t> offsets;
    uint16_t count = 0;
    if (!reader.Seek(start) || !reader.U16(count) || !ReadU16Array(reader, budget, count, offsets)) return false;
    m_lookups.resize(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        Lookup& lookup = m_lookups[i];
        const size_t lookupStart = start + offsets[i];
        std::vector<uint16_t> subOffsets;
        uint16_t subCount = 0;
        if (!reader.Seek(lookupStart) || !reader.U16(lookup.type) || !reader.U16(lookup.flag) ||
            !reader.U16(subCount) || !ReadU16Array(reader, budget, subCount, subOffsets)) {
            return false;
        }
        for (uint16_t offset : subOffsets) {
            uint16_t format = 0;
            if (!reader.Seek(lookupStart + offset) || !reader.U16(format)) return false;
            // Stored as an absolute position, so the subtable can be found later without its
            // lookup's start. Offsets and formats are filled together and share an index.
            lookup.subTableOffsets.push_back(lookupStart + offset);
            lookup.formats.push_back(format);
        }
    }
    return true;
}

void COtfGpos::SelectKerningLookup() {
    m_selected = nullptr;
    const Script* script = nullptr;
    for (const auto& [tag, candidate] : m_scripts) {
        if (tag == kTagLatn) {
            script = &candidate;
            break;
        }
    }
    // Without a Latin script the first one in the file stands in.
    if (!script && !m_scripts.empty()) script = &m_scripts.front().second;
    // Only the default language system is searched; a script that has none selects no kerning,
    // even if it lists languages.
    if (!script || !script->hasDefault) return;
    for (uint16_t index : script->defaultLangSys.featureIndices) {
        // A feature index beyond the list is passed over like a feature with another tag.
        if (index >= m_features.size() || m_features[index].first != kTagKern) continue;
        const Feature& feature = m_features[index].second;
        if (!feature.lookupIndices.empty() && feature.lookupIndices.front() < m_lookups.size()) {
            m_selected = &m_lookups[feature.lookupIndices.front()];
        }
        // The first kerning feature settles the choice. If it has no lookup, or its first lookup
        // index is out of range, nothing is selected and later features are not tried.
        return;
    }
}

// Only the selected lookup is ever consulted, so only its subtables are
// built; the others' headers were read to check the table.
void COtfGpos::ReadSelectedSubTables(OtfReader& reader, OtfBudget& budget) {
    if (!m_selected || m_selected->type != kLookupPairAdjustment) return;
    for (size_t i = 0; i < m_selected->formats.size(); ++i) {
        std::unique_ptr<SOtfLookupList::IPairPosSubTable> subTable;
        if (m_selected->formats[i] == 1) subTable = std::make_unique<SOtfLookupList::CPairPosSubTableFormat1>();
        if (m_selected->formats[i] == 2) subTable = std::make_unique<SOtfLookupList::CPairPosSubTableFormat2>();
        // The seek goes back to the format word, which the subtable reads again as part of its
        // header. After a failed read the subtable stays in the list but is not valid, and an
        // unknown format leaves a null entry; queries get nothing from either.
        if (subTable && reader.Seek(m_selected->subTableOffsets[i])) subTable->Read(reader, budget);
        m_selected->subTables.push_back(std::move(subTable));
    }
}

bool COtfGpos::GetPairAdjustment(uint32_t first, uint32_t second, OtfValueRecord* value1,
                                 OtfValueRecord* value2) const {
    if (!m_selected || m_selected->type != kLookupPairAdjustment) return false;
    OtfValueRecord total1, total2;
    bool found = false;
    // Every subtable that knows the pair contributes: advances of -30 and -10 give -40. Values are
    // in the font's own units, so the caller has to scale them.
    for (const auto& subTable : m_selected->subTables) {
        OtfValueRecord a, b;
        if (subTable && subTable->GetPairValue(first, second, a, b)) {
            AddInto(total1, a);
            AddInto(total2, b);
            found = true;
        }
    }
    if (!found) return false;
    // Either output may be null when the caller does not need it, and neither is written when no
    // subtable matched.
    if (value1) *value1 = total1;
    if (value2) *value2 = total2;
    return true;
}

// --- Font header ---

COtfHeader::COtfHeader(const uint8_t* bytes, size_t size) {
    OtfReader reader(bytes, size);
    // The null test comes first, so nothing is read from a missing buffer. Bytes with another
    // signature leave the object without tables.
    if (!bytes || !reader.U32(m_version) || m_version != kTagOtto) return;
    if (!reader.U16(m_numTables) || !reader.U16(m_searchRange) || !reader.U16(m_entrySelector) ||
        !reader.U16(m_rangeShift) || !reader.Fits(m_numTables, 16)) {
        return;
    }
    m_tables.resize(m_numTables);
    for (TableRecord& table : m_tables) {
        if (!reader.U32(table.tag) || !reader.U32(table.checksum) || !reader.U32(table.offset) ||
            !reader.U32(table.length)) {
            return;
        }
    }
    OtfBudget budget;
    for (const TableRecord& table : m_tables) {
        if (table.tag != kTagGpos) continue;
        // Directory offsets count from the start of the font bytes. On failure the partly read
        // lists are discarded, so the font carries on without pair adjustments.
        if (!reader.Seek(table.offset) || !m_gpos.Read(reader, budget)) {
            m_gpos.Clear();
            return;
        }
    }
}

// Returns a new object even for bytes it could not use, and the caller owns it. Parsing is
// finished on return, with the values copied out of the bytes.
IOtfFont* ReadOtfFont(const uint8_t* bytes, size_t size) { return new COtfHeader(bytes, size); }

}  // namespace TarnEngine
