#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/color.h"
#include "core/object.h"
#include "render/image.h"
#include "render/renderer.h"
#include "scene/node.h"

namespace stage {

class Texture;
class CpuCanvas;

// An off-screen RGBA8 picture to draw nodes into (1 pixel = 1 design unit, y up). Starts as (0, 0, 0, 0).
// Content is premultiplied; the texture holds rows bottom first. Also a drawable node (anchor 0.5, w x h),
// drawn upright.
class RenderTarget : public Node {
public:
    // renderer: an SDL target texture on the current renderer (falls back to cpu, with a log line, when there
    // is none). cpu: pixels in memory, drawn by the CPU rasteriser (works with any renderer or none).
    enum class Backing { renderer, cpu };

    static RenderTarget* create(int w, int h, Backing backing = Backing::renderer);
    ~RenderTarget() override;

    int width() const { return w_; }
    int height() const { return h_; }
    Backing backing() const { return backing_; }

    // Drawing between begin() and end() is immediate. begin(clear) clears first; end() restores the previous target.
    void begin();
    void begin(Rgba8 clear);
    void end();
    bool drawing() const { return drawing_; }
    // Draws node and its visible subtree with the node's own local transform, as if the target were its parent.
    // A blend other than normal replaces the blend of everything drawn.
    void draw(Node* node, Blend blend = Blend::normal);
    using Node::draw;
    // Clears the whole target to c (outside begin/end too).
    void clear(Rgba8 c);

    // The target's texture; a sprite made from it keeps the pixels alive after the target is gone.
    Texture* texture() const { return texture_.get(); }

    // Writes an upright, un-premultiplied RGBA PNG. A relative name goes into files().writable_dir().
    // On success calls done(full_path) before returning; on failure logs once and does not call it.
    bool save_png(const std::string& name, std::function<void(const std::string& full_path)> done = {});
    // Upright RGBA image, un-premultiplied.
    Image to_image();
    // One pixel as stored (premultiplied), y up; (0, 0, 0, 0) outside.
    Rgba8 pixel(int x, int y);

    void draw(Renderer& r, const Affine& world) override;

protected:
    RenderTarget(int w, int h, Backing backing);

private:
    int w_, h_;
    Backing backing_;
    Ref<Texture> texture_;
    std::unique_ptr<CpuCanvas> canvas_;
    bool drawing_ = false;
};

}  // namespace stage
