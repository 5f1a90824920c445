#pragma once
#include <vector>

#include "core/color.h"
#include "core/math.h"
#include "render/renderer.h"

namespace stage {

class Texture;

// A CPU rasteriser into a premultiplied RGBA8 texture whose rows are bottom first: world (x, y) is pixel (x, y).
// Any affine transform, nearest sampling, vertex tint and opacity. normal: premultiplied source-over;
// premultiplied: the same for premultiplied sources; additive: rgb added, alpha kept; erase: dst * (1 - src_a).
class CpuCanvas : public Renderer {
public:
    explicit CpuCanvas(Texture* target);

    void draw_triangles(Texture* tex, const Vertex* v, int n_vertices, const int* indices, int n_indices,
                        Blend blend) override;
    void push_clip(const Rect& world_rect) override;
    void pop_clip() override;
    void clear(Rgba8 c);

private:
    struct IRect {
        int x0, y0, x1, y1;
    };
    void raster(const Vertex& a, const Vertex& b, const Vertex& c, Texture* tex, Blend blend, uint8_t* dst);

    Texture* target_;
    std::vector<IRect> clips_;
};

}  // namespace stage
