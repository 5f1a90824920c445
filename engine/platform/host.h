#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace stage {

// A value passed to or returned by a host method. std::monostate is "none".
using HostValue = std::variant<std::monostate, bool, int, double, std::string>;
using HostFn = std::function<HostValue(std::span<const HostValue> args)>;

// One call seen in recording mode, found or not.
struct HostCall {
    double time = 0;
    std::string cls, method, sig;
    std::vector<HostValue> args;
    bool found = false;
};

// Registry of host methods keyed by (class, method name, signature text). Calls return at once.
class Host {
public:
    void add(const std::string& cls, const std::string& name, const std::string& sig, HostFn fn);
    void remove(const std::string& cls, const std::string& name, const std::string& sig);
    bool has(const std::string& cls, const std::string& name, const std::string& sig) const;

    // The method's result, or nullopt when it is missing (one log line per missing method).
    std::optional<HostValue> call(const std::string& cls, const std::string& name, const std::string& sig,
                                  const std::vector<HostValue>& args = {});
    // A missing method does nothing.
    void call_void(const std::string& cls, const std::string& name, const std::string& sig,
                   const std::vector<HostValue>& args = {});
    // False when the method is missing or its result is not a bool.
    bool call_bool(const std::string& cls, const std::string& name, const std::string& sig,
                   const std::vector<HostValue>& args = {});

    // Recording (harness): every call is appended to calls(), stamped with the clock.
    void set_recording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }
    void set_clock(std::function<double()> clock) { clock_ = std::move(clock); }
    const std::vector<HostCall>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }
    // Registers (or replaces) the method with one that returns `value`.
    void set_result(const std::string& cls, const std::string& name, const std::string& sig, HostValue value);

    // No methods, no calls, recording off, no clock.
    void reset();

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, HostFn> methods_;
    std::set<Key> reported_missing_;
    std::vector<HostCall> calls_;
    std::function<double()> clock_;
    bool recording_ = false;
};

Host& host();

}  // namespace stage
