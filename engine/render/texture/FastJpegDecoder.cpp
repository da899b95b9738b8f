#include "engine/render/texture/FastJpegDecoder.h"

#include "engine/platform/Processor.h"
#include "engine/render/texture/FastJpegKernels.h"
#include "engine/render/texture/ImageLimits.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>

namespace TarnEngine {

namespace {

using Platform::ProcessorLevel;

// An action's outcome: empty to go on reading markers, else the decode's result.
using Step = std::optional<FastJpegStatus>;

constexpr std::align_val_t PixelAlignment{16};

// Largest size categories of 8-bit data: DC differences and AC values.
constexpr int MaxDcCategory = 11;
constexpr int MaxAcCategory = 10;

// Coefficient k of the zig-zag order lies at this position of the transposed
// block the inverse DCT takes (column by column). Runs that overshoot
// coefficient 63 land in the spare positions 64 to 79, and the block is refused.
constexpr std::array<uint8_t, 80> TransposedZigZag = [] {
    // Natural (row-major) position of each coefficient in zig-zag order.
    constexpr uint8_t Natural[64] = {
        0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
        41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
        30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
    };
    std::array<uint8_t, 80> order{};
    for (int k = 0; k < 80; ++k) order[size_t(k)] = uint8_t(k < 64 ? (Natural[k] % 8) * 8 + Natural[k] / 8 : k);
    return order;
}();

// Coefficients up to this zig-zag index all lie in the block's top-left 4 x 4 corner.
constexpr int LastCornerIndex = 9;

// Scan data is copied without its stuffed zeros into a buffer followed by
// this many zero bytes: more than one block can take past the data's end
// (64 codes of at most 27 bits, and a refill's 8 bytes), so the reader never
// leaves the buffer before the check after each block stops it.
constexpr size_t ScanPadding = 256;

// Bits looked up at once when decoding a Huffman code.
constexpr int LookupBits = 11;

// One entry of a Huffman table's lookup: what the next LookupBits bits hold.
// Bits 0-5: bits to consume (the lowest six, as a shift takes its count);
// 6-7: the kind; 8-11: zeros before the value (AC); 12-15: size of the value
// still to read (SizeFollows); 16-31: the value (Coded).
enum LookupKind : int32_t {
    Coded = 0,             // a code and its value bits; a run of sixteen zeros is coded with value 0
    EndOfBlock = 1 << 6,   // the code ends the block
    SizeFollows = 2 << 6,  // the code fits, its value bits do not
    LongCode = 3 << 6,     // no code of up to LookupBits bits starts here
};
constexpr int32_t KindMask = 3 << 6;
constexpr int32_t LengthMask = 63;

// The signed value of `bits`, `size` bits of a size category.
constexpr int Extend(int bits, int size) { return bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits; }

// Canonical Huffman code: one lookup of the next LookupBits bits decodes most
// codes together with their value; the rest are found by comparing with each
// length's largest code.
struct HuffmanTable {
    bool defined;
    int32_t lookup[1 << LookupBits];
    int32_t maxCode[17];       // largest code of each length, -1 when there is none
    int32_t symbolOffset[17];  // symbol index of a code of that length, minus the code
    uint8_t symbols[256];

    // False when the counts are more than 256 symbols or more codes than the
    // lengths can hold, so that no lookup can leave the tables.
    bool Build(const uint8_t counts[16], const uint8_t* values, bool ac) {
        int total = 0;
        for (int i = 0; i < 16; ++i) total += counts[i];
        if (total > 256) return false;
        std::memcpy(symbols, values, size_t(total));
        std::fill(std::begin(lookup), std::end(lookup), LongCode);
        int32_t code = 0;
        int index = 0;
        for (int length = 1; length <= 16; ++length) {
            symbolOffset[length] = index - code;
            for (int i = 0; i < counts[length - 1]; ++i, ++code, ++index) {
                if (code >= (1 << length)) return false;
                if (length <= LookupBits) FillLookup(code, length, symbols[index], ac);
            }
            maxCode[length] = counts[length - 1] ? code - 1 : -1;
            code <<= 1;
        }
        defined = true;
        return true;
    }

    // The entries of every LookupBits-bit string that starts with `code`.
    void FillLookup(int code, int length, uint8_t symbol, bool ac) {
        const int run = ac ? symbol >> 4 : 0;
        const int size = ac ? symbol & 15 : symbol;
        const int first = code << (LookupBits - length);
        for (int next = first; next < first + (1 << (LookupBits - length)); ++next) {
            int32_t& entry = lookup[next];
            if (size > (ac ? MaxAcCategory : MaxDcCategory)) {
                entry = LongCode;  // refused where it is decoded
            } else if (size == 0) {
                // AC: fifteen zeros and a zero value, or the end of the block.
                entry = ac && run != 15 ? EndOfBlock | length : Coded | run << 8 | length;
            } else if (length + size <= LookupBits) {
                const int bits = (next >> (LookupBits - length - size)) & ((1 << size) - 1);
                entry = Coded | Extend(bits, size) * (1 << 16) | run << 8 | (length + size);
            } else {
                entry = SizeFollows | size << 12 | run << 8 | length;
            }
        }
    }
};

struct QuantTable {
    bool defined;
    alignas(32) float factors[64];  // transposed, scaled for the inverse DCT
};

struct Component {
    uint8_t id;
    uint8_t blocksX, blocksY;  // sampling factors: blocks per MCU
    uint8_t factorX, factorY;  // upsampling to the MCU
    uint8_t quant, dcTable, acTable;
    int32_t predictor;
    uint8_t* strip;      // the samples of one row of MCUs
    size_t stripWidth;   // in samples
};

// Reads bits from a buffer of scan data already freed of stuffed zeros and
// followed by ScanPadding zero bytes; a refill takes eight bytes at once.
class BitReader {
public:
    void Start(const uint8_t* data, size_t size) {
        m_start = m_next = data;
        m_size = size;
        m_acc = 0;
        m_bits = 0;
    }

    // Ensures at least 56 bits: two codes and their values.
    void Refill() {
        uint64_t bytes;
        std::memcpy(&bytes, m_next, 8);
        m_acc |= __builtin_bswap64(bytes) >> m_bits;
        m_next += (63 - m_bits) >> 3;
        m_bits |= 56;
    }

    uint32_t Peek(int count) const { return uint32_t(m_acc >> (64 - count)); }

    void Consume(int count) {
        m_acc <<= count;
        m_bits -= count;
    }

    // The next `size` (1 to 16) bits as a signed value of that size category.
    int Receive(int size) {
        const int bits = int(Peek(size));
        Consume(size);
        return Extend(bits, size);
    }

    // True once more bits were read than the data holds.
    bool Overrun() const { return size_t(m_next - m_start) * 8 - size_t(m_bits) > m_size * 8; }
    // A cheap bound checked after each block: past it the data has surely overrun.
    bool FarPastEnd() const { return m_next > m_start + m_size + 8; }

private:
    const uint8_t* m_start = nullptr;
    const uint8_t* m_next = nullptr;  // the byte after the bits counted in m_acc
    size_t m_size = 0;
    uint64_t m_acc = 0;  // next bit at the top
    int m_bits = 0;      // bits counted in m_acc
};

// The symbol of the next code, or -1 for a code the table lacks.
int DecodeSlowly(BitReader& bits, const HuffmanTable& table) {
    for (int length = 1; length <= 16; ++length) {
        const int32_t code = int32_t(bits.Peek(length));
        if (code <= table.maxCode[length]) {
            bits.Consume(length);
            return table.symbols[table.symbolOffset[length] + code];
        }
    }
    return -1;
}

// Copies the scan data from `pos` up to the next marker (or the end of the
// data) into `out`, a stuffed 0xFF 0x00 becoming 0xFF, then ScanPadding
// zeros; `pos` is left at the marker. Returns the bytes copied.
size_t Unstuff(const uint8_t*& pos, const uint8_t* end, uint8_t* out) {
    uint8_t* at = out;
    for (;;) {
        const auto* found = static_cast<const uint8_t*>(std::memchr(pos, 0xFF, size_t(end - pos)));
        const uint8_t* stop = found ? found : end;
        std::memcpy(at, pos, size_t(stop - pos));
        at += stop - pos;
        pos = stop;
        if (!found || end - found < 2 || found[1] != 0) break;
        *at++ = 0xFF;
        pos += 2;
    }
    std::memset(at, 0, ScanPadding);
    return size_t(at - out);
}

// The bytes of one marker segment after its length.
struct Segment {
    const uint8_t* pos;
    const uint8_t* end;

    size_t Size() const { return size_t(end - pos); }
    uint8_t U8() { return *pos++; }
    uint16_t U16() {
        const uint16_t value = uint16_t(pos[0] << 8 | pos[1]);
        pos += 2;
        return value;
    }
};

// One block of an MCU: where its samples go and how it is decoded.
struct BlockPlan {
    Component* component;
    const HuffmanTable* dc;
    const HuffmanTable* ac;
    const float* factors;
    size_t offset;  // of its first sample from the MCU's in the component's strip
};

// Blocks whose inverse DCTs wait to run together.
constexpr int QueuedBlocks = 8;

// Blocks per MCU at most: three components of 4 x 4.
constexpr int MaxMcuBlocks = 48;

enum class State { Start, Headers, Scan };

// The work area of one decode. The image handle comes first: callers hold a
// pointer to it and FastJpegRelease turns it back into the work area.
struct Decoder {
    FastJpegImage image;

    const uint8_t* pos;
    const uint8_t* end;
    const FastJpegKernels* kernels;

    QuantTable quant[4];
    HuffmanTable dc[4];
    HuffmanTable ac[4];
    Component components[3];
    int componentCount;  // 0 until a frame header is read
    uint32_t mcuWidth, mcuHeight, mcusAcross, mcuCount, nextMcu;
    uint32_t restartInterval;
    BlockPlan plan[MaxMcuBlocks];  // the blocks of an MCU in their coded order
    int planSize;

    uint8_t* scan;         // one restart interval's data without stuffing, then padding
    uint8_t* samples;      // the components' strips
    uint8_t* widened[3];   // a strip row repeated twice across, where the fused conversion cannot
    // Blocks of coefficients, transposed, zero until decoded into; 64 on are
    // spare. Their inverse DCTs run together once the queue is full: the
    // transforms of independent blocks overlap in the processor, and none
    // loads a block the decoder's narrow stores have only just written.
    alignas(32) int16_t coefficients[QueuedBlocks][80];
    struct {
        void (*idct)(int16_t*, const float*, uint8_t*, size_t);
        const float* factors;
        uint8_t* out;
        size_t stride;
    } queued[QueuedBlocks];
    int queuedCount;

    ~Decoder() {
        ::operator delete(scan);
        ::operator delete(samples);
    }

    FastJpegStatus Run(const uint8_t* bytes, size_t length);

    int NextMarker();
    Step TakeSegment(Segment& segment);

    // Actions of the marker table; `s` holds the marker's segment, if it has one.
    Step Nothing(Segment&) { return std::nullopt; }
    Step ReadFrameHeader(Segment& s);
    Step ReadQuantTables(Segment& s);
    Step ReadHuffmanTables(Segment& s);
    Step ReadRestartInterval(Segment& s);
    Step StartScan(Segment& s);
    Step Restart(Segment&) { return DecodeInterval(); }
    Step Finish(Segment&);

    Step AllocateBuffers();
    void PlanBlocks(const int (&scanOrder)[3]);
    Step DecodeInterval();
    Step DecodeMcu(BitReader& bits, uint32_t index);
    Step DecodeBlock(BitReader& bits, const BlockPlan& block, int16_t* coefficients, int& last);
    void TransformQueued();
    void WriteRow(uint32_t mcuRow);
};

using Action = Step (Decoder::*)(Segment&);

struct Transition {
    State state;
    uint8_t firstMarker, lastMarker;
    bool segment;  // a length and its bytes follow the marker
    State next;
    Action action;
};

// What each marker means in each state; a marker not listed is unsupported.
constexpr Transition Transitions[] = {
    {State::Start, 0xD8, 0xD8, false, State::Headers, &Decoder::Nothing},             // SOI
    {State::Headers, 0xC0, 0xC1, true, State::Headers, &Decoder::ReadFrameHeader},    // SOF0, SOF1
    {State::Headers, 0xDB, 0xDB, true, State::Headers, &Decoder::ReadQuantTables},    // DQT
    {State::Headers, 0xC4, 0xC4, true, State::Headers, &Decoder::ReadHuffmanTables},  // DHT
    {State::Headers, 0xDD, 0xDD, true, State::Headers, &Decoder::ReadRestartInterval},  // DRI
    {State::Headers, 0xE0, 0xFE, true, State::Headers, &Decoder::Nothing},  // APPn, COM and the rest
    {State::Headers, 0xDA, 0xDA, true, State::Scan, &Decoder::StartScan},   // SOS
    {State::Scan, 0xD0, 0xD7, false, State::Scan, &Decoder::Restart},       // RSTn
    {State::Scan, 0xD9, 0xD9, false, State::Start, &Decoder::Finish},       // EOI
};

// The routines of the highest level that both the processor and the build have.
const FastJpegKernels* KernelsFor(ProcessorLevel level) {
    const struct {
        ProcessorLevel level;
        const FastJpegKernels* kernels;
    } sets[] = {
        {ProcessorLevel::Avx2, Avx2JpegKernels()},
        {ProcessorLevel::Sse2, Sse2JpegKernels()},
        {ProcessorLevel::Sse, &ScalarJpegKernels()},
    };
    for (const auto& set : sets)
        if (level >= set.level && set.kernels) return set.kernels;
    return nullptr;
}

FastJpegStatus Decoder::Run(const uint8_t* bytes, size_t length) {
    kernels = KernelsFor(Platform::GetProcessorLevel());
    if (!kernels) return FastJpegStatus::NoSse;
    pos = bytes;
    end = bytes + length;
    State state = State::Start;
    for (;;) {
        const int marker = NextMarker();
        if (marker < 0) return FastJpegStatus::Truncated;
        const Transition* transition = std::find_if(std::begin(Transitions), std::end(Transitions), [&](const Transition& t) {
            return t.state == state && marker >= t.firstMarker && marker <= t.lastMarker;
        });
        if (transition == std::end(Transitions)) return FastJpegStatus::Unsupported;
        Segment segment{pos, pos};
        if (transition->segment)
            if (const Step failed = TakeSegment(segment)) return *failed;
        if (const Step result = (this->*transition->action)(segment)) return *result;
        state = transition->next;
    }
}

// The next marker code, or -1 when the data ends first. Fill bytes are
// skipped; stuffed zeros and codes up to 0xBF are not markers here.
int Decoder::NextMarker() {
    for (;;) {
        const void* found = pos < end ? std::memchr(pos, 0xFF, size_t(end - pos)) : nullptr;
        if (!found) return -1;
        pos = static_cast<const uint8_t*>(found);
        while (pos < end && *pos == 0xFF) ++pos;
        if (pos == end) return -1;
        const uint8_t code = *pos++;
        if (code > 0xBF) return code;
    }
}

Step Decoder::TakeSegment(Segment& segment) {
    if (end - pos < 2) return FastJpegStatus::Truncated;
    const size_t length = size_t(pos[0] << 8 | pos[1]);
    if (length < 2) return FastJpegStatus::Unsupported;
    if (length > size_t(end - pos)) return FastJpegStatus::Truncated;
    segment = {pos + 2, pos + length};
    pos += length;
    return std::nullopt;
}

Step Decoder::ReadFrameHeader(Segment& s) {
    if (s.Size() < 6) return FastJpegStatus::Unsupported;
    const uint8_t precision = s.U8();
    const uint32_t height = s.U16();
    const uint32_t width = s.U16();
    const int count = s.U8();
    // 12-bit samples would need another output range; such files go to libjpeg.
    if (precision != 8) return FastJpegStatus::Unsupported;
    if (width == 0 || height == 0 || width > ImageMaxSide || height > ImageMaxSide) return FastJpegStatus::Unsupported;
    if ((count != 1 && count != 3) || s.Size() != size_t(3 * count)) return FastJpegStatus::Unsupported;

    int maxX = 1, maxY = 1;
    for (int i = 0; i < count; ++i) {
        Component& c = components[i];
        c.id = s.U8();
        const uint8_t factors = s.U8();
        c.quant = s.U8() & 3;
        c.blocksX = factors >> 4;
        c.blocksY = factors & 15;
        if (c.blocksX < 1 || c.blocksX > 4 || c.blocksY < 1 || c.blocksY > 4) return FastJpegStatus::Unsupported;
        // A single-component scan codes one block per MCU whatever the factors say.
        if (count == 1) c.blocksX = c.blocksY = 1;
        maxX = std::max(maxX, int(c.blocksX));
        maxY = std::max(maxY, int(c.blocksY));
    }
    for (int i = 0; i < count; ++i) {
        Component& c = components[i];
        if (maxX % c.blocksX || maxY % c.blocksY) return FastJpegStatus::Unsupported;
        c.factorX = uint8_t(maxX / c.blocksX);
        c.factorY = uint8_t(maxY / c.blocksY);
        if (c.factorX > 2 || c.factorY > 2) return FastJpegStatus::Unsupported;
    }

    componentCount = count;
    mcuWidth = 8 * uint32_t(maxX);
    mcuHeight = 8 * uint32_t(maxY);
    mcusAcross = (width + mcuWidth - 1) / mcuWidth;
    mcuCount = mcusAcross * ((height + mcuHeight - 1) / mcuHeight);
    image.width = width;
    image.height = height;
    image.rowLength = mcusAcross * mcuWidth;
    image.bitsPerPixel = 32;
    return std::nullopt;
}

Step Decoder::ReadQuantTables(Segment& s) {
    while (s.Size() > 0) {
        const uint8_t tableId = s.U8();
        const bool wide = (tableId >> 4) != 0;
        if (s.Size() < (wide ? 128u : 64u)) return FastJpegStatus::Unsupported;
        uint16_t transposed[64];
        for (int k = 0; k < 64; ++k) transposed[TransposedZigZag[size_t(k)]] = wide ? s.U16() : s.U8();
        QuantTable& table = quant[tableId & 3];
        FastJpegDequantisation(transposed, table.factors);
        table.defined = true;
    }
    return std::nullopt;
}

Step Decoder::ReadHuffmanTables(Segment& s) {
    while (s.Size() > 0) {
        const uint8_t tableId = s.U8();
        if (tableId >> 4 > 1 || s.Size() < 16) return FastJpegStatus::Unsupported;
        uint8_t counts[16];
        size_t total = 0;
        for (uint8_t& count : counts) total += count = s.U8();
        if (s.Size() < total) return FastJpegStatus::Unsupported;
        HuffmanTable& table = (tableId >> 4 ? ac : dc)[tableId & 3];
        if (!table.Build(counts, s.pos, tableId >> 4)) return FastJpegStatus::Unsupported;
        s.pos += total;
    }
    return std::nullopt;
}

Step Decoder::ReadRestartInterval(Segment& s) {
    if (s.Size() != 2) return FastJpegStatus::Unsupported;
    restartInterval = s.U16();
    return std::nullopt;
}

Step Decoder::StartScan(Segment& s) {
    if (componentCount == 0 || s.Size() < 1) return FastJpegStatus::Unsupported;
    const int count = s.U8();
    // Only one interleaved scan holding every component is decoded.
    if (count != componentCount || s.Size() != size_t(2 * count + 3)) return FastJpegStatus::Unsupported;
    bool taken[3] = {};
    int scanOrder[3] = {};
    for (int i = 0; i < count; ++i) {
        const uint8_t id = s.U8();
        const uint8_t tables = s.U8();
        const auto matches = [&](int c) { return !taken[c] && components[c].id == id; };
        int c = 0;
        while (c < componentCount && !matches(c)) ++c;
        if (c == componentCount) return FastJpegStatus::Unsupported;
        taken[c] = true;
        scanOrder[i] = c;
        Component& component = components[c];
        component.dcTable = (tables >> 4) & 3;
        component.acTable = tables & 3;
        if (!dc[component.dcTable].defined || !ac[component.acTable].defined || !quant[component.quant].defined)
            return FastJpegStatus::Unsupported;
    }
    if (const Step failed = AllocateBuffers()) return failed;
    PlanBlocks(scanOrder);
    return DecodeInterval();
}

// The output pixels, the scan buffer and one row of MCUs of each component's samples.
Step Decoder::AllocateBuffers() {
    const size_t pixelBytes = size_t(image.rowLength) * (mcuCount / mcusAcross) * mcuHeight * 4;
    image.pixels = static_cast<uint8_t*>(::operator new(pixelBytes, PixelAlignment, std::nothrow));
    scan = static_cast<uint8_t*>(::operator new(size_t(end - pos) + ScanPadding, std::nothrow));
    size_t sampleBytes = 0;
    for (int c = 0; c < componentCount; ++c) {
        components[c].stripWidth = size_t(mcusAcross) * components[c].blocksX * 8;
        sampleBytes += components[c].stripWidth * components[c].blocksY * 8 + image.rowLength;
    }
    samples = static_cast<uint8_t*>(::operator new(sampleBytes, std::nothrow));
    if (!image.pixels || !scan || !samples) return FastJpegStatus::OutOfMemory;
    uint8_t* next = samples;
    for (int c = 0; c < componentCount; ++c) {
        components[c].strip = next;
        next += components[c].stripWidth * components[c].blocksY * 8;
        widened[c] = next;
        next += image.rowLength;
    }
    return std::nullopt;
}

void Decoder::PlanBlocks(const int (&scanOrder)[3]) {
    planSize = 0;
    for (int i = 0; i < componentCount; ++i) {
        Component& component = components[scanOrder[i]];
        for (int by = 0; by < component.blocksY; ++by)
            for (int bx = 0; bx < component.blocksX; ++bx)
                plan[planSize++] = {&component, &dc[component.dcTable], &ac[component.acTable], quant[component.quant].factors,
                                    size_t(by) * 8 * component.stripWidth + size_t(bx) * 8};
    }
}

// Decodes the MCUs up to the next restart point, or all that remain.
Step Decoder::DecodeInterval() {
    for (int c = 0; c < componentCount; ++c) components[c].predictor = 0;
    BitReader bits;
    bits.Start(scan, Unstuff(pos, end, scan));
    const uint32_t remaining = mcuCount - nextMcu;
    const uint32_t count = restartInterval ? std::min(restartInterval, remaining) : remaining;
    for (uint32_t i = 0; i < count; ++i, ++nextMcu)
        if (const Step failed = DecodeMcu(bits, nextMcu)) return failed;
    if (bits.Overrun()) return FastJpegStatus::Truncated;
    return std::nullopt;
}

// An end-of-image marker before the last MCU leaves part of the pixels
// unwritten, which is not a decoded image.
Step Decoder::Finish(Segment&) { return nextMcu == mcuCount ? FastJpegStatus::Success : FastJpegStatus::Truncated; }

Step Decoder::DecodeMcu(BitReader& bits, uint32_t index) {
    const uint32_t column = index % mcusAcross;
    for (int b = 0; b < planSize; ++b) {
        const BlockPlan& block = plan[b];
        int16_t* decoded = coefficients[queuedCount];
        int last = 0;
        if (const Step failed = DecodeBlock(bits, block, decoded, last)) return failed;
        const Component& component = *block.component;
        uint8_t* out = component.strip + size_t(column) * component.blocksX * 8 + block.offset;
        if (last == 0) {
            const uint8_t sample = FastJpegDcSample(decoded[0], block.factors[0]);
            for (int row = 0; row < 8; ++row) std::memset(out + row * component.stripWidth, sample, 8);
            decoded[0] = 0;
        } else {
            queued[queuedCount++] = {last <= LastCornerIndex ? kernels->idctCorner : kernels->idct, block.factors, out,
                                     component.stripWidth};
            if (queuedCount == QueuedBlocks) TransformQueued();
        }
        // Data that ended early reads as zeros; stop before the padding runs out.
        if (bits.FarPastEnd()) return FastJpegStatus::Truncated;
    }
    if (column == mcusAcross - 1) {
        TransformQueued();
        WriteRow(index / mcusAcross);
    }
    return std::nullopt;
}

void Decoder::TransformQueued() {
    for (int i = 0; i < queuedCount; ++i) queued[i].idct(coefficients[i], queued[i].factors, queued[i].out, queued[i].stride);
    queuedCount = 0;
}

// A code the table lacks or a value out of range; past the data's end that
// is its truncation.
Step Refused(const BitReader& bits) { return bits.Overrun() ? FastJpegStatus::Truncated : FastJpegStatus::Unsupported; }

// Leaves the block's coefficients in `coefficients` and the zig-zag index of
// the last one coded in `last`.
Step Decoder::DecodeBlock(BitReader& bits, const BlockPlan& block, int16_t* coefficients, int& last) {
    bits.Refill();
    int32_t entry = block.dc->lookup[bits.Peek(LookupBits)];
    int difference;
    if ((entry & KindMask) == Coded) {
        bits.Consume(entry & LengthMask);
        difference = entry >> 16;
    } else {
        int category;
        if ((entry & KindMask) == SizeFollows) {
            bits.Consume(entry & LengthMask);
            category = (entry >> 12) & 15;
        } else {
            category = DecodeSlowly(bits, *block.dc);
            if (category < 0 || category > MaxDcCategory) return Refused(bits);
        }
        difference = category ? bits.Receive(category) : 0;
    }
    // The predictor wraps at 16 bits, as a stored coefficient would.
    Component& component = *block.component;
    component.predictor = int16_t(component.predictor + difference);
    coefficients[0] = int16_t(component.predictor);

    const int32_t* lookup = block.ac->lookup;
    int k = 1;
    // A refill leaves room for two codes and their values.
    for (bool refill = true; k < 64; refill = !refill) {
        if (refill) bits.Refill();
        entry = lookup[bits.Peek(LookupBits)];
        if ((entry & KindMask) == Coded) [[likely]] {
            bits.Consume(entry & LengthMask);
            k += (entry >> 8) & 15;
            coefficients[TransposedZigZag[size_t(k)]] = int16_t(entry >> 16);
            last = k++;
            continue;
        }
        if ((entry & KindMask) == EndOfBlock) {
            bits.Consume(entry & LengthMask);
            break;
        }
        int run, size;
        if ((entry & KindMask) == SizeFollows) {
            bits.Consume(entry & LengthMask);
            run = (entry >> 8) & 15;
            size = (entry >> 12) & 15;
        } else {
            const int symbol = DecodeSlowly(bits, *block.ac);
            if (symbol < 0) return Refused(bits);
            run = symbol >> 4;
            size = symbol & 15;
            if (size == 0 && run != 15) break;  // end of block
            if (size > MaxAcCategory) return Refused(bits);
        }
        k += run;
        coefficients[TransposedZigZag[size_t(k)]] = int16_t(size ? bits.Receive(size) : 0);
        last = k++;
    }
    // A run that passed coefficient 63 wrote into the spare positions.
    if (k > 64) return Refused(bits);
    return std::nullopt;
}

// Turns the strips of MCU row `mcuRow` into output pixels.
void Decoder::WriteRow(uint32_t mcuRow) {
    const size_t rowBytes = size_t(image.rowLength) * 4;
    const int count = int(image.rowLength);
    uint8_t* out = image.pixels + size_t(mcuRow) * mcuHeight * rowBytes;
    // Chroma at half the luma's width is repeated inside the conversion; any
    // other sampling is widened first.
    const bool halfChroma =
        componentCount == 3 && components[0].factorX == 1 && components[1].factorX == 2 && components[2].factorX == 2;
    for (uint32_t y = 0; y < mcuHeight; ++y, out += rowBytes) {
        const uint8_t* rows[3];
        for (int c = 0; c < componentCount; ++c) {
            const Component& component = components[c];
            rows[c] = component.strip + (y / component.factorY) * component.stripWidth;
            if (halfChroma || component.factorX == 1) continue;
            FastJpegWiden(rows[c], count / 2, widened[c]);
            rows[c] = widened[c];
        }
        if (componentCount == 1) kernels->convertGrey(rows[0], count, out);
        else kernels->convertColour(rows[0], rows[1], rows[2], count, halfChroma, out);
    }
}

// Decodes run one at a time: the engine issues them from its main thread,
// and the lock makes any other caller wait rather than overlap.
std::mutex s_decodeAnchor;

}  // namespace

FastJpegStatus FastJpegDecode(const uint8_t* bytes, size_t length, FastJpegImage** handle) {
    *handle = nullptr;
    const std::lock_guard<std::mutex> lock(s_decodeAnchor);
    Decoder* decoder = new (std::nothrow) Decoder();
    if (!decoder) return FastJpegStatus::OutOfMemory;
    decoder->image.guard = FastJpegGuard;
    const FastJpegStatus status = decoder->Run(bytes, length);
    decoder->image.status = status;
    if (status != FastJpegStatus::Success) {
        FastJpegRelease(&decoder->image);
        return status;
    }
    *handle = &decoder->image;
    return status;
}

void FastJpegRelease(FastJpegImage* handle) {
    if (!handle) return;
    if (handle->guard != FastJpegGuard) std::abort();
    ::operator delete(handle->pixels, PixelAlignment);
    handle->guard = 0;
    delete reinterpret_cast<Decoder*>(handle);
}

}  // namespace TarnEngine
