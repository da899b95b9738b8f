/*
 * Drives a list box through its public calls and checks which row is selected, which row comes
 * first in the window, and how rows fade, clip and react to the mouse. The fixture imports movies
 * for the rows, for a list with and without a scroll bar, and for a holder, then hooks a selection
 * listener to each list it makes. Selection and the first row can be checked right after a call,
 * but positions and opacities move over time, so tests on those let the rows settle first. The
 * expected numbers rest on a window of six rows: selecting row 6 from the top makes row 1 the
 * first.
 */
#include "game/screens/controls/CListBoxControl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/screens/base/ScreenTestSupport.h"

namespace ScreenTesting {
namespace {

// Tests that need the real height of a row ask the row for it instead of using this number.
constexpr float kRowHeight = 40.0f;
constexpr float kListHeight = 200.0f;

std::string SizedText(const std::string& name, int width, int height, int depth) {
    return "<Instance type=\"text\" instancename=\"" + name + "\" depth=\"" + std::to_string(depth) +
           "\" create=\"0\" death=\"4\" regx=\"0\" regy=\"0\" text=\"\" face=\"Arial\" size=\"12\" "
           "color=\"0xFFFFFF\" align=\"left\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\"><Frame transform=\"1 0 0 1 0 0\"/></Instance>";
}

// With a stop on each frame, the scroll bar stays on the frame it is set to instead of playing on.
std::string Stops(int count) {
    std::string events;
    for (int k = 0; k < count; ++k) events += "<Event frame=\"" + std::to_string(k) + "\" type=\"stop\"/>";
    return events;
}

// Each label plays one frame on and holds there.
std::string HoldingStops() {
    // Stops fall on frames 1, 3, 5 and 7, one after the labels at 0, 2, 4 and 6. A row sent to
    // "unselect" starts at 2 and rests at 3.
    std::string events;
    for (int k = 1; k < 8; k += 2) events += "<Event frame=\"" + std::to_string(k) + "\" type=\"stop\"/>";
    return events;
}

// Hears the selection changes.
struct SelectionListener {
    // Receives the new index, so a removal that moves the selection shows up as one entry with the
    // index after the removal.
    void Changed(CListBoxControl*, int32_t index) { indices.push_back(index); }
    std::vector<int32_t> indices;
};

// The cursor of the scroll bar's ten frames runs down from y 0 to 90.
std::string ScrollBar() {
    std::string frames;
    for (int k = 0; k < 10; ++k) frames += "<Frame transform=\"1 0 0 1 0 " + std::to_string(10 * k) + "\" alpha=\"100\"/>";
    return MovieXml("knob", 1, 30, "") +
           MovieXml("scrollbar", 10, 30,
                    Stops(10) + "<Instance type=\"library\" instancename=\"cursor\" definition=\"knob\" depth=\"1\" "
                                "create=\"0\" death=\"10\" regx=\"0\" regy=\"0\">" +
                        frames + "</Instance>");
}

class ListBoxControlTest : public GameScreenTest {
protected:
    // Rows of the given extra parts; "scrolled" lists have the scroll bar.
    explicit ListBoxControlTest(const std::string& rowParts = "") {
        // The row movie's label frames are what the tests compare: 0 for "select", 2 for
        // "unselect", 4 for "over" and 6 for "leave". Changing them or the stops between them
        // changes the expected frames below.
        EXPECT_TRUE(Import(
            MovieXml("area", 1, 30, "") + ScrollBar() +
            MovieXml("PlayerName", 8, 30,
                     "<Label name=\"select\" frame=\"0\"/><Label name=\"unselect\" frame=\"2\"/>"
                     "<Label name=\"over\" frame=\"4\"/><Label name=\"leave\" frame=\"6\"/>" +
                         HoldingStops() + SizedText("text", 100, static_cast<int>(kRowHeight), 1) + rowParts) +
            MovieXml("listbox", 1, 30, SizedText("list", 100, static_cast<int>(kListHeight), 1)) +
            MovieXml("scrolled", 1, 30,
                     SizedText("list", 100, static_cast<int>(kListHeight), 1) + TrackXml("Scroll", "scrollbar", 0, 1, 2)) +
            MovieXml("holder", 1, 30, "")));
    }

    // A loaded list box without a scroll bar under a holder movie.
    CListBoxControl* MakeList(const std::string& definition = "listbox") {
        // Each list gets a holder of its own, so a test can delete the parent and take the list
        // with it before making the next one.
        Instance_Movie* holder = Make<Instance_Movie>(Root(), "holder", "holder");
        CListBoxControl* list = Make<CListBoxControl>(*holder, definition, "ListBox");
        Step();
        // Hooked up after the loading step, so the listener starts with what the test itself
        // causes.
        if (list) list->GetSelectionChangedDelegates().Add(KV::MakeDelegate(&listener, &SelectionListener::Changed));
        return list;
    }
    // The numbered texts identify rows after a removal has shifted their indices.
    static void Fill(CListBoxControl& list, int count) {
        for (int k = 0; k < count; ++k) list.AddItem(WString::Format(u"row %d", k));
    }
    // Lets the rows settle.
    void Settle() { Step(1.0f); }

    SelectionListener listener;
};

TEST_F(ListBoxControlTest, SelectingBelowTheWindowMakesTheSelectionItsLastRow) {
    CListBoxControl* list = MakeList();
    ASSERT_NE(list, nullptr);
    Fill(*list, 12);
    // The steps build on each other. A row already in view leaves the window alone: 5 lies within
    // rows 3 to 8, so the first row stays 3. Otherwise the first row becomes the selection less 5,
    // but not below 0: 11 gives 6, and 2 gives 0 even though it lay above the window.
    const struct {
        int32_t select;
        int32_t firstRow;
    } steps[] = {{3, 0}, {6, 1}, {11, 6}, {2, 0}, {8, 3}, {5, 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.select);
        list->Select(step.select);
        EXPECT_EQ(list->GetAnimator().firstRow, step.firstRow);
        EXPECT_EQ(list->GetSelectedIndex(), step.select);
        EXPECT_EQ(list->GetItem(step.select)->IsSelected(), true);
    }
}

TEST_F(ListBoxControlTest, WithNothingSelectedAnAddedRowBringsTheWindowToTheTop) {
    CListBoxControl* list = MakeList();
    Fill(*list, 10);
    // Ten rows in a window of six make 4 the first row when the end of the list is in view, as far
    // from the top as a full window gets.
    list->ScrollTo(4);
    EXPECT_EQ(list->GetAnimator().firstRow, 4);
    list->AddItem(u"late");
    EXPECT_EQ(list->GetAnimator().firstRow, 0);
}

TEST_F(ListBoxControlTest, RemovingTheSelectedLastRowSelectsTheFirst) {
    CListBoxControl* list = MakeList();
    Fill(*list, 3);
    list->Select(2);
    // Drops the report of the selection just made, so that what follows comes from the removal.
    listener.indices.clear();
    EXPECT_TRUE(list->RemoveSelected());
    // Two rows are left, so the removed place, index 2, no longer exists and the selection goes to
    // the start.
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_EQ(listener.indices, (std::vector<int32_t>{0}));
    EXPECT_EQ(list->GetItemCount(), 2);
}

TEST_F(ListBoxControlTest, RemovingAnotherRowLeavesOnlyTheNewSelectionFlagged) {
    // Removal selects by place, not by what was selected before. With row 3 selected, removing row
    // 0 selects "row 1", which has moved up to index 0. Removing row 2 happens to keep "row 3",
    // now at index 2.
    const struct {
        const char* what;
        int rows;
        int32_t selected;
        int32_t removed;
        const char16_t* selectedText;
    } cases[] = {{"far above", 6, 3, 0, u"row 1"},
                 {"just above", 6, 3, 2, u"row 3"},
                 {"just below", 6, 3, 4, u"row 5"},
                 {"far below", 6, 1, 4, u"row 5"},
                 {"the last", 5, 1, 4, u"row 0"}};
    CListBoxControl* list = MakeList();
    ASSERT_NE(list, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list->Clear();
        Fill(*list, c.rows);
        list->Select(c.selected);
        listener.indices.clear();
        EXPECT_TRUE(list->RemoveAt(c.removed));
        // The row now at the removed place is selected, or the first when the last went.
        EXPECT_EQ(list->GetItemText(list->GetSelectedIndex()), c.selectedText);
        // One report is expected per removal, even in the "just above" case, where the same row
        // stays selected and just its index changes.
        EXPECT_EQ(listener.indices, (std::vector<int32_t>{list->GetSelectedIndex()}));
        // Checking each remaining row catches a flag left behind on the row that was selected
        // before.
        for (int32_t k = 0; k < list->GetItemCount(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(list->GetItem(k)->IsSelected(), k == list->GetSelectedIndex());
        }
    }
}

TEST_F(ListBoxControlTest, RemovingTheOnlyRowLeavesNothingSelectedAndTellsNoOne) {
    CListBoxControl* list = MakeList();
    Fill(*list, 1);
    list->Select(0);
    listener.indices.clear();
    EXPECT_TRUE(list->RemoveAt(0));
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    // Losing the last selection is silent, so a listener that needs to know about an empty list
    // cannot rely on receiving -1.
    EXPECT_TRUE(listener.indices.empty());
    // On the empty list, removal answers false and the text of a missing row is an empty string.
    EXPECT_FALSE(list->RemoveAt(0));
    EXPECT_EQ(list->GetItemText(0), u"");
}

TEST_F(ListBoxControlTest, ARemovedRowFadesOutAndIsDeleted) {
    CListBoxControl* list = MakeList();
    Fill(*list, 2);
    // The row must be fully opaque before it is removed, or the half-way opacity below would not
    // come out.
    Settle();
    // The weak reference turns empty when the row is deleted, which lets the test tell a row that
    // is still fading from one that is gone.
    const WeakRef<CListBoxItem> removed(list->GetItem(1));
    list->RemoveAt(1);
    Step(0.05f);
    ASSERT_TRUE(removed);
    // Half the opacity is gone after 0.05, so at an even pace the fade lasts 0.1.
    EXPECT_NEAR(removed->GetOpacity(), 0.5f, 1e-4f);
    Settle();
    // One further step after the fade gives the deletion time to take effect.
    Step();
    EXPECT_FALSE(removed);
}

TEST_F(ListBoxControlTest, ADuplicateTextIsAddedAndAnswersTheEarlierRow) {
    CListBoxControl* list = MakeList();
    EXPECT_EQ(list->AddItem(u"Ann"), 0);
    EXPECT_EQ(list->AddItem(u"Bob"), 1);
    // The third row is really added, yet the answer is 0, the index of the first match. The
    // returned index therefore does not identify the new row when texts repeat.
    EXPECT_EQ(list->AddItem(u"Ann"), 0);
    EXPECT_EQ(list->GetItemCount(), 3);
    // The search is case-sensitive.
    EXPECT_EQ(list->IndexOf(u"ann"), -1);
    EXPECT_TRUE(list->Contains(u"Bob"));
}

TEST_F(ListBoxControlTest, OverlappingRowsShortenTheWindow) {
    CListBoxControl* list = MakeList();
    Fill(*list, 3);
    const float height = list->GetItem(0)->GetHeight(true);
    ASSERT_GT(height, 0.0f);
    list->SetSpacing(-20.0f);
    // Six rows have five gaps between them, and five times -20 takes 100 off the length. The
    // window is measured for six rows even though the list holds three.
    EXPECT_FLOAT_EQ(list->GetAnimator().visibleLength, 6.0f * height - 100.0f);
    // Row offsets glide to their new places, so they are compared after the movement has ended.
    Settle();
    const auto& rows = list->GetAnimator().rows;
    EXPECT_FLOAT_EQ(rows[1].offset - rows[0].offset, height - 20.0f);
    EXPECT_FLOAT_EQ(rows[2].offset - rows[1].offset, height - 20.0f);
}

TEST_F(ListBoxControlTest, ARowIsClippedAtTheTopEdgeByItsCentre) {
    CListBoxControl* list = MakeList();
    Fill(*list, 3);
    Settle();
    CListBoxItem* top = list->GetItem(0);
    const float height = top->GetHeight(true);
    EXPECT_FLOAT_EQ(top->GetOpacity(), 1.0f);
    EXPECT_TRUE(top->GetVisible());
    // The second row first: the first row's centre lies a whole row above
    // the edge; with the first row half a row up, its centre is on the edge.
    list->SetSpacing(-height / 2.0f);
    list->ScrollTo(1);
    Settle();
    EXPECT_FLOAT_EQ(top->GetOpacity(), 0.0f);
    EXPECT_FALSE(top->GetVisible());
    EXPECT_FLOAT_EQ(list->GetItem(1)->GetOpacity(), 1.0f);
}

TEST_F(ListBoxControlTest, DisablingReachesOnlyTheVisibleRows) {
    CListBoxControl* list = MakeList();
    Fill(*list, 8);
    list->SetEnabled(false);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // Rows 0 to 5 fill the window and are disabled; rows 6 and 7 lie below it and keep their
        // state.
        EXPECT_EQ(list->GetItem(k)->IsEnabled(), k >= 6);
    }
}

TEST_F(ListBoxControlTest, HoverPlaysOverAndLeaveOnlyOnAnEnabledUnselectedRow) {
    CListBoxControl* list = MakeList();
    Fill(*list, 2);
    list->Select(0);
    CListBoxItem* selected = list->GetItem(0);
    CListBoxItem* other = list->GetItem(1);
    // The frame is read before the event and compared afterwards, so the check does not depend on
    // where the selected row's label has come to rest.
    const int32_t selectedFrame = selected->GetFrame();
    selected->OnMouseEnter(WeakRef<Instance_Base>(selected));
    EXPECT_EQ(selected->GetFrame(), selectedFrame);
    other->OnMouseEnter(WeakRef<Instance_Base>(other));
    // No step is made after the event, so the row is still on the label's own frame and has not
    // played on to 5.
    EXPECT_EQ(other->GetFrame(), 4);
    other->OnMouseLeave(WeakRef<Instance_Base>(other));
    EXPECT_EQ(other->GetFrame(), 6);
    // The qualified call runs Component's version even if the row overrides it, so the row is
    // disabled without any frame change an override might make.
    other->Component::SetEnabled(false);
    const int32_t disabledFrame = other->GetFrame();
    other->OnMouseEnter(WeakRef<Instance_Base>(other));
    EXPECT_EQ(other->GetFrame(), disabledFrame);
}

TEST_F(ListBoxControlTest, ARowKeepsTheFrameOfItsLabelThroughLoadAndDisabling) {
    CListBoxControl* list = MakeList();
    Fill(*list, 2);
    // Selecting row 1 and then row 0 sends row 1 to "unselect" before the step. The step then
    // plays it from frame 2 to the stop at 3, and loading must not send it back to the start.
    list->Select(1);
    list->Select(0);
    Step();
    CListBoxItem* row = list->GetItem(1);
    EXPECT_EQ(row->GetFrame(), 3) << "\"unselect\" held";
    list->SetEnabled(false);
    EXPECT_EQ(row->GetFrame(), 3);
}

TEST_F(ListBoxControlTest, APressSelectsAndIsReported) {
    CListBoxControl* list = MakeList();
    Fill(*list, 2);
    std::vector<CListBoxItem*> pressed;
    struct Presses {
        void Pressed(CListBoxItem* row) { rows->push_back(row); }
        std::vector<CListBoxItem*>* rows;
    } presses{&pressed};
    list->GetItemPressedDelegates().Add(KV::MakeDelegate(&presses, &Presses::Pressed));
    Settle();
    CListBoxItem* row = list->GetItem(1);
    row->OnMouseDown(WeakRef<Instance_Base>(row), eMouseLeft);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(row->GetFrame(), 0);
    // A second press on the selected row is reported as a press again, but not as a selection
    // change, so the two lists end up with two entries and one.
    row->OnMouseDown(WeakRef<Instance_Base>(row), eMouseLeft);
    EXPECT_EQ(pressed, (std::vector<CListBoxItem*>{row, row}));
    EXPECT_EQ(listener.indices, (std::vector<int32_t>{1}));
}

// Hears the scroll bar's values.
struct ValueListener {
    void Changed(CSliderControl*, float value) { values.push_back(value); }
    std::vector<float> values;
};

TEST_F(ListBoxControlTest, ASyncedSelectionMovesTheScrollBarAndTheWindowTogether) {
    const struct {
        int rows;
        int32_t select;
        float value;
        int32_t firstRow;
    } cases[] = {{12, 10, 5.0f / 6.0f * 100.0f, 5}, {3, 2, 0.0f, 0}, {12, 3, 0.0f, 0}, {9, 8, 100.0f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        CListBoxControl* list = MakeList("scrolled");
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->HasScrollBar());
        Fill(*list, c.rows);
        ValueListener values;
        list->GetScrollBar().valueChanged.Add(KV::MakeDelegate(&values, &ValueListener::Changed));
        list->SetSyncScrollBar(true);
        list->Select(c.select);
        list->SetSyncScrollBar(false);
        // One value is sent per synced selection, even when the result is 0 and the bar has
        // nowhere to go.
        ASSERT_EQ(values.values.size(), 1u);
        EXPECT_FLOAT_EQ(values.values[0], c.value);
        EXPECT_EQ(list->GetAnimator().firstRow, c.firstRow);
        // The listener is local to this pass, so the list and its scroll bar must be gone before
        // it is. Otherwise the bar would keep a delegate to a dead object.
        list->GetParent()->Delete();
        Step();
    }
}

TEST_F(ListBoxControlTest, EveryRowOfASyncedSelectionComesBackFromTheScrollBar) {
    CListBoxControl* list = MakeList("scrolled");
    Fill(*list, 30);
    list->SetSyncScrollBar(true);
    for (int32_t row = 29; row >= 0; --row) {
        SCOPED_TRACE(row);
        list->Select(row);
        // While synced, the window follows each selection: after row 29 the first row is 24, and
        // selecting 28 moves it to 23 though 28 was already in view. The bar's value has to lead
        // back to the exact row: 23 / 24 * 100 is not a whole number, and rounding down carelessly
        // would land one row short.
        EXPECT_EQ(list->GetAnimator().firstRow, std::max(row - 5, 0));
    }
}

// Rows whose hit box is a 100 x 20 area at their top left.
class ListBoxHitBoxTest : public ListBoxControlTest {
protected:
    ListBoxHitBoxTest() : ListBoxControlTest(TrackXml("hitbox", "area", 0, 4, 2)) {}
};

TEST_F(ListBoxHitBoxTest, OverAndLeavePlayOnlyWithTheMouseOnTheHitBox) {
    CListBoxControl* list = MakeList();
    Fill(*list, 1);
    Step(1.0f);
    CListBoxItem* row = list->GetItem(0);
    Instance_Movie* hitBox = row->FindChildMovie(u"hitbox");
    ASSERT_NE(hitBox, nullptr);
    // The area movie is empty, so this leaf gives the hit box its 100 x 20 size.
    AddLeaf(*hitBox, "box", 100.0f, 20.0f);
    float x = 0.0f;
    float y = 0.0f;
    // Turns the hit box's origin into global coordinates in place; the cases add their offsets to
    // it.
    hitBox->LocalToGlobal(x, y);
    // Frame 0 means the event was ignored. A point 30 down is below the 20-high hit box though
    // still within the row's text height, so the hit box decides and not the row. The far corner
    // at 100, 20 still counts as on it.
    const struct {
        const char* name;
        float dx;
        float dy;
        bool enter;
        int32_t frame;
    } cases[] = {{"enter on it", 10.0f, 10.0f, true, 4},  {"enter beside it", 10.0f, 30.0f, true, 0},
                 {"leave on it", 10.0f, 10.0f, false, 6}, {"leave beside it", 150.0f, 10.0f, false, 0},
                 {"on its corner", 100.0f, 20.0f, true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from frame 0, so a frame left by the case before cannot pass for a
        // reaction.
        row->SetFrame(0);
        MouseAt(x + c.dx, y + c.dy);
        if (c.enter) {
            row->OnMouseEnter(WeakRef<Instance_Base>(row));
        } else {
            row->OnMouseLeave(WeakRef<Instance_Base>(row));
        }
        EXPECT_EQ(row->GetFrame(), c.frame);
    }
}

}  // namespace
}  // namespace ScreenTesting
