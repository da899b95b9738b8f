#pragma once
// The instances of movie text tracks: a BitmapText when the track's face,
// through the bitmap aliases of "fonts\\fonts.xml", names a ".fnt" bitmap
// font, else a TextureText; named, sized, styled, coloured and aligned from
// the track. Movies make their text tracks through this once the program
// has started.

#include "engine/core/base/Referenced.h"

namespace TarnEngine {

class Instance_Base;
struct MovieChildTrack;

Ref<Instance_Base> MakeTextTrackInstance(const MovieChildTrack& track);

}  // namespace TarnEngine
