/*
 * Registers two test classes with Lua, a widget and a button derived from it. Each RegisterLua
 * fills a local LuaClassInfo with the parent and the method thunks, then hands it to
 * RegisterLuaClass. Calls from Lua thereby reach the C++ methods, which mostly store a value or
 * return it.
 */
#include "TestClasses.h"

namespace TarnEngine::Testing {

TARN_IMPLEMENT_INSTANCE_CLASS(TestWidget, LuaSubclass, u"TestWidget", &TestWidget::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(TestWidget)

void TestWidget::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "TestWidget", lua::EngineState());
    info.AddParent(LuaSubclass::LuaClassName());
    info.AddMethod("SetName", &lua::MethodThunk<&TestWidget::SetName>);
    info.AddMethod("GetName", &lua::MethodThunk<&TestWidget::GetName>);
    info.AddMethod("SetLabel", &lua::MethodThunk<&TestWidget::SetLabel>);
    info.AddMethod("GetLabel", &lua::MethodThunk<&TestWidget::GetLabel>);
    info.AddMethod("SetCaption", &lua::MethodThunk<&TestWidget::SetCaption>);
    info.AddMethod("GetCaption", &lua::MethodThunk<&TestWidget::GetCaption>);
    info.AddMethod("SetScale", &lua::MethodThunk<&TestWidget::SetScale>);
    info.AddMethod("GetScale", &lua::MethodThunk<&TestWidget::GetScale>);
    info.AddMethod("SetCount", &lua::MethodThunk<&TestWidget::SetCount>);
    info.AddMethod("GetCount", &lua::MethodThunk<&TestWidget::GetCount>);
    // SetLayer takes a uint8_t but writes the same field as SetCount, so a script reads the result
    // back through GetCount.
    info.AddMethod("SetLayer", &lua::MethodThunk<&TestWidget::SetLayer>);
    info.AddMethod("SetVisible", &lua::MethodThunk<&TestWidget::SetVisible>);
    info.AddMethod("IsVisible", &lua::MethodThunk<&TestWidget::IsVisible>);
    info.AddMethod("Place", &lua::MethodThunk<&TestWidget::Place>);
    info.SetConstructor(&lua::ConstructorThunk<TestWidget>);
    RegisterLuaClass(info);
}

TARN_IMPLEMENT_INSTANCE_CLASS(TestButton, TestWidget, u"TestButton", &TestButton::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(TestButton)

void TestButton::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "TestButton", lua::EngineState());
    info.AddParent(TestWidget::LuaClassName());
    // Uses the same Lua name as the widget's method, so a button answers with GetButtonName: a
    // fresh one gives "button start", where a widget gives "start".
    info.AddMethod("GetName", &lua::MethodThunk<&TestButton::GetButtonName>);
    info.AddMethod("Press", &lua::MethodThunk<&TestButton::Press>);
    info.AddMethod("GetPresses", &lua::MethodThunk<&TestButton::GetPresses>);
    RegisterLuaClass(info);
}

}  // namespace TarnEngine::Testing
