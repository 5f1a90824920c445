#pragma once
#include <cstdint>

#include "core/color.h"
#include "core/math.h"

namespace stage {

class Texture;

enum class Blend { normal, additive, erase, premultiplied };

// One vertex in world (design) coordinates, with texture coordinates in 0..1 (v = 0 at the picture's top row).
struct Vertex {
    Vec2 pos;
    Rgba8 color;
    Vec2 uv;
};

// What nodes draw through. The SDL renderer, the CPU canvas and the render-target pass implement it.
class Renderer {
public:
    virtual ~Renderer() = default;
    // Triangles in world coordinates; tex may be null for flat colour.
    virtual void draw_triangles(Texture* tex, const Vertex* v, int n_vertices, const int* indices, int n_indices,
                                Blend blend) = 0;
    // Clip to an axis-aligned world rectangle, intersected with the current clip.
    virtual void push_clip(const Rect& world_rect) = 0;
    virtual void pop_clip() = 0;

    // A textured quad: the content box (0, 0, w, h) under `world`, sampling `uv` (x, y, w, h in 0..1, y down).
    void draw_quad(Texture* tex, const Affine& world, Size content, Rect uv, Rgba8 color,
                   Blend blend = Blend::normal, bool flip_x = false, bool flip_y = false);
};

}  // namespace stage
