/*
 * Gives both image hand-over functions bodies that touch nothing: delivered frames are dropped and
 * each pixel request answers false.
 */
#include "engine/scene/media/ImageFrames.h"

#include "engine/scene/image/Instance_Image.h"

namespace TarnEngine {

void DeliverImageFrame(Instance_Image&, const uint32_t*, uint32_t, uint32_t) {}

bool ReadImagePixels(Instance_Image&, std::vector<uint32_t>&, uint32_t, uint32_t) { return false; }

}  // namespace TarnEngine
