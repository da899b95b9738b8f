#pragma once
// Base of the engine's global services: constructing an instance publishes it,
// destroying it withdraws it.

namespace TarnEngine {

template <class T>
class Singleton {
public:
    // The most recently constructed live instance, or null.
    static T* GetInstance() { return s_top ? static_cast<T*>(s_top) : nullptr; }

protected:
    // Runs before the rest of the derived constructor, so the global is
    // visible while the service constructs itself.
    Singleton() {
        m_older = s_top;
        if (s_top) s_top->m_newer = this;
        s_top = this;
    }

    // Live instances form a stack: destroying one that is not the newest
    // leaves the newest published, and destroying the newest publishes the
    // one constructed before it that is still alive.
    ~Singleton() {
        if (m_newer) m_newer->m_older = m_older;
        else s_top = m_older;
        if (m_older) m_older->m_newer = m_newer;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    Singleton* m_older = nullptr;
    Singleton* m_newer = nullptr;
    static inline Singleton* s_top = nullptr;
};

}  // namespace TarnEngine
