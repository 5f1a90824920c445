/*
 * Keeps typed settings in memory and saves them as one JSON file with a section for each type.
 * load() chooses the folder and fills values_, gets and sets touch only that map, and flush()
 * turns the whole map into text and hands it to Files. A set that is not followed by a flush is
 * lost when load() or reset() runs or the program ends. Reading is all or nothing: one unsuitable
 * entry rejects the whole file.
 */
#include "platform/store.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/log.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace stage {

namespace {

const char* kTag = "store";
const char* kFile = "store.json";

using Json = nlohmann::ordered_json;

std::string with_separator(std::string dir) {
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return dir;
}

// True when `path` is a regular file holding exactly `text` (read quietly; any doubt is false).
bool file_holds(const std::string& path, const std::string& text) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != text.size() || ec) return false;
    std::ifstream in(path, std::ios::binary);
    std::string got(text.size(), '\0');
    return in.read(got.data(), std::streamsize(got.size())) && got == text;
}

// Fills `out` from a parsed file; false when the file is not a store of ours.
template <class Map>
bool read_sections(const Json& j, Map& out) {
    if (!j.is_object()) return false;
    auto version = j.find("stage_store");
    // Only the integer 1 passes; 1.0 or "1" makes the file count as damaged.
    if (version == j.end() || !version->is_number_integer() || version->get<int64_t>() != 1) return false;
    auto section = [&](const char* name, auto&& take) {
        auto it = j.find(name);
        // An absent section is accepted and adds nothing.
        if (it == j.end()) return true;
        if (!it->is_object()) return false;
        for (auto e = it->begin(); e != it->end(); ++e)
            if (!take(e.key(), e.value())) return false;
        return true;
    };
    return section("int",
                   [&](const std::string& k, const Json& v) {
                       if (!v.is_number_integer()) return false;
                       // The parser gives non-negative numbers as unsigned. Without the cap
                       // 18446744073709551615 would turn into -1 and pass the range check below;
                       // capped, it fails.
                       int64_t n = v.is_number_unsigned() ? int64_t(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                                                          : v.get<int64_t>();
                       if (n < INT32_MIN || n > INT32_MAX) return false;
                       out[k] = int32_t(n);
                       return true;
                   }) &&
           section("float",
                   [&](const std::string& k, const Json& v) {
                       if (!v.is_number()) return false;
                       double d = v.get<double>();
                       // A number such as 1e300 fits a double but not a float, and converting it
                       // would be undefined.
                       if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
                       out[k] = float(d);
                       return true;
                   }) &&
           section("bool",
                   [&](const std::string& k, const Json& v) {
                       if (!v.is_boolean()) return false;
                       out[k] = v.get<bool>();
                       return true;
                   }) &&
           section("string", [&](const std::string& k, const Json& v) {
               if (!v.is_string()) return false;
               out[k] = v.get<std::string>();
               return true;
           });
}

}  // namespace

template <class T>
T Store::get(const std::string& key, const T& def, const char* type) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // The type must match exactly: an int 3 read by get_float() gives the default, not 3.0.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    log::warn(kTag, "\"%s\" does not hold a %s; using the default", key.c_str(), type);
    return def;
}

int32_t Store::get_int(const std::string& key, int32_t def) const { return get<int32_t>(key, def, "int"); }
float Store::get_float(const std::string& key, float def) const { return get<float>(key, def, "float"); }
bool Store::get_bool(const std::string& key, bool def) const { return get<bool>(key, def, "bool"); }
std::string Store::get_string(const std::string& key, const std::string& def) const {
    return get<std::string>(key, def, "string");
}

// The type of the argument picks the variant's alternative, so a set can change the type a key
// holds.
void Store::set_int(const std::string& key, int32_t value) { values_[key] = value; }
void Store::set_float(const std::string& key, float value) {
    // The JSON library would write null for NaN or infinity, and read_sections() would then reject
    // the whole file at the next load. The key keeps its earlier value.
    if (!std::isfinite(value)) {
        log::error(kTag, "\"%s\": a non-finite float cannot be stored", key.c_str());
        return;
    }
    values_[key] = value;
}
void Store::set_bool(const std::string& key, bool value) { values_[key] = value; }
void Store::set_string(const std::string& key, const std::string& value) { values_[key] = value; }

bool Store::has(const std::string& key) const { return values_.count(key) != 0; }
void Store::erase(const std::string& key) { values_.erase(key); }

std::string Store::file_path() const {
    // Looked up at each call, so with no folder of its own the store follows later changes of the
    // writable folder. Both folders end in a separator, so the file name is simply appended.
    const std::string& dir = dir_.empty() ? files().writable_dir() : dir_;
    return dir.empty() ? std::string() : dir + kFile;
}

bool Store::flush() {
    const std::string path = file_path();
    if (path.empty()) {
        log::error(kTag, "no writable directory; not flushed");
        return false;
    }
    Json ints = Json::object(), floats = Json::object(), bools = Json::object(), strings = Json::object();
    // The map yields its keys sorted and ordered_json keeps that order, so equal values give equal
    // text; the comparison with the file below depends on this.
    for (const auto& [key, value] : values_) {
        if (auto* i = std::get_if<int32_t>(&value)) ints[key] = *i;
        // A double holds every float exactly and is printed to round-trip.
        else if (auto* f = std::get_if<float>(&value))
            floats[key] = double(*f);
        else if (auto* b = std::get_if<bool>(&value))
            bools[key] = *b;
        else
            strings[key] = std::get<std::string>(value);
    }
    Json j = Json::object();
    j["stage_store"] = 1;
    j["int"] = std::move(ints);
    j["float"] = std::move(floats);
    j["bool"] = std::move(bools);
    j["string"] = std::move(strings);
    std::string text;
    try {
        // Bad UTF-8 in a key or string is replaced rather than thrown.
        text = j.dump(1, '\t', false, Json::error_handler_t::replace);
    } catch (const std::exception& e) {
        log::error(kTag, "cannot encode the store: %s", e.what());
        return false;
    }
    text += '\n';
    // A file that already holds these bytes is left alone: rewriting it would only cost two fsyncs.
    if (file_holds(path, text)) return true;
    return files().write(path, text);
}

void Store::load(const std::string& dir) {
    values_.clear();
    dir_ = with_separator(dir);
    const std::string path = file_path();
    if (path.empty()) {
        log::warn(kTag, "no writable directory; starting empty");
        return;
    }
    std::error_code ec;
    // A leftover means a write stopped before its rename, so the main file still holds the earlier
    // content.
    if (fs::remove(path + ".tmp", ec)) log::debug(kTag, "removed a leftover %s.tmp", path.c_str());
    // No file yet is a normal first start and is not logged.
    if (!fs::exists(path, ec)) return;

    auto bytes = files().read(path);
    bool ok = false;
    if (bytes) {
        try {
            // The last argument turns syntax errors into a discarded value instead of an
            // exception.
            Json j = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
            // Filled on the side, so a file rejected halfway leaves no partial values behind.
            std::map<std::string, Value> loaded;
            if (!j.is_discarded() && read_sections(j, loaded)) {
                values_ = std::move(loaded);
                ok = true;
            }
        } catch (const std::exception&) {
            ok = false;
        }
    }
    if (ok) return;
    // Moving the file aside keeps its content from being overwritten by the next flush. A file
    // that could not be read goes the same way as one that could not be parsed.
    const std::string corrupt = path + ".corrupt";
    fs::rename(path, corrupt, ec);
    log::error(kTag, "%s is damaged; moved to %s, starting empty", path.c_str(), corrupt.c_str());
}

void Store::reset() {
    values_.clear();
    dir_.clear();
}

Store& store() {
    static Store s;
    return s;
}

}  // namespace stage
