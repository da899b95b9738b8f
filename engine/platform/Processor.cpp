/*
 * Asks CPUID for the level once and remembers it, unless an override is alive. Overrides form a
 * stack linked by m_previous with s_override at its top, so they must end in the reverse order of
 * their creation.
 */
#include "engine/platform/Processor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace TarnEngine::Platform {

namespace {

ProcessorLevelOverride* s_override = nullptr;

ProcessorLevel QueryProcessor() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return ProcessorLevel::Basic;
    if ((ecx & bit_SSE3) && (ecx & bit_OSXSAVE) && (ecx & bit_AVX)) {
        unsigned low = 0, high = 0;
        // Runs only after the OSXSAVE test, because xgetbv is an invalid instruction where the
        // system has not enabled it.
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        unsigned a7 = 0, b7 = 0, c7 = 0, d7 = 0;
        // Both the SSE and the AVX register halves must be kept by the system.
        if ((low & 6u) == 6u && __get_cpuid_count(7, 0, &a7, &b7, &c7, &d7) && (b7 & bit_AVX2)) {
            return ProcessorLevel::Avx2;
        }
    }
    // The highest match wins. A processor with AVX2 whose wide registers the system does not save
    // ends up here as Sse3.
    if (ecx & bit_SSE3) return ProcessorLevel::Sse3;
    if (edx & bit_SSE2) return ProcessorLevel::Sse2;
    if (edx & bit_SSE) return ProcessorLevel::Sse;
    if (edx & bit_FXSAVE) return ProcessorLevel::Fxsr;
#endif
    return ProcessorLevel::Basic;
}

}  // namespace

ProcessorLevelOverride::ProcessorLevelOverride(ProcessorLevel level) : m_previous(s_override), m_level(level) {
    s_override = this;
}

ProcessorLevelOverride::~ProcessorLevelOverride() { s_override = m_previous; }

ProcessorLevel GetProcessorLevel() {
    if (s_override) return s_override->m_level;
    static const ProcessorLevel level = QueryProcessor();
    return level;
}

}  // namespace TarnEngine::Platform
