#include "engine/scene/widgets/GlobalKeys.h"

#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine {

// The user interface's key routing does not exist yet: keys reach widgets only through their handlers.
void AddGlobalKeyHandler(Instance_Movie& movie) {}

}  // namespace TarnEngine
