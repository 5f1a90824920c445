/*
 * Checks that a hit test on a sprite answers by the alpha of the texel under a point, using a
 * small picture written to disk for the purpose. The fixture hangs the sprite under a moved and
 * scaled parent, while the tests pass points in the sprite's own space. Later tests cover hidden,
 * faded, turned and scaled sprites, and then the reader node that a hit test leaves behind.
 */
#include <gtest/gtest.h>

#include "shell/HitDetectHelper.h"
#include "game_harness.h"
#include "platform/files.h"
#include "render/image.h"
#include "scene/sprite.h"

using namespace stage;

namespace {

// An 8 x 8 picture (y down in the file): left half opaque red, right half transparent, with one almost
// transparent texel and one opaque black texel in the right half.
void writePicture(const std::string& path) {
    Image img;
    img.w = 8;
    img.h = 8;
    // Zero alpha everywhere makes the right half transparent without further writes; only the
    // texels set below differ.
    img.rgba.assign(8 * 8 * 4, 0);
    auto set = [&](int col, int row, Rgba8 c) {
        uint8_t* p = &img.rgba[(row * 8 + col) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    };
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 4; ++col) set(col, row, {255, 0, 0, 255});
    set(5, 5, {255, 255, 255, 1});  // content (5, 2) with y up
    set(7, 7, {0, 0, 0, 255});      // content (7, 0)
    ASSERT_TRUE(img.save_png(path));
}

class HitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The picture has to be on disk before the sprite is created from its name.
        writePicture(files().writable_dir() + "hit_test.png");
        holder = Node::create();
        // An offset and scale on the parent would shift the results if they leaked into the point,
        // which is in sprite space.
        holder->set_position(300, 200);
        holder->set_scale(3);
        h.scene()->add_child(holder);
        sprite = Sprite::create("hit_test.png");
        ASSERT_EQ(sprite->content_size(), (Size{8, 8}));
        sprite->set_position(40, 50);
        holder->add_child(sprite);
    }
    GameHarness h;
    Node* holder = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(HitTest, TellsDrawnPixelsFromTransparentOnes) {
    struct Case {
        Vec2 p;
        bool hit;
    };
    // File rows run down and points run up, so (3, 7) reads column 3, row 0. (4, 4) is the first
    // transparent column, (5, 2) shows that alpha 1 already counts, and (7, 0) that black does.
    // The last four points lie outside the 8 x 8 area, one past each side.
    const Case cases[] = {{{1, 1}, true}, {{3, 7}, true},   {{6, 6}, false}, {{4, 4}, false}, {{5, 2}, true},
                          {{7, 0}, true}, {{-1, 3}, false}, {{9, 3}, false}, {{2, 9}, false}, {{2, -1}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(HitDetectHelper::hitTest(sprite, c.p), c.hit) << c.p.x << "," << c.p.y;
        EXPECT_EQ(sprite->covers(c.p), c.hit) << "cross-check " << c.p.x << "," << c.p.y;
    }
}

TEST_F(HitTest, HiddenOrFullyFadedSpritesAreNeverHit) {
    sprite->set_visible(false);
    EXPECT_FALSE(HitDetectHelper::hitTest(sprite, {1, 1}));
    // Visible again first, so that the next refusal can only come from the opacity.
    sprite->set_visible(true);
    sprite->set_opacity(0);
    EXPECT_FALSE(HitDetectHelper::hitTest(sprite, {1, 1}));
    sprite->set_opacity(255);
    EXPECT_TRUE(HitDetectHelper::hitTest(sprite, {1, 1}));
}

TEST_F(HitTest, LeavesTheSpriteAsItWas) {
    sprite->set_rotation(33);
    sprite->set_skew(5, -7);
    sprite->set_anchor({0.25f, 0.75f});
    const Rect box = sprite->bounds();
    // The answer is ignored here; only what the call leaves changed matters.
    HitDetectHelper::hitTest(sprite, {1, 1});
    EXPECT_EQ(sprite->position(), (Vec2{40, 50}));
    EXPECT_EQ(sprite->anchor(), (Vec2{0.25f, 0.75f}));
    EXPECT_FLOAT_EQ(sprite->rotation(), 33);
    EXPECT_FLOAT_EQ(sprite->skew_x(), 5);
    EXPECT_FLOAT_EQ(sprite->skew_y(), -7);
    EXPECT_EQ(sprite->bounds(), box);
    // Turned or not, the test looks at the picture itself.
    EXPECT_TRUE(HitDetectHelper::hitTest(sprite, {1, 6}));
    EXPECT_FALSE(HitDetectHelper::hitTest(sprite, {6, 1}));
}

TEST_F(HitTest, AScaledSpriteIsReadAtPointOverScale) {
    // Read without dividing by the scale, (7, 7) would fall on a transparent texel, so the first
    // check would fail.
    sprite->set_scale(2);
    EXPECT_TRUE(HitDetectHelper::hitTest(sprite, {7, 7}));   // content (3.5, 3.5)
    EXPECT_FALSE(HitDetectHelper::hitTest(sprite, {9, 9}));  // content (4.5, 4.5)
}

TEST_F(HitTest, PixelReadsOutsideTheFourBytesAreSafe) {
    // This hit test is what fills the shared reader; byte 0 is then the red of a left-half texel.
    HitDetectHelper::hitTest(sprite, {1, 1});
    HitDetectHelperNode* reader = HitDetectHelper::_helperNode;
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->getPixelRead());
    EXPECT_EQ(reader->getPixelValue(0), 255);
    const std::size_t before = h.logs().size();
    EXPECT_EQ(reader->getPixelValue(4), 0);
    EXPECT_EQ(reader->getPixelValue(1000), 0);
    EXPECT_EQ(reader->getPixelValue(-1), 0);
    int out_of_bounds = 0;
    // Each match adds 1, so the three bad indices must log exactly one line apiece.
    for (std::size_t i = before; i < h.logs().size(); ++i) out_of_bounds += h.logs()[i].text == "Out of bounds.";
    EXPECT_EQ(out_of_bounds, 3);

    // A reader that never read says so and gives 0.
    HitDetectHelperNode* fresh = HitDetectHelperNode::create({0, 0});
    const std::size_t mark = h.logs().size();
    // Index 3 is within the four bytes, so the 0 here comes from the missing read and not from the
    // range check.
    EXPECT_EQ(fresh->getPixelValue(3), 0);
    ASSERT_GT(h.logs().size(), mark);
    EXPECT_EQ(h.logs().back().text, "Pixel not read yet.");
}

}  // namespace
