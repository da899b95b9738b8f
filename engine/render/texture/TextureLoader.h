#pragma once
// Image files become textures here. A file texture never reads its file
// itself: the shared FileTextureRecreater fills it, the first time and again
// after every device reset or eviction, by picking a loader for the file name,
// giving the texture the image's size and letting the loader write the pixels.
//
// Pixels reach the texture as 32 bits, bytes blue, green, red, alpha, rows top
// to bottom at the pitch the texture's LockRect reports. Files are read
// through the file system (FileSystemManager) under the texture's name.

#include <memory>

#include "engine/core/base/StringT.h"
#include "engine/render/device/RenderEvents.h"

namespace TarnEngine {

class IResourceTexture;

// Reads one image file; lives only while one texture is being filled.
class ITextureLoader {
public:
    virtual ~ITextureLoader() = default;
    // Reads the file and its size; false when it cannot be loaded.
    virtual bool Open(int& width, int& height) = 0;
    // Writes every pixel of the image opened into the texture, which must hold
    // at least the size Open reported; false when it cannot.
    virtual bool Fill(IResourceTexture* texture) = 0;

    // The loader for the file name, or null. Case-sensitive substring tests in
    // this order: ".png" a PNG loader, ".tga" a TGA loader, ".jpg" the fast
    // JPEG loader when fast is true and the libjpeg one otherwise.
    static std::unique_ptr<ITextureLoader> Create(const WString& fileName, bool fast);
    // The shared filler of file textures; it lives until the program ends.
    static Recreater* GetRecreater();
};

// The filler of file textures. Keeps nothing between calls: every fill reads
// the file again from the start.
class FileTextureRecreater : public Recreater {
public:
    // Loads the file named like the texture: the loader's Open (a JPEG the fast
    // decoder refuses is opened again through libjpeg), the texture's SetSize,
    // the loader's Fill. False when any step fails.
    bool Recreate(IResourceTexture* texture) override;
};

}  // namespace TarnEngine
