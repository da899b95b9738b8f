#pragma once
// The link between a native object and its Lua object table. The table
// carries the class's methods through its metatable and holds only a weak
// handle to the object (a full userdata under the key light userdata NULL);
// the object refers to its table through a strong or weak reference.
//
// A Lua-visible class derives from LuaSubclass (the object keeps its table
// alive) and describes its Lua class in a registration callback:
//
//     class Panel : public LuaSubclass {
//         TARN_DECLARE_CLASS(Panel)
//         TARN_DECLARE_LUA_CLASS(Panel)
//     public:
//         void SetAlpha(float alpha);
//         static void RegisterLua();
//     };
//
//     TARN_IMPLEMENT_INSTANCE_CLASS(Panel, LuaSubclass, u"Panel", &Panel::RegisterLua)
//     TARN_IMPLEMENT_LUA_CLASS(Panel)
//     void Panel::RegisterLua() {
//         LuaClassInfo info(LuaClassName(), "Panel", lua::EngineState());
//         info.AddParent(LuaSubclass::LuaClassName());
//         info.AddMethod("SetAlpha", &lua::MethodThunk<&Panel::SetAlpha>);
//         info.SetConstructor(&lua::ConstructorThunk<Panel>);
//         RegisterLuaClass(info);
//     }

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <typeinfo>

#include "engine/core/base/RObject.h"
#include "engine/core/lua/LuaArgs.h"
#include "engine/core/lua/LuaClass.h"
#include "engine/core/lua/LuaRef.h"
#include "engine/core/time/Timers.h"

// The Lua side of a class: the text holding its Lua class name, which reads
// "name_empty" until the class registers its Lua class.
#define TARN_DECLARE_LUA_CLASS(X)                  \
public:                                            \
    static const char*& LuaClassName();            \
    const char* GetLuaClassName() const override { return LuaClassName(); }

#define TARN_IMPLEMENT_LUA_CLASS(X)                 \
    const char*& X::LuaClassName() {                \
        static const char* name = "name_empty";     \
        return name;                                \
    }

namespace TarnEngine {

// The object's side of the link.
class LuaObjectBase : public Referenced {
public:
    ~LuaObjectBase() override = default;

    // Refers to the table at the index from now on, then runs its "OnTableConnect".
    virtual void ConnectTableFromStack(lua_State* L, int index) = 0;
    // Runs the table's "OnTableDisconnect" while it can still be pushed, then
    // lets go of it (the registry entry goes with the last holder).
    virtual void DisconnectTable() = 0;
    virtual bool HasTable() const = 0;
    // Pushes the table: false with nothing pushed when there is none.
    virtual bool PushTable() const = 0;
    // Asked when Lua lets go of the table. An object that keeps its table
    // alive answers false; one whose table Lua owns is deleted when no strong
    // handle holds it, and answers whether it was.
    virtual bool ReleaseFromLua() = 0;
};

template <class T>
class LuaObjectBaseImpl : public LuaObjectBase {
public:
    using Table = T;

    LuaObjectBaseImpl() = default;
    LuaObjectBaseImpl(const LuaObjectBaseImpl&) = delete;
    LuaObjectBaseImpl& operator=(const LuaObjectBaseImpl&) = delete;
    ~LuaObjectBaseImpl() override {
        // Handlers that run from here must not delete the object a second time.
        m_dying = true;
        DisconnectTable();
    }

    // Takes the reference (a weak one gets its own holder), then runs "OnTableConnect".
    void ConnectTable(T table) {
        m_table = std::move(table);
        m_table.CallMethod("OnTableConnect");
    }
    void ConnectTableFromStack(lua_State* L, int index) override {
        m_table.SetFromStack(L, index);
        m_table.CallMethod("OnTableConnect");
    }
    void DisconnectTable() override {
        if (!m_table.HasHolder()) return;
        // The handler may delete the object.
        WeakRef<LuaObjectBase> self(this);
        m_table.CallMethod("OnTableDisconnect");
        if (self.Get()) m_table.Reset();
    }
    bool HasTable() const override { return m_table.HasHolder(); }
    bool PushTable() const override { return m_table.PushTable(); }
    bool ReleaseFromLua() override {
        if constexpr (T::Kind() == _LuaStrongRef::Kind) {
            return false;
        } else {
            return !m_dying && ReleaseIfUnused();
        }
    }

    const T& GetLuaTable() const { return m_table; }

private:
    T m_table;
    bool m_dying = false;
};

using LuaStrongObject = LuaObjectBaseImpl<LuaStrongTable>;
using LuaWeakObject = LuaObjectBaseImpl<LuaWeakTable>;

namespace lua {

// The live object behind the object table at the index (an ordinary read of
// the table, so tables that inherit from an object table through "__index"
// find its object); null for anything else.
LuaObjectBase* GetLuaObjectBase(lua_State* L, int index);

// A new object table for the object, of the named Lua class; left on the stack.
int PushObject(lua_State* L, LuaObjectBase* object, const char* className);
// Turns the table at the index into the object's table; nothing when the
// value is no table. The stack is left as it was.
int AttachObject(lua_State* L, LuaObjectBase* object, int index, const char* className);

}  // namespace lua

// The object behind the object table at the index, when it is alive and a T.
template <class T>
WeakRef<T> GetLuaObject(lua_State* L, int index) {
    return WeakRef<T>(dynamic_cast<T*>(lua::GetLuaObjectBase(L, index)));
}

// A Lua-visible object's timers: each tick calls its table's "OnTimer" (self, id).
template <class T>
class LuaTimer : public Timer2 {
public:
    explicit LuaTimer(T* owner) : m_owner(owner) {}
    void OnTimer(int32_t id) override { m_owner->GetLuaTable().CallMethod("OnTimer", id); }

private:
    T* m_owner;
};

// Base of every Lua-visible class; see LuaSubclass and LuaBaseClass below.
template <class T>
class LuaBaseSubclass : public RObject, public T {
public:
    LuaBaseSubclass() : m_luaTimer(this) {}
    // The timers go first, then the table is disconnected.
    ~LuaBaseSubclass() override = default;

    static RClass* StaticClass();
    static RObject* Create() { return nullptr; }
    RClass* GetClass() const override { return StaticClass(); }

    static const char*& LuaClassName() {
        static const char* name = "name_empty";
        return name;
    }
    // The Lua class of the object's table when none is asked for.
    virtual const char* GetLuaClassName() const { return LuaClassName(); }

    // Builds a new object table (of the object's own Lua class when className
    // is null); false when the object has a table or there is no Lua state.
    virtual bool CreateLuaTable(const char* className);
    // Makes the existing table the object's table; false when it cannot be pushed.
    virtual bool AttachLuaTable(const LuaStrongTable& table, const char* className);

    // Starts (or restarts) the timer with the id; see Timer2::SetTimer.
    void SetTimer(int32_t id, float seconds, bool repeat, int32_t channel) {
        m_luaTimer.SetTimer(id, seconds, repeat, channel);
    }
    void RemoveTimer(int32_t id) { m_luaTimer.RemoveTimer(id); }

    // Registers "LuaSubclass" or "LuaBaseClass" in the engine's Lua state.
    static void RegisterLua();

private:
    LuaTimer<LuaBaseSubclass> m_luaTimer;
};

// The object keeps its table alive; every engine and game class Lua sees derives from it.
using LuaSubclass = LuaBaseSubclass<LuaStrongObject>;
// Lua owns the table: when it is collected, the object is deleted unless a
// strong handle holds it. Only objects scripts create as "LuaBaseClass" are so.
using LuaBaseClass = LuaBaseSubclass<LuaWeakObject>;

extern template class LuaBaseSubclass<LuaStrongObject>;
extern template class LuaBaseSubclass<LuaWeakObject>;

namespace lua {

template <class>
struct MethodTraits;
template <class X, class R, class... A>
struct MethodTraits<R (X::*)(A...)> {
    using Class = X;
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
};
template <class X, class R, class... A>
struct MethodTraits<R (X::*)(A...) const> : MethodTraits<R (X::*)(A...)> {};

// The Lua method over a native method: finds self, reads the arguments from
// position 2 on, and calls the method only when self is alive and every
// argument fits; otherwise nothing happens and nothing is returned.
template <auto Method>
int MethodThunk(lua_State* L) {
    using Traits = MethodTraits<decltype(Method)>;
    auto* object = GetLuaObject<typename Traits::Class>(L, 1).Get();
    typename Traits::Args args{};
    const bool read = std::apply(
        [L](auto&... arg) {
            int index = 2;
            return (GetArg(L, arg, index++) && ...);
        },
        args);
    if (!object || !read) return 0;
    const auto call = [object](auto&... arg) { return (object->*Method)(arg...); };
    if constexpr (std::is_void_v<typename Traits::Result>) {
        std::apply(call, args);
        return 0;
    } else {
        return PushResult(L, std::apply(call, args));
    }
}

// The Lua constructor of class X: a new X with the object table of the
// class named by the closure's first upvalue (a script class built on X), or
// of X's own Lua class. Lua alone refers to the new object.
template <class X>
int ConstructorThunk(lua_State* L) {
    const char* className = lua_tostring(L, lua_upvalueindex(1));
    X* object = new X;
    return PushObject(L, object, className ? className : object->GetLuaClassName());
}

}  // namespace lua

// Registers X's Lua class under the name with one parent class, a constructor
// and no methods of its own.
template <class X>
void RegisterPlainLuaClass(const char* name, const char* parent) {
    LuaClassInfo info(X::LuaClassName(), name, lua::EngineState());
    info.AddParent(parent);
    info.SetConstructor(&lua::ConstructorThunk<X>);
    RegisterLuaClass(info);
}

template <class T>
RClass* LuaBaseSubclass<T>::StaticClass() {
    static RClass* record = nullptr;
    if (!record) {
        RClass::Enter(record, new RInstanceClass(&typeid(LuaBaseSubclass), &RegisterLua, u"LuaBaseSubclass"),
                      "LuaBaseSubclass<LuaObjectType>", RObject::StaticClass(), &Create);
    }
    return record;
}

template <class T>
bool LuaBaseSubclass<T>::CreateLuaTable(const char* className) {
    lua_State* L = lua::EngineState();
    if (this->HasTable() || !L) return false;
    lua::PushObject(L, this, className ? className : GetLuaClassName());
    lua_pop(L, 1);
    return true;
}

template <class T>
bool LuaBaseSubclass<T>::AttachLuaTable(const LuaStrongTable& table, const char* className) {
    lua_State* L = table.GetState();
    if (!table.PushTable()) return false;
    lua::AttachObject(L, this, -1, className ? className : GetLuaClassName());
    lua_pop(L, 1);
    return true;
}

template <class T>
void LuaBaseSubclass<T>::RegisterLua() {
    constexpr bool strong = T::Table::Kind() == _LuaStrongRef::Kind;
    LuaClassInfo info(LuaClassName(), strong ? "LuaSubclass" : "LuaBaseClass", lua::EngineState());
    info.AddMethod("SetTimer", &lua::MethodThunk<&LuaBaseSubclass::SetTimer>);
    info.AddMethod("RemoveTimer", &lua::MethodThunk<&LuaBaseSubclass::RemoveTimer>);
    info.SetConstructor(&lua::ConstructorThunk<LuaBaseSubclass>);
    RegisterLuaClass(info);
}

}  // namespace TarnEngine
