// The headless harness: an app launched, tapped and drawn; relaunch; clean tear-down; time; scripted randomness.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "action/actions.h"
#include "action/manager.h"
#include "core/log.h"
#include "core/random.h"
#include "input/touch.h"
#include "platform/app.h"
#include "platform/host.h"
#include "platform/store.h"
#include "render/image.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/scheduler.h"
#include "scene/sprite.h"
#include "engine_fixtures.h"
#include "testing/harness.h"

namespace {
using namespace stage;

// Built on the first call and reused after that, so every test using tap_options() loads the same
// solid red 100 x 60 picture. The hit points and pixel checks below depend on that size.
const std::string& picture_dir() {
    static const std::string dir = test::picture_dir("harness_test", {{"red.png", 100, 60, {255, 0, 0, 255}}});
    return dir;
}

// Kept outside TapApp because a relaunch makes a new app object. The counts outlive the tests too,
// so a test that checks one resets it before building its harness.
int g_launches = 0;
std::vector<std::string> g_hooks;

// One red sprite that slides right when tapped, and remembers the tap in the store.
class TapApp : public App {
public:
    bool on_launched() override {
        ++g_launches;
        director().set_design_size(1024, 768);
        auto* scene = Scene::create();
        auto* layer = Layer::create();
        scene->add_child(layer);
        sprite = Sprite::create("red.png");
        sprite->set_position({300, 200});
        layer->add_child(sprite);
        auto* l = TouchListener::create();
        l->on_began = [this](Touch* t) {
            // bounds() is in the parent's space, hence the conversion through the parent. Centred
            // on (300, 200), the picture covers x 250 to 350 and y 170 to 230: a tap at (330, 220)
            // hits, one at (100, 100) is declined.
            if (!sprite->bounds().contains(sprite->parent()->to_local(t->location()))) return false;
            sprite->run(act::move_by(0.5, {200, 0}));
            store().set_int("taps", store().get_int("taps") + 1);
            // Without the flush the count would not reach the stored file or survive a relaunch,
            // and both are checked below.
            store().flush();
            return true;
        };
        sprite->add_listener(l);
        director().run(scene);
        return true;
    }
    void on_background() override {
        g_hooks.push_back("background");
        director().stop_animation();
    }
    void on_foreground() override {
        g_hooks.push_back("foreground");
        director().start_animation();
    }
    // Set in on_launched. Every launch has its own sprite, so tests fetch the app again after
    // relaunch().
    Sprite* sprite = nullptr;
};

test::Options tap_options() {
    test::Options o;
    o.assets = picture_dir();
    o.make_app = [] { return new TapApp(); };
    return o;
}

TEST(Harness, TapAnAppSpriteAdvanceAndSeeItMovedOnScreen) {
    g_launches = 0;
    test::Harness h(tap_options());
    ASSERT_EQ(g_launches, 1);
    auto* app = dynamic_cast<TapApp*>(h.app());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(App::instance(), app);
    EXPECT_EQ(app->sprite->content_size(), Size(100, 60));
    EXPECT_NE(h.layer<Layer>(), nullptr);

    h.tap({100, 100});  // misses
    EXPECT_FALSE(app->sprite->is_busy());
    h.tap({330, 220});
    EXPECT_TRUE(app->sprite->is_busy());
    // Exactly the length of the move, so the sprite has travelled its full 200 from x = 300.
    h.advance(0.5);
    EXPECT_EQ(app->sprite->position(), Vec2(500, 200));
    EXPECT_EQ(h.stored_file()["int"]["taps"], 1);

    const Image shot = h.screenshot();
    ASSERT_EQ(shot.w, 1024);
    ASSERT_EQ(shot.h, 768);
    EXPECT_EQ(shot.pixel(500, 200), (Rgba8{255, 0, 0, 255}));
    // The moved picture's corner is at (500 - 50, 200 - 30) = (450, 170); two pixels inward keeps
    // the sample off the edge.
    EXPECT_EQ(shot.pixel(450 + 2, 170 + 2), (Rgba8{255, 0, 0, 255}));  // inside the bottom-left corner
    EXPECT_EQ(shot.pixel(300, 200).r, 0);                                // where it was
    // The top edge is at y = 230, so 240 is just clear of the picture.
    EXPECT_EQ(shot.pixel(500, 240).r, 0);                                // above it (y up)
}

TEST(Harness, RelaunchKeepsOnlyWhatWasFlushedAndStartsTheAppAfresh) {
    g_launches = 0;
    test::Harness h(tap_options());
    h.tap({300, 200});
    // Written after the tap's own flush, so nothing in TapApp saves it before the relaunch.
    store().set_int("unflushed", 7);
    h.advance(1);
    const double before = h.time();
    EXPECT_GT(before, 1);
    h.relaunch();
    EXPECT_EQ(g_launches, 2);
    EXPECT_EQ(h.time(), 0);
    EXPECT_EQ(h.store().get_int("taps"), 1);
    EXPECT_FALSE(h.store().has("unflushed"));
    auto* app = dynamic_cast<TapApp*>(h.app());
    ASSERT_NE(app, nullptr);
    // The second above outlasted the half-second move, so the old sprite stood at x = 500; 300 can
    // only come from a new launch.
    EXPECT_EQ(app->sprite->position(), Vec2(300, 200));
    EXPECT_EQ(director().scene_count(), 1u);
}

TEST(Harness, RelaunchInAnotherWindowStartsAtThatSizeWithTheSameStore) {
    g_launches = 0;
    test::Harness h(tap_options());
    h.tap({300, 200});
    h.relaunch({768, 1024});
    EXPECT_EQ(g_launches, 2);
    EXPECT_EQ(director().frame_size(), (Size{768, 1024}));
    EXPECT_EQ(h.options().window.w, 768);
    EXPECT_EQ(h.store().get_int("taps"), 1);
    // With no size given, the relaunch keeps the window set by the previous one.
    h.relaunch();
    EXPECT_EQ(director().frame_size(), (Size{768, 1024}));
}

TEST(Harness, BackgroundAndForegroundCallTheAppHooks) {
    g_hooks.clear();
    test::Harness h(tap_options());
    // The director stops and restarts only because TapApp's hooks tell it to, so the checks here
    // cover the hooks' effect as well as their order.
    h.background();
    EXPECT_TRUE(director().animation_stopped());
    h.foreground();
    EXPECT_FALSE(director().animation_stopped());
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"background", "foreground"}));
}

TEST(Harness, EachHarnessStartsFromACleanEngine) {
    std::string first_dir;
    {
        test::Harness h(tap_options());
        first_dir = h.writable_dir();
        auto* app = dynamic_cast<TapApp*>(h.app());
        // The ten-second timer and action, the frame callback, the second scene and the held
        // finger are all still live when the block ends, so tear-down has something of each kind
        // to clear.
        app->sprite->after("Later", 10, [] {});
        app->sprite->on_frame([](float) {});
        app->sprite->run(act::wait(10));
        director().push(Scene::create());
        h.touch_down({1, 1});
        h.random().push({1, 2, 3});
        h.host().call("cls", "method", "()V");
        store().set_int("k", 1);
        store().flush();
        log::warn("test", "something to capture");
        EXPECT_TRUE(h.logged("something to capture"));
        h.step();
    }
    EXPECT_FALSE(std::filesystem::exists(first_dir));
    EXPECT_EQ(App::instance(), nullptr);
    EXPECT_EQ(director().scene_count(), 0u);
    EXPECT_EQ(scheduler().timer_count(), 0u);
    EXPECT_EQ(scheduler().frame_count(), 0u);
    EXPECT_EQ(director().input().active_touches(), 0u);

    // Built only after the first harness is destroyed, and with no app, so anything found here
    // would be left over.
    test::Harness h;
    EXPECT_NE(h.writable_dir(), first_dir);
    EXPECT_EQ(director().running_scene(), nullptr);
    EXPECT_TRUE(h.host().calls().empty());
    EXPECT_TRUE(h.random().draws().empty());
    EXPECT_FALSE(h.store().has("k"));
    EXPECT_TRUE(h.stored_file().is_null());
    EXPECT_FALSE(h.logged("something to capture"));
    EXPECT_EQ(director().win_size(), Size(1024, 768));
}

TEST(Harness, AdvanceRunsWholeTicks) {
    struct Case {
        double seconds;
        int ticks;
    };
    // 0.51 s is 30.6 ticks and runs as 31: a part tick counts as a whole one here.
    const Case cases[] = {{0, 0}, {1.0 / 60, 1}, {0.5, 30}, {0.51, 31}, {1.0, 60}, {2.4, 144}};
    for (const Case& c : cases) {
        test::Harness h;
        h.advance(c.seconds);
        EXPECT_NEAR(h.time(), c.ticks / 60.0, 1e-12) << c.seconds;
    }
}

TEST(Harness, ScriptedRandomAnswersByPurposeThenQueueThenFunctionThenSeed) {
    test::Harness h;
    auto& r = h.random();
    r.push_for("dice", {5, 6});
    r.push({7});
    EXPECT_EQ(rand32("dice"), 5u);
    EXPECT_EQ(rand32("coin"), 7u);
    // The "coin" draw in between took the 7 from the shared queue and left this purpose's queue
    // untouched.
    EXPECT_EQ(rand32("dice"), 6u);
    r.seed(42);
    const uint32_t a = rand32(), b = rand32();
    // Seeding again restarts the sequence, so the next two draws repeat a and b. The queues must
    // be empty by now, or they would answer first.
    r.seed(42);
    EXPECT_EQ(rand32(), a);
    EXPECT_EQ(rand32(), b);
    r.fn([](std::size_t index, std::string_view purpose) { return uint32_t(index * 100 + purpose.size()); });
    // Seven draws came before (three queued, four seeded), so the index is 7 and the result 7 *
    // 100 + 3 letters = 703.
    EXPECT_EQ(rand32("abc"), 703u);
    r.push_for("abc", {1});
    EXPECT_EQ(rand32("abc"), 1u);
    ASSERT_EQ(r.draws().size(), 9u);
    EXPECT_EQ(r.draws()[1].purpose, "coin");
    EXPECT_EQ(r.draws()[1].value, 7u);

    // All-zero draws keep the order; exactly n - 1 draws.
    std::vector<int> v{1, 2, 3, 4};
    // The function is still set and would answer the first "deal" draw with 9 * 100 + 4 = 904.
    // Queued values come before it, and four elements use up exactly these three, taking the total
    // from 9 to 12.
    r.push({0, 0, 0});
    stage::shuffle(v.begin(), v.end(), "deal");
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(r.draws().size(), 12u);
}

}  // namespace
