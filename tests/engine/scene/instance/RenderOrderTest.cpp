/*
 * Checks that moving a node among its siblings changes the drawing order and nothing else. Each
 * test fills a row with four one-letter leaves, moves some of them, and reads the order back as a
 * string such as "bacd". The leftmost letter is drawn first and so lies at the back.
 */
#include "engine/scene/SceneTestSupport.h"

namespace TarnEngine::Testing {
namespace {

class RenderOrderTest : public SceneTest {
protected:
    // A fresh movie holding the leaves a, b, c and d in that order.
    Instance_Movie* Row() {
        // The counter gives each row its own name, because a test may put several under the same
        // root.
        Instance_Movie* row = AddMovie(Root(), "row" + std::to_string(m_rows++));
        for (const char* name : {"a", "b", "c", "d"}) AddLeaf(*row, name, 1.0f, 1.0f);
        return row;
    }
    static Instance_Base* Child(Instance_Movie* row, const char* name) {
        return row->GetChildByName(FromUtf8(name)).Get();
    }
    static std::string Order(Instance_Movie* row) {
        std::string order;
        for (Instance_Base* node : row->GetRenderOrder()) order += ToUtf8(node->GetName());
        return order;
    }

private:
    int m_rows = 0;
};

TEST_F(RenderOrderTest, MovesPlaceTheNodeNextToItsSibling) {
    // With a and c, taking a out leaves bcd; behind c then gives bacd, and in front of c gives
    // bcad. A node moved next to itself, or to where it already is, leaves abcd.
    const struct {
        const char* node;
        bool inFront;
        const char* sibling;
        const char* order;
    } cases[] = {
        {"a", false, "c", "bacd"}, {"a", true, "c", "bcad"}, {"d", false, "a", "dabc"},
        {"d", true, "a", "adbc"},  {"b", true, "b", "abcd"}, {"c", false, "d", "abcd"},
        {"b", true, "d", "acdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + (c.inFront ? " in front of " : " behind ") + c.sibling);
        // A fresh row for each case keeps one move from affecting the next.
        Instance_Movie* row = Row();
        Instance_Base* node = Child(row, c.node);
        const WeakRef<Instance_Base> sibling(Child(row, c.sibling));
        c.inFront ? node->MoveInFrontOf(sibling) : node->MoveBehind(sibling);
        EXPECT_EQ(Order(row), c.order);
    }
}

TEST_F(RenderOrderTest, FrontAndBackChangeOnlyTheDrawingOrder) {
    Instance_Movie* row = Row();
    Child(row, "a")->MoveToFront();
    Child(row, "d")->MoveToBack();
    EXPECT_EQ(Order(row), "dbca");
    // The child list keeps its own order, so index 0 is still a although a is now drawn last.
    EXPECT_EQ(row->GetChild(0).Get(), Child(row, "a"));
}

TEST_F(RenderOrderTest, SiblingOfAnotherParentChangesNothing) {
    Instance_Movie* row = Row();
    Instance_Movie* other = Row();
    // The sibling is valid but has another parent, so both moves must leave both rows alone.
    row->GetChild(0)->MoveBehind(other->GetChild(2));
    row->GetChild(0)->MoveInFrontOf(other->GetChild(2));
    EXPECT_EQ(Order(row), "abcd");
    EXPECT_EQ(Order(other), "abcd");
}

TEST_F(RenderOrderTest, DetachedNodeIsNotMoved) {
    Instance_Movie* row = Row();
    // The reference keeps b usable after its delete, so the moves reach a live node that no longer
    // has a place in the row.
    Ref<Instance_Base> b(Child(row, "b"));
    b->Delete();
    b->MoveToFront();
    b->MoveBehind(WeakRef<Instance_Base>(Child(row, "a")));
    EXPECT_EQ(Order(row), "acd");
}

}  // namespace
}  // namespace TarnEngine::Testing
