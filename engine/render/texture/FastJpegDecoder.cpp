#include "engine/render/texture/FastJpegDecoder.h"

#include "engine/platform/Processor.h"
#include "engine/render/texture/FastJpegKernels.h"
#include "engine/render/texture/ImageLimits.h"

#include <algorithm>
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

// Natural (row-major) position of each coefficient in zig-zag order.
constexpr uint8_t ZigZag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// Largest size categories of 8-bit data: DC differences and AC values.
constexpr int MaxDcCategory = 11;
constexpr int MaxAcCategory = 10;

// Largest MCU side in samples (four blocks), and so of a component's plane.
constexpr int MaxMcuSide = 32;

// Canonical Huffman code: codes of up to 8 bits are found with one lookup of
// the next 8 bits, longer ones by comparing with each length's largest code.
struct HuffmanTable {
    bool defined;
    uint8_t fastLength[256];  // 0: the code is longer than 8 bits (or absent)
    uint8_t fastSymbol[256];
    int32_t maxCode[17];      // largest code of each length, -1 when there is none
    int32_t symbolOffset[17];  // symbol index of a code of that length, minus the code
    uint8_t symbols[256];
    // For AC tables: a code and its value bits that fit in 8 bits, decoded at
    // once: value << 8 | run << 4 | bits used; 0 when they do not fit.
    int16_t fastValue[256];

    // False when the counts are more than 256 symbols or more codes than the
    // lengths can hold, so that no lookup can leave the tables.
    bool Build(const uint8_t counts[16], const uint8_t* values) {
        int total = 0;
        for (int i = 0; i < 16; ++i) total += counts[i];
        if (total > 256) return false;
        std::memcpy(symbols, values, size_t(total));
        std::memset(fastLength, 0, sizeof(fastLength));
        int32_t code = 0;
        int index = 0;
        for (int length = 1; length <= 16; ++length) {
            symbolOffset[length] = index - code;
            for (int i = 0; i < counts[length - 1]; ++i, ++code, ++index) {
                if (code >= (1 << length)) return false;
                if (length > 8) continue;
                const int first = code << (8 - length);
                std::memset(fastLength + first, length, size_t(1) << (8 - length));
                std::memset(fastSymbol + first, symbols[index], size_t(1) << (8 - length));
            }
            maxCode[length] = counts[length - 1] ? code - 1 : -1;
            code <<= 1;
        }
        BuildFastValues();
        defined = true;
        return true;
    }

    void BuildFastValues() {
        for (int next8 = 0; next8 < 256; ++next8) {
            fastValue[next8] = 0;
            const int length = fastLength[next8];
            const int size = fastSymbol[next8] & 15;
            if (length == 0 || size == 0 || length + size > 8) continue;
            const int bits = (next8 >> (8 - length - size)) & ((1 << size) - 1);
            const int value = bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits;
            fastValue[next8] = int16_t(value * 256 + (fastSymbol[next8] & 0xF0) + length + size);
        }
    }
};

struct QuantTable {
    bool defined;
    float factors[64];  // natural order, scaled for the inverse DCT
};

struct Component {
    uint8_t id;
    uint8_t blocksX, blocksY;  // sampling factors: blocks per MCU
    uint8_t factorX, factorY;  // upsampling to the MCU
    uint8_t quant, dcTable, acTable;
    int32_t predictor;
};

// Reads the entropy-coded bytes of one restart interval, taking stuffed 0xFF 0x00
// as 0xFF. At a marker or the end of the data it stops and feeds zero bits;
// consuming any of those means the interval's data ended early.
class BitReader {
public:
    void Start(const uint8_t* pos, const uint8_t* end) {
        *this = BitReader();
        m_pos = pos;
        m_end = end;
    }

    const uint8_t* Position() const { return m_pos; }
    bool Overrun() const { return m_bits < m_padding; }

    // Ensures at least 32 bits: enough for one code and its extra bits.
    void Refill() {
        while (m_bits <= 56) {
            const uint8_t byte = m_pos < m_end && *m_pos != 0xFF ? *m_pos++ : SpecialByte();
            m_acc |= uint64_t(byte) << (56 - m_bits);
            m_bits += 8;
        }
    }

    uint32_t Peek8() const { return uint32_t(m_acc >> 56); }

    void Consume(int count) {
        m_acc <<= count;
        m_bits -= count;
    }

    // The symbol of the next code, or -1 for a code the table lacks.
    int Decode(const HuffmanTable& table) {
        const uint32_t next8 = Peek8();
        if (const int length = table.fastLength[next8]) {
            Consume(length);
            return table.fastSymbol[next8];
        }
        for (int length = 9; length <= 16; ++length) {
            const int32_t code = int32_t(m_acc >> (64 - length));
            if (code <= table.maxCode[length]) {
                Consume(length);
                return table.symbols[table.symbolOffset[length] + code];
            }
        }
        return -1;
    }

    // The next `size` bits as a signed value of that size category.
    int Receive(int size) {
        if (size == 0) return 0;
        const int value = int(m_acc >> (64 - size));
        Consume(size);
        return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
    }

private:
    // A stuffed 0xFF, or a zero of padding at a marker (which the reader never
    // passes) or at the end of the data.
    uint8_t SpecialByte() {
        if (m_end - m_pos >= 2 && m_pos[1] == 0) {
            m_pos += 2;
            return 0xFF;
        }
        m_padding += 8;
        return 0;
    }

    const uint8_t* m_pos = nullptr;
    const uint8_t* m_end = nullptr;
    uint64_t m_acc = 0;  // next bit at the top
    int m_bits = 0;
    int m_padding = 0;   // zero bits fed past the data, counted while they are in m_acc or eaten
};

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
    int scanOrder[3];
    uint32_t mcuWidth, mcuHeight, mcusAcross, mcuCount, nextMcu;
    uint32_t restartInterval;
    BitReader reader;

    alignas(16) float coefficients[64];
    alignas(16) float planes[3][MaxMcuSide * MaxMcuSide];
    alignas(16) float upsampled[3][MaxMcuSide * MaxMcuSide];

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

    Step DecodeInterval();

    Step DecodeMcu(uint32_t index);
    Step DecodeBlock(BitReader& bits, Component& component, bool& hasAc);
    void WritePixels(uint32_t index);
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

const FastJpegKernels* KernelsFor(ProcessorLevel level) {
    if (level < ProcessorLevel::Sse) return nullptr;
    const FastJpegKernels* sse2 = level >= ProcessorLevel::Sse2 ? Sse2JpegKernels() : nullptr;
    return sse2 ? sse2 : &ScalarJpegKernels();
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
        uint16_t natural[64];
        for (int k = 0; k < 64; ++k) natural[ZigZag[k]] = wide ? s.U16() : s.U8();
        QuantTable& table = quant[tableId & 3];
        FastJpegDequantisation(natural, table.factors);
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
        if (!table.Build(counts, s.pos)) return FastJpegStatus::Unsupported;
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

    const size_t bytes = size_t(image.rowLength) * (mcuCount / mcusAcross) * mcuHeight * 4;
    image.pixels = static_cast<uint8_t*>(::operator new(bytes, PixelAlignment, std::nothrow));
    if (!image.pixels) return FastJpegStatus::OutOfMemory;
    return DecodeInterval();
}

// Decodes the MCUs up to the next restart point, or all that remain.
Step Decoder::DecodeInterval() {
    for (int c = 0; c < componentCount; ++c) components[c].predictor = 0;
    reader.Start(pos, end);
    const uint32_t remaining = mcuCount - nextMcu;
    const uint32_t count = restartInterval ? std::min(restartInterval, remaining) : remaining;
    for (uint32_t i = 0; i < count; ++i, ++nextMcu)
        if (const Step failed = DecodeMcu(nextMcu)) return failed;
    pos = reader.Position();
    return std::nullopt;
}

// An end-of-image marker before the last MCU leaves part of the pixels
// unwritten, which is not a decoded image.
Step Decoder::Finish(Segment&) { return nextMcu == mcuCount ? FastJpegStatus::Success : FastJpegStatus::Truncated; }

Step Decoder::DecodeMcu(uint32_t index) {
    // A local copy of the reader stays in registers; stores of coefficients could alias a member.
    BitReader bits = reader;
    for (int i = 0; i < componentCount; ++i) {
        const int c = scanOrder[i];
        Component& component = components[c];
        const size_t stride = size_t(component.blocksX) * 8;
        for (int by = 0; by < component.blocksY; ++by) {
            for (int bx = 0; bx < component.blocksX; ++bx) {
                bool hasAc = false;
                if (const Step failed = DecodeBlock(bits, component, hasAc)) return failed;
                float* out = planes[c] + by * 8 * stride + bx * 8;
                if (hasAc) {
                    kernels->idct(coefficients, out, stride);
                    continue;
                }
                const float sample = FastJpegDcSample(coefficients[0]);
                for (int row = 0; row < 8; ++row) std::fill_n(out + row * stride, 8, sample);
            }
        }
    }
    if (bits.Overrun()) return FastJpegStatus::Truncated;
    reader = bits;
    WritePixels(index);
    return std::nullopt;
}

Step Decoder::DecodeBlock(BitReader& bits, Component& component, bool& hasAc) {
    const float* factors = quant[component.quant].factors;
    std::memset(coefficients, 0, sizeof(coefficients));
    bits.Refill();
    const int category = bits.Decode(dc[component.dcTable]);
    if (category < 0 || category > MaxDcCategory) return FastJpegStatus::Unsupported;
    // The predictor wraps at 16 bits, as a stored coefficient would.
    component.predictor = int16_t(component.predictor + bits.Receive(category));
    coefficients[0] = float(component.predictor) * factors[0];

    const HuffmanTable& table = ac[component.acTable];
    for (int k = 1; k < 64;) {
        bits.Refill();
        if (const int fast = table.fastValue[bits.Peek8()]) {
            bits.Consume(fast & 15);
            k += (fast >> 4) & 15;
            if (k > 63) return FastJpegStatus::Unsupported;
            const int at = ZigZag[k++];
            coefficients[at] = float(fast >> 8) * factors[at];
            hasAc = true;
            continue;
        }
        const int symbol = bits.Decode(table);
        if (symbol < 0) return FastJpegStatus::Unsupported;
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size == 0) {
            if (run != 15) break;  // end of block
            k += 16;               // sixteen zeros
            if (k > 64) return FastJpegStatus::Unsupported;
            continue;
        }
        k += run;
        if (k > 63 || size > MaxAcCategory) return FastJpegStatus::Unsupported;
        const int at = ZigZag[k++];
        coefficients[at] = float(bits.Receive(size)) * factors[at];
        hasAc = true;
    }
    return std::nullopt;
}

void Decoder::WritePixels(uint32_t index) {
    uint32_t* out = reinterpret_cast<uint32_t*>(image.pixels) +
                    size_t(index / mcusAcross) * mcuHeight * image.rowLength + size_t(index % mcusAcross) * mcuWidth;
    const int width = int(mcuWidth);
    const int height = int(mcuHeight);
    if (componentCount == 1) {
        for (int y = 0; y < height; ++y) kernels->convertGrey(planes[0] + y * width, width, out + size_t(y) * image.rowLength);
        return;
    }
    const float* samples[3];
    for (int c = 0; c < 3; ++c) {
        const Component& component = components[c];
        samples[c] = planes[c];
        if (component.factorX == 1 && component.factorY == 1) continue;
        kernels->upsample(planes[c], upsampled[c], width, height, component.factorX, component.factorY);
        samples[c] = upsampled[c];
    }
    for (int y = 0; y < height; ++y) {
        const size_t at = size_t(y) * size_t(width);
        kernels->convertColour(samples[0] + at, samples[1] + at, samples[2] + at, width, out + size_t(y) * image.rowLength);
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
