/*
 * Feeds the fast JPEG decoder generated files and checks pixels, status and handle. Files it takes
 * are compared with libjpeg's decoding and then, byte for byte, between the scalar and the vector
 * routines, which a processor level override selects. Files it refuses are made by editing valid
 * ones or by writing Huffman tables and entropy bits by hand, and they must give the right status
 * and no image. Results travel in Decoded, whose handle gives the image back through
 * FastJpegRelease.
 */
#include "engine/render/texture/FastJpegDecoder.h"

#include "engine/platform/Processor.h"
#include "tests/engine/render/texture/JpegEdits.h"
#include "tests/engine/render/texture/JpegTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace TarnEngine;
using namespace TarnEngine::JpegTest;
using Platform::ProcessorLevel;
using Platform::ProcessorLevelOverride;

namespace {

// Images have to go back through FastJpegRelease, not delete. unique_ptr skips the deleter for
// null, so a refused file releases nothing.
struct ImageDeleter {
    void operator()(FastJpegImage* image) const { FastJpegRelease(image); }
};
using ImageHandle = std::unique_ptr<FastJpegImage, ImageDeleter>;

struct Decoded {
    FastJpegStatus status;
    ImageHandle image;
};

Decoded Decode(const Bytes& jpeg) {
    // The address of this local marks a pointer the decoder never wrote, which null could not do
    // because null is the proper result of a refusal. It must not reach ImageHandle, which would
    // release a stack object, so it is swapped for null below.
    FastJpegImage unset{};
    FastJpegImage* image = &unset;
    const FastJpegStatus status = FastJpegDecode(jpeg.data(), jpeg.size(), &image);
    if (image == &unset) {
        ADD_FAILURE() << "the handle was not set";
        image = nullptr;
    }
    return {status, ImageHandle(image)};
}

Decoded DecodeAt(ProcessorLevel level, const Bytes& jpeg) {
    // A named object, because the override has to last until Decode has returned.
    const ProcessorLevelOverride processor(level);
    return Decode(jpeg);
}

// ---------------------------------------------------------------------------
// Files the decoder takes

struct DecodableCase {
    const char* name;
    int width, height;
    JpegEncoding encoding;
    // An MCU is 8 pixels wide times the largest horizontal factor. A width of 17 gives 24 with
    // factor 1 and 32 with factor 2; a width of 100 with factor 2 gives 7 * 16 = 112. The factor
    // may come from luma or chroma.
    uint32_t rowLength;  // the width padded to whole MCUs
};

const DecodableCase DecodableCases[] = {
    {"grey_17x9", 17, 9, {.components = 1}, 24},
    // A one-component scan has one block per MCU whatever the frame's factors say.
    {"grey_factors_2x2_17x9", 17, 9, {.components = 1, .lumaX = 2, .lumaY = 2}, 24},
    {"grey_restart_2_17x9", 17, 9, {.components = 1, .restartInterval = 2}, 24},
    {"ycc444_17x9", 17, 9, {}, 24},
    {"ycc422_17x9", 17, 9, {.lumaX = 2}, 32},
    {"ycc440_17x9", 17, 9, {.lumaY = 2}, 24},
    {"ycc420_17x9", 17, 9, {.lumaX = 2, .lumaY = 2}, 32},
    {"ycc420_100x75", 100, 75, {.lumaX = 2, .lumaY = 2}, 112},
    // Luma repeated across and down to the chroma's resolution.
    {"chroma_2x2_luma_1x1_17x9", 17, 9, {.chromaX = 2, .chromaY = 2}, 32},
    {"chroma_2x1_luma_1x1_33x9", 33, 9, {.chromaX = 2}, 48},
    {"ycc420_restart_1_33x31", 33, 31, {.lumaX = 2, .lumaY = 2, .restartInterval = 1}, 48},
    {"ycc422_restart_3_64x40", 64, 40, {.lumaX = 2, .restartInterval = 3}, 64},
    {"ycc444_optimised_tables_40x24", 40, 24, {.optimisedTables = true}, 40},
    {"ycc420_quality_100_1x1", 1, 1, {.lumaX = 2, .lumaY = 2, .quality = 100}, 16},
    {"ycc420_quality_100_200x100", 200, 100, {.lumaX = 2, .lumaY = 2, .quality = 100}, 208},
    {"ycc420_quality_10_200x100", 200, 100, {.lumaX = 2, .lumaY = 2, .quality = 10}, 208},
};

void PrintTo(const DecodableCase& c, std::ostream* out) { *out << c.name; }

class FastJpegDecodableTest : public testing::TestWithParam<DecodableCase> {};

// libjpeg's decoding without smoothing differs only where its inverse DCT,
// in another order of operations, rounds a sample the other way: one level
// of luma, or one of chroma times the largest factor 1.772, rounded.
constexpr int Tolerance = 2;

// The largest difference of blue, green, red (and for grey the fourth byte)
// to libjpeg's decoding without smoothing.
int WorstDifference(const Bytes& jpeg, const FastJpegImage& image, int components) {
    const ReferenceImage reference = DecodeLikeFastDecoder(jpeg);
    const int channels = components == 1 ? 4 : 3;  // grey repeats its value in the fourth byte
    int worst = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            // The decoder's rows include padding and the reference's do not: in a 17-pixel image
            // with a row length of 24, the second row starts at pixel 24 here and at 17 there.
            const uint8_t* ours = image.pixels + (size_t(y) * image.rowLength + x) * 4;
            const uint8_t* theirs = &reference.bgra[(size_t(y) * reference.width + x) * 4];
            for (int k = 0; k < channels; ++k) worst = std::max(worst, std::abs(ours[k] - theirs[k]));
        }
    }
    return worst;
}

// The levels above the scalar routines' that the processor can run.
std::vector<ProcessorLevel> VectorLevels() {
    // Asking for a level above the processor's own would run instructions it lacks, so only
    // supported ones are listed, and the list may be empty.
    std::vector<ProcessorLevel> levels;
    for (ProcessorLevel level : {ProcessorLevel::Sse2, ProcessorLevel::Sse3, ProcessorLevel::Avx2})
        if (Platform::GetProcessorLevel() >= level) levels.push_back(level);
    return levels;
}

// Every level's routines give the scalar routines' pixels, padding included.
void ExpectIdenticalAtEveryLevel(const Bytes& jpeg) {
    // At level Sse the decoder uses its scalar routines, whose output the other levels must
    // reproduce. ASSERT needs a function returning void and, when it fails, leaves this helper
    // only, not the calling test.
    const Decoded scalar = DecodeAt(ProcessorLevel::Sse, jpeg);
    ASSERT_EQ(scalar.status, FastJpegStatus::Success);
    for (ProcessorLevel level : VectorLevels()) {
        const Decoded vector = DecodeAt(level, jpeg);
        ASSERT_EQ(vector.status, FastJpegStatus::Success);
        // The row length instead of the width brings the padding columns in: 17 x 9 at a row
        // length of 32 compares 32 * 9 * 4 = 1152 bytes.
        const size_t bytes = size_t(scalar.image->rowLength) * scalar.image->height * 4;
        EXPECT_EQ(std::memcmp(scalar.image->pixels, vector.image->pixels, bytes), 0) << "level " << int(level);
    }
}

TEST_P(FastJpegDecodableTest, DecodesAsLibjpegDoesWithinTwoLevels) {
    const DecodableCase& c = GetParam();
    const Bytes jpeg = PhotoJpeg(c.width, c.height, c.encoding);
    const Decoded decoded = Decode(jpeg);
    ASSERT_EQ(decoded.status, FastJpegStatus::Success);
    const FastJpegImage& image = *decoded.image;
    EXPECT_EQ(image.width, uint32_t(c.width));
    EXPECT_EQ(image.height, uint32_t(c.height));
    EXPECT_EQ(image.rowLength, c.rowLength);
    EXPECT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(image.guard, FastJpegGuard);
    EXPECT_EQ(image.status, FastJpegStatus::Success);
    EXPECT_LE(WorstDifference(jpeg, image, c.encoding.components), Tolerance);
}

TEST_P(FastJpegDecodableTest, ScalarSse2AndAvx2RoutinesGiveIdenticalPixels) {
    const DecodableCase& c = GetParam();
    ExpectIdenticalAtEveryLevel(PhotoJpeg(c.width, c.height, c.encoding));
}

// The case name becomes part of the test name, so names in the table must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, FastJpegDecodableTest, testing::ValuesIn(DecodableCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace TarnEngine::JpegTest {
// GoogleTest finds PrintTo through the parameter's own namespace, so this one has to stand beside
// BenchmarkImage rather than in the unnamed namespace.
void PrintTo(const BenchmarkImage& b, std::ostream* out) { *out << b.name; }
}  // namespace TarnEngine::JpegTest

namespace {

// The benchmark's files: large, noisy, at both qualities.
class FastJpegBenchmarkImageTest : public testing::TestWithParam<BenchmarkImage> {};

TEST_P(FastJpegBenchmarkImageTest, DecodesWithinTwoLevelsOfLibjpegAndIdenticallyAtEveryLevel) {
    const BenchmarkImage& b = GetParam();
    const Bytes jpeg = PhotoJpeg(b.width, b.height, b.encoding);
    const Decoded decoded = Decode(jpeg);
    ASSERT_EQ(decoded.status, FastJpegStatus::Success);
    EXPECT_LE(WorstDifference(jpeg, *decoded.image, b.encoding.components), Tolerance);
    ExpectIdenticalAtEveryLevel(jpeg);
}

INSTANTIATE_TEST_SUITE_P(Files, FastJpegBenchmarkImageTest, testing::ValuesIn(BenchmarkImages()), [](const auto& info) {
    std::string name = info.param.name;
    // A dot is not allowed in a parameterised test name.
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

// ---------------------------------------------------------------------------
// Processor levels

TEST(FastJpegDecoderTest, ProcessorWithoutSseGivesNoSseAndNoHandle) {
    const Bytes jpeg = PhotoJpeg(16, 16, {});
    const struct {
        ProcessorLevel level;
        FastJpegStatus status;
    } cases[] = {
        {ProcessorLevel::Basic, FastJpegStatus::NoSse}, {ProcessorLevel::Fxsr, FastJpegStatus::NoSse},
        {ProcessorLevel::Sse, FastJpegStatus::Success}, {ProcessorLevel::Sse2, FastJpegStatus::Success},
        {ProcessorLevel::Sse3, FastJpegStatus::Success}, {ProcessorLevel::Avx2, FastJpegStatus::Success},
    };
    for (const auto& c : cases) {
        if (c.level > Platform::GetProcessorLevel()) continue;  // its routines would not run here
        const Decoded decoded = DecodeAt(c.level, jpeg);
        EXPECT_EQ(decoded.status, c.status) << "level " << int(c.level);
        EXPECT_EQ(decoded.image != nullptr, c.status == FastJpegStatus::Success) << "level " << int(c.level);
    }
}

// ---------------------------------------------------------------------------
// Files it refuses

struct MalformedCase {
    const char* name;
    JpegEncoding encoding;
    // Left empty when the encoder settings alone already make a file that the decoder refuses.
    std::function<void(Bytes&)> edit;
    FastJpegStatus status;
};

// SegmentAt gives the offset of a segment's marker, so the two length bytes are at +2 and the
// contents begin at +4. Unsupported stands for headers or data the decoder rejects, Truncated for
// data that ends too early: a segment length of 0xFFFF reaches past the file and so counts as
// truncated, while a length of 1 cannot even cover its own two bytes and is unsupported.
const MalformedCase MalformedCases[] = {
    {"progressive", {.progressive = true}, {}, FastJpegStatus::Unsupported},
    {"arithmetic_coding", {.arithmetic = true}, {}, FastJpegStatus::Unsupported},
    {"one_scan_per_component", {.scanPerComponent = true}, {}, FastJpegStatus::Unsupported},
    {"luma_4x1_chroma_1x1", {.lumaX = 4}, {}, FastJpegStatus::Unsupported},
    {"luma_3x1_chroma_1x1", {.lumaX = 3}, {}, FastJpegStatus::Unsupported},
    {"precision_12_bits", {}, [](Bytes& j) { j[SegmentAt(j, SOF0) + FramePrecision] = 12; }, FastJpegStatus::Unsupported},
    {"width_zero", {}, [](Bytes& j) { SetU16(j, SegmentAt(j, SOF0) + FrameWidth, 0); }, FastJpegStatus::Unsupported},
    {"height_zero", {}, [](Bytes& j) { SetU16(j, SegmentAt(j, SOF0) + FrameHeight, 0); }, FastJpegStatus::Unsupported},
    {"two_components", {}, [](Bytes& j) { j[SegmentAt(j, SOF0) + FrameCount] = 2; }, FastJpegStatus::Unsupported},
    {"sampling_factor_zero", {}, [](Bytes& j) { j[SegmentAt(j, SOF0) + FirstFactors] = 0x10; }, FastJpegStatus::Unsupported},
    {"sampling_factor_five", {}, [](Bytes& j) { j[SegmentAt(j, SOF0) + FirstFactors] = 0x51; }, FastJpegStatus::Unsupported},
    {"frame_header_longer_than_its_components", {}, [](Bytes& j) { j[SegmentAt(j, SOF0) + 3] += 3; }, FastJpegStatus::Unsupported},
    {"no_start_of_image", {}, [](Bytes& j) { j.erase(j.begin(), j.begin() + 2); }, FastJpegStatus::Unsupported},
    {"scan_before_frame_header", {}, [](Bytes& j) { RemoveSegments(j, SOF0); }, FastJpegStatus::Unsupported},
    {"huffman_tables_undefined", {}, [](Bytes& j) { RemoveSegments(j, DHT); }, FastJpegStatus::Unsupported},
    {"quantisation_tables_undefined", {}, [](Bytes& j) { RemoveSegments(j, DQT); }, FastJpegStatus::Unsupported},
    {"scan_names_unknown_component", {}, [](Bytes& j) { j[SegmentAt(j, SOS) + 5] = 0x7F; }, FastJpegStatus::Unsupported},
    {"scan_header_short", {}, [](Bytes& j) { j[SegmentAt(j, SOS) + 3] -= 1; }, FastJpegStatus::Unsupported},
    // Three codes of length 1 where only two fit; the total count stays the same.
    {"huffman_counts_oversubscribed", {}, [](Bytes& j) {
         // Marker, length and the class byte take 5 bytes, then come the counts. One bit allows
         // the codes 0 and 1 only, so a third has no room. With the total kept, the number of
         // symbols still fits the segment and the counts alone are at fault.
         const size_t counts = SegmentAt(j, DHT) + 5;
         j[counts] = 3;
         j[counts + 1] = 0;
         j[counts + 2] = 3;
     }, FastJpegStatus::Unsupported},
    {"huffman_counts_beyond_segment", {}, [](Bytes& j) { j[SegmentAt(j, DHT) + 5 + 15] = 200; }, FastJpegStatus::Unsupported},
    {"quantisation_segment_short", {}, [](Bytes& j) { SetU16(j, SegmentAt(j, DQT) + 2, 2 + 1 + 10); }, FastJpegStatus::Unsupported},
    {"segment_length_below_two", {}, [](Bytes& j) { SetU16(j, SegmentAt(j, DQT) + 2, 1); }, FastJpegStatus::Unsupported},
    {"segment_longer_than_data", {}, [](Bytes& j) { SetU16(j, SegmentAt(j, APP0) + 2, 0xFFFF); }, FastJpegStatus::Truncated},
    {"segment_after_scan", {}, [](Bytes& j) { j.insert(j.end() - 2, {0xFF, COM, 0x00, 0x03, 'x'}); }, FastJpegStatus::Unsupported},
    // The first restart interval is whole; the end of the image follows it.
    {"end_of_image_before_last_mcu", {.restartInterval = 1}, [](Bytes& j) {
         // At 32 x 32 with 8 x 8 MCUs the scan has 16 MCUs, one per restart interval. Cutting at
         // the first restart marker leaves one of them, followed by a proper end marker.
         j.resize(FirstRestart(j));
         j.insert(j.end(), {0xFF, 0xD9});
     }, FastJpegStatus::Truncated},
    {"no_end_of_image", {}, [](Bytes& j) { j.resize(j.size() - 2); }, FastJpegStatus::Truncated},
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class FastJpegMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(FastJpegMalformedTest, IsRefusedWithItsStatus) {
    const MalformedCase& c = GetParam();
    Bytes jpeg = PhotoJpeg(32, 32, c.encoding);
    if (c.edit) c.edit(jpeg);
    const Decoded decoded = Decode(jpeg);
    EXPECT_EQ(decoded.status, c.status);
    EXPECT_EQ(decoded.image, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, FastJpegMalformedTest, testing::ValuesIn(MalformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FastJpegDecoderTest, EveryTruncationOfAFileGivesTruncated) {
    const Bytes jpeg = PhotoJpeg(33, 17, {.lumaX = 2, .lumaY = 2, .restartInterval = 2});
    // The whole file has to decode, so that a failure in the loop comes from the cut alone. The
    // prefixes run from no bytes at all to a file lacking just its last byte. The image has 3 x 2
    // MCUs with a restart after every second one, so cuts also fall in and around restart markers.
    ASSERT_EQ(Decode(jpeg).status, FastJpegStatus::Success);
    for (size_t length = 0; length < jpeg.size(); ++length) {
        const Bytes prefix(jpeg.begin(), jpeg.begin() + long(length));
        EXPECT_EQ(Decode(prefix).status, FastJpegStatus::Truncated) << "first " << length << " bytes";
    }
}

TEST(FastJpegDecoderTest, SidesOverTheLimitAreUnsupported) {
    // The limit of 8192 applies to width and height separately and is itself still allowed.
    const struct {
        int width, height;
        FastJpegStatus status;
    } cases[] = {
        {8192, 1, FastJpegStatus::Success}, {1, 8192, FastJpegStatus::Success},
        {8193, 1, FastJpegStatus::Unsupported}, {1, 8193, FastJpegStatus::Unsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(PhotoJpeg(c.width, c.height, {.components = 1})).status, c.status) << c.width << " x " << c.height;
}

// ---------------------------------------------------------------------------
// Hand-made entropy data: an 8 x 8 grey image with the given Huffman tables

struct HuffmanSpec {
    // Trailing lengths without codes may be left out, since AppendHuffmanTable pads the list to 16
    // counts.
    std::vector<uint8_t> counts;  // codes of each length from 1 on
    std::vector<uint8_t> symbols;
};

// Packs a string of '0' and '1' into bytes, padding with ones and stuffing 0xFF.
Bytes PackBits(const std::string& bits) {
    // The two bits "00" become 00111111, which is 0x3F, and nine bits make two bytes.
    Bytes out;
    for (size_t i = 0; i < bits.size(); i += 8) {
        std::string chunk = bits.substr(i, 8);
        chunk.resize(8, '1');
        const uint8_t byte = uint8_t(std::stoi(chunk, nullptr, 2));
        out.push_back(byte);
        // In entropy data 0xFF announces a marker; the zero after it says that it is an ordinary
        // data byte.
        if (byte == 0xFF) out.push_back(0);
    }
    return out;
}

void AppendHuffmanTable(Bytes& jpeg, uint8_t classAndId, const HuffmanSpec& layout) {
    std::vector<uint8_t> counts = layout.counts;
    counts.resize(16, 0);
    // The length counts its own two bytes, the class byte, the 16 counts and the symbols: 20 for
    // one symbol. The case with 272 symbols gives 291, which needs the high byte too.
    const size_t length = 2 + 1 + 16 + layout.symbols.size();
    jpeg.insert(jpeg.end(), {0xFF, DHT, uint8_t(length >> 8), uint8_t(length), classAndId});
    jpeg.insert(jpeg.end(), counts.begin(), counts.end());
    jpeg.insert(jpeg.end(), layout.symbols.begin(), layout.symbols.end());
}

Bytes GreyBlockJpeg(const HuffmanSpec& dc, const HuffmanSpec& ac, const std::string& bits) {
    // Start of image, then one quantisation table of 2 + 1 + 64 = 67 bytes (0x43). Its entries are
    // all 1, so decoded coefficients keep their values.
    Bytes jpeg = {0xFF, 0xD8, 0xFF, DQT, 0x00, 0x43, 0x00};
    jpeg.insert(jpeg.end(), 64, 1);
    // Frame header: 8 bits per sample, 8 x 8 pixels, one component with factors 1 x 1 and table 0.
    // That makes one block, so the bits need describe only one.
    jpeg.insert(jpeg.end(), {0xFF, SOF0, 0x00, 0x0B, 8, 0, 8, 0, 8, 1, 1, 0x11, 0});
    // The high half of the byte is the class, 0 for DC and 1 for AC; the low half is the table
    // number the scan header refers to.
    AppendHuffmanTable(jpeg, 0x00, dc);
    AppendHuffmanTable(jpeg, 0x10, ac);
    // Scan header: the one component uses DC table 0 and AC table 0, over coefficients 0 to 63 in
    // a single pass.
    jpeg.insert(jpeg.end(), {0xFF, SOS, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0});
    const Bytes entropy = PackBits(bits);
    jpeg.insert(jpeg.end(), entropy.begin(), entropy.end());
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

struct BlockCase {
    const char* name;
    HuffmanSpec dc, ac;
    // The cases split the string into adjacent literals, the DC code with its value bits first and
    // the AC codes after it.
    std::string bits;
    FastJpegStatus status;
};

// One code of length 1 is '0', which leaves '1' without a meaning; the case with a missing code
// uses that.
const HuffmanSpec DcZeroOnly = {{1}, {0x00}};  // '0': difference category 0
const HuffmanSpec AcEndOnly = {{1}, {0x00}};   // '0': end of block

// Symbol 0xF1 skips 15 coefficients and sets the next, so from coefficient 1 the values land on
// 16, 32, 48 and 64, one past the end. Symbol 0xF0 skips 16, and four of them pass the 63 AC
// coefficients. Baseline files of 8 bits stop at DC category 11 and AC category 10. In the last
// case 0x0A asks for ten value bits, but only the six padding bits follow before the end marker,
// which makes it truncated and not unsupported.
const BlockCase BlockCases[] = {
    {"valid_flat_block", DcZeroOnly, AcEndOnly, "0" "0", FastJpegStatus::Success},
    // Four runs of fifteen zeros and a value: the fourth lands past coefficient 63.
    {"ac_run_past_coefficient_63", DcZeroOnly, {{1}, {0xF1}}, "0" "01" "01" "01" "01", FastJpegStatus::Unsupported},
    {"zero_runs_past_the_block", DcZeroOnly, {{1}, {0xF0}}, "0" "0" "0" "0" "0", FastJpegStatus::Unsupported},
    {"dc_category_12", {{1}, {12}}, AcEndOnly, "0" "000000000000" "0", FastJpegStatus::Unsupported},
    {"ac_category_11", DcZeroOnly, {{1}, {0x0B}}, "0" "0" "00000000000", FastJpegStatus::Unsupported},
    {"code_missing_from_table", DcZeroOnly, AcEndOnly, "1", FastJpegStatus::Unsupported},
    {"three_codes_of_length_one", {{3}, {0, 1, 2}}, AcEndOnly, "0" "0", FastJpegStatus::Unsupported},
    {"more_than_256_symbols", DcZeroOnly, {{0, 0, 0, 0, 0, 0, 0, 0, 255, 17}, Bytes(272, 0x01)}, "0" "0",
     FastJpegStatus::Unsupported},
    {"scan_data_ends_inside_block", DcZeroOnly, {{1}, {0x0A}}, "0" "0", FastJpegStatus::Truncated},
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }

class FastJpegBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(FastJpegBlockTest, DecodesOrRefusesWithItsStatus) {
    const BlockCase& c = GetParam();
    const Decoded decoded = Decode(GreyBlockJpeg(c.dc, c.ac, c.bits));
    EXPECT_EQ(decoded.status, c.status);
    // The image may be read only on success, because a refused file leaves the handle null.
    if (c.status == FastJpegStatus::Success) {
        EXPECT_EQ(decoded.image->pixels[0], 128);  // DC 0 is mid grey
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, FastJpegBlockTest, testing::ValuesIn(BlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The handle

TEST(FastJpegDecoderTest, ReleasingNullDoesNothing) { FastJpegRelease(nullptr); }

TEST(FastJpegDecoderDeathTest, ReleasingAHandleWithAWrongGuardEndsTheProcess) {
    FastJpegImage forged{};
    // Decoded images carry FastJpegGuard in this field. The forged one lives on the stack and
    // never came from the decoder, so its release has to end the process, which EXPECT_DEATH tries
    // out in a child process.
    forged.guard = 0x12345678;
    EXPECT_DEATH(FastJpegRelease(&forged), "");
}

}  // namespace
