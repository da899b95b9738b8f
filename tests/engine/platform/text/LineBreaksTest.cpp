/*
 * Checks that AnalyseLineBreaks gives one attribute per UTF-16 unit and puts the soft break on the
 * character that may begin a line.
 */
#include "engine/platform/text/LineBreaks.h"

#include <gtest/gtest.h>

using namespace TarnEngine::Platform;

namespace {

TEST(LineBreaksTest, LinesMayBeginAfterSpacesAndWhiteSpaceIsMarked) {
    const std::u16string text = u"ab  cd-ef";
    const std::vector<uint8_t> attributes = AnalyseLineBreaks(text);
    ASSERT_EQ(attributes.size(), text.size());
    // Flags fall on c at 4, after both spaces, and on e at 7, after the hyphen.
    const std::vector<uint8_t> expected = {0, 0, kWhiteSpace, kWhiteSpace, kSoftBreak, 0, 0, kSoftBreak, 0};
    EXPECT_EQ(attributes, expected);
}

TEST(LineBreaksTest, EmptyTextHasNoAttributes) { EXPECT_TRUE(AnalyseLineBreaks(u"").empty()); }

TEST(LineBreaksTest, IdeographsMayBreakBetweenEachOther) {
    const std::vector<uint8_t> attributes = AnalyseLineBreaks(u"\u4E00\u4E8C\u4E09");
    EXPECT_EQ(attributes, (std::vector<uint8_t>{0, kSoftBreak, kSoftBreak}));
}

}  // namespace
