// The numbered placeholders of the game's texts, such as the map's pop-ups.

#include <gtest/gtest.h>

#include "game/core/data/TextHelpers.h"

namespace {

using TarnEngine::WString;

TEST(PlaceholderTest, EveryPlaceholderOfTheIndexTakesTheValueOnce) {
    struct Case {
        const char* name;
        const char16_t* text;
        int32_t index;
        const char16_t* value;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"twice", u"{0} - {0}", 0, u"A", u"A - A"},
        {"another index stays", u"{0} - {1}", 1, u"B", u"{0} - B"},
        {"none", u"plain text", 0, u"A", u"plain text"},
        {"an index of two digits", u"{12}!", 12, u"x", u"x!"},
        {"a value holding the pattern", u"[{0}]", 0, u"{0}{0}", u"[{0}{0}]"},
        {"a value that completes the pattern", u"{{0}0}", 0, u"{", u"{{0}"},
        {"an empty value", u"a{0}b{0}", 0, u"", u"ab"},
        {"no value", u"a{0}b", 0, nullptr, u"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WString text = c.text;
        int64_t position = 7;
        ReplaceIndexedPlaceholder(c.index, position, text, c.value);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(position, -1);
    }
}

TEST(PlaceholderTest, TheTwoValuesGoToTheirPlaces) {
    EXPECT_EQ(FormatPlaceholders2(u"{0} \u2013 {1}", u"Cove", u"2"), u"Cove \u2013 2");
    EXPECT_EQ(FormatPlaceholders2(u"{1} after {0}", u"A", u"B"), u"B after A");
    // A text without "{1}" is left as the first replacement made it.
    EXPECT_EQ(FormatPlaceholders2(u"only {0}", u"A", u"B"), u"only A");
    // The first value's own "{1}" is replaced by the second.
    EXPECT_EQ(FormatPlaceholders2(u"{0}", u"{1}", u"B"), u"B");
}

}  // namespace
