// Figures: pictures drawn from parts (a mother's face, a toy, dirt on a face), and the hair shape.
#include <algorithm>
#include <cmath>

#include "assetgen.h"
#include "core/log.h"

namespace assetgen {

namespace {

constexpr const char* kTag = "assetgen";
constexpr double kPi = 3.14159265358979323846;

// A lock of hair: a rounded crown, straight sides and a row of rounded tips along the bottom.
struct HairCut {
    double crown;  // height of the rounded top
    int tips;
    double depth;  // how far the gaps between tips reach up
};

HairCut hair_cut(int w, int h) {
    HairCut k;
    k.crown = std::min(h / 2.0, w / 2.0);
    k.tips = std::clamp(int(std::lround(w / 18.0)), 3, 9);
    k.depth = std::min(h * 0.25, w / double(k.tips) * 0.8);
    return k;
}

// Where the bottom edge of the hair is at x (the tips reach the box's bottom).
double hair_bottom(const HairCut& k, int w, int h, double x) {
    const double u = k.tips * x / w - std::floor(k.tips * x / w);
    return h - k.depth * (1 - std::sin(kPi * u));
}

Colour toned(Colour c, double tone) {
    const double t = std::clamp(tone, -1.0, 1.0);
    auto mix = [&](uint8_t v) {
        const double to = t > 0 ? 255.0 : 0.0;
        return uint8_t(std::lround(v + (to - v) * std::abs(t)));
    };
    return {mix(c.r), mix(c.g), mix(c.b), c.a};
}

}  // namespace

bool in_hair(int w, int h, int x, int y) {
    const HairCut k = hair_cut(w, h);
    const double px = x + 0.5, py = y + 0.5;
    if (py < k.crown) {
        const double nx = (px - w / 2.0) / (w / 2.0), ny = (py - k.crown) / k.crown;
        if (nx * nx + ny * ny > 1) return false;
    }
    return py <= hair_bottom(k, w, h, px);
}

void draw_strands(Canvas& c, const Box& at, Colour ink) {
    // Strands run from the gaps between the tips up towards the crown, drawn only on the hair itself.
    const HairCut k = hair_cut(at.w, at.h);
    const int thick = at.w >= 100 ? 2 : 1;
    for (int s = 1; s < k.tips; ++s) {
        const double x0 = double(at.w) * s / k.tips, y0 = at.h - k.depth;
        const double x1 = at.w / 2.0 + (x0 - at.w / 2.0) * 0.55, y1 = k.crown * 0.6;
        const int steps = std::max(1, int(std::ceil(std::hypot(x1 - x0, y1 - y0))));
        for (int i = 0; i <= steps; ++i) {
            const double f = double(i) / steps;
            const int x = int(x0 + (x1 - x0) * f), y = int(y0 + (y1 - y0) * f);
            for (int dx = 0; dx < thick; ++dx) {
                const int px = at.x + x + dx, py = at.y + y;
                if (px < 0 || py < 0 || px >= c.w || py >= c.h) continue;
                uint8_t* d = c.at(px, py);
                if (d[3] == 0) continue;
                d[0] = ink.r, d[1] = ink.g, d[2] = ink.b;
            }
        }
    }
}

bool draw_parts(Canvas& c, const Box& at, const json& parts, Colour base, const std::string& what, Fonts& fonts) {
    if (!parts.is_array() || parts.empty()) {
        stage::log::warn(kTag, "%s: parts must be a list of shapes, skipped", what.c_str());
        return false;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const json& p = parts[i];
        const std::string part = what + " part " + std::to_string(i + 1);
        if (!p.is_object()) {
            stage::log::warn(kTag, "%s: must be an object, skipped", part.c_str());
            return false;
        }
        int w, h;
        if (!positive_size(p, part, w, h)) return false;
        for (const char* key : {"x", "y", "tone"}) {
            if (p.contains(key) && !p[key].is_number()) {
                stage::log::warn(kTag, "%s: %s must be a number, skipped", part.c_str(), key);
                return false;
            }
        }
        for (const char* key : {"clear", "edge"}) {
            if (p.contains(key) && !p[key].is_boolean()) {
                stage::log::warn(kTag, "%s: %s must be true or false, skipped", part.c_str(), key);
                return false;
            }
        }
        Colour fill = base;
        if (p.contains("color")) {
            const auto col = parse_colour(p["color"], part);
            if (!col) return false;
            fill = *col;
        }
        if (p.contains("tone")) fill = toned(fill, p["tone"].get<double>());
        if (p.value("clear", false)) fill.a = 255;  // a hole's shape is all that counts
        const auto shape = parse_shape(p, w, h, part);
        if (!shape) return false;

        Canvas piece(w, h);
        const Box all{0, 0, w, h};
        std::optional<Canvas> look;
        if (p.contains("look") && !p["look"].is_null()) {
            std::string why;
            look = render_look(p["look"], fonts, why);
            if (!look) stage::log::warn(kTag, "%s: %s; drawn as its shape", part.c_str(), why.c_str());
        }
        if (!look) {
            draw_labelled(piece, all, *shape, fill, std::string(), fonts);
            if (!p.value("edge", true))  // no darker border: it joins the parts of its colour
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        uint8_t* d = piece.at(x, y);
                        if (d[3] > 0) d[0] = fill.r, d[1] = fill.g, d[2] = fill.b;
                    }
        } else {
            const bool backing = p.contains("color") || p.contains("shape");
            if (backing) draw_labelled(piece, all, *shape, fill, std::string(), fonts);
            draw_fitted(piece, backing ? look_room(all, *shape) : all, *look);
        }
        // (x, y) is the part's centre, from the picture's top-left corner.
        const int ox = at.x + int(std::lround(p.value("x", at.w / 2.0) - w / 2.0));
        const int oy = at.y + int(std::lround(p.value("y", at.h / 2.0) - h / 2.0));
        if (p.value("clear", false)) {
            // A hole: what lies under the part's shape becomes transparent.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int px = ox + x, py = oy + y;
                    if (px < 0 || py < 0 || px >= c.w || py >= c.h || piece.at(x, y)[3] == 0) continue;
                    std::fill_n(c.at(px, py), 4, uint8_t(0));
                }
        } else {
            draw_fitted(c, Box{ox, oy, w, h}, piece);  // the same size: blended pixel for pixel
        }
    }
    return true;
}

bool draw_figure(Canvas& c, const json& entry, Colour fill, const Shape& shape, const std::string& what, Fonts& fonts) {
    const Box all{0, 0, c.w, c.h};
    Box room = all;
    if (entry.contains("backing")) {
        const auto back = parse_colour(entry["backing"], what);
        if (!back) return false;
        draw_labelled(c, all, shape, *back, std::string(), fonts);
        room = look_room(all, shape);
    }
    if (!entry.contains("parts_box")) {
        if (room.w == c.w && room.h == c.h) return draw_parts(c, all, entry["parts"], fill, what, fonts);
        Canvas drawn(c.w, c.h);
        if (!draw_parts(drawn, all, entry["parts"], fill, what, fonts)) return false;
        draw_fitted(c, room, drawn);
        return true;
    }
    const json& box = entry["parts_box"];
    auto side = [&](std::size_t i) {
        return box[i].is_number_integer() && box[i].get<int64_t>() > 0 && box[i].get<int64_t>() <= 8192
                   ? int(box[i].get<int64_t>())
                   : 0;
    };
    const int w = box.is_array() && box.size() == 2 ? side(0) : 0, h = w > 0 ? side(1) : 0;
    if (w == 0 || h == 0) {
        stage::log::warn(kTag, "%s: parts_box must be [w, h], whole and in 1..8192, skipped", what.c_str());
        return false;
    }
    // Drawn at its own size, then fitted: a thumb and the thing it stands for share one drawing.
    Canvas drawn(w, h);
    if (!draw_parts(drawn, Box{0, 0, w, h}, entry["parts"], fill, what, fonts)) return false;
    draw_fitted(c, room, drawn);
    return true;
}

}  // namespace assetgen
