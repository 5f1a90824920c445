/*
 * Lets code call functions by class, name and signature text, and copes with those that nobody
 * registered. Calls end in call(), which looks up the exact triple, records it if asked, and runs
 * the function before returning; call_void and call_bool only reshape its result. The registry,
 * the recorded calls and the set of misses already reported are kept in the Host object without
 * locking.
 */
#include "platform/host.h"

#include "core/log.h"

namespace stage {

namespace {
const char* kTag = "host";
}

void Host::add(const std::string& cls, const std::string& name, const std::string& sig, HostFn fn) {
    if (!fn) {
        log::error(kTag, "add %s.%s%s: empty function", cls.c_str(), name.c_str(), sig.c_str());
        return;
    }
    Key key{cls, name, sig};
    methods_[key] = std::move(fn);
    // Forget the earlier miss, so that it is logged anew if the method is removed later.
    reported_missing_.erase(key);
}

void Host::remove(const std::string& cls, const std::string& name, const std::string& sig) {
    methods_.erase(Key{cls, name, sig});
}

bool Host::has(const std::string& cls, const std::string& name, const std::string& sig) const {
    return methods_.count(Key{cls, name, sig}) != 0;
}

std::optional<HostValue> Host::call(const std::string& cls, const std::string& name, const std::string& sig,
                                    const std::vector<HostValue>& args) {
    Key key{cls, name, sig};
    auto it = methods_.find(key);
    const bool found = it != methods_.end();
    // Recorded before the method runs, so calls it makes itself come later in calls(). Without a
    // clock the time is 0.
    if (recording_) calls_.push_back({clock_ ? clock_() : 0.0, cls, name, sig, args, found});
    if (!found) {
        if (reported_missing_.insert(key).second)
            log::debug(kTag, "no host method %s.%s %s", cls.c_str(), name.c_str(), sig.c_str());
        return std::nullopt;
    }
    // A copy, so the method may add or remove methods while it runs.
    HostFn fn = it->second;
    return fn(std::span<const HostValue>(args));
}

void Host::call_void(const std::string& cls, const std::string& name, const std::string& sig,
                     const std::vector<HostValue>& args) {
    call(cls, name, sig, args);
}

bool Host::call_bool(const std::string& cls, const std::string& name, const std::string& sig,
                     const std::vector<HostValue>& args) {
    auto result = call(cls, name, sig, args);
    // Only a real bool counts: an int 1 gives false.
    const bool* b = result ? std::get_if<bool>(&*result) : nullptr;
    return b && *b;
}

void Host::set_result(const std::string& cls, const std::string& name, const std::string& sig, HostValue value) {
    add(cls, name, sig, [value = std::move(value)](std::span<const HostValue>) { return value; });
}

void Host::reset() {
    methods_.clear();
    reported_missing_.clear();
    calls_.clear();
    clock_ = nullptr;
    recording_ = false;
}

Host& host() {
    static Host h;
    return h;
}

}  // namespace stage
