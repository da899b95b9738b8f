// Definitions whose nugget names a video get it attached to their images.

#include "engine/scene/definition/Nuggets.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/media/TheoraVideo.h"

namespace TarnEngine {

namespace {

void ApplyVideoNugget(Instance_Image& image, const RVideoNugget& nugget) {
    image.SetImageSource(CreateVideo(WeakRef<Instance_Image>(&image), nugget.GetFileName(), nugget.GetAlphaFileName()));
    IImageSource* source = image.GetImageSource();
    if (nugget.GetAutoPlay() && source) source->Play(nugget.GetLoop(), 0.0f);
}

// The scene core reads video nuggets before this module exists; it is told
// how to apply them before main.
const bool registered = (RVideoNugget::SetApplier(&ApplyVideoNugget), true);

}  // namespace

}  // namespace TarnEngine
