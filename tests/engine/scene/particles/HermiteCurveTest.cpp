#include "engine/scene/particles/HermiteCurve.h"

#include <cmath>

#include <gtest/gtest.h>

namespace TarnEngine::Effects {
namespace {

HermiteCurve Parsed(const char16_t* text) {
    HermiteCurve curve;
    EXPECT_TRUE(curve.Parse(text)) << AString(text).c_str();
    return curve;
}

TEST(HermiteCurveTest, ParsedCurvesEvaluateAsTheirTextSays) {
    const struct {
        const char16_t* text;
        float argument;
        float expected;
    } cases[] = {
        // A straight line from 0 to 100 over 0..1.
        {u"1;linear;0;2;0,1;0,100;0,0,0;1,100,0", 0.0f, 0.0f},
        {u"1;linear;0;2;0,1;0,100;0,0,0;1,100,0", 0.25f, 25.0f},
        {u"1;linear;0;2;0,1;0,100;0,0,0;1,100,0", 2.0f, 100.0f},
        {u"1;linear;0;2;0,1;0,100;0,0,0;1,100,0", -1.0f, 0.0f},
        // Keys are read in argument units and clamped into the ranges.
        {u"1;linear;0;2;0,10;0,1;0,0,0;20,5,0", 10.0f, 1.0f},
        // Hermite keys (0, 0, 0) and (1, 1, 0) follow 3u^2 - 2u^3.
        {u"1;hermite;0;2;0,1;0,1;0,0,0;1,1,0", 0.5f, 0.5f},
        {u"1;HERMITE;0;2;0,1;0,1;0,0,0;1,1,0", 0.2f, 0.104f},
        // A repeating curve over 0..2 repeats every 2 units; negative arguments take the start.
        {u"1;hermite;1;2;0,2;0,1;0,0,0;2,1,0", 3.0f, 0.5f},
        {u"1;linear;1;2;0,2;0,10;0,0,0;2,10,0", 2.5f, 2.5f},
        {u"1;linear;1;2;0,2;0,10;0,0,0;2,10,0", -0.5f, 0.0f},
        // One key is a constant whatever the argument, for both kinds.
        {u"1;linear;0;1;0,1;0,255;0.3,128,0", 7.0f, 128.0f},
        {u"1;hermite;0;1;0,1;0,255;0.3,128,0", -7.0f, 128.0f},
        // When the first key lies after the start, earlier arguments get the last key's value.
        {u"1;linear;0;2;0,1;0,10;0.5,2,0;1,8,0", 0.2f, 8.0f},
        // An empty first field is dropped.
        {u";1;linear;0;2;0,1;0,100;0,0,0;1,100,0", 0.5f, 50.0f},
    };
    for (const auto& entry : cases) {
        EXPECT_NEAR(Parsed(entry.text).Evaluate(entry.argument), entry.expected, 1e-4f)
            << AString(entry.text).c_str() << " at " << entry.argument;
    }
}

TEST(HermiteCurveTest, TextsThatAreNoCurveLeaveTheCurveAsItWas) {
    HermiteCurve curve = Parsed(u"1;linear;0;1;0,1;0,10;0,4,0");
    for (const char16_t* text : {u"2;linear;0;1;0,1;0,10;0,7,0", u"1;linear;0;1;0,1", u""}) {
        EXPECT_FALSE(curve.Parse(text));
        EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 4.0f);
    }
}

TEST(HermiteCurveTest, SetConstantClampsOrWidensTheValueRange) {
    HermiteCurve clamped = Parsed(u"1;linear;0;2;0,1;0,255;0,0,0;1,255,0");
    clamped.SetConstant(300.0f, false);
    EXPECT_FLOAT_EQ(clamped.Evaluate(0.3f), 255.0f);
    EXPECT_TRUE(clamped.IsConstant());

    HermiteCurve widened = Parsed(u"1;linear;0;2;0,1;0,255;0,0,0;1,255,0");
    widened.SetConstant(300.0f, true);
    EXPECT_FLOAT_EQ(widened.Evaluate(0.3f), 300.0f);
    EXPECT_FLOAT_EQ(widened.GetValueRange().max, 300.0f);
}

TEST(HermiteCurveTest, ACurveWithoutKeysGivesItsValueMinimum) {
    EXPECT_FLOAT_EQ(HermiteCurve().Evaluate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Parsed(u"1;hermite;0;0;0,1;3,9").Evaluate(0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Parsed(u"1;linear;0;0;0,1;3,9").Evaluate(0.5f), 3.0f);
}

// Degenerate curves must still give numbers: empty argument ranges, keys at
// the same argument, too few fields for the declared key count.
TEST(HermiteCurveTest, DegenerateCurvesGiveDefinedValues) {
    const struct {
        const char16_t* text;
        float argument;
        float expected;
    } cases[] = {
        {u"1;linear;0;2;5,5;0,10;5,0,0;5,10,0", 5.0f, 10.0f},
        {u"1;hermite;0;2;5,5;0,10;5,0,0;5,10,0", 5.0f, 10.0f},
        {u"1;hermite;1;2;5,5;0,10;5,0,0;5,10,0", 9.0f, 10.0f},
        {u"1;hermite;0;3;0,1;0,10;0,0,0;0.5,5,1;0.5,10,0", 0.5f, 10.0f},
        {u"1;linear;0;2;0,1;4,4;0,4,0;1,4,0", 0.5f, 4.0f},
        {u"1;linear;0;99999999;0,1;0,10;0,0,0;1,10,0", 0.5f, 5.0f},
        {u"1;linear;0;2;0,1;0,10;0,0,0", 0.5f, 0.0f},
    };
    for (const auto& entry : cases) {
        const float value = Parsed(entry.text).Evaluate(entry.argument);
        EXPECT_FALSE(std::isnan(value)) << AString(entry.text).c_str();
        EXPECT_NEAR(value, entry.expected, 1e-4f) << AString(entry.text).c_str();
    }
    EXPECT_FALSE(std::isnan(Parsed(u"1;linear;1;2;0,1;0,10;0,0,0;1,10,0").Evaluate(INFINITY)));
}

TEST(FloatRangeTest, NormalizeAndLerpClampOnlyWhenAsked) {
    const FloatRange range{10.0f, 20.0f};
    EXPECT_FLOAT_EQ(range.Normalize(25.0f, false), 1.5f);
    EXPECT_FLOAT_EQ(range.Normalize(25.0f, true), 1.0f);
    EXPECT_FLOAT_EQ(range.Lerp(-1.0f, false), 0.0f);
    EXPECT_FLOAT_EQ(range.Lerp(-1.0f, true), 10.0f);
    EXPECT_FLOAT_EQ((FloatRange{3.0f, 3.0f}).Normalize(7.0f, false), 0.0f);
}

}  // namespace
}  // namespace TarnEngine::Effects
