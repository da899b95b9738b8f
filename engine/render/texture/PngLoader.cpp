// PNG textures through libpng: 8-bit colour with or without alpha, decoded
// straight into the locked texture.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "engine/render/texture/ImageLimits.h"
#include "engine/render/texture/TextureLock.h"
#include "engine/render/texture/TextureLoaders_impl.h"

static_assert(PNG_LIBPNG_VER >= 10600, "the PNG loader needs the libpng 1.6 interface");

namespace TarnEngine {

namespace {

// Ancillary chunks (texts, colour profiles) are never used, but libpng holds
// some of them in memory while it reads: this bounds any one of them.
constexpr png_alloc_size_t ChunkMallocMax = 8u << 20;

struct PngFormat {
    int colorType;
    int bitDepth;
};

// The formats that become 32-bit blue, green, red, alpha with the byte-order
// and filler transforms alone. The pixel depth by itself does not tell them
// apart: 16-bit grey with alpha has 32 bits a pixel as well.
constexpr PngFormat AcceptedFormats[] = {
    {PNG_COLOR_TYPE_RGB, 8},
    {PNG_COLOR_TYPE_RGB_ALPHA, 8},
};

bool IsAccepted(int colorType, int bitDepth) {
    for (const PngFormat& format : AcceptedFormats)
        if (format.colorType == colorType && format.bitDepth == bitDepth) return true;
    return false;
}

struct MemoryReader {
    const uint8_t* bytes;
    size_t size;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->position) png_error(png, "file ends early");
    std::memcpy(out, reader->bytes + reader->position, count);
    reader->position += count;
}

// Errors leave the library for the setjmp of the call that met them; nothing
// is printed.
void FailRead(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// The functions below hold only C data: libpng leaves a failed read by
// longjmp, which must not skip a destructor.

// Reads the header and sets the transforms to blue, green, red, alpha.
bool ReadHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, width, height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (!IsAccepted(colorType, bitDepth)) return false;
    png_set_bgr(png);
    if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(*width) * 4;
}

bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

class PngLoader final : public ITextureLoader {
public:
    explicit PngLoader(const WString& fileName) : m_fileName(fileName) {}
    ~PngLoader() override { png_destroy_read_struct(&m_png, &m_info, nullptr); }

    bool Open(int& width, int& height) override {
        if (m_png) return false;
        m_contents = ReadImageFile(m_fileName);
        if (!m_contents) return false;
        m_reader = {m_contents->GetBytes(), m_contents->GetSize(), 0};
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailRead, IgnoreWarning);
        if (!m_png) return false;
        m_info = png_create_info_struct(m_png);
        if (!m_info) return false;
        png_set_read_fn(m_png, &m_reader, ReadFromMemory);
        png_set_user_limits(m_png, ImageMaxSide, ImageMaxSide);
        png_set_chunk_malloc_max(m_png, ChunkMallocMax);
        png_uint_32 fileWidth = 0;
        png_uint_32 fileHeight = 0;
        if (!ReadHeader(m_png, m_info, &fileWidth, &fileHeight)) return false;
        m_width = width = static_cast<int>(fileWidth);
        m_height = height = static_cast<int>(fileHeight);
        return true;
    }

    // The rows can be read only once.
    bool Fill(IResourceTexture* texture) override {
        if (m_filled) return false;
        const TextureLock lock(texture, m_width, m_height);
        if (!lock) return false;
        m_filled = true;
        std::vector<png_bytep> rows(static_cast<size_t>(m_height));
        for (int y = 0; y < m_height; ++y) rows[y] = lock.Row(y);
        return ReadRows(m_png, rows.data());
    }

private:
    WString m_fileName;
    Ref<MemoryRegionCounted> m_contents;
    MemoryReader m_reader{};
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_filled = false;
};

}  // namespace

std::unique_ptr<ITextureLoader> MakePngLoader(const WString& fileName) {
    return std::make_unique<PngLoader>(fileName);
}

}  // namespace TarnEngine
