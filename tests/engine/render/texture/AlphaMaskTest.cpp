/*
 * Checks how ApplyAlphaMask puts the pixel bytes of an 8-bit BMP into the alpha channel of a
 * 32-bit image. The table starts from a well-formed bitmap, changes its layout or one header
 * field, and states whether the mask is applied and how many rows it reaches. The image is filled
 * with known values, padding included, so a write outside the alpha bytes shows up. Two further
 * tests cover the mask's file name and a mask smaller than the image.
 */
#include "engine/render/texture/AlphaMask.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/core/fs/LittleEndian.h"
#include "tests/engine/render/texture/ImageWriters.h"

namespace TarnEngine {
namespace {

using namespace ImageTest;

constexpr int Width = 5;   // rows of the mask are 8 bytes apart
constexpr int Height = 3;
constexpr uint8_t Colour = 0x22;
constexpr uint8_t OldAlpha = 0x11;

struct Image {
    std::vector<uint8_t> pixels;
    int pitch = Width * 4 + 8;  // wider than the image, as a texture may be

    // Everything, padding included, gets Colour first; then only the alpha bytes of real pixels
    // get OldAlpha.
    Image() {
        pixels.assign(size_t(pitch) * Height, Colour);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) Alpha(x, y) = OldAlpha;
    }
    // The pitch is 5 * 4 + 8 = 28 bytes, so Alpha(4, 2) is byte 2 * 28 + 16 + 3 = 75 of 84.
    uint8_t& Alpha(int x, int y) { return pixels[size_t(y) * pitch + x * 4 + 3]; }

    bool Apply(const Bytes& file) { return ApplyAlphaMask(file.data(), file.size(), pixels.data(), pitch, Width, Height); }

    // Everything but the alpha of image pixels is untouched.
    bool ColourUntouched() {
        for (size_t i = 0; i < pixels.size(); ++i) {
            // In the padding x is 5 or 6, so its fourth bytes are checked as well. Testing i % 4
            // for the alpha byte works only while the pitch is a multiple of 4.
            const int x = int(i % pitch) / 4;
            if (i % 4 == 3 && x < Width) continue;
            if (pixels[i] != Colour) return false;
        }
        return true;
    }
};

TEST(AlphaMaskTest, MaskIsNamedAfterTheImageWithoutItsLastExtension) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"chip.jpg", u"chip.bmp"},
        {u"ui.v2\\chip.jpg", u"ui.v2\\chip.bmp"},
        {u"chip.jpg.old", u"chip.jpg.bmp"},
        {u"chip", u"chip.bmp"},
    };
    for (const auto& [image, mask] : cases) EXPECT_EQ(ToUtf8(AlphaMaskName(image)), ToUtf8(mask));
}

void Set32(Bytes& file, size_t at, uint32_t value) { StoreLE32(file.data() + at, value); }

struct MaskCase {
    const char* name;
    BmpLayout layout;
    // An empty function leaves the bitmap as WriteBmp made it.
    std::function<void(Bytes&)> edit;
    bool applied;
    int maskedRows;  // image rows that take the mask, counted from the bottom
};

// 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes: the pixels start
// at byte 1078.
const Bytes::size_type PaletteEnd = 54 + 1024;

// Pixel data ends at the stated file size or the real end, whichever comes first: PaletteEnd + 16
// leaves two rows of 8 bytes, and as rows are stored bottom first, the two lower image rows get
// them. A cut at 53 bytes is one short of the two headers. The height 0x80000000 has no positive
// counterpart in 32 bits, so it cannot be negated like other top-down heights.
const MaskCase MaskCases[] = {
    {"exact_size", {}, nullptr, true, Height},
    {"stored_top_row_first", {.topDown = true}, nullptr, true, Height},
    {"file_size_field_beyond_the_file", {}, [](Bytes& f) { Set32(f, BmpField::FileSize, 0xFFFFFFFF); }, true, Height},
    // The pixel bytes end at the file size the header states.
    {"file_size_field_ends_after_two_rows", {}, [](Bytes& f) { Set32(f, BmpField::FileSize, PaletteEnd + 16); }, true, 2},
    {"file_cut_after_one_row", {}, [](Bytes& f) { f.resize(PaletteEnd + 8); }, true, 1},
    {"header_only", {}, [](Bytes& f) { f.resize(53); }, false, 0},
    {"not_bm", {}, [](Bytes& f) { f[1] = 'A'; }, false, 0},
    {"bitmap_24_bit", {.bitsPerPixel = 24}, nullptr, false, 0},
    {"run_length_coded", {}, [](Bytes& f) { Set32(f, BmpField::Compression, 1); }, false, 0},
    {"core_header", {}, [](Bytes& f) { Set32(f, BmpField::InfoSize, 12); }, false, 0},
    {"wider_than_the_image", {.width = Width + 1}, nullptr, false, 0},
    {"taller_than_the_image", {.height = Height + 1}, nullptr, false, 0},
    {"taller_stored_top_row_first", {.height = Height + 1, .topDown = true}, nullptr, false, 0},
    {"height_most_negative", {}, [](Bytes& f) { Set32(f, BmpField::Height, 0x80000000u); }, false, 0},
    {"no_height", {}, [](Bytes& f) { Set32(f, BmpField::Height, 0); }, false, 0},
    {"negative_width", {}, [](Bytes& f) { Set32(f, BmpField::Width, uint32_t(-Width)); }, false, 0},
    {"data_offset_inside_the_headers", {}, [](Bytes& f) { Set32(f, BmpField::DataOffset, 20); }, false, 0},
    {"data_offset_at_the_end", {}, [](Bytes& f) { Set32(f, BmpField::DataOffset, uint32_t(f.size())); }, false, 0},
    {"data_offset_far_beyond", {}, [](Bytes& f) { Set32(f, BmpField::DataOffset, 0xFFFFFFF0u); }, false, 0},
    {"file_size_field_before_the_data", {}, [](Bytes& f) { Set32(f, BmpField::FileSize, 60); }, false, 0},
};

void PrintTo(const MaskCase& c, std::ostream* out) { *out << c.name; }

class AlphaMaskCaseTest : public testing::TestWithParam<MaskCase> {};

TEST_P(AlphaMaskCaseTest, MaskFieldsAreCheckedAgainstTheImageAndTheFile) {
    const MaskCase& c = GetParam();
    Bytes file = WriteBmp(c.layout);
    if (c.edit) c.edit(file);
    // Exactly as long as the file, so that any read beyond it is caught.
    file.shrink_to_fit();
    Image image;
    EXPECT_EQ(image.Apply(file), c.applied);
    for (int y = 0; y < Height; ++y) {
        // With one masked row only y = 2 takes the mask, and with none the whole image must keep
        // OldAlpha.
        const bool masked = y >= Height - c.maskedRows;
        for (int x = 0; x < Width; ++x) {
            ASSERT_EQ(image.Alpha(x, y), masked ? MaskByte(x, y) : OldAlpha) << "at " << x << ", " << y;
        }
    }
    EXPECT_TRUE(image.ColourUntouched());
}

INSTANTIATE_TEST_SUITE_P(Files, AlphaMaskCaseTest, testing::ValuesIn(MaskCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlphaMaskTest, SmallerMaskIsReadWithTheImagesRowsAndNothingBeyondItsPixels) {
    // 3 x 2: rows 4 bytes apart, 8 bytes of pixels; read 8 bytes apart, bottom
    // row first, only the bitmap's first row of bytes reaches the image's last row.
    Bytes file = WriteBmp({.width = 3, .height = 2});
    file.shrink_to_fit();
    const uint8_t* data = file.data() + PaletteEnd;
    Image image;
    ASSERT_TRUE(image.Apply(file));
    // The last row reads five bytes in sequence: three pixels of the bitmap's first row, its
    // padding byte, then the first pixel of the second row. The next image row would start at byte
    // 8, where the pixels end.
    for (int x = 0; x < Width; ++x) {
        EXPECT_EQ(image.Alpha(x, 2), data[x]);
        EXPECT_EQ(image.Alpha(x, 1), OldAlpha);
        EXPECT_EQ(image.Alpha(x, 0), OldAlpha);
    }
}

}  // namespace
}  // namespace TarnEngine
