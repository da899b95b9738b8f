#pragma once
// Fixtures of the text tests: the DejaVu faces Debian installs, a FreeType
// face opened straight from a file, and a small world of data folder, file
// system, document cache and renderer over a recording device in which the
// text renderer finds its fonts.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/render/Renderer.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/render/RecordingGil.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace TarnEngine::Testing {

inline const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

Bytes ReadFileBytes(const std::string& path);

// A FreeType face of a file with its pixel size set.
class FaceFile {
public:
    FaceFile(const std::string& path, int pixelSize);
    ~FaceFile();
    FaceFile(const FaceFile&) = delete;
    FaceFile& operator=(const FaceFile&) = delete;

    FT_FaceRec_* Face() const { return m_face; }

private:
    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_face = nullptr;
};

// A data folder with "fonts\\DejaVuSans.ttf" (and the fonts.xml given, when
// not empty) mounted as the file system, then a renderer over a recording
// device, which builds the text renderer and its font library.
class TextWorld {
public:
    explicit TextWorld(const std::string& fontsXml = std::string(),
                       const std::function<void(ScratchFolder&)>& moreFiles = nullptr);
    ~TextWorld();

    ScratchFolder folder;
    FileSystemManager files;
    XmlDocumentCache documents;
    std::unique_ptr<Renderer> renderer;
    RecordingGil* gil = nullptr;
};

}  // namespace TarnEngine::Testing
