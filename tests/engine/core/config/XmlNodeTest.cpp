/*
 * Checks the XML tree from text to nodes and back: typed attribute getters, lookup by name and
 * path, parsing with its limits, and building and writing. Most tests parse a short text through
 * Parsed, which gives null on failure, and then question the tree. The round-trip test builds a
 * tree by hand, writes it, parses the result and compares both trees with ExpectSameTree. Parsing
 * takes UTF-8, whereas names, values and written output are UTF-16, so ToUtf8 joins the two sides.
 */
#include "engine/core/config/XmlNode.h"

#include <gtest/gtest.h>

#include <string>

namespace TarnEngine {
namespace {

std::unique_ptr<XmlNode> Parsed(std::string_view text, bool keepWhiteSpace = false) {
    auto node = std::make_unique<XmlNode>();
    if (!node->Parse(text, keepWhiteSpace)) return nullptr;
    return node;
}

void ExpectSameTree(const XmlNode& expected, const XmlNode& actual) {
    // Traces pile up through the recursion, so a failure shows the chain of element names leading
    // to it.
    SCOPED_TRACE(ToUtf8(expected.GetName()));
    EXPECT_EQ(actual.GetName(), expected.GetName());
    EXPECT_EQ(actual.GetValue(), expected.GetValue());
    EXPECT_EQ(actual.IsEmpty(), expected.IsEmpty());
    EXPECT_EQ(actual.GetAttributes(), expected.GetAttributes());
    // The counts must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(actual.GetChildren().size(), expected.GetChildren().size());
    for (size_t i = 0; i < expected.GetChildren().size(); ++i) {
        ExpectSameTree(*expected.GetChildren()[i], *actual.GetChildren()[i]);
    }
}

size_t TreeDepth(const XmlNode& node) {
    size_t deepest = 0;
    for (const auto& child : node.GetChildren()) deepest = std::max(deepest, TreeDepth(*child));
    // A node without children counts as 1, the same scale that XmlNestingBound uses.
    return deepest + 1;
}

// Nested(2) gives "<a><a></a></a>", whose depth is 2.
std::string Nested(size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "<a>";
    for (size_t i = 0; i < depth; ++i) text += "</a>";
    return text;
}

XmlNode* AddChild(XmlNode& parent, const char16_t* name, const char16_t* value = nullptr) {
    XmlNode* child = parent.InsertChild(std::make_unique<XmlNode>(name));
    // No value and an empty value differ: an element never given one is written as "<Leaf/>",
    // while one set to "" is written as "<Blank></Blank>". The returned pointer belongs to the
    // parent.
    if (value) child->SetValue(value);
    return child;
}

// --- Typed getters ---

class XmlGetterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_node = Parsed(R"(<Root oct="010" hex="0x1F" px="12px" neg="-7" word="abc" big="99999999999"
                                  real="2.5" TRUE="TRUE" Yes="Yes" t="t" y="y" one="1" false="false" no="no"
                                  zero="0" two="2" empty="" size="1024x768" pair="3,4" spaced=" -2 , 9"
                                  lone="5" letters="x768"/>)");
        ASSERT_TRUE(m_node);
    }
    std::unique_ptr<XmlNode> m_node;
};

TEST_F(XmlGetterTest, IntegersUseTheAutomaticBaseAndStopAtTheFirstUnusableCharacter) {
    const struct {
        const char16_t* name;
        // A leading 0 means octal, so "010" is 8, and "0x1F" is 31. Reading stops at the first bad
        // character, so "12px" is 12 and "abc" is 0 rather than the default 42. A number too large
        // is held at the 32-bit maximum.
        int32_t expected;
        bool present;
    } cases[] = {
        {u"oct", 8, true},     {u"hex", 31, true},  {u"px", 12, true},          {u"neg", -7, true},
        {u"word", 0, true},    {u"empty", 0, true}, {u"big", INT32_MAX, true},  {u"missing", 42, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        // Starts as the opposite of the expected answer, so a getter that leaves the flag alone
        // fails.
        bool present = !c.present;
        EXPECT_EQ(m_node->GetAttributeInt(c.name, 42, &present), c.expected);
        EXPECT_EQ(present, c.present);
    }
}

TEST_F(XmlGetterTest, BooleansAreTrueOnlyForTheTrueWordsAndDefaultOnlyWhenAbsent) {
    const struct {
        const char16_t* name;
        // For attributes that exist, the default is the opposite of the expected result, so
        // wrongly falling back to it would show. Note that "2" is false although it is not zero.
        bool defaultValue;
        bool expected;
    } cases[] = {
        {u"TRUE", false, true},  {u"Yes", false, true},   {u"t", false, true},    {u"y", false, true},
        {u"one", false, true},   {u"false", true, false}, {u"no", true, false},   {u"zero", true, false},
        {u"two", true, false},   {u"empty", true, false}, {u"missing", true, true}, {u"missing", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        EXPECT_EQ(m_node->GetAttributeBool(c.name, c.defaultValue), c.expected);
    }
}

TEST_F(XmlGetterTest, PointsReadTwoDecimalsSeparatedByOneCharacter) {
    const XmlPoint fallback{-1, -2};
    const struct {
        const char16_t* name;
        // The numbers are decimal, so "010" gives 10 here. A second number that cannot be read
        // keeps its fallback: in " -2 , 9" the one skipped character is the space, the comma is no
        // number, and -2 remains. If the first cannot be read, as in "x768", both keep their
        // fallbacks.
        XmlPoint expected;
    } cases[] = {
        {u"size", {1024, 768}}, {u"pair", {3, 4}},      {u"oct", {10, -2}},       {u"spaced", {-2, -2}},
        {u"lone", {5, -2}},     {u"letters", {-1, -2}}, {u"missing", {-1, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        EXPECT_EQ(m_node->GetAttributePoint(c.name, fallback), c.expected);
    }
}

TEST_F(XmlGetterTest, RealsAndStringsFallBackToTheDefaultOnlyWhenAbsent) {
    bool present = false;
    EXPECT_DOUBLE_EQ(m_node->GetAttributeDouble(u"real", 9.0, &present), 2.5);
    EXPECT_TRUE(present);
    // The attribute exists but holds no number, so the result is zero and not the default.
    EXPECT_FLOAT_EQ(m_node->GetAttributeFloat(u"word", 9.0f), 0.0f);
    EXPECT_FLOAT_EQ(m_node->GetAttributeFloat(u"missing", 9.0f, &present), 9.0f);
    EXPECT_FALSE(present);

    EXPECT_EQ(m_node->GetAttribute(u"px", u"fallback"), u"12px");
    EXPECT_EQ(m_node->GetAttribute(u"empty", u"fallback", &present), u"");
    EXPECT_TRUE(present);
    // Attribute names are case-sensitive: "px" exists, "Px" does not.
    EXPECT_EQ(m_node->GetAttribute(u"Px", u"fallback", &present), u"fallback");
    EXPECT_FALSE(present);

    WString out = u"old";
    EXPECT_TRUE(m_node->GetAttribute(u"word", out));
    EXPECT_EQ(out, u"abc");
    // A failed lookup still writes to the output and clears the value left by the call before.
    EXPECT_FALSE(m_node->GetAttribute(u"missing", out));
    EXPECT_EQ(out, u"");
}

// --- Lookup ---

TEST(XmlNodeTest, ChildLookupIgnoresCaseWhilePathsMatchExactly) {
    auto root = Parsed(R"(<Audio id="root"><Sound id="a"/><ClassDef id="c"/><Sound id="b"/>
                          <Group id="g"><Sound id="inner"/></Group></Audio>)");
    ASSERT_TRUE(root);
    // "null" means that no node was found, and "?" that the node has no id, so the two failures
    // look different.
    auto idOf = [](const XmlNode* node) { return node ? ToUtf8(node->GetAttribute(u"id", u"?")) : AString("null"); };
    const struct {
        const char16_t* path;
        const char* child;  // FindChild
        const char* node;   // FindNode
        // FindChild takes the whole string as one name, so it finds nothing for "Group/Sound".
        // Paths allow one leading slash and spaces around names, but an empty step, as in
        // "Group//Sound", matches nothing. An empty path means the node itself to FindNode and
        // nothing to FindNodes.
        const char* nodes;  // FindNodes, ids joined
    } cases[] = {
        {u"Sound", "a", "a", "a b"},
        {u"sound", "a", "null", ""},
        {u"SOUNDS", "null", "null", ""},
        {u"Group/Sound", "null", "inner", "inner"},
        {u" Group / Sound ", "null", "inner", "inner"},
        {u"/Group/Sound", "null", "inner", "inner"},
        {u"Group//Sound", "null", "null", ""},
        {u"Missing/Sound", "null", "null", ""},
        {u"", "null", "root", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        EXPECT_EQ(idOf(root->FindChild(c.path)), c.child);
        EXPECT_EQ(idOf(root->FindNode(c.path)), c.node);
        // The list starts with an entry in it, so the test also shows that FindNodes drops old
        // contents; otherwise "root" would appear in the ids.
        std::vector<XmlNode*> found{root.get()};
        root->FindNodes(c.path, found);
        AString ids;
        for (const XmlNode* node : found) ids += (ids.empty() ? "" : " ") + idOf(node);
        EXPECT_EQ(ids, c.nodes);
    }
}

TEST(XmlNodeTest, NodeValueIsTheTextOfTheNodeAtThePath) {
    auto root = Parsed("<Root><Fonts><Main>  Lucida  Console </Main></Fonts><Empty/></Root>");
    ASSERT_TRUE(root);
    // Outer white space is dropped, and the two inner spaces become one.
    EXPECT_EQ(root->GetNodeValue(u"Fonts/Main"), u"Lucida Console");
    EXPECT_EQ(root->GetNodeValue(u"Empty"), u"");
    EXPECT_EQ(root->GetNodeValue(u"Missing"), u"");
}

// --- Parsing ---

TEST(XmlNodeTest, ParseKeepsElementsAndTextAndDropsOtherNodes) {
    auto root = Parsed("<?xml version='1.0'?><!-- note --><Root a='1'>one<!-- skip --><Child/>two"
                       "<![CDATA[<three>]]></Root>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), u"Root");
    // The text pieces are joined in order, across the comment and the child. CDATA is taken
    // literally, so "<three>" is text and adds no child.
    EXPECT_EQ(root->GetValue(), u"onetwo<three>");
    EXPECT_EQ(root->GetAttribute(u"a", u""), u"1");
    ASSERT_EQ(root->GetChildren().size(), 1u);
    EXPECT_TRUE(root->GetChildren()[0]->IsEmpty());
    EXPECT_FALSE(root->IsEmpty());
}

TEST(XmlNodeTest, TextWithoutARootElementOrWithAnErrorDoesNotParse) {
    const char* cases[] = {
        "", "plain words", "<!-- only a comment -->", "<a>", "<a></b>", "<a b='1' b='2'/>", "<a b=\"1/>",
        "<a><b></a>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // The node has a name beforehand to show that a failed parse does not rename it.
        XmlNode node(u"Untouched");
        EXPECT_FALSE(node.Parse(text, false));
        EXPECT_EQ(node.GetName(), u"Untouched");
    }
}

TEST(XmlNodeTest, ByteOrderMarkIsSkippedAndCharacterReferencesBecomeTheirCharacters) {
    // The attribute mixes a numeric reference, 233 for U+00E9, with a character given as raw UTF-8
    // bytes. Both must decode within one value.
    auto root = Parsed("\xEF\xBB\xBF<Text v='&#233;\xC3\xBC'>&#x20AC; &amp; &lt;</Text>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetAttribute(u"v", u""), u"\u00E9\u00FC");
    EXPECT_EQ(root->GetValue(), u"\u20AC & <");
}

TEST(XmlNodeTest, TextAfterANulIsIgnored) {
    using namespace std::string_view_literals;
    // The suffix keeps the full length in the view. A plain literal would end at the NUL, and the
    // unclosed "<b>" would never reach the parser.
    auto root = Parsed("<a/>\0<b>"sv);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), u"a");
}

// Each parse decides for itself: asking once to keep white space must not
// leave every later parse keeping it.
TEST(XmlNodeTest, WhiteSpaceIsCondensedUnlessThatParseAsksToKeepIt) {
    const char* text = "<a>  x \n  y  </a>";
    // The order matters: the parse that keeps white space must come first for a leftover setting
    // to reach the second one.
    auto kept = Parsed(text, true);
    auto condensed = Parsed(text, false);
    ASSERT_TRUE(kept && condensed);
    EXPECT_EQ(kept->GetValue(), u"  x \n  y  ");
    EXPECT_EQ(condensed->GetValue(), u"x y");
}

// The parser recurses once per level; a deeply nested file must be refused
// before it can run the stack out.
TEST(XmlNodeTest, NestingDeeperThanTheLimitIsRefusedWithoutCrashing) {
    // The limit itself is still allowed; one level more is refused.
    EXPECT_TRUE(Parsed(Nested(kMaxXmlDepth)));
    EXPECT_FALSE(Parsed(Nested(kMaxXmlDepth + 1)));
    EXPECT_FALSE(Parsed(Nested(200000)));
}

TEST(XmlNodeTest, NestingBoundIsNeverBelowWhatTheParserBuilds) {
    const struct {
        const char* text;
        // The bound is counted from the text alone. Tags inside comments and CDATA do not count,
        // and a '>' inside quotes does not end a tag, so the row with x='>' still reaches 2.
        size_t expected;
    } cases[] = {
        {"<a/>", 1},
        {"<a><b><c/></b></a>", 3},
        {"<a></a><b><c/></b>", 2},
        {"<a><!-- <b><c><d> --></a>", 1},
        {"<a><![CDATA[<b><c>]]></a>", 1},
        {"<a x='>' y=\"/>\"><b/></a>", 2},
        {"<a x=1><b/></a>", 2},
        {"<a><?xml version='></'?><b><c/></b></a>", 3},
        {"<a><?xml other='></'?><b/></a>", 1},
        {"<a><!DOCTYPE x><b/></a>", 2},
        {"<a>1 < 2<b/></a>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(XmlNestingBound(c.text), c.expected);
        // Some rows are not valid XML, and for those only the count is checked. Where a tree is
        // built, the bound may be higher than its real depth but not lower.
        if (auto root = Parsed(c.text)) {
            EXPECT_LE(TreeDepth(*root), XmlNestingBound(c.text));
        }
    }
}

// --- Building and writing ---

TEST(XmlNodeTest, InsertChildAppendsOrInsertsBeforeTheIndex) {
    XmlNode root(u"Root");
    EXPECT_TRUE(root.IsEmpty());
    const struct {
        const char16_t* name;
        int index;
    } steps[] = {{u"b", -1}, {u"a", 0}, {u"d", 7}, {u"c", 2}};
    // "b" is appended, "a" goes in front of it, "d" is appended because 7 lies past the end, and
    // "c" goes before index 2, which is "d". That gives "abcd".
    for (const auto& step : steps) root.InsertChild(std::make_unique<XmlNode>(step.name), step.index);
    WString order;
    for (const auto& child : root.GetChildren()) order += child->GetName();
    EXPECT_EQ(order, u"abcd");
    EXPECT_FALSE(root.IsEmpty());
}

TEST(XmlNodeTest, WriterIndentsByLevelAndWritesEmptyElementsOnOneLine) {
    XmlNode settings(u"Settings");
    settings.SetAttribute(u"Version", u"2");
    settings.SetAttribute(u"AudioEnabled", u"1");
    // Attributes come out in name order, not in the order they were set.
    EXPECT_EQ(settings.ToString(), u"<Settings AudioEnabled=\"1\" Version=\"2\"/>\n");

    XmlNode root(u"Root");
    AddChild(root, u"WindowX", u"10");
    XmlNode* group = AddChild(root, u"Group");
    AddChild(*group, u"Leaf")->SetAttribute(u"q", u"say \"hi\"");
    AddChild(root, u"Blank", u"");
    EXPECT_EQ(root.ToString(),
              u"<Root>\n"
              u"    <WindowX>10</WindowX>\n"
              u"    <Group>\n"
              u"        <Leaf q=\"say &quot;hi&quot;\"/>\n"
              u"    </Group>\n"
              u"    <Blank></Blank>\n"
              u"</Root>\n");
}

TEST(XmlNodeTest, WrittenTreeParsesBackEqualEvenWithSpecialCharacters) {
    XmlNode root(u"Root");
    root.SetAttribute(u"amp", u"a&b");
    root.SetAttribute(u"tag", u"<tag>");
    root.SetAttribute(u"quotes", u"say \"hi\", it's");
    // This value already looks escaped. Its '&' has to be escaped again on writing, or it would
    // read back as "& stays <".
    root.SetAttribute(u"entity", u"&amp; stays &lt;");
    root.SetAttribute(u"line", u"two\nlines");
    AddChild(root, u"Text", u"x < y && y > z");
    // The last character lies outside the 16-bit range, so it takes two UTF-16 units and four
    // UTF-8 bytes.
    AddChild(root, u"Unicode", u"Gr\u00FC\u00DFe \u20AC \U0001F600");
    AddChild(*AddChild(root, u"Group"), u"Empty");

    XmlNode parsed;
    // White space is condensed here, so the indentation must not turn into values. The texts above
    // compare equal only because they hold single spaces between words and none at the ends.
    ASSERT_TRUE(parsed.Parse(ToUtf8(root.ToString()), false));
    ExpectSameTree(root, parsed);
}

}  // namespace
}  // namespace TarnEngine
