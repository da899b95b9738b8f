#pragma once
// Callbacks bound to a member function of an object, and the lists of them
// that screens, controls, dialogs and the board use as events. A delegate
// never keeps its target alive, and never calls a target that is gone:
// - a target that is an engine object (screens, controls, movies: anything
//   reference-counted by the engine) is held by the engine's weak reference,
//   and once it has died the delegate calls nothing. Screens may hand such
//   delegates to fades and dialogs that outlive them.
// - any other target outlives every list and queue it hands a delegate to. In
//   the game these are the match board and its strategies, whose delegates go
//   only into the board's own action queue, which the board stops before it
//   lets its strategies go.
// Main thread only.
//
// IDelegate0 ... IDelegate3 name the callback interfaces by their number of
// arguments; CMethodDelegate0 ... CMethodDelegate3 bind them to a member
// function; MakeDelegate makes one into a holder.

#include <cstring>
#include <new>
#include <type_traits>

#include "engine/core/base/Referenced.h"
#include "game/core/framework/RefCount.h"

namespace KV {

template <class... Args>
class IDelegate : public CRefCount {
public:
    // Calls the bound function with the event's arguments.
    virtual void Invoke(Args... args) = 0;
    // True when the other delegate calls the same function on the same object.
    virtual bool IsEqual(THolder<IDelegate> other) const = 0;
    virtual const void* GetObject() const = 0;
    virtual const void* GetMethodData() const = 0;
    virtual int GetMethodSize() const = 0;
};

using IDelegate0 = IDelegate<>;
template <class A>
using IDelegate1 = IDelegate<A>;
template <class A, class B>
using IDelegate2 = IDelegate<A, B>;
template <class A, class B, class C>
using IDelegate3 = IDelegate<A, B, C>;

template <class T, class... Args>
class CMethodDelegate final : public IDelegate<Args...> {
public:
    using Method = void (T::*)(Args...);

    // life: the engine object whose death ends the calls (the target itself,
    // seen through its engine base); null for a target that is not one.
    CMethodDelegate(T* object, Method method, TarnEngine::Referenced* life = nullptr)
        : m_object(object), m_method(method), m_life(life), m_guarded(life != nullptr) {}

    void Invoke(Args... args) override {
        if (T* object = Target()) (object->*m_method)(args...);
    }

    // A dead target equals nothing: another object may live at its address.
    bool IsEqual(THolder<IDelegate<Args...>> other) const override {
        return other && GetObject() && other->GetObject() == GetObject() && other->GetMethodSize() == GetMethodSize() &&
               std::memcmp(other->GetMethodData(), GetMethodData(), sizeof(Method)) == 0;
    }
    const void* GetObject() const override { return Target(); }
    const void* GetMethodData() const override { return &m_method; }
    int GetMethodSize() const override { return static_cast<int>(sizeof(Method)); }

private:
    T* Target() const { return !m_guarded || m_life ? m_object : nullptr; }

    T* m_object;
    Method m_method;
    TarnEngine::WeakRef<TarnEngine::Referenced> m_life;
    bool m_guarded;
};

template <class T>
using CMethodDelegate0 = CMethodDelegate<T>;
template <class T, class A>
using CMethodDelegate1 = CMethodDelegate<T, A>;
template <class T, class A, class B>
using CMethodDelegate2 = CMethodDelegate<T, A, B>;
template <class T, class A, class B, class C>
using CMethodDelegate3 = CMethodDelegate<T, A, B, C>;

// A delegate calling the method on the object; empty when it cannot be
// allocated. An engine object is watched through its weak reference.
template <class T, class C, class... Args>
    requires std::is_base_of_v<C, T>
THolder<IDelegate<Args...>> MakeDelegate(T* object, void (C::*method)(Args...)) {
    TarnEngine::Referenced* life = nullptr;
    if constexpr (std::is_base_of_v<TarnEngine::Referenced, T>) life = object;
    return THolder<IDelegate<Args...>>(new (std::nothrow) CMethodDelegate<C, Args...>(object, method, life));
}

// An event: callbacks of one signature, called in the order they were added.
// A callback may add further callbacks during a call (they are reached in the
// same pass) and may clear the list, which ends the pass.
template <class... Args>
class DelegateList {
public:
    using Delegate = IDelegate<Args...>;

    DelegateList() = default;
    DelegateList(const DelegateList&) = delete;
    DelegateList& operator=(const DelegateList&) = delete;
    ~DelegateList() { Clear(); }

    // Appends the delegate; an empty holder is ignored.
    void Add(const THolder<Delegate>& delegate) {
        if (!delegate) return;
        Node* node = new Node{delegate, nullptr};
        if (m_tail) {
            m_tail->next = node;
        } else {
            m_head = node;
        }
        m_tail = node;
    }

    // Frees every node; a pass that is running ends after its current call.
    void Clear() {
        ++m_clears;
        Node* node = m_head;
        m_head = m_tail = m_cursor = nullptr;
        while (node) {
            Node* next = node->next;
            delete node;
            node = next;
        }
    }

    bool IsEmpty() const { return m_head == nullptr; }

    void Invoke0()
        requires(sizeof...(Args) == 0)
    {
        Call();
    }
    void Invoke1(Args... args)
        requires(sizeof...(Args) == 1)
    {
        Call(args...);
    }
    void Invoke2(Args... args)
        requires(sizeof...(Args) == 2)
    {
        Call(args...);
    }
    void Invoke3(Args... args)
        requires(sizeof...(Args) == 3)
    {
        Call(args...);
    }

private:
    struct Node {
        THolder<Delegate> delegate;
        Node* next;
    };

    // Every node but the tail is called with the cursor already on the node
    // after it; the tail is called last. Each call holds its delegate, so a
    // callback that clears the list frees nothing still in use.
    void Call(Args... args) {
        if (!m_head) return;
        const unsigned clears = m_clears;
        m_cursor = m_head;
        while (m_cursor && m_cursor != m_tail) {
            THolder<Delegate> held = m_cursor->delegate;
            m_cursor = m_cursor->next;
            held->Invoke(args...);
            if (m_clears != clears) return;
        }
        m_cursor = nullptr;
        if (!m_tail) return;
        THolder<Delegate> held = m_tail->delegate;
        held->Invoke(args...);
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    Node* m_cursor = nullptr;
    unsigned m_clears = 0;
};

}  // namespace KV
