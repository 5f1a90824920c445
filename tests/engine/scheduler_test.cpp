// Timers: one-shots, repeats, rescheduling, ordering within a tick, pausing with the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "action/actions.h"
#include "input/touch.h"
#include "scene/director.h"
#include "scene/node.h"
#include "scene/scene.h"
#include "scene/scheduler.h"
#include "engine_fixtures.h"
#include "testing/harness.h"

namespace {
using namespace stage;

constexpr double kDt = 1.0 / 60;

// A running scene with one layer; times are read from the scene's clock.
struct World : test::SceneWorld {
    World() : SceneWorld({.first_tick = false}) {}
    double now() const { return scene->clock(); }
    // The first tick whose clock reaches t (the due rule: clock >= t - 1e-6).
    static double tick_at(double t) { return std::ceil((t - 1e-6) / kDt) * kDt; }
};

TEST(Scheduler, RescheduledOneShotWaitsAgainFromTheNewCall) {
    struct Case {
        double first, again_at, delay;
    };
    // One-shot of `first` scheduled at 0, scheduled again (same key) at `again_at` with `delay`.
    const Case cases[] = {{1.0, 0.5, 0.2}, {1.0, 0.5, 1.0}, {0.3, 0.5, 0.2}, {1.0, 0.5, 0.0}};
    for (const Case& c : cases) {
        World w;
        std::vector<std::pair<std::string, double>> calls;
        w.layer->after("Fire", c.first, [&] { calls.emplace_back("first", w.now()); });
        w.h.advance(c.again_at);
        w.layer->after("Fire", c.delay, [&] { calls.emplace_back("again", w.now()); });
        w.h.advance(3);
        std::vector<std::pair<std::string, double>> want;
        if (c.first < c.again_at - 1e-9) want.emplace_back("first", World::tick_at(c.first));
        // Scheduled between ticks at `again_at`: the wait starts there, and the phase runs next tick at the soonest.
        want.emplace_back("again", std::max(World::tick_at(c.again_at + c.delay), c.again_at + kDt));
        ASSERT_EQ(calls.size(), want.size()) << c.first << " " << c.delay;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(calls[i].first, want[i].first);
            EXPECT_NEAR(calls[i].second, want[i].second, 1e-9) << c.first << " " << c.delay;
        }
    }
}

TEST(Scheduler, CancelBeforeAndAfterFiring) {
    World w;
    int a = 0, b = 0;
    w.layer->after("A", 0.2, [&] { ++a; });
    w.layer->after("B", 0.2, [&] { ++b; });
    w.h.advance(0.1);
    w.layer->cancel("A");
    EXPECT_FALSE(w.layer->timer_pending("A"));
    EXPECT_TRUE(w.layer->timer_pending("B"));
    w.h.advance(0.2);
    w.layer->cancel("B");        // already fired: nothing to do
    w.layer->cancel("Unknown");  // never scheduled
    w.h.advance(0.5);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(Scheduler, RepeatsMakeRepeatsPlusOneCallsOnTheScheduleGrid) {
    struct Case {
        double interval;
        uint32_t repeats;
        double delay;
        int calls;
    };
    const Case cases[] = {{1.1, 3, 1.1, 4}, {0.4, 7, 0.2, 8}, {0.5, 0, 0.25, 1}};
    for (const Case& c : cases) {
        World w;
        std::vector<double> at;
        w.layer->every("Tick", c.interval, c.repeats, c.delay, [&] { at.push_back(w.now()); });
        w.h.advance(10);
        ASSERT_EQ(int(at.size()), c.calls) << c.interval;
        for (int i = 0; i < c.calls; ++i)
            EXPECT_NEAR(at[i], World::tick_at(c.delay + i * c.interval), 1e-9) << c.interval << " call " << i;
        EXPECT_FALSE(w.layer->timer_pending("Tick"));
    }
}

TEST(Scheduler, CallsDueInOneTickFireInDueThenScheduleOrder) {
    World w;
    std::vector<std::string> order;
    // All due within the first tick (clock 1/60); binary fractions make the ties exact.
    const double step = 1.0 / 128;
    w.layer->every("Fast", step, 2, 0, [&] { order.push_back("fast@" + std::to_string(order.size())); });
    w.layer->after("Late", 0.016, [&] { order.push_back("late"); });
    w.layer->after("TieA", step, [&] { order.push_back("tieA"); });
    w.layer->after("TieB", step, [&] { order.push_back("tieB"); });
    w.h.step();
    // Fast at 0, 1/128 and 2/128; the ties at 1/128 after the earlier-scheduled Fast; Late last.
    EXPECT_EQ(order, (std::vector<std::string>{"fast@0", "fast@1", "tieA", "tieB", "fast@4", "late"}));
}

TEST(Scheduler, IntervalZeroMeansOncePerTick) {
    World w;
    int n = 0;
    w.layer->every("Each", 0, forever, 0, [&] { ++n; });
    w.h.step(5);
    EXPECT_EQ(n, 5);
    w.layer->cancel("Each");
    w.h.step(5);
    EXPECT_EQ(n, 5);
}

TEST(Scheduler, CallbackMayRescheduleItsOwnKeyButNothingNewFiresInTheSamePhase) {
    World w;
    std::vector<double> own, spawned;
    std::function<void()> again = [&] {
        own.push_back(w.now());
        if (own.size() < 3) w.layer->after("Self", 0, again);
    };
    w.layer->after("Self", 0.1, again);
    w.layer->after("Spawner", 0.2, [&] { w.layer->after("Child", 0, [&] { spawned.push_back(w.now()); }); });
    w.h.advance(1);
    ASSERT_EQ(own.size(), 3u);
    EXPECT_NEAR(own[0], World::tick_at(0.1), 1e-9);
    EXPECT_NEAR(own[1], own[0] + kDt, 1e-9);
    EXPECT_NEAR(own[2], own[1] + kDt, 1e-9);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_NEAR(spawned[0], World::tick_at(0.2) + kDt, 1e-9);
}

TEST(Scheduler, SameKeyReplacesARepeatingTimer) {
    World w;
    int old_calls = 0, new_calls = 0;
    w.layer->every("K", 0.1, forever, 0.1, [&] { ++old_calls; });
    w.h.advance(0.25);
    w.layer->after("K", 0.5, [&] { ++new_calls; });
    w.h.advance(2);
    EXPECT_EQ(old_calls, 2);
    EXPECT_EQ(new_calls, 1);
    // Different keys are different timers.
    int a = 0;
    w.layer->after("Done:1", 0.1, [&] { a += 1; });
    w.layer->after("Done:2", 0.1, [&] { a += 10; });
    w.h.advance(0.2);
    EXPECT_EQ(a, 11);
}

TEST(Scheduler, PerFrameUpdateStartsTheTickAfterItIsAdded) {
    World w;
    std::vector<float> dts;
    w.layer->after("Install", 2 * kDt, [&] { w.layer->on_frame([&](float dt) { dts.push_back(dt); }); });
    w.h.step(2);
    EXPECT_TRUE(dts.empty());
    w.h.step(3);
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_FLOAT_EQ(dts[0], float(kDt));
    w.layer->stop_frame();
    w.h.step(2);
    EXPECT_EQ(dts.size(), 3u);
    EXPECT_EQ(scheduler().frame_count(), 0u);
}

TEST(Scheduler, SetUpTimersCountFromTheSceneClockWhenItGoesLive) {
    test::Harness h;
    director().set_design_size(1024, 768);
    auto* first = Scene::create();
    director().run(first);
    h.advance(1);
    // Built inside the running scene's time, before it is shown.
    Ref<Scene> next = Scene::create();  // kept: the pool would free it before it is shown
    auto* layer = Layer::create();
    double fired = -1;
    layer->after("Start", 0.1, [&] { fired = next->clock(); });
    next->add_child(layer);
    h.advance(0.5);
    EXPECT_LT(fired, 0);
    director().replace(next.get());
    h.step();
    EXPECT_EQ(director().running_scene(), next.get());
    EXPECT_EQ(next->clock(), 0);
    h.advance(0.2);
    EXPECT_NEAR(fired, World::tick_at(0.1), 1e-9);
}

TEST(Scheduler, OneShotPausesWhileItsSceneIsCovered) {
    World w;
    double fired = -1;
    w.h.advance(0.5);
    w.layer->after("Soon", 0.05, [&] { fired = w.h.time(); });
    director().push(Scene::create());
    w.h.step();
    EXPECT_FALSE(w.scene->ticking());
    w.h.advance(1);
    EXPECT_LT(fired, 0);
    const double popped_at = w.h.time();
    director().pop();
    w.h.step();  // the pop is applied; the covered scene resumes in the next tick
    EXPECT_LT(fired, 0);
    w.h.advance(0.2);
    // 1/60 of it ran in the push tick, before the push was applied.
    EXPECT_NEAR(fired, popped_at + kDt + World::tick_at(0.05 - kDt), 1e-9);
}

TEST(Scheduler, TimerAndDelayActionOfOneLengthEndInOneTickActionFirst) {
    World w;
    std::vector<std::pair<std::string, double>> order;
    w.layer->run(act::sequence({act::wait(0.4), act::call([&] { order.emplace_back("action", w.now()); })}));
    w.layer->after("Timer", 0.4, [&] { order.emplace_back("timer", w.now()); });
    w.h.advance(1);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].first, "action");
    EXPECT_EQ(order[1].first, "timer");
    EXPECT_DOUBLE_EQ(order[0].second, order[1].second);
}

TEST(Scheduler, NodeBuiltOffSceneInAnyPhaseEndsItsTimerAndActionInOneTick) {
    // A node gets a delay action and a timer of one length before it is added to the running layer;
    // where in the tick that happens must not split them apart.
    enum class Where { between_ticks, input, action_call, timer };
    for (Where where : {Where::between_ticks, Where::input, Where::action_call, Where::timer}) {
        World w;
        w.h.advance(0.5);
        std::vector<std::pair<std::string, double>> order;
        double built_at = -1;
        auto build = [&] {
            built_at = w.now();
            auto* n = Node::create();
            n->run(act::sequence({act::wait(0.4), act::call([&] { order.emplace_back("action", w.now()); })}));
            n->after("Timer", 0.4, [&] { order.emplace_back("timer", w.now()); });
            w.layer->add_child(n);
        };
        switch (where) {
            case Where::between_ticks: build(); break;
            case Where::input: {
                auto* l = TouchListener::create();
                l->on_began = [&](Touch*) {
                    build();
                    return true;
                };
                w.layer->add_listener(l);
                w.h.tap({10, 10});
                break;
            }
            case Where::action_call: w.layer->run(act::sequence({act::wait(kDt), act::call(build)})); break;
            case Where::timer: w.layer->after("Build", 0, build); break;
        }
        w.h.advance(1);
        ASSERT_EQ(order.size(), 2u) << int(where);
        EXPECT_EQ(order[0].first, "action") << int(where);
        EXPECT_EQ(order[1].first, "timer") << int(where);
        EXPECT_DOUBLE_EQ(order[0].second, order[1].second) << int(where);
        EXPECT_NEAR(order[1].second - built_at, World::tick_at(0.4), 1e-9) << int(where);
    }
}

TEST(Scheduler, TimersDieWithTheirNodeAndKeepRunningWhenHidden) {
    World w;
    int hidden_calls = 0, gone_calls = 0;
    auto* hidden = Node::create();
    hidden->set_visible(false);
    w.layer->add_child(hidden);
    hidden->after("Still", 0.1, [&] { ++hidden_calls; });
    auto* gone = Node::create();
    w.layer->add_child(gone);
    gone->every("Never", 0.1, forever, 0.1, [&] { ++gone_calls; });
    gone->remove_from_parent();
    w.h.advance(0.5);
    EXPECT_EQ(hidden_calls, 1);
    EXPECT_EQ(gone_calls, 0);
    // A callback removing its own node is safe.
    auto* self = Node::create();
    w.layer->add_child(self);
    int self_calls = 0;
    self->every("Self", 0.1, forever, 0, [&, self] {
        ++self_calls;
        self->remove_from_parent();
    });
    w.h.advance(0.5);
    EXPECT_EQ(self_calls, 1);
}

}  // namespace
