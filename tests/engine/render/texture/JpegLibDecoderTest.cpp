/*
 * Tests JpegLibDecode on whole files held in memory, which PhotoJpeg generates from an encoding.
 * Encodings that the fast decoder refuses must give the same RGB bytes as
 * DecodeWithLibjpegDefaults. Grey, oversized, edited, cut or endlessly repeated files must come
 * back as false, without ending the process or hanging.
 */
#include "engine/render/texture/JpegLibDecoder.h"

#include "engine/render/texture/FastJpegDecoder.h"
#include "tests/engine/render/texture/JpegEdits.h"
#include "tests/engine/render/texture/JpegTestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <string>

using namespace TarnEngine;
using namespace TarnEngine::JpegTest;

namespace {

bool LibDecode(const Bytes& jpeg, JpegLibImage& image) { return JpegLibDecode(jpeg.data(), jpeg.size(), image); }

struct FallbackCase {
    const char* name;
    JpegEncoding encoding;
};

// What the fast decoder refuses and libjpeg decodes.
const FallbackCase FallbackCases[] = {
    {"progressive_420", {.lumaX = 2, .lumaY = 2, .progressive = true}},
    {"arithmetic_444", {.arithmetic = true}},
    {"one_scan_per_component", {.scanPerComponent = true}},
    {"luma_4x1", {.lumaX = 4}},
    {"baseline_420_restart_2", {.lumaX = 2, .lumaY = 2, .restartInterval = 2}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FallbackCase; failures then show the name instead of raw bytes.
void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.name; }

class JpegLibFallbackTest : public testing::TestWithParam<FallbackCase> {};

TEST_P(JpegLibFallbackTest, DecodesAsLibjpegDoesFromMemory) {
    // Neither side is a multiple of 8 (37 = 4 * 8 + 5, 21 = 2 * 8 + 5), so the blocks at the right
    // and bottom edges are cropped.
    const Bytes jpeg = PhotoJpeg(37, 21, GetParam().encoding);
    JpegLibImage image;
    ASSERT_TRUE(LibDecode(jpeg, image));
    EXPECT_EQ(image.width, 37u);
    EXPECT_EQ(image.height, 21u);
    const Bytes expected = DecodeWithLibjpegDefaults(jpeg);
    // Asserted before memcmp, which reads this many bytes from both buffers: 2331, with no padding
    // between rows.
    ASSERT_EQ(expected.size(), size_t(37) * 21 * 3);
    EXPECT_EQ(std::memcmp(image.rgb.get(), expected.data(), expected.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegLibFallbackTest, testing::ValuesIn(FallbackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegLibDecoderTest, GreyOutputIsRefused) {
    JpegLibImage image;
    EXPECT_FALSE(LibDecode(PhotoJpeg(16, 16, {.components = 1}), image));
    EXPECT_FALSE(LibDecode(PhotoJpeg(16, 16, {.components = 1, .progressive = true}), image));
    EXPECT_EQ(image.rgb, nullptr);
}

// libjpeg's own error handler ends the process; each of these must come
// back as a failed decode instead.
TEST(JpegLibDecoderTest, CorruptDataFailsInsteadOfEndingTheProcess) {
    // In numbers, 0x10 means a horizontal sampling factor of 1 and a vertical one of 0. A segment
    // length of 1 is impossible because the length counts its own two bytes.
    const struct {
        const char* name;
        std::function<void(Bytes&)> edit;
    } cases[] = {
        {"empty", [](Bytes& j) { j.clear(); }},
        {"not_a_jpeg", [](Bytes& j) { j.assign({'G', 'I', 'F', '8', '9', 'a'}); }},
        {"precision_12_bits", [](Bytes& j) { j[SegmentAt(j, SOF0) + FramePrecision] = 12; }},
        {"no_components", [](Bytes& j) { j[SegmentAt(j, SOF0) + FrameCount] = 0; }},
        {"sampling_factor_zero", [](Bytes& j) { j[SegmentAt(j, SOF0) + FirstFactors] = 0x10; }},
        {"segment_length_below_two", [](Bytes& j) { SetU16(j, SegmentAt(j, DQT) + 2, 1); }},
    };
    for (const auto& c : cases) {
        Bytes jpeg = PhotoJpeg(16, 16, {});
        c.edit(jpeg);
        JpegLibImage image;
        EXPECT_FALSE(LibDecode(jpeg, image)) << c.name;
        EXPECT_EQ(image.rgb, nullptr) << c.name;
    }
}

// The source hands over the whole file once; asking for more must fail
// rather than leave the library waiting for data that never comes.
TEST(JpegLibDecoderTest, EveryTruncationFailsInsteadOfWaitingForMoreData) {
    for (const JpegEncoding& encoding : {JpegEncoding{.lumaX = 2, .lumaY = 2, .restartInterval = 1},
                                         JpegEncoding{.lumaX = 2, .progressive = true}}) {
        const Bytes jpeg = PhotoJpeg(24, 16, encoding);
        JpegLibImage image;
        // The whole file must decode first, or the failures below would prove nothing about the
        // cut.
        ASSERT_TRUE(LibDecode(jpeg, image));
        // The longest prefix lacks only the last byte, so a file with all its picture data but an
        // incomplete end marker must fail too.
        for (size_t length = 0; length < jpeg.size(); ++length) {
            const Bytes prefix(jpeg.begin(), jpeg.begin() + long(length));
            EXPECT_FALSE(LibDecode(prefix, image)) << "first " << length << " bytes";
        }
    }
}

TEST(JpegLibDecoderTest, SidesOverTheLimitAreRefused) {
    // With the other side at 1 the area stays tiny, so the side length alone decides; 8192 itself
    // is still accepted.
    const struct {
        int width, height;
        bool decodes;
    } cases[] = {{8192, 1, true}, {1, 8192, true}, {8193, 1, false}, {1, 8193, false}};
    for (const auto& c : cases) {
        JpegLibImage image;
        EXPECT_EQ(LibDecode(PhotoJpeg(c.width, c.height, {}), image), c.decodes) << c.width << " x " << c.height;
    }
}

// A progressive file repeating its first scan: libjpeg warns and goes on, so
// only the limit on scans stops a file made of thousands of them.
TEST(JpegLibDecoderTest, ProgressiveFileWithMoreThan500ScansIsRefused) {
    const Bytes jpeg = PhotoJpeg(16, 16, {.progressive = true});
    const size_t scan = SegmentAt(jpeg, SOS);
    // Starts past the SOS marker, then stops at the next 0xFF that opens a segment. 0xFF 0x00 is a
    // stuffed data byte and 0xD0 to 0xD7 are restart markers within the scan: 0xD3 & 0xF8 is 0xD0
    // and is passed over, while 0xC4 gives 0xC0 and ends the walk.
    size_t next = scan + 2;
    while (!(jpeg[next] == 0xFF && jpeg[next + 1] != 0 && (jpeg[next + 1] & 0xF8) != 0xD0)) ++next;
    const Bytes firstScan(jpeg.begin() + long(scan), jpeg.begin() + long(next));
    for (const auto& [copies, decodes] : {std::pair{100, true}, std::pair{600, false}}) {
        // The copies follow the original scan directly, before a later segment can replace the
        // tables it uses.
        Bytes repeated(jpeg.begin(), jpeg.begin() + long(next));
        for (int i = 0; i < copies; ++i) repeated.insert(repeated.end(), firstScan.begin(), firstScan.end());
        repeated.insert(repeated.end(), jpeg.begin() + long(next), jpeg.end());
        JpegLibImage image;
        EXPECT_EQ(LibDecode(repeated, image), decodes) << copies << " extra scans";
    }
}

}  // namespace
