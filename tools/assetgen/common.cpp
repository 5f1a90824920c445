/*
 * Gives the asset generator its common ground: writing results to disk, opening fonts on demand,
 * and checking and unpacking the fields of JSON entries. The parsers turn down bad input with a
 * warning that names the entry and return an empty or false result, so a caller can skip that
 * entry and go on. File output keeps a list of names already taken and replaces a file only when
 * its bytes differ. Font opening and closing share one process-wide mutex, while opened fonts are
 * cached in the Fonts object that owns them.
 */
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <SDL_ttf.h>

#include "assetgen.h"
#include "core/log.h"

namespace assetgen {

namespace fs = std::filesystem;
constexpr const char* kTag = "assetgen";

bool Output::claimed(const std::string& name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

// True means the file on disk holds these bytes, whether just written or found there already.
// files_ counts both cases, written_ only real writes.
bool Output::put(const std::string& name, const std::string& bytes) {
    if (claimed(name)) {
        stage::log::warn(kTag, "%s: declared twice, keeping the first", name.c_str());
        return false;
    }
    // The name is taken before anything is written, so it stays claimed even if the write fails,
    // and a second declaration is still refused.
    names_.push_back(name);
    const fs::path path = fs::path(dir_) / name;
    {
        // Equal content returns early and leaves the file's modification time alone. The inner
        // scope closes the reader before the rename below, which some platforms refuse on an open
        // file.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) {
                ++files_;
                return true;
            }
        }
    }
    std::error_code ec;
    // An error here is not looked at; a missing folder shows up when the temporary file cannot be
    // opened.
    fs::create_directories(path.parent_path(), ec);
    // Write beside and rename, so a reader never sees half a file.
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(bytes.data(), std::streamsize(bytes.size()));
        if (!o) {
            stage::log::error(kTag, "%s: cannot write %s", name.c_str(), tmp.string().c_str());
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        stage::log::error(kTag, "%s: cannot write %s (%s)", name.c_str(), path.string().c_str(), ec.message().c_str());
        fs::remove(tmp, ec);
        return false;
    }
    ++files_;
    ++written_;
    return true;
}

// Created on first use and shared by every Fonts object. It is not recursive, so code that holds
// it must not call at_size, or emoji for the first time, or destroy a Fonts.
std::mutex& font_lock() {
    static std::mutex m;
    return m;
}

Fonts::~Fonts() {
    std::lock_guard<std::mutex> lock(font_lock());
    for (auto& [pt, f] : open_) TTF_CloseFont(static_cast<TTF_Font*>(f));
    if (emoji_) TTF_CloseFont(static_cast<TTF_Font*>(emoji_));
}

// The Fonts object keeps ownership of the returned font and closes it in its destructor. The cache
// is searched before the lock is taken, so one object must not be used from several threads at
// once.
void* Fonts::at_size(int pt) {
    for (auto& [size, f] : open_)
        if (size == pt) return f;
    // After one failed open no new size is tried, but sizes opened earlier are still served above.
    if (failed_) return nullptr;
    std::lock_guard<std::mutex> lock(font_lock());
    TTF_Font* f = TTF_OpenFont(path_.c_str(), pt);
    if (!f) {
        failed_ = true;
        // Shared by all Fonts objects, so the warning appears once per process.
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            stage::log::warn(kTag, "label font %s unusable (%s); pictures get no labels", path_.c_str(), TTF_GetError());
        return nullptr;
    }
    open_.emplace_back(pt, f);
    return f;
}

// The font is tried once and the outcome kept, failure text included. why is written only when the
// result is null.
void* Fonts::emoji(std::string& why) {
    if (!emoji_tried_) {
        emoji_tried_ = true;
        std::lock_guard<std::mutex> lock(font_lock());
        if (emoji_path_.empty()) {
            emoji_error_ = "no emoji font given";
        } else {
            // A bitmap font's size argument picks a strike; the colour font has one.
            emoji_ = TTF_OpenFont(emoji_path_.c_str(), 109);
            if (!emoji_) emoji_error_ = "no emoji font " + emoji_path_ + " (" + TTF_GetError() + ")";
        }
    }
    if (!emoji_) why = emoji_error_;
    return emoji_;
}

static bool byte_value(const json& v, uint8_t& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Written as a negated range test so that a NaN fails too. Adding 0.5 before the cut rounds to
    // nearest: 254.6 becomes 255, and 255 stays 255.
    if (!(d >= 0 && d <= 255)) return false;
    out = uint8_t(d + 0.5);
    return true;
}

std::optional<Colour> parse_colour(const json& v, const std::string& what) {
    Colour c;
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        unsigned r, g, b;
        char tail;
        // %2x also accepts a sign or leading space, so "#+1+2+3" would scan as three numbers; the
        // check for hex digits turns it away.
        if (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &tail) == 3 &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            c.r = uint8_t(r), c.g = uint8_t(g), c.b = uint8_t(b);
            return c;
        }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // A failed element can leave c half filled, but c is returned only when all elements pass.
        // With three elements alpha keeps Colour's default.
        bool ok = byte_value(v[0], c.r) && byte_value(v[1], c.g) && byte_value(v[2], c.b);
        if (v.size() == 4) ok = ok && byte_value(v[3], c.a);
        if (ok) return c;
    }
    stage::log::warn(kTag, "%s: bad colour %s (want \"#rrggbb\" or [r, g, b, a] in 0..255), skipped", what.c_str(),
                     v.dump().c_str());
    return std::nullopt;
}

// A stable pastel per name, so neighbouring placeholders differ.
Colour colour_for_name(const std::string& name) {
    // FNV-1a hash, wrapping at 32 bits, so a name gets the same colour on every run.
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    // HSV to RGB with hue counted in sixths of the circle. A remainder of 90 gives hue 1.5, so
    // sector 1 with f 0.5, and the colour 177, 229, 126.
    const double hue = (h % 360) / 60.0;
    const double s = 0.45, v = 0.9;
    const int i = int(hue);
    const double f = hue - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i % 6) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    return Colour{uint8_t(r * 255), uint8_t(g * 255), uint8_t(b * 255), 255};
}

bool positive_size(const json& entry, const std::string& what, int& w, int& h) {
    const json* jw = entry.contains("w") ? &entry["w"] : nullptr;
    const json* jh = entry.contains("h") ? &entry["h"] : nullptr;
    // The range is checked in 64 bits before narrowing to int, so a huge value cannot wrap into an
    // acceptable one. w and h are left untouched on failure.
    if (!jw || !jh || !jw->is_number_integer() || !jh->is_number_integer() || jw->get<int64_t>() <= 0 ||
        jh->get<int64_t>() <= 0 || jw->get<int64_t>() > 8192 || jh->get<int64_t>() > 8192) {
        stage::log::warn(kTag, "%s: needs whole w and h in 1..8192, skipped", what.c_str());
        return false;
    }
    w = int(jw->get<int64_t>());
    h = int(jh->get<int64_t>());
    return true;
}

// A missing key gives the default, a value of the wrong type gives nullopt, so the caller can tell
// the two apart.
static std::optional<double> number_field(const json& entry, const char* key, double def) {
    if (!entry.contains(key)) return def;
    if (!entry[key].is_number()) return std::nullopt;
    return entry[key].get<double>();
}

std::optional<Shape> parse_shape(const json& entry, int w, int h, const std::string& what) {
    Shape s;
    if (!entry.contains("shape")) return s;
    if (!entry["shape"].is_string()) {
        stage::log::warn(kTag, "%s: shape must be a string, skipped", what.c_str());
        return std::nullopt;
    }
    s.kind = entry["shape"].get<std::string>();
    if (s.kind == "rect" || s.kind == "circle" || s.kind == "holes" || s.kind == "dot" || s.kind == "hair") return s;
    if (s.kind == "ring") {
        const auto inner = number_field(entry, "inner", 0.72);
        if (!inner || !(*inner > 0 && *inner < 1)) {
            stage::log::warn(kTag, "%s: ring inner must be a number in (0, 1), skipped", what.c_str());
            return std::nullopt;
        }
        s.inner = *inner;
        return s;
    }
    if (s.kind == "frame") {
        // Without an inset the band is an eighth of the shorter side: a 200 x 100 frame gets 12.5
        // on both axes.
        double ix = std::min(w, h) / 8.0, iy = ix;
        if (entry.contains("inset")) {
            const json& in = entry["inset"];
            if (in.is_number()) {
                ix = iy = in.get<double>();
            } else if (in.is_array() && in.size() == 2 && in[0].is_number() && in[1].is_number()) {
                ix = in[0].get<double>();
                iy = in[1].get<double>();
            } else {
                // A malformed inset is marked negative so that it fails the check below and shares
                // its warning.
                ix = -1;
            }
        }
        if (!(ix > 0 && iy > 0 && 2 * ix < w && 2 * iy < h)) {
            stage::log::warn(kTag, "%s: frame inset must leave a band and a window, skipped", what.c_str());
            return std::nullopt;
        }
        s.inset_x = ix;
        s.inset_y = iy;
        return s;
    }
    stage::log::warn(kTag, "%s: unknown shape \"%s\", skipped", what.c_str(), s.kind.c_str());
    return std::nullopt;
}

// Splits a printf pattern into the literal pieces around its %d conversions (flags and width allowed).
static bool family_pieces(const std::string& pattern, std::vector<std::string>& formats) {
    std::string cur;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            cur += pattern[i];
            continue;
        }
        // The escape stays doubled because each piece later serves as a printf format of its own.
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            cur += "%%";
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < pattern.size() && (pattern[j] == '0' || pattern[j] == '-')) ++j;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) ++j;
        // Refusing anything but %d matters because the piece is later formatted with exactly one
        // int argument.
        if (j >= pattern.size() || pattern[j] != 'd') return false;
        cur += pattern.substr(i, j - i + 1);
        formats.push_back(cur);
        cur.clear();
        i = j;
    }
    // Thus "card_%02d_%d.png" gives "card_%02d", "_%d" and ".png": always one piece more than
    // there are conversions.
    formats.push_back(cur);  // the tail after the last conversion
    return formats.size() >= 2 && formats.size() <= 4;
}

std::vector<std::string> expand_family(const std::string& pattern, const json& range, const std::string& what) {
    std::vector<std::string> formats;
    if (!family_pieces(pattern, formats)) {
        stage::log::warn(kTag, "%s: a pattern needs one to three %%d conversions and nothing else, skipped",
                         what.c_str());
        return {};
    }
    const std::size_t n = formats.size() - 1;
    // One conversion: [lo, hi]. Several: [[lo, hi], ...], one pair per conversion.
    std::vector<std::pair<int, int>> ranges;
    auto pair_of = [](const json& p, std::pair<int, int>& out) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer()) return false;
        out = {p[0].get<int>(), p[1].get<int>()};
        // Both ends are included, so a pair covers at most 1000 values.
        return out.first <= out.second && out.second - out.first < 1000;
    };
    std::pair<int, int> one;
    // A single conversion also accepts the nested form [[lo, hi]], which falls through to the
    // branch below.
    if (n == 1 && pair_of(range, one)) {
        ranges.push_back(one);
    } else if (range.is_array() && range.size() == n) {
        for (const json& p : range) {
            // Stopping early leaves ranges short, and the count check after the loop reports it.
            if (!pair_of(p, one)) break;
            ranges.push_back(one);
        }
    }
    if (ranges.size() != n) {
        stage::log::warn(kTag, "%s: range must be [lo, hi] per %%d conversion (lo <= hi), skipped", what.c_str());
        return {};
    }
    // One empty prefix gives the first round something to extend. Each round appends every value
    // to every prefix, so the last conversion changes fastest: "a%d_%d" over [1, 2] and [0, 1]
    // gives a1_0, a1_1, a2_0, a2_1.
    std::vector<std::string> names{""};
    for (std::size_t k = 0; k < n; ++k) {
        std::vector<std::string> next;
        for (const std::string& prefix : names) {
            for (int v = ranges[k].first; v <= ranges[k].second; ++v) {
                char buf[512];
                std::snprintf(buf, sizeof buf, formats[k].c_str(), v);
                next.push_back(prefix + buf);
            }
        }
        names = std::move(next);
    }
    for (std::string& s : names) {
        char buf[512];
        std::snprintf(buf, sizeof buf, formats[n].c_str(), 0);  // unescapes %% in the tail
        s += buf;
    }
    return names;
}

// Accepts relative names with forward slashes that end in a file. Whole path parts are compared,
// so "a/../b" is refused while "a..b" passes.
bool safe_name(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(name)) {
        if (part == ".." || part == ".") return false;
    }
    return name.back() != '/';
}

std::string lower_extension(const std::string& name) {
    std::string ext = fs::path(name).extension().string();
    // tolower is undefined for negative values, hence the unsigned char parameter. The dot is
    // kept, so "A.PNG" gives ".png", and a name without an extension gives an empty string.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

}  // namespace assetgen
