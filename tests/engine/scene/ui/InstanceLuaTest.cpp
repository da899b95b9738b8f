// The methods every node's Lua table has, against missing, wrong and valid arguments.

#include <algorithm>

#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UiTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// The fixture holds one movie, "node", at (10, 20) under the root, with a 30 x 30 leaf inside it.
// The C++ pointer and the Lua global `node` name the same instance, so a test can act through one
// side and read through the other.
class InstanceLuaTest : public UiTest {
protected:
    InstanceLuaTest() {
        node = AddTarget(Root(), "node", 10, 20, 30);
        Run("node = root:GetChildByName('node')");
    }
    Instance_Movie* node = nullptr;
};

TEST_F(InstanceLuaTest, MethodsActOnlyOnCompleteArgumentsOfTheRightKind) {
    struct Case {
        const char* call;
        const char* check;  // an expression read afterwards
        const char* expected;
    };
    // The geometry rows follow from the fixture: LocalToGlobalX(1) is 10 + 1 = 11,
    // GlobalToLocalY(25) is 25 - 20 = 5, and the right bound is 10 + 30 = 40. SetVisible(0) hides
    // the node, although Lua itself counts 0 as true. HitTest's list starts at index 0, which
    // Lua's # does not count, so the row for a miss also reads [0]. Where a check has two values,
    // Lua keeps only the first.
    const Case cases[] = {
        {"node:SetPosition(5)", "node:GetX() .. ',' .. node:GetY()", "10,20"},
        {"node:SetPosition(5, 6)", "node:GetX() .. ',' .. node:GetY()", "5,6"},
        {"node:SetPosition2({x = 7})", "node:GetX()", "10"},
        {"node:SetPosition2({x = 7, y = 'a'})", "node:GetX()", "10"},
        {"node:SetPosition2({x = 7, y = 8})", "node:GetPosition().x .. ',' .. node:GetPosition().y", "7,8"},
        {"node:SetScaleX()", "node:GetScaleX()", "1"},
        {"node:SetScaleX(2)", "node:GetScaleX()", "2"},
        {"node:SetRotation({})", "node:GetRotation()", "0"},
        {"node:SetVisible(0)", "tostring(node:GetVisible())", "false"},
        {"node:SetMaterial(2)", "node:GetMaterial()", "2"},
        {"node:SetOpacity('x')", "node:GetOpacity()", "1"},
        {"node:SetOpacity(0.5)", "node:GetOpacity()", "0.5"},
        {"", "node:GetWidth(), node:GetHeight()", "30"},
        {"", "node:LocalToGlobalX(1)", "11"},
        {"", "node:GlobalToLocalY(25)", "5"},
        {"", "node:GetBounds().right", "40"},
        {"", "node:GetParent():GetName()", "root"},
        {"", "node:GetInstanceInfo().s_name", "node"},
        {"", "select('#', node:HitTest(15, 25, false))", "0"},
        {"", "#node:HitTest(500, 500, false, true) .. tostring(node:HitTest(500, 500, false, true)[0])", "0nil"},
        {"", "root:HitTest(15, 25, false, true)[0]:GetName()", "node"},
        {"Instance_Base.SetX({}, 3)", "node:GetX()", "10"},
    };
    for (const Case& c : cases) {
        // The pcall lets a call that raises an error end there, so the check can still show that
        // the node kept its old value. An empty call leaves an empty function, which suits the
        // rows that only read.
        Run(std::string("local ok = pcall(function() ") + c.call + " end) result = " + c.check);
        EXPECT_EQ(Run("result = " + std::string(c.check)), c.expected) << c.call << " / " << c.check;
        // The rows share one node, so what a row changed is put back before the next one, whose
        // expected value may be the untouched one.
        Run("node:SetPosition(10, 20) node:SetScale(1, 1) node:SetRotation(0) node:SetVisible(true) "
            "node:SetOpacity(1) node:SetMaterial(1)");
    }
}

TEST_F(InstanceLuaTest, SetIsBookmarkedKeepsOneEntryPerNodeUntilUnmarked) {
    // Entries are compared by the node they point to, so a node listed twice would count as 2.
    const auto marks = [this](const Instance_Base* target) {
        const std::vector<WeakRef<Instance_Base>>& list = ui->GetBookmarks();
        return std::count_if(list.begin(), list.end(), [target](const auto& entry) { return entry.Get() == target; });
    };
    // The rows run in order on the state the row before left. A call without an argument changes
    // nothing, whether the node is unmarked (0) or marked (1), and a second true adds no second
    // entry.
    const struct {
        const char* call;
        long marks;
    } cases[] = {
        {"node:SetIsBookmarked()", 0},
        {"node:SetIsBookmarked(true)", 1},
        {"node:SetIsBookmarked(true)", 1},
        {"node:SetIsBookmarked()", 1},
        {"node:SetIsBookmarked(false)", 0},
    };
    for (const auto& c : cases) {
        Run(c.call);
        EXPECT_EQ(marks(node), c.marks) << c.call;
    }
    // The root has an entry that no row made, and unmarking the node must not take it away.
    EXPECT_EQ(marks(&Root()), 1);
}

// Each test lists the leaf's movie afresh, however often the same leaf is asked.
TEST_F(InstanceLuaTest, IsMouseOverALeafGivesTheSameAnswerEveryTime) {
    // The leaf covers 10 to 40 across and 20 to 50 down, so (15, 25) lies on it and (5, 5) further
    // down lies outside.
    MoveTo(15, 25);
    Run("leaf = node:GetChildByName('leaf')");
    EXPECT_EQ(Run("result = tostring(leaf:IsMouseOver()) .. tostring(leaf:IsMouseOver())"), "truetrue");
    EXPECT_EQ(Run("result = tostring(node:IsMouseOver()) .. tostring(leaf:IsMouseOver())"), "truetrue");
    MoveTo(5, 5);
    EXPECT_EQ(Run("result = tostring(leaf:IsMouseOver())"), "false");
}

TEST_F(InstanceLuaTest, ColourComponentsKeepTheirLowEightBits) {
    // The colour is set on the movie but read from this text child, so the test also shows that
    // SetColor reaches the children.
    auto* text = DynamicCast<Instance_Text>(
        node->CreateChild(WString(), u"label", true, DynamicCast<RInstanceClass>(Instance_Text::StaticClass())).Get());
    ASSERT_NE(text, nullptr);
    // 300 is 0x12C, and its low eight bits are 0x2C. Red sits in bits 16 to 23, which gives
    // 0x2C0000; the mask in the check leaves the top byte out.
    Run("node:SetColor(300, 0, 0)");
    EXPECT_EQ(text->GetColor() & 0xFFFFFFu, 0x2C0000u);
    // With blue missing the call is incomplete, so the colour set before stays.
    Run("node:SetColor(1, 2)");
    EXPECT_EQ(text->GetColor() & 0xFFFFFFu, 0x2C0000u);
}

TEST_F(InstanceLuaTest, NamesComeNarrowOrExactlyInUtf8) {
    // The first special letter, U+00E9, fits in one byte; the second, U+4E2D, does not. GetName2
    // gives them as two and three UTF-8 bytes, while GetName gives the byte E9 and a question
    // mark.
    node->SetName(u"caf\u00e9\u4e2d");
    EXPECT_EQ(Run("result = node:GetName2()"), "caf\xc3\xa9\xe4\xb8\xad");
    EXPECT_EQ(Run("result = node:GetName()"), "caf\xe9?");
}

TEST_F(InstanceLuaTest, SetSubclassGivesTheTableTheNamedClass) {
    Run("node:SetSubclass('Instance_Image')");
    EXPECT_EQ(Run("result = type(node.SetColorARGB)"), "function");
    // An unknown class name must not strip the table of the class it already has, so the method is
    // still found.
    Run("node:SetSubclass('NoSuchClass')");
    EXPECT_EQ(Run("result = type(node.SetColorARGB)"), "function");
}

}  // namespace
}  // namespace TarnEngine::Testing
