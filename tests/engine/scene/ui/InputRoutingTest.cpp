// How keys and mouse buttons reach the listeners, the key-input movies and the
// hovered movies.

#include "engine/core/app/UserInput.h"
#include "engine/core/console/Console.h"
#include "engine/scene/ui/UiTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// One button watched in three ways: by its event handler, by a global listener and by script
// methods that add a short tag to "calls". Comparing the three shows how far an event got, and
// "calls" also shows the order of the script methods.
class InputRoutingTest : public UiTest {
protected:
    InputRoutingTest() {
        button = AddTarget(Root(), "button", 10, 10, 20);
        button->SetEventHandler(&handler);
        ui->AddGlobalEventListener(&listener);
        Run("calls = '' local b = root:GetChildByName('button')"
            " function b:OnLeftMouseDown() calls = calls .. 'LD ' end"
            " function b:OnRightMouseDown() calls = calls .. 'RD ' end"
            " function b:OnLeftMouseUp() calls = calls .. 'LU ' end"
            " function b:OnLeftMouseUpOutside() calls = calls .. 'LO ' end"
            " function g_UserInterface:OnMouseUp(b) calls = calls .. 'UI' .. b .. ' ' end");
    }
    // The listener is a member of this class and is destroyed before the base's interface, so it
    // is taken off the list while both exist.
    ~InputRoutingTest() override { ui->RemoveGlobalEventListener(&listener); }
    std::string Calls() { return Run("result = calls"); }

    Instance_Movie* button = nullptr;
    InputRecorder handler;
    ListenerRecorder listener;
};

TEST_F(InputRoutingTest, ASecondDownOfAHeldButtonIsIgnoredEntirely) {
    MoveTo(15, 15);
    ui->OnMouseDown(eMouseLeft, 0);
    ui->OnMouseDown(eMouseLeft, 0);
    // The repeated press is dropped before the global listeners hear of it, not just before the
    // movie does.
    EXPECT_EQ(listener.types, std::vector<int32_t>{eEventMouseDown});
    EXPECT_EQ(handler.Count("Down:0"), 1);
    EXPECT_EQ(Calls(), "LD ");
}

TEST_F(InputRoutingTest, AnUpWithoutItsDownIsIgnoredEntirely) {
    MoveTo(15, 15);
    ui->OnMouseUp(eMouseLeft, 0);
    EXPECT_TRUE(listener.types.empty());
    EXPECT_EQ(handler.Count("Up:0"), 0);
    EXPECT_EQ(Calls(), "");
}

TEST_F(InputRoutingTest, TheHeldButtonsDecideWhichDownMethodsRun) {
    MoveTo(15, 15);
    ui->OnMouseDown(eMouseLeft, 0);
    ui->OnMouseDown(eMouseRight, 0);
    // A press runs the down methods of all the buttons held at that moment. The right press
    // therefore calls the left method a second time, before its own.
    EXPECT_EQ(Calls(), "LD LD RD ");
}

TEST_F(InputRoutingTest, ControlRightClickInspectsInsteadOfClicking) {
    MoveTo(15, 15);
    ui->OnMouseDown(eMouseRight, kMouseFlagControl);
    ui->OnMouseUp(eMouseRight, kMouseFlagControl);
    EXPECT_EQ(handler.Count("Down:1"), 0);
    EXPECT_EQ(handler.Count("Up:1"), 0);
    EXPECT_EQ(listener.types, (std::vector<int32_t>{eEventMouseDown, eEventMouseUp}));
    // The listeners and the interface's own OnMouseUp still hear of the click. Only the movie
    // under the mouse is passed over, in its handler as well as its script methods.
    EXPECT_EQ(Calls(), "UI1 ");
}

TEST_F(InputRoutingTest, ReleasingAfterDraggingOffGivesAnUpOutsideAndNoUp) {
    MoveTo(15, 15);
    ui->OnMouseDown(eMouseLeft, 0);
    MoveTo(100, 100);
    ui->OnMouseUp(eMouseLeft, 0);
    EXPECT_EQ(handler.Count("UpOutside:0"), 1);
    EXPECT_EQ(handler.Count("Up:0"), 0);
    // The interface's method runs before the button's. The button gets its notice although the
    // mouse is no longer over it, because it was the one pressed.
    EXPECT_EQ(Calls(), "LD UI0 LO ");
}

TEST_F(InputRoutingTest, ComingBackBeforeTheReleaseGivesAnOrdinaryUp) {
    MoveTo(15, 15);
    ui->OnMouseDown(eMouseLeft, 0);
    MoveTo(100, 100);
    MoveTo(16, 16);
    ui->OnMouseUp(eMouseLeft, 0);
    // What counts is where the mouse is at the release, not whether it left in between.
    EXPECT_EQ(handler.Count("UpOutside:0"), 0);
    EXPECT_EQ(handler.Count("Up:0"), 1);
}

TEST_F(InputRoutingTest, ReleaseMouseButtonsLetsGoOfEveryHeldButton) {
    MoveTo(15, 15);
    ui->OnMouseDown(eMouseLeft, 0);
    ui->OnMouseDown(eMouseMiddle, 0);
    ui->ReleaseMouseButtons();
    // Every press and release brings a Hover of its own just before it, on top of the Enter and
    // Hover of the move. The buttons are let go in the order left, middle.
    EXPECT_EQ(handler.Joined(), "Enter Hover Hover Down:0 Hover Down:2 Hover Up:0 Hover Up:2");
}

TEST_F(InputRoutingTest, ScriptsHearTheCharacterOnKeyUpAndTheCodeOnKeyDown) {
    ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(button));
    Run("keys = '' local b = root:GetChildByName('button')"
        " function b:OnCharDown(c) keys = keys .. 'c[' .. c .. ']' end"
        " function b:OnKeyDown(k) keys = keys .. 'd[' .. k .. ']' end"
        " function b:OnKeyUp(c) keys = keys .. 'u[' .. c .. ']' end");
    ui->OnKeyDown(65);
    ui->OnKeyUp(65);
    // A key press alone gives the script two calls, first the character and then the code. The
    // handler's record has no Char, since that comes from OnChar, which is not called here.
    EXPECT_EQ(Run("result = keys"), "c[A]d[65]u[A]");
    EXPECT_EQ(handler.Joined(), "KeyDown:65 KeyUp:65");
    EXPECT_EQ(listener.types, (std::vector<int32_t>{eEventKeyDown, eEventKeyUp}));
}

TEST_F(InputRoutingTest, KeyCodesAboveSevenBitsStillBecomeCharacters) {
    ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(button));
    Run("keys = '' local b = root:GetChildByName('button')"
        " function b:OnKeyDown(k) keys = keys .. k .. ' ' end"
        " function b:OnKeyUp(c) keys = keys .. #c .. ':' .. string.byte(c) .. ' ' end");
    ui->OnKeyDown(0xBA);
    ui->OnKeyUp(0xBA);
    // The code 0xBA still fits in one byte and reaches the script as a one-byte string. The code
    // 0x100 does not fit, so the script hears nothing of it, not even in OnKeyDown, while the
    // handler gets the full 256.
    ui->OnKeyDown(0x100);
    EXPECT_EQ(Run("result = keys"), "186 1:186 ");
    EXPECT_EQ(handler.Count("KeyDown:256"), 1);
}

TEST_F(InputRoutingTest, ADeletedKeyInputMovieHearsNoMoreKeys) {
    ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(button));
    // Adding the same movie again has no effect: the one character below arrives once, not twice.
    ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(button));
    ui->OnChar(u'x');
    EXPECT_EQ(handler.Joined(), "Char:120");
    button->Delete();
    // The key is sent after Delete() and one update of the tree, and the record must not grow.
    Root().Update(0.01f);
    ui->OnChar(u'y');
    EXPECT_EQ(handler.Joined(), "Char:120");
}

TEST_F(InputRoutingTest, WithoutAConsoleItsKeyIsAnOrdinaryKey) {
    ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(button));
    ui->OnKeyDown(UserInterface::kConsoleKey);
    ui->OnChar(u'`');
    ui->OnKeyUp(UserInterface::kConsoleKey);
    EXPECT_EQ(handler.Joined(), "KeyDown:192 Char:96 KeyUp:192");
    // The global listeners hear the key going down and up but not the character, which only the
    // key-input movie receives.
    EXPECT_EQ(listener.types, (std::vector<int32_t>{eEventKeyDown, eEventKeyUp}));
}

class ConsoleRoutingTest : public InputRoutingTest {
protected:
    ConsoleRoutingTest() {
        ui->SetConsole(&console);
        ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(button));
        Run("keys = '' local b = root:GetChildByName('button')"
            " function b:OnKeyDown(k) keys = keys .. k .. ' ' end"
            " function b:OnKeyUp(c) keys = keys .. 'up ' end");
    }
    // The console is destroyed with this class, before the interface, so the interface has to let
    // go of it first.
    ~ConsoleRoutingTest() override { ui->SetConsole(nullptr); }
    // A key press as the window delivers it; 0 for a key that types nothing.
    void Press(uint16_t key, char16_t character) {
        ui->OnKeyDown(key);
        if (character) ui->OnChar(character);
        ui->OnKeyUp(key);
    }

    Console console;
};

TEST_F(ConsoleRoutingTest, TheConsoleTakesItsKeyAndEveryKeyWhileItShows) {
    Press(UserInterface::kConsoleKey, u'`');
    ASSERT_TRUE(console.IsVisible());
    const struct {
        uint16_t key;
        char16_t character;
    } keys[] = {{13, u'\r'},      {27, u'\x1B'},    {8, u'\b'},      {kKeyDelete, 0}, {kKeyHome, 0},
                {kKeyEnd, 0},     {kKeyLeft, 0},    {kKeyRight, 0},  {kKeyUp, 0},     {kKeyDown, 0},
                {'A', u'a'}};
    for (const auto& k : keys) Press(k.key, k.character);
    // The character of the opening key is not typed into the line. The editing keys find an empty
    // line and change nothing, and Enter has nothing to run, so only the last key leaves a trace.
    EXPECT_EQ(ToUtf8(console.GetInputLine()), "a|");
    Press(UserInterface::kConsoleKey, u'`');
    EXPECT_FALSE(console.IsVisible());
    // Closing the console keeps the unfinished line, and the closing key's character is not added
    // to it either.
    EXPECT_EQ(ToUtf8(console.GetInputLine()), "a|");
    EXPECT_EQ(handler.Joined(), "");
    EXPECT_TRUE(listener.types.empty());
    EXPECT_EQ(Run("result = keys"), "");

    // Once the console is hidden the same movie gets its keys again, so the silence above was the
    // console's doing and not a lost registration.
    Press('B', u'b');
    EXPECT_EQ(handler.Joined(), "KeyDown:66 Char:98 KeyUp:66");
    EXPECT_EQ(Run("result = keys"), "66 up ");
}

// A console key that types nothing (a dead key) leaves the next key's character alone.
TEST_F(ConsoleRoutingTest, OnlyTheConsoleKeysOwnCharacterIsSwallowed) {
    Press(UserInterface::kConsoleKey, 0);
    ASSERT_TRUE(console.IsVisible());
    Press('X', u'x');
    EXPECT_EQ(ToUtf8(console.GetInputLine()), "x|");
    // This press hides the console and again brings no character. If the console still waited for
    // one, the y that follows would be lost to the movie.
    Press(UserInterface::kConsoleKey, 0);
    Press('Y', u'y');
    EXPECT_EQ(handler.Joined(), "KeyDown:89 Char:121 KeyUp:89");
}

TEST(ScreenToLayoutTest, ClientPointsAreUnscaledAndUnshiftedTowardZero) {
    struct Case {
        int32_t x, y, offsetX, offsetY;
        float scale;
        int32_t layoutX, layoutY;
    };
    // The offset is taken off before the division: (110 - 10) / 1 is 100. Fractions are cut toward
    // zero, so 201 / 2 gives 100 and (5 - 10) / 2 gives -2, where rounding down would give -3. A
    // scale of zero is not divided by, and the point comes back as it was.
    const Case cases[] = {
        {200, 100, 0, 0, 2.0f, 100, 50},
        {201, 101, 0, 0, 2.0f, 100, 50},
        {110, 20, 10, 20, 1.0f, 100, 0},
        {5, 5, 10, 10, 2.0f, -2, -2},
        {7, 9, 0, 0, 0.0f, 7, 9},
    };
    for (const Case& c : cases) {
        const TPoint<int32_t> p = UserInterface::ScreenToLayout(c.x, c.y, c.offsetX, c.offsetY, c.scale);
        EXPECT_EQ(p.x, c.layoutX) << c.x << "," << c.y << " scale " << c.scale;
        EXPECT_EQ(p.y, c.layoutY) << c.x << "," << c.y << " scale " << c.scale;
    }
}

}  // namespace
}  // namespace TarnEngine::Testing
