#pragma once
// The game framework's intrusive reference count and its strong holder. Game
// objects (streams, board pieces, actions, strategies, popups) are created
// straight into a holder; the last holder to let go deletes the object.
// Everything runs on the main thread, so the count is a plain integer.

#include <cstdint>
#include <utility>

namespace KV {

class CRefCount {
public:
    virtual ~CRefCount() = default;
    // Raises the count; the new count.
    virtual int32_t AddRef() { return ++m_refCount; }
    // Lowers the count and deletes the object when it reaches 0; the new count.
    virtual int32_t Release() {
        if (--m_refCount != 0) return m_refCount;
        delete this;
        return 0;
    }

protected:
    CRefCount() = default;
    CRefCount(const CRefCount&) = delete;
    CRefCount& operator=(const CRefCount&) = delete;

private:
    int32_t m_refCount = 0;
};

}  // namespace KV

// Strong holder of a KV::CRefCount object; empty when it holds null.
template <class T>
class THolder {
public:
    THolder() = default;
    THolder(T* object) : m_object(object) {
        if (m_object) m_object->AddRef();
    }
    THolder(const THolder& other) : THolder(other.m_object) {}
    template <class U>
    THolder(const THolder<U>& other) : THolder(other.Get()) {}
    THolder(THolder&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~THolder() {
        if (m_object) m_object->Release();
    }

    // The new target gains its reference before the old one loses its own, so
    // assigning a holder to itself keeps the object alive.
    THolder& operator=(const THolder& other) {
        if (other.m_object) other.m_object->AddRef();
        if (m_object) m_object->Release();
        m_object = other.m_object;
        return *this;
    }
    THolder& operator=(THolder&& other) noexcept {
        if (this != &other) {
            if (m_object) m_object->Release();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const THolder& other) const { return m_object == other.m_object; }

private:
    T* m_object = nullptr;
};
