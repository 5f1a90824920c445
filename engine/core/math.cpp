/*
 * Implements the larger Rect and Affine operations: overlap, rotation, skew, composition,
 * inversion and the mapping of boxes. Angles come in degrees and are converted in double before
 * the result is narrowed to float.
 */
#include "core/math.h"

#include <algorithm>

namespace stage {

Rect Rect::intersection(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Boxes that merely share an edge pass this test and get zero width or height from the
    // subtraction below.
    if (x1 < x0 || y1 < y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

Affine Affine::rotate(float degrees) {
    // R = [[cos, sin], [-sin, cos]] as a matrix acting on column vectors: a=cos, c=sin, b=-sin, d=cos.
    double r = double(degrees) * 3.14159265358979323846 / 180.0;
    float cs = float(std::cos(r)), sn = float(std::sin(r));
    // At 90 degrees (0, 1) maps to (1, 0), so up turns to the right.
    return {cs, -sn, sn, cs, 0, 0};
}

Affine Affine::skew(float kx_deg, float ky_deg) {
    // K = [[1, tan kx], [tan ky, 1]]
    float tx_ = float(std::tan(double(kx_deg) * 3.14159265358979323846 / 180.0));
    float ty_ = float(std::tan(double(ky_deg) * 3.14159265358979323846 / 180.0));
    return {1, ty_, tx_, 1, 0, 0};
}

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    // The offset of o passes through this matrix before tx is added: scale(2, 2) * translate({10,
    // 0}) has tx = 20 and sends (1, 1) to (22, 2).
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Affine Affine::inverse() const {
    double det = determinant();
    // Written as a negated comparison so that a NaN determinant is caught too.
    if (!(std::abs(det) > 1e-12)) {
        float n = std::numeric_limits<float>::quiet_NaN();
        return {n, n, n, n, n, n};
    }
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    double itx = -(ia * tx + ic * ty), ity = -(ib * tx + id * ty);
    return {float(ia), float(ib), float(ic), float(id), float(itx), float(ity)};
}

bool Affine::is_finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(tx) && std::isfinite(ty);
}

Rect Affine::apply(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2{r.x, r.y}), apply(Vec2{r.x + r.w, r.y}), apply(Vec2{r.x, r.y + r.h}),
                 apply(Vec2{r.x + r.w, r.y + r.h})};
    // All four corners are needed, since rotation can make any of them extreme: {0, 0, 2, 1}
    // turned by 90 degrees gives {0, -2, 1, 2}.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace stage
