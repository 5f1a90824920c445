/*
 * Shows part of a texture as a bar. set_percent stores a clamped value, section() combines it with
 * the fill origin and axes into a rectangle in 0..1, and draw() uses that rectangle for both the
 * place of the quad and its texture coordinates. The section is computed anew for each draw.
 */
#include "scene/progress_bar.h"

#include <algorithm>

#include "render/texture.h"

namespace stage {

ProgressBar::ProgressBar() { anchor_ = {0.5f, 0.5f}; }

ProgressBar* ProgressBar::create(Texture* tex) {
    auto* b = new ProgressBar();
    b->autorelease();
    b->texture_ = tex;
    if (tex) b->set_content_size(Size(float(tex->width()), float(tex->height())));
    return b;
}

ProgressBar* ProgressBar::create(const std::string& name) { return create(textures().get(name)); }

void ProgressBar::set_percent(float p) {
    if (!(p >= 0)) p = 0;  // NaN too
    percent_ = std::min(p, 100.0f);
}

// Revealed [lo, hi] of one axis: half-width e around the origin, pushed back inside [0, 1].
static void axis_range(float m, float r, float f, float& lo, float& hi) {
    // With m = 0, r = 1, f = 0.25, e is 0.125 and the range -0.125..0.125 shifts to 0..0.25. With
    // r = 0, e is 0.5 and the whole axis shows whatever f is.
    const float e = 0.5f * (1 - r + r * f);
    lo = m - e;
    hi = m + e;
    if (lo < 0) {
        hi -= lo;
        lo = 0;
    }
    if (hi > 1) {
        lo -= hi - 1;
        hi = 1;
    }
    lo = std::clamp(lo, 0.0f, 1.0f);
    hi = std::clamp(hi, lo, 1.0f);
}

Rect ProgressBar::section() const {
    const float f = percent_ / 100;
    float x0, x1, y0, y1;
    axis_range(origin_.x, axes_.x, f, x0, x1);
    axis_range(origin_.y, axes_.y, f, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressBar::draw(Renderer& r, const Affine& world) {
    if (!texture_ || opacity_ == 0) return;
    const Rect s = section();
    const float w = content_size_.w, h = content_size_.h;
    Size size(s.w * w, s.h * h);
    if (size.w <= 0 || size.h <= 0) return;
    // Picture coordinates: u right, v down; the section is y up.
    Rect uv(s.x, 1 - (s.y + s.h), s.w, s.h);
    // A flip leaves the quad in place but reads the mirrored span: section 0..0.25 starts at u =
    // 0.75.
    if (flip_x_) uv.x = 1 - (s.x + s.w);
    if (flip_y_) uv.y = s.y;
    r.draw_quad(texture_.get(), world * Affine::translate({s.x * w, s.y * h}), size, uv,
                Rgba8{color_.r, color_.g, color_.b, opacity_}, Blend::normal, flip_x_, flip_y_);
}

}  // namespace stage
