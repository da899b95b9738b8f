#pragma once
// The engine's own run-time class system. Every class that is created by name
// (from data files or Lua) or tested for its kind at run time derives from
// RObject and owns one class record, built on first use and entered into a
// process-wide registry under its name.
//
// A class registers itself with one line in its body and one in its .cpp:
//
//     class Instance_Movie : public Instance_Base {
//         TARN_DECLARE_CLASS(Instance_Movie)
//         ...
//     };
//     TARN_IMPLEMENT_INSTANCE_CLASS(Instance_Movie, Instance_Base, u"Movie", &RegisterMovieLua)
//
// The implement line also registers the class from a static initialiser, so
// every class is in the registry before main; the registry itself is built on
// first use, so the order in which files initialise does not matter.

#include <cstddef>
#include <new>
#include <typeinfo>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

class RObject;
class RClass;

// Makes a new object of a class; null for classes that cannot be created.
using RCreateFn = RObject* (*)();
// Registers a class's Lua class table in the current Lua state.
using LuaRegisterFn = void (*)();

// Declares the record accessors of X; put it first in the class body (it
// leaves the access public).
#define TARN_DECLARE_CLASS(X)                           \
public:                                                 \
    static ::TarnEngine::RClass* StaticClass();         \
    static ::TarnEngine::RObject* Create();             \
    ::TarnEngine::RClass* GetClass() const override;

// A class whose objects can be created by name.
#define TARN_IMPLEMENT_CLASS(X, Parent)                                   \
    ::TarnEngine::RObject* X::Create() { return new (std::nothrow) X; }   \
    TARN_DEFINE_CLASS_RECORD_(X, ::TarnEngine::RClass::Enter(             \
        record, new ::TarnEngine::RClass, #X, Parent::StaticClass(), &X::Create))

// A class that can be tested for but never created by name.
#define TARN_IMPLEMENT_ABSTRACT_CLASS(X, Parent)                          \
    ::TarnEngine::RObject* X::Create() { return nullptr; }                \
    TARN_DEFINE_CLASS_RECORD_(X, ::TarnEngine::RClass::Enter(             \
        record, new ::TarnEngine::RClass, #X, Parent::StaticClass(), &X::Create))

// A class created by name and visible to Lua: displayName is the short wide
// name shown in inspection output, luaRegister registers its Lua class (or null).
#define TARN_IMPLEMENT_INSTANCE_CLASS(X, Parent, displayName, luaRegister) \
    ::TarnEngine::RObject* X::Create() { return new (std::nothrow) X; }    \
    TARN_DEFINE_INSTANCE_RECORD_(X, Parent, displayName, luaRegister)

// A Lua-visible class that cannot be created by name.
#define TARN_IMPLEMENT_ABSTRACT_INSTANCE_CLASS(X, Parent, displayName, luaRegister) \
    ::TarnEngine::RObject* X::Create() { return nullptr; }                          \
    TARN_DEFINE_INSTANCE_RECORD_(X, Parent, displayName, luaRegister)

#define TARN_DEFINE_INSTANCE_RECORD_(X, Parent, displayName, luaRegister)                  \
    TARN_DEFINE_CLASS_RECORD_(X, ::TarnEngine::RClass::Enter(                              \
        record, new ::TarnEngine::RInstanceClass(&typeid(X), luaRegister, displayName), \
        #X, Parent::StaticClass(), &X::Create))

// The registration flag is named by __COUNTER__, not __LINE__: the unity build
// compiles several source files as one, where two records may share a line number.
#define TARN_DEFINE_CLASS_RECORD_(X, enter)                                        \
    ::TarnEngine::RClass* X::StaticClass() {                                       \
        static ::TarnEngine::RClass* record = nullptr;                             \
        if (!record) enter;                                                        \
        return record;                                                             \
    }                                                                              \
    ::TarnEngine::RClass* X::GetClass() const { return StaticClass(); }            \
    namespace {                                                                    \
    [[maybe_unused]] const bool TARN_CONCAT_(tarnClassRegistered_, __COUNTER__) =  \
        ::TarnEngine::RClass::RegisterAtStartup(&X::StaticClass);                  \
    }

#define TARN_CONCAT_(a, b) TARN_CONCAT_INNER_(a, b)
#define TARN_CONCAT_INNER_(a, b) a##b

// Root of the run-time class system.
class RObject {
public:
    virtual ~RObject() = default;

    // The record of the object's class.
    virtual RClass* GetClass() const;
    // True when the object's class is cls or derives from it; false for null.
    bool IsKindOf(const RClass* cls) const;
    // Deletes the object through its virtual destructor.
    virtual void Delete();

    static RClass* StaticClass();
    // The root cannot be created: always null.
    static RObject* Create();
};

// Class record: name, parent and creator of one class. Records are made by
// the registration macros, owned by the registry and never copied.
class RClass : public RObject {
    TARN_DECLARE_CLASS(RClass)

    RClass() = default;
    RClass(const RClass&) = delete;
    RClass& operator=(const RClass&) = delete;

    // Stores the fields and enters the record into the registry, which owns it
    // from then on. The name is not copied: it must outlive the record. A later
    // record under the same name replaces this one in the name map; both stay listed.
    void Init(const char* name, RClass* parent, RCreateFn creator);

    // True when cls is this record or one of its ancestors; false for null.
    // (On a record this walks the class chain; asked through an RObject
    // pointer, IsKindOf tests the record object itself.)
    bool IsKindOf(const RClass* cls) const;

    const char* GetName() const { return m_name; }
    RClass* GetParent() const { return m_parent; }
    RCreateFn GetCreator() const { return m_creator; }
    // A new object of the class, owned by the caller; null for classes that
    // cannot be created.
    RObject* CreateObject() const;

    // The record registered under the name (bytes compared), or null.
    static RClass* FindClass(const char* name);
    // The records in the order they were entered: every parent before its children.
    static size_t ClassCount();
    // No bounds check: callers iterate below ClassCount.
    static RClass* ClassAt(size_t index);
    // Deletes every record and empties the registry. Each class's record is
    // rebuilt by its next StaticClass call, and the next lookup (FindClass,
    // ClassCount, ClassAt) rebuilds every class registered at start-up, so the
    // registry stays usable; records obtained before the call are gone.
    static void DestroyAllClasses();

    // A new object of the named class, owned by the caller; null when no class
    // has that name or the class cannot be created.
    static RObject* CreateByName(const char* name);

    // Builds a class's record into the class's static slot: Init with the
    // parent's record (already built) and the class's creator. The slot is
    // emptied again when the record is destroyed. Used by the macros above.
    static void Enter(RClass*& slot, RClass* record, const char* name, RClass* parent,
                      RCreateFn creator);
    // Builds a class's record at program start and remembers the class so the
    // registry can be rebuilt after DestroyAllClasses. Used by the macros above.
    static bool RegisterAtStartup(RClass* (*staticClass)());

private:
    const char* m_name = nullptr;
    RClass* m_parent = nullptr;
    RCreateFn m_creator = nullptr;
    RClass** m_slot = nullptr;
};

// Record of a class that is created by name and visible to Lua.
class RInstanceClass : public RClass {
    TARN_DECLARE_CLASS(RInstanceClass)

    RInstanceClass() = default;
    RInstanceClass(const std::type_info* type, LuaRegisterFn luaRegister,
                   const char16_t* displayName)
        : m_displayName(displayName), m_type(type), m_luaRegister(luaRegister) {}

    // Short wide name shown in parentheses behind an instance's path.
    const WString& GetDisplayName() const { return m_displayName; }
    // The compiler's type descriptor of the class, or null.
    const std::type_info* GetTypeInfo() const { return m_type; }
    // Called once per Lua state to register the class's Lua class, or null.
    LuaRegisterFn GetLuaRegister() const { return m_luaRegister; }
    // Whether the class's Lua class is registered in the current Lua state.
    bool IsLuaRegistered() const { return m_luaRegistered; }
    void SetLuaRegistered(bool registered) { m_luaRegistered = registered; }

    // A new object of the named class, owned by the caller; null when no
    // instance class has that name (a plain record does not count) or the class
    // cannot be created.
    static RObject* CreateByName(const char* name);

private:
    WString m_displayName;
    const std::type_info* m_type = nullptr;
    LuaRegisterFn m_luaRegister = nullptr;
    bool m_luaRegistered = false;
};

// True when the object is of class T or derives from it; false for null.
template <class T>
bool IsKindOf(const RObject* object) {
    return object && object->IsKindOf(T::StaticClass());
}

// The object as a T when it is one, else null.
template <class T>
T* DynamicCast(RObject* object) {
    return IsKindOf<T>(object) ? static_cast<T*>(object) : nullptr;
}

}  // namespace TarnEngine
