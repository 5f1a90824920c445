/*
 * Turns one manifest entry into a plist particle description, together with a fallback texture for
 * it. make_particle checks its input before it writes anything, so a refused entry leaves the
 * output untouched. Accepted values go through Dict, which appends key and value nodes to a
 * pugixml tree that is then saved to a string. The texture comes from dot_png, which paints a
 * small canvas and hands it to encode_png.
 */
#include <cmath>
#include <cstdio>
#include <sstream>

#include <pugixml.hpp>

#include "assetgen.h"
#include "core/log.h"

namespace assetgen {

constexpr const char* kTag = "assetgen";
constexpr const char* kDefaultTexture = "particle_dot.png";

namespace {

// %g keeps six significant digits and drops trailing zeros: 90 gives "90", 10000 / 3 gives
// "3333.33".
std::string real_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Channels are scaled from 0..255 to 0..1, but alpha must arrive already scaled, so the caller can
// replace it. A colour of 255, 128, 0 with alpha 1 gives "1 0.501961 0 1".
std::string colour_text(Colour c, double alpha) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g %g %g %g", c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
    return buf;
}

// Writes the entries of a plist dict, where a key and its value are neighbouring siblings and not
// parent and child. It holds only a node handle, so the document must outlive it.
class Dict {
public:
    explicit Dict(pugi::xml_node d) : d_(d) {}
    void real(const char* key, double v) { add(key, "real").text().set(real_text(v).c_str()); }
    void integer(const char* key, long v) { add(key, "integer").text().set(std::to_string(v).c_str()); }
    void string(const char* key, const std::string& v) { add(key, "string").text().set(v.c_str()); }

private:
    // The key has to be appended before the value, since a plist pairs them by order alone. The
    // caller fills in the returned value node.
    pugi::xml_node add(const char* key, const char* type) {
        d_.append_child("key").text().set(key);
        return d_.append_child(type);
    }
    pugi::xml_node d_;
};

// A soft white dot; the plist colours tint it.
std::string dot_png() {
    constexpr int n = 32;
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Distances are taken from pixel centres and scaled so that the edge of the picture is
            // at 1, which keeps the dot symmetric with an even n.
            const double dx = (x + 0.5 - n / 2.0) / (n / 2.0), dy = (y + 0.5 - n / 2.0) / (n / 2.0);
            const double r = std::sqrt(dx * dx + dy * dy);
            // The squared falloff is steepest near the middle. At x = y = 16, r is about 0.044, so
            // a is about 0.914 and the alpha byte is 233. Corners have r above 1 and get 0.
            const double a = r >= 1 ? 0 : (1 - r) * (1 - r);
            uint8_t* p = c.at(x, y);
            // Transparent pixels are white too, so texture filtering at the rim does not mix in
            // black.
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(a * 255));
        }
    return encode_png(c);
}

}  // namespace

bool make_particle(const std::string& name, const json& entry, Files& out, Fonts&) {
    // Gives nothing both for a missing key and for a value that is not a number. Required values
    // are refused on that, while radius quietly takes its default.
    auto num = [&](const char* key) -> std::optional<double> {
        if (!entry.contains(key) || !entry[key].is_number()) return std::nullopt;
        return entry[key].get<double>();
    };
    const auto duration = num("duration");
    const auto life = num("life");
    // Only a JSON integer counts here, so 50.0 is refused. The presence test has to come first
    // because entry is const and [] must not be used on a missing key.
    const bool max_ok = entry.contains("max_particles") && entry["max_particles"].is_number_integer() &&
                        entry["max_particles"].get<int64_t>() > 0 && entry["max_particles"].get<int64_t>() <= 10000;
    if (!duration || !(*duration == -1 || *duration > 0) || !life || !(*life > 0) || !max_ok) {
        stage::log::warn(kTag, "%s: needs duration (-1 or > 0), life (> 0) and max_particles (1..10000), skipped",
                         name.c_str());
        return false;
    }
    const long max_particles = long(entry["max_particles"].get<int64_t>());

    std::vector<Colour> colours;
    if (entry.contains("colors")) {
        if (!entry["colors"].is_array() || entry["colors"].empty()) {
            stage::log::warn(kTag, "%s: colors must be a list of colours, skipped", name.c_str());
            return false;
        }
        // One colour that does not parse rejects the whole entry.
        for (const json& c : entry["colors"]) {
            const auto col = parse_colour(c, name);
            if (!col) return false;
            colours.push_back(*col);
        }
    } else {
        colours = {colour_for_name(name), Colour{255, 255, 255, 255}};
    }
    // An end colour given without alpha fades out.
    const bool end_alpha_given = entry.contains("colors") && entry["colors"].back().is_array() &&
                                 entry["colors"].back().size() == 4 && colours.size() > 1;
    // Only the first and last colours reach the plist. A list of one makes them the same colour,
    // and the end then fades to alpha 0.
    const Colour start = colours.front(), end = colours.back();

    std::string emitter = "gravity";
    if (entry.contains("emitter")) {
        // A value of another type becomes an empty string, so the test below refuses it with the
        // same message.
        emitter = entry["emitter"].is_string() ? entry["emitter"].get<std::string>() : "";
        if (emitter != "gravity" && emitter != "radial") {
            stage::log::warn(kTag, "%s: emitter must be \"gravity\" or \"radial\", skipped", name.c_str());
            return false;
        }
    }
    const double radius = num("radius").value_or(60);

    std::string texture = kDefaultTexture;
    if (entry.contains("texture")) {
        // The type test must stay first, since get<std::string>() throws on any other type.
        if (!entry["texture"].is_string() || !safe_name(entry["texture"].get<std::string>()) ||
            lower_extension(entry["texture"].get<std::string>()) != ".png") {
            stage::log::warn(kTag, "%s: texture must be a relative .png name, skipped", name.c_str());
            return false;
        }
        texture = entry["texture"].get<std::string>();
    }

    pugi::xml_document doc;
    // Without a declaration node of its own, pugixml would write a default one that names no
    // encoding.
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    Dict d(plist.append_child("dict"));
    d.string("emitter", emitter);
    d.integer("max_particles", max_particles);
    // A burst shorter than a life emits everything within its duration.
    if (*duration > 0 && *duration < *life) d.real("rate", max_particles / *duration);
    // With 100 particles, duration 0.5 and life 2 the rate is 200. With duration 4, or the endless
    // -1, no rate is written.
    d.real("duration", *duration);
    d.real("life", *life);
    d.real("life_var", *life * 0.25);
    d.real("angle", 90);
    d.real("angle_var", emitter == "radial" ? 180 : 60);
    // Each emitter kind gets its own set of keys. A radial one has equal start and end radii, and
    // its variance is a twentieth of that: radius 60 gives 3.
    if (emitter == "gravity") {
        d.real("speed", 90);
        d.real("speed_var", 30);
        d.real("gravity_x", 0);
        d.real("gravity_y", -40);
    } else {
        d.real("start_radius", radius);
        d.real("start_radius_var", radius * 0.05);
        d.real("end_radius", radius);
        d.real("spin_per_second", 90);
    }
    d.real("start_size", 24);
    d.real("start_size_var", 8);
    d.real("end_size", 8);
    d.string("start_color", colour_text(start, start.a / 255.0));
    d.string("start_color_var", "0 0 0 0");
    d.string("end_color", colour_text(end, end_alpha_given ? end.a / 255.0 : 0.0));
    d.string("end_color_var", "0 0 0 0");
    d.real("source_var_x", emitter == "radial" ? 0 : 10);
    d.real("source_var_y", emitter == "radial" ? 0 : 10);
    d.string("blend", "additive");
    d.string("position_type", "free");
    d.string("texture", texture);

    std::ostringstream xml;
    doc.save(xml, "  ");
    out.add(name, xml.str());
    // The default dot, unless an entry declares a picture of that name.
    std::string png = dot_png();
    // A failed encoding drops only the picture; the plist added above stays and the entry still
    // succeeds. Entries without a texture share one name and offer identical bytes, so it does not
    // matter whose copy is used.
    if (!png.empty()) out.if_free.emplace_back(texture, std::move(png));
    return true;
}

}  // namespace assetgen
