#pragma once
#include <string>

#include "core/object.h"
#include "render/renderer.h"
#include "scene/node.h"

namespace stage {

class Texture;

// Draws a section of a picture that grows with the percentage. Anchor (0.5, 0.5); content = picture size.
class ProgressBar : public Node {
public:
    // A missing picture gives an empty bar (0 x 0, draws nothing).
    static ProgressBar* create(const std::string& name);
    static ProgressBar* create(Texture* tex);

    // 0..100, clamped. Starts at 0.
    void set_percent(float p);
    float percent() const { return percent_; }
    // Point in 0..1 of the picture (y up) that the fill grows from.
    void set_fill_origin(Vec2 m) { origin_ = m; }
    Vec2 fill_origin() const { return origin_; }
    // 1 on an axis that fills, 0 on an axis that is always full.
    void set_fill_axes(Vec2 r) { axes_ = r; }
    Vec2 fill_axes() const { return axes_; }

    void set_flip_x(bool f) { flip_x_ = f; }
    void set_flip_y(bool f) { flip_y_ = f; }
    bool flip_x() const { return flip_x_; }
    bool flip_y() const { return flip_y_; }

    Texture* texture() const { return texture_.get(); }
    // The revealed section in 0..1 of the picture, y up.
    Rect section() const;

    void draw(Renderer& r, const Affine& world) override;

protected:
    ProgressBar();

private:
    Ref<Texture> texture_;
    float percent_ = 0;
    Vec2 origin_{0, 0.5f};
    Vec2 axes_{1, 0};
    bool flip_x_ = false, flip_y_ = false;
};

}  // namespace stage
