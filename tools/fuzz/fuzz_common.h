// Shared pieces of the fuzz targets: a quiet log, a renderer that checks what it is given, and a few ticks
// of a node's own animation.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "core/object.h"
#include "render/renderer.h"
#include "scene/node.h"

namespace fuzz {

inline void quiet() {
    static bool done = false;
    if (done) return;
    done = true;
    stage::log::set_stderr(false);
    stage::log::set_sink(nullptr);
}

// Draws nothing; aborts on indices outside the vertex list or an unbalanced clip stack.
class CheckingRenderer : public stage::Renderer {
public:
    void draw_triangles(stage::Texture*, const stage::Vertex* v, int n_vertices, const int* indices, int n_indices,
                        stage::Blend) override {
        if (n_vertices < 0 || n_indices < 0 || n_indices % 3 != 0) die("bad triangle counts");
        for (int i = 0; i < n_indices; ++i)
            if (indices[i] < 0 || indices[i] >= n_vertices) die("index out of range");
        float sum = 0;
        for (int i = 0; i < n_vertices; ++i) sum += v[i].pos.x + v[i].uv.y;  // read every vertex
        sum_ = sum;
    }
    void push_clip(const stage::Rect&) override { ++clips_; }
    void pop_clip() override {
        if (--clips_ < 0) die("clip stack underflow");
    }
    ~CheckingRenderer() override {
        if (clips_ != 0) die("clip stack left unbalanced");
    }

private:
    [[noreturn]] static void die(const char* what) {
        std::fprintf(stderr, "renderer: %s\n", what);
        std::abort();
    }
    int clips_ = 0;
    volatile float sum_ = 0;
};

// Steps the node's own animation and draws it, `ticks` times.
inline void animate(stage::Node* n, int ticks, double dt = 1.0 / 60) {
    CheckingRenderer r;
    for (int i = 0; i < ticks; ++i) {
        n->step_media(dt);
        n->visit(r, stage::Affine{});
    }
}

}  // namespace fuzz
