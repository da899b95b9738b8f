/*
 * Checks a text field's editing, scrolling, filtering and caret. Characters go in through OnChar
 * and editing keys through OnKeyDown; the field keeps the whole text and puts only the part that
 * fits into its text box, so the tests compare GetText with Shown. A text class with fixed
 * character widths makes the scroll and caret positions computable by hand.
 */
#include "engine/scene/widgets/Panel.h"
#include "engine/scene/widgets/TextField.h"
#include "engine/scene/widgets/WidgetTestSupport.h"

namespace TarnEngine {

// Every character 10 pixels wide.
class FixedWidthText : public Instance_Text {
    TARN_DECLARE_CLASS(FixedWidthText)

public:
    TextSize MeasureText(const WString& text) override { return {static_cast<int32_t>(text.size()) * 10, 10}; }
};

TARN_IMPLEMENT_INSTANCE_CLASS(FixedWidthText, Instance_Text, u"FixedWidthText", nullptr)

namespace Testing {
namespace {

constexpr int32_t kBackspace = 8;
constexpr int32_t kDelete = 0x2E;
constexpr int32_t kHome = 0x24;
constexpr int32_t kEnd = 0x23;
constexpr int32_t kLeft = 0x25;
constexpr int32_t kRight = 0x27;

// A field whose text box holds four characters (45 pixels), focused by its panel.
class TextFieldTest : public WidgetTest {
protected:
    TextFieldTest() {
        EXPECT_TRUE(Import(MovieXml("box", 1, 30, "") + MovieXml("caret", 8, 30, "")));
        panel = Make<Panel>(Root(), "box", "panel");
        field = Make<TextField>(*panel, "box", "name");
        text = DynamicCast<Instance_Text>(
            field->CreateChild(WString(), u"text", true, DynamicCast<RInstanceClass>(FixedWidthText::StaticClass())).Get());
        // Four characters take 40 pixels and fit, a fifth would need 50. The box's offset of 5 is
        // part of each caret position.
        text->SetWidth(45);
        text->SetX(5);
        field->CreateInstance(u"caret", u"bar");
        Step();
        // Focus is needed before typing, since OnChar drops characters while the field is not
        // focused.
        panel->SetFocus(field);
    }
    void Type(const std::u16string& characters) {
        for (char16_t c : characters) field->OnChar(Self(), c);
    }
    void Key(int32_t code) { field->OnKeyDown(Self(), code); }
    WeakRef<Instance_Base> Self() { return WeakRef<Instance_Base>(field); }
    std::string Shown() const { return ToUtf8(text->GetText()); }
    float CaretX() const { return field->FindChildMovie(u"bar")->GetX(); }

    Panel* panel = nullptr;
    TextField* field = nullptr;
    Instance_Text* text = nullptr;
};

TEST_F(TextFieldTest, TypingMovesTheCaretAndScrollsOnceTheTextNoLongerFits) {
    EXPECT_FALSE(text->GetSpec().UsesColorMarkup());
    Type(u"ab");
    EXPECT_EQ(Shown(), "ab");
    EXPECT_FLOAT_EQ(CaretX(), 25.0f);
    Type(u"cdef");
    EXPECT_EQ(ToUtf8(field->GetText()), "abcdef");
    EXPECT_EQ(Shown(), "cdef");
    // The caret follows the visible part, not the whole text: 5 + 4 * 10 = 45, although it stands
    // after the sixth character.
    EXPECT_FLOAT_EQ(CaretX(), 45.0f);
}

TEST_F(TextFieldTest, EditingKeysFollowTheirTable) {
    struct Case {
        const char* name;
        std::vector<int32_t> keys;
        const char* text;
        const char* shown;
        uint32_t caret;
    };
    // Each row starts with the caret at 6 and "cdef" showing. When the text shrinks, the view
    // moves back to keep the box full: left then backspace removes the "e" at caret 5, and "bcdf"
    // shows rather than "cdf".
    const Case cases[] = {
        {"backspace at the end", {kBackspace}, "abcde", "bcde", 5},
        {"delete at the end does nothing", {kDelete}, "abcdef", "cdef", 6},
        {"home shows the beginning", {kHome}, "abcdef", "abcd", 0},
        {"home then delete", {kHome, kDelete}, "bcdef", "bcde", 0},
        {"backspace at the start does nothing", {kHome, kBackspace}, "abcdef", "abcd", 0},
        {"left then backspace", {kLeft, kBackspace}, "abcdf", "bcdf", 4},
        {"right at the end does nothing", {kRight}, "abcdef", "cdef", 6},
        {"home, right, end", {kHome, kRight, kEnd}, "abcdef", "cdef", 6},
        {"another key", {0x41}, "abcdef", "cdef", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous row's edits and puts the caret back at the end.
        field->SetText(u"abcdef");
        for (int32_t key : c.keys) Key(key);
        EXPECT_EQ(ToUtf8(field->GetText()), c.text);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(field->GetCaret(), c.caret);
    }
}

TEST_F(TextFieldTest, CharactersAreFilteredAndIgnoredWithoutTheFocus) {
    field->SetAllowedCharacters(u"ab ");
    field->SetAdjacentSpacesAllowed(false);
    field->SetMaxLength(3);
    // "x" is not allowed, and "a", "b" and one space fill the three places, so the rest is
    // dropped.
    Type(u"axb  b\x01");
    EXPECT_EQ(ToUtf8(field->GetText()), "ab ");
    field->SetAllowedCharacters(u"");
    field->SetMaxLength(10);
    Type(u"\u00e9");
    EXPECT_EQ(field->GetText(), WString(u"ab \u00e9"));
    panel->ClearFocus(false);
    Type(u"zz");
    // The accented letter counts as one UTF-16 unit, giving four; the unfocused "zz" adds nothing.
    EXPECT_EQ(field->GetText().size(), 4u);
}

TEST_F(TextFieldTest, TheCaretShowsAndBlinksOnlyWhileFocused) {
    Instance_Movie* caret = field->FindChildMovie(u"bar");
    EXPECT_TRUE(caret->GetVisible());
    EXPECT_TRUE(caret->GetPlaying());
    panel->ClearFocus(false);
    EXPECT_FALSE(caret->GetVisible());
    EXPECT_FALSE(caret->GetPlaying());
    // Focus is given back first, so that its loss below can only come from disabling the field.
    panel->SetFocus(field);
    field->SetEnabled(false);
    EXPECT_FALSE(field->IsFocused());
}

}  // namespace
}  // namespace Testing
}  // namespace TarnEngine
