#pragma once
// Records the triangles a frame sends through the Renderer interface and sends the same triangles again with a
// bare SDL loop (one SDL_RenderGeometry per run of equal texture, blend and clip), for the engine's overhead.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/object.h"
#include "render/renderer.h"
#include "render/texture.h"

namespace bench {

class CaptureRenderer : public stage::Renderer {
public:
    // Indices are relative to this run's own vertices, and clip has meaning only when clipped is
    // true.
    struct Run {
        stage::Texture* tex = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool clipped = false;
        SDL_Rect clip{0, 0, 0, 0};
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
    };

    // World (design, y up) onto pw x ph pixels, y down, as the engine's renderer maps it.
    void begin(stage::Size design, int pw, int ph) {
        // A 1024 wide design on 2048 pixels gives a scale of 2. A design size of 0 or less divides
        // by 1 instead.
        sx_ = float(pw) / (design.w > 0 ? design.w : 1);
        sy_ = float(ph) / (design.h > 0 ? design.h : 1);
        h_ = design.h;
        runs.clear();
        clips_.clear();
        triangles = 0;
    }

    void draw_triangles(stage::Texture* tex, const stage::Vertex* v, int n, const int* ind, int ni,
                        stage::Blend blend) override {
        if (!v || !ind || n <= 0 || ni < 3) return;
        // An empty clip hides everything, so the triangles are neither stored nor counted.
        if (!clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0)) return;
        if (tex && (tex->width() <= 0 || tex->height() <= 0)) return;
        // The software backend has no composed modes: everything but additive is plain blending.
        const SDL_BlendMode mode = blend == stage::Blend::additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        const bool clipped = !clips_.empty();
        const SDL_Rect clip = clipped ? clips_.back() : SDL_Rect{0, 0, 0, 0};
        // Only the last run can be extended, which keeps the drawing order: textures A, B, A make
        // three runs.
        if (runs.empty() || runs.back().tex != tex || runs.back().blend != mode || runs.back().clipped != clipped ||
            (clipped && !same(runs.back().clip, clip))) {
            runs.push_back(Run{tex, mode, clipped, clip, {}, {}});
        }
        Run& r = runs.back();
        const int base = int(r.v.size());
        for (int i = 0; i < n; ++i)
            r.v.push_back({{v[i].pos.x * sx_, (h_ - v[i].pos.y) * sy_},
                           {v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a},
                           {v[i].uv.x, v[i].uv.y}});
        // Leftover indices that do not fill a triangle are ignored, and a triangle pointing
        // outside the n vertices is dropped alone.
        for (int i = 0; i + 2 < ni; i += 3) {
            int a = ind[i], b = ind[i + 1], c = ind[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            r.idx.insert(r.idx.end(), {base + a, base + b, base + c});
            ++triangles;
        }
    }

    void push_clip(const stage::Rect& w) override {
        // Rounds the edges rather than the width, so adjoining clips meet without a gap. At scale
        // 1.5, spans 1 to 2 and 2 to 3 become pixels 2 to 3 and 3 to 5.
        float x0 = std::round(w.x * sx_), x1 = std::round((w.x + w.w) * sx_);
        float y0 = std::round((h_ - (w.y + w.h)) * sy_), y1 = std::round((h_ - w.y) * sy_);
        SDL_Rect px{int(std::min(x0, x1)), int(std::min(y0, y1)), int(std::fabs(x1 - x0)), int(std::fabs(y1 - y0))};
        // The clip below is already cut to its own parents, so intersecting with it alone is
        // enough. A parent spanning 0 to 100 and a child 120 to 150 give width 0.
        if (!clips_.empty()) {
            const SDL_Rect& p = clips_.back();
            int a0 = std::max(px.x, p.x), b0 = std::max(px.y, p.y);
            int a1 = std::min(px.x + px.w, p.x + p.w), b1 = std::min(px.y + px.h, p.y + p.h);
            px = {a0, b0, std::max(0, a1 - a0), std::max(0, b1 - b0)};
        }
        clips_.push_back(px);
    }
    void pop_clip() override {
        if (!clips_.empty()) clips_.pop_back();
    }

    std::vector<Run> runs;
    long triangles = 0;

private:
    static bool same(const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
    float sx_ = 1, sy_ = 1, h_ = 0;
    std::vector<SDL_Rect> clips_;
};

// SDL copies of the captured frame's pictures, kept across frames of one renderer.
class RawReplay {
public:
    // Destroys the SDL textures, so the renderer last passed to prepare must still be alive here.
    ~RawReplay() { drop(true); }

    // Uploads what the frame needs (untimed).
    void prepare(SDL_Renderer* r, const CaptureRenderer& cap) {
        if (r != r_) {
            drop(false);  // the old renderer took its textures with it
            r_ = r;
        }
        for (const auto& run : cap.runs) {
            if (!run.tex) continue;
            Entry& e = tex_[run.tex];
            if (!e.keep) e.keep = stage::Ref<stage::Texture>(run.tex);
            if (e.sdl && e.version == run.tex->version()) continue;
            if (!e.sdl) {
                e.sdl = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, run.tex->width(),
                                          run.tex->height());
                if (e.sdl) SDL_SetTextureScaleMode(e.sdl, SDL_ScaleModeNearest);
            }
            // A copy for the bare loop; reading it must not make the engine keep the colours.
            if (e.sdl) SDL_UpdateTexture(e.sdl, nullptr, run.tex->colours_copy().data(), run.tex->width() * 4);
            e.version = run.tex->version();
        }
    }

    // The frame: clear, geometry, flush.
    void play(const CaptureRenderer& cap) {
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        // The loop assumes it starts unclipped, so a clip left by earlier drawing would cut the
        // first runs.
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_RenderClear(r_);
        bool clipped = false;
        for (const auto& run : cap.runs) {
            if (run.clipped) {
                SDL_RenderSetClipRect(r_, &run.clip);
                clipped = true;
            } else if (clipped) {
                SDL_RenderSetClipRect(r_, nullptr);
                clipped = false;
            }
            SDL_Texture* t = nullptr;
            if (run.tex) {
                auto it = tex_.find(run.tex);
                if (it == tex_.end() || !it->second.sdl) continue;
                t = it->second.sdl;
                // Set for each run, as one texture can appear with both blend modes. Geometry
                // without a texture takes the renderer's draw blend mode instead.
                SDL_SetTextureBlendMode(t, run.blend);
            } else {
                SDL_SetRenderDrawBlendMode(r_, run.blend);
            }
            SDL_RenderGeometry(r_, t, run.v.data(), int(run.v.size()), run.idx.data(), int(run.idx.size()));
        }
        if (clipped) SDL_RenderSetClipRect(r_, nullptr);
        SDL_RenderFlush(r_);
    }

    // Lets go of every copy (destroying them only while their renderer lives).
    void drop(bool destroy) {
        // With destroy false the SDL pointers are only forgotten, since destroying a renderer
        // frees its textures too. Clearing the map also releases the engine textures.
        if (destroy)
            for (auto& [t, e] : tex_)
                if (e.sdl) SDL_DestroyTexture(e.sdl);
        tex_.clear();
    }

private:
    struct Entry {
        stage::Ref<stage::Texture> keep;
        SDL_Texture* sdl = nullptr;
        uint64_t version = 0;
    };
    SDL_Renderer* r_ = nullptr;
    std::map<stage::Texture*, Entry> tex_;
};

}  // namespace bench
