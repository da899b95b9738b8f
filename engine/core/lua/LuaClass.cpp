/*
 * Binds C++ objects and classes to Lua. A class is a registry table under its name, with its
 * methods in "__index", its ancestors in "__parents" and possibly a "__constructor"; it also
 * serves as the metatable of its objects' tables. An object's table holds a userdata with a weak
 * handle under a null light-userdata key, and native code finds its way back to the object through
 * that handle. InstallBinding must run before objects are attached, because it creates the
 * metatable by which handles are recognised. Classes are filled by RegisterLuaClass from native
 * code or by the global BuildType from scripts.
 */
#include "engine/core/lua/LuaClass.h"

#include <new>
#include <string_view>

#include "engine/core/lua/LuaObject.h"

namespace TarnEngine {

namespace {

using WeakHandle = WeakRef<LuaObjectBase>;

// The weak handle inside an object table's userdata; null for any other
// value, so scripts cannot pass foreign userdata off as one.
WeakHandle* ToWeakHandle(lua_State* L, int index) {
    // The size is checked before the block is treated as a handle; the metatable comparison below
    // then settles whose userdata it is.
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(WeakHandle)) return nullptr;
    if (!lua_getmetatable(L, index)) return nullptr;
    lua::PushRegistrySlot(L, lua::RegistrySlot::WeakHandleMeta);
    // Raw comparison asks for the very same metatable and runs no "__eq" from a script.
    const bool ours = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return ours ? static_cast<WeakHandle*>(lua_touserdata(L, index)) : nullptr;
}

// "__gc" of the weak handle. Scripts can reach the handle and call this
// again: a released handle is empty, so a second call does nothing.
int ReleaseWeakHandle(lua_State* L) {
    WeakHandle* handle = ToWeakHandle(L, 1);
    if (!handle) return 0;
    if (LuaObjectBase* object = handle->Get()) {
        object->DisconnectTable();
        // Disconnecting runs script code, which may have deleted the object.
        if (LuaObjectBase* alive = handle->Get()) alive->ReleaseFromLua();
    }
    // Lua frees the userdata's memory without running a C++ destructor, so the weak reference has
    // to be given up here.
    handle->Release();
    return 0;
}

// --- Generic object methods ---

int IsValidMethod(lua_State* L) { return lua::PushBool(L, lua::GetLuaObjectBase(L, 1) != nullptr); }

int ReleaseMethod(lua_State* L) {
    LuaObjectBase* object = lua::GetLuaObjectBase(L, 1);
    // An object that is already gone counts as released, so the answer is true.
    return lua::PushBool(L, object ? object->ReleaseFromLua() : true);
}

// Pushes the entry fieldIndex of the "__index" of self's ancestor named at
// parentIndex; when that name is no ancestor's class table, the result of
// looking it up (normally nil).
void PushParentField(lua_State* L, int parentIndex, int fieldIndex) {
    // Slot top + 1 is reserved for the result. Whatever the lookup ends with is moved there, and
    // the final settop drops the intermediate tables, so exactly one value is added on each path.
    // Both index parameters must be positive, since the pushes would shift negative ones.
    const int top = lua_gettop(L);
    lua_pushnil(L);  // the result
    if (lua_getmetatable(L, 1)) {
        lua_pushliteral(L, "__parents");
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, parentIndex);
            lua_rawget(L, -2);
            if (lua_istable(L, -1)) {
                lua_pushliteral(L, "__index");
                lua_rawget(L, -2);
                if (lua_istable(L, -1)) {
                    lua_pushvalue(L, fieldIndex);
                    lua_rawget(L, -2);
                } else {
                    lua_pushnil(L);
                }
            }
            // Takes the field, or the last lookup's value when the walk stopped early.
            lua_replace(L, top + 1);
        }
    }
    lua_settop(L, top + 1);
}

int GetFieldMethod(lua_State* L) {
    // Argument 2 is the parent's name and argument 3 the field's name; argument 1 is the object's
    // table.
    PushParentField(L, 2, 3);
    return 1;
}

// Calls an ancestor's method on self: arguments are self, parent name, method name, then those for
// the method. It returns the method's results, or none when there is no such function or the call
// fails.
int CallMethodMethod(lua_State* L) {
    const int argCount = lua_gettop(L);
    // The arguments are copied below, and a C function is assured just LUA_MINSTACK free slots.
    if (!lua_checkstack(L, argCount + 4)) return 0;
    PushParentField(L, 2, 3);
    if (!lua_isfunction(L, -1)) return 0;
    // The height below the function, from which the results are counted after the call.
    const int base = lua_gettop(L) - 1;
    lua_pushvalue(L, 1);
    for (int i = 4; i <= argCount; ++i) lua_pushvalue(L, i);
    // Self replaces the two names: with 5 arguments in all, self and arguments 4 and 5 are passed,
    // which is 5 - 2 = 3.
    if (!lua::SafeCall(L, argCount > 3 ? argCount - 2 : 1, LUA_MULTRET)) return 0;
    return lua_gettop(L) - base;
}

// --- Registry tables ---

// Leaves the registry table under the name on the stack, first storing a new
// empty one there when there is none: 1 when it did.
int PushRegistryTable(lua_State* L, const char* name) {
    lua_getfield(L, LUA_REGISTRYINDEX, name);
    if (lua_istable(L, -1)) return 0;
    lua_pop(L, 1);
    lua_newtable(L);
    // A second reference, because lua_setfield pops one and the caller needs the table left on the
    // stack.
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, name);
    return 1;
}

// Gives an empty class table (made by "Make" or by a metatable request) the
// fields of a fresh one.
void FillClassTable(lua_State* L, int classIndex, const char* className) {
    static const LuaMethodEntry generic[] = {{"_Release", &ReleaseMethod},
                                             {"_IsValid", &IsValidMethod},
                                             {"_GetField", &GetFieldMethod},
                                             {"_CallMethod", &CallMethodMethod}};
    // The string-keyed stores below pop their value and find the class by classIndex, which
    // therefore has to be absolute.
    lua_newtable(L);
    lua_setfield(L, classIndex, "__parents");
    lua_newtable(L);
    for (const LuaMethodEntry& method : generic) {
        lua_pushcfunction(L, method.function);
        lua_setfield(L, -2, method.name.c_str());
    }
    lua_pushstring(L, className);
    lua_setfield(L, -2, "__type");
    lua_setfield(L, classIndex, "__index");
}

// The class table with its "__index" and "__parents", at three consecutive
// stack slots starting at the returned index.
int PushClassTableParts(lua_State* L, const char* className) {
    // Callers address the parts as classIndex, classIndex + 1 for "__index" and classIndex + 2 for
    // "__parents".
    lua::GetClassTable(L, className);
    const int classIndex = lua_gettop(L);
    lua_getfield(L, classIndex, "__index");
    lua_getfield(L, classIndex, "__parents");
    // Filling the existing table in place, instead of replacing it, keeps references to it valid.
    // If just one part is missing, both are made anew.
    if (!lua_istable(L, -1) || !lua_istable(L, -2)) {
        lua_pop(L, 2);
        FillClassTable(L, classIndex, className);
        lua_getfield(L, classIndex, "__index");
        lua_getfield(L, classIndex, "__parents");
    }
    return classIndex;
}

// Copies the parent's methods and ancestors into the class and enters the
// parent among the ancestors; with copyConstructor, a native constructor of
// the parent is bound to the class's name. Nothing when the parent has no
// class table.
void InheritFrom(lua_State* L, int classIndex, const char* className, const char* parentName,
                 bool copyConstructor) {
    // Inheritance is a copy made now: methods added to the parent later do not reach this class.
    // Copied entries overwrite those of the same name, so with several parents the later one wins,
    // and a class's own methods must be added afterwards. Copying the parent's "__parents" makes
    // grandparents directly reachable by name.
    const int indexIndex = classIndex + 1;
    const int parentsIndex = classIndex + 2;
    lua_getfield(L, LUA_REGISTRYINDEX, parentName);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int parent = lua_gettop(L);
    lua_getfield(L, parent, "__index");
    if (lua_istable(L, -1)) lua::CopyTable(L, indexIndex, lua_gettop(L));
    lua_getfield(L, parent, "__parents");
    if (lua_istable(L, -1)) lua::CopyTable(L, parentsIndex, lua_gettop(L));
    lua_getfield(L, parent, "__constructor");
    if (copyConstructor && lua_iscfunction(L, -1)) {
        lua_pushstring(L, className);
        // The class name travels as the closure's one upvalue. lua_tocfunction returns the bare C
        // function without upvalues, so a grandchild's constructor carries the grandchild's name
        // and not the one bound for its parent.
        lua_pushcclosure(L, lua_tocfunction(L, -2), 1);
        lua_setfield(L, classIndex, "__constructor");
    }
    // Leaves the parent's table on top as the value for the store that follows, which pops it and
    // restores the stack.
    lua_settop(L, parent);
    lua_setfield(L, parentsIndex, parentName);
}

// --- Global functions ---

int BuildType(lua_State* L) {
    if (!lua_istable(L, 1)) return lua::PushBool(L, false);
    // Drops surplus arguments so that "_type" lands in slot 2. The name stays in that slot, which
    // keeps the className pointer valid for the rest of the function.
    lua_settop(L, 1);
    lua_getfield(L, 1, "_type");
    if (lua_type(L, 2) != LUA_TSTRING) return lua::PushBool(L, false);
    const char* className = lua_tostring(L, 2);
    const int classIndex = PushClassTableParts(L, className);
    lua_getfield(L, 1, "_parents");
    const int parents = lua_gettop(L);
    if (lua_istable(L, parents)) {
        const int count = static_cast<int>(lua_objlen(L, parents));
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, parents, i);
            // InheritFrom leaves the stack as it found it, so the pop below removes the parent's
            // name. Entries that are not strings are skipped.
            if (lua_type(L, -1) == LUA_TSTRING) InheritFrom(L, classIndex, className, lua_tostring(L, -1), true);
            lua_pop(L, 1);
        }
    }
    lua_getfield(L, 1, "_fields");
    // Copied after the parents, so the class's own fields override inherited ones.
    if (lua_istable(L, -1)) lua::CopyTable(L, classIndex + 1, lua_gettop(L));
    return lua::PushBool(L, true);
}

int Make(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    // An unknown name gets an empty registry table, which a later registration fills in place. The
    // constructor is returned to the script, not called.
    PushRegistryTable(L, lua_tostring(L, 1));
    lua_getfield(L, -1, "__constructor");
    return lua_iscfunction(L, -1) ? 1 : 0;
}

// The serial number of the next guard; one counter for the whole process.
lua_Number g_nextGuardSerial = 1;

// Finaliser of a guard: runs the guarded table's "__gc" with the table.
int RunGuard(lua_State* L) {
    // With the userdata in slot 1, the pushes give its metatable in slot 2, the guarded table in
    // 3, that table's metatable in 4 and "__gc" in 5. Index -3 below is therefore the guarded
    // table.
    if (!lua_getmetatable(L, 1)) return 0;
    lua_getfield(L, -1, "__table");
    if (!lua_istable(L, -1) || !lua_getmetatable(L, -1)) return 0;
    lua_getfield(L, -1, "__gc");
    if (!lua_isfunction(L, -1)) return 0;
    lua_pushvalue(L, -3);
    lua::SafeCall(L, 1, 0);
    return 0;
}

// The Lua with this API runs "__gc" for userdata but not for tables, so a small userdata stored
// inside the table stands in for it. When the table becomes garbage the guard does too, and its
// finaliser calls the table's own "__gc".
int GCGuard(lua_State* L) {
    if (!lua_istable(L, 1)) return 0;
    const lua_Number serial = g_nextGuardSerial++;
    auto* memory = static_cast<lua_Number*>(lua_newuserdata(L, sizeof(lua_Number)));
    *memory = serial;
    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, &RunGuard);
    lua_setfield(L, -2, "__gc");
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_pushvalue(L, 1);
    lua_setfield(L, -2, "__table");
    lua_setmetatable(L, -2);
    lua_pushnumber(L, serial);
    // lua_rawset takes the value from the top, so the guard is the key and the serial the value.
    // Guarding a table twice adds two entries, and its "__gc" is then run for each guard.
    lua_rawset(L, 1);
    return 0;
}

int GetRegistryInfo(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING || lua_objlen(L, 1) == 0) return 0;
    lua_pushvalue(L, 1);
    lua_rawget(L, LUA_REGISTRYINDEX);
    return 1;
}

}  // namespace

LuaClassInfo::LuaClassInfo(const char*& nameSlot, const char* className, lua_State* L)
    : m_className(className), m_state(L) {
    // The slot keeps the pointer itself, so the name must live as long as the slot is read; a
    // string literal does.
    nameSlot = className;
}

void RegisterLuaClass(const LuaClassInfo& info) {
    lua_State* L = info.GetState();
    if (!L) return;
    const int top = lua_gettop(L);
    const int classIndex = PushClassTableParts(L, info.GetClassName());
    // Parents come first so that the class's own methods, stored next, replace inherited ones.
    // Parents must already be registered, since one without a class table is skipped. Native
    // constructors are not inherited here, unlike in BuildType.
    for (const AString& parent : info.GetParents()) {
        InheritFrom(L, classIndex, info.GetClassName(), parent.c_str(), false);
    }
    for (const LuaMethodEntry& method : info.GetMethods()) {
        lua_pushcfunction(L, method.function);
        lua_setfield(L, classIndex + 1, method.name.c_str());
    }
    if (info.GetConstructor()) {
        lua_pushcfunction(L, info.GetConstructor());
        lua_setfield(L, classIndex, "__constructor");
    }
    lua_settop(L, top);
}

int LuaSetClassMetatable(lua_State* L, int index, const char* className) {
    // Made absolute before the class table is pushed, which would shift a negative index.
    index = lua::AbsIndex(L, index);
    if (!lua_istable(L, index)) return 0;
    // For a name with no class table yet, an empty one is entered and the object gets no
    // metatable, so the class should be registered beforehand.
    if (PushRegistryTable(L, className)) {
        lua_pop(L, 1);
        return 0;
    }
    lua_setmetatable(L, index);
    return 1;
}

namespace lua {

void InstallBinding(lua_State* L) {
    lua_newtable(L);
    // Weak values: an entry in this table does not keep its value from being collected.
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    SetRegistrySlot(L, RegistrySlot::WeakValues);

    // Handles are recognised by the identity of this metatable. Installing again in the same state
    // would make a new one, and handles attached before would no longer be accepted, not even by
    // their own finaliser.
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &ReleaseWeakHandle);
    lua_setfield(L, -2, "__gc");
    SetRegistrySlot(L, RegistrySlot::WeakHandleMeta);

    RegisterFunction(L, "BuildType", &BuildType);
    RegisterFunction(L, "Make", &Make);
    RegisterFunction(L, "GCGuard", &GCGuard);
    RegisterFunction(L, "GetRegistryInfo", &GetRegistryInfo);
}

void CreateClassTable(lua_State* L, const char* className) {
    lua_newtable(L);
    // Enters a filled table under the name, replacing what was there, and leaves it on the stack.
    FillClassTable(L, lua_gettop(L), className);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, className);
}

int GetClassTable(lua_State* L, const char* className) {
    // The class table ends on the stack either way; the result is 1 when it had to be created.
    lua_getfield(L, LUA_REGISTRYINDEX, className);
    if (lua_istable(L, -1)) return 0;
    lua_pop(L, 1);
    CreateClassTable(L, className);
    return 1;
}

void CopyTable(lua_State* L, int destination, int source) {
    destination = AbsIndex(L, destination);
    source = AbsIndex(L, source);
    lua_pushnil(L);
    while (lua_next(L, source)) {
        // lua_next leaves key, value. Copying the key and moving it below the value gives key,
        // key, value; the store takes the upper two and leaves the key that the next lua_next
        // needs.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, destination);
    }
}

// Stores the value on top of the stack under a dotted path and pops it, whether or not that
// succeeds. For "ui.Button.Show" it finds or makes "ui", then "Button" inside it, and stores the
// value as "Show".
int SetDottedField(lua_State* L, int tableIndex, const char* dottedName) {
    tableIndex = AbsIndex(L, tableIndex);
    const int value = lua_gettop(L);
    lua_pushvalue(L, tableIndex);
    // This slot holds the table the walk has reached; each step replaces it with the next one.
    const int current = value + 1;
    std::string_view rest(dottedName ? dottedName : "");
    int stored = 0;
    for (;;) {
        const size_t dot = rest.find('.');
        const std::string_view key = rest.substr(0, dot);
        lua_pushlstring(L, key.data(), key.size());
        if (dot == std::string_view::npos) {
            lua_pushvalue(L, value);
            lua_rawset(L, current);
            stored = 1;
            break;
        }
        lua_rawget(L, current);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, key.data(), key.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, current);
        } else if (!lua_istable(L, -1)) {
            // An existing value that is not a table is left alone and the result is 0. No table
            // has been created by then, because below a newly made one the lookups find nil.
            break;
        }
        lua_replace(L, current);
        rest.remove_prefix(dot + 1);
    }
    lua_settop(L, value - 1);
    return stored;
}

int RegisterFunction(lua_State* L, const char* dottedName, lua_CFunction function) {
    lua_pushcfunction(L, function);
    return SetDottedField(L, LUA_GLOBALSINDEX, dottedName);
}

LuaObjectBase* GetLuaObjectBase(lua_State* L, int index) {
    index = AbsIndex(L, index);
    if (!lua_istable(L, index)) return nullptr;
    lua_pushlightuserdata(L, nullptr);
    // Not a raw lookup, so a table that reaches an object's table through "__index" resolves to
    // the same object. The result is null once the object has been deleted.
    lua_gettable(L, index);
    WeakHandle* handle = ToWeakHandle(L, -1);
    LuaObjectBase* object = handle ? handle->Get() : nullptr;
    lua_pop(L, 1);
    return object;
}

int AttachObject(lua_State* L, LuaObjectBase* object, int index, const char* className) {
    index = AbsIndex(L, index);
    if (!lua_istable(L, index)) return 0;
    lua_pushlightuserdata(L, nullptr);
    // Constructed in memory owned by Lua. The metatable set next carries the finaliser that
    // releases the handle.
    new (lua_newuserdata(L, sizeof(WeakHandle))) WeakHandle(object);
    PushRegistrySlot(L, RegistrySlot::WeakHandleMeta);
    lua_setmetatable(L, -2);
    // The key is a null light userdata, which cannot clash with a field name; the raw store passes
    // by a "__newindex".
    lua_rawset(L, index);
    LuaSetClassMetatable(L, index, className);
    // Connected last, when the table already holds its handle and, if the class is registered, its
    // metatable.
    object->ConnectTableFromStack(L, index);
    return 0;
}

int PushObject(lua_State* L, LuaObjectBase* object, const char* className) {
    lua_newtable(L);
    AttachObject(L, object, -1, className);
    return 1;
}

}  // namespace lua
}  // namespace TarnEngine
