#pragma once
// Shared ownership for scene objects. Nodes are held by their parents and by whoever keeps a
// Ptr; a raw pointer from a lookup (getChildByTag) borrows. The count is intrusive so that a
// borrowed pointer can be turned back into an owning one (re-parenting, keeping a node alive
// while a callback that may remove it runs).

#include <cassert>
#include <utility>

namespace engine {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void retain() const { ++m_refs; }
    void release() const {
        assert(m_refs > 0);
        if (--m_refs == 0) delete this;
    }
    int refCount() const { return m_refs; }

protected:
    virtual ~RefCounted() = default;

private:
    mutable int m_refs = 0;
};

template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    explicit Ptr(T* p) : m_p(p) { if (m_p) m_p->retain(); }
    Ptr(const Ptr& o) : Ptr(o.m_p) {}
    Ptr(Ptr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    Ptr(const Ptr<U>& o) : Ptr(static_cast<T*>(o.get())) {}
    template <class U>
    Ptr(Ptr<U>&& o) noexcept : m_p(o.detach()) {}
    ~Ptr() { if (m_p) m_p->release(); }

    Ptr& operator=(Ptr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Gives up ownership without releasing; for moves between Ptr types.
    T* detach() { return std::exchange(m_p, nullptr); }

    friend bool operator==(const Ptr& a, const Ptr& b) { return a.m_p == b.m_p; }
    friend bool operator==(const Ptr& a, const T* b) { return a.m_p == b; }

private:
    T* m_p = nullptr;
};

template <class T, class... Args>
Ptr<T> make(Args&&... args) {
    return Ptr<T>(new T(std::forward<Args>(args)...));
}

// Makes a node and runs its init(); null when init() refuses. The create() of every node type
// goes through this.
template <class T, class... Args>
Ptr<T> createInit(Args&&... args) {
    Ptr<T> p = make<T>();
    if (!p->init(std::forward<Args>(args)...)) return nullptr;
    return p;
}

}  // namespace engine
