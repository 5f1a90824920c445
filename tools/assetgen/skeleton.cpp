/*
 * Builds a placeholder skeleton from one manifest entry as three outputs: the skeleton JSON, an
 * atlas text and the page picture the atlas points into. make_skeleton first reads the slots, then
 * the clips, whose slot names are checked against them, and any malformed field on the way drops
 * the whole skeleton. pack then gives each slot its box on the page, and the JSON, the atlas and
 * the painting all read that same slot list, which keeps names, sizes and places in step. The
 * outputs are added together at the end, after the page has been encoded.
 */
#include <algorithm>
#include <filesystem>
#include <optional>

#include "assetgen.h"
#include "core/log.h"

namespace assetgen {

constexpr const char* kTag = "assetgen";

namespace {

using ojson = nlohmann::ordered_json;

// One slot as checked by make_skeleton. `page` is the exception: it stays unset until pack runs.
struct Slot {
    std::string name;
    int w = 0, h = 0;
    double x = 0, y = 0;
    Colour colour;
    // `colour` is filled either way, from the slot's name if need be; this flag tells the two
    // apart when deciding on a backing under a look.
    bool coloured = false;  // a colour was declared
    json look;              // null: none
    Shape shape;
    bool shaped = false;    // a shape was declared
    bool hidden = false;    // clear in the set-up pose: shown only on cue
    Box page;  // where its box sits on the page
};

// One clip as declared. The slot names in its lists have been checked against the skeleton's
// slots, so later steps can match them by plain comparison.
struct Clip {
    std::string name;
    double duration = 0;
    // Slots that get an extra colour key halfway through the clip.
    std::vector<std::string> colour_slots;
    std::vector<std::string> show, hide;                 // slots the clip shows or hides throughout
    std::vector<std::pair<std::string, Colour>> tints;  // slots it colours throughout
};

// Anything but a string counts as unknown. The comparison is with the slot's own name, blanks
// included, not with its region name.
bool known_slot(const std::vector<Slot>& slots, const json& k) {
    return k.is_string() &&
           std::any_of(slots.begin(), slots.end(), [&](const Slot& s) { return s.name == k.get<std::string>(); });
}

// A clip's `show` or `hide`: a list of known slot names.
bool slot_list(const json& jc, const char* key, const std::vector<Slot>& slots, const std::string& what,
               std::vector<std::string>& out) {
    // The key is optional: absent means success with `out` left empty. After a failure `out` may
    // hold the names read so far, so the caller drops the clip.
    if (!jc.contains(key)) return true;
    if (!jc[key].is_array()) {
        stage::log::warn(kTag, "%s: %s must be a list of slot names, skipped", what.c_str(), key);
        return false;
    }
    for (const json& k : jc[key]) {
        if (!known_slot(slots, k)) {
            stage::log::warn(kTag, "%s: %s names unknown slot %s, skipped", what.c_str(), key, k.dump().c_str());
            return false;
        }
        out.push_back(k.get<std::string>());
    }
    return true;
}

// Slot names may hold blanks (the game names one "Pacifier _1"); not tabs or line breaks.
bool slot_name_ok(const json& v) {
    // "Pacifier _1" passes, while a name that is empty or that starts or ends with a blank does
    // not.
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    return !s.empty() && s.find_first_of("\t\r\n") == std::string::npos && s.front() != ' ' && s.back() != ' ';
}

// The atlas separates fields with blanks, so a region is the slot's name with blanks as underscores.
std::string region_of(const std::string& slot) {
    // "Pacifier _1" becomes "Pacifier__1". Different names can meet here, such as "a b" and "a_b";
    // make_skeleton refuses such pairs.
    std::string r = slot;
    std::replace(r.begin(), r.end(), ' ', '_');
    return r;
}

// A string under `key` is used as it is, and a missing key takes the JSON's own path with another
// extension: "ui/cat.json" with ".atlas" gives "ui/cat.atlas". A value of the wrong type gives an
// empty name instead of quietly falling back to the derived one.
std::string sibling_name(const std::string& json_name, const json& entry, const char* key, const char* ext) {
    if (entry.contains(key) && entry[key].is_string()) return entry[key].get<std::string>();
    if (entry.contains(key)) return {};
    return std::filesystem::path(json_name).replace_extension(ext).string();
}

// Shelf packing in manifest order, 2 px apart.
std::pair<int, int> pack(std::vector<Slot>& slots) {
    // Sets `page` in each slot and returns the page's width and height. The width is at least the
    // widest slot plus a 2 px margin on both sides, so every slot fits a row of its own.
    int widest = 0;
    for (const Slot& s : slots) widest = std::max(widest, s.w);
    const int page_w = std::max(widest + 4, 512);
    int x = 2, y = 2, row = 0;
    for (Slot& s : slots) {
        // Starts a new row below the tallest box of this one. With three slots of 250 x 100 on a
        // page 512 wide, the first two stand at x = 2 and 254; the third would end past 512, so it
        // goes to x = 2, y = 104, and the page becomes 206 high.
        if (x + s.w + 2 > page_w) {
            x = 2;
            y += row + 2;
            row = 0;
        }
        s.page = Box{x, y, s.w, s.h};
        x += s.w + 2;
        row = std::max(row, s.h);
    }
    return {page_w, y + row + 2};
}

}  // namespace

bool make_skeleton(const std::string& name, const json& entry, Files& out, Fonts& fonts) {
    const std::string atlas = sibling_name(name, entry, "atlas", ".atlas");
    const std::string page = sibling_name(name, entry, "page", ".png");
    // The page name is written into the atlas, whose fields are separated by blanks, so a blank
    // inside it would split it in two.
    if (!safe_name(atlas) || !safe_name(page) || lower_extension(page) != ".png" ||
        atlas.find_first_of(" \t") != std::string::npos || page.find_first_of(" \t") != std::string::npos) {
        stage::log::warn(kTag, "%s: atlas and page must be plain relative names (page a .png), skipped",
                         name.c_str());
        return false;
    }
    if (!entry.contains("slots") || !entry["slots"].is_array() || entry["slots"].empty()) {
        stage::log::warn(kTag, "%s: needs a list of slots, skipped", name.c_str());
        return false;
    }
    std::vector<Slot> slots;
    for (const json& js : entry["slots"]) {
        Slot s;
        // Built before the checks because their warnings use it, so it has to cope with a slot
        // that is no object or has no name.
        const std::string what = name + " slot " + (js.is_object() && js.contains("name") ? js["name"].dump() : "?");
        if (!js.is_object() || !js.contains("name") || !slot_name_ok(js["name"])) {
            stage::log::warn(kTag, "%s: a slot needs a name on one line, skipped", what.c_str());
            return false;
        }
        s.name = js["name"].get<std::string>();
        // Comparing region names catches equal names and also names that differ only in blanks
        // against underscores, which would share one atlas region.
        if (std::any_of(slots.begin(), slots.end(),
                        [&](const Slot& o) { return region_of(o.name) == region_of(s.name); })) {
            stage::log::warn(kTag, "%s: declared twice, skipped", what.c_str());
            return false;
        }
        if (!positive_size(js, what, s.w, s.h)) return false;
        // The type has to be checked first: json's value() falls back to the default only for a
        // missing key and throws on a value of another type. `hidden` is checked below for the
        // same reason.
        for (const char* k : {"x", "y"}) {
            if (js.contains(k) && !js[k].is_number()) {
                stage::log::warn(kTag, "%s: %s must be a number, skipped", what.c_str(), k);
                return false;
            }
        }
        s.x = js.value("x", 0.0);
        s.y = js.value("y", 0.0);
        s.colour = colour_for_name(s.name);
        if (js.contains("color")) {
            const auto c = parse_colour(js["color"], what);
            if (!c) return false;
            s.colour = *c;
            s.coloured = true;
        }
        // Kept as raw JSON and rendered only when the page is painted; a look that fails there
        // costs a warning, not the skeleton.
        if (js.contains("look")) s.look = js["look"];
        const auto shape = parse_shape(js, s.w, s.h, what);
        if (!shape) return false;
        s.shape = *shape;
        // Recorded apart from `shape`, which is filled even when none was declared.
        s.shaped = js.contains("shape");
        if (js.contains("hidden") && !js["hidden"].is_boolean()) {
            stage::log::warn(kTag, "%s: hidden must be true or false, skipped", what.c_str());
            return false;
        }
        s.hidden = js.value("hidden", false);
        slots.push_back(s);
    }
    std::vector<Clip> clips;
    if (entry.contains("clips") && !entry["clips"].is_array()) {
        stage::log::warn(kTag, "%s: clips must be a list, skipped", name.c_str());
        return false;
    }
    // Clips are optional; without them the loop does not run and "animations" is written as an
    // empty object.
    for (const json& jc : entry.value("clips", json::array())) {
        Clip c;
        // A duration of 0 would put the start, middle and end keys of every track at the same
        // time.
        if (!jc.is_object() || !jc.contains("name") || !jc["name"].is_string() || jc["name"].get<std::string>().empty() ||
            !jc.contains("duration") || !jc["duration"].is_number() || !(jc["duration"].get<double>() > 0)) {
            stage::log::warn(kTag, "%s: clip %s needs a name and a duration above 0, skipped", name.c_str(),
                             jc.dump().c_str());
            return false;
        }
        c.name = jc["name"].get<std::string>();
        c.duration = jc["duration"].get<double>();
        // Animations are stored by name, so a second clip of the same name would replace the
        // first.
        if (std::any_of(clips.begin(), clips.end(), [&](const Clip& o) { return o.name == c.name; })) {
            stage::log::warn(kTag, "%s: clip \"%s\" declared twice, skipped", name.c_str(), c.name.c_str());
            return false;
        }
        for (const json& k : jc.value("color_slots", json::array())) {
            if (!known_slot(slots, k)) {
                stage::log::warn(kTag, "%s: clip \"%s\" keys the colour of unknown slot %s, skipped", name.c_str(),
                                 c.name.c_str(), k.dump().c_str());
                return false;
            }
            c.colour_slots.push_back(k.get<std::string>());
        }
        const std::string what = name + " clip \"" + c.name + "\"";
        if (!slot_list(jc, "show", slots, what, c.show) || !slot_list(jc, "hide", slots, what, c.hide)) return false;
        // The two contradict each other, and the alpha choice further down would silently let
        // `show` win.
        for (const std::string& k : c.show) {
            if (std::find(c.hide.begin(), c.hide.end(), k) != c.hide.end()) {
                stage::log::warn(kTag, "%s: shows and hides slot \"%s\", skipped", what.c_str(), k.c_str());
                return false;
            }
        }
        if (jc.contains("colors")) {
            if (!jc["colors"].is_object()) {
                stage::log::warn(kTag, "%s: colors must map slot names to colours, skipped", what.c_str());
                return false;
            }
            // Object keys are unique, so a slot has at most one tint per clip.
            for (const auto& [slot, v] : jc["colors"].items()) {
                if (!known_slot(slots, slot)) {
                    stage::log::warn(kTag, "%s: colors names unknown slot \"%s\", skipped", what.c_str(), slot.c_str());
                    return false;
                }
                const auto col = parse_colour(v, what);
                if (!col) return false;
                c.tints.emplace_back(slot, *col);
            }
        }
        clips.push_back(c);
    }

    // Needs the full slot list, since the widest slot sets the page width. It also fills in the
    // boxes that the atlas and the painting use below.
    const auto [page_w, page_h] = pack(slots);
    // pack adds rows downwards without limit, so too many or too tall slots show up in the height.
    if (page_h > 8192) {
        stage::log::warn(kTag, "%s: slots do not fit one page, skipped", name.c_str());
        return false;
    }

    // Skeleton JSON: a root bone and one bone per slot at the slot's place; each box centred on its bone.
    ojson doc;
    // ordered_json keeps keys in the order they are inserted, so the file reads in the order built
    // here.
    doc["skeleton"] = {{"version", 1}};
    // The root goes in ahead of the slot bones, which name it as their parent.
    ojson bones = ojson::array();
    bones.push_back({{"name", "root"}});
    for (const Slot& s : slots)
        bones.push_back({{"name", s.name}, {"parent", "root"}, {"x", s.x}, {"y", s.y}, {"rotation", 0},
                         {"scale_x", 1}, {"scale_y", 1}});
    doc["bones"] = bones;
    // A hidden slot still has its attachment and differs only in an alpha of 0, so a clip can
    // bring it up by colour alone.
    ojson jslots = ojson::array();
    for (const Slot& s : slots)
        jslots.push_back(
            {{"name", s.name}, {"bone", s.name}, {"color", {1, 1, 1, s.hidden ? 0 : 1}}, {"attachment", s.name}});
    doc["slots"] = jslots;
    // Region names go through region_of here and in the atlas below; the two must agree for an
    // attachment to find its picture.
    ojson skin = ojson::object();
    for (const Slot& s : slots)
        skin[s.name][s.name] = {{"region", region_of(s.name)}, {"x", 0}, {"y", 0}, {"rotation", 0}, {"scale_x", 1},
                                {"scale_y", 1}, {"width", s.w}, {"height", s.h}};
    doc["skins"] = {{"default", skin}};
    // Each clip sways the whole figure a little and turns each box a little; clips differ by their index.
    ojson anims = ojson::object();
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const Clip& c = clips[i];
        const double d = c.duration, m = d / 2;
        // Clips 0, 1 and 2 lift by 3, 4 and 5 and grow to 1.02, 1.04 and 1.06; clip 3 starts over.
        const double lift = 3.0 + double(i % 3), grow = 1.0 + 0.02 * double(1 + i % 3);
        ojson jb = ojson::object();
        // Each key starts with its time. The first and last keys hold the same values, so the clip
        // can repeat without a jump.
        jb["root"] = {{"translate", {{0, 0, 0}, {m, 0, lift}, {d, 0, 0}}},
                      {"scale", {{0, 1, 1}, {m, grow, grow}, {d, 1, 1}}}};
        for (std::size_t k = 0; k < slots.size(); ++k) {
            // The parity of i + k sets the direction, so neighbouring slots turn opposite ways,
            // and the same slot turns the other way in the next clip. In clip 0, slots 0 to 3 turn
            // by -2, 3, -4 and 2 degrees.
            const double turn = ((i + k) % 2 ? 1.0 : -1.0) * (2.0 + double(k % 3));
            jb[slots[k].name] = {{"rotate", {{0, 0}, {m, turn}, {d, 0}}}};
        }
        ojson clip = {{"duration", d}, {"bones", jb}};
        // Slot colours: shown or hidden and coloured as the clip says, held throughout; a tinted slot
        // flushes a little at the middle.
        ojson js = ojson::object();
        for (const Slot& s : slots) {
            const auto in = [&](const std::vector<std::string>& v) {
                return std::find(v.begin(), v.end(), s.name) != v.end();
            };
            const auto tint =
                std::find_if(c.tints.begin(), c.tints.end(), [&](const auto& t) { return t.first == s.name; });
            const bool keyed = in(c.colour_slots) || in(c.show) || in(c.hide) || tint != c.tints.end();
            // Slots the clip says nothing about get no colour track.
            if (!keyed) continue;
            // Without `show` or `hide` the set-up alpha is repeated, so tinting a hidden slot does
            // not reveal it. A tint gives only red, green and blue; its own alpha is not read.
            const double a = in(c.show) ? 1 : in(c.hide) ? 0 : s.hidden ? 0 : 1;
            double r = 1, g = 1, b = 1;
            if (tint != c.tints.end())
                r = tint->second.r / 255.0, g = tint->second.g / 255.0, b = tint->second.b / 255.0;
            ojson keys = ojson::array();
            keys.push_back({0, r, g, b, a});
            // Only slots in `color_slots` get this middle key: red stays while green and blue drop
            // to 85%, so white goes to (1, 0.85, 0.85) and back. The others hold one colour from 0
            // to the end.
            if (in(c.colour_slots)) keys.push_back({m, r, g * 0.85, b * 0.85, a});
            keys.push_back({d, r, g, b, a});
            js[s.name] = {{"color", keys}};
        }
        if (!js.empty()) clip["slots"] = js;
        anims[c.name] = clip;
    }
    doc["animations"] = anims;

    // A region line holds name, x, y, width and height, as in "region Pacifier__1 2 2 40 30" for a
    // 40 x 30 box packed first.
    std::string atlas_text = "# placeholder atlas for " + name + "\npage " + page + "\n";
    for (const Slot& s : slots)
        atlas_text += "region " + region_of(s.name) + " " + std::to_string(s.page.x) + " " + std::to_string(s.page.y) + " " +
                      std::to_string(s.w) + " " + std::to_string(s.h) + "\n";

    Canvas c(page_w, page_h);
    for (const Slot& s : slots) {
        std::optional<Canvas> look;
        if (!s.look.is_null()) {
            std::string why;
            look = render_look(s.look, fonts, why);
            if (!look)
                stage::log::warn(kTag, "%s slot \"%s\": %s; drawn as its box", name.c_str(), s.name.c_str(),
                                 why.c_str());
        }
        if (!look) {
            // Its colour and shape alone: no slot shows its name.
            draw_labelled(c, s.page, s.shape, s.colour, std::string(), fonts);
            continue;
        }
        // Only a declared colour or shape puts a backing under the look. The colour made from the
        // slot's name does not count, or every look would stand on a coloured box.
        const bool backing = s.coloured || s.shaped;
        if (backing) draw_labelled(c, s.page, s.shape, s.colour, std::string(), fonts);
        draw_fitted(c, backing ? look_room(s.page, s.shape) : s.page, *look);
    }
    // Encoded before anything is added, so a failure here does not leave a JSON and an atlas
    // without their page.
    std::string png = encode_png(c);
    if (png.empty()) return false;
    out.add(name, doc.dump(1) + "\n");
    out.add(atlas, atlas_text);
    out.add(page, std::move(png));
    return true;
}

}  // namespace assetgen
