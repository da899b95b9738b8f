/*
 * Nested overrides replace the level that GetProcessorLevel reports, and the real level returns
 * once both have ended.
 */
#include "engine/platform/Processor.h"

#include <gtest/gtest.h>

using namespace TarnEngine::Platform;

TEST(ProcessorTest, OverridesReportTheirLevelAndNest) {
    const ProcessorLevel real = GetProcessorLevel();
    {
        const ProcessorLevelOverride outer(ProcessorLevel::Sse);
        EXPECT_EQ(GetProcessorLevel(), ProcessorLevel::Sse);
        {
            const ProcessorLevelOverride inner(ProcessorLevel::Basic);
            EXPECT_EQ(GetProcessorLevel(), ProcessorLevel::Basic);
        }
        // Ending the inner override must bring back Sse, the level it covered, and not the
        // machine's real one.
        EXPECT_EQ(GetProcessorLevel(), ProcessorLevel::Sse);
    }
    EXPECT_EQ(GetProcessorLevel(), real);
}

#if defined(__x86_64__)
TEST(ProcessorTest, X86_64ProcessorsHaveAtLeastSse2) { EXPECT_GE(GetProcessorLevel(), ProcessorLevel::Sse2); }
#endif
