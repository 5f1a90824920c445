/*
 * Implements reference release and the deferred pool, in which each entry owes its object one
 * release.
 */
#include "core/object.h"

#include <cassert>

namespace stage {

namespace {
std::vector<Object*>& pool() {
    static std::vector<Object*> p;
    return p;
}
}  // namespace

void Object::release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Object* o) { pool().push_back(o); }

void AutoreleasePool::drain() {
    // Releases may autorelease further objects; keep draining until empty.
    while (!pool().empty()) {
        std::vector<Object*> batch;
        // Taking the entries out first lets a destructor add to the pool without disturbing the
        // loop over batch.
        batch.swap(pool());
        for (Object* o : batch) o->release();
    }
}

std::size_t AutoreleasePool::size() { return pool().size(); }

}  // namespace stage
