/*
 * Checks the renderer at two levels: a recording renderer shows the vertices, texture coordinates
 * and blend of a quad, and a headless SDL renderer shows real pixels after view mapping, clipping,
 * batching and texture upload. Some tests draw through a RenderTarget to compare the cpu and SDL
 * paths or to outlive the renderer. World y points up, while stored image rows run from the top,
 * so positions are converted wherever raw bytes are read.
 */
#include <SDL.h>

#include <vector>

#include "render/cpu_canvas.h"
#include "render/render_target.h"
#include "render/renderer.h"
#include "render_fixture.h"
#include "scene/node.h"
#include "scene/sprite.h"

using namespace render_test;

namespace {

constexpr Rgba8 kGreen{0, 255, 0, 255};

using Recorder = test::RecordingRenderer;

class RendererTest : public render_test::RenderTest {};

// The quad's vertex whose position is p.
const Vertex* at(const Recorder::Call& c, Vec2 p) {
    // The small tolerance absorbs float rounding in transformed corners. The result points into
    // c.verts, so it lasts only as long as the recorded call, and it is null when no vertex
    // matches.
    for (const Vertex& v : c.verts)
        if (std::abs(v.pos.x - p.x) < 1e-4f && std::abs(v.pos.y - p.y) < 1e-4f) return &v;
    return nullptr;
}

}  // namespace

TEST_F(RendererTest, DrawQuadMapsTheBoxCornersToTextureCoordinates) {
    struct Case {
        const char* what;
        Rect uv;
        bool fx, fy;
        Vec2 uv_bottom_left, uv_top_right;
    };
    // Texture v runs downwards, so the box's bottom-left corner takes the lower edge of the uv
    // rectangle. For the section, that is (0.25, 0.5 + 0.25) = (0.25, 0.75) and the top right is
    // (0.25 + 0.5, 0.5) = (0.75, 0.5). A flip swaps the two values on its axis.
    const Case cases[] = {
        {"whole picture", {0, 0, 1, 1}, false, false, {0, 1}, {1, 0}},
        {"flip x", {0, 0, 1, 1}, true, false, {1, 1}, {0, 0}},
        {"flip y", {0, 0, 1, 1}, false, true, {0, 0}, {1, 1}},
        {"section", {0.25f, 0.5f, 0.5f, 0.25f}, false, false, {0.25f, 0.75f}, {0.75f, 0.5f}},
        {"section, both flips", {0.25f, 0.5f, 0.5f, 0.25f}, true, true, {0.75f, 0.5f}, {0.25f, 0.75f}},
    };
    for (const Case& k : cases) {
        Recorder r;
        // Scale applies first, then the shift: the box corner (4, 5) becomes (4 * 2 + 10, 5 * 3 +
        // 20) = (18, 35), and (0, 0) becomes (10, 20).
        Affine world = Affine::translate({10, 20}) * Affine::scale(2, 3);
        r.draw_quad(nullptr, world, Size(4, 5), k.uv, Rgba8{1, 2, 3, 4}, Blend::additive, k.fx, k.fy);
        ASSERT_EQ(r.calls.size(), 1u);
        const auto& c = r.calls[0];
        EXPECT_EQ(c.blend, Blend::additive);
        ASSERT_EQ(c.indices.size(), 6u);
        const Vertex* bl = at(c, {10, 20});
        const Vertex* tr = at(c, {18, 35});
        // Both corners have to be found before they are dereferenced.
        ASSERT_TRUE(bl && tr) << k.what;
        EXPECT_EQ(bl->uv, k.uv_bottom_left) << k.what;
        EXPECT_EQ(tr->uv, k.uv_top_right) << k.what;
        EXPECT_EQ(bl->color, (Rgba8{1, 2, 3, 4}));
    }
}

TEST_F(RendererTest, WorldMapsToPixelsWithYUpAndStretch) {
    SdlRenderer& r = renderer(200, 100);
    add_picture("w.png", solid(10, 10, kOpaqueWhite));
    struct Case {
        Size design;
        Vec2 at;  // sprite's bottom-left corner in world units
        SDL_Rect expect;
    };
    // The last case, 400 x 50 on 200 x 100 pixels, halves x and doubles y: the corner (200, 25)
    // lands at x = 100 and 50 pixels above the bottom. The 10 x 10 picture becomes 5 x 20, so its
    // top row is 100 - 50 - 20 = 30.
    const Case cases[] = {
        {{200, 100}, {0, 0}, {0, 90, 10, 10}},      // 1:1, bottom-left corner
        {{200, 100}, {190, 90}, {190, 0, 10, 10}},  // top-right corner
        {{100, 50}, {0, 0}, {0, 80, 20, 20}},       // stretched 2x on both axes
        {{400, 50}, {200, 25}, {100, 30, 5, 20}},   // each axis on its own
    };
    for (const Case& k : cases) {
        r.set_view(k.design, 200, 100);
        r.clear(kOpaqueBlack);
        Sprite* s = Sprite::create("w.png");
        s->set_anchor({0, 0});
        s->set_position(k.at.x, k.at.y);
        s->visit(r, Affine::identity());
        Image img = r.read_pixels();
        ASSERT_EQ(img.w, 200);
        ASSERT_EQ(img.h, 100);
        // The bounds start inside out, so the first bright pixel sets all four. If nothing was
        // drawn, x0 stays 1000 and the checks fail.
        int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                const uint8_t* p = &img.rgba[(std::size_t(y) * 200 + x) * 4];  // top row first
                // White on opaque black: one channel is enough to tell the sprite from the
                // background.
                if (p[0] > 128) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y);
                    x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
        EXPECT_EQ(x0, k.expect.x) << k.design.w << " x " << k.design.h;
        EXPECT_EQ(y0, k.expect.y) << k.design.w << " x " << k.design.h;
        EXPECT_EQ(x1 - x0 + 1, k.expect.w) << k.design.w << " x " << k.design.h;
        EXPECT_EQ(y1 - y0 + 1, k.expect.h) << k.design.w << " x " << k.design.h;
    }
}

TEST_F(RendererTest, ClipsIntersectAndPopRestores) {
    add_picture("w.png", solid(40, 40, kOpaqueWhite));
    for (bool cpu : {false, true}) {
        renderer(40, 40);
        Ref<RenderTarget> t = RenderTarget::create(40, 40, cpu ? RenderTarget::Backing::cpu : RenderTarget::Backing::renderer);
        Sprite* s = Sprite::create("w.png");
        s->set_position(20, 20);
        // Clip A = (0, 0, 20, 20), then B = (10, 10, 20, 20): only (10..20, 10..20) is drawn.
        class Clipped : public Node {
        public:
            Sprite* s = nullptr;
            void draw(Renderer& r, const Affine&) override {
                // Two clips on the stack must intersect, not replace each other. Both are popped
                // before the empty one is pushed, and each push needs its own pop or the clip
                // would leak into later draws.
                r.push_clip(Rect(0, 0, 20, 20));
                r.push_clip(Rect(10, 10, 20, 20));
                s->visit(r, Affine::identity());
                r.pop_clip();
                r.pop_clip();
                // Zero width has to mean that nothing passes, not that clipping is off; otherwise
                // this second visit would fill the whole target.
                r.push_clip(Rect(30, 30, 0, 10));  // empty: nothing
                s->visit(r, Affine::identity());
                r.pop_clip();
            }
        };
        auto* n = new Clipped;
        // Hands the node to the pool, which releases it at the next drain. The node keeps s as a
        // bare pointer, so both have to live until the draw is over; the pool is drained only in
        // TearDown.
        n->autorelease();
        n->s = s;
        t->begin();
        t->draw(n);
        t->end();
        // Steps of 3 sample 9, 12, 15, 18 and 21, so both sides of the 10 to 20 range are tested
        // on each axis.
        for (int y = 0; y < 40; y += 3)
            for (int x = 0; x < 40; x += 3) {
                bool in = x >= 10 && x < 20 && y >= 10 && y < 20;
                EXPECT_EQ(t->pixel(x, y).a, in ? 255 : 0) << (cpu ? "cpu " : "sdl ") << x << ", " << y;
            }
        // After the pops nothing is clipped.
        t->begin();
        t->draw(s);
        t->end();
        EXPECT_EQ(t->pixel(39, 39), kOpaqueWhite);
        EXPECT_EQ(t->pixel(0, 0), kOpaqueWhite);
    }
}

TEST_F(RendererTest, ConsecutiveTrianglesWithTheSameTextureAndBlendShareOneCall) {
    add_picture("a.png", solid(2, 2, kRed));
    add_picture("b.png", solid(2, 2, kGreen));
    SdlRenderer& r = renderer(64, 64);
    struct Case {
        const char* what;
        std::function<void(int i, Sprite*)> setup;
        uint64_t calls;
    };
    // Fifty sprites are drawn in order, and only neighbours can share a call. Alternating textures
    // break the run at every sprite, giving 50 calls; the blend change at i = 25 splits them into
    // 0 to 24 and 25 to 49, giving 2.
    const Case cases[] = {
        {"one texture, one blend", [](int, Sprite*) {}, 1},
        {"alternating textures", [](int i, Sprite* s) { if (i % 2) s->set_picture("b.png"); }, 50},
        {"blend change", [](int i, Sprite* s) { if (i >= 25) s->set_blend(Blend::additive); }, 2},
    };
    for (const Case& k : cases) {
        Node* root = Node::create();
        for (int i = 0; i < 50; ++i) {
            Sprite* s = Sprite::create("a.png");
            s->set_position(float(i), float(i));
            k.setup(i, s);
            root->add_child(s);
        }
        // Sends out anything still pending, so that earlier geometry is not counted in this case.
        r.flush();
        uint64_t before = r.geometry_calls();
        root->visit(r, Affine::identity());
        // The last batch stays open until something ends it; without this flush its call would be
        // missing from the difference.
        r.flush();
        EXPECT_EQ(r.geometry_calls() - before, k.calls) << k.what;
    }
}

TEST_F(RendererTest, ChangedPixelsAreUploadedAgain) {
    SdlRenderer& r = renderer(4, 4);
    Ref<Texture> t = Texture::create(1, 1, {255, 0, 0, 255});
    Sprite* s = Sprite::create(t.get());
    // One texel scaled by 4 and centred on (2, 2) fills the whole 4 x 4 output.
    s->set_scale(4);
    s->set_position(2, 2);
    for (Rgba8 c : {kRed, kGreen, kOpaqueWhite}) {
        // Fetched anew for each colour, since a write through a reference kept from an earlier
        // pass would not by itself tell the texture of a change. A stale upload would show the
        // previous colour.
        auto& px = t->mutable_pixels();
        px = {c.r, c.g, c.b, c.a};
        r.clear(kOpaqueBlack);
        s->visit(r, Affine::identity());
        Image img = r.read_pixels();
        EXPECT_EQ(img.pixel(1, 1), c);
    }
}

TEST_F(RendererTest, ScreenshotDrawsARootAtItsSizeWithYUp) {
    SdlRenderer& r = renderer(32, 32);  // the window size does not matter
    add_picture("dot.png", solid(10, 10, kRed));
    Node* root = Node::create();
    Sprite* s = Sprite::create("dot.png");
    s->set_anchor({0, 0});
    s->set_position(0, 90);  // top-left
    root->add_child(s);
    // The requested size is larger than the 32 x 32 output, so the picture cannot simply be read
    // from the window. The dot covers rows 90 to 99 from the bottom, which puts (5, 95) inside it.
    Image img = screenshot(r, root, 120, 100);
    ASSERT_EQ(img.w, 120);
    ASSERT_EQ(img.h, 100);
    EXPECT_EQ(img.pixel(5, 95), kRed);
    EXPECT_EQ(img.pixel(5, 5), kOpaqueBlack);
    EXPECT_EQ(img.rgba[0], 255);  // first stored row is the top
    // The output is what it was before.
    int w = 0, h = 0;
    // The screenshot must leave the output size as it found it.
    r.output_size(&w, &h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);

    // A design size stretched onto another pixel size.
    Image half = screenshot(r, Size(240, 200), 120, 100, [root](Renderer& rr) { root->visit(rr, Affine::identity()); });
    // World (0, 90)..(10, 100) of 240 x 200 is pixels (0, 45)..(5, 50), y up.
    EXPECT_EQ(half.pixel(2, 47), kRed);
    // Both probes lie just outside the halved dot: column 7 is past its right edge at 5, row 52
    // above its top edge at 50.
    EXPECT_EQ(half.pixel(7, 47), kOpaqueBlack);
    EXPECT_EQ(half.pixel(2, 52), kOpaqueBlack);
}

// The CPU rasteriser and the software renderer draw the same scene alike, away from edges. (The software
// renderer maps rotated pictures of a few texels wrongly, so the rotated ones here are of a plausible size.)
TEST_F(RendererTest, CpuCanvasMatchesTheSoftwareRenderer) {
    // The integer divisions in quads.png run first, giving flat 10 x 10 patches: red steps through
    // 0, 120 and 240, green through 0 and 250. Wide patches keep small sampling differences to
    // their borders when the picture is rotated.
    add_picture("grad.png",
                make_image(16, 8, [](int col, int row) { return Rgba8{uint8_t(col * 16), uint8_t(row * 32), 90, 255}; }));
    add_picture("quads.png",
                make_image(30, 20, [](int col, int row) { return Rgba8{uint8_t(col / 10 * 120), uint8_t(row / 10 * 250), 90, 255}; }));
    add_picture("half.png", solid(24, 24, Rgba8{40, 200, 250, 160}));
    renderer(64, 64);
    Node* root = Node::create();
    struct Item {
        const char* pic;
        Vec2 pos;
        float rot, sx, sy;
        Rgb tint;
        uint8_t opacity;
        bool fx;
    };
    // Together the items cover plain scaling, rotation both ways, tint, a flip, uneven scale and a
    // half-transparent picture with its own opacity. They overlap, so blending is compared too.
    const Item items[] = {{"grad.png", {20, 20}, 0, 2, 2, {255, 255, 255}, 255, false},
                          {"quads.png", {44, 40}, 30, 0.8f, 0.6f, {255, 128, 255}, 255, true},
                          {"half.png", {30, 30}, -45, 0.5f, 1, {255, 255, 255}, 200, false}};
    for (const Item& it : items) {
        Sprite* s = Sprite::create(it.pic);
        s->set_position(it.pos.x, it.pos.y);
        s->set_rotation(it.rot);
        s->set_scale(it.sx, it.sy);
        s->set_color(it.tint);
        s->set_opacity(it.opacity);
        s->set_flip_x(it.fx);
        root->add_child(s);
    }
    Ref<RenderTarget> cpu = RenderTarget::create(64, 64, RenderTarget::Backing::cpu);
    Ref<RenderTarget> sdl = RenderTarget::create(64, 64, RenderTarget::Backing::renderer);
    for (RenderTarget* t : {cpu.get(), sdl.get()}) {
        // The same opaque background in both targets, so that differences come from drawing alone.
        t->begin(kOpaqueBlack);
        t->draw(root);
        t->end();
    }
    int same = 0, total = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ++total;
            same += bool(near_rgba(cpu->pixel(x, y), sdl->pixel(x, y), 4));
        }
    // Edge pixels may differ between the two rasterisers. Of 4096 pixels at least 4096 * 95 / 100
    // = 3891 must match, which leaves room for 205.
    EXPECT_GE(same, total * 95 / 100) << same << " of " << total;
}

TEST_F(RendererTest, TargetsSurviveTheirRenderer) {
    add_picture("dot.png", solid(2, 2, kRed));
    renderer(8, 8);
    Ref<RenderTarget> t = RenderTarget::create(4, 4);
    ASSERT_EQ(t->backing(), RenderTarget::Backing::renderer);
    Sprite* s = Sprite::create("dot.png");
    s->set_position(1, 1);
    t->begin();
    t->draw(s);
    t->end();
    // Holds the texture for the later draw on the second renderer.
    Ref<Texture> tex = t->texture();
    set_current_renderer(nullptr);
    renderer_.reset();
    // The pixels were kept; the target goes on in memory.
    EXPECT_EQ(t->pixel(0, 0), kRed);
    s->set_position(3, 3);
    logs_.clear();
    // No clear, so the first dot has to survive the move to memory. It covers pixels 0 to 1 and
    // the new one 2 to 3; the move costs one warning.
    t->begin();
    t->draw(s);
    t->end();
    EXPECT_EQ(t->pixel(0, 0), kRed);
    EXPECT_EQ(t->pixel(3, 3), kRed);
    EXPECT_EQ(count_level(LogLevel::warn), 1);
    // And draws on a new renderer.
    SdlRenderer& r2 = renderer(4, 4);
    Sprite* baked = Sprite::create(tex.get());
    baked->set_position(2, 2);
    r2.clear(kOpaqueBlack);
    baked->visit(r2, Affine::identity());
    // A baked texture holds its rows bottom first, so an unflipped sprite of it stands upside
    // down: the dot at the target's (0, 0) shows up at (0, 3).
    EXPECT_EQ(r2.read_pixels().pixel(0, 3), kRed);
}
