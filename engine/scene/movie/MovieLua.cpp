// The Lua class "Instance_Movie": children and timeline.

#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine {

namespace {

// Gives Lua scripts access to movies through thin wrappers that read their arguments from the
// stack, call the movie and push the answer. The movie itself is argument 1, so what a script
// passes after it starts at stack index 2. When no movie is found there, a wrapper returns 0
// results and does nothing, while a search or creation that yields no node answers one nil.
// RegisterLua binds these wrappers, and ready-made thunks for members with plain arguments and
// results, to the names scripts use.
Instance_Movie* Self(lua_State* L) { return GetLuaObject<Instance_Movie>(L, 1).Get(); }

// Leaves one nil for a null node; otherwise the node pushes itself. The count goes straight back
// to Lua as the wrapper's number of results.
int PushInstance(lua_State* L, Instance_Base* node) {
    if (!node) {
        lua_pushnil(L);
        return 1;
    }
    return node->PushLua(L);
}

// The result of GetArg is not checked, so an argument it cannot read raises no error here; the
// text starts out empty.
WString WideArg(lua_State* L, int index) {
    WString text;
    lua::GetArg(L, text, index);
    return text;
}

// A name already taken or a missing definition reaches the script as nil, not as a Lua error.
int CreateInstanceLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    if (!movie) return 0;
    return PushInstance(L, movie->CreateInstance(WideArg(L, 2), WideArg(L, 3)).Get());
}

int CreateInstanceCustomLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    if (!movie) return 0;
    // The narrow name is held in a local so that the pointer from c_str stays valid through the
    // call.
    const AString className = WideToAnsi(WideArg(L, 4).c_str());
    return PushInstance(L, movie->CreateInstanceOfClass(WideArg(L, 2), WideArg(L, 3), className.c_str()).Get());
}

// The class name picks the class when given; the child gets a table of the
// Lua class when it has none yet.
int CreateInstanceCustomExLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    if (!movie) return 0;
    const AString className = WideToAnsi(WideArg(L, 4).c_str());
    const AString luaClass = WideToAnsi(WideArg(L, 5).c_str());
    Instance_Base* child =
        className.empty() ? movie->CreateInstance(WideArg(L, 2), WideArg(L, 3)).Get()
                          : movie->CreateInstanceOfClass(WideArg(L, 2), WideArg(L, 3), className.c_str()).Get();
    // Done before the push, so the script receives a child that already has its table. An empty
    // Lua class name is passed on as null, and a table the child already has is kept.
    if (child && !child->HasTable()) child->CreateLuaTable(luaClass.empty() ? nullptr : luaClass.c_str());
    return PushInstance(L, child);
}

// The source may be any kind of node, not just a movie. Cloning the movie itself or one of its
// ancestors gives nil.
int CreateCloneInstanceLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    if (!movie) return 0;
    const WeakRef<Instance_Base> source = GetLuaObject<Instance_Base>(L, 2);
    return PushInstance(L, movie->CreateCloneInstance(source, WideArg(L, 3)).Get());
}

int CreateParticleEffectLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    float x = 0.0f, y = 0.0f;
    // Both coordinates are read before anything is created, so a call without a readable x or y
    // leaves no child behind.
    if (!movie || !lua::GetArg(L, x, 4) || !lua::GetArg(L, y, 5)) return 0;
    return PushInstance(L, movie->CreateParticleEffect(WideArg(L, 2), WideArg(L, 3), x, y).Get());
}

// Follows a dotted path level by level, unlike FindChildByName, which looks for a single name in
// the whole subtree.
int GetChildByNameLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    return movie ? PushInstance(L, movie->GetChildByName(WideArg(L, 2)).Get()) : 0;
}

int GetChildByPartialNameLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    return movie ? PushInstance(L, movie->GetChildByPartialName(WideArg(L, 2)).Get()) : 0;
}

int FindChildByNameLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    return movie ? PushInstance(L, movie->FindChildRecursive(WideArg(L, 2)).Get()) : 0;
}

int GetChildLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    int32_t index = 0;
    // The index is passed on unshifted, although the tables built by PushChildren have keys from
    // 1.
    if (!movie || !lua::GetArg(L, index, 2)) return 0;
    return PushInstance(L, movie->GetChild(index).Get());
}

// Works on a copied list of weak references, so the movie's own list is not being walked while
// nodes push themselves to Lua.
int PushChildren(lua_State* L, bool renderOrder) {
    Instance_Movie* movie = Self(L);
    if (!movie) return 0;
    std::vector<WeakRef<Instance_Base>> children;
    movie->CollectChildren(children, renderOrder);
    lua_createtable(L, static_cast<int>(children.size()), 0);
    int key = 1;
    for (const WeakRef<Instance_Base>& child : children) {
        // A child that is gone uses up no key, which keeps the table a proper Lua sequence: of
        // three children with the second gone, the others get keys 1 and 2.
        if (!child.Get()) continue;
        PushInstance(L, child.Get());
        // Setting the entry pops the child, so the table is on top again for the next round and
        // for the return.
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

int GetChildrenLua(lua_State* L) { return PushChildren(L, false); }

int GetRenderOrderLua(lua_State* L) { return PushChildren(L, true); }

int FindFrameFromLabelLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    if (!movie) return 0;
    int32_t frame = -1;
    // Both 0 and -1 count as true in Lua, so scripts must compare with -1 to detect a missing
    // label; frame 0 is a valid answer.
    if (!movie->FindFrameFromLabel(WideArg(L, 2), frame)) frame = -1;
    return lua::PushResult(L, frame);
}

int FindFrameFromPartialLabelLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    if (!movie) return 0;
    int32_t frame = -1;
    if (!movie->FindFrameFromPartialLabel(WideArg(L, 2), frame)) frame = -1;
    return lua::PushResult(L, frame);
}

int GetFrameInfoLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    int32_t frame = 0;
    if (!movie || !lua::GetArg(L, frame, 2)) return 0;
    lua_createtable(L, 0, 1);
    // A frame without a label yields an empty s_label, not a missing field.
    const AString label = ToUtf8(movie->GetLabelOfFrame(frame));
    lua_pushlstring(L, label.data(), label.size());
    lua_setfield(L, -2, "s_label");
    return 1;
}

int SetColorARGBLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    int32_t a = 0, r = 0, g = 0, b = 0;
    if (!movie || !lua::GetArg(L, a, 2) || !lua::GetArg(L, r, 3) || !lua::GetArg(L, g, 4) || !lua::GetArg(L, b, 5)) {
        return 0;
    }
    // Packs the bytes with alpha highest: 255, 128, 64, 32 becomes 0xFF804020. Components must lie
    // in 0 to 255, since a larger one carries into its neighbour. The unsigned casts keep alpha
    // values from 128 up from overflowing a signed integer.
    movie->SetColor(((uint32_t(a) * 256 + uint32_t(r)) * 256 + uint32_t(g)) * 256 + uint32_t(b));
    return 0;
}

// Registers the movie for the keys and characters of the whole program.
int AddAsGlobalHandlerLua(lua_State* L) {
    Instance_Movie* movie = Self(L);
    UserInterface* ui = UserInterface::GetInstance();
    if (movie && ui) ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(movie));
    return 0;
}

}  // namespace

// Members that answer nodes or tables, fill an out parameter or need their arguments combined go
// through the wrappers above; the others are bound directly by MethodThunk.
void Instance_Movie::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "Instance_Movie", lua::EngineState());
    info.AddParent(Instance_Base::LuaClassName());
    info.AddMethod("CreateInstance", &CreateInstanceLua);
    info.AddMethod("CreateInstanceCustom", &CreateInstanceCustomLua);
    info.AddMethod("CreateInstanceCustomEx", &CreateInstanceCustomExLua);
    info.AddMethod("CreateCloneInstance", &CreateCloneInstanceLua);
    info.AddMethod("CreateParticleEffect", &CreateParticleEffectLua);
    info.AddMethod("GetChildByName", &GetChildByNameLua);
    info.AddMethod("GetChildByPartialName", &GetChildByPartialNameLua);
    info.AddMethod("FindChildByName", &FindChildByNameLua);
    info.AddMethod("GetChild", &GetChildLua);
    info.AddMethod("GetChildren", &GetChildrenLua);
    info.AddMethod("GetRenderOrder", &GetRenderOrderLua);
    info.AddMethod("GetNumChildren", &lua::MethodThunk<&Instance_Movie::GetNumChildren>);
    info.AddMethod("DeleteAllParticles", &lua::MethodThunk<&Instance_Movie::DeleteAllParticles>);
    // A second script name for the same method; both must stay bound for scripts that use either.
    info.AddMethod("DeleteAllParticleEmitters", &lua::MethodThunk<&Instance_Movie::DeleteAllParticles>);
    info.AddMethod("SetEatingMouse", &lua::MethodThunk<&Instance_Movie::SetEatingMouse>);
    info.AddMethod("SetColorARGB", &SetColorARGBLua);
    info.AddMethod("AddAsGlobalHandler", &AddAsGlobalHandlerLua);
    info.AddMethod("SetFrame", &lua::MethodThunk<&Instance_Movie::SetFrame>);
    info.AddMethod("SetFrameFromLabel", &lua::MethodThunk<&Instance_Movie::SetFrameFromLabel>);
    info.AddMethod("FindFrameFromLabel", &FindFrameFromLabelLua);
    info.AddMethod("FindFrameFromPartialLabel", &FindFrameFromPartialLabelLua);
    info.AddMethod("SetFrameFromPartialLabelRecursive",
                   &lua::MethodThunk<&Instance_Movie::SetFrameFromPartialLabelRecursive>);
    info.AddMethod("GetFrame", &lua::MethodThunk<&Instance_Movie::GetFrame>);
    info.AddMethod("GetNumFrames", &lua::MethodThunk<&Instance_Movie::GetNumFrames>);
    info.AddMethod("GetFrameInfo", &GetFrameInfoLua);
    info.AddMethod("SetPlaying", &lua::MethodThunk<&Instance_Movie::SetPlaying>);
    info.AddMethod("GetPlaying", &lua::MethodThunk<&Instance_Movie::GetPlaying>);
    info.AddMethod("SetPaused", &lua::MethodThunk<&Instance_Movie::SetPaused>);
    info.AddMethod("SetReverse", &lua::MethodThunk<&Instance_Movie::SetReverse>);
    info.AddMethod("SetFrozen", &lua::MethodThunk<&Instance_Movie::SetFrozen>);
    info.AddMethod("SetFrameMultiplier", &lua::MethodThunk<&Instance_Movie::SetFrameMultiplier>);
    info.AddMethod("SetOnUpdateEnabled", &lua::MethodThunk<&Instance_Movie::SetOnUpdateEnabled>);
    info.AddMethod("GetOnUpdateEnabled", &lua::MethodThunk<&Instance_Movie::GetOnUpdateEnabled>);
    info.AddMethod("SetTimeChannel", &lua::MethodThunk<&Instance_Movie::SetTimeChannel>);
    info.SetConstructor(&lua::ConstructorThunk<Instance_Movie>);
    RegisterLuaClass(info);
}

}  // namespace TarnEngine
