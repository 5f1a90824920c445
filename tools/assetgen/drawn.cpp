// Drawn looks: things the emoji font has no picture of (a pacifier, a drip stand, a blood-pressure cuff), or has
// one that says another thing, painted from shapes; and the colouring book's pages, traced from an emoji.
// A look `{ "draw": "pacifier", "color": "#f48fb1" }` names the drawing and its settings.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "assetgen.h"
#include "paint.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A setting a drawing cannot use; the picture gets the labelled box and a line saying which.
struct BadSetting : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool colour_shaped(const json& v) {
    if (v.is_string()) {
        const std::string t = v.get<std::string>();
        return t.size() == 7 && t[0] == '#' && t.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    return std::all_of(v.begin(), v.end(), [](const json& c) {
        return c.is_number() && c.get<double>() >= 0 && c.get<double>() <= 255;
    });
}

Colour colour_of(const json& look, const char* key, Colour fallback) {
    if (!look.contains(key)) return fallback;
    if (!colour_shaped(look[key]))
        throw BadSetting(std::string("bad ") + key + " " + look[key].dump() + " (want \"#rrggbb\" or [r, g, b, a])");
    return parse_colour(look[key], key).value_or(fallback);
}

// An outline a little darker than the fill, drawn under it.
void outlined(Painter& pt, const Path& shape, Colour fill, double line) {
    pt.stroke(shape, line, shade(fill, 0.6), true);
    pt.fill(shape, fill);
}

// --- things ------------------------------------------------------------------------------------------------

// A soother seen from the front: a two-lobed shield with air holes, the button and the ring below it.
void pacifier(Painter& pt, const Area& a, const json& look, Fonts&) {
    const Colour col = colour_of(look, "color", rgb(0xf48fb1));
    const double s = a.s();
    const Pt ring = a.p(0.5, 0.73);
    pt.ellipse_line(ring.x, ring.y, 0.17 * s, 0.17 * s, 0.075 * s, shade(col, 0.55));
    pt.ellipse_line(ring.x, ring.y, 0.17 * s, 0.17 * s, 0.045 * s, shade(col, 0.8));
    const Path lobes[3] = {ellipse_path(a.p(0.29, 0.42).x, a.p(0.29, 0.42).y, 0.25 * s, 0.21 * s),
                           ellipse_path(a.p(0.71, 0.42).x, a.p(0.71, 0.42).y, 0.25 * s, 0.21 * s),
                           ellipse_path(a.p(0.5, 0.45).x, a.p(0.5, 0.45).y, 0.2 * s, 0.23 * s)};
    for (const Path& l : lobes) pt.stroke(l, 0.05 * s, shade(col, 0.6), true);
    for (const Path& l : lobes) pt.fill(l, col);
    for (double u : {0.23, 0.77}) {
        const Pt h = a.p(u, 0.41);
        pt.ellipse(h.x, h.y, 0.075 * s, 0.055 * s, shade(col, 0.7));
    }
    const Pt b = a.p(0.5, 0.45);
    pt.ellipse(b.x, b.y, 0.13 * s, 0.13 * s, shade(col, 0.6));
    pt.ellipse(b.x, b.y, 0.105 * s, 0.105 * s, shade(col, 1.25));
    pt.ellipse(b.x - 0.04 * s, b.y - 0.04 * s, 0.035 * s, 0.03 * s, rgb(0xffffff, 200));
}

// The scanning probe lying on its side: sound waves, the head on the left, the grip, the cable on the right.
void ultrasound_probe(Painter& pt, const Area& a, const json&, Fonts&) {
    const double s = a.s();
    pt.stroke(smooth(a.path({{0.88, 0.5}, {0.95, 0.42}, {0.97, 0.25}, {0.995, 0.1}})), 0.09 * s, rgb(0x37474f));
    const Colour body = rgb(0xeceff1), edge = rgb(0x607d8b);
    const Path grip = a.rrect(0.5, 0.34, 0.42, 0.32, 0.15);
    pt.stroke(grip, 0.05 * s, edge, true);
    pt.fill(grip, body);
    for (double u : {0.64, 0.7, 0.76}) pt.stroke(a.path({{u, 0.41}, {u, 0.59}}), 0.03 * s, rgb(0xb0bec5));
    const Path neck = a.path({{0.52, 0.37}, {0.34, 0.2}, {0.34, 0.8}, {0.52, 0.63}});
    pt.stroke(neck, 0.05 * s, edge, true);
    pt.fill(neck, body);
    // The head: a rounded face that touches the skin.
    Path head = a.path({{0.35, 0.14}, {0.35, 0.86}});
    for (int i = 0; i <= 16; ++i) {
        const double t = kPi / 2 + kPi * i / 16;  // the left half of an ellipse, bottom to top
        head.push_back(a.p(0.35 + 0.12 * std::cos(t), 0.5 + 0.36 * std::sin(t)));
    }
    pt.stroke(head, 0.05 * s, rgb(0x01579b), true);
    pt.fill(head, rgb(0x29b6f6));
    pt.stroke(a.path({{0.26, 0.27}, {0.245, 0.5}, {0.26, 0.73}}), 0.05 * s, rgb(0x81d4fa));
    // Sound waves off the face.
    for (double r : {0.09, 0.17}) {
        Path wave;
        for (int i = 0; i <= 12; ++i) {
            const double t = kPi * (0.72 + 0.56 * i / 12);
            const Pt c = a.p(0.24, 0.5);
            wave.push_back({c.x + r * a.w * std::cos(t), c.y + 1.6 * r * a.w * std::sin(t)});
        }
        pt.stroke(wave, 0.035 * s, rgb(0x0288d1));
    }
}

// A blood-pressure cuff: the wrapped band with its strap, the dial and the pumping bulb on their tubes.
void bp_cuff(Painter& pt, const Area& a, const json& look, Fonts&) {
    const double s = a.s();
    const bool pumped = look.value("pumped", false);
    const Colour tube = rgb(0x424242);
    pt.stroke(smooth(a.path({{0.4, 0.62}, {0.45, 0.85}, {0.62, 0.86}, {0.72, 0.8}})), 0.045 * s, tube);
    pt.stroke(smooth(a.path({{0.5, 0.3}, {0.62, 0.3}, {0.7, 0.3}})), 0.045 * s, tube);
    const double puff = pumped ? 0.04 : 0;
    const Path band = a.rrect(0.04, 0.12 - puff, 0.52, 0.5 + 2 * puff, 0.12);
    outlined(pt, band, rgb(0x1e88e5), 0.05 * s);
    pt.fill(a.rrect(0.07, 0.2 - puff, 0.46, 0.12, 0.05), rgb(0x90caf9));
    pt.fill(a.rrect(0.07, 0.46 + puff, 0.46, 0.05, 0.02), rgb(0x1565c0));
    // Dial with ticks and a needle.
    const Pt d = a.p(0.8, 0.3);
    const double r = 0.2 * s;
    pt.ellipse(d.x, d.y, r + 0.03 * s, r + 0.03 * s, rgb(0x546e7a));
    pt.ellipse(d.x, d.y, r, r, rgb(0xffffff));
    for (int i = 0; i < 12; ++i) {
        const double t = 2 * kPi * i / 12;
        pt.stroke({{d.x + 0.75 * r * std::sin(t), d.y - 0.75 * r * std::cos(t)},
                   {d.x + 0.92 * r * std::sin(t), d.y - 0.92 * r * std::cos(t)}},
                  0.02 * s, rgb(0x37474f));
    }
    const double needle = (pumped ? 120.0 : -60.0) * kPi / 180;
    pt.stroke({d, {d.x + 0.7 * r * std::sin(needle), d.y - 0.7 * r * std::cos(needle)}}, 0.03 * s, rgb(0xe53935));
    pt.ellipse(d.x, d.y, 0.03 * s, 0.03 * s, rgb(0x263238));
    // Bulb.
    const Pt b = a.p(0.83, 0.8);
    pt.ellipse(b.x, b.y, 0.14 * s, 0.16 * s, rgb(0x212121));
    pt.ellipse(b.x, b.y, 0.12 * s, 0.14 * s, rgb(0x455a64));
    pt.ellipse(b.x - 0.04 * s, b.y - 0.05 * s, 0.035 * s, 0.05 * s, rgb(0x90a4ae));
}

// A tin of baby powder: white tin, pink sifter cap, a label with a heart, a puff of powder above.
void powder(Painter& pt, const Area& a, const json&, Fonts&) {
    const double s = a.s();
    for (const auto& [u, v, r] : {std::tuple{0.32, 0.07, 0.06}, {0.5, 0.04, 0.07}, {0.67, 0.08, 0.055}}) {
        const Pt c = a.p(u, v);
        pt.ellipse(c.x, c.y, r * s, r * s, rgb(0xb0bec5));
        pt.ellipse(c.x, c.y, (r - 0.015) * s, (r - 0.015) * s, rgb(0xffffff));
    }
    const Colour edge = rgb(0x90a4ae);
    pt.stroke(a.rrect(0.14, 0.3, 0.72, 0.66, 0.25), 0.05 * s, edge, true);
    pt.stroke(a.rrect(0.24, 0.2, 0.52, 0.2, 0.1), 0.05 * s, edge, true);
    pt.fill(a.rrect(0.24, 0.2, 0.52, 0.2, 0.1), rgb(0xfafafa));
    pt.fill(a.rrect(0.14, 0.3, 0.72, 0.66, 0.25), rgb(0xfafafa));
    const Path cap = a.rrect(0.24, 0.13, 0.52, 0.11, 0.05);
    outlined(pt, cap, rgb(0xf48fb1), 0.04 * s);
    for (double u : {0.38, 0.5, 0.62}) {
        const Pt h = a.p(u, 0.16);
        pt.ellipse(h.x, h.y, 0.02 * s, 0.02 * s, rgb(0xad1457));
    }
    pt.fill(a.rrect(0.2, 0.5, 0.6, 0.3, 0.06), rgb(0xb3e5fc));
    const Pt hc = a.p(0.5, 0.65);
    pt.fill(heart_path(hc.x, hc.y, 0.28 * s, 0.24 * s), rgb(0xf06292));
}

// A bottle of medicine syrup: amber glass, white screw cap, a label with a red cross.
void syrup(Painter& pt, const Area& a, const json&, Fonts&) {
    const double s = a.s();
    const Colour glass = rgb(0xa0521d), edge = rgb(0x5d2e0c);
    const Path body = a.path({{0.12, 0.44}, {0.34, 0.27}, {0.66, 0.27}, {0.88, 0.44}, {0.88, 0.95}, {0.12, 0.95}});
    const Path neck = a.rrect(0.33, 0.17, 0.34, 0.14, 0.04);
    pt.stroke(body, 0.08 * s, edge, true);
    pt.stroke(neck, 0.08 * s, edge, true);
    pt.fill(body, glass);
    pt.fill(neck, glass);
    const Path cap = a.rrect(0.28, 0.04, 0.44, 0.15, 0.06);
    outlined(pt, cap, rgb(0xfafafa), 0.06 * s);
    for (double u : {0.36, 0.44, 0.52, 0.6}) pt.stroke(a.path({{u, 0.07}, {u, 0.16}}), 0.03 * s, rgb(0xbdbdbd));
    pt.fill(a.rrect(0.18, 0.52, 0.64, 0.3, 0.04), rgb(0xffffff));
    const Pt c = a.p(0.5, 0.67);
    const double arm = 0.2 * s, thick = 0.09 * s;
    pt.fill(rect_path(c.x - thick / 2, c.y - arm, thick, 2 * arm), rgb(0xe53935));
    pt.fill(rect_path(c.x - arm, c.y - thick / 2, 2 * arm, thick), rgb(0xe53935));
    pt.stroke(a.path({{0.2, 0.48}, {0.2, 0.9}}), 0.05 * s, rgb(0xd7894a, 180));
}

// A folded bath towel: the front fold, stripes near its end and a fringe.
void towel(Painter& pt, const Area& a, const json& look, Fonts&) {
    const double s = a.s();
    const Colour col = colour_of(look, "color", rgb(0x4fc3f7));
    const Path back = a.rrect(0.05, 0.14, 0.9, 0.62, 0.08);
    outlined(pt, back, shade(col, 0.85), 0.05 * s);
    const Path front = a.rrect(0.05, 0.34, 0.9, 0.5, 0.06);
    outlined(pt, front, col, 0.05 * s);
    for (double v : {0.62, 0.7}) pt.fill(a.rrect(0.05, v, 0.9, 0.04, 0.0), rgb(0xffffff, 210));
    for (int i = 0; i < 16; ++i) {
        const double u = 0.09 + 0.82 * i / 15;
        pt.stroke(a.path({{u, 0.84}, {u, 0.92}}), 0.025 * s, shade(col, 0.7));
    }
    pt.stroke(a.path({{0.1, 0.41}, {0.9, 0.41}}), 0.02 * s, shade(col, 1.3));
}

// A drip stand: the pole on a wheeled base, the hanger bar and a drip bottle with its tube.
void drip_stand(Painter& pt, const Area& a, const json&, Fonts&) {
    const double s = a.s();
    const Colour metal = rgb(0x90a4ae), dark = rgb(0x546e7a);
    for (const auto& [u, v] : {std::pair{0.08, 0.965}, {0.92, 0.965}, {0.5, 0.985}}) {
        pt.stroke(a.path({{0.5, 0.93}, {u, v}}), 0.12 * s, dark);
        const Pt w = a.p(u, v);
        pt.ellipse(w.x, w.y, 0.1 * s, 0.1 * s, rgb(0x263238));
    }
    pt.stroke(a.path({{0.5, 0.06}, {0.5, 0.94}}), 0.16 * s, dark);
    pt.stroke(a.path({{0.5, 0.06}, {0.5, 0.94}}), 0.09 * s, metal);
    pt.stroke(a.path({{0.12, 0.05}, {0.88, 0.05}}), 0.1 * s, dark);
    for (double u : {0.14, 0.86}) pt.stroke(smooth(a.path({{u, 0.05}, {u, 0.075}, {u + (u < 0.5 ? 0.06 : -0.06), 0.085}})),
                                            0.07 * s, dark);
    // The bottle hangs from the bar over the pole.
    pt.stroke(a.path({{0.5, 0.05}, {0.5, 0.1}}), 0.06 * s, dark);
    const Path bottle = a.rrect(0.16, 0.1, 0.68, 0.2, 0.25);
    pt.stroke(bottle, 0.08 * s, rgb(0x78909c), true);
    pt.fill(bottle, rgb(0xf5fbff));
    pt.fill(a.rrect(0.2, 0.16, 0.6, 0.13, 0.2), rgb(0x81d4fa));
    pt.fill(a.rrect(0.3, 0.18, 0.4, 0.05, 0.02), rgb(0xffffff));
    pt.fill(a.rrect(0.4, 0.3, 0.2, 0.035, 0.03), rgb(0x78909c));
    pt.fill(a.rrect(0.42, 0.335, 0.16, 0.05, 0.05), rgb(0xe1f5fe));
    pt.stroke(smooth(a.path({{0.5, 0.385}, {0.58, 0.45}, {0.9, 0.52}, {0.93, 0.65}, {0.85, 0.75}})), 0.06 * s,
              rgb(0xb0bec5));
}

// A quilted baby blanket, its top edge turned down.
void blanket(Painter& pt, const Area& a, const json& look, Fonts&) {
    const double s = a.s();
    const Colour col = colour_of(look, "color", rgb(0x64b5f6));
    const Path body = a.rrect(0.02, 0.06, 0.96, 0.9, 0.1);
    outlined(pt, body, col, 0.04 * s);
    // Quilting: diamonds of stitches, inside the blanket's edge.
    const Colour stitch = shade(col, 0.78);
    const double left = a.x + 0.06 * a.w, right = a.x + 0.94 * a.w, top = a.y + 0.28 * a.h, bottom = a.y + 0.9 * a.h;
    const double step = 0.22 * a.h;
    for (double k = -2 * a.w; k < 2 * a.w; k += step)
        for (double slope : {1.0, -1.0}) {
            // The line y = top + slope * (x - left - k), kept inside the quilted part.
            Pt p0{left, top + slope * (-k)}, p1{right, top + slope * (right - left - k)};
            auto clip = [&](Pt& p, const Pt& q) {
                if (p.y < top) p = {p.x + (top - p.y) / (q.y - p.y) * (q.x - p.x), top};
                if (p.y > bottom) p = {p.x + (bottom - p.y) / (q.y - p.y) * (q.x - p.x), bottom};
            };
            if ((p0.y < top && p1.y < top) || (p0.y > bottom && p1.y > bottom)) continue;
            clip(p0, p1);
            clip(p1, p0);
            pt.stroke({p0, p1}, 0.012 * s, stitch);
        }
    const Path fold = a.rrect(0.02, 0.06, 0.96, 0.22, 0.1);
    outlined(pt, fold, shade(col, 1.35), 0.04 * s);
    pt.stroke(a.path({{0.06, 0.9}, {0.94, 0.9}}), 0.015 * s, shade(col, 1.3));
}

// The mixer jar's lid: a flat cap with a knob to lift it by.
void jar_cap(Painter& pt, const Area& a, const json& look, Fonts&) {
    const double s = a.s();
    const Colour col = colour_of(look, "color", rgb(0x546e7a));
    outlined(pt, a.rrect(0.41, 0.08, 0.18, 0.5, 0.12), shade(col, 0.85), 0.08 * s);
    outlined(pt, a.rrect(0.03, 0.45, 0.94, 0.45, 0.2), col, 0.08 * s);
    pt.stroke(a.path({{0.1, 0.56}, {0.9, 0.56}}), 0.06 * s, shade(col, 1.4));
}

// The mixer's motor base: a sloping body under the jar's seat, with a panel for its switch.
void mixer(Painter& pt, const Area& a, const json& look, Fonts&) {
    const double s = a.s();
    const Colour col = colour_of(look, "color", rgb(0x78909c));
    for (double u : {0.08, 0.78}) pt.fill(a.rrect(u, 0.86, 0.14, 0.13, 0.05), rgb(0x37474f));
    const Path body = a.path({{0.14, 0.14}, {0.86, 0.14}, {0.97, 0.9}, {0.03, 0.9}});
    outlined(pt, body, col, 0.05 * s);
    outlined(pt, a.rrect(0.22, 0.02, 0.56, 0.16, 0.08), shade(col, 0.75), 0.05 * s);
    outlined(pt, a.rrect(0.32, 0.38, 0.36, 0.42, 0.12), shade(col, 1.3), 0.04 * s);
    pt.stroke(a.path({{0.12, 0.3}, {0.88, 0.3}}), 0.03 * s, shade(col, 1.25));
}

// A bedside lamp: a drum shade over the bulb, the stem and a round foot; the light glows from the box's middle.
void night_lamp(Painter& pt, const Area& a, const json& look, Fonts&) {
    const double s = a.s();
    const Colour shade_col = colour_of(look, "color", rgb(0xffcc80));
    const Colour wood = rgb(0x8d6e63);
    outlined(pt, a.path({{0.2, 0.955}, {0.8, 0.955}, {0.74, 0.9}, {0.26, 0.9}}), wood, 0.05 * s);
    pt.stroke(a.path({{0.5, 0.5}, {0.5, 0.91}}), 0.13 * s, shade(wood, 0.6));
    pt.stroke(a.path({{0.5, 0.5}, {0.5, 0.91}}), 0.08 * s, wood);
    const Pt bulb = a.p(0.5, 0.5);
    pt.ellipse(bulb.x, bulb.y, 0.16 * s, 0.16 * s, rgb(0xfff59d));
    const Path drum = a.path({{0.26, 0.14}, {0.74, 0.14}, {0.95, 0.49}, {0.05, 0.49}});
    outlined(pt, drum, shade_col, 0.05 * s);
    pt.stroke(a.path({{0.08, 0.44}, {0.92, 0.44}}), 0.03 * s, shade(shade_col, 0.8));
    pt.stroke(a.path({{0.28, 0.19}, {0.72, 0.19}}), 0.03 * s, shade(shade_col, 1.3));
}

// --- the invitation card's patterns and corners ------------------------------------------------------------

void motif(Painter& pt, const std::string& kind, Pt c, double r, Colour col) {
    if (kind == "hearts") pt.fill(heart_path(c.x, c.y, 2 * r, 1.8 * r), col);
    else if (kind == "stars") pt.fill(star_path(c.x, c.y + 0.1 * r, 1.1 * r, 0.5 * r, 5), col);
    else if (kind == "flowers") {
        for (int i = 0; i < 5; ++i) {
            const double t = 2 * kPi * i / 5;
            pt.ellipse(c.x + 0.55 * r * std::sin(t), c.y - 0.55 * r * std::cos(t), 0.45 * r, 0.45 * r, col);
        }
        pt.ellipse(c.x, c.y, 0.35 * r, 0.35 * r, rgb(0xffee58));
    } else if (kind == "diamonds") {
        pt.fill({{c.x, c.y - r}, {c.x + 0.7 * r, c.y}, {c.x, c.y + r}, {c.x - 0.7 * r, c.y}}, col);
    } else {
        pt.ellipse(c.x, c.y, 0.8 * r, 0.8 * r, col);
    }
}

// A card's pattern: a row of motifs along each edge, the middle left clear for what is written on the card.
void card_border(Painter& pt, const Area& a, const json& look, Fonts&) {
    const Colour col = colour_of(look, "color", rgb(0xf06292));
    const std::string kind = look.value("motif", std::string("dots"));
    const double r = std::clamp(look.value("size", 7.0), 2.0, 60.0), band = 2 * r + 4;
    const double step = 3 * r;
    pt.stroke(round_rect_path(a.x + band + 2, a.y + band + 2, a.w - 2 * band - 4, a.h - 2 * band - 4, r), 0.3 * r + 1,
              shade(col, 1.3), true);
    auto row = [&](Pt from, Pt to) {
        const double len = std::hypot(to.x - from.x, to.y - from.y);
        const int n = std::max(1, int(len / step));
        for (int i = 0; i <= n; ++i)
            motif(pt, kind, {from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n}, r, col);
    };
    const double m = band / 2 + 1;
    row({a.x + m, a.y + m}, {a.x + a.w - m, a.y + m});
    row({a.x + m, a.y + a.h - m}, {a.x + a.w - m, a.y + a.h - m});
    row({a.x + m, a.y + m + step}, {a.x + m, a.y + a.h - m - step});
    row({a.x + a.w - m, a.y + m + step}, {a.x + a.w - m, a.y + a.h - m - step});
}

// A card's corners: an ornament in each corner, the rest of the card clear.
void card_corners(Painter& pt, const Area& a, const json& look, Fonts&) {
    const Colour col = colour_of(look, "color", rgb(0xe91e63));
    const std::string kind = look.value("motif", std::string("dots"));
    const double size = std::clamp(look.value("size", 0.16 * std::min(a.w, a.h)), 4.0, std::max(4.0, 0.5 * std::min(a.w, a.h)));
    for (int k = 0; k < 4; ++k) {
        const double sx = k % 2 ? -1 : 1, sy = k / 2 ? -1 : 1;
        const Pt corner{k % 2 ? a.x + a.w : a.x, k / 2 ? a.y + a.h : a.y};
        auto at = [&](double u, double v) { return Pt{corner.x + sx * u * size, corner.y + sy * v * size}; };
        // A quarter fan with a scalloped rim, and the motif on it.
        Path fan{at(0, 0)};
        for (int i = 0; i <= 24; ++i) {
            const double t = kPi / 2 * i / 24;
            const double r = 1.0 + 0.08 * std::cos(t * 12);
            fan.push_back(at(r * std::cos(t), r * std::sin(t)));
        }
        pt.fill(fan, col);
        Path inner{at(0, 0)};
        for (int i = 0; i <= 16; ++i) {
            const double t = kPi / 2 * i / 16;
            inner.push_back(at(0.72 * std::cos(t), 0.72 * std::sin(t)));
        }
        pt.fill(inner, shade(col, 1.45));
        motif(pt, kind, at(0.36, 0.36), 0.2 * size, col);
    }
}

// --- the mixer's jar, in layers: its back, the juice inside, its front --------------------------------------

// The jar in its 120 x 160 box: a tapering body a little left of the middle (the lid lands there), its mouth
// reaching the ring where the strawberries and the lid go, the handle on the right; its foot goes into the
// mixer's seat.
Path jar_body(const Area& a) { return a.path({{0.02, 0.1}, {0.78, 0.1}, {0.66, 0.99}, {0.14, 0.99}}); }
Path jar_handle(const Area& a) { return smooth(a.path({{0.74, 0.3}, {0.93, 0.32}, {0.95, 0.55}, {0.9, 0.74}, {0.68, 0.78}})); }

void jar_back(Painter& pt, const Area& a, const json& look, Fonts&) {
    const double s = a.s();
    pt.stroke(jar_handle(a), 0.1 * s, Colour{160, 200, 225, 220});
    pt.fill(jar_body(a), colour_of(look, "color", Colour{225, 245, 254, 170}));
}

// The juice in the jar: its box stands 10 in and 20 down from the jar's corner.
void jar_juice(Painter& pt, const Area& a, const json& look, Fonts&) {
    const Colour col = colour_of(look, "color", rgb(0xf44336));
    pt.fill(a.path({{0.0, 0.12}, {0.83, 0.12}, {0.7, 1.0}, {0.06, 1.0}}), col);
    pt.fill(a.path({{0.0, 0.12}, {0.83, 0.12}, {0.82, 0.17}, {0.01, 0.17}}), shade(col, 1.3));
}

void jar_front(Painter& pt, const Area& a, const json&, Fonts&) {
    const double s = a.s();
    const Colour edge{110, 160, 200, 230};
    pt.stroke(jar_body(a), 0.035 * s, edge, true);
    pt.stroke(jar_handle(a), 0.035 * s, edge);
    for (int i = 1; i <= 4; ++i) {
        const double v = 0.3 + 0.15 * i;
        pt.stroke(a.path({{0.1 + 0.02 * i, v}, {0.22 + 0.02 * i, v}}), 0.025 * s, edge);
    }
    pt.tapered(a.path({{0.62, 0.2}, {0.55, 0.85}}), 0.04 * s, 0.015 * s, Colour{255, 255, 255, 150});
}

// --- the juice glass, in layers over each other -----------------------------------------------------------

// The tumbler's outline in its 70 x 110 box (the juice and front layers line up with it).
Path tumbler(const Area& a) { return a.path({{0.03, 0.02}, {0.97, 0.02}, {0.87, 0.97}, {0.13, 0.97}}); }

void glass_back(Painter& pt, const Area& a, const json& look, Fonts&) {
    pt.fill(tumbler(a), colour_of(look, "color", Colour{227, 242, 253, 170}));
    pt.fill(a.path({{0.14, 0.9}, {0.86, 0.9}, {0.87, 0.97}, {0.13, 0.97}}), Colour{200, 225, 245, 200});
}

// The juice fills the glass's inside: its box stands 5 in and 10 down from the glass's corner.
void glass_juice(Painter& pt, const Area& a, const json& look, Fonts&) {
    const Colour col = colour_of(look, "color", rgb(0xef5350));
    pt.fill(a.path({{0.01, 0.0}, {0.99, 0.0}, {0.89, 1.0}, {0.11, 1.0}}), col);
    pt.fill(a.path({{0.01, 0.0}, {0.99, 0.0}, {0.985, 0.06}, {0.015, 0.06}}), shade(col, 1.3));
}

void glass_front(Painter& pt, const Area& a, const json&, Fonts&) {
    const double s = a.s();
    pt.stroke(tumbler(a), 0.05 * s, Colour{120, 170, 210, 220}, true);
    pt.tapered(a.path({{0.2, 0.12}, {0.26, 0.85}}), 0.05 * s, 0.02 * s, Colour{255, 255, 255, 150});
    pt.stroke(a.path({{0.05, 0.035}, {0.95, 0.035}}), 0.04 * s, Colour{255, 255, 255, 200});
}

// A bendy straw, striped, leaning in the glass.
void straw(Painter& pt, const Area& a, const json& look, Fonts&) {
    const double s = a.s();
    const Colour col = colour_of(look, "color", rgb(0xff80ab));
    const Path line = smooth(a.path({{0.7, 0.98}, {0.5, 0.35}, {0.42, 0.12}, {0.15, 0.03}}));
    const double band = 0.35 * s;
    pt.tapered(line, 0.33 * s, 0.33 * s, col, [&](double along) {
        return int(along / band) % 2 ? rgb(0xffffff) : col;
    });
}

// --- the shape game -----------------------------------------------------------------------------------------

Path shape_path(const std::string& kind, const Area& a) {
    const Pt c = a.p(0.5, 0.5);
    const double r = 0.46 * a.s();
    if (kind == "square") return rect_path(c.x - 0.82 * r, c.y - 0.82 * r, 1.64 * r, 1.64 * r);
    if (kind == "circle") return ellipse_path(c.x, c.y, 0.92 * r, 0.92 * r, 96);
    if (kind == "triangle") return placed(regular_path(0, 0, r, 3), 1, 1, c.x, c.y + 0.2 * r);
    if (kind == "pentagon") return placed(regular_path(0, 0, r, 5), 1, 1, c.x, c.y + 0.08 * r);
    if (kind == "hexagon") return regular_path(c.x, c.y, r, 6, 30);
    if (kind == "octagon") return regular_path(c.x, c.y, r, 8, 22.5);
    if (kind == "rhombus") return {{c.x, c.y - r}, {c.x + 0.68 * r, c.y}, {c.x, c.y + r}, {c.x - 0.68 * r, c.y}};
    if (kind == "star") return placed(star_path(0, 0, r, 0.45 * r, 5), 1, 1, c.x, c.y + 0.1 * r);
    if (kind == "heart") return heart_path(c.x, c.y, 1.8 * r, 1.65 * r);
    return {};
}

// A flat shape with a darker rim and a soft shine; `"shadow": true` gives its plain silhouette.
void geometric(Painter& pt, const Area& a, const json& look, Fonts&) {
    const Path p = shape_path(look.value("shape", std::string()), a);
    if (p.empty()) return;
    const double s = a.s();
    const Colour col = colour_of(look, "color", rgb(0x42a5f5));
    if (look.value("shadow", false)) {
        pt.fill(p, col);
        pt.stroke(p, 0.03 * s, shade(col, 0.75), true);
        return;
    }
    pt.stroke(p, 0.06 * s, shade(col, 0.6), true);
    pt.fill(p, col);
    pt.fill(placed(p, 0.55, 0.55, a.p(0.5, 0.5).x * 0.45 - 0.06 * s, a.p(0.5, 0.5).y * 0.45 - 0.08 * s),
            Colour{255, 255, 255, 60});
}

// A drop of paint in white with a grey rim, so a tint paints it exactly its colour.
void paint_drop(Painter& pt, const Area& a, const json& look, Fonts&) {
    const Colour col = colour_of(look, "color", rgb(0xffffff));
    const Colour rim = colour_of(look, "rim", rgb(0x757575));
    Path drop;
    const Pt c = a.p(0.5, 0.64);
    const double r = 0.34 * a.h;
    drop.push_back(a.p(0.5, 0.03));
    for (int i = 0; i <= 40; ++i) {
        const double t = -kPi / 6 + (kPi + kPi / 3) * i / 40;  // round bottom from the right shoulder to the left
        drop.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    pt.stroke(drop, 0.06 * a.s(), rim, true);
    pt.fill(drop, col);
}

// --- the colouring book's pages ------------------------------------------------------------------------------

// A page to colour: the emoji's regions of one colour traced as closed black lines on a clear page.
void outline_page(Painter& pt, const Area& whole, const json& look, Fonts& fonts) {
    const Area a{whole.x + 0.04 * whole.w, whole.y + 0.04 * whole.h, 0.92 * whole.w, 0.92 * whole.h};
    std::string why;
    const json of = look.value("of", json());
    std::optional<Canvas> emoji = of.is_string() ? render_look(of, fonts, why) : std::nullopt;
    if (!emoji) return;
    const Canvas& e = *emoji;
    // Regions: each visible pixel takes the nearest of a few colours found by k-means; clear pixels are region 0.
    const int n = e.w * e.h;
    std::vector<int> label(std::size_t(n), 0);
    std::vector<std::array<double, 3>> centres;
    const int kColours = std::clamp(look.value("colours", 7), 2, 14);
    for (int k = 0; k < kColours; ++k) {
        // Seeds spread over the visible pixels.
        int seen = 0, want = (k * 7919) % std::max(1, n);
        for (int i = 0; i < n; ++i) {
            const int j = (want + i) % n;
            if (e.px[std::size_t(j) * 4 + 3] > 127) {
                centres.push_back({double(e.px[std::size_t(j) * 4]), double(e.px[std::size_t(j) * 4 + 1]),
                                   double(e.px[std::size_t(j) * 4 + 2])});
                seen = 1;
                break;
            }
        }
        if (!seen) return;
    }
    for (int round = 0; round < 12; ++round) {
        std::vector<std::array<double, 4>> sums(centres.size(), {0, 0, 0, 0});
        for (int i = 0; i < n; ++i) {
            const uint8_t* px = e.px.data() + std::size_t(i) * 4;
            if (px[3] <= 127) {
                label[std::size_t(i)] = 0;
                continue;
            }
            int best = 0;
            double bd = 1e18;
            for (std::size_t k = 0; k < centres.size(); ++k) {
                const double d = std::pow(px[0] - centres[k][0], 2) + std::pow(px[1] - centres[k][1], 2) +
                                 std::pow(px[2] - centres[k][2], 2);
                if (d < bd) bd = d, best = int(k);
            }
            label[std::size_t(i)] = best + 1;
            for (int c = 0; c < 3; ++c) sums[std::size_t(best)][std::size_t(c)] += px[c];
            sums[std::size_t(best)][3] += 1;
        }
        for (std::size_t k = 0; k < centres.size(); ++k)
            if (sums[k][3] > 0)
                for (int c = 0; c < 3; ++c) centres[k][std::size_t(c)] = sums[k][std::size_t(c)] / sums[k][3];
    }
    // Specks too small to colour join the region around them.
    const int kSpeck = std::max(4, n / 1200);
    std::vector<int> comp(std::size_t(n), -1);
    for (int start = 0; start < n; ++start) {
        if (comp[std::size_t(start)] >= 0) continue;
        std::vector<int> stack{start}, members;
        comp[std::size_t(start)] = start;
        std::vector<int> border;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            members.push_back(i);
            const int x = i % e.w, y = i / e.w;
            const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& q : nb) {
                if (q[0] < 0 || q[1] < 0 || q[0] >= e.w || q[1] >= e.h) continue;
                const int j = q[1] * e.w + q[0];
                if (label[std::size_t(j)] != label[std::size_t(start)]) {
                    border.push_back(label[std::size_t(j)]);
                } else if (comp[std::size_t(j)] < 0) {
                    comp[std::size_t(j)] = start;
                    stack.push_back(j);
                }
            }
        }
        if (int(members.size()) < kSpeck && !border.empty() && label[std::size_t(start)] != 0) {
            std::sort(border.begin(), border.end());
            int most = border[0], run = 0, best_run = 0;
            for (std::size_t i = 0; i < border.size(); ++i) {
                run = (i > 0 && border[i] == border[i - 1]) ? run + 1 : 1;
                if (run > best_run) best_run = run, most = border[i];
            }
            for (int i : members) label[std::size_t(i)] = most;
        }
    }
    // Scale the regions up smoothly: each page pixel takes the region of most weight in a soft 4 x 4 kernel
    // around it, so the lines come out round rather than stepped.
    const double sc = std::min(a.w / e.w, a.h / e.h);
    const double ox = a.x + (a.w - e.w * sc) / 2, oy = a.y + (a.h - e.h * sc) / 2;
    Canvas& c = pt.canvas();
    std::vector<int> big(std::size_t(c.w) * std::size_t(c.h), 0);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const double fx = (x + 0.5 - ox) / sc - 0.5, fy = (y + 0.5 - oy) / sc - 0.5;
            const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            double weight[16] = {0};
            for (int dy = -1; dy <= 2; ++dy)
                for (int dx = -1; dx <= 2; ++dx) {
                    const int sx = x0 + dx, sy = y0 + dy;
                    const int id = (sx < 0 || sy < 0 || sx >= e.w || sy >= e.h) ? 0 : label[std::size_t(sy * e.w + sx)];
                    const double d2 = (sx - fx) * (sx - fx) + (sy - fy) * (sy - fy);
                    weight[std::min(id, 15)] += std::exp(-d2 / (2 * 0.6 * 0.6));
                }
            int best = 0;
            for (int k = 1; k < 16; ++k)
                if (weight[k] > weight[best]) best = k;
            big[std::size_t(y) * std::size_t(c.w) + std::size_t(x)] = best;
        }
    // A line wherever a region meets another, `width` pixels wide, soft at its edges.
    const double width = std::clamp(look.value("width", 4.0), 1.0, 24.0);
    const int reach = int(std::ceil(width / 2 + 1));
    const Colour ink = colour_of(look, "color", rgb(0x212121));
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const int here = big[std::size_t(y) * std::size_t(c.w) + std::size_t(x)];
            double nearest = 1e9;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= c.w || yy >= c.h) continue;
                    if (big[std::size_t(yy) * std::size_t(c.w) + std::size_t(xx)] != here)
                        nearest = std::min(nearest, std::hypot(dx, dy));
                }
            // The boundary lies half a pixel before the first pixel of the other region.
            const double cover = std::clamp(width / 2 + 0.5 - (nearest - 0.5), 0.0, 1.0);
            const double sa = cover * ink.a / 255.0;
            if (sa <= 0) continue;
            uint8_t* d = c.at(x, y);
            const double da = d[3] / 255.0, oa = sa + da * (1 - sa);
            const uint8_t src[3] = {ink.r, ink.g, ink.b};
            for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::lround((src[k] * sa + d[k] * da * (1 - sa)) / oa));
            d[3] = uint8_t(std::lround(oa * 255));
        }
}

using DrawFn = void (*)(Painter&, const Area&, const json&, Fonts&);

struct Drawing {
    const char* name;
    double aspect;  // width over height; 0: the drawing fills its box whatever its shape
    DrawFn fn;
};

const Drawing kDrawings[] = {
    {"pacifier", 1.1, pacifier},
    {"ultrasound probe", 1.5, ultrasound_probe},
    {"blood pressure cuff", 1.25, bp_cuff},
    {"baby powder", 0.62, powder},
    {"syrup", 0.5, syrup},
    {"towel", 1.3, towel},
    {"drip stand", 0.37, drip_stand},
    {"blanket", 0, blanket},
    {"jar cap", 0, jar_cap},
    {"mixer", 0, mixer},
    {"jar", 0, jar_back},
    {"jar juice", 0, jar_juice},
    {"jar front", 0, jar_front},
    {"glass", 0, glass_back},
    {"juice", 0, glass_juice},
    {"glass front", 0, glass_front},
    {"straw", 0, straw},
    {"shape", 1, geometric},
    {"paint drop", 0, paint_drop},
    {"outline page", 0, outline_page},
    {"night lamp", 0.48, night_lamp},
    {"card border", 0, card_border},
    {"card corners", 0, card_corners},
    {"snakes and ladders board", 0, snakes_board},
};

}  // namespace

namespace {

std::optional<Canvas> drawn(const json& look, int w, int h, Fonts& fonts, std::string& why) {
    const std::string name = look.value("draw", std::string());
    const Drawing* d = nullptr;
    for (const Drawing& k : kDrawings)
        if (name == k.name) d = &k;
    if (!d) {
        why = "no drawing named \"" + name + "\"";
        return std::nullopt;
    }
    if (w <= 0 || h <= 0) {
        // A slot's look: drawn at a size of its own, then fitted like an emoji.
        w = d->aspect >= 1 || d->aspect == 0 ? 256 : int(256 * d->aspect);
        h = d->aspect >= 1 ? int(256 / d->aspect) : 256;
    }
    Canvas c(w, h);
    Area area{0, 0, double(w), double(h)};
    if (d->aspect > 0) {
        const double fw = std::min(double(w), h * d->aspect), fh = fw / d->aspect;
        area = {(w - fw) / 2, (h - fh) / 2, fw, fh};
    }
    Painter pt(c);
    d->fn(pt, area, look, fonts);
    for (std::size_t i = 3; i < c.px.size(); i += 4)
        if (c.px[i] > 0) return c;
    why = "the drawing \"" + name + "\" draws nothing";
    if (look.contains("of")) {
        // An outline page whose emoji cannot be drawn: say why.
        std::string emoji_why;
        if (!render_look(look["of"], fonts, emoji_why)) why += " (its emoji: " + emoji_why + ")";
    }
    return std::nullopt;
}

}  // namespace

std::optional<Canvas> render_drawn(const json& look, int w, int h, Fonts& fonts, std::string& why) {
    // A setting of the wrong type (a text where a number goes) skips the drawing with a line, as a bad look does.
    try {
        return drawn(look, w, h, fonts, why);
    } catch (const json::exception& e) {
        why = std::string("a drawing's setting has the wrong type (") + e.what() + ")";
    } catch (const BadSetting& e) {
        why = e.what();
    }
    return std::nullopt;
}

}  // namespace assetgen
