#pragma once
// References from native code to Lua values. A holder keys its value by its
// own address, in the registry (strong) or in the state's weak-value table
// (weak); the entry goes with the holder. A holder made without a Lua state,
// or one that outlives its state, holds and pushes nothing.

#include <cstdint>
#include <utility>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"
#include "engine/core/lua/LuaState.h"

namespace TarnEngine {

// Registry entry: the value stays alive while the holder exists.
struct _LuaStrongRef {
    static constexpr int Kind = 1;
    static void Push(lua_State* L, const void* key);
    static void Set(lua_State* L, int index, const void* key);
    static void Clear(lua_State* L, const void* key);
};

// Entry of the weak-value table: the value may be collected meanwhile.
struct _LuaWeakRef {
    static constexpr int Kind = 2;
    static void Push(lua_State* L, const void* key);
    static void Set(lua_State* L, int index, const void* key);
    static void Clear(lua_State* L, const void* key);
};

template <class R>
class ReferenceHolder : public Referenced {
public:
    // Stores the value at the index when the state is one the binding opened.
    ReferenceHolder(lua_State* L, int index) {
        LuaStateLink* link = L ? LuaStateLink::Find(L) : nullptr;
        if (!link) return;
        m_link = link;
        R::Set(L, index, this);
    }
    ~ReferenceHolder() override {
        if (lua_State* L = GetState()) R::Clear(L, this);
    }
    ReferenceHolder(const ReferenceHolder&) = delete;
    ReferenceHolder& operator=(const ReferenceHolder&) = delete;

    // 1 after pushing the value; 0 with nothing pushed when the state is gone.
    int Push() const {
        lua_State* L = GetState();
        if (!L) return 0;
        R::Push(L, this);
        return 1;
    }
    lua_State* GetState() const {
        LuaStateLink* link = m_link.Get();
        return link ? link->GetState() : nullptr;
    }

private:
    WeakRef<LuaStateLink> m_link;
};

// One optional reference to a Lua value.
template <class R>
class LuaRefBase {
public:
    using Policy = R;

    // Refers to the value at the index from now on, letting go of the previous one.
    void SetFromStack(lua_State* L, int index) { m_holder = new ReferenceHolder<R>(L, index); }
    void Reset() { m_holder.Release(); }
    bool HasHolder() const { return bool(m_holder); }
    // 1 after pushing the value; 0 with nothing pushed.
    int Push() const { return m_holder ? m_holder->Push() : 0; }
    // The state the value lives in; null when there is none (any more).
    lua_State* GetState() const { return m_holder ? m_holder->GetState() : nullptr; }

protected:
    Ref<ReferenceHolder<R>> m_holder;
};

// A reference to one Lua table, with calls into the table's handlers. Copies
// of a strong reference share its holder; a copy of a weak reference gets a
// holder of its own for the same table.
template <class Base>
class LuaTableBase : public Base {
public:
    using Policy = typename Base::Policy;

    LuaTableBase() = default;
    LuaTableBase(const LuaTableBase& other) : Base() { CopyFrom(other); }
    LuaTableBase(LuaTableBase&& other) noexcept = default;
    LuaTableBase& operator=(const LuaTableBase& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    LuaTableBase& operator=(LuaTableBase&& other) noexcept = default;
    virtual ~LuaTableBase() = default;

    // 1 for a strong reference, 2 for a weak one.
    static constexpr int Kind() { return Policy::Kind; }

    // Pushes the table and returns true; false with nothing pushed when there
    // is none (any more).
    bool PushTable() const {
        lua_State* L = this->GetState();
        if (!L || !this->Push()) return false;
        if (lua_istable(L, -1)) return true;
        lua_pop(L, 1);
        return false;
    }

    // Refers to the value at the index when it is a table; false and no change otherwise.
    bool ReadFromStack(lua_State* L, int index) {
        if (!lua_istable(L, index)) return false;
        this->SetFromStack(L, index);
        return true;
    }

    // Leaves the handler and the table above it, ready for a call with the
    // table as self; false with nothing pushed when the handler is missing.
    bool PushMethod(const char* name) const;

    // Calls the table's handler with self (and the extra argument); false
    // when the handler is missing or failed. The handler may destroy this
    // reference's owner: nothing of it is touched once the handler runs.
    bool CallMethod(const char* name) const { return Call(name, [](lua_State*) { return 0; }); }
    bool CallMethod(const char* name, int32_t value) const {
        return Call(name, [value](lua_State* L) {
            lua_pushinteger(L, value);
            return 1;
        });
    }
    bool CallMethod(const char* name, float value) const {
        return Call(name, [value](lua_State* L) {
            lua_pushnumber(L, value);
            return 1;
        });
    }
    // The text goes to Lua as it stands (callers convert to UTF-8).
    bool CallMethod(const char* name, const AString& text) const {
        return Call(name, [&text](lua_State* L) {
            lua_pushlstring(L, text.data(), text.size());
            return 1;
        });
    }
    // The other table is the second argument when it can be pushed.
    template <class Other>
    bool CallMethodWithTable(const char* name, const Other& other) const {
        return Call(name, [&other](lua_State*) { return other.PushTable() ? 1 : 0; });
    }

private:
    void CopyFrom(const LuaTableBase& other) {
        if constexpr (Kind() == _LuaWeakRef::Kind) {
            lua_State* L = other.GetState();
            if (!other.Push()) {
                this->Reset();
                return;
            }
            this->SetFromStack(L, -1);
            lua_pop(L, 1);
        } else {
            this->m_holder = other.m_holder;
        }
    }

    template <class PushArgs>
    bool Call(const char* name, PushArgs pushArgs) const {
        lua_State* L = this->GetState();
        if (!L || !PushMethod(name)) return false;
        return lua::SafeCall(L, 1 + pushArgs(L), 0);
    }
};

namespace lua {
// Reads table[name] from the table at the index through an ordinary (and
// protected) read, so class methods are found through "__index"; pushes the
// result, or nil when the read raised an error.
void GetFieldProtected(lua_State* L, int index, const char* name);
}  // namespace lua

template <class Base>
bool LuaTableBase<Base>::PushMethod(const char* name) const {
    lua_State* L = this->GetState();
    if (!L || !lua_checkstack(L, 4) || !PushTable()) return false;
    lua::GetFieldProtected(L, -1, name);
    if (lua_isfunction(L, -1)) {
        lua_insert(L, -2);
        return true;
    }
    lua_pop(L, 2);
    return false;
}

using LuaStrongTable = LuaTableBase<LuaRefBase<_LuaStrongRef>>;
using LuaWeakTable = LuaTableBase<LuaRefBase<_LuaWeakRef>>;

}  // namespace TarnEngine
