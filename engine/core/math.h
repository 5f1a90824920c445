/*
 * Provides plain value types for 2D geometry, with no allocation or shared state: points, sizes,
 * boxes and affine transforms. A transform maps points, directions or whole boxes, and several can
 * be multiplied into one before use. The types do not validate their input, so NaN and infinity
 * travel through the arithmetic until a caller asks is_finite; a singular inverse reports itself
 * the same way, as NaN.
 */
#pragma once
#include <cmath>
#include <limits>

namespace stage {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares exactly, without tolerance, and a NaN vector is unequal even to itself.
    constexpr bool operator==(const Vec2& o) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }
    static Vec2 nan() {
        return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    }
};

inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

struct Size {
    float w = 0, h = 0;
    constexpr Size() = default;
    constexpr Size(float w_, float h_) : w(w_), h(h_) {}
    constexpr bool operator==(const Size& o) const = default;
};

// x and y are the lowest corner as long as w and h are not negative; nothing here enforces that.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    constexpr float min_x() const { return x; }
    constexpr float max_x() const { return x + w; }
    constexpr float min_y() const { return y; }
    constexpr float max_y() const { return y + h; }
    constexpr float mid_x() const { return x + w / 2; }
    constexpr float mid_y() const { return y + h / 2; }
    constexpr Vec2 origin() const { return {x, y}; }
    constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }
    constexpr Size size() const { return {w, h}; }
    // A zero-area box contains no point; NaN compares false everywhere.
    constexpr bool contains(Vec2 p) const {
        // Both edges count, so a point on the border between two adjoining boxes lies in both.
        return w > 0 && h > 0 && x <= p.x && p.x <= x + w && y <= p.y && p.y <= y + h;
    }
    // Edges included; degenerate boxes allowed.
    constexpr bool intersects(const Rect& b) const {
        // {0, 0, 10, 10} and {10, 0, 5, 5} touch at x = 10 and so intersect.
        return x <= b.x + b.w && b.x <= x + w && y <= b.y + b.h && b.y <= y + h;
    }
    // Disjoint boxes give a zero-size box, as can touching ones; intersects tells the two cases
    // apart.
    Rect intersection(const Rect& b) const;
    constexpr bool operator==(const Rect& o) const = default;
};

// Affine 2D transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    // The defaults form the identity, which identity() relies on.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine identity() { return {}; }
    static Affine translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise on screen for y up.
    static Affine rotate(float degrees);
    static Affine skew(float kx_deg, float ky_deg);

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, since a direction does not change when the origin moves.
    Vec2 apply_vector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this * o: apply o first, then this.
    Affine operator*(const Affine& o) const;
    // Widening to double first keeps each product of two floats exact.
    double determinant() const { return double(a) * d - double(b) * c; }
    // Inverse, or all-NaN when |det| <= 1e-12.
    Affine inverse() const;
    bool is_finite() const;
    Rect apply(const Rect& r) const;  // axis-aligned hull of the four corners
};

constexpr float kPi = 3.14159265358979323846f;
inline float deg_to_rad(float d) { return d * kPi / 180.0f; }

}  // namespace stage
