/*
 * Draws seeded synthetic pictures, compresses them to JPEG in memory and decodes JPEG bytes back
 * to pixels, all through libjpeg. PhotoJpeg chains MakePhoto into EncodeJpeg, which lets
 * ApplyLayout adjust the settings before compression starts. Both decoding functions share
 * DecodeWithLibjpeg and differ in the options their callback sets and in the pixel layout they
 * return. BenchmarkImages only describes files and encodes nothing.
 */
#include "tests/engine/render/texture/JpegTestImages.h"

#include "engine/platform/CRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>

#include <jpeglib.h>

namespace TarnEngine::JpegTest {

namespace {

// Values outside the byte range saturate instead of wrapping: 264 becomes 255 and -9.6 becomes 0.
uint8_t ToByte(double value) { return uint8_t(std::clamp(std::lround(value), 0L, 255L)); }

// Applies the factors and scan layout of `encoding` after jpeg_set_defaults.
void ApplyLayout(jpeg_compress_struct& cinfo, const JpegEncoding& encoding) {
    // jpeg_set_defaults gives colour files 2x2 luma, so the factors have to be written even for
    // 4:4:4. A grey file has one component and skips the loop.
    cinfo.comp_info[0].h_samp_factor = encoding.lumaX;
    cinfo.comp_info[0].v_samp_factor = encoding.lumaY;
    for (int c = 1; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = encoding.chromaX;
        cinfo.comp_info[c].v_samp_factor = encoding.chromaY;
    }
    cinfo.restart_interval = unsigned(encoding.restartInterval);
    cinfo.optimize_coding = encoding.optimisedTables;
    cinfo.arith_code = encoding.arithmetic;
    if (encoding.progressive) jpeg_simple_progression(&cinfo);
    if (encoding.scanPerComponent) {
        // cinfo keeps only the pointer, and libjpeg reads the script in jpeg_start_compress, after
        // this function has returned, so the array must be static. Each entry sends coefficients 0
        // to 63 of one component at full precision, which keeps the file sequential. A grey file
        // uses the first entry alone.
        static jpeg_scan_info scans[3];
        for (int c = 0; c < 3; ++c) scans[c] = {1, {c}, 0, 63, 0, 0};
        cinfo.scan_info = scans;
        cinfo.num_scans = cinfo.num_components;
    }
}

}  // namespace

Bytes MakePhoto(int width, int height, int components) {
    // The seed depends on the size alone and each pixel takes one draw, so grey and colour
    // pictures of one size share their noise.
    Platform::CrtSrand(uint32_t(width * 7919 + height));
    Bytes pixels(size_t(width) * height * components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            const double texture = 24 * std::sin(x * 0.9) * std::cos(y * 0.7);
            // Distances are relative to the sides, so at 1024x768 the disc is an ellipse reaching
            // 256 pixels across and 192 down from its centre.
            const bool inside = std::hypot(u - 0.6, v - 0.4) < 0.25;  // a hard-edged disc
            const double noise = Platform::CrtRand() % 21 - 10;
            // The texture enters red and blue with opposite signs and leaves green alone, so
            // chroma carries fine detail too. Sums may leave 0..255: green near v = 0.8 is about
            // -10 before noise, and ToByte clamps it.
            const double rgb[3] = {
                (inside ? 230 : 60 + 120 * u) + texture + noise,
                (inside ? 40 : 90 + 100 * std::sin(6 * v)) + noise,
                (inside ? 50 : 200 - 150 * v) - texture + noise,
            };
            uint8_t* out = &pixels[(size_t(y) * width + x) * components];
            if (components == 1) {
                out[0] = ToByte(0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]);
                continue;
            }
            for (int c = 0; c < 3; ++c) out[c] = ToByte(rgb[c]);
        }
    }
    return pixels;
}

Bytes EncodeJpeg(const Bytes& pixels, int width, int height, const JpegEncoding& encoding) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // Must be set before jpeg_create_compress, which can already report errors. The standard
    // handler ends the process on a fatal error, so no failure is returned to the caller.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output itself and enlarges it as
    // needed.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = encoding.components;
    // Has to precede jpeg_set_defaults, which derives the stored colour space from it: RGB is
    // stored as YCbCr, grey stays grey.
    cinfo.in_color_space = encoding.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, encoding.quality, TRUE);
    ApplyLayout(cinfo, encoding);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = size_t(width) * encoding.components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[cinfo.next_scanline * rowBytes]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes out the last bytes and sets the final buffer and size, so the copy below must come
    // after it.
    jpeg_finish_compress(&cinfo);
    Bytes jpeg(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    // jpeg_destroy_compress does not release the output buffer; that is left to the caller.
    std::free(buffer);
    return jpeg;
}

Bytes PhotoJpeg(int width, int height, const JpegEncoding& encoding) {
    return EncodeJpeg(MakePhoto(width, height, encoding.components), width, height, encoding);
}

std::vector<BenchmarkImage> BenchmarkImages() {
    const struct {
        int width, height;
    } sizes[] = {{256, 256}, {1024, 768}, {2048, 2048}};
    const struct {
        const char* name;
        int components, lumaX, lumaY;
    } samplings[] = {{"444", 3, 1, 1}, {"422", 3, 2, 1}, {"420", 3, 2, 2}, {"grey", 1, 1, 1}};
    // Gets 3 x 4 x 2 = 24 entries with quality varying fastest, starting with
    // "256x256_444_q75.jpg".
    std::vector<BenchmarkImage> images;
    for (const auto& size : sizes) {
        for (const auto& sampling : samplings) {
            for (const int quality : {75, 95}) {
                const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) + "_" + sampling.name +
                                         "_q" + std::to_string(quality) + ".jpg";
                images.push_back({name, size.width, size.height,
                                  {.components = sampling.components, .lumaX = sampling.lumaX, .lumaY = sampling.lumaY, .quality = quality}});
            }
        }
    }
    return images;
}

namespace {

// Decodes with libjpeg after `configure` has set the options; one row of
// output_components bytes per image row.
template <typename Configure>
Bytes DecodeWithLibjpeg(const Bytes& jpeg, int& width, int& height, int& components, Configure configure) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Options belong between jpeg_read_header, which resets them to defaults, and
    // jpeg_start_decompress, which fixes the output size and format read below.
    configure(cinfo);
    jpeg_start_decompress(&cinfo);
    width = int(cinfo.output_width);
    height = int(cinfo.output_height);
    components = cinfo.output_components;
    const size_t rowBytes = size_t(width) * components;
    Bytes rows(rowBytes * height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &rows[cinfo.output_scanline * rowBytes];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return rows;
}

}  // namespace

ReferenceImage DecodeLikeFastDecoder(const Bytes& jpeg) {
    ReferenceImage image;
    int components = 0;
    const Bytes rows = DecodeWithLibjpeg(jpeg, image.width, image.height, components, [](jpeg_decompress_struct& cinfo) {
        cinfo.dct_method = JDCT_FLOAT;
        cinfo.do_fancy_upsampling = FALSE;
    });
    const size_t count = size_t(image.width) * image.height;
    image.bgra.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* out = &image.bgra[i * 4];
        // Grey rows hold one byte per pixel, and the alpha byte takes the grey value as well, not
        // 255.
        if (components == 1) {
            std::fill_n(out, 4, rows[i]);
            continue;
        }
        out[0] = rows[i * 3 + 2];
        out[1] = rows[i * 3 + 1];
        out[2] = rows[i * 3 + 0];
        out[3] = 255;
    }
    return image;
}

Bytes DecodeWithLibjpegDefaults(const Bytes& jpeg) {
    int width = 0, height = 0, components = 0;
    return DecodeWithLibjpeg(jpeg, width, height, components, [](jpeg_decompress_struct&) {});
}

}  // namespace TarnEngine::JpegTest
