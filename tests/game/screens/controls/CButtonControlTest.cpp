/*
 * Sends mouse and key events straight to a button or check box and checks the label it shows, its
 * visual state and what it tells its listeners. The fixture imports two small movies, creates a
 * control from one of them, steps once and then attaches a shared recorder. Tests feed events
 * through a helper that calls the control's handlers directly, so no real pointer is needed except
 * where a test places one. The recorder keeps two lists: named events in order of arrival, and the
 * click counts from the clicked list. Tests that loop over cases empty it before each new button,
 * since the buttons share it.
 */
#include "game/screens/base/ScreenTestSupport.h"
#include "game/screens/controls/CCheckBoxControl.h"

namespace ScreenTesting {
namespace {

// Frame 0 carries no label, so a button that has shown nothing yet reports an empty label, which
// the case of a release without a press relies on.
constexpr const char* kLabels =
    "<Label name=\"over\" frame=\"1\"/><Label name=\"down\" frame=\"2\"/><Label name=\"leave\" frame=\"3\"/>"
    "<Label name=\"disabled\" frame=\"4\"/>";

// Hears the listener's clicks and the button's lists, with the check box's state at each.
class Recorder : public ButtonListener {
public:
    // The check box's state is read during the call, not afterwards, so the recorded text tells
    // whether the box had already toggled when its listener was called.
    void OnButtonClick(Button* button) override {
        auto* box = DynamicCast<CCheckBoxControl>(button);
        events.push_back(box ? (box->IsChecked() ? "click:checked" : "click:unchecked") : "click");
    }
    void Entered(CButtonControl::ButtonRef) { events.push_back("entered"); }
    void Left(CButtonControl::ButtonRef) { events.push_back("left"); }
    void Pressed(CButtonControl::ButtonRef, int32_t) { events.push_back("pressed"); }
    // Kept apart from the events because the clicked list also hears releases that are no real
    // click; mixed in, they would blur the order the tests compare.
    void Clicked(CButtonControl::SenderRef, int32_t, int32_t count) { counts.push_back(count); }
    // The delegates hold this recorder's address, so it has to stay in place while a watched
    // button can still fire.
    void Watch(CButtonControl& button) {
        button.SetListener(this);
        button.GetEnteredDelegates().Add(KV::MakeDelegate(this, &Recorder::Entered));
        button.GetLeftDelegates().Add(KV::MakeDelegate(this, &Recorder::Left));
        button.GetPressedDelegates().Add(KV::MakeDelegate(this, &Recorder::Pressed));
        button.GetClickedDelegates().Add(KV::MakeDelegate(this, &Recorder::Clicked));
    }

    std::vector<std::string> events;
    std::vector<int32_t> counts;
};

enum class Mouse { Enter, Leave, Down, Up, UpOutside };

void Send(CButtonControl& button, Mouse event, WeakRef<Instance_Base> sender = {}) {
    // A null sender stands for the hit box, which is the source the button listens to. A test that
    // wants another source has to pass a reference that is not null.
    if (!sender) sender = WeakRef<Instance_Base>(button.GetHitBox().Get());
    switch (event) {
        case Mouse::Enter: button.OnMouseEnter(sender); break;
        case Mouse::Leave: button.OnMouseLeave(sender); break;
        case Mouse::Down: button.OnMouseDown(sender, eMouseLeft); break;
        case Mouse::Up: button.OnMouseUp(sender, eMouseLeft); break;
        case Mouse::UpOutside: button.OnMouseUpOutside(sender, eMouseLeft); break;
    }
}

class CButtonControlTest : public GameScreenTest {
protected:
    CButtonControlTest() {
        // A set time keeps the click counts the same whatever the machine's own mouse settings
        // are.
        SetDoubleClickTime(kFallbackDoubleClickTime);
        // The pointer rests away from the buttons, whose hit boxes have no size
        // and stand at the origin, unless a test puts it on one.
        UserInterface::GetInstance()->SetMousePosition({-100.0f, -100.0f});
        // EXPECT is used because the fatal ASSERT macros return from the function and cannot be
        // used in a constructor. The check box movie has no hit box track but has a mark, and two
        // extra labels for its disabled states.
        EXPECT_TRUE(Import(MovieXml("area", 1, 30, "") +
                           MovieXml("gbutton", 6, 30, std::string(kLabels) + TrackXml("hitbox", "area", 0, 6)) +
                           MovieXml("gcheck", 8, 30,
                                    std::string(kLabels) + "<Label name=\"checked_disabled\" frame=\"5\"/>" +
                                        "<Label name=\"unchecked_disabled\" frame=\"6\"/>" +
                                        TrackXml("_check", "area", 0, 8))));
    }
    template <class T>
    T* MakeLoaded(const char* definition, const char* name) {
        // The step lets the new button load before the recorder is attached, so nothing fired
        // during loading ends up in the lists. A failed creation comes back as null, which the
        // tests assert on.
        T* button = Make<T>(Root(), definition, name);
        Step();
        if (button) recorder.Watch(*button);
        return button;
    }

    Recorder recorder;
};

TEST_F(CButtonControlTest, EachMouseEventShowsItsLabelAndFiresItsList) {
    struct Case {
        const char* name;
        std::vector<Mouse> events;
        const char16_t* label;
        int32_t state;
        std::vector<std::string> heard;
        size_t clicks;
    };
    // Label and state are separate expectations because they part ways: after a full click the
    // state is back to over while the label is still "down", and a release outside gives the
    // normal state, also with "down" showing.
    const Case cases[] = {
        {"enter", {Mouse::Enter}, u"over", kStateOver, {"entered"}, 0},
        {"leave", {Mouse::Enter, Mouse::Leave}, u"leave", kStateNormal, {"entered", "left"}, 0},
        {"press", {Mouse::Enter, Mouse::Down}, u"down", kStatePressed, {"entered", "pressed"}, 0},
        {"click", {Mouse::Enter, Mouse::Down, Mouse::Up}, u"down", kStateOver, {"entered", "pressed", "click"}, 1},
        {"release outside", {Mouse::Enter, Mouse::Down, Mouse::UpOutside}, u"down", kStateNormal,
         {"entered", "pressed"}, 0},
        // The clicked list hears every release on the hit box, the listener only a real click.
        {"release without a press", {Mouse::Up}, u"", kStateNormal, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a fresh value empties the lists but keeps the object's address, so the
        // delegates of buttons from earlier cases stay valid.
        recorder = Recorder{};
        auto* button = MakeLoaded<CButtonControl>("gbutton", c.name);
        ASSERT_NE(button, nullptr);
        // Were the hit box the button itself, the default sender would be the very source the
        // button ignores, and the cases would test nothing.
        ASSERT_NE(button->GetHitBox().Get(), button);
        for (Mouse event : c.events) Send(*button, event);
        EXPECT_EQ(button->GetCurrentLabel(), c.label);
        EXPECT_EQ(button->GetVisualState(), c.state);
        EXPECT_EQ(recorder.events, c.heard);
        // Just the number of calls is compared. The count each call carries depends on how soon
        // after the button's creation the release comes.
        EXPECT_EQ(recorder.counts.size(), c.clicks);
    }
}

TEST_F(CButtonControlTest, EventsOfTheButtonItselfOrOfAHiddenButtonAreIgnored) {
    auto* button = MakeLoaded<CButtonControl>("gbutton", "b");
    ASSERT_NE(button, nullptr);
    // The explicit sender is not null, so the helper leaves it alone and the event arrives from
    // the button instead of its hit box.
    Send(*button, Mouse::Enter, button->GetWeakRef());
    EXPECT_TRUE(recorder.events.empty());
    // This time the sender is the hit box, which leaves the hidden state as the one reason to
    // ignore the event.
    button->SetVisible(false);
    Send(*button, Mouse::Enter);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(CButtonControlTest, ADisabledButtonShowsItsDisabledLabelAndFiresNothing) {
    auto* button = MakeLoaded<CButtonControl>("gbutton", "b");
    ASSERT_NE(button, nullptr);
    button->SetEnabled(false);
    EXPECT_EQ(button->GetCurrentLabel(), u"disabled");
    // The release matters here: on an enabled button it would reach the clicked list even without
    // a press, so the empty counts show that disabling stops that path too.
    for (Mouse event : {Mouse::Enter, Mouse::Down, Mouse::Up, Mouse::Leave}) Send(*button, event);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(recorder.counts.empty());
}

// A button switched on while the pointer rests on it shows its hover face at
// once and takes the next click, as if the pointer had just entered it.
TEST_F(CButtonControlTest, AButtonEnabledUnderThePointerShowsItsHoverFaceAndTakesTheClick) {
    auto* button = MakeLoaded<CButtonControl>("gbutton", "b");
    ASSERT_NE(button, nullptr);
    button->SetEnabled(false);
    // The hit box has no size, so the pointer must stand exactly on its origin to count as being
    // on it. Setting the position sends no enter event; the button has to look for the pointer
    // itself when it is enabled.
    const auto at = button->GetHitBox()->GetGlobalPosition();
    UserInterface::GetInstance()->SetMousePosition({at.x, at.y});
    button->SetEnabled(true);
    EXPECT_EQ(button->GetCurrentLabel(), u"over");
    EXPECT_EQ(recorder.events, std::vector<std::string>{"entered"});
    // No enter event is sent first. The click is accepted because enabling already put the button
    // in its hover state.
    Send(*button, Mouse::Down);
    Send(*button, Mouse::Up);
    EXPECT_EQ(recorder.counts.size(), 1u);
    EXPECT_EQ(recorder.events.back(), "click");
}

TEST_F(CButtonControlTest, ReleasesWithinTheDoubleClickTimeCountUp) {
    auto* button = MakeLoaded<CButtonControl>("gbutton", "b");
    ASSERT_NE(button, nullptr);
    Step(0.6f);  // the window opened at construction runs out
    // Releases alone drive the count. The second comes 0.3 after the first and counts as 2; the
    // third comes 0.5 after the second and starts again at 1.
    Send(*button, Mouse::Up);
    Step(0.3f);
    Send(*button, Mouse::Up);
    Step(0.5f);
    Send(*button, Mouse::Up);
    EXPECT_EQ(recorder.counts, (std::vector<int32_t>{1, 2, 1}));
}

TEST_F(CButtonControlTest, EnterAndEscapeClickOnlyEnabledButtonsOfThatRole) {
    struct Case {
        const char* name;
        int role;  // 0 OK, 1 cancel, 2 none
        bool enabled;
        int32_t key;
        bool clicks;
    };
    // Each role is tied to its own key: 13 clicks the OK button and 27 the cancel button, while 27
    // on the OK button does nothing.
    const Case cases[] = {
        {"OK and Enter", 0, true, 13, true},      {"OK and Escape", 0, true, 27, false},
        {"cancel and Escape", 1, true, 27, true}, {"disabled cancel", 1, false, 27, false},
        {"no role", 2, true, 13, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder = Recorder{};
        auto* button = MakeLoaded<CButtonControl>("gbutton", c.name);
        ASSERT_NE(button, nullptr);
        if (c.role == 0) button->SetAsOkButton();
        if (c.role == 1) button->SetAsCancelButton();
        button->SetEnabled(c.enabled);
        // Unlike the mouse events, a key event is accepted with the button itself as sender.
        button->OnKeyDown(button->GetWeakRef(), c.key);
        EXPECT_EQ(recorder.counts.size(), c.clicks ? 1u : 0u);
        // A key click reaches both the listener and the clicked list but records no "pressed",
        // since no mouse press took place.
        EXPECT_EQ(recorder.events, c.clicks ? std::vector<std::string>{"click"} : std::vector<std::string>{});
    }
}

TEST_F(CButtonControlTest, TheCheckBoxTogglesBeforeItsListenerHearsTheClick) {
    auto* box = MakeLoaded<CCheckBoxControl>("gcheck", "c");
    ASSERT_NE(box, nullptr);
    Instance_Base* mark = box->FindChild(u"_check").Get();
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->GetVisible());
    for (Mouse event : {Mouse::Enter, Mouse::Down, Mouse::Up}) Send(*box, event);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(mark->GetVisible());
    // Had the box toggled after telling its listener, the last entry would read "click:unchecked".
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"entered", "pressed", "click:checked"}));
}

TEST_F(CButtonControlTest, ADisabledCheckBoxShowsItsStateAndDoesNotToggle) {
    auto* box = MakeLoaded<CCheckBoxControl>("gcheck", "c");
    ASSERT_NE(box, nullptr);
    box->SetChecked(true);
    box->SetEnabled(false);
    EXPECT_EQ(box->GetCurrentLabel(), u"checked_disabled");
    Send(*box, Mouse::Up);
    EXPECT_TRUE(box->IsChecked());
    // The box is enabled again before its state changes, so that the second disabling has to
    // choose between the two disabled labels anew.
    box->SetEnabled(true);
    box->SetChecked(false);
    box->SetEnabled(false);
    EXPECT_EQ(box->GetCurrentLabel(), u"unchecked_disabled");
}

TEST_F(CButtonControlTest, WithoutLabelAnimationTheFramesStay) {
    auto* button = MakeLoaded<CButtonControl>("gbutton", "b");
    ASSERT_NE(button, nullptr);
    button->SetLabelAnimation(false);
    Send(*button, Mouse::Enter);
    // With the animation on, the enter event would have moved the button to "over" at frame 1.
    EXPECT_EQ(button->GetFrame(), 0);
    Send(*button, Mouse::Leave);
    // Switching the animation back on catches up with the last event, so "leave" shows although it
    // happened while labels were off.
    button->SetLabelAnimation(true);
    EXPECT_EQ(button->GetCurrentLabel(), u"leave");
}

}  // namespace
}  // namespace ScreenTesting
