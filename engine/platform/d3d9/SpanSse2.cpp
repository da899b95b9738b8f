/*
 * Picks the table of span routines for the running processor, AVX2 from that level upwards and
 * SSE2 below.
 */
#include "engine/platform/d3d9/SpanKernels_impl.h"

#include "engine/platform/Processor.h"

namespace TarnEngine::Platform::D3D9 {

const SpanRoutines& Sse2SpanRoutines() { return kRoutines; }

const SpanRoutines& CurrentSpanRoutines() {
    return GetProcessorLevel() >= ProcessorLevel::Avx2 ? Avx2SpanRoutines() : Sse2SpanRoutines();
}

}  // namespace TarnEngine::Platform::D3D9
