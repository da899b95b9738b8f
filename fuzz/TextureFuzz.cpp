// Outside image files through the texture loader their name picks
// (FUZZ_IMAGE_NAME): no crash, no hang, no unbounded allocation, every write
// inside the texture's image and the texture unlocked afterwards.
#include "engine/render/texture/TextureLoader.h"
#include "tests/engine/render/texture/TextureTestSupport.h"

#include <cstdlib>

using namespace TarnEngine;
using namespace TarnEngine::ImageTest;

namespace {

// Larger images are opened but not filled, so that each input stays quick.
constexpr int64_t MaxFilledPixels = int64_t{1} << 22;

struct Harness {
    Harness() { files.AddSource(source); }

    FileSystemManager files;
    MemoryFiles* source = new MemoryFiles;  // owned by files
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    const WString name = FUZZ_IMAGE_NAME;
    harness.source->Put(name, std::vector<uint8_t>(data, data + size));
    const std::unique_ptr<ITextureLoader> loader = ITextureLoader::Create(name, true);
    int width = 0;
    int height = 0;
    if (!loader || !loader->Open(width, height)) return 0;
    if (width <= 0 || height <= 0) std::abort();
    if (int64_t{width} * height > MaxFilledPixels) return 0;
    const Ref<PixelTexture> texture(new PixelTexture(name, nullptr, 1));
    texture->SetSize(width, height);
    loader->Fill(texture.Get());
    if (texture->IsLocked() || !texture->PaddingUntouched()) std::abort();
    return 0;
}
