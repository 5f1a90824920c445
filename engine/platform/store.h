#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace stage {

// Persistent key-value settings. Sets are visible at once; only flush() writes "store.json" (atomically).
// A key holds one type at a time: a get of another type returns the default (and logs), a set of another
// type replaces the value.
class Store {
public:
    int32_t get_int(const std::string& key, int32_t def = 0) const;
    float get_float(const std::string& key, float def = 0) const;
    bool get_bool(const std::string& key, bool def = false) const;
    std::string get_string(const std::string& key, const std::string& def = {}) const;

    void set_int(const std::string& key, int32_t value);
    // Non-finite values cannot be stored in JSON: logged and ignored.
    void set_float(const std::string& key, float value);
    void set_bool(const std::string& key, bool value);
    void set_string(const std::string& key, const std::string& value);

    bool has(const std::string& key) const;
    void erase(const std::string& key);

    // Writes every value to file_path(). False (and a log line) on failure.
    bool flush();

    // Drops the values in memory and reads "store.json" from `dir` (files().writable_dir() when empty).
    // A leftover "store.json.tmp" is deleted; a damaged file is renamed to "store.json.corrupt" and the
    // store starts empty.
    void load(const std::string& dir = {});
    // Empty store, no directory chosen (flush then uses files().writable_dir()).
    void reset();

    // The file flush() writes.
    std::string file_path() const;

private:
    using Value = std::variant<int32_t, float, bool, std::string>;
    template <class T>
    T get(const std::string& key, const T& def, const char* type) const;

    std::map<std::string, Value> values_;
    std::string dir_;
};

Store& store();

}  // namespace stage
