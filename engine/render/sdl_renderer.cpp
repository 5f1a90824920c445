/*
 * Turns world-space triangles into SDL draw calls, queuing them so that neighbours with the same
 * texture and blend mode share one call. draw_triangles() resolves the Texture to an SDL texture,
 * converts vertices to output pixels and appends them; flush() sends the queue. SDL applies
 * target, clip and texture contents when the queue is sent, so code that changes one of these has
 * to flush first. Outputs form a stack: the window or surface at the bottom, render targets above
 * it with their own clips. A Handle links a Texture to its SDL texture, and both ends must be
 * unhooked together.
 */
#include "render/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log.h"
#include "render/texture.h"
#include "scene/node.h"

namespace stage {

// Our copy of an SDL texture, hung on a Texture.
struct SdlRenderer::Handle {
    // Owned by the handle; stays null when creation failed.
    SDL_Texture* tex = nullptr;
    SdlRenderer* owner = nullptr;
    // Plain back pointer, used to clear the Texture's hooks when the renderer goes first and to
    // find outputs that still draw into it.
    Texture* texture = nullptr;
    bool target = false;
    // Set when SDL could not create the texture. texture_for() then keeps returning null for this
    // handle, so the error is not logged on every draw.
    bool failed = false;
    int w = 0, h = 0;

    // forget() has to run before the texture is destroyed, because it may flush queued triangles
    // that still sample it. The Texture's own gpu fields are not touched here; callers that keep
    // the Texture reset them.
    static void free_fn(void* p) {
        auto* h = static_cast<Handle*>(p);
        if (h->owner) h->owner->forget(h);
        if (h->tex) SDL_DestroyTexture(h->tex);
        delete h;
    }
    static bool read_fn(void* p, std::vector<uint8_t>& out) {
        auto* h = static_cast<Handle*>(p);
        return h->owner && h->owner->read_target(h, out);
    }
};

namespace {

// Not owned. The destructor clears it if it still points at the dying renderer.
SdlRenderer* g_current = nullptr;

// Result is src + dst * (1 - src_a) for colour and alpha alike. The source is not multiplied by
// its alpha again, which is why its colour must already be premultiplied.
SDL_BlendMode premultiplied_mode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// The source factor is zero, so the source colour is ignored and just its alpha counts: alpha 255
// leaves 0 and alpha 0 leaves the destination unchanged, in all four channels.
SDL_BlendMode erase_mode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Target and main-output contents are premultiplied; pictures want straight alpha.
void unpremultiply(std::vector<uint8_t>& px) {
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        int a = px[i + 3];
        if (a == 255) continue;
        if (a == 0) {
            px[i] = px[i + 1] = px[i + 2] = 0;
            continue;
        }
        // Divides by alpha with rounding: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // The min matters because additive drawing raises colour but not alpha, so a channel can
        // exceed it: 200 at alpha 100 would give 510.
        for (int k = 0; k < 3; ++k) px[i + k] = uint8_t(std::min(255, (px[i + k] * 255 + a / 2) / a));
    }
}

}  // namespace

SdlRenderer* current_renderer() { return g_current; }
void set_current_renderer(SdlRenderer* r) { g_current = r; }

SdlRenderer::SdlRenderer(SDL_Renderer* r, SDL_Surface* surface, bool software)
    : r_(r), surface_(surface), software_(software) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    // The base output must exist before set_view(), which writes into outputs_.front(). It stays
    // at the bottom of the stack for the renderer's whole life, so out() has something to return.
    outputs_.push_back(Output{});
    set_view(Size(float(w), float(h)), w, h);
    // Composed modes exist only where the backend says so (not on the software renderer).
    has_erase_ = SDL_SetRenderDrawBlendMode(r_, erase_mode()) == 0;
    has_premultiplied_ = SDL_SetRenderDrawBlendMode(r_, premultiplied_mode()) == 0;
    // The two probes above changed the draw blend mode; this puts a mode that every backend has
    // back in place.
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<SdlRenderer> SdlRenderer::create_headless(int pw, int ph) {
    if (pw <= 0 || ph <= 0) {
        log::error("render", "headless renderer needs a positive size, got %d x %d", pw, ph);
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log::error("render", "cannot make a %d x %d surface: %s", pw, ph, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        log::error("render", "cannot make the software renderer: %s", SDL_GetError());
        // Until the SdlRenderer exists nobody else owns the surface; after that its destructor
        // frees it.
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, s, true));
}

std::unique_ptr<SdlRenderer> SdlRenderer::create_for_window(SDL_Window* window) {
    if (!window) {
        log::error("render", "no window to render to");
        return nullptr;
    }
    SDL_Renderer* r =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        log::warn("render", "no accelerated renderer (%s), using software", SDL_GetError());
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log::error("render", "cannot make a renderer: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    // The flag comes from what SDL actually created, not from which call succeeded. No surface is
    // passed, since the window supplies the output.
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr, (info.flags & SDL_RENDERER_SOFTWARE) != 0));
}

SdlRenderer::~SdlRenderer() {
    // Teardown order matters: send the queue, read targets back while the SDL renderer still
    // works, unhook the Textures, destroy the SDL textures, then the renderer, and last the
    // surface it draws into.
    flush();
    if (g_current == this) g_current = nullptr;
    // Target pixels live only here: keep a CPU copy so sprites made from them still draw.
    std::vector<Handle*> all(handles_.begin(), handles_.end());
    for (Handle* h : all) {
        if (h->target && h->texture) {
            h->texture->mark_stale();
            (void)h->texture->pixels();
        }
    }
    outputs_.resize(1);
    SDL_SetRenderTarget(r_, nullptr);
    for (Handle* h : all) {
        if (h->texture) {
            // The Texture may outlive this renderer, so its hooks must not lead to the handle
            // deleted below.
            h->texture->gpu = nullptr;
            h->texture->gpu_free = nullptr;
            h->texture->gpu_read = nullptr;
        }
        if (h->tex) SDL_DestroyTexture(h->tex);
        delete h;
    }
    handles_.clear();
    SDL_DestroyRenderer(r_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::set_view(Size design, int pw, int ph) {
    design_ = design;
    pw_ = pw;
    ph_ = ph;
    // Queued vertices are already in pixels of the old view, so they are sent unchanged; the new
    // view applies to later draws.
    flush();
    Output& base = outputs_.front();
    base.design = design;
    base.pw = pw;
    base.ph = ph;
    base.y_down = true;
}

void SdlRenderer::output_size(int* w, int* h) const { SDL_GetRendererOutputSize(r_, w, h); }

// With a 100 x 100 design on 200 x 200 pixels, world y 25 becomes (100 - 25) * 200 / 100 = 150 on
// the window but 50 on a render target, where y is not flipped. A design side of zero or less
// counts as 1 to avoid dividing by it.
Vec2 SdlRenderer::to_pixel(Vec2 p) const {
    const Output& o = out();
    float W = o.design.w > 0 ? o.design.w : 1, H = o.design.h > 0 ? o.design.h : 1;
    float x = p.x * float(o.pw) / W;
    float y = o.y_down ? (H - p.y) * float(o.ph) / H : p.y * float(o.ph) / H;
    return {x, y};
}

// Binds the top output; a null target, or one whose handle is gone, selects the window or surface.
// The clip is set again because it belongs to the output, not to the renderer as a whole.
void SdlRenderer::apply_output() {
    Texture* t = out().target;
    SDL_Texture* st = nullptr;
    if (t && t->gpu) st = static_cast<Handle*>(t->gpu)->tex;
    SDL_SetRenderTarget(r_, st);
    apply_clip();
}

void SdlRenderer::apply_clip() {
    const auto& clips = out().clips;
    if (clips.empty()) {
        SDL_RenderSetClipRect(r_, nullptr);
        return;
    }
    const Rect& c = clips.back();
    SDL_Rect r{int(c.x), int(c.y), std::max(0, int(c.w)), std::max(0, int(c.h))};
    SDL_RenderSetClipRect(r_, &r);
}

void SdlRenderer::push_clip(const Rect& w) {
    // Triangles queued so far belong to the old clip.
    flush();
    Vec2 a = to_pixel({w.x, w.y}), b = to_pixel({w.x + w.w, w.y + w.h});
    Rect px{0, 0, 0, 0};
    if (a.is_finite() && b.is_finite()) {
        // The y flip can swap the corners, hence min and max. For a 100 x 100 design on 200 x 100
        // pixels, world (10, 20, 30, 40) has corners (20, 80) and (80, 40), giving the pixel
        // rectangle (20, 40, 60, 40). A non-finite corner leaves the rectangle empty, so nothing
        // is drawn under it.
        float x0 = std::round(std::min(a.x, b.x)), x1 = std::round(std::max(a.x, b.x));
        float y0 = std::round(std::min(a.y, b.y)), y1 = std::round(std::max(a.y, b.y));
        px = {x0, y0, x1 - x0, y1 - y0};
    }
    auto& clips = out().clips;
    // Stored rectangles are already intersected with their parent, so comparing with the top one
    // is enough, and popping restores the parent without recomputing.
    if (!clips.empty()) {
        const Rect& p = clips.back();
        float x0 = std::max(px.x, p.x), y0 = std::max(px.y, p.y);
        float x1 = std::min(px.x + px.w, p.x + p.w), y1 = std::min(px.y + px.h, p.y + p.h);
        px = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips.push_back(px);
    apply_clip();
}

void SdlRenderer::pop_clip() {
    auto& clips = out().clips;
    if (clips.empty()) {
        log::warn("render", "pop_clip without push_clip");
        return;
    }
    // Sent while the inner clip is still set in SDL.
    flush();
    clips.pop_back();
    apply_clip();
}

bool SdlRenderer::supports(Blend b) const {
    if (b == Blend::erase) return has_erase_;
    if (b == Blend::premultiplied) return has_premultiplied_;
    return true;
}

int SdlRenderer::sdl_blend(Blend b, bool premultiplied_source) {
    // A premultiplied texture drawn normally would have its alpha applied twice, so it switches to
    // the premultiplied mode.
    if (b == Blend::normal && premultiplied_source) b = Blend::premultiplied;
    switch (b) {
        case Blend::normal:
            return SDL_BLENDMODE_BLEND;
        case Blend::additive:
            return SDL_BLENDMODE_ADD;
        case Blend::premultiplied:
            if (supports(Blend::premultiplied)) return premultiplied_mode();
            // Logged at most once per renderer, and not at all on the software one. The result is
            // then not premultiplied_mode(), so draw_triangles() leaves vertex colours straight.
            if (!warned_premul_ && !software_) log::warn("render", "no premultiplied blending here; using normal");
            warned_premul_ = true;
            return SDL_BLENDMODE_BLEND;
        case Blend::erase:
            if (supports(Blend::erase)) return erase_mode();
            if (!warned_erase_) log::warn("render", "erase blending is not available on this renderer; drawing normally");
            warned_erase_ = true;
            return SDL_BLENDMODE_BLEND;
    }
    return SDL_BLENDMODE_BLEND;
}

SDL_Texture* SdlRenderer::texture_for(Texture* tex) {
    if (tex->width() <= 0 || tex->height() <= 0) return nullptr;
    auto* h = static_cast<Handle*>(tex->gpu);
    if (h && h->owner != this) {
        // Made by another renderer: bring a target's pixels over (a picture's come from the CPU or its file).
        if (tex->gpu_read) (void)tex->pixels();
        // The pixels must be fetched before this call, which destroys the other renderer's SDL
        // texture. The hooks are reset afterwards so that a fresh handle is made below.
        tex->gpu_free(tex->gpu);
        tex->gpu = nullptr;
        tex->gpu_free = nullptr;
        tex->gpu_read = nullptr;
        h = nullptr;
    }
    if (h && h->target) {
        // SDL cannot sample the texture it is drawing into. Otherwise a target needs no upload,
        // because its pixels already live in the SDL texture.
        if (out().target == tex) {
            log::warn("render", "a render target cannot draw its own texture into itself");
            return nullptr;
        }
        return h->tex;
    }
    if (h && tex->gpu_version == tex->version()) return h->tex;
    if (h && h->failed) return nullptr;
    if (!h) {
        h = new Handle;
        h->owner = this;
        h->texture = tex;
        handles_.insert(h);
        tex->gpu = h;
        tex->gpu_free = &Handle::free_fn;
    }
    tex->gpu_version = tex->version();
    if (h->tex && (h->w != tex->width() || h->h != tex->height())) {
        // Queued triangles may still refer to the texture about to be destroyed. batch_tex_ keeps
        // the old pointer, but an empty queue never uses it.
        if (batch_tex_ == h->tex) flush();
        SDL_DestroyTexture(h->tex);
        h->tex = nullptr;
    }
    if (!h->tex) {
        h->tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tex->width(), tex->height());
        if (!h->tex) {
            log::error("render", "cannot make a %d x %d texture: %s", tex->width(), tex->height(), SDL_GetError());
            h->failed = true;
            return nullptr;
        }
        h->w = tex->width();
        h->h = tex->height();
        SDL_SetTextureScaleMode(h->tex, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    } else if (batch_tex_ == h->tex) {
        // Triangles queued earlier must be drawn with the old pixels before the upload replaces
        // them.
        flush();
    }
    h->failed = false;
    // Uploads straight from the colours the Texture holds when there are some; otherwise from a
    // temporary copy that lives until the update returns.
    if (const std::vector<uint8_t>* held = tex->held_colours()) {
        SDL_UpdateTexture(h->tex, nullptr, held->data(), tex->width() * 4);
    } else {
        const std::vector<uint8_t> colours = tex->colours_copy();
        SDL_UpdateTexture(h->tex, nullptr, colours.data(), tex->width() * 4);
    }
    tex->uploaded();
    return h->tex;
}

void SdlRenderer::forget(Handle* h) {
    if (h->tex && batch_tex_ == h->tex) flush();
    // Starts at 1 because the base output has no target. A bound target that goes away stays on
    // the stack with a null target, so pushes and pops still match.
    for (std::size_t i = 1; i < outputs_.size(); ++i)
        if (outputs_[i].target == h->texture) outputs_[i].target = nullptr;
    handles_.erase(h);
}

void SdlRenderer::draw_triangles(Texture* tex, const Vertex* v, int n_vertices, const int* indices, int n_indices,
                                 Blend blend) {
    if (!v || !indices || n_vertices <= 0 || n_indices < 3) return;
    const auto& clips = out().clips;
    // An empty clip hides everything, so the texture is not even uploaded.
    if (!clips.empty() && (clips.back().w <= 0 || clips.back().h <= 0)) return;
    SDL_Texture* st = nullptr;
    if (tex) {
        // May itself flush when it replaces or updates a texture in the queue, so it has to come
        // before the batch comparison and before base is taken.
        st = texture_for(tex);
        if (!st) return;
    }
    bool premul_source = tex && tex->premultiplied;
    int mode = sdl_blend(blend, premul_source);
    // Vertex colours are straight; a premultiplied blend wants them premultiplied.
    bool premul_colour = mode == int(premultiplied_mode());
    if (st != batch_tex_ || mode != batch_blend_) {
        flush();
        batch_tex_ = st;
        batch_blend_ = mode;
    }
    // Taken after any flush, because the caller's indices are shifted by the vertices already
    // queued: after one quad base is 4, so indices 0, 1, 2 become 4, 5, 6.
    const int base = int(verts_.size());
    for (int i = 0; i < n_vertices; ++i) {
        Vec2 p = to_pixel(v[i].pos);
        Rgba8 c = v[i].color;
        if (premul_colour) {
            // Rounded multiply: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            c.r = uint8_t((c.r * c.a + 127) / 255);
            c.g = uint8_t((c.g * c.a + 127) / 255);
            c.b = uint8_t((c.b * c.a + 127) / 255);
        }
        verts_.push_back({p.x, p.y, c.r, c.g, c.b, c.a, v[i].uv.x, v[i].uv.y});
    }
    for (int i = 0; i + 2 < n_indices; i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // One bad index drops its whole triangle; the others are still drawn.
        if (a < 0 || b < 0 || c < 0 || a >= n_vertices || b >= n_vertices || c >= n_vertices) continue;
        idx_.push_back(base + a);
        idx_.push_back(base + b);
        idx_.push_back(base + c);
    }
    // Checked after the whole call has been appended, so a single draw is never split and the
    // queue may pass 32768 vertices.
    if (verts_.size() >= 1 << 15) flush();
}

void SdlRenderer::flush() {
    // Vertices without triangles can remain when all indices were rejected; they are dropped
    // without an SDL call.
    if (idx_.empty()) {
        verts_.clear();
        return;
    }
    SDL_BlendMode mode = SDL_BlendMode(batch_blend_);
    if (batch_tex_)
        SDL_SetTextureBlendMode(batch_tex_, mode);
    else
        SDL_SetRenderDrawBlendMode(r_, mode);
    const SdlVertex* v = verts_.data();
    // Position, colour and texture coordinates are read from one interleaved array, each with the
    // vertex size as stride. The cast relies on r, g, b, a being four adjacent bytes in
    // SDL_Color's order.
    SDL_RenderGeometryRaw(r_, batch_tex_, &v->x, sizeof(SdlVertex), reinterpret_cast<const SDL_Color*>(&v->r),
                          sizeof(SdlVertex), &v->u, sizeof(SdlVertex), int(verts_.size()), idx_.data(),
                          int(idx_.size()), sizeof(int));
    ++geometry_calls_;
    verts_.clear();
    idx_.clear();
}

void SdlRenderer::clear(Rgba8 c) {
    // Without this, triangles queued earlier would be drawn over the cleared output.
    flush();
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r_);
}

void SdlRenderer::present() {
    flush();
    SDL_RenderPresent(r_);
}

Image SdlRenderer::read_pixels() {
    flush();
    Image img;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    // Returns the pixels as the output holds them; unlike screenshot(), nothing is
    // un-premultiplied.
    if (w <= 0 || h <= 0) return img;
    img.w = w;
    img.h = h;
    img.rgba.resize(std::size_t(w) * h * 4);
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) {
        log::error("render", "cannot read pixels back: %s", SDL_GetError());
        return Image{};
    }
    return img;
}

bool SdlRenderer::attach_target(Texture* tex) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return false;
    // ARGB8888 is the format every backend renders to natively (the software one loses faint alpha otherwise).
    SDL_Texture* st =
        SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tex->width(), tex->height());
    if (!st) {
        log::error("render", "cannot make a %d x %d render target: %s", tex->width(), tex->height(), SDL_GetError());
        return false;
    }
    // The old handle is released after the new texture exists, so a failed creation leaves tex as
    // it was.
    if (tex->gpu && tex->gpu_free) tex->gpu_free(tex->gpu);
    SDL_SetTextureScaleMode(st, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    auto* h = new Handle;
    h->tex = st;
    h->owner = this;
    h->texture = tex;
    h->target = true;
    h->w = tex->width();
    h->h = tex->height();
    handles_.insert(h);
    tex->gpu = h;
    tex->gpu_free = &Handle::free_fn;
    tex->gpu_read = &Handle::read_fn;
    // From here on, normal drawing of this texture picks the premultiplied blend.
    tex->premultiplied = true;
    // The queue belongs to the output that is still bound; it must go out before the new texture
    // is bound for clearing. apply_output() then returns to that output.
    flush();
    SDL_SetRenderTarget(r_, st);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_RenderClear(r_);
    apply_output();
    return true;
}

bool SdlRenderer::owns_target(const Texture* tex) const {
    auto* h = tex ? static_cast<Handle*>(tex->gpu) : nullptr;
    // Checks the owner too, because a target made by another renderer cannot be bound to this one.
    return h && h->target && h->owner == this && handles_.count(h);
}

void SdlRenderer::push_target(Texture* tex) {
    push_target(tex, tex ? Size(float(tex->width()), float(tex->height())) : Size());
}

void SdlRenderer::push_target(Texture* tex, Size design) {
    // Nothing is pushed on failure, so the caller must not follow it with pop_target(), which
    // would remove an outer target.
    if (!owns_target(tex)) {
        log::error("render", "push_target: not a render target of this renderer");
        return;
    }
    flush();
    // The new output starts with no clips; those of the outer output do not reach into the target
    // and are still there after pop_target().
    Output o;
    o.target = tex;
    o.design = design;
    o.pw = tex->width();
    o.ph = tex->height();
    o.y_down = false;
    outputs_.push_back(o);
    apply_output();
}

void SdlRenderer::pop_target() {
    if (outputs_.size() <= 1) {
        log::warn("render", "pop_target without push_target");
        return;
    }
    // The queued triangles must reach this target before the previous output is bound.
    flush();
    outputs_.pop_back();
    apply_output();
}

bool SdlRenderer::read_target(Handle* h, std::vector<uint8_t>& rows) {
    if (!h->tex) return false;
    // Makes the read include what has been queued, and must happen before the binding changes,
    // since the queue is meant for the current output.
    flush();
    rows.assign(std::size_t(h->w) * h->h * 4, 0);
    SDL_SetRenderTarget(r_, h->tex);
    int rc = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, rows.data(), h->w * 4);
    // Restores the current output and its clip even when the read failed.
    apply_output();
    if (rc != 0) {
        log::error("render", "cannot read a render target back: %s", SDL_GetError());
        return false;
    }
    return true;
}

Image screenshot(SdlRenderer& r, Size design, int w, int h, const std::function<void(Renderer&)>& paint,
                 Rgba8 clear) {
    if (w <= 0 || h <= 0) {
        log::error("render", "screenshot needs a positive size, got %d x %d", w, h);
        return Image{};
    }
    Ref<Texture> tex = Texture::create(w, h, {});
    if (!r.attach_target(tex.get())) return Image{};
    r.push_target(tex.get(), design);
    r.clear(clear);
    // paint must leave the output stack as it found it, or the pop_target() below removes the
    // wrong entry.
    if (paint) paint(r);
    r.flush();
    // Has pixels() fetch the drawn result from the SDL texture; the picture was created without
    // any colours of its own.
    tex->mark_stale();
    std::vector<uint8_t> rows = tex->pixels();
    r.pop_target();
    Image img;
    img.w = w;
    img.h = h;
    img.rgba.resize(rows.size());
    // Target rows are bottom first.
    const std::size_t stride = std::size_t(w) * 4;
    // Flips the rows: with h = 3, output row 0 comes from target row 2 and row 2 from row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&img.rgba[y * stride], &rows[(h - 1 - y) * stride], stride);
    unpremultiply(img.rgba);
    return img;
}

Image screenshot(SdlRenderer& r, Node* root, int w, int h, Rgba8 clear) {
    return screenshot(r, Size(float(w), float(h)), w, h,
                      [root](Renderer& rr) {
                          // A null root gives a picture filled with the clear colour rather than
                          // an error.
                          if (root) root->visit(rr, Affine::identity());
                      },
                      clear);
}

}  // namespace stage
