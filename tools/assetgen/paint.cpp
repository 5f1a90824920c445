/*
 * Draws antialiased shapes and text into a canvas and builds the point lists the shapes are made
 * of. Fills and strokes give shade_box a signed distance, negative inside the shape; it turns the
 * distance at each pixel centre into coverage and passes that to put, which blends into the
 * straight-alpha pixels. Text takes its coverage from the rendered glyphs and goes to put
 * directly. The path functions draw nothing. Each draw blends over what the canvas already holds,
 * so the order of calls decides what lies on top.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <SDL.h>
#include <SDL_ttf.h>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Distance from p to the segment from a to b. t is where p falls along it, held to 0..1 so that
// beyond an end the distance is to that end; t_out lets tapered learn the place. A segment of no
// length is treated as the point a.
double seg_dist(Pt p, Pt a, Pt b, double* t_out = nullptr) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    if (t_out) *t_out = t;
    const double qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
    return std::sqrt(qx * qx + qy * qy);
}

// Winding number of the closed polygon around p.
int winding(const Path& poly, Pt p) {
    int w = 0;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Pt a = poly[i], b = poly[(i + 1) % n];
        const double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        // An edge counts when one end is at or above p's height and the other strictly below it,
        // so a corner exactly level with p is not counted twice and a level edge not at all. The
        // sign of cross keeps the count to edges on one side of p.
        if (a.y <= p.y) {
            if (b.y > p.y && cross > 0) ++w;
        } else if (b.y <= p.y && cross < 0) {
            --w;
        }
    }
    return w;
}

double edge_dist(const Path& poly, Pt p, bool closed) {
    double d = std::numeric_limits<double>::max();
    const std::size_t n = poly.size();
    if (n == 1) return std::hypot(p.x - poly[0].x, p.y - poly[0].y);
    // A closed path gains the edge from the last point back to the first. An open one must not be
    // empty, as n - 1 would wrap around; stroke returns early for that case.
    const std::size_t edges = closed ? n : n - 1;
    for (std::size_t i = 0; i < edges; ++i) d = std::min(d, seg_dist(p, poly[i], poly[(i + 1) % n]));
    return d;
}

void bounds(const Path& p, double& x0, double& y0, double& x1, double& y1) {
    x0 = y0 = std::numeric_limits<double>::max();
    // lowest(), not min(), which for a double is the smallest positive value. An empty path leaves
    // the bounds inside out.
    x1 = y1 = std::numeric_limits<double>::lowest();
    for (const Pt& q : p) x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
}

}  // namespace

Colour rgb(uint32_t hex, uint8_t alpha) {
    // The casts keep the low 8 bits of each shift: 0x3366cc gives 0x33, 0x66 and 0xcc, and
    // anything above the low 24 bits is ignored.
    return Colour{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), alpha};
}

Colour shade(Colour c, double f) {
    auto ch = [f](uint8_t v) {
        // Up to 1, f darkens towards black; from 1 to 2 it moves towards white and stays there
        // beyond. For v = 100, 0.5 gives 50, 1.5 gives 100 + 155 * 0.5, rounded to 178, and 2
        // gives 255. Alpha is left alone.
        const double out = f <= 1 ? v * f : v + (255 - v) * std::min(1.0, f - 1);
        return uint8_t(std::clamp(std::lround(out), 0L, 255L));
    };
    return Colour{ch(c.r), ch(c.g), ch(c.b), c.a};
}

void Painter::put(int x, int y, Colour col, double coverage) {
    if (x < 0 || y < 0 || x >= c_.w || y >= c_.h) return;
    // Coverage scales the colour's alpha, so an edge pixel half covered by an opaque colour blends
    // like a half transparent one. Returning at 0 also keeps oa above 0 for the division below.
    const double sa = col.a / 255.0 * coverage;
    if (sa <= 0) return;
    uint8_t* d = c_.at(x, y);
    const double da = d[3] / 255.0;
    const double oa = sa + da * (1 - sa);
    const uint8_t src[3] = {col.r, col.g, col.b};
    for (int k = 0; k < 3; ++k) {
        // The old colour counts only by its own alpha, so painting on a transparent pixel gives
        // the pure new colour without a dark fringe.
        const double v = (src[k] * sa + d[k] * da * (1 - sa)) / oa;
        d[k] = uint8_t(std::clamp(std::lround(v), 0L, 255L));
    }
    d[3] = uint8_t(std::clamp(std::lround(oa * 255), 0L, 255L));
}

void Painter::shade_box(double x0, double y0, double x1, double y1, Colour col,
                        const std::function<double(double, double, Colour&)>& cover) {
    // Widened by a pixel so that soft edge pixels just outside the bounds are visited, then cut to
    // the canvas so that shapes partly outside cost nothing there.
    const int ix0 = std::max(0, int(std::floor(x0 - 1))), iy0 = std::max(0, int(std::floor(y0 - 1)));
    const int ix1 = std::min(c_.w - 1, int(std::ceil(x1 + 1))), iy1 = std::min(c_.h - 1, int(std::ceil(y1 + 1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            // A fresh copy for each pixel, because cover may change it, as tapered does.
            Colour here = col;
            const double sd = cover(x + 0.5, y + 0.5, here);
            // The edge is one pixel wide: a distance of -0.5 or less is full cover, 0 is half and
            // 0.5 or more is none.
            const double a = std::clamp(0.5 - sd, 0.0, 1.0);
            if (a > 0) put(x, y, here, a);
        }
}

void Painter::fill(const Path& poly, Colour col) {
    if (poly.size() < 3) return;
    double x0, y0, x1, y1;
    bounds(poly, x0, y0, x1, y1);
    shade_box(x0, y0, x1, y1, col, [&](double x, double y, Colour&) {
        const Pt p{x, y};
        const double d = edge_dist(poly, p, true);
        // Any winding other than zero is inside, so a path that overlaps itself stays filled
        // there, and the direction of its points does not matter.
        return winding(poly, p) != 0 ? -d : d;
    });
}

void Painter::fill_even_odd(const std::vector<Path>& contours, Colour col) {
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (const Path& c : contours) {
        double a, b, e, f;
        bounds(c, a, b, e, f);
        x0 = std::min(x0, a), y0 = std::min(y0, b), x1 = std::max(x1, e), y1 = std::max(y1, f);
    }
    shade_box(x0, y0, x1, y1, col, [&](double x, double y, Colour&) {
        const Pt p{x, y};
        double d = std::numeric_limits<double>::max();
        int crossings = 0;
        for (const Path& c : contours) {
            if (c.size() < 3) continue;
            d = std::min(d, edge_dist(c, p, true));
            // Each contour adds at most one, whichever way it runs. Inside an outer shape the
            // count is 1 and filled; inside a hole drawn within it the count is 2 and left open.
            crossings += winding(c, p) != 0;
        }
        return crossings % 2 ? -d : d;
    });
}

void Painter::stroke(const Path& line, double width, Colour col, bool closed) {
    if (line.empty()) return;
    double x0, y0, x1, y1;
    bounds(line, x0, y0, x1, y1);
    // Taking half the width off the distance to the line gives round ends and joins. A single
    // point becomes a dot as wide as the line.
    const double r = width / 2;
    shade_box(x0 - r, y0 - r, x1 + r, y1 + r, col,
              [&](double x, double y, Colour&) { return edge_dist(line, Pt{x, y}, closed && line.size() > 2) - r; });
}

void Painter::ellipse(double cx, double cy, double rx, double ry, Colour col) {
    fill(ellipse_path(cx, cy, rx, ry), col);
}

void Painter::ellipse_line(double cx, double cy, double rx, double ry, double width, Colour col) {
    stroke(ellipse_path(cx, cy, rx, ry), width, col, true);
}

void Painter::tapered(const Path& line, double r0, double r1, Colour col,
                      const std::function<Colour(double)>& pick) {
    if (line.size() < 2) return;
    // at[i] is the length of the line up to point i, so the taper follows distance travelled and
    // not the number of points.
    std::vector<double> at(line.size(), 0);
    for (std::size_t i = 1; i < line.size(); ++i)
        at[i] = at[i - 1] + std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    // Keeps the division below from being by zero when all points coincide.
    const double total = std::max(at.back(), 1e-9);
    double x0, y0, x1, y1;
    bounds(line, x0, y0, x1, y1);
    const double r = std::max(r0, r1);
    shade_box(x0 - r, y0 - r, x1 + r, y1 + r, col, [&](double x, double y, Colour& c) {
        double best = std::numeric_limits<double>::max(), best_along = 0;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            double t = 0;
            const double d = seg_dist(Pt{x, y}, line[i], line[i + 1], &t);
            const double along = at[i] + t * (at[i + 1] - at[i]);
            const double sd = d - (r0 + (r1 - r0) * along / total);
            if (sd < best) best = sd, best_along = along;
        }
        // pick gets the distance along the line in canvas units, not a 0..1 share, and its colour
        // replaces col entirely, alpha included.
        if (pick) c = pick(best_along);
        return best;
    });
}

bool Painter::text(Fonts& fonts, const std::string& s, int pt, double cx, double cy, Colour col) {
    auto* font = static_cast<TTF_Font*>(fonts.at_size(pt));
    if (!font) return false;
    // Rendered fully opaque; the colour's own alpha is applied in put below, so it counts once.
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{col.r, col.g, col.b, 255});
    if (!raw) return false;
    SDL_Surface* txt = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!txt) return false;
    // Centre the glyphs' ink, not the line box (which keeps room for descenders).
    const int ox = int(std::lround(cx - txt->w / 2.0));
    // Places the line's top 0.62 of the ascent above cy: an ascent of 50 puts it 31 above, and the
    // baseline 19 below.
    const int oy = int(std::lround(cy - TTF_FontAscent(font) * 0.62));
    SDL_LockSurface(txt);
    for (int y = 0; y < txt->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(txt->pixels) + std::ptrdiff_t(y) * txt->pitch;
        for (int x = 0; x < txt->w; ++x) {
            const int a = row[x * 4 + 3];
            if (a) put(ox + x, oy + y, Colour{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], col.a}, a / 255.0);
        }
    }
    SDL_UnlockSurface(txt);
    SDL_FreeSurface(txt);
    return true;
}

// Starts at the right and, with y growing downwards, runs clockwise on screen. The first point is
// not repeated at the end, as fills and closed strokes join the ends themselves.
Path ellipse_path(double cx, double cy, double rx, double ry, int n) {
    Path p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return p;
}

Path rect_path(double x, double y, double w, double h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

Path round_rect_path(double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the corner arcs overlap, so it is held there;
    // a large r then gives a pill shape.
    r = std::min({r, w / 2, h / 2});
    Path p;
    const Pt centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= 8; ++i) {
            // Corner k turns from 90 * (k - 1) to 90 * k degrees, so the first, at the top right,
            // goes from straight up to straight right. The centres must stay in clockwise order,
            // since the straight sides come from joining one arc's end to the next one's start.
            const double a = kPi / 2 * (k - 1) + kPi / 2 * i / 8;
            p.push_back({centres[k].x + r * std::cos(a), centres[k].y + r * std::sin(a)});
        }
    return p;
}

Path regular_path(double cx, double cy, double r, int n, double turn) {
    Path p;
    for (int i = 0; i < n; ++i) {
        // turn is in degrees, clockwise; at 0 the first corner points straight up, because of the
        // sin and -cos below.
        const double a = (turn + 360.0 * i / n) * kPi / 180;
        p.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return p;
}

Path star_path(double cx, double cy, double outer, double inner, int points) {
    Path p;
    // Tips and notches alternate, starting with a tip at the top: 5 points make 10 corners, 36
    // degrees apart.
    for (int i = 0; i < 2 * points; ++i) {
        const double a = kPi * i / points;
        const double r = i % 2 ? inner : outer;
        p.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return p;
}

Path heart_path(double cx, double cy, double w, double h) {
    // The classic parametric heart, scaled to w x h and centred.
    Path raw;
    for (int i = 0; i < 96; ++i) {
        const double t = 2 * kPi * i / 96;
        const double x = 16 * std::pow(std::sin(t), 3);
        // Negated because the curve is defined with y upwards, while the canvas has y downwards.
        const double y = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
        raw.push_back({x, y});
    }
    double x0, y0, x1, y1;
    bounds(raw, x0, y0, x1, y1);
    // The curve is not centred on its origin vertically, so the middle of its measured bounds,
    // scaled, is taken off the shift.
    return placed(raw, w / (x1 - x0), h / (y1 - y0), cx - (x0 + x1) / 2 * w / (x1 - x0),
                  cy - (y0 + y1) / 2 * h / (y1 - y0));
}

Path smooth(const Path& pts, int per) {
    if (pts.size() < 3) return pts;
    Path out;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        // A Catmull-Rom curve from p1 to p2, with p0 and p3 setting its direction; it passes
        // through the given points. At both ends the missing neighbour is replaced by the end
        // point itself.
        const Pt p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1],
                 p3 = pts[std::min(i + 2, pts.size() - 1)];
        for (int k = 0; k < per; ++k) {
            const double t = double(k) / per, t2 = t * t, t3 = t2 * t;
            auto cr = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    // t stops short of 1 in each piece, so the last point has to be added here: 4 points with per
    // = 8 give 3 * 8 + 1 = 25.
    out.push_back(pts.back());
    return out;
}

Path placed(const Path& p, double sx, double sy, double dx, double dy) {
    Path out;
    out.reserve(p.size());
    // Scales about the origin first and then shifts, so dx and dy are not scaled; heart_path
    // relies on this order.
    for (const Pt& q : p) out.push_back({q.x * sx + dx, q.y * sy + dy});
    return out;
}

}  // namespace assetgen
