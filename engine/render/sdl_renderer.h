#pragma once
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/color.h"
#include "core/math.h"
#include "render/image.h"
#include "render/renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;

namespace stage {

class Node;
class Texture;

// Renderer over SDL_Renderer: world (design units, y up) to pixels, batched SDL_RenderGeometry calls,
// rectangular clipping, blend modes and render targets.
class SdlRenderer : public Renderer {
public:
    // Software renderer on an off-screen RGBA surface of pw x ph; works with SDL_VIDEODRIVER=dummy.
    // Null (and a log line) on failure.
    static std::unique_ptr<SdlRenderer> create_headless(int pw, int ph);
    // Accelerated renderer for a window, software if that fails. Null (and a log line) on failure.
    static std::unique_ptr<SdlRenderer> create_for_window(SDL_Window* window);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Maps world (0..W, 0..H, y up) onto the output's pw x ph pixels (y down). Defaults to the output size.
    void set_view(Size design, int pw, int ph);
    Size design_size() const { return design_; }
    int pixel_width() const { return pw_; }
    int pixel_height() const { return ph_; }
    // Current output size in pixels (window, surface or bound target).
    void output_size(int* w, int* h) const;

    // Clears the current output (the clip does not apply).
    void clear(Rgba8 c);
    // Sends the pending batch to SDL.
    void flush();
    // Flushes and shows the frame.
    void present();
    // Reads the whole current output, top row first.
    Image read_pixels();

    void draw_triangles(Texture* tex, const Vertex* v, int n_vertices, const int* indices, int n_indices,
                        Blend blend) override;
    void push_clip(const Rect& world_rect) override;
    void pop_clip() override;

    // Whether the backend composes this blend itself (normal and additive always do).
    bool supports(Blend b) const;
    bool software() const { return software_; }
    // SDL_RenderGeometry calls so far (batching shows here).
    uint64_t geometry_calls() const { return geometry_calls_; }

    // --- render targets ---------------------------------------------------------------------------
    // Gives tex (w x h, premultiplied) an SDL target texture cleared to (0, 0, 0, 0). False on failure.
    bool attach_target(Texture* tex);
    // Draw into tex: world (0..w, 0..h) maps 1:1 with row 0 at y = 0, so the texture holds rows bottom first.
    void push_target(Texture* tex);
    // The same with world (0..design.w, 0..design.h) stretched onto the target.
    void push_target(Texture* tex, Size design);
    void pop_target();
    // Whether tex is a target texture of this renderer.
    bool owns_target(const Texture* tex) const;

    SDL_Renderer* sdl() const { return r_; }

    struct Handle;

private:
    SdlRenderer(SDL_Renderer* r, SDL_Surface* surface, bool software);
    struct Output {
        Texture* target = nullptr;  // null: the window or surface
        Size design;
        int pw = 0, ph = 0;
        bool y_down = true;
        std::vector<Rect> clips;  // pixel rectangles, already intersected
    };
    Output& out() { return outputs_.back(); }
    const Output& out() const { return outputs_.back(); }
    void apply_output();
    void apply_clip();
    SDL_Texture* texture_for(Texture* tex);
    int sdl_blend(Blend b, bool premultiplied_source);
    Vec2 to_pixel(Vec2 world) const;
    bool read_target(Handle* h, std::vector<uint8_t>& rows);
    void forget(Handle* h);

    SDL_Renderer* r_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool software_ = false;
    bool has_erase_ = false, has_premultiplied_ = false;
    Size design_;
    int pw_ = 0, ph_ = 0;
    std::vector<Output> outputs_;
    std::unordered_set<Handle*> handles_;

    // Pending batch.
    struct SdlVertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    std::vector<SdlVertex> verts_;
    std::vector<int> idx_;
    SDL_Texture* batch_tex_ = nullptr;
    int batch_blend_ = 0;
    uint64_t geometry_calls_ = 0;
    bool warned_erase_ = false, warned_premul_ = false;

    friend struct Handle;
};

// The renderer that renderer-backed render targets draw with (null when there is none).
SdlRenderer* current_renderer();
void set_current_renderer(SdlRenderer* r);

// Draws through `paint` into an off-screen w x h picture, world `design` mapped onto it, and reads it back.
// The output is cleared to `clear` first. Empty image (and a log line) on failure.
Image screenshot(SdlRenderer& r, Size design, int w, int h, const std::function<void(Renderer&)>& paint,
                 Rgba8 clear = {0, 0, 0, 255});
// The same for one root node drawn from the world origin, at design size w x h.
Image screenshot(SdlRenderer& r, Node* root, int w, int h, Rgba8 clear = {0, 0, 0, 255});

}  // namespace stage
