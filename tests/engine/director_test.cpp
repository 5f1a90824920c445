// Director: scene changes, fades, one change at a time, pausing, the application object and the stretch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/touch.h"
#include "platform/app.h"
#include "render/renderer.h"
#include "scene/director.h"
#include "scene/node.h"
#include "scene/scene.h"
#include "testing/harness.h"

namespace {
using namespace stage;

// The clock checks rely on one step() of the harness moving time by exactly this much.
constexpr double kDt = 1.0 / 60;

// Counts the destruction of scenes.
class TestScene : public Scene {
public:
    // The scene comes back autoreleased, so the caller owns nothing. It lives on only if something
    // such as the director retains it before the pool is drained.
    static TestScene* make(std::string name, std::vector<std::string>* gone) {
        auto* s = new TestScene(std::move(name), gone);
        s->autorelease();
        return s;
    }
    ~TestScene() override {
        // The names are appended in the order of destruction, so a test can check which scene died
        // first as well as how many did.
        if (gone_) gone_->push_back(name_);
    }
    // A layer whose listener counts touches; touches it claims.
    int touches = 0;
    Layer* layer = nullptr;

private:
    TestScene(std::string name, std::vector<std::string>* gone) : name_(std::move(name)), gone_(gone) {
        layer = Layer::create();
        add_child(layer);
        auto* l = TouchListener::create();
        // The handler returns true to claim each touch it is offered, so a count of zero means
        // that no touch got this far.
        l->on_began = [this](Touch*) {
            ++touches;
            return true;
        };
        layer->add_listener(l);
        auto* k = KeyListener::create();
        // Keys share the counter with touches, so one check of touches == 0 proves that neither
        // kind of input arrived.
        k->on_pressed = [this](int) { ++touches; };
        layer->add_key_listener(k);
    }
    std::string name_;
    std::vector<std::string>* gone_;
};

// Records which scenes draw and the fade overlay's colour.
class Recorder : public Renderer {
public:
    // Each non-empty batch adds one entry, the colour of its first vertex. That is enough here
    // because a marker or overlay quad has a single colour.
    void draw_triangles(Texture*, const Vertex* v, int n, const int*, int, Blend) override {
        if (n > 0) colors.push_back(v[0].color);
    }
    void push_clip(const Rect&) override {}
    void pop_clip() override {}
    std::vector<Rgba8> colors;
};

// Node drawing one marker so the recorder sees which scene was drawn.
class Marker : public Node {
public:
    static Marker* make(uint8_t id) {
        auto* m = new Marker(id);
        m->autorelease();
        return m;
    }
    void draw(Renderer& r, const Affine& world) override {
        // Alpha 1 with green 0 is the signature draw_frame() looks for. The red channel carries
        // the id, so a marker can't be mistaken for the green overlay of the fade test.
        r.draw_quad(nullptr, world, {1, 1}, {0, 0, 1, 1}, Rgba8{id_, 0, 0, 1});
    }

private:
    explicit Marker(uint8_t id) : id_(id) {}
    uint8_t id_;
};

// The defaults stand for "nothing seen": a frame without a marker keeps -1, and one without an
// overlay keeps alpha 0.
struct Frame {
    int scene_marker = -1;  // 1 = outgoing, 2 = incoming
    int overlay_alpha = 0;
};

// This draws outside a tick, so looking at a frame does not move any clock. The overlay is
// recognised by green 200, which means a fade must use that green to be seen here.
Frame draw_frame() {
    Recorder r;
    director().draw(r);
    Frame f;
    for (const Rgba8& c : r.colors) {
        if (c.a == 1 && c.g == 0) f.scene_marker = c.r;
        if (c.g == 200) f.overlay_alpha = c.a;
    }
    return f;
}

struct World {
    // Scenes still alive at the end write their names here while the harness is torn down. Members
    // are destroyed in reverse order, so gone must stay declared before h.
    std::vector<std::string> gone;
    test::Harness h;
    TestScene* first = nullptr;
    World() {
        director().set_design_size(1024, 768);
        first = TestScene::make("first", &gone);
        director().run(first);
        // After this step the first scene is running. Tests depend on that, for instance when they
        // expect a node added to its layer to enter at once.
        h.step();
    }
};

// The overlay's alpha rises to 255 at the middle of the fade and falls again, and the drawn scene
// changes at that peak. At tick 15, p is 0.25 and alpha is 2 * 0.25 * 255 = 127.5; at tick 59 it
// is 2 * (1/60) * 255 = 8.5. The tolerance of 1 absorbs the rounding.
TEST(Director, FadeTimelineBothScenesTickInputDroppedOutgoingReleasedAtTheEnd) {
    World w;
    w.first->layer->add_child(Marker::make(1));
    auto* next = TestScene::make("next", &w.gone);
    next->layer->add_child(Marker::make(2));
    const double first_clock = w.first->clock();

    director().replace(next, Fade{1.0, Rgb{0, 200, 0}});
    // A request only becomes pending here. The scenes are not touched until the next tick, so code
    // that asks for a change can finish running in the old scene.
    EXPECT_TRUE(director().change_pending());
    EXPECT_FALSE(director().in_transition());
    w.h.step();  // applied: the fade starts
    EXPECT_TRUE(director().in_transition());
    EXPECT_EQ(director().running_scene(), next);
    EXPECT_EQ(draw_frame().scene_marker, 1);

    struct Probe {
        int ticks;  // ticks since the fade started
        int marker;
        int alpha;
    };
    // p = ticks / 60.
    const Probe probes[] = {{15, 1, 128}, {29, 1, 246}, {30, 2, 255}, {45, 2, 128}, {59, 2, 9}};
    int done = 0;
    for (const Probe& p : probes) {
        // These fingers are never lifted, so by the end of the loop five of them are still down.
        // The check after the fade needs them.
        w.h.touch_down({500, 400});
        w.h.key(6);
        // The probes hold ticks counted from the start of the fade, so each round steps only the
        // difference from the last one, such as 29 - 15 = 14.
        w.h.step(p.ticks - done);
        done = p.ticks;
        const Frame f = draw_frame();
        EXPECT_EQ(f.scene_marker, p.marker) << p.ticks;
        EXPECT_NEAR(f.overlay_alpha, p.alpha, 1) << p.ticks;
        EXPECT_NEAR(director().transition_progress(), p.ticks / 60.0, 1e-9);
    }
    // Both scenes kept their clocks running; nobody heard the touches or keys.
    // The outgoing scene also ticked in the tick that started the fade.
    EXPECT_NEAR(w.first->clock(), first_clock + 60 * kDt, 1e-9);
    // The incoming scene has 59 ticks, one fewer than the outgoing one, because the change is
    // applied after the scenes have ticked.
    EXPECT_NEAR(next->clock(), 59 * kDt, 1e-9);
    EXPECT_EQ(w.first->touches, 0);
    EXPECT_EQ(next->touches, 0);
    EXPECT_TRUE(w.gone.empty());

    // This is tick 60 of the one-second fade. It ends the transition and lets go of the outgoing
    // scene, which was kept alive until now.
    w.h.step();
    EXPECT_FALSE(director().in_transition());
    EXPECT_FALSE(director().change_pending());
    EXPECT_EQ(w.gone, std::vector<std::string>{"first"});
    EXPECT_EQ(draw_frame().overlay_alpha, 0);
    // Fingers that went down during the fade stay ignored until they lift; new ones are heard.
    w.h.step();
    EXPECT_EQ(next->touches, 0);
    w.h.tap({500, 400});
    EXPECT_EQ(next->touches, 1);
}

// Scene b loses every request, so nothing retains it and it dies with the autorelease pool. It
// comes after "first" in the list, which goes when the change to a is applied.
TEST(Director, FirstRequestOfATickWinsAndLaterOnesAreIgnored) {
    World w;
    auto* a = TestScene::make("a", &w.gone);
    auto* b = TestScene::make("b", &w.gone);
    director().replace(a);
    director().replace(b);
    director().push(b);
    director().pop();
    EXPECT_TRUE(w.h.logged("ignored"));
    w.h.step();
    EXPECT_EQ(director().running_scene(), a);
    EXPECT_EQ(director().scene_count(), 1u);
    EXPECT_EQ(w.gone, (std::vector<std::string>{"first", "b"}));

    // During a fade, requests are ignored too.
    auto* c = TestScene::make("c", &w.gone);
    auto* d = TestScene::make("d", &w.gone);
    director().replace(c, Fade{0.5, kBlack});
    w.h.step();
    // The fade to c is already running here, not merely pending, so this covers the second reason
    // for refusing a request.
    director().replace(d);
    w.h.settle();
    EXPECT_EQ(director().running_scene(), c);
}

// The order inside a tick is: advance the running scene, apply the change, draw. The new scene is
// therefore visible at clock 0 before any of its callbacks has run.
TEST(Director, ReplaceAtOnceDrawsTheNewSceneThisTickAndTicksItNext) {
    World w;
    auto* next = TestScene::make("next", &w.gone);
    next->layer->add_child(Marker::make(2));
    double seen = -1;
    next->layer->on_frame([&](float) { seen = next->clock(); });
    director().replace(next);
    Recorder r;
    // Calling tick() directly, with a recorder, captures the drawing done by the very tick that
    // applies the change.
    director().tick(kDt, &r);
    bool drawn = false;
    for (auto& c : r.colors) drawn |= c.r == 2 && c.a == 1;
    EXPECT_TRUE(drawn);
    EXPECT_EQ(next->clock(), 0);
    // The value is still the -1 set above, which proves the frame callback did not run. A callback
    // at clock 0 would have stored 0.
    EXPECT_LT(seen, 0);
    w.h.step();
    EXPECT_NEAR(seen, kDt, 1e-12);
}

TEST(Director, PushPausesTheCoveredSceneAndPopResumesIt) {
    World w;
    w.h.advance(0.5);
    const double before = w.first->clock();
    auto* top = TestScene::make("top", &w.gone);
    director().push(top);
    w.h.step();
    const double at_push = w.first->clock();
    // The covered scene still gets the tick that applies the push, hence one kDt more than before.
    // From then on its clock stands still.
    EXPECT_NEAR(at_push, before + kDt, 1e-12);
    EXPECT_EQ(director().scene_count(), 2u);
    w.h.advance(1);
    EXPECT_EQ(w.first->clock(), at_push);
    w.h.tap({100, 100});
    EXPECT_EQ(top->touches, 1);
    EXPECT_EQ(w.first->touches, 0);

    director().pop();
    w.h.step();
    EXPECT_EQ(w.gone, std::vector<std::string>{"top"});
    // The tick that applies the pop does not advance the uncovered scene. Its clock moves again
    // from the following tick.
    EXPECT_EQ(w.first->clock(), at_push);
    w.h.step();
    EXPECT_NEAR(w.first->clock(), at_push + kDt, 1e-12);

    // Popping the last scene is refused.
    director().pop();
    // The refusal happens at the call itself: no change becomes pending, so there is nothing for
    // the next tick to apply.
    EXPECT_FALSE(director().change_pending());
    w.h.step();
    EXPECT_EQ(director().running_scene(), w.first);
}

TEST(Director, ReplaceAllAndPopToRootReleaseCoveredScenes) {
    World w;
    auto* second = TestScene::make("second", &w.gone);
    director().push(second);
    w.h.step();
    auto* third = TestScene::make("third", &w.gone);
    director().push(third);
    w.h.step();
    director().pop_to_root();
    w.h.step();
    EXPECT_EQ(director().scene_count(), 1u);
    // Covered scenes are released from the top of the stack downwards, and the root stays.
    EXPECT_EQ(w.gone, (std::vector<std::string>{"third", "second"}));

    director().push(TestScene::make("pushed", &w.gone));
    w.h.step();
    auto* alone = TestScene::make("alone", &w.gone);
    director().replace_all(alone, Fade{0.2, kWhite});
    w.h.step();
    // The stack shrinks as soon as the fade starts, although "first" and "pushed" are destroyed
    // only when it ends. The count of 2 below is still "third" and "second".
    EXPECT_EQ(director().scene_count(), 1u);
    EXPECT_EQ(w.gone.size(), 2u);  // kept until the fade ends
    w.h.settle();
    EXPECT_EQ(director().running_scene(), alone);
    EXPECT_EQ(w.gone.size(), 4u);
}

TEST(Director, StoppedAnimationFreezesTimeAndDropsInput) {
    World w;
    int cancelled = 0, ended = 0;
    auto* l = TouchListener::create();
    l->on_began = [](Touch*) { return true; };
    l->on_ended = [&](Touch*) { ++ended; };
    l->on_cancelled = [&](Touch*) { ++cancelled; };
    // The front node claims the touch before the layer's own listener is offered it, which is why
    // the scene's counter must end at 0.
    auto* front = Node::create();
    w.first->layer->add_child(front);
    front->add_listener(l);
    int timer = 0;
    w.first->layer->after("T", 0.1, [&] { ++timer; });

    const int f = w.h.touch_down({10, 10});
    w.h.step();
    const double clock = w.first->clock();
    director().stop_animation();
    // The finger is still down when animation stops, so its touch is cancelled. The later
    // touch_up() then has no touch to end, and ended stays 0.
    EXPECT_EQ(cancelled, 1);  // at once, inside the call
    w.h.touch_up(f);
    w.h.tap({10, 10});
    w.h.advance(1);
    EXPECT_EQ(w.first->clock(), clock);
    // The timer had run for one tick of its 0.1 s before the stop. The second spent stopped does
    // not count towards it, so it fires only after the restart.
    EXPECT_EQ(timer, 0);
    director().start_animation();
    w.h.step();
    EXPECT_NEAR(w.first->clock(), clock + kDt, 1e-12);
    w.h.advance(0.2);
    EXPECT_EQ(timer, 1);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(w.first->touches, 0);
}

TEST(Director, WindowPixelsStretchOntoTheDesignSize) {
    test::Harness h({.window = {2048, 1024}});
    EXPECT_EQ(director().win_size(), Size(2048, 1024));  // before a design size
    director().set_design_size(1024, 768);
    EXPECT_EQ(director().win_size(), Size(1024, 768));
    EXPECT_EQ(director().frame_size(), Size(2048, 1024));
    struct Case {
        Vec2 px, world;
    };
    // Both axes scale on their own and y is flipped. Pixel (512, 256) gives x = 512 * 1024 / 2048
    // = 256 and y = 768 - 256 * 768 / 1024 = 576.
    const Case cases[] = {{{0, 0}, {0, 768}}, {{2048, 1024}, {1024, 0}}, {{1024, 512}, {512, 384}}, {{512, 256}, {256, 576}}};
    for (const Case& c : cases) {
        EXPECT_EQ(director().window_to_world(c.px), c.world);
        EXPECT_EQ(director().world_to_pixel(c.world), c.px);
    }
    // A finger position is a fraction of the window, so (0.25, 0.25) is the same point as pixel
    // (512, 256) above.
    EXPECT_EQ(director().finger_to_world({0.25f, 0.25f}), Vec2(256, 576));
    // View coordinates are already in design units and only y is flipped: 768 - 68 = 700.
    EXPECT_EQ(director().view_to_world({10, 68}), Vec2(10, 700));
}

// Logs enter and exit hooks.
class Hooked : public Node {
public:
    static Hooked* make(std::vector<std::string>* log) {
        auto* n = new Hooked(log);
        n->autorelease();
        return n;
    }
    void on_enter() override { log_->push_back("enter"); }
    void on_exit() override { log_->push_back("exit"); }

private:
    explicit Hooked(std::vector<std::string>* log) : log_(log) {}
    std::vector<std::string>* log_;
};

TEST(Director, EnterAndExitFollowTheRunningScene) {
    // The log is declared before the world so that it outlives the node, whose exit hook writes
    // through a raw pointer.
    std::vector<std::string> log;
    World w;
    auto* node = Hooked::make(&log);
    auto* holder = Node::create();
    holder->add_child(node);
    EXPECT_TRUE(log.empty());  // not in a running scene yet
    // Adding the holder brings its whole subtree into the running scene, so the hook of the nested
    // node fires within this call.
    w.first->layer->add_child(holder);
    EXPECT_EQ(log, std::vector<std::string>{"enter"});
    director().push(TestScene::make("top", &w.gone));
    w.h.step();
    director().pop();
    w.h.step();
    // Being covered by a push counts as an exit and being uncovered as an enter, even though the
    // node never left its parent.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit", "enter"}));
    holder->remove_from_parent();
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit", "enter", "exit"}));
}

class CountingApp : public App {
public:
    bool on_launched() override { return true; }
};

// Creating an application makes it the current instance. Its destructor may clear that pointer
// only if it still points to itself, or deleting the older one would lose the newer. No harness is
// made here, since it could bring an application of its own.
TEST(Director, NewerApplicationSurvivesDeletionOfTheOlder) {
    EXPECT_EQ(App::instance(), nullptr);
    auto* older = new CountingApp();
    EXPECT_EQ(App::instance(), older);
    auto* newer = new CountingApp();
    EXPECT_EQ(App::instance(), newer);
    delete older;
    EXPECT_EQ(App::instance(), newer);
    delete newer;
    EXPECT_EQ(App::instance(), nullptr);
}

}  // namespace
