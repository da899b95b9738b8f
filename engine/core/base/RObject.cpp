/*
 * Keeps the process-wide table of class records and answers lookups, kind tests and creation by
 * name from it. A class's StaticClass builds its record through Enter, which calls Init to list
 * it; static initialisers trigger this through RegisterAtStartup, which also remembers the
 * accessor. Lookups go through LookupRegistry, which calls the remembered accessors again after
 * DestroyAllClasses. Init uses TheRegistry directly, so entering a record does not itself start a
 * rebuild.
 */
#include "engine/core/base/RObject.h"

#include <map>
#include <string_view>
#include <vector>

namespace TarnEngine {

namespace {

struct Registry {
    std::vector<RClass*> classes;
    std::map<std::string_view, RClass*, std::less<>> byName;
    // Set once DestroyAllClasses emptied the registry: the next lookup
    // rebuilds the classes registered at start-up.
    bool rebuildPending = false;
};

// Both built on first use: classes register from static initialisers of any
// file, in any order.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::vector<RClass* (*)()>& StartupClasses() {
    static std::vector<RClass* (*)()> classes;
    return classes;
}

Registry& LookupRegistry() {
    Registry& registry = TheRegistry();
    if (registry.rebuildPending) {
        registry.rebuildPending = false;
        // An accessor whose record was already rebuilt by a direct StaticClass call just returns
        // it, so its class is not entered again.
        for (RClass* (*staticClass)() : StartupClasses()) staticClass();
    }
    return registry;
}

}  // namespace

// The implement macros need a parent class, which the root lacks. The null parent passed here is
// what ends the walk in RClass::IsKindOf.
RClass* RObject::StaticClass() {
    static RClass* record = nullptr;
    if (!record) RClass::Enter(record, new RClass, "RObject", nullptr, &RObject::Create);
    return record;
}

RObject* RObject::Create() { return nullptr; }

RClass* RObject::GetClass() const { return StaticClass(); }

bool RObject::IsKindOf(const RClass* cls) const { return GetClass()->IsKindOf(cls); }

void RObject::Delete() { delete this; }

namespace {
[[maybe_unused]] const bool rootRegistered = RClass::RegisterAtStartup(&RObject::StaticClass);
}

TARN_IMPLEMENT_CLASS(RClass, RObject)
TARN_IMPLEMENT_CLASS(RInstanceClass, RClass)

void RClass::Init(const char* name, RClass* parent, RCreateFn creator) {
    m_name = name;
    m_parent = parent;
    m_creator = creator;
    Registry& registry = TheRegistry();
    registry.classes.push_back(this);
    registry.byName[name] = this;
}

bool RClass::IsKindOf(const RClass* cls) const {
    // A null cls never matches: the walk stops at the null parent of the root.
    for (const RClass* current = this; current; current = current->m_parent) {
        if (current == cls) return true;
    }
    return false;
}

RObject* RClass::CreateObject() const { return m_creator ? m_creator() : nullptr; }

RClass* RClass::FindClass(const char* name) {
    if (!name) return nullptr;
    const auto& byName = LookupRegistry().byName;
    auto found = byName.find(std::string_view(name));
    return found == byName.end() ? nullptr : found->second;
}

size_t RClass::ClassCount() { return LookupRegistry().classes.size(); }

RClass* RClass::ClassAt(size_t index) { return LookupRegistry().classes[index]; }

void RClass::DestroyAllClasses() {
    Registry& registry = TheRegistry();
    std::vector<RClass*> classes;
    classes.swap(registry.classes);
    registry.byName.clear();
    for (RClass* record : classes) {
        // The slot is emptied before the record goes, since its address is kept in the record; a
        // slot left set would make StaticClass return a deleted record.
        if (record->m_slot) *record->m_slot = nullptr;
        record->Delete();
    }
    registry.rebuildPending = true;
}

RObject* RClass::CreateByName(const char* name) {
    RClass* cls = FindClass(name);
    return cls ? cls->CreateObject() : nullptr;
}

void RClass::Enter(RClass*& slot, RClass* record, const char* name, RClass* parent,
                   RCreateFn creator) {
    record->m_slot = &slot;
    slot = record;
    record->Init(name, parent, creator);
}

bool RClass::RegisterAtStartup(RClass* (*staticClass)()) {
    StartupClasses().push_back(staticClass);
    staticClass();
    return true;
}

RObject* RInstanceClass::CreateByName(const char* name) {
    // DynamicCast tests the record object itself, not the class it describes: a plain record's
    // GetClass gives the RClass record, whose chain is RClass, RObject, so the cast yields null.
    RClass* cls = DynamicCast<RInstanceClass>(FindClass(name));
    return cls ? cls->CreateObject() : nullptr;
}

}  // namespace TarnEngine
