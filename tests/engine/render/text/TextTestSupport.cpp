/*
 * Opens FreeType faces straight from a file and assembles the data folder, file system and
 * renderer that the text tests run in.
 */
#include "engine/render/text/TextTestSupport.h"


#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>

namespace TarnEngine::Testing {

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FaceFile::FaceFile(const std::string& path, int pixelSize) {
    if (FT_Init_FreeType(&m_library) != 0) return;
    if (FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0) m_face = nullptr;
    // Sizes are in 1/64 point, and a resolution of 0 means 72 dpi, so a point is a pixel: 20
    // becomes 1280.
    if (m_face) FT_Set_Char_Size(m_face, 0, pixelSize * 64, 0, 0);
}

FaceFile::~FaceFile() {
    // FT_Done_FreeType also frees the faces opened from the library, so m_face needs no call of
    // its own.
    if (m_library) FT_Done_FreeType(m_library);
}

TextWorld::TextWorld(const std::string& fontsXml, const std::function<void(ScratchFolder&)>& moreFiles) {
    folder.Write("data/fonts/DejaVuSans.ttf", ReadFileBytes(kDejaVuSans));
    if (!fontsXml.empty()) folder.Write("data/fonts/fonts.xml", fontsXml);
    if (moreFiles) moreFiles(folder);
    files.AddSource(new FSLooseFiles(u"data\\", u"System"));
    auto device = std::make_unique<RecordingGil>();
    // The pointer is taken before the move below hands the device to the renderer.
    gil = device.get();
    renderer = std::make_unique<Renderer>();
    renderer->Initialize(std::move(device), nullptr);
}

TextWorld::~TextWorld() { renderer.reset(); }

}  // namespace TarnEngine::Testing
