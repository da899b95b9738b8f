// The Lua classes of the base node and of the image node.

#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/instance/Instance_Base.h"

namespace TarnEngine {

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
    info.AddMethod("Delete", &lua::MethodThunk<&Instance_Base::Delete>);
    info.AddMethod("MoveToFront", &lua::MethodThunk<&Instance_Base::MoveToFront>);
    info.AddMethod("MoveToBack", &lua::MethodThunk<&Instance_Base::MoveToBack>);
    info.SetConstructor(&lua::ConstructorThunk<Instance_Base>);
    RegisterLuaClass(info);
}

void Instance_Image::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "Instance_Image", lua::EngineState());
    info.AddParent(Instance_Base::LuaClassName());
    RegisterLuaClass(info);
}

}  // namespace TarnEngine
