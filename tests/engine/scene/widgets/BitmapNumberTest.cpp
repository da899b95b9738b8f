/*
 * Checks how a number is spread over a row of digit movies, and how a panel is centred by its own
 * size. A number is built from imported definitions, stepped once and then given a value; Shown
 * turns the slots back into text, so each case is one string comparison.
 */
#include "engine/scene/widgets/Panel.h"
#include "engine/scene/widgets/WidgetTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// Digit slots "digit_0" ... of ten frames each, with "minus" and "point" children.
class BitmapNumberTest : public WidgetTest {
protected:
    // The digit definition has ten frames, one for each digit, and carries both marks on all ten,
    // so a mark is shown or hidden by its visibility and not by the frame.
    BitmapNumberTest() {
        EXPECT_TRUE(Import(MovieXml("box", 1, 30, "") + MovieXml("mark", 1, 30, "") +
                           MovieXml("digit", 10, 30, TrackXml("minus", "mark", 0, 10) + TrackXml("point", "mark", 0, 10))));
    }
    // The counter gives each number its own name under the shared root. The slots and settings are
    // in place before the Step, and the value is set by the caller afterwards.
    BitmapNumber* MakeNumber(int slots, NumberAlignment alignment, bool separators = false) {
        BitmapNumber* number = Make<BitmapNumber>(Root(), "box", "n" + std::to_string(++m_made));
        for (int i = 0; i < slots; ++i) number->CreateInstance(u"digit", WString::Format(u"digit_%d", i));
        number->SetAlignment(alignment);
        number->SetGroupSeparators(separators);
        Step();
        return number;
    }
    // Each slot as its digit, "-" when hidden; a minus sign or a point follows its digit.
    static std::string Shown(BitmapNumber& number) {
        // Reading stops at the first missing slot. The minus mark is written as "~" before its
        // digit, to tell it from the "-" of a hidden slot.
        std::string out;
        for (int i = 0;; ++i) {
            Instance_Movie* digit = number.FindChildMovie(WString::Format(u"digit_%d", i));
            if (!digit) break;
            if (digit->GetChildByName(u"minus")->GetVisible()) out += "~";
            out += digit->GetVisible() ? char('0' + digit->GetFrame()) : '-';
            if (digit->GetChildByName(u"point")->GetVisible()) out += ".";
        }
        return out;
    }

private:
    int m_made = 0;
};

TEST_F(BitmapNumberTest, DigitsFallOnTheirSlotsAsTheAlignmentSays) {
    struct Case {
        int slots;
        NumberAlignment alignment;
        bool separators;
        int32_t value;
        const char* shown;
    };
    // Signs and separators belong to a digit's slot and take none of their own: -7 fills one slot,
    // and 1234567 with two points fits in seven. When 12345 meets three slots, left and centre
    // alignment show nothing, while right alignment keeps the last three digits.
    const Case cases[] = {
        {4, NumberAlignment::Left, false, 42, "42--"},
        {4, NumberAlignment::Right, false, 42, "--42"},
        {4, NumberAlignment::Left, false, 0, "0---"},
        {4, NumberAlignment::Right, false, -7, "---~7"},
        {4, NumberAlignment::Left, false, -7, "~7---"},
        {7, NumberAlignment::Left, true, 1234567, "1.234.567"},
        {3, NumberAlignment::Left, false, 12345, "---"},
        {3, NumberAlignment::Centre, false, 12345, "---"},
        {3, NumberAlignment::Right, false, 12345, "345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        BitmapNumber* number = MakeNumber(c.slots, c.alignment, c.separators);
        number->SetNumber(c.value);
        EXPECT_EQ(Shown(*number), c.shown);
    }
}

TEST_F(BitmapNumberTest, AllSlotsShowWhenAsked) {
    BitmapNumber* number = MakeNumber(4, NumberAlignment::Left);
    number->SetShowAllSlots(true);
    number->SetNumber(42);
    // The two unused slots show frame 0 instead of hiding, so 42 reads as 4200.
    EXPECT_EQ(Shown(*number), "4200");
}

TEST_F(BitmapNumberTest, APanelCentredWithoutASizeUsesItsOwn) {
    Panel* panel = Make<Panel>(Root(), "box", "panel");
    AddLeaf(*panel, "face", 200, 100);
    ui.SetLayoutSize(1024, 768);
    // The sizes of -1 make the panel use its own 200 x 100, which comes from the face: (1024 -
    // 200) / 2 = 412 and (768 - 100) / 2 = 334.
    panel->Center(0, 0, -1, -1);
    EXPECT_EQ(panel->GetPosition().x, 412.0f);
    EXPECT_EQ(panel->GetPosition().y, 334.0f);
}

}  // namespace
}  // namespace TarnEngine::Testing
