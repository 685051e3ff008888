#pragma once

#include "engine/core/ObjectPool.h"

#include <cstddef>
#include <utility>

// Life token of a scene object or component: it expires the moment its owner is destroyed.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { Expire(); }

    // Scene objects and components live in their world's pool; one made without a pool (null)
    // comes from the general heap.
    static void* operator new(std::size_t size) { return ObjectPool::AllocateUnpooled(size, nullptr); }
    static void* operator new(std::size_t size, ObjectPool* pool) {
        return pool ? pool->Allocate(size) : ObjectPool::AllocateUnpooled(size, nullptr);
    }
    static void operator delete(void* block) { ObjectPool::Release(block); }
    static void operator delete(void* block, ObjectPool*) { ObjectPool::Release(block); }

    // Expires every Ref to this owner; called when destruction takes effect.
    void Expire() {
        expired = true;
        if (token) {
            token->alive = false;
            if (token->refs == 0)
                delete token;
            token = nullptr;
        }
    }
    bool Alive() const { return !expired; }

private:
    template <class T> friend class Ref;
    // Held by the owner while it lives and counted by its Refs, all on the game thread. It is made
    // when the first Ref is taken, so an owner nothing refers to costs no allocation, and its
    // destruction touches no memory of its own.
    struct Token {
        bool alive = true;
        unsigned refs = 0;
    };
    // The token for one more Ref, or null once expired.
    Token* Share() const {
        if (expired)
            return nullptr;
        if (!token)
            token = new Token;
        ++token->refs;
        return token;
    }
    static void Drop(Token* t) {
        if (t && --t->refs == 0 && !t->alive)
            delete t;
    }

    mutable Token* token = nullptr;
    bool expired = false;
};

// Safe reference across frames: reads as null once its target is destroyed, also after the
// world that owned the target has gone. Copying and reading never allocate; taking the first
// Ref to a target makes its token.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr(target), token(target ? static_cast<const Tracked*>(target)->Share() : nullptr) {}
    Ref(const Ref& other) : ptr(other.ptr), token(other.token) { Hold(); }
    Ref(Ref&& other) noexcept : ptr(other.ptr), token(other.token) {
        other.ptr = nullptr;
        other.token = nullptr;
    }
    template <class U> Ref(const Ref<U>& other) : ptr(other.ptr), token(other.token) { Hold(); }
    Ref& operator=(Ref other) noexcept {
        std::swap(ptr, other.ptr);
        std::swap(token, other.token);
        return *this;
    }
    ~Ref() { Tracked::Drop(token); }

    T* Get() const { return token && token->alive ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    template <class U> friend class Ref;
    void Hold() {
        if (token)
            ++token->refs;
    }
    T* ptr = nullptr;
    Tracked::Token* token = nullptr;
};
