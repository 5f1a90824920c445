/*
 * Turns a content box into four transformed, coloured vertices and passes them to the backend's
 * draw_triangles, so backends need no quad code of their own.
 */
#include "render/renderer.h"

#include <utility>

namespace stage {

void Renderer::draw_quad(Texture* tex, const Affine& world, Size content, Rect uv, Rgba8 color, Blend blend,
                         bool flip_x, bool flip_y) {
    float u0 = uv.x, u1 = uv.x + uv.w;
    // v grows downwards: the box's bottom edge samples the section's last row.
    float v_top = uv.y, v_bottom = uv.y + uv.h;
    if (flip_x) std::swap(u0, u1);
    if (flip_y) std::swap(v_top, v_bottom);
    Vertex v[4] = {
        {world.apply(Vec2{0, 0}), color, {u0, v_bottom}},
        {world.apply(Vec2{content.w, 0}), color, {u1, v_bottom}},
        {world.apply(Vec2{content.w, content.h}), color, {u1, v_top}},
        {world.apply(Vec2{0, content.h}), color, {u0, v_top}},
    };
    // Two triangles sharing the diagonal from corner 0 (bottom left) to corner 2 (top right).
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    draw_triangles(tex, v, 4, kIndices, 6, blend);
}

}  // namespace stage
