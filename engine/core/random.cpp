/*
 * Supplies the game's replaceable random source, by default a Pcg32 seeded from std::random_device
 * and created on first use.
 */
#include "core/random.h"

#include <random>

#include "core/log.h"

namespace stage {

void Pcg32::seed_with(uint64_t seed) {
    state_ = 0;
    next();
    state_ += seed;
    next();
}

// The purpose has no influence on the number drawn.
uint32_t Pcg32::next(std::string_view) {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    // A rot of 0 would make the left shift 32, which is undefined; the mask turns it into 0.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

namespace {
std::shared_ptr<Random> make_default() {
    std::random_device rd;
    uint64_t seed = (uint64_t(rd()) << 32) | rd();
    log::debug("random", "seed %llu", (unsigned long long)seed);
    return std::make_shared<Pcg32>(seed);
}
std::shared_ptr<Random>& source() {
    static std::shared_ptr<Random> s = make_default();
    return s;
}
}  // namespace

Random& random() { return *source(); }

void set_random(std::shared_ptr<Random> r) { source() = r ? std::move(r) : make_default(); }

}  // namespace stage
