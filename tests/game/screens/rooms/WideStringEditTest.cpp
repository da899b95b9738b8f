// The two in-place edits the name dialog's trimming and the text replacement
// build on: one unit trimmed from both ends, and a range replaced by a text.

#include <gtest/gtest.h>

#include "engine/core/base/StringT.h"

namespace {

using TarnEngine::WString;

TEST(WideStringEditTest, TrimCharsTakesOneUnitFromBothEndsOnly) {
    struct Case {
        const char16_t* text;
        char16_t unit;
        const char16_t* expected;
    };
    for (const Case& c : {Case{u"aaa", u'a', u""}, Case{u"abca", u'a', u"bc"}, Case{u"bcb", u'a', u"bcb"},
                          Case{u"", u'a', u""}, Case{u"  Ann  ", u' ', u"Ann"}, Case{u"A n", u' ', u"A n"},
                          Case{u"\tx ", u' ', u"\tx"}}) {
        WString text(c.text);
        EXPECT_EQ(&text.TrimChars(c.unit), &text) << "in place";
        EXPECT_EQ(text, c.expected);
    }
}

TEST(WideStringEditTest, TrimmingByASetTakesItsUnitsOneAfterAnother) {
    EXPECT_EQ(WString(u" \tx\t ").Trim(u" \t"), u"x");
    // The spaces were looked at before the tab went.
    EXPECT_EQ(WString(u"\t x").Trim(u" \t"), u" x");
}

TEST(WideStringEditTest, ReplaceRangeReplacesUpToTheEndAndClampsAStartPastIt) {
    struct Case {
        const char16_t* text;
        size_t start;
        size_t count;
        const char16_t* with;
        const char16_t* expected;
    };
    for (const Case& c : {Case{u"hello", 1, 3, u"ipp", u"hippo"}, Case{u"hello", 1, 99, u"ey", u"hey"},
                          Case{u"hello", 1, 3, u"", u"ho"}, Case{u"hello", 5, 0, u"!", u"hello!"},
                          Case{u"hello", 6, 2, u"!", u"hello!"}, Case{u"", 40, 1, u"x", u"x"},
                          Case{u"hello", 0, 5, nullptr, u""}}) {
        WString text(c.text);
        EXPECT_EQ(&text.ReplaceRange(c.start, c.count, c.with), &text);
        EXPECT_EQ(text, c.expected) << c.start << " " << c.count;
    }
}

}  // namespace
