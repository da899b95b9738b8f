/*
 * Checks how a slider turns percentages and pointer positions into a place for its handle, and
 * what its listener hears of it. The tests call the mouse handlers directly, and a pressed slider
 * then takes its value from the pointer during Step. The handle's left edge can travel track minus
 * handle, 200 - 20 = 180 pixels, and the expected numbers follow from that.
 */
#include "engine/scene/widgets/Panel.h"
#include "engine/scene/widgets/Slider.h"
#include "engine/scene/widgets/WidgetTestSupport.h"

namespace TarnEngine::Testing {
namespace {

class RecordingSliderListener : public SliderListener {
public:
    void HandleSliderPressed(ISlider*) override { ++presses; }
    void HandleSliderChanged(ISlider*) override { ++changes; }
    int presses = 0;
    int changes = 0;
};

// A 200 pixel track at (100, 50) with a 20 pixel handle.
class SliderTest : public WidgetTest {
protected:
    SliderTest() {
        EXPECT_TRUE(Import(MovieXml("box", 3, 30, "")));
        slider = Make<Slider>(Root(), "box", "volume");
        AddLeaf(*slider, "track", 200, 10);
        Instance_Movie* handle = slider->CreateInstance(u"box", u"_handle").Get() ? slider->FindChildMovie(u"_handle") : nullptr;
        AddLeaf(*handle, "knob", 20, 10);
        slider->SetPosition(100, 50);
        Step();
        // Attached after the first update, so nothing reported during set-up is counted.
        slider->SetListener(&listener);
    }
    float HandleX() const { return slider->FindChildMovie(u"_handle")->GetX(); }
    WeakRef<Instance_Base> Self() { return WeakRef<Instance_Base>(slider); }

    Slider* slider = nullptr;
    RecordingSliderListener listener;
};

TEST_F(SliderTest, PercentagesPlaceTheHandleAndOnlyChangesNotify) {
    slider->SetPercent(50.0f);
    EXPECT_FLOAT_EQ(HandleX(), 90.0f);
    EXPECT_EQ(listener.changes, 1);
    slider->SetPercent(50.0f);
    EXPECT_EQ(listener.changes, 1);
    // Values outside 0 to 100 are refused, not clamped: 50 stays and no change is reported.
    for (float outside : {150.0f, -1.0f}) slider->SetPercent(outside);
    EXPECT_FLOAT_EQ(slider->GetPercent(), 50.0f);
    EXPECT_EQ(listener.changes, 1);
}

TEST_F(SliderTest, DraggingPastTheEndsPinsTheValue) {
    MouseAt(150, 55);
    // Without this hover the press below would neither start a drag nor reach the listener.
    slider->OnMouseEnter(Self());
    slider->OnMouseDown(Self(), 0);
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(slider->GetVisualState(), 2);
    Step();
    // The pointer is 50 pixels along the track and holds the handle by its middle, so the left
    // edge goes to 50 - 10 = 40 of 180, about 22.2 percent.
    EXPECT_NEAR(slider->GetPercent(), 40.0f / 180.0f * 100.0f, 1e-3f);
    MouseAt(900, 55);
    Step();
    EXPECT_FLOAT_EQ(slider->GetPercent(), 100.0f);
    MouseAt(0, 55);
    Step();
    EXPECT_FLOAT_EQ(slider->GetPercent(), 0.0f);
    slider->OnMouseUpOutside(Self(), 0);
    EXPECT_FALSE(slider->IsPressed());
    EXPECT_EQ(slider->GetVisualState(), 0);
    EXPECT_EQ(listener.presses, 1);
}

TEST_F(SliderTest, APressOutsideTheHoverStateFollowsThePointerWithoutDragging) {
    // 195 on the track less half a handle is 185, beyond the 180 of travel, so the value is pinned
    // to 100.
    MouseAt(295, 55);
    slider->OnMouseDown(Self(), 0);
    EXPECT_TRUE(slider->IsPressed());
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(slider->GetVisualState(), 0);
    Step();
    EXPECT_FLOAT_EQ(slider->GetPercent(), 100.0f);
    slider->OnMouseUp(Self(), 0);
    EXPECT_EQ(listener.presses, 0);
}

TEST_F(SliderTest, APressOutsideTheHoverStateEndsWithAReleaseOutside) {
    MouseAt(150, 55);
    slider->OnMouseDown(Self(), 0);
    ASSERT_TRUE(slider->IsPressed());
    Step();
    const float released = slider->GetPercent();
    // No Step comes between this move and the release, so the value taken at 150 must survive both
    // the release and the later Step.
    MouseAt(900, 300);
    slider->OnMouseUpOutside(Self(), 0);
    EXPECT_FALSE(slider->IsPressed());
    Step();
    EXPECT_FLOAT_EQ(slider->GetPercent(), released);
    EXPECT_EQ(slider->GetVisualState(), 0);
    EXPECT_EQ(listener.presses, 0);
}

// Both axes' records stand right under Component's; there is no record of the
// shared slider base.
TEST_F(SliderTest, SliderClassRecordsAreChildrenOfComponents) {
    EXPECT_EQ(Slider::StaticClass()->GetParent(), Component::StaticClass());
    EXPECT_EQ(VSlider::StaticClass()->GetParent(), Component::StaticClass());
    EXPECT_EQ(RClass::FindClass("ISlider"), nullptr);
    Panel* panel = Make<Panel>(Root(), "box", "panel");
    Slider* inside = Make<Slider>(*panel, "box", "inside");
    Step();
    // No listener was set by hand: after the first update the panel has taken that role itself.
    EXPECT_EQ(inside->GetListener(), static_cast<SliderListener*>(panel));
    EXPECT_EQ(panel->GetComponents(), std::vector<Component*>{inside});
}

TEST_F(SliderTest, ASliderWithoutAHandleIgnoresPositioning) {
    Slider* bare = Make<Slider>(Root(), "box", "bare");
    Step();
    // The percentage is kept even though there is no "_handle" child to move.
    bare->SetPercent(30.0f);
    EXPECT_FLOAT_EQ(bare->GetPercent(), 30.0f);
}

}  // namespace
}  // namespace TarnEngine::Testing
