/*
 * Checks sprites, progress bars and frame animations against small generated pictures whose texels
 * are known. A picture is stored under a name, a node loads it through the texture cache, and the
 * result is read from covers(), from the node's geometry or from pixels drawn into a render
 * target. Node and canvas y point up while picture rows run down, so expected rows are mirrored.
 * The animation tests step a scene clock by hand and recognise the current frame by the sprite's
 * width.
 */
#include <cmath>

#include "action/action.h"
#include "action/actions.h"
#include "action/manager.h"
#include "render/cpu_canvas.h"
#include "render/frame_animation.h"
#include "render/render_target.h"
#include "render_fixture.h"
#include "scene/progress_bar.h"
#include "scene/scene.h"
#include "scene/sprite.h"

using namespace render_test;

namespace {

constexpr Rgba8 kOpaque{200, 30, 30, 255};
// Alpha 1 is the smallest value that is not clear, so it pins the hit threshold: any alpha above 0
// counts.
constexpr Rgba8 kFaint{10, 200, 10, 1};

// 4 x 2, row 0 at the top:  [clear, opaque, faint, black]
//                           [opaque, clear, clear, clear]
Image hit_picture() {
    return make_image(4, 2, [](int col, int row) {
        if (row == 0) {
            // The black texel has no colour but full alpha, which catches a hit test that looks at
            // colour.
            const Rgba8 top[4] = {kClear, kOpaque, kFaint, kOpaqueBlack};
            return top[col];
        }
        return col == 0 ? kOpaque : kClear;
    });
}

class SpriteTest : public render_test::RenderTest {};

}  // namespace

TEST_F(SpriteTest, CoversFollowsTexelAlphaBoxVisibilityAndFlips) {
    add_picture("hit.png", hit_picture());
    // Points are in content units on a 4 x 2 box. (1.2, 1.9) falls in column 1 and, counted from
    // the top, row 0: opaque. The left and bottom edges belong to the box, the right and top edges
    // do not.
    struct Case {
        const char* what;
        Vec2 c;
        bool flip_x = false, flip_y = false;
        bool visible = true;
        uint8_t opacity = 255;
        bool expect;
    };
    // Ordered comparisons with NaN are false, so a check that merely rejects points below 0 or
    // past the size would let this one through to the texel lookup.
    const float nan = std::nanf("");
    const Case cases[] = {
        {"transparent texel", {0.5f, 1.5f}, false, false, true, 255, false},
        {"opaque texel", {1.2f, 1.9f}, false, false, true, 255, true},
        {"alpha 1 texel", {2.0f, 1.0f}, false, false, true, 255, true},
        {"black texel with alpha", {3.99f, 1.0f}, false, false, true, 255, true},
        {"bottom row reads the picture's last row", {0.0f, 0.0f}, false, false, true, 255, true},
        {"bottom row transparent", {1.0f, 0.5f}, false, false, true, 255, false},
        {"at the right edge", {4.0f, 1.0f}, false, false, true, 255, false},
        {"at the top edge", {1.0f, 2.0f}, false, false, true, 255, false},
        {"left of the box", {-0.01f, 0.0f}, false, false, true, 255, false},
        {"below the box", {0.0f, -0.01f}, false, false, true, 255, false},
        {"NaN point", {nan, nan}, false, false, true, 255, false},
        {"hidden", {1.2f, 1.9f}, false, false, false, 255, false},
        {"opacity 0", {1.2f, 1.9f}, false, false, true, 0, false},
        {"opacity 1 still hits", {1.2f, 1.9f}, false, false, true, 1, true},
        {"flip x mirrors columns (clear -> black)", {0.5f, 1.5f}, true, false, true, 255, true},
        {"flip x mirrors columns (clear -> opaque)", {3.5f, 0.5f}, true, false, true, 255, true},
        {"flip x mirrors columns (opaque -> clear)", {0.5f, 0.5f}, true, false, true, 255, false},
        {"flip y mirrors rows (opaque -> clear)", {0.5f, 0.5f}, false, true, true, 255, false},
        {"flip y mirrors rows (clear -> opaque)", {1.5f, 0.5f}, false, true, true, 255, true},
        {"both flips", {3.5f, 1.5f}, true, true, true, 255, true},
    };
    for (const Case& k : cases) {
        Sprite* s = Sprite::create("hit.png");
        // A flip mirrors the point before the lookup. With flip x, 0.5 becomes 4 - 0.5 = 3.5, the
        // black column; with both flips, (3.5, 1.5) becomes (0.5, 0.5), the opaque texel at bottom
        // left.
        s->set_flip_x(k.flip_x);
        s->set_flip_y(k.flip_y);
        s->set_visible(k.visible);
        s->set_opacity(k.opacity);
        EXPECT_EQ(s->covers(k.c), k.expect) << k.what;
    }
}

TEST_F(SpriteTest, CoversIgnoresTintAndHonoursTheTextureRect) {
    add_picture("hit.png", hit_picture());
    Sprite* s = Sprite::create("hit.png");
    // Tint changes the drawn colour, not the alpha that covers() reads.
    s->set_color(Rgb{0, 0, 0});
    EXPECT_TRUE(s->covers({1.5f, 1.5f}));

    // Section: columns 1..2 of both rows, so content is 2 x 2.
    s->set_texture_rect(Rect(1, 0, 2, 2));
    EXPECT_EQ(s->content_size(), Size(2, 2));
    EXPECT_TRUE(s->covers({0.5f, 1.5f}));   // top row, column 1: opaque
    EXPECT_TRUE(s->covers({1.5f, 1.5f}));   // top row, column 2: faint
    EXPECT_FALSE(s->covers({0.5f, 0.5f}));  // bottom row, column 1: clear
    // The picture's column 3 at this spot is opaque black, so the section's box alone has to
    // reject the point.
    EXPECT_FALSE(s->covers({2.0f, 1.5f}));  // outside the section's box
}

// The game's pixel test draws the sprite shifted onto a 1 x 1 target and reads the pixel back; covers() must
// agree with it at whole-number points, on both backings.
TEST_F(SpriteTest, CoversAgreesWithOnePixelReadBack) {
    add_picture("hit.png", hit_picture());
    renderer();
    for (auto backing : {RenderTarget::Backing::cpu, RenderTarget::Backing::renderer}) {
        Ref<RenderTarget> probe = RenderTarget::create(1, 1, backing);
        // Stops if a different backing was supplied, since both passes would then test the same
        // drawing path.
        ASSERT_EQ(probe->backing(), backing);
        for (bool flip : {false, true}) {
            Sprite* s = Sprite::create("hit.png");
            // With the default centre anchor the picture would be shifted by (2, 1) and the
            // position below would not line up texels with the probe.
            s->set_anchor({0, 0});
            s->set_flip_x(flip);
            // The range goes one pixel past the 4 x 2 picture on each side, so misses outside the
            // box are compared too.
            for (int y = -1; y <= 2; ++y)
                for (int x = -1; x <= 4; ++x) {
                    // Moving the sprite by (-x, -y) brings its point (x, y) onto the probe's
                    // single pixel.
                    s->set_position(float(-x), float(-y));
                    probe->begin(Rgba8{0, 0, 0, 0});
                    probe->draw(s);
                    probe->end();
                    Rgba8 p = probe->pixel(0, 0);
                    // Alpha has to be part of this test: the black texel has no other channel set.
                    bool drawn = p.r || p.g || p.b || p.a;
                    EXPECT_EQ(drawn, s->covers({float(x), float(y)}))
                        << "backing " << int(backing) << " pixel " << int(p.r) << "," << int(p.a) << " flip " << flip << " at " << x << ", " << y;
                }
        }
    }
}

TEST_F(SpriteTest, SetPictureResizesTheBoxAndKeepsTheRest) {
    add_picture("a.png", solid(10, 20, kOpaque));
    add_picture("b.png", solid(30, 6, kOpaque));
    Sprite* s = Sprite::create("a.png");
    EXPECT_EQ(s->anchor(), Vec2(0.5f, 0.5f));
    s->set_position(100, 100);
    s->set_flip_x(true);
    s->set_opacity(120);
    s->set_color(Rgb{1, 2, 3});
    s->set_texture_rect(Rect(0, 0, 5, 5));
    // The centre anchor puts the 5 x 5 section at 100 - 2.5 = 97.5.
    EXPECT_EQ(s->bounds(), Rect(97.5f, 97.5f, 5, 5));

    // A new picture also discards the old section, so the full 30 x 6 is shown: 100 - 15 = 85 and
    // 100 - 3 = 97.
    s->set_picture("b.png");
    EXPECT_EQ(s->content_size(), Size(30, 6));
    EXPECT_EQ(s->texture_rect(), Rect(0, 0, 30, 6));
    EXPECT_EQ(s->bounds(), Rect(85, 97, 30, 6));
    EXPECT_TRUE(s->covers({29.5f, 5.5f}));
    EXPECT_EQ(s->position(), Vec2(100, 100));
    EXPECT_TRUE(s->flip_x());
    EXPECT_EQ(s->opacity(), 120);
    EXPECT_EQ(s->color(), (Rgb{1, 2, 3}));

    Texture* t = Texture::create(7, 3, std::vector<uint8_t>(7 * 3 * 4, 255));
    s->set_texture(t);
    EXPECT_EQ(s->content_size(), Size(7, 3));
    EXPECT_EQ(s->texture(), t);
}

TEST_F(SpriteTest, MissingOrBrokenPictureGivesAnEmptySpriteAndOneLogLinePerName) {
    {
        // This file exists but cannot be decoded, while nowhere.png is absent; both must end in
        // the same empty sprite.
        std::FILE* f = std::fopen(asset("broken.png").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("this is not a picture", f);
        std::fclose(f);
    }
    add_picture("good.png", solid(4, 4, kOpaque));
    for (const char* name : {"nowhere.png", "broken.png"}) {
        logs_.clear();
        Sprite* a = Sprite::create(name);
        // The second sprite asks for the same failed name. The failure has to be remembered, or
        // the error would be logged twice.
        Sprite* b = Sprite::create(name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->texture(), nullptr);
        EXPECT_EQ(a->content_size(), Size(0, 0));
        EXPECT_EQ(b->content_size(), Size(0, 0));
        EXPECT_FALSE(a->covers({0, 0}));
        // An empty box contains no point, not even the sprite's own position.
        EXPECT_FALSE(a->bounds().contains(a->position()));
        EXPECT_EQ(count_logs(LogLevel::error, name), 1) << name;
        EXPECT_EQ(count_level(LogLevel::error), 1) << name;
    }

    // Replacing a good picture with a missing one empties the sprite; it draws nothing.
    Sprite* s = Sprite::create("good.png");
    s->set_picture("nowhere.png");
    EXPECT_EQ(s->content_size(), Size(0, 0));
    Ref<RenderTarget> canvas = RenderTarget::create(8, 8, RenderTarget::Backing::cpu);
    s->set_position(4, 4);
    canvas->begin();
    canvas->draw(s);
    canvas->end();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas->pixel(x, y), kClear);
}

TEST_F(SpriteTest, TextureCacheLoadsEachPictureOnce) {
    // Each texel stores its column in red and its row in green, so a mixed-up row order or stride
    // shows in the values.
    add_picture("a.png", make_image(3, 2, [](int col, int row) { return Rgba8{uint8_t(col), uint8_t(row), 0, 255}; }));
    Texture* t = textures().get("a.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(textures().get("a.png"), t);
    EXPECT_EQ(textures().get(asset("a.png")), t);  // same resolved path
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    // Top row first, straight alpha.
    EXPECT_EQ(t->pixels()[(1 * 3 + 2) * 4 + 0], 2);
    // Column 2 of row 1 is texel 1 * 3 + 2 = 5, so its bytes start at 20 and green is byte 21.
    EXPECT_EQ(t->pixels()[(1 * 3 + 2) * 4 + 1], 1);
    EXPECT_EQ(t->alpha_at(2, 1), 255);
    // Without a bounds check, column 3 of row 0 would run on into row 1 and read 255.
    EXPECT_EQ(t->alpha_at(3, 0), 0);
    EXPECT_EQ(t->alpha_at(0, -1), 0);
}

// Progress bar -------------------------------------------------------------------------------------------------

TEST_F(SpriteTest, ProgressBarSectionPerOriginAndAxes) {
    add_picture("bar.png", solid(100, 20, kOpaque));
    // The expected section is in fractions of the picture, y from the bottom. Along a filled axis
    // it is percent long, centred on the origin, then pushed back inside: origin 0.9 at 50 % would
    // span 0.65 to 1.15, so it moves to 0.5 to 1. An axis of 0 keeps its full length.
    struct Case {
        const char* what;
        Vec2 origin, axes;
        float percent;
        Rect expect;
    };
    const Case cases[] = {
        {"from the left, 30 %", {0, 0.5f}, {1, 0}, 30, {0, 0, 0.3f, 1}},
        {"from the left, 0 %", {0, 0.5f}, {1, 0}, 0, {0, 0, 0, 1}},
        {"from the left, 100 %", {0, 0.5f}, {1, 0}, 100, {0, 0, 1, 1}},
        {"from the right", {1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
        {"upwards from the bottom", {0.5f, 0}, {0, 1}, 40, {0, 0, 1, 0.4f}},
        {"from the middle, both axes", {0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},
        {"origin near an edge is pushed back inside", {0.9f, 0.5f}, {1, 0}, 50, {0.5f, 0, 0.5f, 1}},
        {"clamped above 100", {0, 0.5f}, {1, 0}, 150, {0, 0, 1, 1}},
        {"clamped below 0", {0, 0.5f}, {1, 0}, -20, {0, 0, 0, 1}},
    };
    for (const Case& k : cases) {
        ProgressBar* b = ProgressBar::create("bar.png");
        b->set_fill_origin(k.origin);
        b->set_fill_axes(k.axes);
        b->set_percent(k.percent);
        EXPECT_GE(b->percent(), 0) << k.what;
        EXPECT_LE(b->percent(), 100) << k.what;
        Rect s = b->section();
        EXPECT_NEAR(s.x, k.expect.x, 1e-5) << k.what;
        EXPECT_NEAR(s.y, k.expect.y, 1e-5) << k.what;
        EXPECT_NEAR(s.w, k.expect.w, 1e-5) << k.what;
        EXPECT_NEAR(s.h, k.expect.h, 1e-5) << k.what;
    }
}

TEST_F(SpriteTest, ProgressBarDrawsOnlyItsSectionInPlace) {
    // Column c has red = 10 * c, row r (from the top) has green = 10 * r.
    add_picture("bar.png",
                make_image(10, 10, [](int col, int row) { return Rgba8{uint8_t(10 * col), uint8_t(10 * row), 0, 255}; }));
    struct Case {
        const char* what;
        Vec2 origin, axes;
        bool flip_x;
    };
    const Case cases[] = {
        {"left fill", {0, 0.5f}, {1, 0}, false},
        {"upward fill", {0.5f, 0}, {0, 1}, false},
        {"left fill, flipped picture", {0, 0.5f}, {1, 0}, true},
    };
    for (const Case& k : cases) {
        ProgressBar* b = ProgressBar::create("bar.png");
        ASSERT_EQ(b->content_size(), Size(10, 10));
        // Lines the bar up with the canvas, so canvas pixel and bar position are the same numbers
        // below.
        b->set_anchor({0, 0});
        b->set_fill_origin(k.origin);
        b->set_fill_axes(k.axes);
        b->set_flip_x(k.flip_x);
        b->set_percent(30);
        b->set_opacity(255);
        Ref<RenderTarget> canvas = RenderTarget::create(10, 10, RenderTarget::Backing::cpu);
        canvas->begin();
        canvas->draw(b);
        canvas->end();
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // 30 % of 10 is 3, so columns or rows 0 to 2 are filled, counted from the left or
                // the bottom. The flip does not move the filled part.
                bool inside = k.axes.x > 0 ? x < 3 : y < 3;
                Rgba8 p = canvas->pixel(x, y);
                if (!inside) {
                    EXPECT_EQ(p.a, 0) << k.what << " at " << x << ", " << y;
                    continue;
                }
                // Each shown pixel comes from the picture's texel at the same place (mirrored for flip).
                int col = k.flip_x ? 9 - x : x;
                // Canvas y 0 shows picture row 9, with green 90. In the flipped case x 0 likewise
                // shows column 9, with red 90.
                int row = 9 - y;
                EXPECT_EQ(p, (Rgba8{uint8_t(10 * col), uint8_t(10 * row), 0, 255}))
                    << k.what << " at " << x << ", " << y;
            }
    }
}

TEST_F(SpriteTest, ProgressBarOnAMissingPictureIsEmpty) {
    ProgressBar* b = ProgressBar::create("none.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->content_size(), Size(0, 0));
    // A fill of 50 % on a 0 x 0 picture must still draw nothing.
    b->set_percent(50);
    Ref<RenderTarget> canvas = RenderTarget::create(4, 4, RenderTarget::Backing::cpu);
    canvas->begin();
    canvas->draw(b);
    canvas->end();
    EXPECT_EQ(canvas->pixel(0, 0), kClear);
    EXPECT_EQ(count_logs(LogLevel::error, "none.png"), 1);
}

// Frame animation ----------------------------------------------------------------------------------------------

namespace {

// A ticking scene stepped by hand, 1/60 s a tick.
struct Clock {
    Ref<Scene> scene{Scene::create()};
    uint64_t ticks = 0;
    Clock() { scene->set_ticking(true); }
    // Running actions are kept outside the scene, so they are cleared here to stop them reaching
    // the next test.
    ~Clock() { reset_actions(); }
    void step(uint64_t n = 1) {
        ticks += n;
        // The clock moves n ticks in one jump and the actions are stepped once afterwards, so they
        // see the new time and must cope with long gaps.
        scene->advance_clock(1.0 / 60, n);
        step_actions();
    }
};

}  // namespace

TEST_F(SpriteTest, FrameAnimationShowsEachFrameInTurnAndKeepsTheLast) {
    add_picture("start.png", solid(5, 5, kOpaque));
    add_picture("f1.png", solid(10, 4, kOpaque));
    add_picture("f2.png", solid(20, 4, kOpaque));
    add_picture("f3.png", solid(30, 4, kOpaque));
    Clock clock;
    // 3 frames * 0.2 s * 2 loops = 1.2 s, or 72 ticks at 12 ticks a frame.
    Ref<FrameAnimation> anim = FrameAnimation::create({"f1.png", "f2.png", "f3.png"}, 0.2, 2);
    EXPECT_DOUBLE_EQ(anim->duration(), 1.2);
    Sprite* a = Sprite::create("start.png");
    Sprite* b = Sprite::create("start.png");  // shares the animation, started later
    clock.scene->add_child(a);
    clock.scene->add_child(b);
    a->run(act::animate(anim.get()));
    // No tick has passed yet: run() itself puts up the first frame.
    EXPECT_EQ(a->content_size().w, 10);  // frame 0 at once
    EXPECT_EQ(b->content_size().w, 5);

    // Widths 10, 20 and 30 stand for frames 0, 1 and 2. Tick 11 is the last of frame 0, tick 12
    // the first of frame 1, and tick 36 begins the second loop. From tick 72 the action is over
    // and frame 2 stays.
    struct Probe {
        uint64_t tick;
        float width;
        bool busy;
    };
    // Frame i of a loop shows from i * 0.2 s; 1.2 s in all.
    const Probe probes[] = {{11, 10, true}, {12, 20, true}, {23, 20, true}, {24, 30, true}, {36, 10, true},
                            {60, 30, true}, {71, 30, true}, {72, 30, false}, {200, 30, false}};
    for (const Probe& p : probes) {
        clock.step(p.tick - clock.ticks);
        if (p.tick == 12) b->run(act::animate(anim.get()));
        EXPECT_EQ(a->content_size().w, p.width) << "tick " << p.tick;
        EXPECT_EQ(a->is_busy(), p.busy) << "tick " << p.tick;
    }
    // b started at tick 12 and ends at tick 84 on its last frame too.
    clock.step(84 - clock.ticks);
    EXPECT_EQ(b->content_size().w, 30);
    EXPECT_FALSE(b->is_busy());
}

TEST_F(SpriteTest, FrameAnimationWithBillionsOfLoopsStaysOnTime) {
    add_picture("f1.png", solid(10, 4, kOpaque));
    add_picture("f2.png", solid(20, 4, kOpaque));
    add_picture("f3.png", solid(30, 4, kOpaque));
    Clock clock;
    Sprite* s = Sprite::create("f1.png");
    clock.scene->add_child(s);
    // The loop count is the largest 32-bit unsigned value, about 2.6e9 s in total, so the action
    // is still busy at the end.
    s->run(act::animate(FrameAnimation::create({"f1.png", "f2.png", "f3.png"}, 0.2, 4294967295u)));
    // A thousand hours in big steps, then into the second frame of a loop (0.6 s each): 3.6e6 s is 6e6 loops.
    const uint64_t hour = 60 * 3600;
    // An hour is 216000 ticks, exactly 6000 loops of 36, so the probes start from frame 0. Near
    // 3.6e6 s a float moves in steps of 0.25 s, longer than a frame, so elapsed time needs more
    // precision than that.
    for (int i = 0; i < 1000; ++i) clock.step(hour);
    struct Probe {
        uint64_t extra_ticks;
        float width;
    };
    const Probe probes[] = {{11, 10}, {12, 20}, {24, 30}, {36, 10}};
    uint64_t done = 0;
    for (const Probe& p : probes) {
        // Probes count from the end of the long run and must rise, as the difference is unsigned.
        clock.step(p.extra_ticks - done);
        done = p.extra_ticks;
        EXPECT_EQ(s->content_size().w, p.width) << "+" << p.extra_ticks << " ticks";
    }
    EXPECT_TRUE(s->is_busy());
}

TEST_F(SpriteTest, FrameAnimationCanRestoreTheFirstPicture) {
    add_picture("start.png", solid(5, 5, kOpaque));
    add_picture("f1.png", solid(10, 4, kOpaque));
    Clock clock;
    Sprite* s = Sprite::create("start.png");
    clock.scene->add_child(s);
    FrameAnimation* anim = FrameAnimation::create({"f1.png"}, 0.1, 1);
    anim->set_restore_first(true);
    s->run(act::animate(anim));
    EXPECT_EQ(s->content_size().w, 10);
    // The single 0.1 s frame ends at tick 6. What comes back is the picture shown before run(), 5
    // wide, not the animation's own first frame.
    clock.step(6);
    EXPECT_EQ(s->content_size().w, 5);
    EXPECT_FALSE(s->is_busy());
}
