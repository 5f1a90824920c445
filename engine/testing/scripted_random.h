#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/random.h"

namespace stage::test {

// Test random source. A draw is answered by the first that applies: values queued for its purpose,
// values queued for any purpose, the function, the seeded generator (seed 0 unless seed() was called).
class ScriptedRandom : public Random {
public:
    struct Draw {
        std::string purpose;
        uint32_t value = 0;
    };

    uint32_t next(std::string_view purpose = {}) override;

    void push(std::initializer_list<uint32_t> values) { push(std::vector<uint32_t>(values)); }
    void push(const std::vector<uint32_t>& values);
    void push_for(const std::string& purpose, std::initializer_list<uint32_t> values) {
        push_for(purpose, std::vector<uint32_t>(values));
    }
    void push_for(const std::string& purpose, const std::vector<uint32_t>& values);
    // fn(index of the draw, purpose).
    void fn(std::function<uint32_t(std::size_t index, std::string_view purpose)> f) { fn_ = std::move(f); }
    void seed(uint64_t s) { gen_.seed_with(s); }
    // Every draw so far, in order.
    const std::vector<Draw>& draws() const { return draws_; }
    // Values still queued (any purpose and per purpose).
    std::size_t queued() const;

private:
    std::deque<uint32_t> any_;
    std::map<std::string, std::deque<uint32_t>, std::less<>> by_purpose_;
    std::function<uint32_t(std::size_t, std::string_view)> fn_;
    Pcg32 gen_{0};
    std::vector<Draw> draws_;
};

}  // namespace stage::test
