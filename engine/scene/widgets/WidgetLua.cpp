// The Lua classes of the widgets and of the screen manager.

#include "engine/scene/widgets/Button.h"
#include "engine/scene/widgets/Panel.h"
#include "engine/scene/widgets/RadioButton.h"
#include "engine/scene/widgets/Screen.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "engine/scene/widgets/Slider.h"
#include "engine/scene/widgets/TextField.h"

namespace TarnEngine {

namespace {

// A boolean, or a number that counts as true when not 0; false when neither.
bool FlagArg(lua_State* L, int index, bool& flag) {
    // Booleans are handled apart from numbers because lua_toboolean counts every number as true,
    // even 0; the comparison below makes 0 false and 0.5 true. Strings and nil leave the flag
    // untouched.
    if (lua_type(L, index) == LUA_TBOOLEAN) {
        flag = lua_toboolean(L, index) != 0;
        return true;
    }
    if (lua_type(L, index) == LUA_TNUMBER) {
        flag = lua_tonumber(L, index) != 0.0;
        return true;
    }
    return false;
}

// Tests the type first because lua_tonumber would also convert a string such as "12", which is
// refused here. On false the value keeps what the caller put in it.
bool NumberArg(lua_State* L, int index, float& value) {
    if (lua_type(L, index) != LUA_TNUMBER) return false;
    value = static_cast<float>(lua_tonumber(L, index));
    return true;
}

int SetEnableLua(lua_State* L) {
    Component* component = GetLuaObject<Component>(L, 1).Get();
    bool flag = false;
    if (component && FlagArg(L, 2, flag)) component->SetEnabled(flag);
    return 0;
}

int SetFocusLua(lua_State* L) {
    Component* component = GetLuaObject<Component>(L, 1).Get();
    bool flag = false;
    // The boolean test narrows what FlagArg accepts: SetFocus(1) is ignored, while SetEnable(1)
    // enables. The focus handler is called directly on the component.
    if (component && lua_type(L, 2) == LUA_TBOOLEAN && FlagArg(L, 2, flag)) component->OnFocusChanged(flag);
    return 0;
}

int SetAlphaSpeedLua(lua_State* L) {
    Screen* screen = GetLuaObject<Screen>(L, 1).Get();
    float speed = 0.0f;
    if (screen && NumberArg(L, 2, speed)) screen->SetAlphaSpeed(speed);
    return 0;
}

int MoveToLua(lua_State* L) {
    Screen* screen = GetLuaObject<Screen>(L, 1).Get();
    float x = 0.0f, y = 0.0f;
    // Both coordinates must be numbers before anything moves, so MoveTo(5) does nothing instead of
    // going to (5, 0).
    if (screen && NumberArg(L, 2, x) && NumberArg(L, 3, y)) screen->MoveTo(x, y);
    return 0;
}

int SetDelayCounterLua(lua_State* L) {
    Screen* screen = GetLuaObject<Screen>(L, 1).Get();
    int32_t count = 0;
    if (screen && lua_type(L, 2) == LUA_TNUMBER && lua::GetInt(L, count, 2)) screen->SetDelayCounter(count);
    return 0;
}

int CloseLua(lua_State* L) {
    Screen* screen = GetLuaObject<Screen>(L, 1).Get();
    // The flag must be given as a boolean: Close() or Close(1) leaves the screen alone, whereas
    // CloseScreen below reads a missing flag as false.
    if (screen && lua_type(L, 2) == LUA_TBOOLEAN) screen->Close(lua_toboolean(L, 2) != 0);
    return 0;
}

// Without a field no value is returned, which a script reads as nil. Otherwise the UTF-8 bytes are
// pushed with their length, so a zero character does not cut the text short; Lua copies them
// before the local string is destroyed.
int GetTextLua(lua_State* L) {
    TextField* field = GetLuaObject<TextField>(L, 1).Get();
    if (!field) return 0;
    const AString text = ToUtf8(field->GetText());
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// The result of GetArg is not checked; when it writes nothing, the caller gets an empty string.
WString WideArg(lua_State* L, int index) {
    WString text;
    lua::GetArg(L, text, index);
    return text;
}

int CreateScreenLua(lua_State* L) {
    ScreenManager* manager = GetLuaObject<ScreenManager>(L, 1).Get();
    if (!manager) return 0;
    // Missing flags count as false, but by Lua's own rule the number 0 counts as true here, unlike
    // in FlagArg.
    const bool show = lua_toboolean(L, 4) != 0;
    const bool modal = lua_toboolean(L, 5) != 0;
    Screen* screen = DynamicCast<Screen>(manager->CreateScreen(WideArg(L, 2), WideArg(L, 3), show, modal).Get());
    // A result that is not a Screen reaches the script as an explicit nil, while a missing manager
    // returns no value at all.
    if (!screen) {
        lua_pushnil(L);
        return 1;
    }
    return screen->PushLua(L);
}

int CloseScreenLua(lua_State* L) {
    ScreenManager* manager = GetLuaObject<ScreenManager>(L, 1).Get();
    if (!manager) return 0;
    lua_pushboolean(L, manager->CloseScreen(WideArg(L, 2), lua_toboolean(L, 3) != 0));
    return 1;
}

}  // namespace

// The info is filled completely before RegisterLuaClass receives it. SetEnable and SetFocus are
// added only here; the widget classes below name Component as parent, directly or through
// Container.
void Component::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "Component", lua::EngineState());
    info.AddParent(Instance_Movie::LuaClassName());
    info.AddMethod("SetEnable", &SetEnableLua);
    info.AddMethod("SetFocus", &SetFocusLua);
    info.SetConstructor(&lua::ConstructorThunk<Component>);
    RegisterLuaClass(info);
}

void Container::RegisterLua() { RegisterPlainLuaClass<Container>("Container", Component::LuaClassName()); }
void Button::RegisterLua() { RegisterPlainLuaClass<Button>("Button", Component::LuaClassName()); }
void CheckBox::RegisterLua() { RegisterPlainLuaClass<CheckBox>("CheckBox", Component::LuaClassName()); }
void RadioButton::RegisterLua() { RegisterPlainLuaClass<RadioButton>("RadioButton", Component::LuaClassName()); }
void Slider::RegisterLua() { RegisterPlainLuaClass<Slider>("Slider", Component::LuaClassName()); }
void VSlider::RegisterLua() { RegisterPlainLuaClass<VSlider>("VSlider", Component::LuaClassName()); }
void Panel::RegisterLua() { RegisterPlainLuaClass<Panel>("Panel", Container::LuaClassName()); }
// The parent is Instance_Movie, not Component, so this class is not registered beneath SetEnable
// and SetFocus.
void BitmapNumber::RegisterLua() { RegisterPlainLuaClass<BitmapNumber>("BitmapNumber", Instance_Movie::LuaClassName()); }

void Screen::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "Screen", lua::EngineState());
    info.AddParent(Container::LuaClassName());
    info.AddMethod("SetAlphaSpeed", &SetAlphaSpeedLua);
    info.AddMethod("MoveTo", &MoveToLua);
    info.AddMethod("SetDelayCounter", &SetDelayCounterLua);
    info.AddMethod("Close", &CloseLua);
    info.SetConstructor(&lua::ConstructorThunk<Screen>);
    RegisterLuaClass(info);
}

void TextField::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "TextField", lua::EngineState());
    info.AddParent(Component::LuaClassName());
    info.AddMethod("GetText", &GetTextLua);
    info.SetConstructor(&lua::ConstructorThunk<TextField>);
    RegisterLuaClass(info);
}

// Names no parent and sets no constructor, unlike the other classes registered here.
void ScreenManager::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "ScreenManager", lua::EngineState());
    info.AddMethod("CreateScreen", &CreateScreenLua);
    info.AddMethod("CloseScreen", &CloseScreenLua);
    RegisterLuaClass(info);
}

}  // namespace TarnEngine
