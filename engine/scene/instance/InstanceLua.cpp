// The Lua class of the base node: every scene class's table has these methods.
// A method whose self is not a live node, or whose arguments are missing or
// of the wrong kind, does nothing and returns nothing.

#include "engine/core/lua/LuaArgs.h"
#include "engine/scene/instance/CanvasLua.h"
#include "engine/scene/instance/Instance_Base.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine {

namespace {

// The pointer is borrowed for the length of one call. It is null when the first argument is not a
// live node, so each method tests it before use.
Instance_Base* Self(lua_State* L) { return GetLuaObject<Instance_Base>(L, 1).Get(); }

// Deletion takes no argument from scripts: the removal is always deferred.
int DeleteLua(lua_State* L) {
    if (Instance_Base* node = Self(L)) node->Delete();
    return 0;
}

// Each component keeps its low 8 bits.
int SetColorLua(lua_State* L) {
    Instance_Base* node = Self(L);
    int32_t r = 0, g = 0, b = 0;
    if (!node || !lua::GetInt(L, r, 2) || !lua::GetInt(L, g, 3) || !lua::GetInt(L, b, 4)) return 0;
    // Masking before the shift keeps one component from spilling into its neighbour: (255, 128, 0)
    // gives 0xFF8000, while 256 becomes 0 and -1 becomes 255. The top byte stays 0, since opacity
    // is set by a method of its own.
    node->SetColor((uint32_t(r) & 0xFF) << 16 | (uint32_t(g) & 0xFF) << 8 | (uint32_t(b) & 0xFF));
    return 0;
}

// Both fields must be numbers.
bool PointField(lua_State* L, int table, const char* key, float& out) {
    lua_getfield(L, table, key);
    // The exact type is compared because lua_isnumber would also accept a string such as "12". On
    // a mismatch out keeps its value, and the pop leaves the stack as it was in both cases.
    const bool number = lua_type(L, -1) == LUA_TNUMBER;
    if (number) out = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return number;
}

// Takes one table with x and y where SetPosition takes two numbers. Both fields are read before
// the node is touched, so a table with only one of them moves nothing.
int SetPosition2Lua(lua_State* L) {
    Instance_Base* node = Self(L);
    float x = 0.0f, y = 0.0f;
    if (node && lua_istable(L, 2) && PointField(L, 2, "x", x) && PointField(L, 2, "y", y)) node->SetPosition(x, y);
    return 0;
}

int GetPositionLua(lua_State* L) {
    Instance_Base* node = Self(L);
    return node ? lua::PushPoint(L, node->GetX(), node->GetY()) : 0;
}

// Converts one coordinate and takes the other as 0, so for a rotated node the answer is that of
// the point (value, 0) or (0, value). For a parentless node at x 100 with scale 2 and registration
// 0, GlobalToLocalX(120) gives 10 and LocalToGlobalX(10) gives 120. When GlobalToLocal fails it
// leaves its arguments alone, and the script gets its own value back.
template <bool ToLocal, bool Y>
int ConvertLua(lua_State* L) {
    Instance_Base* node = Self(L);
    float value = 0.0f;
    if (!node || !lua::GetFloat(L, value, 2)) return 0;
    float x = Y ? 0.0f : value;
    float y = Y ? value : 0.0f;
    if constexpr (ToLocal) {
        node->GlobalToLocal(x, y);
    } else {
        node->LocalToGlobal(x, y);
    }
    return lua::PushFloat(L, Y ? y : x);
}

// Scripts get the size of the global box, with the scale and rotation of the node and its
// ancestors included.
template <bool Height>
int GlobalSizeLua(lua_State* L) {
    Instance_Base* node = Self(L);
    return node ? lua::PushFloat(L, Height ? node->GetHeight(true) : node->GetWidth(true)) : 0;
}

// The move is a template argument, so both directions share the checks. A sibling that is no
// longer alive is ignored here; whether the two nodes share a parent is checked by MoveNextTo.
template <void (Instance_Base::*Move)(const WeakRef<Instance_Base>&)>
int MoveRelativeLua(lua_State* L) {
    Instance_Base* node = Self(L);
    const WeakRef<Instance_Base> sibling = GetLuaObject<Instance_Base>(L, 2);
    if (node && sibling.Get()) (node->*Move)(sibling);
    return 0;
}

// Bookmarks are kept by the user interface and not by the node, so the call has no effect while no
// interface exists.
int SetIsBookmarkedLua(lua_State* L) {
    Instance_Base* node = Self(L);
    bool marked = false;
    UserInterface* ui = UserInterface::GetInstance();
    if (node && ui && lua::GetBool(L, marked, 2)) ui->SetBookmarked(WeakRef<Instance_Base>(node), marked);
    return 0;
}

// A node without a parent returns no value at all, which a script reads as nil in an assignment.
int GetParentLua(lua_State* L) {
    Instance_Base* node = Self(L);
    Instance_Movie* parent = node ? node->GetParent().Get() : nullptr;
    return parent ? parent->PushLua(L) : 0;
}

int GetInstanceInfoLua(lua_State* L) {
    Instance_Base* node = Self(L);
    if (!node) return 0;
    // Each lua_setfield pops the value just pushed, so the table is back on top for the next field
    // and is the single result.
    lua_createtable(L, 0, 2);
    PushStringToLua(L, WideToAnsi(node->GetName().c_str()));
    lua_setfield(L, -2, "s_name");
    PushStringToLua(L, WideToAnsi(node->GetDefinitionName().c_str()));
    lua_setfield(L, -2, "s_definition");
    return 1;
}

// The position is in the node's own space, with the transforms of the node and all its ancestors
// undone.
int GetMousePositionLua(lua_State* L) {
    Instance_Base* node = Self(L);
    if (!node) return 0;
    const Instance_Base::Point mouse = node->GetLocalMousePosition();
    return lua::PushPoint(L, mouse.x, mouse.y);
}

int GetBoundsLua(lua_State* L) {
    Instance_Base* node = Self(L);
    if (!node) return 0;
    float bounds[4] = {};
    // The last argument asks for global coordinates: the four edges are those of the upright box
    // around the transformed corners, so a rotated node reports a larger box than its content.
    node->GetBounds(bounds[0], bounds[1], bounds[2], bounds[3], true);
    const char* keys[4] = {"left", "top", "right", "bottom"};
    lua_createtable(L, 0, 4);
    for (int i = 0; i < 4; ++i) {
        lua_pushnumber(L, bounds[i]);
        lua_setfield(L, -2, keys[i]);
    }
    return 1;
}

// The narrow (code page) name; GetName2 gives the exact UTF-8.
int GetNameLua(lua_State* L) {
    Instance_Base* node = Self(L);
    return node ? PushStringToLua(L, WideToAnsi(node->GetName().c_str())) : 0;
}

int GetName2Lua(lua_State* L) {
    Instance_Base* node = Self(L);
    return node ? PushStringToLua(L, ToUtf8(node->GetName())) : 0;
}

int SetSubclassLua(lua_State* L) {
    Instance_Base* node = Self(L);
    const char* className = nullptr;
    // PushLua comes last in the condition, so a failed argument check returns with nothing left on
    // the stack.
    if (!node || !lua_isstring(L, 2) || !lua::GetString(L, className, 2) || !node->PushLua(L)) return 0;
    LuaSetClassMetatable(L, lua_gettop(L), className);
    // Removes the node's table again, since the method returns no value.
    lua_pop(L, 1);
    return 0;
}

// Keys 0, 1, 2 ... hold the hit movies, innermost first.
int HitTestLua(lua_State* L) {
    Instance_Base* node = Self(L);
    // All four arguments are required. The point is global, as Instance_Base::HitTest expects, and
    // the two flags are handed on unchanged.
    float x = 0.0f, y = 0.0f;
    bool boundsHit = false, honourInput = false;
    if (!node || !lua::GetFloat(L, x, 2) || !lua::GetFloat(L, y, 3) || !lua::GetBool(L, boundsHit, 4) ||
        !lua::GetBool(L, honourInput, 5))
        return 0;
    HitList hits;
    // The returned node is not used; scripts get the movies gathered in the list.
    node->HitTest(x, y, boundsHit, honourInput, &hits);
    lua_createtable(L, static_cast<int>(hits.size()), 0);
    int key = 0;
    for (const WeakRef<Instance_Movie>& hit : hits) {
        Instance_Movie* movie = hit.Get();
        // The key advances only after a movie is stored, so a movie that has died leaves no gap in
        // the numbering. Scripts must read key 0 themselves, because ipairs and the length
        // operator start at 1.
        if (!movie || !movie->PushLua(L)) continue;
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

}  // namespace

// MethodThunk binds a member function directly. A function of this file's own is used where the
// script's form differs from the C++ one: tables in or out, a fixed argument, several results or
// an object to unwrap. The description must be complete before RegisterLuaClass receives it at the
// end.
void Instance_Base::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "Instance_Base", lua::EngineState());
    info.AddParent(LuaSubclass::LuaClassName());
    info.AddMethod("SetMaterial", &lua::MethodThunk<&Instance_Base::SetMaterial>);
    info.AddMethod("GetMaterial", &lua::MethodThunk<&Instance_Base::GetMaterial>);
    info.AddMethod("SetInputEnabled", &lua::MethodThunk<&Instance_Base::SetInputEnabled>);
    info.AddMethod("SetOpacity", &lua::MethodThunk<&Instance_Base::SetOpacity>);
    info.AddMethod("GetOpacity", &lua::MethodThunk<&Instance_Base::GetOpacity>);
    info.AddMethod("SetColor", &SetColorLua);
    info.AddMethod("SetPosition", &lua::MethodThunk<&Instance_Base::SetPosition>);
    info.AddMethod("SetPosition2", &SetPosition2Lua);
    info.AddMethod("GetPosition", &GetPositionLua);
    info.AddMethod("SetX", &lua::MethodThunk<&Instance_Base::SetX>);
    info.AddMethod("SetY", &lua::MethodThunk<&Instance_Base::SetY>);
    info.AddMethod("GetX", &lua::MethodThunk<&Instance_Base::GetX>);
    info.AddMethod("GetY", &lua::MethodThunk<&Instance_Base::GetY>);
    // The first flag picks the direction, true for global to local, and the second picks the axis,
    // true for y.
    info.AddMethod("GlobalToLocalX", &ConvertLua<true, false>);
    info.AddMethod("GlobalToLocalY", &ConvertLua<true, true>);
    info.AddMethod("LocalToGlobalX", &ConvertLua<false, false>);
    info.AddMethod("LocalToGlobalY", &ConvertLua<false, true>);
    // Bound through a wrapper because the C++ methods take a flag for global or parent space,
    // which scripts do not pass.
    info.AddMethod("GetWidth", &GlobalSizeLua<false>);
    info.AddMethod("GetHeight", &GlobalSizeLua<true>);
    info.AddMethod("GetVisible", &lua::MethodThunk<&Instance_Base::GetVisible>);
    info.AddMethod("SetVisible", &lua::MethodThunk<&Instance_Base::SetVisible>);
    info.AddMethod("SetRegistrationPoint", &lua::MethodThunk<&Instance_Base::SetRegistrationPoint>);
    info.AddMethod("SetRotation", &lua::MethodThunk<&Instance_Base::SetRotation>);
    info.AddMethod("GetRotation", &lua::MethodThunk<&Instance_Base::GetRotation>);
    info.AddMethod("SetScale", &lua::MethodThunk<&Instance_Base::SetScale>);
    info.AddMethod("SetScaleX", &lua::MethodThunk<&Instance_Base::SetScaleX>);
    info.AddMethod("SetScaleY", &lua::MethodThunk<&Instance_Base::SetScaleY>);
    info.AddMethod("GetScaleX", &lua::MethodThunk<&Instance_Base::GetScaleX>);
    info.AddMethod("GetScaleY", &lua::MethodThunk<&Instance_Base::GetScaleY>);
    AddCanvasMethods(info);
    info.AddMethod("MoveToFront", &lua::MethodThunk<&Instance_Base::MoveToFront>);
    info.AddMethod("MoveToBack", &lua::MethodThunk<&Instance_Base::MoveToBack>);
    info.AddMethod("MoveInFrontOf", &MoveRelativeLua<&Instance_Base::MoveInFrontOf>);
    info.AddMethod("MoveBehind", &MoveRelativeLua<&Instance_Base::MoveBehind>);
    info.AddMethod("ToggleMaskBase", &lua::MethodThunk<&Instance_Base::ToggleMaskBase>);
    info.AddMethod("ToggleMaskIn", &lua::MethodThunk<&Instance_Base::ToggleMaskIn>);
    info.AddMethod("ToggleMaskOut", &lua::MethodThunk<&Instance_Base::ToggleMaskOut>);
    info.AddMethod("ToggleMaskClear", &lua::MethodThunk<&Instance_Base::ToggleMaskClear>);
    info.AddMethod("SetAllowFiltering", &lua::MethodThunk<&Instance_Base::SetAllowFiltering>);
    info.AddMethod("SetIsBookmarked", &SetIsBookmarkedLua);
    info.AddMethod("GetParent", &GetParentLua);
    info.AddMethod("GetInstanceInfo", &GetInstanceInfoLua);
    info.AddMethod("GetMousePosition", &GetMousePositionLua);
    info.AddMethod("GetBounds", &GetBoundsLua);
    info.AddMethod("GetName", &GetNameLua);
    info.AddMethod("GetName2", &GetName2Lua);
    info.AddMethod("SetSubclass", &SetSubclassLua);
    info.AddMethod("Delete", &DeleteLua);
    info.AddMethod("HitTest", &HitTestLua);
    info.AddMethod("IsMouseOver", &lua::MethodThunk<&Instance_Base::IsMouseOver>);
    info.SetConstructor(&lua::ConstructorThunk<Instance_Base>);
    RegisterLuaClass(info);
}

}  // namespace TarnEngine
