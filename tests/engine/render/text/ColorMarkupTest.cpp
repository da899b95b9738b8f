/*
 * Checks that StripColorMarkup removes colour codes from a text and reports each as a run of a
 * position and a colour.
 */
#include "engine/render/text/layout/ColorMarkup.h"

#include <gtest/gtest.h>

using namespace TarnEngine;

namespace {

struct MarkupCase {
    const char16_t* text;
    const char16_t* shown;
    std::vector<ColorRun> runs;
};

TEST(ColorMarkupTest, MarkupIsRemovedAndItsColourSwitchesCounted) {
    // Positions count shown characters without white space: in the fifth row a, b and c come
    // before the code, giving 3, not 5. A doubled caret is no code and leaves one caret.
    const MarkupCase cases[] = {
        {u"plain", u"plain", {}},
        {u"^FF0000red", u"red", {{0, 0xFF0000}}},
        {u"^00ff00green", u"green", {{0, 0x00FF00}}},
        {u"a^^b", u"a^b", {}},
        {u"a b\nc^0000FFd", u"a b\ncd", {{3, 0x0000FF}}},
        // Anything after a single caret is a code; non-hexadecimal digits count as 0.
        {u"x^zz00ffy", u"xy", {{1, 0x0000FF}}},
        {u"^123456^abcdef", u"", {{0, 0x123456}, {0, 0xABCDEF}}},
    };
    for (const MarkupCase& c : cases) {
        std::vector<ColorRun> runs;
        EXPECT_EQ(StripColorMarkup(c.text, &runs), c.shown) << ToUtf8(c.text);
        EXPECT_EQ(runs, c.runs) << ToUtf8(c.text);
    }
}

TEST(ColorMarkupTest, CodeCutShortByTheEndOfTheTextNeverReadsPastIt) {
    // Missing digits count as 0 on the right, so a lone F becomes 0xF00000. The run is reported
    // although no character follows it.
    const struct {
        const char16_t* text;
        std::vector<ColorRun> runs;
    } cases[] = {
        {u"ab^", {{2, 0x000000}}},
        {u"ab^F", {{2, 0xF00000}}},
        {u"ab^12345", {{2, 0x123450}}},
    };
    for (const auto& c : cases) {
        // A copy without spare room after the text lets the address sanitizer see any overread.
        const WString text(c.text);
        std::vector<ColorRun> runs;
        EXPECT_EQ(StripColorMarkup(WString(text.begin(), text.end()), &runs), u"ab") << ToUtf8(text);
        EXPECT_EQ(runs, c.runs) << ToUtf8(text);
    }
}

}  // namespace
