// The hover list: which movies under the mouse count, their enter, leave and
// hover notifications, and the scripts' "t_HitList".

#include "engine/scene/ui/UiTestSupport.h"

namespace TarnEngine::Testing {
namespace {

using HoverTest = UiTest;

// The names keep the list's order, front to back. Each entry is dereferenced unchecked, so the
// listed movies must still exist.
std::vector<std::string> Names(const HitList& list) {
    std::vector<std::string> names;
    for (const WeakRef<Instance_Movie>& entry : list) names.push_back(ToUtf8(entry.Get()->GetName()));
    return names;
}

TEST_F(HoverTest, TheFirstBlockingMovieEndsTheHoverList) {
    // Back to front: screen, dialog background, button inside the dialog.
    AddTarget(Root(), "screen", 0, 0, 100);
    Instance_Movie* dialog = AddTarget(Root(), "dialog", 0, 0, 50);
    Instance_Movie* button = AddTarget(*dialog, "button", 10, 10, 10);
    InputRecorder buttonHandler;
    button->SetEventHandler(&buttonHandler);
    struct Case {
        bool dialogEats;
        bool buttonAccepts;
        std::vector<std::string> hovered;
    };
    // The list runs from the front to the back and includes the movie that ends it. A handler that
    // accepts stops it at the button, whatever the dialog does. A dialog that eats the mouse stops
    // it at the dialog. With neither, it goes on through the screen to the root.
    const Case cases[] = {
        {true, false, {"button", "dialog"}},
        {false, false, {"button", "dialog", "screen", "root"}},
        {false, true, {"button"}},
        {true, true, {"button"}},
    };
    for (const Case& c : cases) {
        dialog->SetEatingMouse(c.dialogEats);
        buttonHandler.accepts = c.buttonAccepts;
        // The mouse stays at one point for all the rows, so each move has to rebuild the list from
        // the current flags even though the position is the same.
        MoveTo(15, 15);
        EXPECT_EQ(Names(ui->GetHoverList()), c.hovered) << c.dialogEats << c.buttonAccepts;
    }
}

TEST_F(HoverTest, TheHitListTableLosesTheKeysPastItsNewLength) {
    Instance_Movie* parent = &Root();
    for (int i = 0; i < 5; ++i) {
        // Each movie is the child of the one before and all share the same corner, with sizes 50,
        // 40, 30, 20 and 10. The point (5, 5) is therefore inside all five, and (45, 45) only
        // inside m0.
        parent = AddTarget(*parent, "m" + std::to_string(i), 0, 0, 10.0f + 10.0f * float(4 - i));
        lua_State* L = lua.GetState();
        parent->PushLua(L);
        // The pushed value is popped at once to leave the Lua stack as it was.
        lua_pop(L, 1);
    }
    // The root movie is the last entry of every list.
    MoveTo(5, 5);
    EXPECT_EQ(Run("result = #g_UserInterface.t_HitList"), "6");
    EXPECT_EQ(Run("result = g_UserInterface.t_HitList[1]:GetName()"), "m4");
    // The list shrinks from six entries to two. Entries 3 to 6 must be nil, or a script would
    // still find movies the mouse has left.
    MoveTo(45, 45);
    EXPECT_EQ(Run("local t = g_UserInterface.t_HitList result = t[1]:GetName() .. t[2]:GetName() .. "
                  "tostring(t[3]) .. tostring(t[4]) .. tostring(t[5]) .. tostring(t[6])"),
              "m0rootnilnilnilnil");
}

TEST_F(HoverTest, MovingWithinOneMovieEntersOnceButHoversOnEveryMove) {
    Instance_Movie* target = AddTarget(Root(), "target", 0, 0, 50);
    InputRecorder handler;
    target->SetEventHandler(&handler);
    Run("enters = 0 local t = root:GetChildByName('target') function t:OnMouseEnter() enters = enters + 1 end");
    MoveTo(5, 5);
    MoveTo(6, 6);
    MoveTo(7, 7);
    // The first move gives both Enter and Hover, the other two only Hover.
    EXPECT_EQ(handler.Joined(), "Enter Hover Hover Hover");
    EXPECT_EQ(Run("result = enters"), "1");
}

TEST_F(HoverTest, LeavingTheWindowLeavesEveryHoveredMovie) {
    Instance_Movie* outer = AddTarget(Root(), "outer", 0, 0, 50);
    Instance_Movie* inner = AddTarget(*outer, "inner", 0, 0, 10);
    InputRecorder outerHandler, innerHandler;
    outer->SetEventHandler(&outerHandler);
    inner->SetEventHandler(&innerHandler);
    // Only the outer movie gets a script method, so the inner one also shows that leaving works
    // without one.
    Run("left = '' local o = root:GetChildByName('outer') function o:OnMouseLeave() left = left .. 'outer' end");
    MoveTo(5, 5);
    ui->OnMouseLeave();
    EXPECT_TRUE(ui->GetHoverList().empty());
    EXPECT_EQ(outerHandler.Count("Leave"), 1);
    EXPECT_EQ(innerHandler.Count("Leave"), 1);
    EXPECT_EQ(Run("result = left"), "outer");
}

TEST_F(HoverTest, ScriptsReadTheMouseAndTheLayoutSize) {
    ui->SetLayoutSize(1024, 768);
    MoveTo(12, 34);
    EXPECT_EQ(Run("local p = g_UserInterface:GetMousePosition() result = p.x .. ',' .. p.y"), "12,34");
    EXPECT_EQ(Run("local d = g_UserInterface:GetLayoutDimensions() result = d.x .. 'x' .. d.y"), "1024x768");
}

TEST_F(HoverTest, TheGamesCursorHidesTheSystemOneFromTheSecondMoveUntilTheMouseLeaves) {
    Instance_Movie* cursor = AddTarget(Root(), "cursor", 0, 0, 4);
    ui->SetCursor(WeakRef<Instance_Base>(cursor));
    ui->SetCustomCursorEnabled(true);
    struct Case {
        bool systemCursorWanted;
        std::vector<bool> shownAfterEachMove;
    };
    // The system cursor is still shown after the first move and hidden from the second on. When it
    // is wanted it stays, and the game's cursor is shown beside it.
    const Case cases[] = {{false, {true, false, false}}, {true, {true, true, true}}};
    for (const Case& c : cases) {
        ui->SetSystemCursorWanted(c.systemCursorWanted);
        std::vector<bool> shown;
        for (int move = 0; move < 3; ++move) {
            MoveTo(100 + move, 200);
            shown.push_back(ui->IsSystemCursorShown());
        }
        EXPECT_EQ(shown, c.shownAfterEachMove) << c.systemCursorWanted;
        ui->Render();
        EXPECT_TRUE(cursor->GetVisible());
        // The last move was to x = 102, and the cursor movie stands there after the render.
        EXPECT_EQ(cursor->GetX(), 102.0f);
        // Leaving brings the system cursor back, so the second row starts from the same state as
        // the first.
        ui->OnMouseLeave();
        EXPECT_TRUE(ui->IsSystemCursorShown());
        ui->Render();
        EXPECT_FALSE(cursor->GetVisible());
    }
}

}  // namespace
}  // namespace TarnEngine::Testing
