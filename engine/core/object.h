#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace stage {

// Intrusive reference count. create() functions hand out objects with a count of 1
// that sit in the autorelease pool; the pool releases them at the end of the tick.
class Object {
public:
    Object() { ++live_; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { --live_; }

    void retain() { ++refs_; }
    void release();
    Object* autorelease();
    int ref_count() const { return refs_; }
    // Engine objects alive in the process (a leak shows as a count that keeps growing).
    static std::size_t live() { return live_; }

private:
    int refs_ = 1;
    static inline std::size_t live_ = 0;
};

// Pool drained once per tick (one release per entry).
class AutoreleasePool {
public:
    static void add(Object* o);
    static void drain();
    static std::size_t size();
};

// Allocates T, puts it in the pool and returns it with a count of 1.
template <class T, class... Args>
T* make_auto(Args&&... args) {
    T* t = new T(std::forward<Args>(args)...);
    t->autorelease();
    return t;
}

// Strong handle: retains on copy, releases on destruction.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT(google-explicit-constructor)
    Ref(const Ref& o) : p_(o.p_) { if (p_) p_->retain(); }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~Ref() { if (p_) p_->release(); }
    Ref& operator=(const Ref& o) { Ref(o).swap(*this); return *this; }
    Ref& operator=(Ref&& o) noexcept { Ref(std::move(o)).swap(*this); return *this; }
    Ref& operator=(T* p) { Ref(p).swap(*this); return *this; }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
    void reset() { Ref().swap(*this); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ref& o) const { return p_ == o.p_; }

private:
    T* p_ = nullptr;
};

}  // namespace stage
