#pragma once
// The loaders behind ITextureLoader::Create and what they share.

#include <memory>

#include "engine/core/base/StringT.h"
#include "engine/core/fs/Stream.h"
#include "engine/core/fs/StreamCursor.h"
#include "engine/render/texture/TextureLoader.h"

namespace TarnEngine {

std::unique_ptr<ITextureLoader> MakeTgaLoader(const WString& fileName);
std::unique_ptr<ITextureLoader> MakePngLoader(const WString& fileName);
std::unique_ptr<ITextureLoader> MakeFastJpegLoader(const WString& fileName);
std::unique_ptr<ITextureLoader> MakeJpegLoader(const WString& fileName);

// A cursor over the file as the file system finds it; closed when it does not.
StreamCursor OpenImageFile(const WString& fileName);
// The file's whole contents; empty when the file cannot be had or is empty.
Ref<MemoryRegionCounted> ReadImageFile(const WString& fileName);

}  // namespace TarnEngine
