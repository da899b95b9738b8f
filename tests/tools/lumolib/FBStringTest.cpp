#include "lumo/FBString.h"

#include <gtest/gtest.h>

namespace {

const char* const kSentence = "this is a unit test of String";

TEST(FBStringTest, CopyEqualsOriginal) {
    const FBString original(kSentence);
    const FBString copy(original);
    EXPECT_TRUE(copy == original);
    EXPECT_TRUE(copy.Equals(kSentence));
    EXPECT_NE(copy.Data(), original.Data());
}

TEST(FBStringTest, StartsWithNeedsTheWholePrefix) {
    const FBString text(kSentence);
    EXPECT_TRUE(text.StartsWith("this is"));
    EXPECT_FALSE(text.StartsWith("thisis"));
    EXPECT_FALSE(FBString("this").StartsWith("this is"));
}

TEST(FBStringTest, SubstringIsCutAtTheEnd) {
    const FBString text(kSentence);
    struct Case {
        int32_t start;
        int32_t count;
        const char* expected;
    };
    const Case cases[] = {
        {10, 19, "unit test of String"}, {10, -1, "unit test of String"}, {10, 500, "unit test of String"},
        {0, 4, "this"},                  {40, 3, ""},                     {29, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(text.Substring(c.start, c.count).Equals(c.expected)) << c.start << "," << c.count;
    }
}

TEST(FBStringTest, AssignedTextEqualsItsSource) {
    FBString text;
    text.Assign("thiies iies a unet tiiest of Streng");
    EXPECT_TRUE(text.Equals("thiies iies a unet tiiest of Streng"));
    EXPECT_GE(text.Capacity(), text.Length() + 1);
}

TEST(FBStringTest, AppendedTextsAreFoundWhereTheyBegin) {
    FBString text("this is a ");
    text.Append("unit test of String");
    text.Append(FBString(" and this is so"));
    EXPECT_TRUE(text.Equals("this is a unit test of String and this is so"));
    EXPECT_EQ(text.FindChar('u'), 10);
    EXPECT_EQ(text.Find("unit"), 10);
    EXPECT_EQ(text.Find("this", 11), 34);
    EXPECT_EQ(text.Find("this", 100), -1);
    EXPECT_EQ(text.Find("absent"), -1);
}

TEST(FBStringTest, ClearedOrEmptiedStringIsEmpty) {
    FBString cleared(kSentence);
    cleared.Clear();
    EXPECT_TRUE(cleared.IsEmpty());
    FBString emptied(kSentence);
    emptied.Assign("");
    EXPECT_TRUE(emptied.IsEmpty());
    EXPECT_EQ(emptied.Length(), 0u);
    FBString nulled(kSentence);
    nulled.Assign(static_cast<const char*>(nullptr));
    EXPECT_TRUE(nulled.IsEmpty());
}

TEST(FBStringTest, NeedleEndingTheTextIsFound) {
    EXPECT_EQ(FBString("Salt=").Find("="), 4);
    EXPECT_EQ(FBString("abcdef").Find("def"), 3);
    EXPECT_EQ(FBString("abc").Find("abcd"), -1);
}

TEST(FBStringTest, WideStringsBehaveAlike) {
    FBWString text(u"this is a ");
    text.Append(u"unit test of String");
    EXPECT_TRUE(text.Equals(u"this is a unit test of String"));
    EXPECT_EQ(text.FindChar(u'u'), 10);
    EXPECT_TRUE(text.Substring(10).Equals(u"unit test of String"));
}

TEST(FBStringTest, TextCanBeBuiltFromItself) {
    FBString text("abc");
    text.Append(text.Data());
    EXPECT_TRUE(text.Equals("abcabc"));
    text.Assign(text.Data() + 3);
    EXPECT_TRUE(text.Equals("abc"));
}

TEST(FBStringTest, LongTextOutgrowsTheFirstBuffer) {
    FBString text;
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        text.Append("0123456789");
        expected += "0123456789";
    }
    EXPECT_EQ(text.Length(), expected.size());
    EXPECT_EQ(std::string(text.Data()), expected);
}

}  // namespace
