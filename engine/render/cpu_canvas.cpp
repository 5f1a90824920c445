/*
 * Fills triangles into the RGBA bytes of a target texture on the CPU. draw_triangles checks its
 * input and passes each triangle to raster, which tests pixel centres against the three edges,
 * mixes colour and texture by the resulting weights, and blends into the target at once. Blending
 * works on premultiplied values, so the target is taken to hold premultiplied pixels. Clips form a
 * stack whose top is already cut by those below it.
 */
#include "render/cpu_canvas.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "render/texture.h"

namespace stage {

namespace {

struct Color4 {
    float r, g, b, a;
};

inline uint8_t to_byte(float v) {
    // Additive sums may exceed 1 and are cut here; 0.5 becomes 128, since 127.5 rounds up.
    v = std::clamp(v, 0.0f, 1.0f);
    return uint8_t(std::lround(v * 255.0f));
}

// Twice the signed area of a, b and the point: positive when the point lies left of a to b with y
// up. For (0,0), (4,0) and (0,4) it is 16.
inline float edge(Vec2 a, Vec2 b, float px, float py) { return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x); }

// Tie-break for pixel centres exactly on an edge of a counter-clockwise triangle (y up): a shared edge runs the
// other way in the neighbouring triangle, so exactly one of the two owns it.
inline bool owns_edge(Vec2 a, Vec2 b) {
    // An edge going down from (2.5,4) to (2.5,0) has dy -4 and is owned; the neighbour sees it
    // going up, dy 4, and leaves those pixels.
    float dx = b.x - a.x, dy = b.y - a.y;
    return dy < 0 || (dy == 0 && dx < 0);
}

}  // namespace

CpuCanvas::CpuCanvas(Texture* target) : target_(target) {}

void CpuCanvas::push_clip(const Rect& r) {
    // Both corners are rounded, not the size, so touching rectangles meet without gap or overlap:
    // x 0.4 with width 10.2 ends at 11, where one starting at 10.6 begins.
    IRect c{int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.x + r.w)), int(std::lround(r.y + r.h))};
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) c = {0, 0, 0, 0};
    if (!clips_.empty()) {
        const IRect& p = clips_.back();
        // Clips that do not meet can give x1 below x0 or y1 below y0, which raster treats as
        // empty.
        c = {std::max(c.x0, p.x0), std::max(c.y0, p.y0), std::min(c.x1, p.x1), std::min(c.y1, p.y1)};
    }
    clips_.push_back(c);
}

void CpuCanvas::pop_clip() {
    if (clips_.empty()) {
        log::warn("render", "pop_clip without push_clip");
        return;
    }
    clips_.pop_back();
}

// Fills the whole target whatever the clip, with the bytes as given.
void CpuCanvas::clear(Rgba8 c) {
    if (!target_) return;
    auto& px = target_->mutable_pixels();
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
}

void CpuCanvas::draw_triangles(Texture* tex, const Vertex* v, int n_vertices, const int* indices, int n_indices,
                               Blend blend) {
    if (!target_ || !v || !indices || n_indices < 3) return;
    if (target_->width() <= 0 || target_->height() <= 0) return;
    // Drawing a canvas into itself samples a snapshot.
    Ref<Texture> snapshot;
    // One copy serves the whole call, so later triangles do not sample what earlier ones drew.
    if (tex == target_) {
        snapshot = Texture::create(tex->width(), tex->height(), tex->pixels());
        snapshot->premultiplied = tex->premultiplied;
        tex = snapshot.get();
    }
    uint8_t* dst = target_->mutable_pixels().data();
    for (int i = 0; i + 2 < n_indices; i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A bad index drops just its own triangle.
        if (a < 0 || b < 0 || c < 0 || a >= n_vertices || b >= n_vertices || c >= n_vertices) continue;
        raster(v[a], v[b], v[c], tex, blend, dst);
    }
}

void CpuCanvas::raster(const Vertex& va, const Vertex& vb, const Vertex& vc, Texture* tex, Blend blend,
                       uint8_t* dst) {
    const Vertex* p[3] = {&va, &vb, &vc};
    float area = edge(p[0]->pos, p[1]->pos, p[2]->pos.x, p[2]->pos.y);
    if (!std::isfinite(area) || area == 0) return;
    // Clockwise triangles are turned round rather than culled. Swapping the pointers takes colour
    // and uv along with the position, and makes the edge values non-negative inside.
    if (area < 0) {
        std::swap(p[1], p[2]);
        area = -area;
    }
    const Vec2 a = p[0]->pos, b = p[1]->pos, c = p[2]->pos;

    const int W = target_->width(), H = target_->height();
    IRect box{0, 0, W, H};
    if (!clips_.empty()) {
        const IRect& k = clips_.back();
        box = {std::max(box.x0, k.x0), std::max(box.y0, k.y0), std::min(box.x1, k.x1), std::min(box.y1, k.y1)};
    }
    float min_x = std::min({a.x, b.x, c.x}), max_x = std::max({a.x, b.x, c.x});
    float min_y = std::min({a.y, b.y, c.y}), max_y = std::max({a.y, b.y, c.y});
    int x0 = std::max(box.x0, int(std::floor(std::max(min_x, -1.0f))));
    int x1 = std::min(box.x1, int(std::ceil(std::min(max_x, float(W) + 1))));
    int y0 = std::max(box.y0, int(std::floor(std::max(min_y, -1.0f))));
    int y1 = std::min(box.y1, int(std::ceil(std::min(max_y, float(H) + 1))));
    if (x0 >= x1 || y0 >= y1) return;

    const bool own0 = owns_edge(b, c), own1 = owns_edge(c, a), own2 = owns_edge(a, b);
    const uint8_t* src = nullptr;
    int tw = 0, th = 0;
    // Tells whether texel colours already include their alpha; multiplying them twice would darken
    // soft edges.
    bool src_premul = blend == Blend::premultiplied;
    if (tex) {
        tw = tex->width();
        th = tex->height();
        if (tw <= 0 || th <= 0) return;
        src = tex->pixels().data();
        src_premul = src_premul || tex->premultiplied;
    }
    auto col4 = [](Rgba8 k) { return Color4{k.r / 255.0f, k.g / 255.0f, k.b / 255.0f, k.a / 255.0f}; };
    const Color4 c0 = col4(p[0]->color), c1 = col4(p[1]->color), c2 = col4(p[2]->color);

    for (int y = y0; y < y1; ++y) {
        float py = y + 0.5f;
        for (int x = x0; x < x1; ++x) {
            float px = x + 0.5f;
            // Each value belongs to the vertex opposite its edge, and the three add up to area.
            // With (0,0), (4,0), (0,4) and the centre (0.5,0.5) they are 12, 2 and 2 of 16, so the
            // weights are 0.75, 0.125 and 0.125.
            float e0 = edge(b, c, px, py), e1 = edge(c, a, px, py), e2 = edge(a, b, px, py);
            if (e0 < 0 || e1 < 0 || e2 < 0) continue;
            if ((e0 == 0 && !own0) || (e1 == 0 && !own1) || (e2 == 0 && !own2)) continue;
            float l0 = e0 / area, l1 = e1 / area, l2 = e2 / area;

            Color4 k{l0 * c0.r + l1 * c1.r + l2 * c2.r, l0 * c0.g + l1 * c1.g + l2 * c2.g,
                     l0 * c0.b + l1 * c1.b + l2 * c2.b, l0 * c0.a + l1 * c1.a + l2 * c2.a};
            Color4 t{1, 1, 1, 1};
            if (src) {
                float u = l0 * p[0]->uv.x + l1 * p[1]->uv.x + l2 * p[2]->uv.x;
                float v = l0 * p[0]->uv.y + l1 * p[1]->uv.y + l2 * p[2]->uv.y;
                // Nearest texel, held at the border: u 1 with tw 64 gives 64, cut to 63.
                int col = std::clamp(int(std::floor(u * tw)), 0, tw - 1);
                int row = std::clamp(int(std::floor(v * th)), 0, th - 1);
                const uint8_t* s = src + (std::size_t(row) * tw + col) * 4;
                t = {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f, s[3] / 255.0f};
                if (!src_premul) {
                    t.r *= t.a;
                    t.g *= t.a;
                    t.b *= t.a;
                }
            }
            // Premultiplied source: texel x tint, all scaled by the vertex alpha.
            Color4 s{t.r * k.r * k.a, t.g * k.g * k.a, t.b * k.b * k.a, t.a * k.a};
            uint8_t* d = dst + (std::size_t(y) * W + x) * 4;
            Color4 o{d[0] / 255.0f, d[1] / 255.0f, d[2] / 255.0f, d[3] / 255.0f};
            switch (blend) {
                case Blend::normal:
                case Blend::premultiplied:
                    o = {s.r + o.r * (1 - s.a), s.g + o.g * (1 - s.a), s.b + o.b * (1 - s.a), s.a + o.a * (1 - s.a)};
                    break;
                case Blend::additive:
                    // Adds light without changing how opaque the target is.
                    o = {o.r + s.r, o.g + s.g, o.b + s.b, o.a};
                    break;
                case Blend::erase:
                    // Just the source alpha counts; colour shrinks along with alpha to stay
                    // premultiplied.
                    o = {o.r * (1 - s.a), o.g * (1 - s.a), o.b * (1 - s.a), o.a * (1 - s.a)};
                    break;
            }
            // Stored before the next triangle is drawn, so overlapping triangles blend in index
            // order.
            d[0] = to_byte(o.r);
            d[1] = to_byte(o.g);
            d[2] = to_byte(o.b);
            d[3] = to_byte(o.a);
        }
    }
}

}  // namespace stage
