#pragma once

#include "platform/core/ObjectPool.h"

#include <cstddef>
#include <memory>

// Life token of a scene object or component: it expires the moment its owner is destroyed.
class Tracked {
public:
    Tracked() : token(std::make_shared<char>(0)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    // Scene objects and components live in their world's pool; one made without a pool (null)
    // comes from the general heap.
    static void* operator new(std::size_t size) { return ObjectPool::AllocateUnpooled(size, nullptr); }
    static void* operator new(std::size_t size, ObjectPool* pool) {
        return pool ? pool->Allocate(size) : ObjectPool::AllocateUnpooled(size, nullptr);
    }
    static void operator delete(void* block) { ObjectPool::Release(block); }
    static void operator delete(void* block, ObjectPool*) { ObjectPool::Release(block); }

    // Expires every Ref to this owner; called when destruction takes effect.
    void Expire() { token.reset(); }
    bool Alive() const { return token != nullptr; }
    std::weak_ptr<char> Token() const { return token; }

private:
    std::shared_ptr<char> token;
};

// Safe reference across frames: reads as null once its target is destroyed, also after the
// world that owned the target has gone. Copying and reading never allocate.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr(target) {
        if (target)
            alive = static_cast<const Tracked*>(target)->Token();
    }
    template <class U> Ref(const Ref<U>& other) : ptr(other.ptr), alive(other.alive) {}

    T* Get() const { return alive.expired() ? nullptr : ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    template <class U> friend class Ref;
    T* ptr = nullptr;
    std::weak_ptr<char> alive;
};
