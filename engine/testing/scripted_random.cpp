/*
 * Serves random draws from queues that push() and push_for() fill at the back and next() empties
 * from the front, falling through to a function or generator once they run dry, and records each
 * draw.
 */
#include "testing/scripted_random.h"

namespace stage::test {

uint32_t ScriptedRandom::next(std::string_view purpose) {
    uint32_t v = 0;
    auto it = by_purpose_.find(purpose);
    if (it != by_purpose_.end() && !it->second.empty()) {
        v = it->second.front();
        it->second.pop_front();
    } else if (!any_.empty()) {
        v = any_.front();
        any_.pop_front();
    } else if (fn_) {
        // The draw is recorded afterwards, so the first one sees index 0; draws answered from
        // queues count too.
        v = fn_(draws_.size(), purpose);
    } else {
        v = gen_.next(purpose);
    }
    draws_.push_back({std::string(purpose), v});
    return v;
}

void ScriptedRandom::push(const std::vector<uint32_t>& values) { any_.insert(any_.end(), values.begin(), values.end()); }

void ScriptedRandom::push_for(const std::string& purpose, const std::vector<uint32_t>& values) {
    auto& q = by_purpose_[purpose];
    q.insert(q.end(), values.begin(), values.end());
}

std::size_t ScriptedRandom::queued() const {
    std::size_t n = any_.size();
    for (const auto& [k, q] : by_purpose_) n += q.size();
    return n;
}

}  // namespace stage::test
