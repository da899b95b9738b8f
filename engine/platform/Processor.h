#pragma once
// The processor's instruction-set level, as CPUID reports it (AVX2 only where
// the operating system also saves the wide registers).

namespace TarnEngine::Platform {

// Ordered: each level implies the ones below it.
enum class ProcessorLevel : int {
    Basic = 0,  // none of the extensions below
    Fxsr = 1,   // FXSAVE/FXRSTOR
    Sse = 2,
    Sse2 = 3,
    Sse3 = 4,
    Avx2 = 5,
};

// The level of the running processor, or the innermost override's level.
ProcessorLevel GetProcessorLevel();

// While one exists, GetProcessorLevel reports its level instead of the
// processor's, so code that picks routines by level can be tested at every level.
class ProcessorLevelOverride {
public:
    explicit ProcessorLevelOverride(ProcessorLevel level);
    ~ProcessorLevelOverride();
    ProcessorLevelOverride(const ProcessorLevelOverride&) = delete;
    ProcessorLevelOverride& operator=(const ProcessorLevelOverride&) = delete;

private:
    friend ProcessorLevel GetProcessorLevel();

    ProcessorLevelOverride* m_previous;
    ProcessorLevel m_level;
};

}  // namespace TarnEngine::Platform
