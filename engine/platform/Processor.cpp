#include "engine/platform/Processor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace TarnEngine::Platform {

namespace {

ProcessorLevelOverride* s_override = nullptr;

#if defined(__x86_64__) || defined(__i386__)
// AVX2 needs the processor's support and the operating system's saving of the
// 256-bit registers (XCR0 bits 1 and 2, readable once OSXSAVE is set).
bool HasAvx2(unsigned ecx1) {
    if (!(ecx1 & bit_OSXSAVE) || !(ecx1 & bit_AVX)) return false;
    unsigned xcr0 = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if ((xcr0 & 6) != 6) return false;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_AVX2);
}
#endif

ProcessorLevel QueryProcessor() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return ProcessorLevel::Basic;
    if ((ecx & bit_SSE3) && HasAvx2(ecx)) return ProcessorLevel::Avx2;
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
