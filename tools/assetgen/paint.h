#pragma once
// Smooth shapes painted onto a canvas: filled polygons, strokes, ellipses and tapered bodies, with soft edges.
// Coordinates are pixels, top-left origin, x right, y down.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "assetgen.h"

namespace assetgen {

struct Pt {
    double x = 0, y = 0;
};

using Path = std::vector<Pt>;

// Colour helpers.
Colour rgb(uint32_t hex, uint8_t alpha = 255);
Colour shade(Colour c, double f);  // f < 1 darker, > 1 lighter (towards white)

class Painter {
public:
    explicit Painter(Canvas& c) : c_(c) {}

    // A closed polygon (non-zero winding).
    void fill(const Path& poly, Colour col);
    // Several closed contours together, even-odd: inner contours cut holes.
    void fill_even_odd(const std::vector<Path>& contours, Colour col);
    // A line of the given width with round ends and joins; `closed` joins the last point to the first.
    void stroke(const Path& line, double width, Colour col, bool closed = false);
    // Filled ellipse and its outline.
    void ellipse(double cx, double cy, double rx, double ry, Colour col);
    void ellipse_line(double cx, double cy, double rx, double ry, double width, Colour col);
    // A body along a line whose half width goes from r0 at the first point to r1 at the last; `pick` gives the
    // colour at a distance along the line (stripes), or null for `col` everywhere.
    void tapered(const Path& line, double r0, double r1, Colour col,
                 const std::function<Colour(double along)>& pick = nullptr);
    // Text centred on (cx, cy) in the label font at pt points; false when the font is missing.
    bool text(Fonts& fonts, const std::string& s, int pt, double cx, double cy, Colour col);

    Canvas& canvas() { return c_; }

private:
    // Calls cover(x, y) for each pixel centre of the box; it returns the signed distance to the shape's edge
    // (negative inside) and may set the colour.
    void shade_box(double x0, double y0, double x1, double y1, Colour col,
                   const std::function<double(double x, double y, Colour& col)>& cover);
    void put(int x, int y, Colour col, double coverage);
    Canvas& c_;
};

// Shapes as paths.
Path ellipse_path(double cx, double cy, double rx, double ry, int n = 72);
Path rect_path(double x, double y, double w, double h);
Path round_rect_path(double x, double y, double w, double h, double r);
// A regular polygon of n corners on a circle of radius r; the first corner at `turn` degrees clockwise from up.
Path regular_path(double cx, double cy, double r, int n, double turn = 0);
Path star_path(double cx, double cy, double outer, double inner, int points);
Path heart_path(double cx, double cy, double w, double h);
// A smooth curve through the points (Catmull-Rom), `per` samples per span.
Path smooth(const Path& points, int per = 8);
// Each point scaled about the origin and moved.
Path placed(const Path& p, double sx, double sy, double dx, double dy);

// The box a drawing fills, in pixels; u and v run 0..1 across it, `s` is its shorter side.
struct Area {
    double x, y, w, h;
    Pt p(double u, double v) const { return {x + u * w, y + v * h}; }
    double s() const { return std::min(w, h); }
    Path path(std::initializer_list<std::pair<double, double>> uv) const {
        Path out;
        for (const auto& [u, v] : uv) out.push_back(p(u, v));
        return out;
    }
    Path rrect(double u, double v, double du, double dv, double r) const {
        return round_rect_path(x + u * w, y + v * h, du * w, dv * h, r * s());
    }
};

// The board of snakes and ladders (board.cpp).
void snakes_board(Painter& pt, const Area& a, const json& look, Fonts& fonts);

}  // namespace assetgen
