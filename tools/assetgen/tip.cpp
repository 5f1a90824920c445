// Tools and targets drawn where the game looks: a look set so its business end lies on the picture's `tip`,
// drawn pieces (a rod, a chest piece, a lens, a bulb, a spoon's bowl) joining it to the tip, and the outlines
// of things drawn where they go on a silhouette.
#include <algorithm>
#include <cmath>

#include "assetgen.h"
#include "core/log.h"

namespace assetgen {

namespace {

constexpr const char* kTag = "assetgen";
constexpr double kPi = 3.14159265358979323846;
// Places and sizes beyond this are bad input (they would only draw outside any picture).
constexpr double kFar = 16384;

struct Point {
    double x = 0, y = 0;
};

// A pair of numbers [x, y]; false when the field is there but is not one.
bool pair_field(const json& entry, const char* key, Point& out, bool& present) {
    present = entry.contains(key);
    if (!present) return true;
    const json& v = entry[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<double>(), v[1].get<double>()};
    return std::abs(out.x) <= kFar && std::abs(out.y) <= kFar;
}

bool number(const json& entry, const char* key, double& out) {
    if (!entry.contains(key)) return true;
    if (!entry[key].is_number()) return false;
    out = entry[key].get<double>();
    return std::abs(out) <= kFar;
}

// Straight-alpha pixel of the canvas at a fractional place, bilinear, premultiplied out; 0 outside.
void sample(const Canvas& c, double x, double y, float* out) {
    std::fill(out, out + 4, 0.0f);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double tx = x - x0, ty = y - y0;
    for (int k = 0; k < 4; ++k) {
        const int xx = x0 + (k & 1), yy = y0 + (k >> 1);
        if (xx < 0 || yy < 0 || xx >= c.w || yy >= c.h) continue;
        const double wgt = ((k & 1) ? tx : 1 - tx) * ((k >> 1) ? ty : 1 - ty);
        const uint8_t* p = c.px.data() + (std::size_t(yy) * std::size_t(c.w) + std::size_t(xx)) * 4;
        const double a = p[3] / 255.0 * wgt;
        for (int i = 0; i < 3; ++i) out[i] += float(p[i] / 255.0 * a);
        out[3] += float(a);
    }
}

// The canvas turned clockwise (on screen) about its centre, on a canvas large enough to hold it.
// `pivot` (in the source) follows to its place in the result.
Canvas turned(const Canvas& src, double degrees, Point& pivot) {
    const double r = degrees * kPi / 180, cs = std::cos(r), sn = std::sin(r);
    const double w = src.w, h = src.h;
    const int tw = int(std::ceil(std::abs(w * cs) + std::abs(h * sn))),
              th = int(std::ceil(std::abs(w * sn) + std::abs(h * cs)));
    Canvas out(std::max(1, tw), std::max(1, th));
    const double scx = w / 2, scy = h / 2, dcx = out.w / 2.0, dcy = out.h / 2.0;
    float px[4];
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            // y grows downward, so a clockwise turn on screen is the usual positive turn of these axes.
            const double dx = x + 0.5 - dcx, dy = y + 0.5 - dcy;
            const double sx = cs * dx + sn * dy + scx - 0.5, sy = -sn * dx + cs * dy + scy - 0.5;
            sample(src, sx, sy, px);
            uint8_t* d = out.at(x, y);
            if (px[3] <= 0) continue;
            for (int i = 0; i < 3; ++i) d[i] = uint8_t(std::lround(std::clamp(px[i] / px[3], 0.0f, 1.0f) * 255));
            d[3] = uint8_t(std::lround(std::clamp(px[3], 0.0f, 1.0f) * 255));
        }
    const double dx = pivot.x - scx, dy = pivot.y - scy;
    pivot = {cs * dx - sn * dy + dcx, sn * dx + cs * dy + dcy};
    return out;
}

// Paints `colour` over the canvas where `inside` holds, anti-aliased by 4 x 4 samples per pixel.
template <class Inside>
void fill(Canvas& c, double x0, double y0, double x1, double y1, Colour colour, Inside inside) {
    const auto in_x = [&](double v) { return int(std::clamp(v, -1.0, double(c.w))); };
    const auto in_y = [&](double v) { return int(std::clamp(v, -1.0, double(c.h))); };
    const int ix0 = std::max(0, in_x(std::floor(x0))), iy0 = std::max(0, in_y(std::floor(y0)));
    const int ix1 = std::min(c.w - 1, in_x(std::ceil(x1))), iy1 = std::min(c.h - 1, in_y(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
            if (hits == 0) continue;
            const double a = colour.a / 255.0 * hits / 16;
            uint8_t* d = c.at(x, y);
            const double da = d[3] / 255.0, oa = a + da * (1 - a);
            const uint8_t src[3] = {colour.r, colour.g, colour.b};
            for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::lround((src[k] * a + d[k] * da * (1 - a)) / oa));
            d[3] = uint8_t(std::lround(oa * 255));
        }
}

// Distance from p to the segment a-b, and how far along it (0 at a, 1 at b).
double along(Point p, Point a, Point b, double& t) {
    const double vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
    t = len2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / len2, 0.0, 1.0) : 0;
    const double cx = a.x + t * vx - p.x, cy = a.y + t * vy - p.y;
    return std::sqrt(cx * cx + cy * cy);
}

// A stroke from a to b, `w0` wide at a and `w1` at b, with round ends.
void stroke(Canvas& c, Point a, Point b, double w0, double w1, Colour colour) {
    const double m = std::max(w0, w1) / 2 + 1;
    fill(c, std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::max(a.x, b.x) + m, std::max(a.y, b.y) + m, colour,
         [&](double x, double y) {
             double t;
             const double d = along({x, y}, a, b, t);
             return d <= (w0 + (w1 - w0) * t) / 2;
         });
}

void disc(Canvas& c, Point o, double rx, double ry, Colour colour, double inner = 0) {
    fill(c, o.x - rx, o.y - ry, o.x + rx, o.y + ry, colour, [&](double x, double y) {
        const double nx = (x - o.x) / rx, ny = (y - o.y) / ry, r2 = nx * nx + ny * ny;
        return r2 <= 1 && r2 >= inner * inner;
    });
}

// The smallest part of the canvas holding every visible pixel (0 x 0 when none).
Canvas visible(const Canvas& c) {
    int x0 = c.w, y0 = c.h, x1 = -1, y1 = -1;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (c.px[(std::size_t(y) * std::size_t(c.w) + std::size_t(x)) * 4 + 3] > 0)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) return Canvas(0, 0);
    Canvas out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < out.h; ++y)
        std::copy_n(c.px.data() + (std::size_t(y0 + y) * std::size_t(c.w) + std::size_t(x0)) * 4,
                    std::size_t(out.w) * 4, out.at(0, y));
    return out;
}

Colour darker(Colour c) { return {uint8_t(c.r * 3 / 5), uint8_t(c.g * 3 / 5), uint8_t(c.b * 3 / 5), c.a}; }

struct PartStyle {
    Colour line, end;
};

PartStyle style_of(const std::string& kind) {
    if (kind == "chest") return {{38, 166, 218, 255}, {176, 190, 197, 255}};
    if (kind == "lens") return {{93, 64, 55, 255}, {84, 110, 122, 255}};
    if (kind == "bulb") return {{69, 90, 100, 255}, {229, 57, 53, 255}};
    if (kind == "bowl") return {{189, 189, 189, 255}, {224, 224, 224, 255}};
    return {{120, 144, 156, 255}, {96, 125, 139, 255}};  // rod, tube
}

// One drawn piece: a line from `from` to `to` (default: the tip), and the kind's end there.
bool draw_piece(Canvas& c, const json& part, Point tip, const std::string& name) {
    static const char* kKinds[] = {"rod", "tube", "chest", "lens", "bulb", "bowl"};
    if (!part.is_object() || !part.contains("kind") || !part["kind"].is_string() ||
        std::none_of(std::begin(kKinds), std::end(kKinds),
                     [&](const char* k) { return part["kind"].get<std::string>() == k; })) {
        stage::log::warn(kTag, "%s: a piece needs a kind (rod, tube, chest, lens, bulb or bowl), skipped",
                         name.c_str());
        return false;
    }
    const std::string kind = part["kind"];
    Point from = tip, to = tip;
    bool has_from = false, has_to = false;
    double width = 6, size = 12;
    PartStyle st = style_of(kind);
    if (!pair_field(part, "from", from, has_from) || !pair_field(part, "to", to, has_to) ||
        !number(part, "width", width) || !number(part, "size", size) || width < 0 || size <= 0) {
        stage::log::warn(kTag, "%s: a piece's from and to must be [x, y], its width and size positive numbers, skipped",
                         name.c_str());
        return false;
    }
    for (const char* key : {"color", "end_color"}) {
        if (!part.contains(key)) continue;
        const auto col = parse_colour(part[key], name);
        if (!col) return false;
        (key[0] == 'c' ? st.line : st.end) = *col;
    }
    tip = to;
    if (has_from && width > 0) {
        // A rod tapers to its point; the others keep their width.
        stroke(c, from, tip, width, kind == "rod" ? std::max(1.5, width / 3) : width, st.line);
    }
    if (kind == "chest") {
        disc(c, tip, size, size, darker(st.end));
        disc(c, tip, size * 0.78, size * 0.78, st.end);
        disc(c, tip, size * 0.3, size * 0.3, darker(st.end));
    } else if (kind == "lens") {
        disc(c, tip, size * 0.8, size * 0.8, {179, 229, 252, 200});
        disc(c, tip, size, size, st.end, 0.8);
    } else if (kind == "bulb") {
        disc(c, tip, size, size * 1.25, darker(st.end));
        disc(c, tip, size * 0.8, size * 1.05, st.end);
    } else if (kind == "bowl") {
        // The bowl lies along the line it hangs from.
        disc(c, tip, size, size * 0.75, darker(st.end));
        disc(c, tip, size * 0.8, size * 0.55, st.end);
    } else if (kind == "rod") {
        disc(c, tip, std::max(1.0, width / 6), std::max(1.0, width / 6), darker(st.end));
    }
    return true;
}

}  // namespace

bool tool_fields_ok(const json& entry, int w, int h, const std::string& name) {
    Point p;
    bool present = false;
    if (!pair_field(entry, "tip", p, present)) {
        stage::log::warn(kTag, "%s: tip must be [x, y] in picture pixels, skipped", name.c_str());
        return false;
    }
    if (present && !(p.x >= 0 && p.y >= 0 && p.x < w && p.y < h)) {
        stage::log::warn(kTag, "%s: tip (%g, %g) lies outside its %d x %d picture, skipped", name.c_str(), p.x, p.y, w,
                         h);
        return false;
    }
    bool at = false, point = false;
    double size = 0, turn = 0;
    if (!pair_field(entry, "look_at", p, at) || !pair_field(entry, "look_point", p, point) ||
        !number(entry, "look_size", size) || !number(entry, "look_turn", turn) ||
        (entry.contains("look_size") && !(size > 0 && size <= 4.0 * std::max(w, h)))) {
        stage::log::warn(kTag,
                         "%s: look_at and look_point must be [x, y], look_turn a number, look_size up to four times "
                         "the picture, skipped",
                         name.c_str());
        return false;
    }
    if (entry.contains("look_flip") && !entry["look_flip"].is_boolean()) {
        stage::log::warn(kTag, "%s: look_flip must be true or false, skipped", name.c_str());
        return false;
    }
    if (point && !at && !present) {
        stage::log::warn(kTag, "%s: a look_point needs a look_at or a tip to go to, skipped", name.c_str());
        return false;
    }
    if (entry.contains("pieces") &&
        (!entry["pieces"].is_array() ||
         (!present && std::any_of(entry["pieces"].begin(), entry["pieces"].end(),
                                  [](const json& part) { return !part.is_object() || !part.contains("to"); })))) {
        stage::log::warn(kTag, "%s: pieces must be a list, each with a `to` when the picture has no tip, skipped",
                         name.c_str());
        return false;
    }
    if (entry.contains("shadows") && !entry["shadows"].is_array()) {
        stage::log::warn(kTag, "%s: shadows must be a list, skipped", name.c_str());
        return false;
    }
    return true;
}

bool place_look(Canvas& c, const json& entry, const Canvas& drawn, const std::string& name) {
    if (!entry.contains("look_point")) return false;
    // An emoji comes cropped; a drawing fills the picture's box, so its point is read on its visible pixels too.
    const Canvas look = visible(drawn);
    if (look.w == 0) return false;
    Point at, point, tip;
    bool has_at = false, has_point = false, has_tip = false;
    pair_field(entry, "look_at", at, has_at);
    pair_field(entry, "look_point", point, has_point);
    pair_field(entry, "tip", tip, has_tip);
    if (!has_at) at = tip;
    double turn = 0, size = 0;
    number(entry, "look_turn", turn);
    number(entry, "look_size", size);

    Canvas mirrored = look;
    if (entry.contains("look_flip") && entry["look_flip"].is_boolean() && entry["look_flip"].get<bool>())
        for (int y = 0; y < look.h; ++y)
            for (int x = 0; x < look.w; ++x)
                std::copy_n(look.px.data() + (std::size_t(y) * look.w + (look.w - 1 - x)) * 4, 4, mirrored.at(x, y));
    Point pivot{point.x * look.w, point.y * look.h};
    const Canvas t = turn != 0 ? turned(mirrored, turn, pivot) : mirrored;
    double s;
    if (size > 0) {
        s = size / std::max(look.w, look.h);
    } else {
        // As large as fits inside the picture with the point where it goes.
        s = 1e9;
        if (pivot.x > 0) s = std::min(s, at.x / pivot.x);
        if (t.w - pivot.x > 0) s = std::min(s, (c.w - at.x) / (t.w - pivot.x));
        if (pivot.y > 0) s = std::min(s, at.y / pivot.y);
        if (t.h - pivot.y > 0) s = std::min(s, (c.h - at.y) / (t.h - pivot.y));
        s = std::min(s, 4.0 * std::max(c.w, c.h) / std::max(look.w, look.h));
    }
    if (!(s * std::max(look.w, look.h) >= 4)) {
        stage::log::warn(kTag, "%s: the look cannot stand with its point at (%g, %g); give a look_size. Fitted instead",
                         name.c_str(), at.x, at.y);
        return false;
    }
    const int dw = std::max(1, int(std::lround(t.w * s))), dh = std::max(1, int(std::lround(t.h * s)));
    draw_fitted(c, Box{int(std::lround(at.x - pivot.x * s)), int(std::lround(at.y - pivot.y * s)), dw, dh}, t);
    return true;
}

void draw_pieces(Canvas& c, const json& entry, bool over, const std::string& name) {
    if (!entry.contains("pieces")) return;
    Point tip;
    bool has_tip = false;
    pair_field(entry, "tip", tip, has_tip);
    for (const json& part : entry["pieces"]) {
        const bool on_top =
            part.is_object() && part.contains("over") && part["over"].is_boolean() && part["over"].get<bool>();
        if (on_top == over) draw_piece(c, part, tip, name);
    }
}

void draw_shadows(Canvas& c, const json& entry, Colour fill, Fonts& fonts, const std::string& name) {
    if (!entry.contains("shadows")) return;
    const Colour edge{uint8_t(std::min(255, fill.r + 70)), uint8_t(std::min(255, fill.g + 70)),
                      uint8_t(std::min(255, fill.b + 70)), fill.a};
    const Colour ink = darker(fill);
    for (const json& s : entry["shadows"]) {
        if (!s.is_object() || !s.contains("box") || !s["box"].is_array() || s["box"].size() != 4 ||
            !std::all_of(s["box"].begin(), s["box"].end(), [](const json& v) { return v.is_number(); })) {
            stage::log::warn(kTag, "%s: a shadow needs a box [x, y, w, h], skipped", name.c_str());
            continue;
        }
        const Box b{int(std::lround(s["box"][0].get<double>())), int(std::lround(s["box"][1].get<double>())),
                    int(std::lround(s["box"][2].get<double>())), int(std::lround(s["box"][3].get<double>()))};
        if (b.w <= 0 || b.h <= 0) continue;
        // A shadow of the thing's own box, its rim light, and its look pressed into it in a darker shade.
        fill_box(c, b, edge);
        fill_box(c, Box{b.x + 3, b.y + 3, b.w - 6, b.h - 6}, fill);
        if (!s.contains("look")) continue;
        std::string why;
        const auto look = render_look(s["look"], fonts, why);
        if (!look) {
            stage::log::warn(kTag, "%s: a shadow's look: %s; left plain", name.c_str(), why.c_str());
            continue;
        }
        Canvas dark = *look;
        for (int y = 0; y < dark.h; ++y)
            for (int x = 0; x < dark.w; ++x) {
                uint8_t* p = dark.at(x, y);
                p[0] = ink.r, p[1] = ink.g, p[2] = ink.b;
            }
        draw_fitted(c, Box{b.x + 6, b.y + 6, b.w - 12, b.h - 12}, dark);
    }
}

void fill_box(Canvas& c, const Box& b, Colour colour) {
    for (int y = std::max(0, b.y); y < std::min(c.h, b.y + b.h); ++y)
        for (int x = std::max(0, b.x); x < std::min(c.w, b.x + b.w); ++x) {
            uint8_t* d = c.at(x, y);
            d[0] = colour.r, d[1] = colour.g, d[2] = colour.b, d[3] = colour.a;
        }
}

void check_tip(const Canvas& c, const json& entry, const std::string& name) {
    Point tip;
    bool has_tip = false;
    pair_field(entry, "tip", tip, has_tip);
    if (!has_tip) return;
    // The pixels round the point, so that a game reading it from either side of a pixel edge finds the drawing.
    for (int y = int(std::floor(tip.y - 1.5)); y <= int(std::floor(tip.y + 1.5)); ++y)
        for (int x = int(std::floor(tip.x - 1.5)); x <= int(std::floor(tip.x + 1.5)); ++x) {
            const bool inside = x >= 0 && y >= 0 && x < c.w && y < c.h;
            if (inside && c.px[(std::size_t(y) * std::size_t(c.w) + std::size_t(x)) * 4 + 3] >= 128) continue;
            if (!inside && (std::abs(x + 0.5 - tip.x) > 1.5 || std::abs(y + 0.5 - tip.y) > 1.5)) continue;
            stage::log::warn(kTag, "%s: its drawing does not cover its tip (%g, %g)", name.c_str(), tip.x, tip.y);
            return;
        }
}

}  // namespace assetgen
