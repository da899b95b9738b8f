/*
 * Drives a slider control over small movies built from XML: values and ranges, drags, the reports
 * to listeners, the cursor's hover label, and attaching to and leaving a movie. The tests play the
 * user interface's part, keeping the button state in ui and calling the slider's mouse methods by
 * hand. A drag goes through Press, any number of DragTo calls and Release, and UpdateDrag is the
 * step that moves the value and notices the release.
 */
#include "game/screens/controls/CSliderControl.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/screens/base/ScreenTestSupport.h"

namespace ScreenTesting {
namespace {

// The cursor's x on each of the slider's ten frames: from 0 to kTrackEnd.
constexpr float kTrackEnd = 90.0f;
// Not zero, so that the mouse's global x and the cursor's own x differ: a mouse at 145 means a
// cursor at 45.
constexpr float kSliderX = 100.0f;

std::string CursorTrack(const std::string& definition, bool moving) {
    std::string frames;
    for (int k = 0; k < 10; ++k) {
        // A moving cursor stands at 0, 10 and so on up to 90. The other one stands at 40 on all
        // ten frames, so both ends of its track are the same point.
        const int x = moving ? 10 * k : 40;
        frames += "<Frame transform=\"1 0 0 1 " + std::to_string(x) + " 0\" alpha=\"100\"/>";
    }
    return "<Instance type=\"library\" instancename=\"cursor\" definition=\"" + definition +
           "\" depth=\"3\" create=\"0\" death=\"10\" regx=\"0\" regy=\"0\">" + frames + "</Instance>";
}

std::string SliderStops(int count) {
    std::string events;
    // A stop on each frame keeps a movie from playing on, so the frame or label a test reads is
    // the one the slider chose.
    for (int k = 0; k < count; ++k) events += "<Event frame=\"" + std::to_string(k) + "\" type=\"stop\"/>";
    return events;
}

// Hears the control's two lists, with the value the control held at each call.
struct Listener {
    void Changed(CSliderControl* slider, float value) {
        values.push_back(value);
        // Asking the control during the call shows whether it stores the new value before or after
        // telling its listeners.
        heldBefore.push_back(slider->GetValue());
    }
    void Pressed(CSliderControl*, bool pressed) { presses.push_back(pressed); }

    std::vector<float> values;
    std::vector<float> heldBefore;
    std::vector<bool> presses;
};

class SliderControlTest : public GameScreenTest {
protected:
    SliderControlTest() {
        // The knob shows "leave" from frame 0 and "over" from frame 2. The flat slider has neither
        // gauge nor hitbox, only a cursor.
        EXPECT_TRUE(Import(
            MovieXml("area", 1, 30, "") +
            MovieXml("knob", 4, 30,
                     "<Label name=\"leave\" frame=\"0\"/><Label name=\"over\" frame=\"2\"/>" + SliderStops(4) +
                         TrackXml("hitbox", "area", 0, 4)) +
            MovieXml("gauge", 10, 30, SliderStops(10)) +
            MovieXml("slider", 10, 30,
                     SliderStops(10) + TrackXml("progress", "gauge", 0, 10, 1) + TrackXml("hitbox", "area", 0, 10, 2) +
                         CursorTrack("knob", true)) +
            MovieXml("flat_slider", 10, 30, SliderStops(10) + CursorTrack("knob", false))));
    }

    // A slider of the definition at x 100, attached, range 0-1, value 0, listened to.
    Instance_Movie* Attach(const char* definition = "slider") {
        Instance_Movie* movie = Make<Instance_Movie>(Root(), definition, definition);
        Step();
        movie->SetPosition(kSliderX, 0.0f);
        slider.Attach(WeakRef<Instance_Movie>(movie), false);
        slider.SetRange(0.0f, 1.0f);
        slider.SetValue(0.0f);
        // The listener joins after the starting range and value are set, so its lists are empty
        // when a test begins.
        slider.valueChanged.Add(KV::MakeDelegate(&listener, &Listener::Changed));
        slider.pressChanged.Add(KV::MakeDelegate(&listener, &Listener::Pressed));
        return movie;
    }
    Instance_Movie* Part(const char* path) { return Root().FindChildMovie(FromUtf8(path)); }
    Instance_Movie* Cursor() { return slider.GetCursor().Get(); }
    WeakRef<Instance_Base> PressArea() { return WeakRef<Instance_Base>(Part("slider.hitbox")); }
    WeakRef<Instance_Base> CursorHover() { return WeakRef<Instance_Base>(Part("slider.cursor.hitbox")); }
    // A left press on the press area with the button held, as the user interface routes it.
    void Press() {
        // The button must be down in ui before the next UpdateDrag, or the drag would be taken as
        // released.
        ui.OnMouseDown(eMouseLeft, 0);
        slider.OnMouseDown(PressArea(), eMouseLeft);
    }
    void DragTo(float globalX) {
        MouseAt(globalX, 5.0f);
        slider.UpdateDrag();
    }
    void Release() {
        // The button goes up first, because it is the following UpdateDrag that sees it and ends
        // the drag.
        ui.OnMouseUp(eMouseLeft, 0);
        slider.UpdateDrag();
    }

    CSliderControl slider;
    Listener listener;
};

TEST_F(SliderControlTest, AValueOutsideTheRangeChangesAndReportsNothing) {
    Attach();
    slider.SetValue(0.5f);
    // Drops the report of 0.5, so that anything found later comes from a refused value.
    listener.values.clear();
    // NaN is neither below nor above the range, so a check that only looks for values outside it
    // would let NaN through.
    for (float refused : {1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(refused);
        slider.SetValue(refused);
        EXPECT_EQ(slider.GetValue(), 0.5f);
        EXPECT_TRUE(listener.values.empty());
    }
    // Both ends belong to the range and put the cursor exactly on the ends of its track.
    slider.SetValue(1.0f);
    EXPECT_EQ(Cursor()->GetX(), kTrackEnd);
    slider.SetValue(0.0f);
    EXPECT_EQ(Cursor()->GetX(), 0.0f);
}

TEST_F(SliderControlTest, ARangeWithoutLengthKeepsTheOldOne) {
    Attach();
    // An empty range, a reversed one and one with NaN for an end are all refused.
    for (auto [low, high] : {std::pair{1.0f, 1.0f}, std::pair{2.0f, 1.0f},
                             std::pair{0.0f, std::numeric_limits<float>::quiet_NaN()}}) {
        slider.SetRange(low, high);
        // The range 0-1 must still hold: its upper end is taken, and 1.5 changes nothing.
        slider.SetValue(1.0f);
        EXPECT_EQ(slider.GetValue(), 1.0f);
        slider.SetValue(1.5f);
        EXPECT_EQ(slider.GetValue(), 1.0f);
    }
}

TEST_F(SliderControlTest, TheListenerStillReadsThePreviousValue) {
    Attach();
    slider.SetValue(0.25f);
    slider.SetValue(0.75f);
    EXPECT_EQ(listener.values, (std::vector<float>{0.25f, 0.75f}));
    // The list runs one value behind: the control held 0 when told of 0.25, and 0.25 when told of
    // 0.75. A listener has to use the value it is passed.
    EXPECT_EQ(listener.heldBefore, (std::vector<float>{0.0f, 0.25f}));
}

TEST_F(SliderControlTest, TheProgressFrameFollowsTheValueUpToItsLastFrame) {
    Attach();
    // The frame is the value times the ten frames, rounded down and kept at 9 or less: 0.55 gives
    // 5, while 1.0 would give 10 and stays at 9.
    const struct {
        float value;
        int32_t frame;
    } cases[] = {{0.0f, 0}, {0.05f, 0}, {0.1f, 1}, {0.55f, 5}, {0.9f, 9}, {0.95f, 9}, {1.0f, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        slider.SetValue(c.value);
        EXPECT_EQ(Part("slider.progress")->GetFrame(), c.frame);
    }
}

TEST_F(SliderControlTest, ADragIsPinnedAtBothEndsOfTheTrack) {
    Attach();
    Press();
    EXPECT_EQ(listener.presses, (std::vector<bool>{true}));
    // The value is the mouse's distance from the slider over the track's 90, pinned to 0-1: 45
    // gives 0.5, while -300 and 900 give the two ends. The last step, 9 for 0.1, shows that the
    // cursor follows the mouse again after being pinned.
    const struct {
        float mouseX;
        float value;
        float cursorX;
    } steps[] = {{kSliderX + 45.0f, 0.5f, 45.0f}, {kSliderX - 300.0f, 0.0f, 0.0f}, {kSliderX + 900.0f, 1.0f, kTrackEnd},
                 {kSliderX + 9.0f, 0.1f, 9.0f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.mouseX);
        DragTo(step.mouseX);
        EXPECT_FLOAT_EQ(slider.GetValue(), step.value);
        EXPECT_FLOAT_EQ(Cursor()->GetX(), step.cursorX);
        EXPECT_TRUE(slider.IsDragging());
    }
    Release();
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_EQ(listener.presses, (std::vector<bool>{true, false}));
}

TEST_F(SliderControlTest, EveryDragStepReportsEvenAnUnchangedValue) {
    Attach();
    Press();
    // The mouse stays left of the track, so the value is 0 at each step and was 0 before; there
    // are still three reports.
    for (int step = 0; step < 3; ++step) DragTo(kSliderX - 50.0f);
    EXPECT_EQ(listener.values, (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(SliderControlTest, ARightPressStartsNoDrag) {
    Attach();
    // The right button is really down in ui, so it is the slider's own check of the button that
    // refuses the press.
    ui.OnMouseDown(eMouseRight, 0);
    slider.OnMouseDown(PressArea(), eMouseRight);
    DragTo(kSliderX + 45.0f);
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_TRUE(listener.values.empty());
    EXPECT_TRUE(listener.presses.empty());
}

TEST_F(SliderControlTest, DisablingDuringADragLetsItRunToTheRelease) {
    Attach();
    Press();
    // Disabling stops new presses only: the running drag still moves the value to 0.5 and still
    // reports its release.
    slider.SetEnabled(false);
    DragTo(kSliderX + 45.0f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.5f);
    Release();
    EXPECT_EQ(listener.presses, (std::vector<bool>{true, false}));
    // Disabled, a new press is not taken.
    Press();
    EXPECT_FALSE(slider.IsDragging());
}

TEST_F(SliderControlTest, ReleasingOverTheCursorKeepsItsOverState) {
    const struct {
        const char* name;
        bool overCursor;
        const char16_t* label;
    } cases[] = {{"over the cursor", true, u"over"}, {"off the cursor", false, u"leave"}};
    Attach();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.overCursor) slider.OnMouseEnter(CursorHover());
        // A press away from the cursor shows "over" for the drag.
        Press();
        EXPECT_EQ(Cursor()->GetCurrentLabel(), u"over");
        // The mouse leaves the cursor while the button is held; the label that counts is the one
        // shown after the release.
        if (!c.overCursor) slider.OnMouseLeave(CursorHover());
        DragTo(kSliderX + 45.0f);
        Release();
        EXPECT_EQ(Cursor()->GetCurrentLabel(), c.label);
        // Both cases share one slider, so the hover of the first is taken away before the second
        // begins.
        slider.OnMouseLeave(CursorHover());
    }
}

TEST_F(SliderControlTest, ATrackWithoutLengthKeepsTheValueWhileDragged) {
    Attach("flat_slider");
    slider.SetValue(0.5f);
    listener.values.clear();
    // This definition has no hitbox, so the press is given to the slider's own movie.
    slider.OnMouseDown(WeakRef<Instance_Base>(Part("flat_slider")), eMouseLeft);
    ui.OnMouseDown(eMouseLeft, 0);
    // With both ends at 40 there is no length to turn a mouse position into a value, so each step
    // reports the 0.5 it already holds.
    for (float x : {0.0f, 500.0f}) DragTo(x);
    EXPECT_EQ(listener.values, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(slider.GetValue(), 0.5f);
    EXPECT_EQ(Cursor()->GetX(), 40.0f);
}

TEST_F(SliderControlTest, AttachedAgainTheTrackKeepsItsEnds) {
    Instance_Movie* movie = Attach();
    slider.SetValue(0.5f);
    // The cursor stands in the middle of its track now. The ends must still come out as 0 and 90,
    // not be taken from where it stands.
    slider.Attach(WeakRef<Instance_Movie>(movie), false);
    EXPECT_EQ(Cursor()->GetX(), 45.0f) << "placed for the value it holds";
    slider.SetValue(0.0f);
    EXPECT_EQ(Cursor()->GetX(), 0.0f);
    slider.SetValue(1.0f);
    EXPECT_EQ(Cursor()->GetX(), kTrackEnd);
}

TEST_F(SliderControlTest, TheMoviesStopCallingAControlThatIsGone) {
    // The fixture's own slider stays out of this, since it would live until the end of the test.
    Instance_Movie* movie = Make<Instance_Movie>(Root(), "slider", "slider");
    Step();
    {
        CSliderControl gone;
        gone.Attach(WeakRef<Instance_Movie>(movie), false);
        EXPECT_EQ(Part("slider.hitbox")->GetEventHandler(), &gone);
    }
    // The movie outlives the control, so both hit areas must forget it; a handler left behind
    // would point to a destroyed object.
    EXPECT_EQ(Part("slider.hitbox")->GetEventHandler(), nullptr);
    EXPECT_EQ(Part("slider.cursor.hitbox")->GetEventHandler(), nullptr);
}

}  // namespace
}  // namespace ScreenTesting
