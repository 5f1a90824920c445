// One scene with a skeleton, a particle ring, a menu and a label, drawn headless: all four show.
#include <gtest/gtest.h>

#include "particle/particle_system.h"
#include "render/image.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "skeleton/skeleton.h"
#include "testing/harness.h"
#include "ui/label.h"
#include "ui/menu.h"

namespace {
using namespace stage;

class MediaApp : public App {
public:
    bool on_launched() override {
        director().set_design_size(1024, 768);
        auto* scene = Scene::create();
        auto* layer = Layer::create();
        scene->add_child(layer);

        skeleton = SkeletonNode::create(skeleton_cache().get("Title.json", "Title.atlas", 1));
        skeleton->set_position({300, 0});
        skeleton->set_clip(0, "Idle", true);
        layer->add_child(skeleton);

        ring = ParticleSystem::create("Ring_Hint.plist");
        ring->set_position({750, 560});
        layer->add_child(ring);

        item = MenuItem::create("Play-button.png", "Play-button.png", [](MenuItem*) {});
        item->set_position({-350, -250});  // relative to the window centre
        layer->add_child(Menu::create({item}));

        label = Label::create("Hello twins", STAGE_SYSTEM_FONT, 48);
        label->set_position({750, 150});
        layer->add_child(label);

        director().run(scene);
        return true;
    }
    SkeletonNode* skeleton = nullptr;
    ParticleSystem* ring = nullptr;
    MenuItem* item = nullptr;
    Label* label = nullptr;
};

int ring_particles(MediaApp* app) { return app->ring->particle_count(); }

// Pixels inside a world rectangle that are not the black clear colour.
int lit_pixels(const Image& img, Rect r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x) {
            Rgba8 p = img.pixel(x, y);
            if (p.r + p.g + p.b > 60) ++n;
        }
    return n;
}

TEST(MediaScene, SkeletonBurstMenuAndLabelAllShowInAScreenshot) {
    test::Options o;
    o.assets = STAGE_TEST_ASSETS;
    MediaApp* app = nullptr;
    o.make_app = [&app] { return app = new MediaApp; };
    test::Harness h(o);
    h.advance(0.5);

    Image shot = h.screenshot();
    ASSERT_EQ(shot.w, 1024);
    ASSERT_EQ(shot.h, 768);
    shot.save_png("media_scene.png");  // left beside the test binary for a look

    // Skeleton: its first slot box stands about 650 above the origin.
    EXPECT_GT(lit_pixels(shot, {300 - 12 - 60, 650 - 40, 120, 80}), 1000);
    // Ring: particles around the emitter.
    EXPECT_GT(ring_particles(app), 0);
    EXPECT_GT(lit_pixels(shot, {750 - 120, 560 - 120, 240, 240}), 20);
    // Menu item: a green circle at the window centre plus its offset (its disc, beside the look in the middle).
    Rgba8 c = shot.pixel(512 - 350 - 85, 384 - 250);
    EXPECT_GT(c.g, c.r);
    EXPECT_GT(c.g, 150);
    // Label: white text inside its box.
    Rect lb = app->label->bounds();
    EXPECT_GT(lb.w, 100);
    EXPECT_GT(lit_pixels(shot, lb), 200);
}

}  // namespace
