/*
 * Supplies the default hit answer for handlers that do not override it: the sender's eating-mouse
 * flag, or false for no movie.
 */
#include "engine/scene/instance/IInstanceEventHandler.h"

#include "engine/scene/movie/Instance_Movie.h"

namespace TarnEngine {

bool IInstanceEventHandler::AcceptsHit(WeakRef<Instance_Base> sender) {
    const Instance_Movie* movie = DynamicCast<Instance_Movie>(sender.Get());
    return movie && movie->GetEatingMouse();
}

}  // namespace TarnEngine
