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
