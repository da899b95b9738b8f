#pragma once
// Class tables: one registry table per Lua class name, which is also the
// metatable of every object table of that class. "__index" holds the generic
// object methods, the methods copied from every ancestor and the class's own
// methods; "__parents" maps each ancestor's name to its class table;
// "__constructor" optionally creates a new object of the class.

#include <vector>

#include <lua.hpp>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

// Method name and C function of one Lua method.
struct LuaMethodEntry {
    AString name;
    lua_CFunction function;
};

// What a class's registration callback tells about its Lua class.
class LuaClassInfo {
public:
    // Sets the class's static Lua name (nameSlot) to className: from then on
    // the class's object tables and its children use that name.
    LuaClassInfo(const char*& nameSlot, const char* className, lua_State* L);

    void AddParent(const char* parentName) { m_parents.emplace_back(parentName ? parentName : ""); }
    void AddMethod(const char* name, lua_CFunction function) { m_methods.push_back({name, function}); }
    // Lets scripts create objects of the class; null for none.
    void SetConstructor(lua_CFunction constructor) { m_constructor = constructor; }

    const char* GetClassName() const { return m_className; }
    lua_State* GetState() const { return m_state; }
    const std::vector<AString>& GetParents() const { return m_parents; }
    const std::vector<LuaMethodEntry>& GetMethods() const { return m_methods; }
    lua_CFunction GetConstructor() const { return m_constructor; }

private:
    const char* m_className;
    lua_State* m_state;
    std::vector<AString> m_parents;
    std::vector<LuaMethodEntry> m_methods;
    lua_CFunction m_constructor = nullptr;
};

// Builds the class table from the record: the parents' methods and
// ancestors first (parents without a class table are skipped), then the
// class's own methods, which override inherited ones, then the constructor.
// Nothing without a state.
void RegisterLuaClass(const LuaClassInfo& info);

// Sets the class table of className as the metatable of the table at the
// index: 1 when it did. 0 when the value is no table or the class table did
// not exist yet (an empty one is left in the registry).
int LuaSetClassMetatable(lua_State* L, int index, const char* className);

namespace lua {

// Puts the binding's registry objects and global functions into a new state.
void InstallBinding(lua_State* L);

// A fresh class table in the registry under the name, holding the generic
// methods and "__type"; left on the stack.
void CreateClassTable(lua_State* L, const char* className);
// Leaves the class table of the name on the stack, creating it first when
// needed: 1 when it was created.
int GetClassTable(lua_State* L, const char* className);
// Raw-sets every entry of the source table into the destination table.
void CopyTable(lua_State* L, int destination, int source);
// Pops the value on top and stores it in the table at the index under a
// dotted path ("a.b.c"), creating missing intermediate tables. Returns 0 and
// stores nothing when an element on the way is not a table.
int SetDottedField(lua_State* L, int tableIndex, const char* dottedName);
// Stores the function under a dotted name in the globals.
int RegisterFunction(lua_State* L, const char* dottedName, lua_CFunction function);

}  // namespace lua
}  // namespace TarnEngine
