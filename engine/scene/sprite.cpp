/*
 * Draws a texture, or a section of it, as one quad and tests points against its alpha. Setting a
 * texture or section also sets the content size, and a later set_content_size stretches the
 * picture without changing the section. draw() and covers() both map the content box to the
 * section, so the hit test follows stretching and flips.
 */
#include "scene/sprite.h"

#include <cmath>

#include "render/texture.h"

namespace stage {

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& name) {
    Sprite* s = create();
    s->set_picture(name);
    return s;
}

Sprite* Sprite::create(Texture* tex) {
    Sprite* s = create();
    s->set_texture(tex);
    return s;
}

void Sprite::set_picture(const std::string& name) { set_texture(textures().get(name)); }

void Sprite::set_texture(Texture* tex) {
    texture_ = tex;
    rect_ = tex ? Rect(0, 0, float(tex->width()), float(tex->height())) : Rect();
    set_content_size(rect_.size());
}

void Sprite::set_texture_rect(const Rect& texels) {
    // Stored unclamped; the caller keeps the section inside the picture.
    rect_ = texels;
    set_content_size(texels.size());
}

bool Sprite::covers(Vec2 c) const {
    if (!visible_ || opacity_ == 0 || !texture_) return false;
    const float w = content_size_.w, h = content_size_.h;
    // The box is half-open, and NaN fails the test. A zero width or height admits no point, which
    // also keeps the divisions below from dividing by zero.
    if (!(c.x >= 0 && c.x < w && c.y >= 0 && c.y < h)) return false;
    // Content units to texels of the section (1:1 unless the box was resized).
    const float sx = rect_.w == w ? c.x : c.x * rect_.w / w;
    const float sy = rect_.h == h ? c.y : c.y * rect_.h / h;
    const int tw = int(rect_.w), th = int(rect_.h);
    int col = int(std::floor(sx));
    // Texel rows run downwards while content y runs up: with th = 8, y = 1.2 gives row 8 - 1 - 1 =
    // 6.
    int row = th - 1 - int(std::floor(sy));
    if (flip_x_) col = tw - 1 - col;
    if (flip_y_) row = th - 1 - row;
    // A fractional section can still overshoot: width 10.5 gives tw = 10, and x = 10.2 gives
    // column 10.
    if (col < 0 || row < 0 || col >= tw || row >= th) return false;
    return texture_->alpha_at(int(rect_.x) + col, int(rect_.y) + row) > 0;
}

void Sprite::draw(Renderer& r, const Affine& world) {
    if (!texture_ || opacity_ == 0 || content_size_.w <= 0 || content_size_.h <= 0) return;
    const float tw = float(texture_->width()), th = float(texture_->height());
    if (tw <= 0 || th <= 0) return;
    Rect uv(rect_.x / tw, rect_.y / th, rect_.w / tw, rect_.h / th);
    r.draw_quad(texture_.get(), world, content_size_, uv, Rgba8{color_.r, color_.g, color_.b, opacity_}, blend_,
                flip_x_, flip_y_);
}

}  // namespace stage
