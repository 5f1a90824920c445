#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace stage {

// Every random draw of the game goes through random(); tests replace the source.
class Random {
public:
    virtual ~Random() = default;
    virtual uint32_t next(std::string_view purpose = {}) = 0;
};

// Small permuted congruential generator (64-bit state).
class Pcg32 : public Random {
public:
    explicit Pcg32(uint64_t seed = 0x853c49e6748fea9bULL) { seed_with(seed); }
    void seed_with(uint64_t seed);
    uint32_t next(std::string_view purpose = {}) override;

private:
    uint64_t state_ = 0, inc_ = 1442695040888963407ULL;
};

Random& random();
// Replaces the source (null restores a freshly seeded default).
void set_random(std::shared_ptr<Random> r);

inline uint32_t rand32(std::string_view purpose = {}) { return random().next(purpose); }
inline double rand_unit(std::string_view purpose = {}) { return random().next(purpose) / 4294967295.0; }

// Exactly n - 1 draws, forward: d = next % (n - p), swap a[p] with a[p + d] when d != 0.
template <class It>
void shuffle(It first, It last, std::string_view purpose = {}) {
    auto n = last - first;
    for (decltype(n) p = 0; p + 1 < n; ++p) {
        auto d = random().next(purpose) % uint32_t(n - p);
        if (d != 0) std::swap(first[p], first[p + d]);
    }
}

}  // namespace stage
