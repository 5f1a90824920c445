/*
 * Draws nodes into an off-screen texture backed either by the current SdlRenderer or by a
 * CpuCanvas. begin() makes the target the renderer's output, draw() visits a node through
 * whichever backend is in use, and end() restores the previous output. With the renderer backing
 * the fresh pixels live in the SDL texture, so drawing marks the Texture stale and a later
 * pixels() call reads them back. A target whose renderer has gone moves to memory at the next
 * begin().
 */
#include "render/render_target.h"

#include <cstring>
#include <filesystem>

#include "core/log.h"
#include "platform/files.h"
#include "render/cpu_canvas.h"
#include "render/sdl_renderer.h"
#include "render/texture.h"

namespace stage {

namespace {

// Forwards drawing with one blend for everything.
class BlendOverride : public Renderer {
public:
    BlendOverride(Renderer& inner, Blend blend) : inner_(inner), blend_(blend) {}
    void draw_triangles(Texture* tex, const Vertex* v, int n_vertices, const int* indices, int n_indices,
                        Blend) override {
        // The caller's blend is dropped here. Quads are covered too, because the non-virtual
        // Renderer::draw_quad ends in this method.
        inner_.draw_triangles(tex, v, n_vertices, indices, n_indices, blend_);
    }
    void push_clip(const Rect& r) override { inner_.push_clip(r); }
    void pop_clip() override { inner_.pop_clip(); }

private:
    Renderer& inner_;
    Blend blend_;
};

}  // namespace

RenderTarget* RenderTarget::create(int w, int h, Backing backing) {
    auto* t = new RenderTarget(w, h, backing);
    t->autorelease();
    return t;
}

RenderTarget::RenderTarget(int w, int h, Backing backing) : w_(w), h_(h), backing_(backing) {
    if (w_ < 0 || h_ < 0) {
        log::error("render", "render target size %d x %d is negative; using 0 x 0", w_, h_);
        w_ = h_ = 0;
    }
    anchor_ = {0.5f, 0.5f};
    content_size_ = Size(float(w_), float(h_));
    texture_ = Texture::create(w_, h_, {});
    texture_->premultiplied = true;
    if (backing_ == Backing::renderer) {
        SdlRenderer* r = current_renderer();
        if (!r) {
            log::warn("render", "no renderer for a %d x %d render target; keeping it in memory", w_, h_);
            backing_ = Backing::cpu;
        } else if (w_ > 0 && h_ > 0 && !r->attach_target(texture_.get())) {
            log::warn("render", "keeping a %d x %d render target in memory", w_, h_);
            backing_ = Backing::cpu;
        }
    }
    // Reached when cpu was asked for and after either fallback above, so canvas_ exists exactly
    // when backing_ is cpu; clear() relies on that.
    if (backing_ == Backing::cpu) canvas_ = std::make_unique<CpuCanvas>(texture_.get());
}

RenderTarget::~RenderTarget() {
    // Still inside begin(): take the target off the renderer's output stack while texture_ is
    // alive.
    if (drawing_) end();
}

// The renderer this target's pixels live on, or null after it has moved to memory.
static SdlRenderer* live_renderer(Texture* tex) {
    // Looked up afresh on each use, because the current renderer can change or be destroyed
    // between calls.
    SdlRenderer* r = current_renderer();
    return r && r->owns_target(tex) ? r : nullptr;
}

void RenderTarget::begin() {
    if (drawing_) {
        log::warn("render", "render target begin() while already drawing");
        return;
    }
    if (backing_ == Backing::renderer) {
        SdlRenderer* r = live_renderer(texture_.get());
        if (!r && w_ > 0 && h_ > 0) {
            // The renderer it was made on is gone or no longer current: go on in memory.
            log::warn("render", "render target's renderer is gone; keeping it in memory");
            (void)texture_->pixels();
            // The pixels() call has to come before this: freeing the handle destroys the SDL
            // texture that held the drawing.
            if (texture_->gpu && texture_->gpu_free) texture_->gpu_free(texture_->gpu);
            texture_->gpu = nullptr;
            texture_->gpu_free = nullptr;
            texture_->gpu_read = nullptr;
            texture_->touch();
            backing_ = Backing::cpu;
            canvas_ = std::make_unique<CpuCanvas>(texture_.get());
        } else if (r) {
            r->push_target(texture_.get());
        }
    }
    drawing_ = true;
}

void RenderTarget::begin(Rgba8 c) {
    begin();
    if (drawing_) clear(c);
}

void RenderTarget::end() {
    if (!drawing_) {
        log::warn("render", "render target end() without begin()");
        return;
    }
    drawing_ = false;
    if (backing_ == Backing::renderer) {
        if (SdlRenderer* r = live_renderer(texture_.get())) r->pop_target();
        texture_->mark_stale();
    }
}

void RenderTarget::clear(Rgba8 c) {
    if (backing_ == Backing::cpu) {
        canvas_->clear(c);
        return;
    }
    SdlRenderer* r = live_renderer(texture_.get());
    if (!r) return;
    // Outside begin()/end() the target becomes the output just for this clear.
    if (!drawing_) r->push_target(texture_.get());
    r->clear(c);
    if (!drawing_) r->pop_target();
    texture_->mark_stale();
}

void RenderTarget::draw(Node* node, Blend blend) {
    if (!node) return;
    if (!drawing_) {
        log::error("render", "render target draw() outside begin()/end()");
        return;
    }
    Renderer* r = nullptr;
    if (backing_ == Backing::cpu)
        r = canvas_.get();
    else
        r = live_renderer(texture_.get());
    if (!r) return;
    // Holds a reference during the visit, so the node outlives anything its own drawing code
    // releases.
    Ref<Node> keep(node);
    if (blend == Blend::normal) {
        node->visit(*r, Affine::identity());
    } else {
        BlendOverride o(*r, blend);
        node->visit(o, Affine::identity());
    }
    if (backing_ == Backing::renderer) texture_->mark_stale();
}

Image RenderTarget::to_image() {
    Image img;
    if (w_ <= 0 || h_ <= 0) return img;
    const std::vector<uint8_t>& rows = texture_->pixels();
    img.w = w_;
    img.h = h_;
    img.rgba.resize(rows.size());
    const std::size_t stride = std::size_t(w_) * 4;
    // Texture rows are bottom first and Image rows top first: with h_ = 3, output row 0 comes from
    // texture row 2.
    for (int y = 0; y < h_; ++y) std::memcpy(&img.rgba[y * stride], &rows[(h_ - 1 - y) * stride], stride);
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        int a = img.rgba[i + 3];
        if (a == 255) continue;
        // Divides alpha back out, rounding to nearest: colour 64 at alpha 128 gives (16320 + 64) /
        // 128 = 128. Additive drawing can leave colour above alpha, hence the cap at 255.
        for (int k = 0; k < 3; ++k)
            img.rgba[i + k] = a == 0 ? 0 : uint8_t(std::min(255, (img.rgba[i + k] * 255 + a / 2) / a));
    }
    return img;
}

bool RenderTarget::save_png(const std::string& name, std::function<void(const std::string&)> done) {
    if (name.empty()) {
        log::error("render", "render target save_png: no file name");
        return false;
    }
    std::string path = std::filesystem::path(name).is_absolute() ? name : files().writable_dir() + name;
    Image img = to_image();
    if (img.empty()) {
        log::error("render", "cannot save %s: the render target is empty (%d x %d)", path.c_str(), w_, h_);
        return false;
    }
    if (!img.save_png(path)) return false;
    if (done) done(path);
    return true;
}

Rgba8 RenderTarget::pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
    // No flip here, unlike Image::pixel, since row 0 is already the bottom: in a target 10 wide,
    // (2, 1) starts at byte 48.
    const uint8_t* p = &texture_->pixels()[(std::size_t(y) * w_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RenderTarget::draw(Renderer& r, const Affine& world) {
    if (w_ <= 0 || h_ <= 0 || opacity_ == 0) return;
    if (drawing_) return;  // not into itself
    // flip_y is set because the texture's row 0 is its bottom row: the quad's lower edge then
    // samples v = 0.
    r.draw_quad(texture_.get(), world, content_size_, Rect(0, 0, 1, 1), Rgba8{color_.r, color_.g, color_.b, opacity_},
                Blend::normal, false, true);
}

}  // namespace stage
