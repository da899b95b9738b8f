// The span routines built for AVX2 processors: four pixels per register.
// The build gives this file alone the AVX2 instruction set; nothing else is
// included here, so no baseline code is built with wider instructions by
// mistake.
#define TARNENGINE_SPAN_AVX2 1

#include "engine/platform/d3d9/SpanKernels_impl.h"

namespace TarnEngine::Platform::D3D9 {

const SpanRoutines& Avx2SpanRoutines() { return kRoutines; }

}  // namespace TarnEngine::Platform::D3D9
