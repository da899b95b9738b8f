/*
 * Tests how image files become texture pixels: which loader a file name selects, which PNG, TGA
 * and JPEG variants are accepted, and what happens on damage, device loss and eviction. The
 * fixture serves files from memory, and each test puts bytes under a name, then either opens them
 * through ITextureLoader or loads a PixelTexture. Expected pixels come from the pattern functions
 * for PNG, TGA and masks, and from calling the decoders directly for JPEG. Tests that expect a
 * failed load generally also check that the texture is not left locked.
 */
#include "engine/render/texture/TextureLoader.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "engine/render/texture/FastJpegDecoder.h"
#include "engine/render/texture/JpegLibDecoder.h"
#include "tests/engine/render/RecordingGil.h"
#include "tests/engine/render/texture/ImageWriters.h"
#include "tests/engine/render/texture/JpegTestImages.h"
#include "tests/engine/render/texture/TextureTestSupport.h"

namespace TarnEngine {
namespace {

using namespace ImageTest;
using JpegTest::JpegEncoding;

using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha
using PixelRule = std::function<Pixel(int x, int y)>;

// Pixels a device's texture row may hold beyond the image's width.
constexpr int Padding = 3;

// Holds the file system that loading goes through, backed by an in-memory source. A test that
// derives from it can load textures by name without touching the disk.
class TextureLoadingTest : public testing::Test {
protected:
    TextureLoadingTest() { m_files.AddSource(m_source); }

    // Tests put a name again to swap the file's content between loads.
    void Put(const char16_t* name, Bytes bytes) { m_source->Put(name, std::move(bytes)); }

    // The texture comes back unloaded: the test calls Load itself. A device is passed only by
    // tests that simulate loss or reset.
    Ref<PixelTexture> Texture(const char16_t* name, IGIL* device = nullptr) {
        return Ref<PixelTexture>(new PixelTexture(name, ITextureLoader::GetRecreater(), Padding, device));
    }

    // Whether the file under the name opens with the loader Create picks.
    bool Opens(const char16_t* name, bool fast, int& width, int& height) {
        // Create returns null for a name no loader claims, so the pointer is tested before Open.
        // The result is therefore false both for an unknown name and for a file its loader
        // refuses.
        const std::unique_ptr<ITextureLoader> loader = ITextureLoader::Create(name, fast);
        return loader && loader->Open(width, height);
    }

    FileSystemManager m_files;
    MemoryFiles* m_source = new MemoryFiles;  // owned by m_files
};

// The ASSERT macros return from this helper alone, at the first wrong pixel, and the calling test
// carries on. The last two checks cover the spare pixels beside each row and the lock, which a
// loader must release.
void ExpectImage(const PixelTexture& texture, int width, int height, const PixelRule& expected) {
    ASSERT_EQ(texture.Width(), width);
    ASSERT_EQ(texture.Height(), height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* actual = texture.Pixel(x, y);
            // The parentheses around the braced pixel are needed because the macro would otherwise
            // split it at its commas.
            ASSERT_EQ((Pixel{actual[0], actual[1], actual[2], actual[3]}), expected(x, y)) << "at " << x << ", " << y;
        }
    }
    EXPECT_TRUE(texture.PaddingUntouched());
    EXPECT_FALSE(texture.IsLocked());
}

// ---------------------------------------------------------------------------
// Choosing the loader

TEST_F(TextureLoadingTest, LoaderIsChosenByCaseSensitiveSubstringsPngFirst) {
    // Names and contents are mismatched on purpose. "atlas.png.tga" holds a PNG and must open,
    // while "sprite.png.tga" holds a TGA and must fail, since ".png" is looked for before ".tga".
    // "tile.tga.jpg" shows that ".tga" in turn comes before ".jpg".
    Put(u"tile.png", WritePng({}));
    Put(u"atlas.png.tga", WritePng({}));
    Put(u"sprite.png.tga", WriteTga({}));
    Put(u"tile.tga", WriteTga({}));
    Put(u"tile.tga.jpg", WriteTga({}));
    // These all hold valid JPEG data, so a refusal can only come from the name.
    for (const char16_t* name : {u"photo.jpg", u"photo.JPG", u"photo.jpeg", u"tile.PNG", u"mask.bmp"}) {
        Put(name, JpegTest::PhotoJpeg(8, 8, {}));
    }
    const struct {
        const char16_t* name;
        bool hasLoader;
        bool opens;
    } cases[] = {
        {u"tile.png", true, true},       {u"atlas.png.tga", true, true}, {u"sprite.png.tga", true, false},
        {u"tile.tga", true, true},       {u"tile.tga.jpg", true, true},  {u"photo.jpg", true, true},
        {u"photo.JPG", false, false},    {u"photo.jpeg", false, false},  {u"tile.PNG", false, false},
        {u"mask.bmp", false, false},     {u"missing.png", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        // Creating a loader and opening the file are checked apart: "missing.png" gets a loader,
        // since the name alone decides, and fails only on opening.
        EXPECT_EQ(ITextureLoader::Create(c.name, true) != nullptr, c.hasLoader);
        int width = 0, height = 0;
        EXPECT_EQ(Opens(c.name, true, width, height), c.opens);
        EXPECT_EQ(Texture(c.name)->Load(), c.opens);
    }
}

TEST_F(TextureLoadingTest, FillerIsOneSharedObject) {
    EXPECT_NE(ITextureLoader::GetRecreater(), nullptr);
    // Textures are all given this one object, so it has to be the same on each call.
    EXPECT_EQ(ITextureLoader::GetRecreater(), ITextureLoader::GetRecreater());
}

// Uses TEST instead of TEST_F, so the fixture's file system is never constructed here and the load
// has nowhere to find its file.
TEST(TextureLoaderTest, NothingLoadsWithoutAFileSystemOrATexture) {
    EXPECT_FALSE(ITextureLoader::GetRecreater()->Recreate(nullptr));
    const Ref<PixelTexture> texture(new PixelTexture(u"tile.png", ITextureLoader::GetRecreater()));
    EXPECT_FALSE(texture->Load());
}

// ---------------------------------------------------------------------------
// PNG

struct PngCase {
    const char* name;
    PngLayout layout;
    // Whether Load must succeed. The refused formats are valid PNGs, so they test the format check
    // and not damage handling.
    bool loads;
};

// Fields left out take PngLayout's defaults. The interlaced images are 13x9, not a multiple of the
// 8x8 interlacing block, so blocks at the right and bottom edges are partial.
const PngCase PngCases[] = {
    {"rgba_8", {.color = PngRgba}, true},
    {"rgb_8_alpha_255", {.color = PngRgb}, true},
    {"rgba_8_interlaced", {.width = 13, .height = 9, .color = PngRgba, .interlaced = true}, true},
    {"rgb_8_interlaced", {.width = 13, .height = 9, .color = PngRgb, .interlaced = true}, true},
    {"rgb_8_transparent_colour_ignored", {.color = PngRgb, .transparentColor = true}, true},
    {"rgba_8_one_pixel", {.width = 1, .height = 1}, true},
    {"grey_8", {.color = PngGrey}, false},
    {"grey_1", {.color = PngGrey, .bitDepth = 1}, false},
    {"grey_16", {.color = PngGrey, .bitDepth = 16}, false},
    {"grey_alpha_8", {.color = PngGreyAlpha}, false},
    // 32 bits a pixel like 8-bit colour with alpha, but two 16-bit channels.
    {"grey_alpha_16", {.color = PngGreyAlpha, .bitDepth = 16}, false},
    {"palette_8", {.color = PngPalette}, false},
    {"palette_4", {.color = PngPalette, .bitDepth = 4}, false},
    {"rgb_16", {.color = PngRgb, .bitDepth = 16}, false},
    {"rgba_16", {.color = PngRgba, .bitDepth = 16}, false},
};

// GoogleTest finds this through the type's namespace and prints the case name in failures instead
// of raw bytes.
void PrintTo(const PngCase& c, std::ostream* out) { *out << c.name; }

class PngLoadingTest : public TextureLoadingTest, public testing::WithParamInterface<PngCase> {};

TEST_P(PngLoadingTest, OnlyEightBitColourLoadsAndBecomesBlueGreenRedAlpha) {
    const PngLayout& layout = GetParam().layout;
    Put(u"image.png", WritePng(layout));
    const Ref<PixelTexture> texture = Texture(u"image.png");
    ASSERT_EQ(texture->Load(), GetParam().loads);
    // Checked before the early return so that refused formats are covered as well.
    EXPECT_FALSE(texture->IsLocked());
    if (!GetParam().loads) return;
    const bool alpha = layout.color == PngRgba;
    // The file stores red, green, blue, alpha as channels 0 to 3 and the texture wants blue first,
    // hence the order 2, 1, 0. Files without alpha must give 255, even where a transparent colour
    // is declared.
    ExpectImage(*texture, layout.width, layout.height, [&](int x, int y) {
        return Pixel{PatternByte(x, y, 2), PatternByte(x, y, 1), PatternByte(x, y, 0),
                     alpha ? PatternByte(x, y, 3) : uint8_t{255}};
    });
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, PngLoadingTest, testing::ValuesIn(PngCases),
                         [](const auto& info) { return std::string(info.param.name); });

// IHDR at a fixed place: 8 signature bytes, then length, type, 13 data bytes, CRC.
void SetPngSize(Bytes& png, uint32_t width, uint32_t height) {
    // Stores the most significant byte first, as PNG does: 8192 is written as 00 00 20 00.
    const auto storeBE32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) png[at + i] = uint8_t(value >> (24 - 8 * i));
    };
    // The width follows 8 signature, 4 length and 4 type bytes, so it starts at 16. The height
    // starts at 20, and the checksum at 16 + 13 = 29.
    storeBE32(16, width);
    storeBE32(20, height);
    // The checksum covers the type and the data, 4 + 13 = 17 bytes from offset 12. Without the
    // update the file would be refused for its checksum and the size check would not be reached.
    storeBE32(29, uint32_t(crc32(0, png.data() + 12, 17)));
}

TEST_F(TextureLoadingTest, PngSidesAreCappedBeforeAnythingIsDecoded) {
    // The limit is 8192 on either side, tested at the limit and one past it. In the last case a
    // row of 4-byte pixels would need more bytes than 32 bits can count, so the sides must be
    // judged before any such product is used.
    const struct {
        const char* name;
        uint32_t width, height;
        bool opens;
    } cases[] = {
        {"widest", 8192, 1, true},
        {"tallest", 1, 8192, true},
        {"too_wide", 8193, 1, false},
        {"too_tall", 1, 8193, false},
        {"huge", 100000, 100000, false},
        {"overflowing_rows", 0x7FFFFFFF, 0x7FFFFFFF, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A header claiming the size over the pixels of a small image: only
        // the header is read before the size is judged.
        Bytes png = WritePng({.width = 2, .height = 2});
        SetPngSize(png, c.width, c.height);
        Put(u"big.png", png);
        int width = 0, height = 0;
        ASSERT_EQ(Opens(u"big.png", true, width, height), c.opens);
        if (c.opens) {
            EXPECT_EQ(width, int(c.width));
            EXPECT_EQ(height, int(c.height));
        }
    }
}

TEST_F(TextureLoadingTest, PngOfTheLargestSideLoads) {
    // The previous test only opens headers; this one decodes a real row at the limit and looks at
    // its last pixel.
    Put(u"strip.png", WritePng({.width = 8192, .height = 1}));
    const Ref<PixelTexture> texture = Texture(u"strip.png");
    ASSERT_TRUE(texture->Load());
    EXPECT_EQ(texture->Width(), 8192);
    EXPECT_EQ(texture->Pixel(8191, 0)[3], PatternByte(8191, 0, 3));
}

TEST_F(TextureLoadingTest, DamagedPngFailsAndLeavesTheTextureUnlocked) {
    const Bytes good = WritePng({.width = 40, .height = 30});
    // The offsets follow the PNG layout. Byte 20 lies between width and height, and byte 29 is the
    // first of the header's checksum. The end chunk takes 12 bytes (length, type, checksum, no
    // data), so size - 13 is the last checksum byte of the chunk before it. The zero width gets a
    // correct checksum, leaving the size as the only reason to fail.
    const struct {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"empty", [](Bytes& png) { png.clear(); }},
        {"signature_only", [](Bytes& png) { png.resize(8); }},
        {"cut_in_header", [](Bytes& png) { png.resize(20); }},
        {"cut_in_image_data", [](Bytes& png) { png.resize(png.size() / 2); }},
        {"no_end_chunk", [](Bytes& png) { png.resize(png.size() - 12); }},
        {"wrong_signature", [](Bytes& png) { png[1] = 'Q'; }},
        {"header_checksum_wrong", [](Bytes& png) { png[29] ^= 1; }},
        {"image_data_checksum_wrong", [](Bytes& png) { png[png.size() - 13] ^= 1; }},
        {"zero_width", [](Bytes& png) { SetPngSize(png, 0, 30); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so the damages do not add up.
        Bytes png = good;
        c.damage(png);
        Put(u"damaged.png", png);
        const Ref<PixelTexture> texture = Texture(u"damaged.png");
        EXPECT_FALSE(texture->Load());
        EXPECT_FALSE(texture->IsLocked());
    }
}

TEST_F(TextureLoadingTest, PngLibraryIsTheOneItsHeadersDescribe) {
    // Major and minor version: the read structure differs between them.
    EXPECT_EQ(png_access_version_number() / 100, uint32_t(PNG_LIBPNG_VER / 100));
}

// ---------------------------------------------------------------------------
// TGA

TEST_F(TextureLoadingTest, TgaPixelsAreCopiedInTheFilesRowOrder) {
    // With a 7-byte image id the pixels start 7 bytes later; a loader that ignored the id would
    // shift every channel. The 4096-pixel strips sit exactly on the size limit.
    const struct {
        const char* name;
        TgaLayout layout;
    } cases[] = {
        {"top_origin", {}},
        // The descriptor is not consulted: the game's files are stored top row first.
        {"bottom_origin_flag", {.descriptor = 0x08}},
        {"image_id_skipped", {.idLength = 7}},
        {"one_pixel", {.width = 1, .height = 1}},
        {"widest", {.width = 4096, .height = 1}},
        {"tallest", {.width = 1, .height = 4096}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(u"image.tga", WriteTga(c.layout));
        const Ref<PixelTexture> texture = Texture(u"image.tga");
        ASSERT_TRUE(texture->Load());
        // TGA already stores blue, green, red, alpha, so channels keep their order, unlike in the
        // PNG tests.
        ExpectImage(*texture, c.layout.width, c.layout.height, [](int x, int y) {
            return Pixel{PatternByte(x, y, 0), PatternByte(x, y, 1), PatternByte(x, y, 2), PatternByte(x, y, 3)};
        });
    }
}

// The header of a TGA of that size, without its pixels.
Bytes TgaHeader(int width, int height) {
    // Height 0 makes the writer emit no pixels; the real height is then patched in with the low
    // byte first. 4096 becomes 00 at offset 14 and 10 hex at offset 15.
    Bytes tga = WriteTga({.width = width, .height = 0});
    tga[14] = uint8_t(height);
    tga[15] = uint8_t(height >> 8);
    return tga;
}

TEST_F(TextureLoadingTest, TgaIsRefusedUnlessThirtyTwoBitAndAtMost4096ASide) {
    // "largest" has no pixels behind its header yet must open, so Open may judge only the header.
    // 65535 is the most the 16-bit width field can hold, and 17 bytes is one short of the 18-byte
    // header.
    const struct {
        const char* name;
        Bytes tga;
        bool opens;
    } cases[] = {
        {"largest", TgaHeader(4096, 4096), true},
        {"too_wide", WriteTga({.width = 4097, .height = 16}), false},
        {"too_tall", WriteTga({.width = 16, .height = 4097}), false},
        {"widest_field", TgaHeader(65535, 1), false},
        {"no_width", WriteTga({.width = 0, .height = 3}), false},
        {"no_height", WriteTga({.width = 3, .height = 0}), false},
        {"depth_24", WriteTga({.depth = 24}), false},
        {"depth_16", WriteTga({.depth = 16}), false},
        {"header_cut", Bytes(17, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(u"image.tga", c.tga);
        int width = 0, height = 0;
        EXPECT_EQ(Opens(u"image.tga", true, width, height), c.opens);
    }
    // A second pass over the largest header, since the loop compares only whether files open and
    // not the size reported.
    int width = 0, height = 0;
    Put(u"image.tga", TgaHeader(4096, 4096));
    ASSERT_TRUE(Opens(u"image.tga", true, width, height));
    EXPECT_EQ(width, 4096);
    EXPECT_EQ(height, 4096);
}

TEST_F(TextureLoadingTest, TgaWithMissingPixelsFailsAndLeavesTheTextureUnlocked) {
    Bytes tga = WriteTga({});
    // One missing byte leaves the header valid, so the file opens and the failure comes while
    // pixels are being read.
    tga.pop_back();
    Put(u"short.tga", tga);
    const Ref<PixelTexture> texture = Texture(u"short.tga");
    EXPECT_FALSE(texture->Load());
    EXPECT_FALSE(texture->IsLocked());
}

// ---------------------------------------------------------------------------
// JPEG

// The decoder's own output as blue, green, red, 255: the loaders only copy it.
struct DecodedJpeg {
    // Stays 0, with bgr empty, when decoding fails.
    int width = 0;
    Bytes bgr;  // 3 bytes a pixel

    // Needs a successful decode and a position inside the image. At width 33, pixel (1, 2) starts
    // at (2 * 33 + 1) * 3 = 201.
    Pixel At(int x, int y) const {
        const uint8_t* p = &bgr[(size_t(y) * width + x) * 3];
        return Pixel{p[0], p[1], p[2], 255};
    }
};

DecodedJpeg FastDecoderOutput(const Bytes& jpeg) {
    FastJpegImage* image = nullptr;
    DecodedJpeg decoded;
    if (FastJpegDecode(jpeg.data(), jpeg.size(), &image) != FastJpegStatus::Success) return decoded;
    decoded.width = int(image->width);
    for (uint32_t y = 0; y < image->height; ++y)
        for (uint32_t x = 0; x < image->width; ++x) {
            // Rows are rowLength pixels apart, which need not equal the width, and pixels take 4
            // bytes, of which the fourth is dropped.
            const uint8_t* p = image->pixels + (size_t(y) * image->rowLength + x) * 4;
            decoded.bgr.insert(decoded.bgr.end(), {p[0], p[1], p[2]});
        }
    // The image belongs to the decoder's allocator, so it is released once its pixels have been
    // copied.
    FastJpegRelease(image);
    return decoded;
}

// libjpeg's rows are read as tightly packed red, green, blue, so the bytes are swapped to match
// FastDecoderOutput.
DecodedJpeg LibjpegOutput(const Bytes& jpeg) {
    JpegLibImage image;
    DecodedJpeg decoded;
    if (!JpegLibDecode(jpeg.data(), jpeg.size(), image)) return decoded;
    decoded.width = int(image.width);
    for (size_t i = 0; i < size_t(image.width) * image.height; ++i)
        decoded.bgr.insert(decoded.bgr.end(), {image.rgb[i * 3 + 2], image.rgb[i * 3 + 1], image.rgb[i * 3]});
    return decoded;
}

// The two flags separate the paths: a file the fast decoder refuses may still load through
// libjpeg, and one that both refuse must fail.
struct JpegCase {
    const char* name;
    JpegEncoding encoding;
    bool fastDecoderTakesIt;
    bool loads;
};

const JpegCase JpegCases[] = {
    {"baseline_420", {.lumaX = 2, .lumaY = 2}, true, true},
    {"baseline_444", {}, true, true},
    {"baseline_grey", {.components = 1}, true, true},
    {"progressive_through_libjpeg", {.lumaX = 2, .lumaY = 2, .progressive = true}, false, true},
    {"luma_4x1_through_libjpeg", {.lumaX = 4}, false, true},
    // libjpeg's grey output has one component, which no texture takes.
    {"progressive_grey_refused_by_both", {.components = 1, .progressive = true}, false, false},
};

void PrintTo(const JpegCase& c, std::ostream* out) { *out << c.name; }

class JpegLoadingTest : public TextureLoadingTest, public testing::WithParamInterface<JpegCase> {
protected:
    // Both sides are one more than a multiple of 16, so with 4:2:0 sampling the last block column
    // and row each hold a single line of real pixels.
    static constexpr int Width = 33;
    static constexpr int Height = 17;

    // The pixels the texture must hold without a mask.
    DecodedJpeg Expected(const Bytes& jpeg) const {
        // Comparing with the decoder's direct output tests the choice of decoder and the copying,
        // not the decoding itself.
        return GetParam().fastDecoderTakesIt ? FastDecoderOutput(jpeg) : LibjpegOutput(jpeg);
    }
};

TEST_P(JpegLoadingTest, FastDecoderFirstThenLibjpegWithAlpha255) {
    const Bytes jpeg = JpegTest::PhotoJpeg(Width, Height, GetParam().encoding);
    Put(u"photo.jpg", jpeg);
    int width = 0, height = 0;
    // Opening with the fast loader has no fallback, whereas Load below also succeeds for files
    // that only libjpeg takes.
    EXPECT_EQ(Opens(u"photo.jpg", true, width, height), GetParam().fastDecoderTakesIt);
    const Ref<PixelTexture> texture = Texture(u"photo.jpg");
    ASSERT_EQ(texture->Load(), GetParam().loads);
    if (!GetParam().loads) return;
    const DecodedJpeg expected = Expected(jpeg);
    ExpectImage(*texture, Width, Height, [&](int x, int y) { return expected.At(x, y); });
}

TEST_P(JpegLoadingTest, EightBitBitmapOfTheSameNameGivesTheAlpha) {
    const Bytes jpeg = JpegTest::PhotoJpeg(Width, Height, GetParam().encoding);
    // The dot in the folder name makes sure that only the file's extension is replaced to find the
    // mask, not everything after the first dot.
    Put(u"ui.v2\\chip.jpg", jpeg);
    Put(u"ui.v2\\chip.bmp", WriteBmp({.width = Width, .height = Height}));
    const Ref<PixelTexture> texture = Texture(u"ui.v2\\chip.jpg");
    ASSERT_EQ(texture->Load(), GetParam().loads);
    if (!GetParam().loads) return;
    const DecodedJpeg expected = Expected(jpeg);
    ExpectImage(*texture, Width, Height, [&](int x, int y) {
        Pixel pixel = expected.At(x, y);
        // The mask replaces alpha alone; colours must stay as the decoder gave them.
        pixel[3] = MaskByte(x, y);
        return pixel;
    });
}

INSTANTIATE_TEST_SUITE_P(Files, JpegLoadingTest, testing::ValuesIn(JpegCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureLoadingTest, JpegKeepsAlpha255WhenTheBitmapIsNoMask) {
    // An unsuitable bitmap is ignored and does not fail the load. The size cases differ from the
    // 16x8 photo by one pixel on one side.
    const struct {
        const char* name;
        BmpLayout mask;
    } cases[] = {
        {"bitmap_24_bit", {.width = 16, .height = 8, .bitsPerPixel = 24}},
        {"bitmap_wider", {.width = 17, .height = 8}},
        {"bitmap_taller", {.width = 16, .height = 9}},
    };
    Put(u"chip.jpg", JpegTest::PhotoJpeg(16, 8, {}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(u"chip.bmp", WriteBmp(c.mask));
        const Ref<PixelTexture> texture = Texture(u"chip.jpg");
        ASSERT_TRUE(texture->Load());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(texture->Pixel(x, y)[3], 255);
    }
}

TEST_F(TextureLoadingTest, JpegCutInItsScanFailsBothDecoders) {
    Bytes jpeg = JpegTest::PhotoJpeg(32, 32, {.lumaX = 2, .lumaY = 2});
    // libjpeg by itself only warns when data ends early and fills in the rest, so the fallback
    // must treat that as failure for this test to pass.
    jpeg.resize(jpeg.size() / 2);
    Put(u"cut.jpg", jpeg);
    const Ref<PixelTexture> texture = Texture(u"cut.jpg");
    EXPECT_FALSE(texture->Load());
    EXPECT_FALSE(texture->IsLocked());
}

TEST_F(TextureLoadingTest, TruncatedLargeJpegFailsPromptly) {
    const Bytes whole = JpegTest::PhotoJpeg(1024, 768, {.lumaX = 2, .lumaY = 2});
    // The lengths keep just the start marker, part of the tables before the scan, half the file,
    // and everything except the end marker. The last must fail too, although all picture data is
    // present.
    for (const size_t kept : {size_t(2), size_t(300), whole.size() / 2, whole.size() - 2}) {
        SCOPED_TRACE(kept);
        Put(u"cut.jpg", Bytes(whole.begin(), whole.begin() + kept));
        const Ref<PixelTexture> texture = Texture(u"cut.jpg");
        // Only Load is timed, on a clock that cannot jump, so encoding the photo does not count
        // towards the second allowed.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(texture->Load());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_FALSE(texture->IsLocked());
    }
}

// ---------------------------------------------------------------------------
// Device loss

TEST_F(TextureLoadingTest, FileTextureIsFilledAgainAfterADeviceReset) {
    // Declared before the texture so that it is destroyed after it; the texture refers to the
    // device.
    Testing::RecordingGil device;
    Put(u"tile.png", WritePng({}));
    const Ref<PixelTexture> texture = Texture(u"tile.png", &device);
    ASSERT_TRUE(texture->Load());

    // Loss must empty the texture at once, and the reset must fill it again from the file.
    // NotifyReset returns true when that worked.
    device.Events().NotifyLost();
    EXPECT_FALSE(texture->IsLoaded());
    EXPECT_TRUE(device.Events().NotifyReset());
    ASSERT_TRUE(texture->IsLoaded());
    ExpectImage(*texture, 5, 3, [](int x, int y) {
        return Pixel{PatternByte(x, y, 2), PatternByte(x, y, 1), PatternByte(x, y, 0), PatternByte(x, y, 3)};
    });
}

TEST_F(TextureLoadingTest, EveryRefillReadsTheFileFromTheStart) {
    Testing::RecordingGil device;
    Put(u"tile.tga", WriteTga({}));
    const Ref<PixelTexture> texture = Texture(u"tile.tga", &device);
    ASSERT_TRUE(texture->Load());

    // Changing the size between fills shows that the file is opened anew: pixels kept from the
    // first load, or a reader left at the end of the old file, could not give 7x2.
    Put(u"tile.tga", WriteTga({.width = 7, .height = 2}));
    device.SimulateReset();
    ASSERT_TRUE(texture->IsLoaded());
    EXPECT_EQ(texture->Width(), 7);

    // Eviction is the second way to lose the pixels. Here no device event refills the texture;
    // Bind has to do it on demand.
    texture->Evict();
    Put(u"tile.tga", WriteTga({.width = 2, .height = 4}));
    ASSERT_TRUE(texture->Bind(0, false));
    ExpectImage(*texture, 2, 4, [](int x, int y) {
        return Pixel{PatternByte(x, y, 0), PatternByte(x, y, 1), PatternByte(x, y, 2), PatternByte(x, y, 3)};
    });
}

TEST_F(TextureLoadingTest, TextureWhoseFileWentAwayFailsToComeBack) {
    Testing::RecordingGil device;
    Put(u"tile.png", WritePng({}));
    const Ref<PixelTexture> texture = Texture(u"tile.png", &device);
    ASSERT_TRUE(texture->Load());
    // The file goes before the loss, so the refill finds nothing. The failure must show both in
    // NotifyReset's result and in the texture staying unloaded.
    m_source->Remove(u"tile.png");
    device.Events().NotifyLost();
    EXPECT_FALSE(device.Events().NotifyReset());
    EXPECT_FALSE(texture->IsLoaded());
}

}  // namespace
}  // namespace TarnEngine
