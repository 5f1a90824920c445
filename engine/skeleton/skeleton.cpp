/*
 * Turns a JSON skeleton and a line-based text atlas into shared SkeletonData, then plays its clips
 * on numbered tracks and draws the result as textured quads. SkeletonParser fills the data in
 * dependency order, and any failure leaves it empty rather than half read. Each SkeletonNode keeps
 * its own pose, slot state and tracks over that shared data. Per tick, step_media advances the
 * front entry of each track, apply_pose rebuilds the pose from the setup values plus the started
 * clips, and update_world chains the bones. draw reads what those steps left behind, so each pose
 * change must end in update_world.
 */
#include "skeleton/skeleton.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/log.h"
#include "platform/files.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/scene.h"
#include "scene/scheduler.h"

namespace stage {

namespace {

constexpr const char* kTag = "skeleton";
// Slack in seconds for comparing summed tick times with waits and durations. Without it, rounding
// could leave a clip a hair short of its end and cost it one more tick.
constexpr double kEps = 1e-6;
// Track numbers run from 0 to 63. The cap matters because track_at grows the track list up to the
// number it is asked for.
constexpr int kMaxTracks = 64;

using Json = nlohmann::ordered_json;

// Keeps the trailing slash so a file name can be appended directly: "ui/hero.atlas" gives "ui/",
// and "hero.atlas" gives an empty string.
std::string folder_of(const std::string& path) {
    auto cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Keys may come in any order in the file, but key_at does a binary search and needs them
// ascending. The sort is stable, so keys with equal times keep their file order and the later one
// wins from that time on.
template <class K>
void sort_keys(std::vector<K>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.t < b.t; });
}

// Index of the last key with t <= time, or -1 before the first.
template <class K>
int key_at(const std::vector<K>& keys, float time) {
    // upper_bound finds the first key after the time, and the one before it is the answer. With
    // keys at 0, 1 and 2, time 1 finds index 2 and returns 1, while time -0.5 finds index 0 and
    // returns -1.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.t; });
    return int(it - keys.begin()) - 1;
}

// Linear interpolation over keys with a fixed number of float values after t.
template <class K, class F>
void sample(const std::vector<K>& keys, float time, F&& out) {
    // Needs at least one key. Before the first key and from the last key on, the end key is passed
    // twice with factor 0, so the value is held and never extrapolated.
    int i = key_at(keys, time);
    if (i < 0) {
        out(keys.front(), keys.front(), 0.f);
        return;
    }
    if (i + 1 >= int(keys.size())) {
        out(keys.back(), keys.back(), 0.f);
        return;
    }
    const K& a = keys[i];
    const K& b = keys[i + 1];
    float span = b.t - a.t;
    // The time lies between a.t and b.t here. With keys at 1 and 3, time 1.5 gives (1.5 - 1) / 2 =
    // 0.25.
    float f = span > 0 ? (time - a.t) / span : 1.f;
    out(a, b, f);
}

inline float lerp(float a, float b, float f) { return a + (b - a) * f; }

// A point is scaled first, then rotated, then moved, so a bone's scale and rotation do not shift
// its own origin.
Affine bone_local(const BonePose& p) {
    return Affine::translate({p.x, p.y}) * Affine::rotate(p.rotation) * Affine::scale(p.scale_x, p.scale_y);
}

inline uint8_t to_byte(float v) {
    // Written as a negated test because each comparison with NaN is false. A plain v <= 0 would
    // let NaN through to the rounding below.
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    // Rounds to the nearest step instead of truncating: 0.5 becomes 127.5 and then 128.
    return uint8_t(std::lround(v * 255.f));
}

}  // namespace

// --- parsing ------------------------------------------------------------------

class SkeletonParser {
public:
    SkeletonParser(SkeletonData& d, float scale) : d_(d), scale_(scale) {}

    std::string error;

    // Reads one statement per line. A region belongs to the last page named above it, so the order
    // of lines matters. Blank lines and lines starting with # are skipped, and the first bad line
    // stops the parse with its number in the error.
    bool atlas(const std::string& text, const std::string& dir) {
        std::istringstream in(text);
        std::string line;
        int line_no = 0;
        int page = -1;
        std::unordered_map<std::string, int> seen;
        while (std::getline(in, line)) {
            ++line_no;
            // getline splits at the line feed only, so text with CRLF endings still carries the
            // carriage return.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            auto first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') continue;
            line = line.substr(first);
            auto last = line.find_last_not_of(" \t");
            line.resize(last + 1);
            std::istringstream fields(line);
            std::string word;
            fields >> word;
            if (word == "page") {
                // The page name is the whole rest of the line, so it may contain spaces. A region
                // name is read as a single word and may not.
                auto at = line.find_first_not_of(" \t", 4);
                if (line.size() <= 4 || (line[4] != ' ' && line[4] != '\t') || at == std::string::npos)
                    return fail_line(line_no, "page without a name");
                std::string name = line.substr(at);
                std::string local = dir + name;
                std::error_code ec;
                // A picture next to the atlas takes precedence. Otherwise the bare name is stored
                // and left for the texture cache to look up. The error_code overload keeps a
                // failed file check from throwing.
                d_.pages_.push_back(!dir.empty() && std::filesystem::is_regular_file(local, ec) ? local : name);
                page = int(d_.pages_.size()) - 1;
            } else if (word == "region") {
                if (page < 0) return fail_line(line_no, "region before any page");
                AtlasRegion r;
                std::string nums[4], extra;
                // The attempt to read one more field must fail, so a line with a fifth number is
                // rejected instead of being cut short silently.
                if (!(fields >> r.name >> nums[0] >> nums[1] >> nums[2] >> nums[3]) || (fields >> extra))
                    return fail_line(line_no, "expected: region name x y w h");
                int* dst[4] = {&r.x, &r.y, &r.w, &r.h};
                for (int i = 0; i < 4; ++i) {
                    const char* b = nums[i].data();
                    const char* e = b + nums[i].size();
                    auto res = std::from_chars(b, e, *dst[i]);
                    // The whole word has to be consumed. "12px" parses as 12 but stops before the
                    // p, so it is refused.
                    if (res.ec != std::errc() || res.ptr != e) return fail_line(line_no, "bad number");
                }
                // Subtracting from INT_MAX tests the far edges without overflowing, so the x + w
                // and y + h computed later in draw fit in an int.
                if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.w > INT_MAX - r.x || r.h > INT_MAX - r.y)
                    return fail_line(line_no, "bad rectangle");
                // The index is taken before the push_back below, so it is the position the region
                // is about to get.
                if (!seen.emplace(r.name, int(d_.regions_.size())).second)
                    return fail_line(line_no, "duplicate region " + r.name);
                r.page = page;
                d_.regions_.push_back(std::move(r));
            } else {
                // Bytes outside printable ASCII are replaced so that a binary file given as an
                // atlas cannot put control characters into the log.
                for (char& c : word)
                    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
                return fail_line(line_no, "unknown statement '" + word + "'");
            }
        }
        // Published only once the whole atlas has been read. region_attachment looks names up
        // here, which is why the atlas must be parsed before the skeleton.
        regions_ = std::move(seen);
        return true;
    }

    bool skeleton(const std::string& text) {
        // The last argument turns parse exceptions off, so bad JSON comes back as a discarded
        // value and is reported like other errors.
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded()) return fail("not valid JSON");
        if (!j.is_object()) return fail("top level is not an object");
        // The order is fixed by the lookups: slots need bone indices, skins need slots, and clips
        // need bones, slots and attachments. The chain stops at the first failure, so the error
        // text is that of the first problem.
        return bones(j) && slots(j) && skins(j) && animations(j);
    }

private:
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }
    bool fail_line(int line, const std::string& why) { return fail("line " + std::to_string(line) + ": " + why); }

    // Optional number field.
    bool num(const Json& o, const char* key, float& out, const std::string& where) {
        auto it = o.find(key);
        // A missing or null field leaves out untouched, so the default already in the caller's
        // struct stands.
        if (it == o.end() || it->is_null()) return true;
        if (!it->is_number()) return fail(where + ": '" + key + "' is not a number");
        out = it->get<float>();
        return true;
    }

    bool name_of(const Json& o, std::string& out, const std::string& where) {
        auto it = o.find("name");
        if (it == o.end() || !it->is_string()) return fail(where + ": missing name");
        out = it->get<std::string>();
        return true;
    }

    bool numbers(const Json& key, std::size_t n, float* out, const std::string& where) {
        // The count must match exactly, which also keeps the writes inside the caller's fixed
        // array.
        if (!key.is_array() || key.size() != n) return fail(where + ": key needs " + std::to_string(n) + " values");
        for (std::size_t i = 0; i < n; ++i) {
            if (!key[i].is_number()) return fail(where + ": key value is not a number");
            out[i] = key[i].get<float>();
        }
        return true;
    }

    // Calls fn on every object of the optional array j[list]; false on the first entry that fails.
    template <class F>
    bool each_entry(const Json& j, const char* list, const char* what, F fn) {
        auto it = j.find(list);
        if (it == j.end()) return true;
        if (!it->is_array()) return fail(std::string("'") + list + "' is not an array");
        for (const Json& e : *it) {
            if (!e.is_object()) return fail(std::string(what) + " entry is not an object");
            if (!fn(e)) return false;
        }
        return true;
    }

    // A parent must be listed before its children. This rules out cycles, since a bone is indexed
    // only after its own parent lookup, and it lets update_world resolve the hierarchy in one
    // forward pass.
    bool bones(const Json& j) {
        return each_entry(j, "bones", "bone", [&](const Json& b) {
            BoneData bd;
            if (!name_of(b, bd.name, "bone")) return false;
            std::string where = "bone " + bd.name;
            if (auto p = b.find("parent"); p != b.end() && !p->is_null()) {
                if (!p->is_string()) return fail(where + ": parent is not a name");
                auto pi = d_.bone_index_.find(p->get<std::string>());
                if (pi == d_.bone_index_.end()) return fail(where + ": parent not listed before it");
                bd.parent = pi->second;
            }
            if (!num(b, "x", bd.x, where) || !num(b, "y", bd.y, where) || !num(b, "rotation", bd.rotation, where) ||
                !num(b, "scale_x", bd.scale_x, where) || !num(b, "scale_y", bd.scale_y, where))
                return false;
            // Only lengths take the import scale. Rotation and the bone's scale factors have no
            // length unit and stay as written.
            bd.x *= scale_;
            bd.y *= scale_;
            if (!d_.bone_index_.emplace(bd.name, int(d_.bones_.size())).second)
                return fail("duplicate bone " + bd.name);
            d_.bones_.push_back(std::move(bd));
            return true;
        });
    }

    bool slots(const Json& j) {
        return each_entry(j, "slots", "slot", [&](const Json& s) {
            SlotData sd;
            if (!name_of(s, sd.name, "slot")) return false;
            std::string where = "slot " + sd.name;
            auto b = s.find("bone");
            if (b == s.end() || !b->is_string()) return fail(where + ": missing bone");
            auto bi = d_.bone_index_.find(b->get<std::string>());
            if (bi == d_.bone_index_.end()) return fail(where + ": unknown bone " + b->get<std::string>());
            sd.bone = bi->second;
            if (auto c = s.find("color"); c != s.end() && !c->is_null()) {
                float v[4];
                if (!numbers(*c, 4, v, where + " color")) return false;
                sd.color = {v[0], v[1], v[2], v[3]};
            }
            // Attachments are not known until the skins are read, so only the name is kept.
            // Exactly one entry is added per slot, empty when there is none, so that
            // setup_attachment_ and the slot list share indices.
            if (auto a = s.find("attachment"); a != s.end() && !a->is_null()) {
                if (!a->is_string()) return fail(where + ": attachment is not a name");
                setup_attachment_.push_back(a->get<std::string>());
            } else {
                setup_attachment_.emplace_back();
            }
            if (!d_.slot_index_.emplace(sd.name, int(d_.slots_.size())).second)
                return fail("duplicate slot " + sd.name);
            d_.slots_.push_back(std::move(sd));
            return true;
        });
    }

    // Reads the skin called "default" and no other. Afterwards it turns the setup names saved by
    // slots() into indices, even when there is no skins object, so a slot naming an attachment
    // then fails the parse.
    bool skins(const Json& j) {
        auto it = j.find("skins");
        if (it != j.end()) {
            if (!it->is_object()) return fail("'skins' is not an object");
            auto def = it->find("default");
            if (def != it->end()) {
                if (!def->is_object()) return fail("default skin is not an object");
                for (const auto& [slot_name, entries] : def->items()) {
                    auto si = d_.slot_index_.find(slot_name);
                    if (si == d_.slot_index_.end()) return fail("skin names unknown slot " + slot_name);
                    if (!entries.is_object()) return fail("skin slot " + slot_name + " is not an object");
                    SlotData& slot = d_.slots_[si->second];
                    for (const auto& [att_name, a] : entries.items()) {
                        if (!region_attachment(slot, att_name, a)) return false;
                    }
                }
            }
        }
        // Setup attachments must name skin entries.
        for (std::size_t i = 0; i < d_.slots_.size(); ++i) {
            const std::string& name = setup_attachment_[i];
            if (name.empty()) continue;
            int ai = d_.slots_[i].find_attachment(name);
            if (ai < 0) return fail("slot " + d_.slots_[i].name + ": unknown attachment " + name);
            d_.slots_[i].attachment = ai;
        }
        return true;
    }

    bool region_attachment(SlotData& slot, const std::string& name, const Json& a) {
        std::string where = "attachment " + slot.name + "/" + name;
        if (!a.is_object()) return fail(where + " is not an object");
        RegionAttachment ra;
        ra.name = name;
        // The attachment's own name doubles as the region name unless a "region" field overrides
        // it.
        ra.region = name;
        if (auto r = a.find("region"); r != a.end() && !r->is_null()) {
            if (!r->is_string()) return fail(where + ": region is not a name");
            ra.region = r->get<std::string>();
        }
        if (!num(a, "x", ra.x, where) || !num(a, "y", ra.y, where) || !num(a, "rotation", ra.rotation, where) ||
            !num(a, "scale_x", ra.scale_x, where) || !num(a, "scale_y", ra.scale_y, where) ||
            !num(a, "width", ra.width, where) || !num(a, "height", ra.height, where))
            return false;
        ra.x *= scale_;
        ra.y *= scale_;
        ra.width *= scale_;
        ra.height *= scale_;
        // An unknown region is a warning and not an error, so one missing picture does not discard
        // the whole skeleton. The attachment is still added, because slots and clips may refer to
        // it by name.
        if (auto ri = regions_.find(ra.region); ri != regions_.end()) {
            ra.region_index = ri->second;
        } else {
            log::warn(kTag, "%s: region %s is not in the atlas; it draws nothing", where.c_str(), ra.region.c_str());
        }
        slot.attachments.push_back(std::move(ra));
        return true;
    }

    bool animations(const Json& j) {
        auto it = j.find("animations");
        if (it == j.end()) return true;
        if (!it->is_object()) return fail("'animations' is not an object");
        for (const auto& [name, c] : it->items()) {
            std::string where = "clip " + name;
            if (!c.is_object()) return fail(where + " is not an object");
            Clip clip;
            clip.info.name = name;
            auto dur = c.find("duration");
            // Negated so that NaN fails too. Playback divides by the duration and takes fmod with
            // it, so it has to be above zero.
            if (dur == c.end() || !dur->is_number() || !(dur->get<float>() > 0))
                return fail(where + ": duration must be a number above 0");
            clip.info.duration = dur->get<float>();
            if (!clip_bones(c, clip, where) || !clip_slots(c, clip, where)) return false;
            if (!d_.clip_index_.emplace(name, int(d_.clips_.size())).second) return fail("duplicate clip " + name);
            // Pushed together with the clip itself so both lists share the index stored in
            // clip_index_.
            d_.clip_infos_.push_back(clip.info);
            d_.clips_.push_back(std::move(clip));
        }
        return true;
    }

    // Walks c[<noun>s], an object of named timelines: each name must be in `index` and name an object of
    // kind -> non-empty key list. `each` gets (index, timeline object, place for messages); `key` gets
    // (kind, key, place) for every key.
    template <class Each>
    bool timelines(const Json& c, const std::string& noun, const std::unordered_map<std::string, int>& index,
                   const std::string& where, Each each) {
        auto it = c.find(noun + "s");
        if (it == c.end()) return true;
        if (!it->is_object()) return fail(where + ": '" + noun + "s' is not an object");
        for (const auto& [name, tl] : it->items()) {
            auto found = index.find(name);
            if (found == index.end()) return fail(where + ": unknown " + noun + " " + name);
            if (!tl.is_object()) return fail(where + ": " + noun + " " + name + " is not an object");
            if (!each(found->second, tl, where + " " + noun + " " + name)) return false;
        }
        return true;
    }

    template <class Key>
    bool timeline_keys(const Json& tl, const std::string& w, Key key) {
        for (const auto& [kind, keys] : tl.items()) {
            // An empty list is refused here, so a timeline that is present has at least one key.
            // That is what lets sample() read the first and last key without checking.
            if (!keys.is_array() || keys.empty()) return fail(w + ": '" + kind + "' needs a list of keys");
            for (const Json& k : keys)
                if (!key(kind, k)) return false;
        }
        return true;
    }

    bool clip_bones(const Json& c, Clip& clip, const std::string& where) {
        return timelines(c, "bone", d_.bone_index_, where, [&](int bone, const Json& tl, const std::string& w) {
            BoneTimeline bt;
            bt.bone = bone;
            const bool ok = timeline_keys(tl, w, [&](const std::string& kind, const Json& k) {
                // Three floats cover the longest bone key, which is time, x and y. A rotate key
                // uses two.
                float v[3];
                if (kind == "rotate") {
                    if (!numbers(k, 2, v, w + " rotate")) return false;
                    bt.rotate.push_back({v[0], v[1]});
                } else if (kind == "translate") {
                    if (!numbers(k, 3, v, w + " translate")) return false;
                    // Offsets are lengths and take the import scale like the bone positions they
                    // are added to. The time in v[0] does not.
                    bt.translate.push_back({v[0], v[1] * scale_, v[2] * scale_});
                } else if (kind == "scale") {
                    if (!numbers(k, 3, v, w + " scale")) return false;
                    bt.scale.push_back({v[0], v[1], v[2]});
                } else {
                    return fail(w + ": unknown timeline " + kind);
                }
                return true;
            });
            if (!ok) return false;
            sort_keys(bt.rotate);
            sort_keys(bt.translate);
            sort_keys(bt.scale);
            clip.bones.push_back(std::move(bt));
            return true;
        });
    }

    bool clip_slots(const Json& c, Clip& clip, const std::string& where) {
        return timelines(c, "slot", d_.slot_index_, where, [&](int slot, const Json& tl, const std::string& w) {
            SlotTimeline st;
            st.slot = slot;
            const SlotData& sd = d_.slots_[slot];
            const bool ok = timeline_keys(tl, w, [&](const std::string& kind, const Json& k) {
                if (kind == "color") {
                    float v[5];
                    if (!numbers(k, 5, v, w + " color")) return false;
                    st.color.push_back({v[0], v[1], v[2], v[3], v[4]});
                } else if (kind == "attachment") {
                    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !(k[1].is_null() || k[1].is_string()))
                        return fail(w + ": attachment key needs [t, name or null]");
                    // A null name keeps -1, which means the slot shows nothing from that key on.
                    // An unknown name is an error, so the stored indices can be used later without
                    // a check.
                    int ai = -1;
                    if (k[1].is_string()) {
                        ai = sd.find_attachment(k[1].get<std::string>());
                        if (ai < 0) return fail(w + ": unknown attachment " + k[1].get<std::string>());
                    }
                    st.attachment.push_back({k[0].get<float>(), ai});
                } else {
                    return fail(w + ": unknown timeline " + kind);
                }
                return true;
            });
            if (!ok) return false;
            sort_keys(st.color);
            sort_keys(st.attachment);
            clip.slots.push_back(std::move(st));
            return true;
        });
    }

    SkeletonData& d_;
    float scale_;
    std::unordered_map<std::string, int> regions_;
    std::vector<std::string> setup_attachment_;
};

// --- data ---------------------------------------------------------------------

int SlotData::find_attachment(const std::string& n) const {
    for (std::size_t i = 0; i < attachments.size(); ++i)
        if (attachments[i].name == n) return int(i);
    return -1;
}

// The new object is autoreleased, so a caller that wants to keep it has to hold its own reference.
SkeletonData* SkeletonData::create_empty() {
    auto* d = new SkeletonData();
    d->autorelease();
    return d;
}

SkeletonData* SkeletonData::parse(const std::string& json_text, const std::string& atlas_text,
                                  const std::string& atlas_dir, float scale, const std::string& what) {
    // The result is never null. On failure the caller gets valid but empty data, and a node built
    // on it has no bones, slots or clips.
    auto* d = SkeletonData::create_empty();
    SkeletonParser p(*d, scale);
    bool ok = false;
    std::string part = "atlas";
    // Library calls during parsing can throw, for example while building strings. Catching here
    // sends them down the same path as ordinary parse errors.
    try {
        ok = p.atlas(atlas_text, atlas_dir);
        if (ok) {
            part = "skeleton";
            ok = p.skeleton(json_text);
        }
    } catch (const std::exception& e) {
        p.error = e.what();
        ok = false;
    }
    if (!ok) {
        log::error(kTag, "damaged %s in %s: %s", part.c_str(), what.c_str(), p.error.c_str());
        // Containers that were filled before the failure refer to each other by index, so they are
        // emptied together. Clearing only some would leave indices pointing at nothing.
        d->bones_.clear();
        d->slots_.clear();
        d->clips_.clear();
        d->clip_infos_.clear();
        d->regions_.clear();
        d->pages_.clear();
        d->bone_index_.clear();
        d->slot_index_.clear();
        d->clip_index_.clear();
    }
    return d;
}

SkeletonData* SkeletonData::load(const std::string& json_path, const std::string& atlas_path, float scale) {
    std::string json_full = files().full_path(json_path);
    auto json = json_full.empty() ? std::nullopt : files().read_text(json_full);
    if (!json) {
        log::error(kTag, "cannot read skeleton %s", json_path.c_str());
        return SkeletonData::create_empty();
    }
    std::string atlas_full = files().full_path(atlas_path);
    auto atlas = atlas_full.empty() ? std::nullopt : files().read_text(atlas_full);
    if (!atlas) {
        log::error(kTag, "cannot read atlas %s for %s", atlas_path.c_str(), json_path.c_str());
        return SkeletonData::create_empty();
    }
    // The atlas's resolved folder is passed on, not the skeleton's, because page pictures are
    // looked for beside the atlas.
    return parse(*json, *atlas, folder_of(atlas_full), scale, json_path + " / " + atlas_path);
}

int SkeletonData::find_bone(const std::string& name) const {
    auto it = bone_index_.find(name);
    return it == bone_index_.end() ? -1 : it->second;
}
int SkeletonData::find_slot(const std::string& name) const {
    auto it = slot_index_.find(name);
    return it == slot_index_.end() ? -1 : it->second;
}
int SkeletonData::find_clip(const std::string& name) const {
    auto it = clip_index_.find(name);
    return it == clip_index_.end() ? -1 : it->second;
}

Texture* SkeletonData::page_texture(int page) const {
    if (page < 0 || page >= int(pages_.size())) return nullptr;
    return textures().get(pages_[page]);
}

// --- cache --------------------------------------------------------------------

SkeletonData* SkeletonCache::get(const std::string& json, const std::string& atlas, float scale) {
    auto it = by_path_.find(json);
    if (it != by_path_.end() && it->second) return it->second.get();
    ++parses_[json];
    SkeletonData* d = SkeletonData::load(json, atlas, scale);
    // A failed load is stored as well, since load returns empty data instead of null. A broken
    // file is therefore parsed and logged once, not on each request.
    by_path_[json] = d;
    return d;
}

int SkeletonCache::parse_count(const std::string& json) const {
    auto it = parses_.find(json);
    return it == parses_.end() ? 0 : it->second;
}

SkeletonCache& skeleton_cache() {
    static SkeletonCache cache;
    return cache;
}

// --- node ---------------------------------------------------------------------

SkeletonNode* SkeletonNode::create(SkeletonData* data) {
    if (!data) log::error(kTag, "skeleton node made without data; it draws nothing");
    auto* n = new SkeletonNode(data);
    n->autorelease();
    return n;
}

SkeletonNode::SkeletonNode(SkeletonData* data) {
    if (data) {
        data_ = data;
    } else {
        // Guarantees that data_ is never null, so the other methods can use it without checking.
        data_ = SkeletonData::create_empty();
    }
    anchor_ = {0.5f, 0.5f};
    const auto& bones = data_->bones();
    pose_.reserve(bones.size());
    for (const BoneData& b : bones) pose_.push_back({b.x, b.y, b.rotation, b.scale_x, b.scale_y});
    // One live slot per data slot, in the same order. The methods below index both lists with the
    // same number.
    for (const SlotData& s : data_->slots()) slots_.push_back({s.color, s.attachment, false});
    // Makes bone_world and draw correct for the setup pose before any clip has been played.
    update_world();
}

SkeletonNode::~SkeletonNode() = default;

// Looks each page up once, when it is first drawn, and keeps the result. A failed lookup is
// remembered too, so a missing picture does not trigger a new lookup on each draw.
Texture* SkeletonNode::page(int page) {
    if (page < 0 || page >= int(data_->pages().size())) return nullptr;
    if (pages_.size() != data_->pages().size()) {
        pages_.resize(data_->pages().size());
        page_tried_.assign(data_->pages().size(), false);
    }
    if (!page_tried_[std::size_t(page)]) {
        page_tried_[std::size_t(page)] = true;
        pages_[std::size_t(page)] = data_->page_texture(page);
    }
    return pages_[std::size_t(page)].get();
}

const std::vector<ClipInfo>& SkeletonNode::clips() const { return data_->clips(); }

bool SkeletonNode::has_clip(const std::string& name) const { return data_->find_clip(name) >= 0; }

// With create set, asking for track 3 on a fresh node also makes empty tracks 0 to 2. The pointer
// is good only until the track list next grows.
SkeletonNode::Track* SkeletonNode::track_at(int track, bool create) {
    if (track < 0 || track >= kMaxTracks) {
        log::warn(kTag, "track %d out of range", track);
        return nullptr;
    }
    if (track >= int(tracks_.size())) {
        if (!create) return nullptr;
        tracks_.resize(track + 1);
    }
    return &tracks_[track];
}

const SkeletonNode::Track* SkeletonNode::track_at(int track) const {
    if (track < 0 || track >= int(tracks_.size())) return nullptr;
    return &tracks_[track];
}

// Records the tick in which the entry took over. An entry set during tick 7 is held at time 0 by
// that tick's step_media and moves in tick 8. One set between ticks 7 and 8 also carries 7 and
// moves in tick 8.
void SkeletonNode::stamp(Entry& e) const {
    e.becomes_current = true;
    e.stamp = detail::tick_number();
}

// Replaces everything on the track, queued entries included, and shows the clip's first pose at
// once. An unknown clip or a bad track number leaves what is playing untouched.
void SkeletonNode::set_clip(int track, const std::string& name, bool loop) {
    int clip = data_->find_clip(name);
    if (clip < 0) {
        log::warn(kTag, "unknown clip %s", name.c_str());
        return;
    }
    Track* t = track_at(track, true);
    if (!t) return;
    Entry e;
    e.clip = clip;
    e.loop = loop;
    e.started = true;
    stamp(e);
    t->entries.clear();
    t->entries.push_back(e);
    apply_pose();
}

void SkeletonNode::queue_clip(int track, const std::string& name, bool loop, float delay) {
    int clip = data_->find_clip(name);
    if (clip < 0) {
        log::warn(kTag, "unknown clip %s", name.c_str());
        return;
    }
    Track* t = track_at(track, true);
    if (!t) return;
    Entry e;
    e.clip = clip;
    e.loop = loop;
    // Negative and NaN delays become 0.
    e.delay = delay > 0 ? delay : 0;
    e.wait = e.delay;
    // Behind a lone entry that has already ended, it starts now.
    if (t->entries.size() == 1) {
        const Entry& only = t->entries.front();
        if (only.started && !only.loop && only.time >= data_->clip_data()[only.clip].info.duration - kEps)
            t->entries.clear();
    }
    if (t->entries.empty()) {
        // On an empty track there is nothing to wait behind, so the delay counts from now. Without
        // a delay the first pose is applied immediately; with one, the current pose stays until
        // advance() starts the entry.
        e.started = e.wait <= 0;
        stamp(e);
        t->entries.push_back(e);
        if (e.started) apply_pose();
    } else {
        // Waits its turn without a stamp. advance() starts it when the entry before it ends.
        t->entries.push_back(e);
    }
}

// The pose is not reset: with nothing started, apply_pose returns early and the last pose stays on
// screen.
void SkeletonNode::clear_tracks() { tracks_.clear(); }

// Its bones keep their pose until another track causes apply_pose to run, which rebuilds them from
// the setup values.
void SkeletonNode::clear_track(int track) {
    if (track >= 0 && track < int(tracks_.size())) tracks_[track].entries.clear();
}

// Also names an entry that is still waiting out its delay. track_started tells the two apart.
std::string SkeletonNode::current_clip(int track) const {
    const Track* t = track_at(track);
    if (!t || t->entries.empty()) return {};
    return data_->clip_data()[t->entries.front().clip].info.name;
}

// For a looping clip alone on its track this keeps growing and is not wrapped: 2.5 seconds into a
// 1-second loop it returns 2.5.
double SkeletonNode::track_time(int track) const {
    const Track* t = track_at(track);
    return !t || t->entries.empty() ? 0.0 : t->entries.front().time;
}

bool SkeletonNode::track_started(int track) const {
    const Track* t = track_at(track);
    return t && !t->entries.empty() && t->entries.front().started;
}

std::size_t SkeletonNode::track_size(int track) const {
    const Track* t = track_at(track);
    return t ? t->entries.size() : 0;
}

// An entry made current during a tick shows its time-0 pose and advances from the next tick. Nodes stepped
// by hand, outside any scene, always advance.
bool SkeletonNode::fresh(const Entry& e) const {
    return e.becomes_current && scene() && e.stamp == detail::tick_number();
}

// Needs a non-empty track. Moves the front entry by dt and hands over to the next at most once per
// call, carrying surplus time across so that chained clips do not drift with the tick length.
void SkeletonNode::advance(Track& t, double dt) {
    Entry* e = &t.entries.front();
    const double dur = data_->clip_data()[e->clip].info.duration;
    double before = e->time;
    if (!e->started) {
        if (dt < e->wait - kEps) {
            e->wait -= dt;
            return;
        }
        // Only the time beyond the wait counts: a wait of 0.03 and a dt of 0.1 start the clip at
        // 0.07. The max covers a dt that is below the wait by less than kEps.
        e->time = std::max(0.0, dt - e->wait);
        e->wait = 0;
        e->started = true;
        before = 0;
    } else {
        e->time += dt;
    }
    if (t.entries.size() < 2) {
        // A finished clip with no successor stays as the current entry and holds its last pose.
        if (!e->loop && e->time > dur) e->time = dur;
        return;
    }
    // A looping entry with a successor ends at the end of its current cycle.
    double end = e->loop ? (std::floor(before / dur) + 1) * dur : dur;
    if (e->time < end - kEps) return;
    // Going from 0.95 to 1.05 with an end of 1 leaves 0.05 for the next entry. Taking the larger
    // of end and before keeps the surplus from exceeding this step's dt.
    double leftover = std::max(0.0, e->time - std::max(end, before));
    // Destroys the entry e points to, so everything needed from it has been computed above.
    t.entries.pop_front();
    Entry& n = t.entries.front();
    const double next_dur = data_->clip_data()[n.clip].info.duration;
    // A surplus of 0.05 against a delay of 0.2 leaves a wait of 0.15. Until that runs out, the
    // entry is not started and apply_pose skips the track.
    if (leftover < n.wait - kEps) {
        n.wait -= leftover;
        return;
    }
    // With a surplus of 0.05 and a delay of 0.02 the clip starts at 0.03. A surplus longer than
    // the clip stops at its end.
    n.time = std::min(std::max(0.0, leftover - n.wait), next_dur);
    n.wait = 0;
    n.started = true;
}

void SkeletonNode::step_media(double dt) {
    bool any = false;
    for (Track& t : tracks_) {
        if (t.entries.empty()) continue;
        Entry& e = t.entries.front();
        // Has to be read before the mark is cleared on the next line. Clearing it limits the hold
        // to a single step.
        bool skip = fresh(e);
        e.becomes_current = false;
        if (!skip && dt > 0) advance(t, dt);
        any = true;
    }
    // Runs once after all tracks have moved, since the tracks are combined into one pose.
    if (any) apply_pose();
}

void SkeletonNode::apply_pose() {
    bool any = false;
    for (const Track& t : tracks_)
        if (!t.entries.empty() && t.entries.front().started) any = true;
    // With no clip started the pose is left alone, so an entry waiting out its delay does not snap
    // the skeleton back to its setup pose.
    if (!any) return;

    const auto& bones = data_->bones();
    // Clips store changes relative to the setup pose and touch only some bones. Starting from the
    // setup values keeps changes from piling up and clears what an earlier clip left on bones the
    // current one does not key.
    for (std::size_t i = 0; i < bones.size(); ++i)
        pose_[i] = {bones[i].x, bones[i].y, bones[i].rotation, bones[i].scale_x, bones[i].scale_y};
    const auto& slots = data_->slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots_[i].attachment = slots[i].attachment;
        // A colour set through the slot setters survives both this reset and the clips below. The
        // attachment has no such protection.
        if (!slots_[i].game_owned) slots_[i].color = slots[i].color;
    }

    // Tracks apply in ascending order, and each channel is computed from the setup value. Where
    // two tracks key the same channel of a bone, the higher track replaces the lower one instead
    // of adding to it.
    for (const Track& t : tracks_) {
        if (t.entries.empty() || !t.entries.front().started) continue;
        const Entry& e = t.entries.front();
        const Clip& clip = data_->clip_data()[e.clip];
        double dur = clip.info.duration;
        // A loop wraps, so time 5 in a 2-second clip samples at 1, and exactly 2 samples at 0. A
        // non-looping clip stops at its duration and samples its final pose.
        float time = float(e.loop ? std::fmod(e.time, dur) : std::min(e.time, dur));
        for (const BoneTimeline& bt : clip.bones) {
            const BoneData& setup = bones[bt.bone];
            BonePose& p = pose_[bt.bone];
            if (!bt.rotate.empty())
                sample(bt.rotate, time,
                       [&](const Key1& a, const Key1& b, float f) { p.rotation = setup.rotation + lerp(a.v, b.v, f); });
            if (!bt.translate.empty())
                sample(bt.translate, time, [&](const Key2& a, const Key2& b, float f) {
                    p.x = setup.x + lerp(a.x, b.x, f);
                    p.y = setup.y + lerp(a.y, b.y, f);
                });
            if (!bt.scale.empty())
                sample(bt.scale, time, [&](const Key2& a, const Key2& b, float f) {
                    // Scale keys multiply the setup scale, so a key of 1.5 on a bone set up at 2
                    // gives 3, and a key of 1 changes nothing.
                    p.scale_x = setup.scale_x * lerp(a.x, b.x, f);
                    p.scale_y = setup.scale_y * lerp(a.y, b.y, f);
                });
        }
        for (const SlotTimeline& st : clip.slots) {
            LiveSlot& s = slots_[st.slot];
            if (!st.color.empty() && !s.game_owned)
                sample(st.color, time, [&](const Key4& a, const Key4& b, float f) {
                    s.color = {lerp(a.r, b.r, f), lerp(a.g, b.g, f), lerp(a.b, b.b, f), lerp(a.a, b.a, f)};
                });
            if (!st.attachment.empty()) {
                // Attachments switch in steps and are not blended. Before the first key the index
                // is -1, and the first key's attachment is used.
                int k = key_at(st.attachment, time);
                s.attachment = st.attachment[std::max(k, 0)].attachment;
            }
        }
    }
    update_world();
}

void SkeletonNode::update_world() {
    const auto& bones = data_->bones();
    world_.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        Affine local = bone_local(pose_[i]);
        // The parent's matrix is already final because parents come earlier in the list. The
        // result is in the skeleton's own space; the node's transform is applied only in draw.
        world_[i] = bones[i].parent >= 0 ? world_[bones[i].parent] * local : local;
    }
}

// Null for an unknown name, which makes the setters below do nothing in that case.
SkeletonNode::LiveSlot* SkeletonNode::live_slot(const std::string& name) {
    int i = data_->find_slot(name);
    return i < 0 ? nullptr : &slots_[i];
}

std::optional<Rgba> SkeletonNode::slot_color(const std::string& slot) const {
    int i = data_->find_slot(slot);
    if (i < 0) return std::nullopt;
    return slots_[i].color;
}

void SkeletonNode::set_slot_color(const std::string& slot, Rgba c) {
    if (LiveSlot* s = live_slot(slot)) {
        s->color = c;
        s->game_owned = true;
    }
}

// Takes over the whole colour, not just the alpha: red, green and blue freeze at their current
// values, even in the middle of a clip, until release_slot_color.
void SkeletonNode::set_slot_alpha(const std::string& slot, float a) {
    if (LiveSlot* s = live_slot(slot)) {
        s->color.a = a;
        s->game_owned = true;
    }
}

void SkeletonNode::set_slot_rgb(const std::string& slot, float r, float g, float b) {
    if (LiveSlot* s = live_slot(slot)) {
        s->color.r = r;
        s->color.g = g;
        s->color.b = b;
        s->game_owned = true;
    }
}

// The colour itself does not change here. The next apply_pose with a started clip returns it to
// the setup or clip value.
void SkeletonNode::release_slot_color(const std::string& slot) {
    if (LiveSlot* s = live_slot(slot)) s->game_owned = false;
}

// No value means there is no such slot; an empty string means the slot exists but shows nothing.
std::optional<std::string> SkeletonNode::slot_attachment(const std::string& slot) const {
    int i = data_->find_slot(slot);
    if (i < 0) return std::nullopt;
    int a = slots_[i].attachment;
    return a < 0 ? std::string() : data_->slots()[i].attachments[a].name;
}

// The pose relative to the parent bone, clips included. bone_world gives the same bone with its
// parents applied.
std::optional<BonePose> SkeletonNode::bone_pose(const std::string& bone) const {
    int i = data_->find_bone(bone);
    if (i < 0) return std::nullopt;
    return pose_[i];
}

std::optional<Affine> SkeletonNode::bone_world(const std::string& bone) const {
    int i = data_->find_bone(bone);
    if (i < 0) return std::nullopt;
    return world_[i];
}

// Slots are painted in data order, so later ones cover earlier ones. Consecutive quads on the same
// page share one draw call, and a change of page ends the batch, which keeps that order.
void SkeletonNode::draw(Renderer& r, const Affine& world) {
    const auto& slot_data = data_->slots();
    if (slot_data.empty()) return;
    const float tint_r = color_.r / 255.f, tint_g = color_.g / 255.f, tint_b = color_.b / 255.f;
    const float fade = opacity_ / 255.f;

    // The buffers belong to the node and keep their capacity, so drawing does not allocate again
    // on each frame.
    std::vector<Vertex>& verts = verts_;
    std::vector<int>& indices = indices_;
    verts.clear();
    indices.clear();
    Texture* batch_tex = nullptr;
    auto flush = [&] {
        if (!indices.empty())
            r.draw_triangles(batch_tex, verts.data(), int(verts.size()), indices.data(), int(indices.size()),
                             Blend::normal);
        verts.clear();
        indices.clear();
    };

    for (std::size_t i = 0; i < slot_data.size(); ++i) {
        const LiveSlot& s = slots_[i];
        if (s.attachment < 0) continue;
        const RegionAttachment& a = slot_data[i].attachments[s.attachment];
        if (a.region_index < 0) continue;
        // Slot colour and node tint are multiplied before clamping, so a slot value of 2 under a
        // tint of 0.5 still gives full 255.
        Rgba8 c{to_byte(s.color.r * tint_r), to_byte(s.color.g * tint_g), to_byte(s.color.b * tint_b),
                to_byte(s.color.a * fade)};
        // Tested before the page lookup, so an invisible slot does not cause its picture to be
        // fetched.
        if (c.a == 0) continue;
        const AtlasRegion& reg = data_->regions()[a.region_index];
        Texture* tex = page(reg.page);
        if (!tex || tex->width() <= 0 || tex->height() <= 0) continue;
        if (tex != batch_tex) {
            flush();
            batch_tex = tex;
        }
        // Read from right to left: the attachment's own scale, rotation and offset, then its bone,
        // then the node's world transform.
        Affine m = world * world_[slot_data[i].bone] * Affine::translate({a.x, a.y}) * Affine::rotate(a.rotation) *
                   Affine::scale(a.scale_x, a.scale_y);
        if (!m.is_finite()) continue;
        // The quad's size comes from the skeleton data and not from the region, so a region of
        // another resolution is stretched to fit.
        float hw = a.width / 2, hh = a.height / 2;
        // Converts texels to 0..1: x 64 and width 32 on a 256-wide page give 0.25 to 0.375. Region
        // y counts down from the top, so v0 goes with the upper corners of the quad.
        float u0 = float(reg.x) / tex->width(), u1 = float(reg.x + reg.w) / tex->width();
        float v0 = float(reg.y) / tex->height(), v1 = float(reg.y + reg.h) / tex->height();
        int base = int(verts.size());
        verts.push_back({m.apply(Vec2{-hw, hh}), c, {u0, v0}});
        verts.push_back({m.apply(Vec2{hw, hh}), c, {u1, v0}});
        verts.push_back({m.apply(Vec2{hw, -hh}), c, {u1, v1}});
        verts.push_back({m.apply(Vec2{-hw, -hh}), c, {u0, v1}});
        // Two triangles share the diagonal from the first to the third corner. The second quad of
        // a batch has base 4 and adds 4, 5, 6 and 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    // The last batch has no page change after it to trigger its flush.
    flush();
}

}  // namespace stage
