/*
 * Checks what Lua scripts and console commands can do with widgets and screens. Scripts reach the
 * scene through the global "root" and the screens through "g_ScreenMgr", and Run hands back what
 * they leave in the global "result". The effects are then mostly checked on the C++ objects
 * themselves, which the scripts look up by the names given at creation.
 */
#include "engine/core/console/Console.h"
#include "engine/core/lua/LuaMgr.h"
#include "engine/scene/widgets/Button.h"
#include "engine/scene/widgets/Panel.h"
#include "engine/scene/widgets/Screen.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "engine/scene/widgets/TextField.h"
#include "engine/scene/widgets/WidgetTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// A Lua state with the root movie as "root" and a screen manager as "g_ScreenMgr".
class WidgetLuaTest : public WidgetTest {
protected:
    WidgetLuaTest() {
        // Must come first: pushing the root below needs a live Lua state.
        EXPECT_TRUE(lua.Initialize());
        EXPECT_TRUE(Import(MovieXml("box", 3, 30, "") + MovieXml("blackback", 1, 30, "")));
        screens = std::make_unique<ScreenManager>();
        Root().PushLua(lua.GetState());
        lua_setglobal(lua.GetState(), "root");
        Step();
    }
    // The manager goes while the Lua state and the scene are still alive.
    ~WidgetLuaTest() override { screens.reset(); }
    // Strings and numbers come back as text, booleans as "true" or "false", and other values as
    // "nil". "result" outlives the call, so a script that does not assign it returns the previous
    // value.
    std::string Run(const char16_t* text) {
        EXPECT_TRUE(lua.DoString(text)) << ToUtf8(text);
        lua_State* L = lua.GetState();
        lua_getglobal(L, "result");
        const char* value = lua_tostring(L, -1);
        // Copied before the pop, because Lua guarantees the string only while its value is on the
        // stack.
        std::string out = value ? value : (lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false") : "nil");
        lua_pop(L, 1);
        return out;
    }

    LuaMgr lua;
    std::unique_ptr<ScreenManager> screens;
};

TEST_F(WidgetLuaTest, ScriptsCreateWidgetsByClassName) {
    const char* classes[] = {"Button", "CheckBox", "RadioButton", "Slider", "VSlider", "TextField",
                             "Panel", "Container", "Screen", "BitmapNumber", "Component"};
    for (const char* name : classes) {
        SCOPED_TRACE(name);
        const std::string script = std::string("local w = root:CreateInstanceCustom('box', 'w_") + name + "', '" + name +
                                   "')";
        lua.DoString(FromUtf8(script));
        // Found without a Step in between, so the child exists as soon as the script has run.
        Instance_Base* made = Root().GetChildByName(FromUtf8(std::string("w_") + name)).Get();
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetClass()->GetName(), name);
    }
}

TEST_F(WidgetLuaTest, MethodsCheckTheirArguments) {
    Screen* screen = DynamicCast<Screen>(Root().CreateInstanceOfClass(u"box", u"s", "Screen").Get());
    Button* button = DynamicCast<Button>(Root().CreateInstanceOfClass(u"box", u"b", "Button").Get());
    Step();
    // Wrong arguments are ignored without a Lua error: Run would fail the test if the script
    // stopped.
    Run(u"local s = root:GetChildByName('s') s:MoveTo(7) s:SetAlphaSpeed('fast')");
    EXPECT_EQ(screen->GetPosition().x, 0.0f);
    Run(u"local s = root:GetChildByName('s') s:MoveTo(7.5, 3)");
    // Positions are rounded to whole pixels, 7.5 to 8.
    EXPECT_EQ(screen->GetPosition().x, 8.0f);
    Run(u"root:GetChildByName('b'):SetEnable('no')");
    EXPECT_TRUE(button->IsEnabled());
    // Lua itself treats 0 as true, but here it means false, while the string above is not taken as
    // a flag at all.
    Run(u"root:GetChildByName('b'):SetEnable(0)");
    EXPECT_FALSE(button->IsEnabled());
    Run(u"root:GetChildByName('b'):SetFocus(true)");
    EXPECT_TRUE(button->IsFocused());
}

TEST_F(WidgetLuaTest, ADelayCounterBeyondTheIntegerRangeIsClamped) {
    const struct {
        const char16_t* count;
        // Converting a double beyond the range of int is undefined in C++, hence the clamp. 1e20
        // stays a huge delay, so the screen is still invisible after four rounds; -1e20 stays
        // negative, so the fade starts.
        bool fades;
    } cases[] = {{u"1e20", false}, {u"-1e20", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.count));
        const WString name = u"s" + WString(c.count);
        Screen* screen = DynamicCast<Screen>(screens->CreateScreenOfClass(u"box", "Screen", name, false, false).Get());
        ASSERT_NE(screen, nullptr);
        Run((u"root:GetChildByName('_dialogs'):GetChildByName('" + name + u"'):SetDelayCounter(" + c.count + u")")
                .c_str());
        screen->Show(true);
        for (int i = 0; i < 4; ++i) {
            Step();
            screens->Update(1.0f / 30.0f);
        }
        EXPECT_EQ(screen->GetOpacity() > 0.0f, c.fades);
        screen->Close(false);
    }
}

TEST_F(WidgetLuaTest, TheScreenManagerOpensAndClosesScreensForScripts) {
    EXPECT_EQ(Run(u"local s = g_ScreenMgr:CreateScreen('missing', 'm', true, false) result = tostring(s)"), "nil");
    Run(u"local s = g_ScreenMgr:CreateScreen('box', 'plain', true, false) result = tostring(s)");
    EXPECT_EQ(screens->GetOpenScreens().size(), 0u);  // a plain movie is no screen
    ASSERT_TRUE(Import("<Definition type=\"movie\" name=\"dlg\" length=\"1\" fps=\"30\"/>"));
    Screen* made = DynamicCast<Screen>(screens->CreateScreenOfClass(u"dlg", "Screen", u"dlg", false, false).Get());
    ASSERT_NE(made, nullptr);
    made->Show(true);
    EXPECT_EQ(Run(u"result = g_ScreenMgr:CloseScreen('dlg', true)"), "true");
    // Still true the second time: closing only requests a state, and no update has run to finish
    // it.
    EXPECT_EQ(Run(u"result = g_ScreenMgr:CloseScreen('dlg', true)"), "true");
    EXPECT_EQ(Run(u"result = g_ScreenMgr:CloseScreen('nobody', true)"), "false");
    EXPECT_EQ(made->GetRequestedState(), kScreenClosing);
}

TEST_F(WidgetLuaTest, TheConsoleOpensModalAndPlainScreensNamedAfterTheirDefinition) {
    Console console;
    screens->HandleConsoleFunction({{u"screens.createmodal", u"box"}, console});
    Instance_Movie* made = screens->GetRoot()->FindChildMovie(u"box");
    ASSERT_NE(made, nullptr);
    // With no definition named, nothing is created and the count stays at one.
    screens->HandleConsoleFunction({{u"screens.create"}, console});
    EXPECT_EQ(screens->GetRoot()->GetNumChildren(), 1);
}

TEST_F(WidgetLuaTest, ATextFieldHandsItsTextToScripts) {
    TextField* field = DynamicCast<TextField>(Root().CreateInstanceOfClass(u"box", u"f", "TextField").Get());
    field->SetText(u"Zo\u00eb");
    // The two bytes after "Zo" are the UTF-8 form of the UTF-16 letter set above.
    EXPECT_EQ(Run(u"result = root:GetChildByName('f'):GetText()"), "Zo\xc3\xab");
}

}  // namespace
}  // namespace TarnEngine::Testing
