/*
 * Draws sprites and nodes into off-screen targets and checks the resulting pixels, saved files and
 * log lines. Many tests loop over backings(), so the in-memory canvas and the renderer-backed
 * target have to give the same picture. A pass goes begin, draw, end, and only then are pixels
 * read. pixel() counts y from the bottom, while picture files and make_image count rows from the
 * top, which is why expected values often look mirrored.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "render/cpu_canvas.h"
#include "render/render_target.h"
#include "render_fixture.h"
#include "scene/node.h"
#include "scene/scene.h"
#include "scene/sprite.h"

using namespace render_test;

namespace {

constexpr Rgba8 kBlue{0, 0, 255, 255};

class RenderTargetTest : public render_test::RenderTest {
protected:
    // Both backings; the renderer one on a headless software renderer.
    std::vector<RenderTarget::Backing> backings() {
        // A renderer has to be current before a renderer-backed target is created; without one,
        // creation falls back to the cpu backing and the loops would test that twice.
        renderer();
        return {RenderTarget::Backing::cpu, RenderTarget::Backing::renderer};
    }
};

const char* name_of(RenderTarget::Backing b) { return b == RenderTarget::Backing::cpu ? "cpu" : "renderer"; }

}  // namespace

TEST_F(RenderTargetTest, StartsTransparentAndIsANodeOfItsSize) {
    for (auto b : backings()) {
        Ref<RenderTarget> t = RenderTarget::create(5, 3, b);
        EXPECT_EQ(t->backing(), b);
        EXPECT_EQ(t->content_size(), Size(5, 3));
        EXPECT_EQ(t->anchor(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(t->texture()->width(), 5);
        EXPECT_EQ(t->texture()->height(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(t->pixel(x, y), kClear) << name_of(b);
        // One column past the right edge and one row below the bottom: reads outside the target
        // give clear instead of failing.
        EXPECT_EQ(t->pixel(5, 0), kClear);
        EXPECT_EQ(t->pixel(0, -1), kClear);
    }
}

// Top half red, bottom half blue: baked into a target, the texture holds rows bottom first, so a sprite of it
// shows the bake upside down until flipped vertically; pixel() and the node itself are upright.
TEST_F(RenderTargetTest, BakedSpriteReadsBackUprightAfterAVerticalFlip) {
    add_picture("two.png", make_image(4, 4, [](int, int row) { return row < 2 ? kRed : kBlue; }));
    for (auto b : backings()) {
        Ref<Texture> baked;
        {
            // This scope ends the target's life while baked still holds its texture, so the
            // sprites below prove that the texture does not depend on the target.
            Ref<RenderTarget> bake = RenderTarget::create(4, 4, b);
            Sprite* s = Sprite::create("two.png");
            s->set_position(2, 2);
            bake->begin();
            bake->draw(s);
            bake->end();
            EXPECT_EQ(bake->pixel(0, 3), kRed) << name_of(b);
            EXPECT_EQ(bake->pixel(0, 0), kBlue) << name_of(b);

            // The target drawn as a node is upright.
            Ref<RenderTarget> view = RenderTarget::create(4, 4, RenderTarget::Backing::cpu);
            // The anchor is the centre, so a 4 x 4 target at (2, 2) covers the view exactly, from
            // (0, 0) to (4, 4).
            bake->set_position(2, 2);
            view->begin();
            view->draw(bake.get());
            view->end();
            EXPECT_EQ(view->pixel(1, 3), kRed) << name_of(b);
            EXPECT_EQ(view->pixel(1, 0), kBlue) << name_of(b);
            baked = bake->texture();
        }
        // The target is gone; the sprite keeps its texture.
        for (bool flip : {false, true}) {
            Sprite* s = Sprite::create(baked.get());
            EXPECT_EQ(s->content_size(), Size(4, 4));
            s->set_flip_y(flip);
            s->set_position(2, 2);
            Ref<RenderTarget> out = RenderTarget::create(4, 4, b);
            out->begin();
            out->draw(s);
            out->end();
            // Unflipped, the texture's first row, which is the blue bottom of the bake, is shown
            // at the top, so y = 3 is blue. The flip puts red back there.
            EXPECT_EQ(out->pixel(2, 3), flip ? kRed : kBlue) << name_of(b) << " flip " << flip;
            EXPECT_EQ(out->pixel(2, 0), flip ? kBlue : kRed) << name_of(b) << " flip " << flip;
            // covers() reads the same texture, flipped the same way.
            EXPECT_TRUE(s->covers({1, 3}));
        }
    }
}

TEST_F(RenderTargetTest, ScreenshotPngIsDesignSizedUprightWithAlpha) {
    // With H = 768 the 100 x 50 picture sits at y = 718 and fills rows 718 to 767, so the probe at
    // H - 10 = 758 falls inside it and (500, 100) falls well outside.
    const int W = 1024, H = 768;
    add_picture("corner.png", solid(100, 50, Rgba8{200, 100, 50, 128}));
    for (auto b : backings()) {
        Layer* layer = Layer::create();
        Sprite* s = Sprite::create("corner.png");
        s->set_anchor({0, 0});
        s->set_position(0, float(H - 50));  // top-left corner of the screen
        layer->add_child(s);

        RenderTarget* shot = RenderTarget::create(W, H, b);
        shot->set_position(W / 2.0f, H / 2.0f);
        shot->begin();
        shot->draw(layer);
        shot->end();

        std::vector<std::string> called;
        const std::string name = std::string("Image_Save_") + name_of(b) + ".png";
        // The bare name has to end up in the writable folder, and the callback has to run before
        // save_png returns, because its result is checked straight after.
        EXPECT_TRUE(shot->save_png(name, [&](const std::string& path) {
            EXPECT_TRUE(std::filesystem::exists(path));  // complete before the callback
            called.push_back(path);
        }));
        // A fatal check, since called[0] below must not be read from an empty vector.
        ASSERT_EQ(called.size(), 1u);
        EXPECT_EQ(called[0], writable(name));

        SDL_Surface* png = IMG_Load(called[0].c_str());
        ASSERT_NE(png, nullptr) << IMG_GetError();
        EXPECT_EQ(png->w, W);
        EXPECT_EQ(png->h, H);
        // A non-zero alpha mask shows that the file itself carries an alpha channel, not just RGB.
        EXPECT_NE(png->format->Amask, 0u);
        SDL_FreeSurface(png);

        // Half-transparent colour is premultiplied in the target, about (100, 50, 25, 128), and
        // divided by alpha again for the file. Rounding to 8 bits both ways can move a channel
        // slightly: 100 * 255 / 128 gives 199 instead of 200, hence the tolerance of 2.
        auto img = load_image(called[0]);
        ASSERT_TRUE(img);
        // Upright: the corner sprite is in the first rows of the file, straight colours.
        EXPECT_TRUE(near_rgba(img->pixel(10, H - 10), Rgba8{200, 100, 50, 128}, 2));
        EXPECT_NEAR(img->rgba[3], 128, 1);  // file row 0, column 0
        EXPECT_EQ(img->pixel(500, 100), kClear);
        // Lets go of this pass's pooled objects before the next backing starts; layer, s and shot
        // must not be used after this.
        AutoreleasePool::drain();
    }
}

TEST_F(RenderTargetTest, FailedSaveLogsOnceAndSkipsTheCallback) {
    Ref<RenderTarget> t = RenderTarget::create(8, 8, RenderTarget::Backing::cpu);
    int calls = 0;
    logs_.clear();
    // The parent folders do not exist, so the file cannot be opened for writing.
    EXPECT_FALSE(t->save_png((dir_ / "no" / "such" / "dir" / "x.png").string(), [&](const std::string&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(count_level(LogLevel::error), 1);

    // An empty target has no pixels to encode, so the save has to fail although the folder is
    // writable, and leave no file behind. The log is cleared again to count this failure alone,
    // while calls runs on and must still be 0.
    Ref<RenderTarget> empty = RenderTarget::create(0, 0, RenderTarget::Backing::cpu);
    logs_.clear();
    EXPECT_FALSE(empty->save_png("empty.png", [&](const std::string&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(count_level(LogLevel::error), 1);
    EXPECT_FALSE(std::filesystem::exists(writable("empty.png")));
}

TEST_F(RenderTargetTest, EraseStampsLowerCanvasAlpha) {
    add_picture("paint.png", solid(20, 20, kOpaqueWhite));
    add_picture("eraser.png", solid(4, 4, Rgba8{0, 0, 0, 255}));
    add_picture("soft.png", solid(4, 4, Rgba8{255, 255, 255, 128}));
    Ref<RenderTarget> canvas = RenderTarget::create(20, 20, RenderTarget::Backing::cpu);
    Sprite* paint = Sprite::create("paint.png");
    paint->set_position(10, 10);
    canvas->begin();
    canvas->draw(paint);
    canvas->end();
    ASSERT_EQ(canvas->pixel(10, 10), kOpaqueWhite);

    // One erase stamp: its picture, its centre on the canvas and which of the two ways asks for
    // the erase blend.
    struct Stamp {
        const char* picture;
        Vec2 at;
        bool own_blend;  // the sprite's own blend instead of draw(node, erase)
    };
    // A 4 x 4 stamp centred on (4, 4) covers pixels 2 to 5 on both axes, so (2, 2) is hit and (1,
    // 1) is not. The stamp at (16, 4) covers x 14 to 17, which makes (17, 5) its far corner. The
    // soft stamp lands twice on the same spot, once each way, so both ways have to remove the same
    // share.
    const Stamp stamps[] = {{"eraser.png", {4, 4}, false}, {"soft.png", {12, 12}, false}, {"soft.png", {12, 12}, true},
                            {"eraser.png", {16, 4}, true}};
    // No clear colour here: the white paint of the first pass has to stay for the stamps to cut
    // into.
    canvas->begin();
    for (const Stamp& st : stamps) {
        Sprite* e = Sprite::create(st.picture);
        e->set_position(st.at.x, st.at.y);
        if (st.own_blend) {
            e->set_blend(Blend::erase);
            canvas->draw(e);
        } else {
            canvas->draw(e, Blend::erase);
        }
    }
    canvas->end();

    struct Probe {
        int x, y;
        Rgba8 want;
        int tol;
    };
    // Each soft stamp keeps 127/255 of what is there: 255 becomes 127, then about 63. Colour drops
    // together with alpha because the canvas is premultiplied; the tolerance covers the rounding.
    const Probe probes[] = {
        {4, 4, kClear, 0},                   // fully erased
        {2, 2, kClear, 0},                   // stamp's corner texel
        {1, 1, kOpaqueWhite, 0},                   // just outside the stamp
        {12, 12, Rgba8{64, 64, 64, 64}, 2},  // two half stamps: premultiplied white at a quarter
        {17, 5, kClear, 0},                  // sprite's own erase blend
        {7, 15, kOpaqueWhite, 0},                  // untouched
    };
    for (const Probe& p : probes) EXPECT_TRUE(near_rgba(canvas->pixel(p.x, p.y), p.want, p.tol)) << p.x << ", " << p.y;
}

TEST_F(RenderTargetTest, RendererBackedEraseOnTheSoftwareRendererFallsBackWithOneLogLine) {
    add_picture("eraser.png", solid(2, 2, kBlue));
    renderer();
    // Without a backing argument the target asks for the renderer, which the next line confirms.
    Ref<RenderTarget> t = RenderTarget::create(4, 4);
    ASSERT_EQ(t->backing(), RenderTarget::Backing::renderer);
    logs_.clear();
    t->begin(kOpaqueWhite);
    // Three stamps against one expected warning: the message must not be repeated for each draw.
    for (int i = 0; i < 3; ++i) {
        Sprite* e = Sprite::create("eraser.png");
        e->set_position(2, 2);
        t->draw(e, Blend::erase);
    }
    t->end();
    // Either outcome is accepted, depending on what the renderer supports. The stamp is blue on
    // white so that a normal draw cannot be mistaken for an erase; it covers pixels 1 to 2,
    // leaving (0, 0) white in both cases.
    if (renderer().supports(Blend::erase)) {
        EXPECT_EQ(t->pixel(2, 2).a, 0);
    } else {
        EXPECT_EQ(t->pixel(2, 2), kBlue);  // drawn normally
        EXPECT_EQ(count_logs(LogLevel::warn, "erase"), 1);
    }
    EXPECT_EQ(t->pixel(0, 0), kOpaqueWhite);
}

TEST_F(RenderTargetTest, WithoutARendererARendererTargetLivesInMemory) {
    add_picture("dot.png", solid(1, 1, kRed));
    logs_.clear();
    // No test step has called renderer(), and SetUp creates none, so the default request falls
    // back to memory with one warning.
    Ref<RenderTarget> t = RenderTarget::create(3, 3);
    EXPECT_EQ(t->backing(), RenderTarget::Backing::cpu);
    EXPECT_EQ(count_level(LogLevel::warn), 1);
    Sprite* s = Sprite::create("dot.png");
    // Half positions put the single texel on whole pixels: centred on (1.5, 1.5) it covers exactly
    // pixel (1, 1).
    s->set_position(1.5f, 1.5f);
    t->begin();
    t->draw(s);
    t->end();
    EXPECT_EQ(t->pixel(1, 1), kRed);
    EXPECT_EQ(t->pixel(0, 0), kClear);
}

TEST_F(RenderTargetTest, BeginClearsOnlyWhenAskedAndEndRestoresThePreviousTarget) {
    add_picture("dot.png", solid(2, 2, kRed));
    add_picture("blue.png", solid(2, 2, kBlue));
    for (auto b : backings()) {
        Ref<RenderTarget> outer = RenderTarget::create(6, 6, b);
        Ref<RenderTarget> inner = RenderTarget::create(6, 6, b);
        Sprite* red = Sprite::create("dot.png");
        Sprite* blue = Sprite::create("blue.png");
        red->set_position(1, 1);
        blue->set_position(5, 5);

        // The inner pass is nested inside the outer one. If its end() did not restore outer, the
        // red dot would land elsewhere and outer's (0, 0) would stay white. Red covers pixels 0 to
        // 1, blue 4 to 5, so neither can hide the other.
        outer->begin(kOpaqueWhite);
        inner->begin();
        inner->draw(blue);
        inner->end();
        outer->draw(red);  // lands in outer again
        outer->end();
        EXPECT_EQ(outer->pixel(0, 0), kRed) << name_of(b);
        EXPECT_EQ(outer->pixel(5, 5), kOpaqueWhite) << name_of(b);
        EXPECT_EQ(inner->pixel(5, 5), kBlue) << name_of(b);
        EXPECT_EQ(inner->pixel(0, 0), kClear) << name_of(b);

        // A second pass without clear keeps what was there.
        red->set_position(5, 1);
        outer->begin();
        outer->draw(red);
        outer->end();
        EXPECT_EQ(outer->pixel(0, 0), kRed) << name_of(b);
        EXPECT_EQ(outer->pixel(5, 0), kRed) << name_of(b);
        // A transparent colour still counts as a clear, unlike leaving the argument out, so this
        // empty pass wipes the target.
        outer->begin(kClear);
        outer->end();
        EXPECT_EQ(outer->pixel(0, 0), kClear) << name_of(b);
    }
}

TEST_F(RenderTargetTest, DrawUsesTheNodesLocalTransformAndSkipsHiddenNodes) {
    add_picture("bar.png", make_image(4, 1, [](int col, int) { return col == 0 ? kRed : kBlue; }));
    for (auto b : backings()) {
        Ref<RenderTarget> t = RenderTarget::create(8, 8, b);
        Node* holder = Node::create();
        holder->set_position(100, 100);  // the parent's transform plays no part
        Sprite* s = Sprite::create("bar.png");
        holder->add_child(s);
        // With the anchor at the bottom-left corner, rotation turns the bar about (4, 2) itself.
        s->set_anchor({0, 0});
        s->set_position(4, 2);
        s->set_rotation(-90);  // counter-clockwise: the bar points up from (4, 2)
        t->begin();
        t->draw(s);
        t->end();
        // Content (x, y) lands on (4 - y, 2 + x): the column x = 3, rows 2..5.
        EXPECT_EQ(t->pixel(3, 2), kRed) << name_of(b);
        EXPECT_EQ(t->pixel(3, 5), kBlue) << name_of(b);
        EXPECT_EQ(t->pixel(4, 3), kClear) << name_of(b);
        EXPECT_EQ(t->pixel(3, 6), kClear) << name_of(b);

        // A fresh target, because t already holds the bar and could not show that the hidden
        // sprite was skipped.
        Ref<RenderTarget> u = RenderTarget::create(8, 8, b);
        s->set_visible(false);
        u->begin();
        u->draw(s);
        u->end();
        EXPECT_EQ(u->pixel(3, 2), kClear) << name_of(b);
    }
}

TEST_F(RenderTargetTest, CanvasTintOpacityAndOutOfBeginDraws) {
    add_picture("w.png", solid(2, 2, kOpaqueWhite));
    Ref<RenderTarget> t = RenderTarget::create(4, 2, RenderTarget::Backing::cpu);
    Sprite* s = Sprite::create("w.png");
    s->set_anchor({0, 0});
    s->set_color(Rgb{255, 0, 0});
    // White tinted red at opacity 128 is straight (255, 0, 0, 128); multiplied by alpha, red
    // becomes 255 * 128 / 255 = 128.
    s->set_opacity(128);
    logs_.clear();
    t->draw(s);  // outside begin/end: logged, nothing drawn
    EXPECT_EQ(count_level(LogLevel::error), 1);
    EXPECT_EQ(t->pixel(0, 0), kClear);
    t->begin();
    t->draw(s);
    t->end();
    // Premultiplied red at half strength.
    EXPECT_TRUE(near_rgba(t->pixel(1, 1), Rgba8{128, 0, 0, 128}, 1));
    EXPECT_EQ(t->pixel(2, 0), kClear);
    // to_image() divides colour by alpha again, 128 * 255 / 128 = 255, so pixel() and the image
    // differ in red on purpose.
    Image img = t->to_image();
    EXPECT_TRUE(near_rgba(img.pixel(1, 1), Rgba8{255, 0, 0, 128}, 1));
}
