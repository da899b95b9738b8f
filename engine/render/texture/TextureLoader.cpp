/*
 * Turns a file name into filled texture pixels: Create chooses a decoder by name, and Recreate
 * opens it, sizes the texture and lets it write. The two file helpers give the decoders their
 * input and report a missing file as a closed cursor or an empty reference.
 */
#include "engine/render/texture/TextureLoader.h"

#include "engine/core/fs/FileSystem.h"
#include "engine/render/device/DeviceResources.h"
#include "engine/render/texture/TextureLoaders_impl.h"

namespace TarnEngine {

namespace {

bool Contains(const WString& name, const char16_t* part) { return name.Find(part) != WString::npos; }

}  // namespace

std::unique_ptr<ITextureLoader> ITextureLoader::Create(const WString& fileName, bool fast) {
    if (Contains(fileName, u".png")) return MakePngLoader(fileName);
    if (Contains(fileName, u".tga")) return MakeTgaLoader(fileName);
    if (Contains(fileName, u".jpg")) return fast ? MakeFastJpegLoader(fileName) : MakeJpegLoader(fileName);
    return nullptr;
}

Recreater* ITextureLoader::GetRecreater() {
    static FileTextureRecreater recreater;
    return &recreater;
}

bool FileTextureRecreater::Recreate(IResourceTexture* texture) {
    if (!texture) return false;
    const WString& name = texture->GetName();
    std::unique_ptr<ITextureLoader> loader = ITextureLoader::Create(name, true);
    if (!loader) return false;
    int width = 0;
    int height = 0;
    if (!loader->Open(width, height)) {
        // The fast decoder takes only the JPEG files the game ships; libjpeg takes the rest.
        if (!Contains(name, u".jpg")) return false;
        // Create cannot return null here, because the name has just been seen to contain ".jpg".
        loader = ITextureLoader::Create(name, false);
        if (!loader->Open(width, height)) return false;
    }
    // SetSize has to come before Fill, since a TextureLock for writing refuses a texture smaller
    // than the image.
    return texture->SetSize(width, height) && loader->Fill(texture);
}

StreamCursor OpenImageFile(const WString& fileName) {
    FileSystemManager* files = FileSystemManager::GetInstance();
    return files ? files->OpenCursor(fileName) : StreamCursor();
}

Ref<MemoryRegionCounted> ReadImageFile(const WString& fileName) {
    const StreamCursor file = OpenImageFile(fileName);
    if (!file.IsOpen()) return {};
    // The counted reference keeps the contents alive after the cursor goes out of scope.
    Ref<MemoryRegionCounted> contents = file.GetStream()->GetMemoryRegion();
    if (!contents || contents->GetSize() == 0) return {};
    return contents;
}

}  // namespace TarnEngine
