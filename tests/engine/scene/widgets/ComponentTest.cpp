/*
 * Checks what widgets share: enabled states, finding a container, the part that takes events,
 * radio groups and keyboard focus. Widgets are made under the root or a panel and stepped once,
 * and only then do the tests look at their links to each other. Clicks are sent by calling the
 * handlers directly; only the enabled-state test places a real mouse position, because enabling
 * depends on it.
 */
#include "engine/scene/widgets/Button.h"
#include "engine/scene/widgets/Panel.h"
#include "engine/scene/widgets/RadioButton.h"
#include "engine/scene/widgets/TextField.h"
#include "engine/scene/widgets/WidgetTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// The definitions differ in what they offer a disabled widget: "three" has a frame for it,
// "masked" has a mask child to show instead, and "one" has neither.
class ComponentTest : public WidgetTest {
protected:
    ComponentTest() {
        EXPECT_TRUE(Import(MovieXml("three", 3, 30, "") + MovieXml("one", 1, 30, "") + MovieXml("box", 1, 30, "") +
                           MovieXml("masked", 3, 30, TrackXml("disable_mask", "box", 0, 3))));
    }
};

TEST_F(ComponentTest, EnabledAndDisabledStatesShowTheirFrames) {
    struct Case {
        const char* definition;
        bool mouseOver;
        int32_t disabledFrame;
        bool maskVisible;
        int32_t enabledFrame;
    };
    // Disabling shows frame 2, unless there is a mask, which appears while the frame stays 0.
    // Enabling picks the frame by where the mouse is at that moment: 1 when it is over the widget,
    // otherwise 0.
    const Case cases[] = {
        {"three", false, 2, false, 0},
        {"three", true, 2, false, 1},
        {"masked", false, 0, true, 0},
        {"one", false, 0, false, 0},  // too few frames: the frame stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        Component* component = Make<Button>(Root(), c.definition, "c");
        // The face gives the widget an area to hit. At (200, 100) it covers 200 to 300 across and
        // 100 to 140 down, so (250, 110) is on it and (10, 10) is not.
        AddLeaf(*component, "face", 100, 40);
        component->SetPosition(200, 100);
        Step();
        MouseAt(c.mouseOver ? 250.0f : 10.0f, c.mouseOver ? 110.0f : 10.0f);
        component->SetEnabled(false);
        EXPECT_EQ(component->GetFrame(), c.disabledFrame);
        EXPECT_FALSE(component->GetInputEnabled());
        // Only "masked" has this child; for the other rows the pointer is null and the mask checks
        // are skipped.
        Instance_Base* mask = component->GetChildByName(u"disable_mask").Get();
        if (mask) EXPECT_EQ(mask->GetVisible(), c.maskVisible);
        component->SetEnabled(true);
        EXPECT_EQ(component->GetFrame(), c.enabledFrame);
        if (mask) EXPECT_FALSE(mask->GetVisible());
        // The rows reuse one name and place, so the old widget is deleted and the tree stepped
        // before the next is made.
        component->Delete();
        Step();
        Step();
    }
}

TEST_F(ComponentTest, EnablingAnEnabledComponentChangesNothing) {
    Component* component = Make<Button>(Root(), "three", "c");
    Step();
    // Frame 2 serves as a marker: if enabling ran again, it would pick frame 0 or 1 and the marker
    // would be gone.
    component->SetFrame(2);
    component->SetEnabled(true);
    EXPECT_EQ(component->GetFrame(), 2);
}

TEST_F(ComponentTest, WidgetsRegisterWithTheNearestContainerThroughPlainMovies) {
    Panel* panel = Make<Panel>(Root(), "box", "panel");
    // Neither plain movie is a container, so the search for one passes both and ends at the panel.
    Instance_Movie* page = AddMovie(*panel, "page");
    Instance_Movie* row = AddMovie(*page, "row");
    Button* button = Make<Button>(*row, "three", "ok");
    Step();
    EXPECT_EQ(button->GetContainer(), panel);
    // The cast turns the panel into its listener base, the type GetListener is compared in.
    EXPECT_EQ(button->GetListener(), static_cast<ButtonListener*>(panel));
    // Only the button is listed; the movies between it and the panel are not components.
    ASSERT_EQ(panel->GetComponents().size(), 1u);
    button->Delete();
    Step();
    EXPECT_TRUE(panel->GetComponents().empty());
}

TEST_F(ComponentTest, EventsCountOnlyFromTheBoundsChildWhenThereIsOne) {
    Button* plain = Make<Button>(Root(), "three", "plain");
    Button* bounded = Make<Button>(Root(), "three", "bounded");
    Instance_Movie* bounds = AddMovie(*bounded, "_bounds");
    Instance_Movie* face = AddMovie(*bounded, "face");
    Step();
    // Without a bounds child an ordinary child counts as part of the button. With one, the button
    // itself no longer does.
    EXPECT_TRUE(plain->IsOwnPart(WeakRef<Instance_Base>(face)));
    EXPECT_TRUE(bounded->IsOwnPart(WeakRef<Instance_Base>(bounds)));
    EXPECT_FALSE(bounded->IsOwnPart(WeakRef<Instance_Base>(bounded)));
    // The handler is set on the bounds child and not on the button as well, so one mouse event is
    // not handled twice.
    EXPECT_EQ(bounds->GetEventHandler(), static_cast<IInstanceEventHandler*>(bounded));
    EXPECT_EQ(bounded->GetEventHandler(), nullptr);
    EXPECT_EQ(bounded->GetHitArea().Get(), bounds);
}

TEST_F(ComponentTest, RadioGroupsKeepOneCheckedPerContainer) {
    Panel* first = Make<Panel>(Root(), "box", "first");
    Panel* second = Make<Panel>(Root(), "box", "second");
    RadioButton* a = Make<RadioButton>(*first, "three", "a");
    RadioButton* b = Make<RadioButton>(*first, "three", "b");
    RadioButton* other = Make<RadioButton>(*second, "three", "a");
    Step();
    // Indexes count from 0 in the order the buttons were made within their container.
    EXPECT_EQ(a->GetGroupIndex(), 0);
    EXPECT_EQ(b->GetGroupIndex(), 1);
    // The other panel's choice is made first, so the later choices in the first panel would show
    // if they reached across and cleared it. Both panels have a button named "a", so the name is
    // looked up within one container.
    second->SelectRadioButton(u"a");
    first->SelectRadioButton(u"a");
    first->SelectRadioButton(u"b");
    EXPECT_FALSE(a->IsChecked());
    EXPECT_TRUE(b->IsChecked());
    EXPECT_TRUE(other->IsChecked());
    // An unknown name must leave the group as it is, not clear it.
    first->SelectRadioButton(u"none");
    EXPECT_TRUE(b->IsChecked());
}

TEST_F(ComponentTest, ClickingARadioButtonChecksItAndAPressOnACheckedOneDoesNothing) {
    Panel* panel = Make<Panel>(Root(), "box", "panel");
    RadioButton* a = Make<RadioButton>(*panel, "three", "a");
    RadioButton* b = Make<RadioButton>(*panel, "three", "b");
    Step();
    // These radio buttons have no bounds child, so each is its own hit area and stands as the
    // source of its events.
    const auto click = [](RadioButton* radio) {
        const WeakRef<Instance_Base> self(radio);
        radio->OnMouseEnter(self);
        radio->OnMouseDown(self, 0);
        radio->OnMouseUp(self, 0);
    };
    click(a);
    EXPECT_TRUE(a->IsChecked());
    click(b);
    EXPECT_FALSE(a->IsChecked());
    EXPECT_TRUE(b->IsChecked());
    b->OnMouseDown(WeakRef<Instance_Base>(b), 0);
    // After the click the button is still hovered, state 1, and a press on a checked one must not
    // move it to the pressed state.
    EXPECT_EQ(b->GetVisualState(), 1);
}

TEST_F(ComponentTest, ClickingAFieldFocusesItAndClickingTheBackgroundDropsTheFocus) {
    Panel* dialog = Make<Panel>(Root(), "box", "dialog");
    TextField* field = Make<TextField>(*dialog, "three", "name");
    Step();
    // The hover list delivers front to back: the field first, then its container.
    field->OnMouseDown(WeakRef<Instance_Base>(field), 0);
    // The container hears the same press after the field has taken the focus, and must not treat
    // it as a press on its background.
    dialog->OnMouseDown(WeakRef<Instance_Base>(dialog), 0);
    EXPECT_EQ(dialog->GetFocusedComponent(), field);
    EXPECT_TRUE(field->IsFocused());
    // This press comes without one on the field before it, so it does count as the background.
    dialog->OnMouseDown(WeakRef<Instance_Base>(dialog), 0);
    EXPECT_EQ(dialog->GetFocusedComponent(), nullptr);
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(ComponentTest, FocusTakenInAnInnerContainerLeavesTheOuterOne) {
    Panel* outer = Make<Panel>(Root(), "box", "outer");
    TextField* top = Make<TextField>(*outer, "three", "top");
    Panel* inner = Make<Panel>(*outer, "box", "inner");
    TextField* deep = Make<TextField>(*inner, "three", "deep");
    Step();
    outer->SetFocus(top);
    // Focus moves across nested containers: taking it in the inner one clears both the outer
    // container's record and the field's own flag. The second half checks the way back, from inner
    // to outer.
    inner->SetFocus(deep);
    EXPECT_FALSE(top->IsFocused());
    EXPECT_EQ(outer->GetFocusedComponent(), nullptr);
    outer->SetFocus(top);
    EXPECT_FALSE(deep->IsFocused());
    EXPECT_TRUE(top->IsFocused());
}

}  // namespace
}  // namespace TarnEngine::Testing
