/*
 * Drives buttons and check boxes through sequences of mouse events and checks the frame shown and
 * the notices sent. Send calls the widget's handlers directly, so no mouse position or hit test
 * takes part. Results are read from the widget's frame, from a listener that counts, or from a log
 * that Lua functions write.
 */
#include "engine/core/lua/LuaMgr.h"
#include "engine/scene/widgets/Button.h"
#include "engine/scene/widgets/Panel.h"
#include "engine/scene/widgets/WidgetTestSupport.h"

namespace TarnEngine::Testing {
namespace {

class CountingListener : public ButtonListener, public CheckBoxListener {
public:
    void OnButtonClick(Button*) override { ++clicks; }
    void HandleCheckBoxPressed(CheckBox*) override { ++toggles; }
    int clicks = 0;
    int toggles = 0;
};

// On the three-frame movie a button shows 0 at rest, 1 when hovered and 2 when pressed. On the
// six-frame movie a check box adds 3 to its frame while it is checked.
class ButtonTest : public WidgetTest {
protected:
    ButtonTest() {
        EXPECT_TRUE(Import(MovieXml("three", 3, 30, "") + MovieXml("six", 6, 30, "") + MovieXml("box", 1, 30, "")));
    }
    CountingListener listener;
};

// One mouse event as the routing sends it.
enum class Mouse { Enter, Leave, Down, Up, UpOutside, RightUp };

void Send(Component& widget, Mouse event) {
    // The event names the widget's hit area as its source, since a widget can have a child that
    // takes its events in its place.
    const WeakRef<Instance_Base> self = widget.GetHitArea();
    switch (event) {
        case Mouse::Enter: widget.OnMouseEnter(self); break;
        case Mouse::Leave: widget.OnMouseLeave(self); break;
        case Mouse::Down: widget.OnMouseDown(self, 0); break;
        case Mouse::Up: widget.OnMouseUp(self, 0); break;
        case Mouse::UpOutside: widget.OnMouseUpOutside(self, 0); break;
        case Mouse::RightUp: widget.OnMouseUp(self, 1); break;
    }
}

TEST_F(ButtonTest, PressLeaveReenterAndReleaseFollowTheStateTable) {
    struct Case {
        const char* name;
        std::vector<Mouse> events;
        int32_t frame;
        int clicks;
    };
    // A press survives leaving the button, so coming back and releasing counts as a click and ends
    // hovered on frame 1. Releasing outside drops the press and returns to frame 0. A right
    // release neither clicks nor ends the press, so frame 2 stays.
    const Case cases[] = {
        {"click", {Mouse::Enter, Mouse::Down, Mouse::Up}, 1, 1},
        {"press shows the pressed frame", {Mouse::Enter, Mouse::Down}, 2, 0},
        {"leave while pressed keeps it pressed", {Mouse::Enter, Mouse::Down, Mouse::Leave}, 2, 0},
        {"release outside", {Mouse::Enter, Mouse::Down, Mouse::Leave, Mouse::UpOutside}, 0, 0},
        {"re-enter while pressed, then release", {Mouse::Enter, Mouse::Down, Mouse::Leave, Mouse::Enter, Mouse::Up}, 1, 1},
        {"release without a press", {Mouse::Enter, Mouse::Up}, 1, 0},
        {"leave without a press", {Mouse::Enter, Mouse::Leave}, 0, 0},
        {"right release", {Mouse::Enter, Mouse::Down, Mouse::RightUp}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button* button = Make<Button>(Root(), "three", c.name);
        Step();
        button->SetListener(&listener);
        // The rows share one listener, so its count starts afresh for each button.
        listener.clicks = 0;
        for (Mouse event : c.events) Send(*button, event);
        EXPECT_EQ(button->GetFrame(), c.frame);
        EXPECT_EQ(listener.clicks, c.clicks);
    }
}

TEST_F(ButtonTest, ADisabledButtonIgnoresTheMouseAndKeepsItsState) {
    Button* button = Make<Button>(Root(), "three", "b");
    Step();
    button->SetListener(&listener);
    Send(*button, Mouse::Enter);
    button->SetEnabled(false);
    // The frame is read after disabling, because that call may itself change it; only the events
    // that follow must leave it alone.
    const int32_t frame = button->GetFrame();
    for (Mouse event : {Mouse::Enter, Mouse::Down, Mouse::Up, Mouse::Leave}) Send(*button, event);
    EXPECT_EQ(button->GetFrame(), frame);
    EXPECT_EQ(listener.clicks, 0);
}

TEST_F(ButtonTest, AClickReachesTheContainersScriptAndTheButtonsOwnHandler) {
    LuaMgr lua;
    ASSERT_TRUE(lua.Initialize());
    // No listener is set here: the click finds the panel because it is the button's container.
    Panel* panel = Make<Panel>(Root(), "box", "panel");
    Button* button = Make<Button>(*panel, "three", "play");
    Step();
    lua_State* L = lua.GetState();
    panel->PushLua(L);
    lua_setglobal(L, "panel");
    button->PushLua(L);
    lua_setglobal(L, "button");
    // The functions go on the tables of these two instances, not on their classes. Both append to
    // one log, which fixes the order too: the container hears the click first, then the button's
    // own function.
    ASSERT_TRUE(lua.DoString(u"log = '' function panel:HandleButtonPressed(b) log = log .. 'panel:' .. b:GetName() .. ' ' end"
                             u" function button:OnButtonClick() log = log .. 'own' end"));
    for (Mouse event : {Mouse::Enter, Mouse::Down, Mouse::Up}) Send(*button, event);
    lua_getglobal(L, "log");
    // The text belongs to the Lua stack, so it is compared before the pop.
    EXPECT_STREQ(lua_tostring(L, -1), "panel:play own");
    lua_pop(L, 1);
}

TEST_F(ButtonTest, ACheckBoxTogglesOnReleaseAfterHoveringWithoutAPressedState) {
    CheckBox* box = Make<CheckBox>(Root(), "six", "c");
    Step();
    box->SetListener(&listener);
    Send(*box, Mouse::Enter);
    Send(*box, Mouse::Down);
    // A press leaves the hovered frame 1, where a button would go to its pressed frame.
    EXPECT_EQ(box->GetFrame(), 1);
    Send(*box, Mouse::Up);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(box->GetFrame(), 4);  // hovered, checked, no check mark
    EXPECT_EQ(listener.toggles, 1);
    // A right release after the toggle must not toggle back.
    Send(*box, Mouse::RightUp);
    EXPECT_TRUE(box->IsChecked());
    Send(*box, Mouse::Leave);
    // Leaving takes the hovered, checked frame 4 back to 3, so the box stays checked at rest.
    EXPECT_EQ(box->GetFrame(), 3);
}

TEST_F(ButtonTest, ACheckMarkChildShowsTheCheckedValue) {
    // This adds a definition to those of the constructor, and its track reuses "box" from there.
    ASSERT_TRUE(Import(MovieXml("marked", 3, 30, TrackXml("_check", "box", 0, 3))));
    CheckBox* box = Make<CheckBox>(Root(), "marked", "c");
    Step();
    Instance_Base* mark = box->GetChildByName(u"_check").Get();
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->GetVisible());
    box->SetChecked(true);
    EXPECT_TRUE(mark->GetVisible());
    // With a check mark child the value is shown by that child, so checking does not add 3 and the
    // frame stays 0.
    EXPECT_EQ(box->GetFrame(), 0);
}

}  // namespace
}  // namespace TarnEngine::Testing
