#pragma once
// Intrusive reference counting with a lazily created weak-reference block.
// Everything runs on the main thread: counts are plain integers.

#include <cstdint>
#include <type_traits>

namespace TarnEngine {

class Referenced;

// Outlives its object while weak handles still point at it; the target reads
// null once the object is gone.
struct WeakRefBlock {
    Referenced* target = nullptr;
    int32_t weakCount = 0;
};

class Referenced {
public:
    Referenced() = default;
    // A copy is a new object: it starts without references and without a block.
    Referenced(const Referenced&) {}
    Referenced& operator=(const Referenced&) { return *this; }

    // Destroys the object when no strong handle holds it; true when it did.
    virtual bool ReleaseIfUnused();
    virtual ~Referenced();

    // The object's weak block, created on first use (creation does not count).
    WeakRefBlock* GetWeakBlock();
    bool HasWeakBlock() const { return m_weakBlock != nullptr; }

    int32_t GetRefCount() const { return m_refCount; }
    void AddRef() { ++m_refCount; }
    // Drops one strong reference and deletes the object at zero; true when deleted.
    bool DecRef() {
        --m_refCount;
        return ReleaseIfUnused();
    }

private:
    WeakRefBlock* m_weakBlock = nullptr;
    int32_t m_refCount = 0;
};

// Strong handle: each non-empty handle accounts for one unit of the count.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) { Assign(object); }
    Ref(const Ref& other) { Assign(other.m_object); }
    Ref(Ref&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { Assign(other.Get()); }
    ~Ref() { Release(); }

    Ref& operator=(T* object) {
        Assign(object);
        return *this;
    }
    Ref& operator=(const Ref& other) {
        Assign(other.m_object);
        return *this;
    }
    // The source is emptied before the old object is released: releasing it may
    // destroy the very handle being moved from (head = std::move(head->next)).
    Ref& operator=(Ref&& other) noexcept {
        T* object = other.m_object;
        other.m_object = nullptr;
        T* old = m_object;
        m_object = object;
        if (old) ToBase(old)->DecRef();
        return *this;
    }

    // Empties the handle; true when this release deleted the object.
    bool Release() {
        if (!m_object) return false;
        Referenced* base = ToBase(m_object);
        m_object = nullptr;
        return base->DecRef();
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const Ref& other) const { return m_object == other.m_object; }
    bool operator==(const T* other) const { return m_object == other; }

private:
    static Referenced* ToBase(T* object) { return static_cast<Referenced*>(object); }

    // The new object is counted before the old one is released, so assigning
    // the object a handle already holds changes nothing.
    void Assign(T* object) {
        if (object) ToBase(object)->AddRef();
        T* old = m_object;
        m_object = object;
        if (old) ToBase(old)->DecRef();
    }

    T* m_object = nullptr;
};

// Weak handle: keeps the block alive, never the object.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) { Assign(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    WeakRef(const Ref<U>& object) { Assign(object.Get()); }
    WeakRef(const WeakRef& other) { Assign(other.Get()); }
    WeakRef(WeakRef&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    WeakRef(const WeakRef<U>& other) { Assign(other.Get()); }
    ~WeakRef() { Release(); }

    WeakRef& operator=(T* object) {
        Assign(object);
        return *this;
    }
    WeakRef& operator=(const WeakRef& other) {
        if (this != &other) Assign(other.Get());
        return *this;
    }
    WeakRef& operator=(WeakRef&& other) noexcept {
        if (this != &other) {
            Release();
            m_block = other.m_block;
            other.m_block = nullptr;
        }
        return *this;
    }

    // A handle of the derived class; empty when the target is dead or of another class.
    template <class Base>
    static WeakRef FromBase(const WeakRef<Base>& base) {
        return WeakRef(dynamic_cast<T*>(base.Get()));
    }

    T* Get() const {
        if (!m_block || !m_block->target) return nullptr;
        return Downcast(m_block->target);
    }
    T* operator->() const { return Get(); }
    bool IsNull() const { return Get() == nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const WeakRef& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    // Empties the handle; the last holder of an orphaned block deletes it.
    void Release() {
        WeakRefBlock* block = m_block;
        if (!block) return;
        m_block = nullptr;
        if (--block->weakCount == 0 && !block->target) delete block;
    }

private:
    static T* Downcast(Referenced* target) {
        if constexpr (std::is_polymorphic_v<T> && !std::is_base_of_v<Referenced, T>) {
            return dynamic_cast<T*>(target);
        } else {
            return static_cast<T*>(target);
        }
    }

    // Interfaces that do not derive from Referenced reach it at run time.
    static Referenced* ToBase(T* object) {
        if constexpr (std::is_base_of_v<Referenced, T>) {
            return static_cast<Referenced*>(object);
        } else {
            return dynamic_cast<Referenced*>(object);
        }
    }

    void Assign(T* object) {
        // Take the new block before letting go of the old one: both may be the same.
        WeakRefBlock* block = nullptr;
        if (Referenced* base = ToBase(object)) {
            block = base->GetWeakBlock();
            ++block->weakCount;
        }
        Release();
        m_block = block;
    }

    WeakRefBlock* m_block = nullptr;
};

}  // namespace TarnEngine
