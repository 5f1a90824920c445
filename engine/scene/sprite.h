#pragma once
#include <string>

#include "core/object.h"
#include "render/renderer.h"
#include "scene/node.h"

namespace stage {

class Texture;

// A picture drawn as one textured quad. Anchor (0.5, 0.5); content size follows the picture.
class Sprite : public Node {
public:
    // An empty sprite: 0 x 0, draws nothing, never hit.
    static Sprite* create();
    // A missing picture gives an empty sprite (and one error line from the texture cache).
    static Sprite* create(const std::string& name);
    static Sprite* create(Texture* tex);

    // Replace the picture; content size and texture rectangle follow the new one. A missing name empties the sprite.
    void set_picture(const std::string& name);
    void set_texture(Texture* tex);
    Texture* texture() const { return texture_.get(); }

    // Section of the picture in texels (x, y from the top-left). Content size becomes its size.
    void set_texture_rect(const Rect& texels);
    const Rect& texture_rect() const { return rect_; }

    // Mirror the picture only (texture coordinates); box, anchor and children stay.
    void set_flip_x(bool f) { flip_x_ = f; }
    void set_flip_y(bool f) { flip_y_ = f; }
    bool flip_x() const { return flip_x_; }
    bool flip_y() const { return flip_y_; }

    void set_blend(Blend b) { blend_ = b; }
    Blend blend() const { return blend_; }

    // True when this sprite is shown, not fully faded and the texel under content point c has some alpha.
    bool covers(Vec2 c) const;

    void draw(Renderer& r, const Affine& world) override;

protected:
    Sprite();

private:
    Ref<Texture> texture_;
    Rect rect_{};
    bool flip_x_ = false, flip_y_ = false;
    Blend blend_ = Blend::normal;
};

}  // namespace stage
