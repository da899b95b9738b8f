// The Lua class of the base node.

#include "engine/scene/instance/Instance_Base.h"

namespace TarnEngine {

namespace {

// Deletion takes no argument from scripts: the removal is always deferred.
int DeleteLua(lua_State* L) {
    if (Instance_Base* node = GetLuaObject<Instance_Base>(L, 1).Get()) node->Delete();
    return 0;
}

}  // namespace

void Instance_Base::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "Instance_Base", lua::EngineState());
    info.AddParent(LuaSubclass::LuaClassName());
    info.AddMethod("SetPosition", &lua::MethodThunk<&Instance_Base::SetPosition>);
    info.AddMethod("SetX", &lua::MethodThunk<&Instance_Base::SetX>);
    info.AddMethod("SetY", &lua::MethodThunk<&Instance_Base::SetY>);
    info.AddMethod("GetX", &lua::MethodThunk<&Instance_Base::GetX>);
    info.AddMethod("GetY", &lua::MethodThunk<&Instance_Base::GetY>);
    info.AddMethod("SetScale", &lua::MethodThunk<&Instance_Base::SetScale>);
    info.AddMethod("SetRotation", &lua::MethodThunk<&Instance_Base::SetRotation>);
    info.AddMethod("SetOpacity", &lua::MethodThunk<&Instance_Base::SetOpacity>);
    info.AddMethod("GetOpacity", &lua::MethodThunk<&Instance_Base::GetOpacity>);
    info.AddMethod("SetVisible", &lua::MethodThunk<&Instance_Base::SetVisible>);
    info.AddMethod("GetVisible", &lua::MethodThunk<&Instance_Base::GetVisible>);
    info.AddMethod("GetName", &lua::MethodThunk<&Instance_Base::GetName>);
    info.AddMethod("Delete", &DeleteLua);
    info.AddMethod("MoveToFront", &lua::MethodThunk<&Instance_Base::MoveToFront>);
    info.AddMethod("MoveToBack", &lua::MethodThunk<&Instance_Base::MoveToBack>);
    info.SetConstructor(&lua::ConstructorThunk<Instance_Base>);
    RegisterLuaClass(info);
}

}  // namespace TarnEngine
