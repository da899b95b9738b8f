// TGA textures. The pixel bytes are taken as they stand: 32-bit TGA pixels
// are already blue, green, red, alpha, and the rows keep the file's order
// (the image type, the descriptor byte and any colour map are not consulted),
// so the game's images are stored uncompressed, 32-bit, top row first.

#include "engine/core/fs/LittleEndian.h"
#include "engine/render/texture/TextureLock.h"
#include "engine/render/texture/TextureLoaders_impl.h"

namespace TarnEngine {

namespace {

constexpr uint32_t HeaderSize = 18;
constexpr int MaxSide = 4096;
constexpr uint8_t PixelDepth = 32;

class TgaLoader final : public ITextureLoader {
public:
    explicit TgaLoader(const WString& fileName) : m_fileName(fileName) {}

    bool Open(int& width, int& height) override {
        m_file = OpenImageFile(m_fileName);
        uint8_t header[HeaderSize];
        uint32_t read = 0;
        if (!m_file.Read(header, HeaderSize, &read) || read != HeaderSize) return false;
        const int fileWidth = LoadLE16(header + 12);
        const int fileHeight = LoadLE16(header + 14);
        if (fileWidth == 0 || fileHeight == 0 || fileWidth > MaxSide || fileHeight > MaxSide) return false;
        if (header[16] != PixelDepth) return false;
        // The pixels follow the header and the image ID, whose length is byte 0.
        m_file.SetReadPosition(HeaderSize + header[0]);
        m_width = width = fileWidth;
        m_height = height = fileHeight;
        return true;
    }

    bool Fill(IResourceTexture* texture) override {
        const TextureLock lock(texture, m_width, m_height);
        if (!lock) return false;
        const uint32_t rowBytes = static_cast<uint32_t>(m_width) * 4;
        for (int y = 0; y < m_height; ++y) {
            uint32_t read = 0;
            if (!m_file.Read(lock.Row(y), rowBytes, &read) || read != rowBytes) return false;
        }
        return true;
    }

private:
    WString m_fileName;
    StreamCursor m_file;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace

std::unique_ptr<ITextureLoader> MakeTgaLoader(const WString& fileName) {
    return std::make_unique<TgaLoader>(fileName);
}

}  // namespace TarnEngine
