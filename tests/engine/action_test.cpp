/*
 * Checks the action system: when steps begin and end, which hooks run, how stopping and cloning
 * behave, and what values the actions and eases produce. The fixture tests drive one live scene by
 * hand, where a tick advances the clock, steps the actions and drains the pool in that order. The
 * timeline tests go through the harness and the director instead and read back recorded effects or
 * callback order. Expected tick numbers follow from the default 60 ticks a second, so 0.1 s is 6
 * ticks. Action state is global, so the fixture resets it around each of its tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "action/actions.h"
#include "action/manager.h"
#include "scene/node.h"
#include "scene/progress_bar.h"
#include "scene/scene.h"
#include "testing/harness.h"

using namespace stage;

namespace {

// It is raised before the actions step, so a hook run by the first tick records 1 and a hook run
// inside run(), before any tick, records 0.
uint64_t g_tick = 0;  // ticks run by the fixture; custom actions stamp their hooks with it

// Start and stop ticks of a sound-style action: plays on start, stops its clip on stop.
struct HookLog {
    std::vector<uint64_t> starts, stops;
};

class ClipAction : public IntervalAction {
public:
    static ClipAction* create(float seconds, std::shared_ptr<HookLog> log) {
        return make_auto<ClipAction>(seconds, std::move(log));
    }
    ClipAction(float seconds, std::shared_ptr<HookLog> log) : IntervalAction(seconds), log_(std::move(log)) {}
    // The copy writes to the same log, so the hooks of a composite's clones can be checked
    // together with those of the original.
    ClipAction* clone() const override { return create(float(duration()), log_); }

protected:
    void on_start(Node*) override { log_->starts.push_back(g_tick); }
    void on_stop() override { log_->stops.push_back(g_tick); }

private:
    std::shared_ptr<HookLog> log_;
};

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Actions live outside the scene, so whatever an earlier test left running has to go
        // before this one starts counting.
        reset_actions();
        g_tick = 0;
        scene_ = Scene::create();
        scene_->retain();
        // No director runs this scene, so the fixture marks it as ticking itself; without that its
        // actions would not be stepped.
        scene_->set_ticking(true);
    }
    void TearDown() override {
        // Actions are dropped while the scene and its nodes still exist; the final drain then
        // frees what was only waiting in the pool.
        reset_actions();
        scene_->release();
        AutoreleasePool::drain();
    }

    // The parent keeps the returned node alive, so the pointer is good only while the node stays
    // in the tree or the caller retains it.
    Node* add_node(Node* parent = nullptr) {
        Node* n = Node::create();
        (parent ? parent : scene_)->add_child(n);
        return n;
    }

    // One tick's clock and action phases, then the pool.
    void tick(uint64_t n = 1) {
        for (uint64_t i = 0; i < n; ++i) {
            ++g_tick;
            // The clock has to move before the actions step, because they measure their progress
            // by it.
            scene_->advance_clock(dt_, 1);
            step_actions();
            // Draining each tick means that an autoreleased object which nobody holds is gone by
            // the next one, so tests that keep such an object must retain it.
            AutoreleasePool::drain();
        }
    }

    double dt_ = 1.0 / 60;
    Scene* scene_ = nullptr;
};

// --- sound-style custom action ---------------------------------------------------------------------

TEST_F(ActionTest, ClipActionTimelineAloneDelayedRepeatedAndDropped) {
    // 0.35 s is 21 ticks; the game passes it as a float, so the end relies on epsilon.
    struct Case {
        const char* what;
        std::function<Action*(std::shared_ptr<HookLog>)> make;
        int stop_all_at;  // tick, or -1
        std::vector<uint64_t> starts, stops;
        uint64_t idle_from;  // first tick after which the node is no longer busy
    };
    // One pass ends and the next begins in the same tick: starts are 0, 21, ... 420 and stops are
    // 21, 42, ... 441.
    std::vector<uint64_t> rep_starts, rep_stops;
    for (uint64_t k = 0; k < 21; ++k) {
        rep_starts.push_back(21 * k);
        rep_stops.push_back(21 * (k + 1));
    }
    const std::vector<Case> cases = {
        {"alone", [](auto log) { return ClipAction::create(0.35f, log); }, -1, {0}, {21}, 21},
        {"after a delay",
         [](auto log) {
             // The wait takes 60 ticks, so the clip starts at 60 and stops at 60 + 21 = 81.
             return act::sequence({act::wait(1), ClipAction::create(0.35f, log)});
         },
         -1,
         {60},
         {81},
         81},
        {"repeat 21", [](auto log) { return act::repeat(21, ClipAction::create(0.35f, log)); }, -1, rep_starts,
         rep_stops, 21 * 21},
        {"stop_all midway", [](auto log) { return ClipAction::create(0.35f, log); }, 10, {0}, {}, 10},
        {"stop_all in repeat",
         [](auto log) { return act::repeat(21, ClipAction::create(0.35f, log)); },
         50,
         {0, 21, 42},
         {21, 42},
         50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_actions();
        // Each case counts from 0, so the expected ticks do not depend on the cases before it.
        g_tick = 0;
        auto log = std::make_shared<HookLog>();
        Node* n = add_node();
        n->run(c.make(log));
        // Five ticks more than the longest case, which ends at 441, so that a surplus start or
        // stop would still be logged.
        for (uint64_t t = 1; t <= 21 * 21 + 5; ++t) {
            tick();
            // Stopping after tick 50 falls in the third pass, begun at 42: its start is in the
            // log, but no stop may follow. The busy check comes afterwards and so already sees the
            // node idle at 50.
            if (int(t) == c.stop_all_at) n->stop_all();
            EXPECT_EQ(n->is_busy(), t < c.idle_from) << "tick " << t;
        }
        EXPECT_EQ(log->starts, c.starts);
        EXPECT_EQ(log->stops, c.stops);
        n->remove_from_parent();
    }
}

TEST_F(ActionTest, CloneOfCompositeStartsFreshAndDeepCopies) {
    auto log = std::make_shared<HookLog>();
    Action* proto = act::sequence({act::wait(0.1), ClipAction::create(0.1f, log)});
    // The prototype itself is never run, so nothing else would hold it when the ticks drain the
    // pool.
    proto->retain();
    Node* a = add_node();
    Node* b = add_node();
    a->run(proto->clone());
    tick(3);
    b->run(proto->clone());
    tick(9);
    // The first clone starts its clip at 6 and stops it at 12. The second was run after tick 3, so
    // its clip starts at 9 and would stop at 15, past the 12 ticks run here.
    EXPECT_EQ(log->starts, (std::vector<uint64_t>{6, 9}));
    EXPECT_EQ(log->stops, (std::vector<uint64_t>{12}));
    // An object runs once only.
    Action* once = act::wait(1);
    a->run(once);
    EXPECT_EQ(a->running_actions(), 1);
    b->run(once);
    EXPECT_EQ(b->running_actions(), 1);  // its clone is still playing; the second run was refused
    proto->release();
}

// --- stopping, hooks and self-stopping -------------------------------------------------------------

TEST_F(ActionTest, DroppedActionsRunNoStopHooks) {
    struct Case {
        const char* what;
        std::function<void(Node*, Action*)> drop;
    };
    const std::vector<Case> cases = {
        {"stop_all", [](Node* n, Action*) { n->stop_all(); }},
        {"stop", [](Node* n, Action* a) { n->stop(a); }},
        {"stop_by_tag", [](Node* n, Action*) { n->stop_by_tag(7); }},
        {"removal with cleanup", [](Node* n, Action*) { n->remove_from_parent(true); }},
        {"reset", [](Node*, Action*) { reset_actions(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto log = std::make_shared<HookLog>();
        Node* n = add_node();
        // One of the cases removes the node from its parent, and the node is still queried
        // afterwards.
        n->retain();
        Action* a = act::sequence({ClipAction::create(0.2f, log), ClipAction::create(0.2f, log)});
        a->set_tag(7);
        n->run(a);
        // Each clip lasts 12 ticks, so tick 15 is 3 ticks into the second.
        tick(15);  // the first clip has ended naturally, the second is playing
        ASSERT_EQ(log->stops.size(), 1u);
        c.drop(n, a);
        EXPECT_EQ(n->running_actions(), 0);
        // The dropped clip had 9 ticks left; 30 leave ample time for a late stop to show up.
        tick(30);
        EXPECT_EQ(log->starts.size(), 2u);
        EXPECT_EQ(log->stops.size(), 1u);
        n->remove_from_parent();
        n->release();
    }
}

TEST_F(ActionTest, StopAndStopByTagRemoveOnlyOne) {
    Node* n = add_node();
    Action* a = n->run(act::wait(1));
    Action* b = act::wait(1);
    b->set_tag(3);
    n->run(b);
    Action* c = act::wait(1);
    c->set_tag(3);
    n->run(c);
    EXPECT_EQ(n->running_actions(), 3);
    // Two running actions carry tag 3, and one call takes away just one of them.
    n->stop_by_tag(3);
    EXPECT_EQ(n->running_actions(), 2);
    n->stop(a);
    EXPECT_EQ(n->running_actions(), 1);
    // Stopping something that has already gone, or a tag that nobody has, must leave the remaining
    // action alone.
    n->stop(a);  // no longer running
    n->stop_by_tag(99);
    EXPECT_EQ(n->running_actions(), 1);
}

// A call in the middle of a sequence stops, restarts or removes the very node being stepped. The
// stepping code must notice this on return from the call and leave the rest of the sequence alone,
// even when the node has a new action by then.
TEST_F(ActionTest, CallThatStopsOrRemovesItsNodeEndsTheStepAtOnce) {
    struct Case {
        const char* what;
        std::function<void(Node*)> act_on;  // run from the call
        bool use_remove_self;
    };
    const std::vector<Case> cases = {
        {"stop_all", [](Node* n) { n->stop_all(); }, false},
        {"stop_all then run anew",
         [](Node* n) {
             n->stop_all();
             n->run(act::wait(5));
         },
         false},
        {"remove from parent", [](Node* n) { n->remove_from_parent(); }, false},
        {"remove_self", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_tick = 0;
        auto log = std::make_shared<HookLog>();
        bool tail = false;
        // Stays -1 if the call never runs, which keeps a skipped call apart from a count of 0.
        int busy_in_call = -1;
        Node* holder = add_node();
        // The holder outlives the node under test, so there is still something valid to clean up
        // at the end of the case.
        Node* n = add_node(holder);
        // The node pointer is captured by value, the locals by reference; they outlive the ticks
        // in which the call can run.
        Action* stopper = c.use_remove_self ? act::remove_self() : act::call([&, n] {
            busy_in_call = n->running_actions();
            c.act_on(n);
        });
        // The clip ends together with the call's step: its hook runs, the later ones never start.
        n->run(act::sequence(
            {ClipAction::create(0.1f, log), stopper, ClipAction::create(0.1f, log), act::call([&] { tail = true; })}));
        tick(6);
        tick(10);  // the node may be gone; nothing further may touch it
        EXPECT_EQ(log->starts, (std::vector<uint64_t>{0}));
        EXPECT_EQ(log->stops, (std::vector<uint64_t>{6}));
        EXPECT_FALSE(tail);
        // The remove_self case has no call that could record the count. In the others the sequence
        // still counts as one running action while its own call executes.
        if (!c.use_remove_self) {
            EXPECT_EQ(busy_in_call, 1);
        }
        holder->remove_from_parent();
    }
}

// The call comes at tick 3, long before the clip's natural end at tick 30. The clip is a sibling
// in the same composite, so it is dropped without its stop hook, and 60 ticks would have shown a
// late one.
TEST_F(ActionTest, CallInsideTogetherStoppingItsNodeStopsSiblings) {
    auto log = std::make_shared<HookLog>();
    Node* n = add_node();
    n->run(act::together(
        {act::sequence({act::wait(0.05), act::call([n] { n->stop_all(); })}), ClipAction::create(0.5f, log)}));
    tick(60);
    EXPECT_EQ(log->starts.size(), 1u);
    EXPECT_TRUE(log->stops.empty());
    EXPECT_FALSE(n->is_busy());
}

// --- zero-time steps and counting ------------------------------------------------------------------

TEST_F(ActionTest, LeadingZeroTimeStepsApplyInsideRunEvenOffScene) {
    // No tick runs in this test, so the pool is not drained and the node needs no retain.
    Node* off = Node::create();  // not in any scene
    int calls = 0;
    off->set_visible(false);
    off->run(act::sequence({act::show(), act::place({5, 6}), act::fade_to(0, 10), act::move_by(0, {1, 1}),
                            act::call([&] { ++calls; }), act::wait(1), act::hide()}));
    EXPECT_TRUE(off->visible());
    // The steps apply in order: place sets (5, 6), then the zero-time move adds (1, 1).
    EXPECT_EQ(off->position(), Vec2(6, 7));
    EXPECT_EQ(off->opacity(), 10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(off->running_actions(), 1);  // the wait is pending

    off->run(act::sequence({act::call([&] { ++calls; }), act::scale_to(0, 3)}));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(off->scale_x(), 3);
    EXPECT_EQ(off->running_actions(), 1);  // the zero-time one is already gone
}

// The wait ends at tick 30. Nothing of the tail may show after 29 ticks, and all three zero-time
// steps must have applied after the 30th, with the node idle in that same tick.
TEST_F(ActionTest, ZeroTimeTailAppliesInTheTickThatReachesIt) {
    Node* n = add_node();
    int calls = 0;
    n->run(act::sequence({act::wait(0.5), act::place({40, 50}), act::hide(), act::call([&] { ++calls; })}));
    tick(29);
    EXPECT_TRUE(n->visible());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(n->is_busy());
    tick();
    EXPECT_FALSE(n->visible());
    EXPECT_EQ(n->position(), Vec2(40, 50));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(n->is_busy());
    // More ticks prove that the finished sequence does not fire its call again.
    tick(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, BusyCountsEveryKindUntilTheStepItEndsIn) {
    struct Case {
        const char* what;
        std::function<Action*()> make;
        bool hidden;
        int busy_ticks;  // busy after this many ticks, idle after one more; -1: never idle
    };
    // The 0.5 s cases are all built to end at tick 30, whether as one wait, the longest of two,
    // 0.2 + 0.3 in a row or 5 passes of 0.1. They are therefore still busy after 29 ticks. Cases
    // with 0 finish inside run() itself.
    const std::vector<Case> cases = {
        {"wait", [] { return act::wait(0.5); }, false, 29},
        {"wait on hidden node", [] { return act::wait(0.5); }, true, 29},
        {"together lasts its longest",
         [] {
             return act::together({act::wait(0.2), act::wait(0.5)});
         },
         false, 29},
        {"sequence",
         [] {
             return act::sequence({act::wait(0.2), act::fade_out(0.3)});
         },
         false, 29},
        {"repeat", [] { return act::repeat(5, act::wait(0.1)); }, false, 29},
        {"custom", [] { return ClipAction::create(0.5f, std::make_shared<HookLog>()); }, false, 29},
        {"instant only",
         [] {
             return act::sequence({act::show(), act::call([] {})});
         },
         false, 0},
        {"repeat 0", [] { return act::repeat(0, act::wait(1)); }, false, 0},
        {"forever", [] { return act::forever(act::wait(0.1)); }, false, -1},
        {"forever of zero-time", [] { return act::forever(act::call([] {})); }, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_actions();
        Node* n = add_node();
        n->set_visible(!c.hidden);
        n->run(c.make());
        if (c.busy_ticks == 0) {
            EXPECT_FALSE(n->is_busy());
        } else if (c.busy_ticks < 0) {
            // Ten seconds, or 100 passes of the 0.1 s wait. The endless zero-time case also has to
            // return from every tick instead of looping within one.
            tick(600);
            EXPECT_TRUE(n->is_busy());
        } else {
            tick(c.busy_ticks);
            EXPECT_TRUE(n->is_busy());
            tick();
            EXPECT_FALSE(n->is_busy());
        }
        n->remove_from_parent();
    }
}

// --- time accounting -------------------------------------------------------------------------------

TEST_F(ActionTest, ActionRunFromACallFirstStepsNextTick) {
    Node* n = add_node();
    Node* m = add_node();
    std::vector<uint64_t> ends;
    // The inner sequence starts at the clock of the tick that created it, so the 6 ticks of its
    // wait begin with the following tick.
    n->run(act::sequence({act::wait(0.1), act::call([&] {
                              m->run(act::sequence({act::wait(0.1), act::call([&] { ends.push_back(g_tick); })}));
                          })}));
    tick(20);
    // Run at tick 6's end (clock 0.1): stepped from tick 7, done at tick 12.
    EXPECT_EQ(ends, (std::vector<uint64_t>{12}));
}

TEST_F(ActionTest, OffSceneActionsCountFromWhenTheirNodeGoesLive) {
    Node* n = Node::create();
    n->retain();  // kept off-scene across pool drains
    bool fired = false;
    n->run(act::sequence({act::wait(0.1), act::call([&] { fired = true; })}));
    // These 30 ticks are five times the wait, so any time counted off-scene would make the call
    // fire early.
    tick(30);  // not in a scene: not stepped
    EXPECT_FALSE(fired);
    scene_->add_child(n);
    n->release();
    // The first tick after joining the scene counts in full: the wait of 0.1 s ends on the sixth
    // tick, not the seventh.
    tick(5);
    EXPECT_FALSE(fired);
    tick();
    EXPECT_TRUE(fired);
}

// The move covers 60 units in 60 ticks, one per tick. After the pause it must go on from 15 to 30,
// without a jump for the time spent covered.
TEST_F(ActionTest, PausedSceneHoldsItsActionsWhereTheyWere) {
    Node* n = add_node();
    n->run(act::move_by(1, {60, 0}));
    tick(15);
    EXPECT_FLOAT_EQ(n->position().x, 15);
    scene_->set_ticking(false);
    for (int i = 0; i < 30; ++i) step_actions();  // covered: the clock stands still and nothing steps
    EXPECT_FLOAT_EQ(n->position().x, 15);
    scene_->set_ticking(true);
    tick(15);
    EXPECT_FLOAT_EQ(n->position().x, 30);
}

// Runs an hour of 0.4 s passes in small, larger and single steps. 3600 / 0.4 gives 9000 complete
// passes, and the call at the head of the next makes 9001. Time lost or gained at pass boundaries
// would change that count or the scale.
TEST_F(ActionTest, RepeatOfPulseStaysExactForAnHour) {
    struct Case {
        const char* what;
        double dt;
        uint64_t ticks;
    };
    const std::vector<Case> cases = {
        {"60 Hz", 1.0 / 60, 216000},
        {"big chunks", 0.1, 36000},
        {"one chunk", 3600.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_actions();
        // A new scene starts the clock afresh for every case. The old one is released and the new
        // one retained, so that the release in TearDown still balances.
        scene_->release();
        scene_ = Scene::create();
        scene_->retain();
        scene_->set_ticking(true);
        dt_ = c.dt;
        uint64_t passes = 0;
        Node* n = add_node();
        // The largest 32-bit unsigned count: a finite repeat that takes the counting path but does
        // not run out during the test.
        n->run(act::repeat(4294967295u, act::sequence({act::call([&] { ++passes; }), act::scale_to(0.2, 0.8f),
                                                       act::scale_to(0.2, 1.0f)})));
        tick(c.ticks);
        EXPECT_EQ(passes, 9001u);  // the 9001st pass has just begun at 3600 s
        EXPECT_EQ(n->scale_x(), 1.0f);
        EXPECT_TRUE(n->is_busy());
        dt_ = 0.1;
        tick();
        // The pass began at scale 1, and 0.1 s is half of its shrink to 0.8.
        EXPECT_NEAR(n->scale_x(), 0.9f, 1e-5);
        tick();
        EXPECT_EQ(n->scale_x(), 0.8f);  // the shrink ended exactly on its target
        EXPECT_EQ(passes, 9001u);
    }
}

// A finite repeat of zero-time passes can be completed at once inside run(). An endless one
// cannot, so it is limited to one pass in run() and one per tick, which makes 1 + 10 = 11.
TEST_F(ActionTest, TimelessInnerPassesRepeatAllAtOnceForeverOncePerTick) {
    Node* n = add_node();
    int finite = 0, endless = 0;
    n->run(act::repeat(1000, act::call([&] { ++finite; })));
    n->run(act::forever(act::sequence({act::call([&] { ++endless; }), act::place({1, 1})})));
    EXPECT_EQ(finite, 1000);
    EXPECT_EQ(endless, 1);
    // Only the endless action is left; the finite one was already over when run() returned.
    EXPECT_EQ(n->running_actions(), 1);
    tick(10);
    EXPECT_EQ(finite, 1000);
    EXPECT_EQ(endless, 11);
}

// --- position actions ------------------------------------------------------------------------------

TEST_F(ActionTest, PositionActionsAreAdditive) {
    struct Case {
        const char* what;
        std::function<std::vector<Action*>()> make;
        Vec2 drift;      // added by the "finger" every tick
        int check_tick;  // probe in the middle
        Vec2 mid, end;
    };
    const Vec2 start{100, 100};
    const std::vector<Case> cases = {
        // A hop in place under a dragging finger: at half time the hop is at its top.
        {"hop under finger",
         [] {
             // The finger adds 2 a tick, so x is 100 + 15 * 2 = 130 at half time while the hop
             // adds its full height of 50.
             return std::vector<Action*>{act::jump_by(0.5, {0, 0}, 50, 1)};
         },
         {2, 0},
         15,
         {130, 150},
         {160, 100}},
        {"hop to target",
         [] {
             // With two hops in the time, half time is the landing between them: y is back at 100
             // and x is halfway to 200.
             return std::vector<Action*>{act::jump_to(0.5, {200, 100}, 40, 2)};
         },
         {0, 0},
         15,
         {150, 100},
         {200, 100}},
        {"moves stack",
         [] {
             return std::vector<Action*>{act::move_by(0.5, {60, 0}), act::move_by(0.5, {0, -30})};
         },
         {0, 0},
         15,
         {130, 85},
         {160, 70}},
        {"move_to with finger keeps the finger",
         [] {
             // The finger's 30 ticks of +1 remain on top of the target, so y ends at 130 although
             // the action was given 100.
             return std::vector<Action*>{act::move_to(0.5, {160, 100})};
         },
         {0, 1},
         15,
         {130, 115},
         {160, 130}},
        {"negative hop dips",
         [] {
             return std::vector<Action*>{act::jump_by(0.5, {0, 0}, -20, 1)};
         },
         {0, 0},
         15,
         {100, 80},
         {100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_actions();
        Node* n = add_node();
        n->set_position(start);
        for (Action* a : c.make()) n->run(a);
        for (int t = 1; t <= 30; ++t) {
            // The drift comes before the tick, so the probe at tick 15 has seen 15 drifts and the
            // end has seen 30.
            n->set_position(n->position() + c.drift);
            tick();
            if (t == c.check_tick) {
                EXPECT_NEAR(n->position().x, c.mid.x, 1e-3);
                EXPECT_NEAR(n->position().y, c.mid.y, 1e-3);
            }
        }
        EXPECT_NEAR(n->position().x, c.end.x, 1e-3);
        EXPECT_NEAR(n->position().y, c.end.y, 1e-3);
        EXPECT_FALSE(n->is_busy());
        n->remove_from_parent();
    }
}

// A single outside jump early in a move (a thumb sent back by (-2400, 0) while it slides) is kept to the end.
TEST_F(ActionTest, AnEarlyOutsideJumpIsKeptAtTheMovesEnd) {
    for (bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "move_to" : "move_by");
        reset_actions();
        Node* n = add_node();
        n->set_position({100, 100});
        // Both forms cover the same 60 units, so both must end at 100 + 60 - 100 = 60. The
        // absolute form does not pull the node back to 160.
        n->run(absolute ? act::move_to(0.5, {160, 100}) : act::move_by(0.5, {60, 0}));
        tick(2);
        n->set_position(n->position() + Vec2{-100, 0});
        tick(28);
        EXPECT_NEAR(n->position().x, 60, 1e-3);
        EXPECT_FALSE(n->is_busy());
        n->remove_from_parent();
    }
}

// Adding a move up from small float steps can leave a rounding error, so the comparison here is
// exact, without a tolerance. The targets mix fractions that floats cannot hold precisely with a
// very large coordinate.
TEST_F(ActionTest, UndisturbedMoveToLandsExactly) {
    const Vec2 targets[] = {{33.3f, 77.7f}, {-0.1f, 1e6f}, {1.0f / 3, 2.0f / 3}};
    for (Vec2 p : targets) {
        Node* n = add_node();
        n->set_position(0.7f, 0.3f);
        // This ease overshoots the target before settling, so the last step has to come back onto
        // it. The move takes 42 ticks, well within the 60 run.
        n->run(act::ease(Ease::back_out, act::move_to(0.7, p)));
        tick(60);
        EXPECT_EQ(n->position(), p);
        Node* m = add_node();
        m->set_position(p);
        // Leaves the target and returns within 30 ticks, which checks exact landing for a move
        // that starts from another move's end.
        m->run(act::sequence({act::move_to(0.3, {0, 0}), act::move_to(0.2, p)}));
        tick(60);
        EXPECT_EQ(m->position(), p);
    }
}

// --- absolute properties ---------------------------------------------------------------------------

TEST_F(ActionTest, AbsoluteActionsEndExactlyAndRoundHalvesAway) {
    // Quarters are exact in binary, so values such as 127.5 really fall on the half and put the
    // rounding rule to the test.
    dt_ = 0.25;  // exact quarters
    struct Case {
        const char* what;
        std::function<void(Node*)> prepare;
        std::function<Action*()> make;
        std::function<std::string(Node*)> read;
        std::string half, end;
    };
    auto opacity = [](Node* n) { return std::to_string(n->opacity()); };
    auto color = [](Node* n) {
        const Rgb c = n->color();
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    // Values are compared as text with three decimals, so one table can cover integers, angles and
    // pairs, and tiny float errors do not matter.
    auto fixed = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", v);
        return std::string(buf);
    };
    auto rot = [fixed](Node* n) { return fixed(n->rotation()); };
    auto scale = [fixed](Node* n) { return fixed(n->scale_x()) + "," + fixed(n->scale_y()); };
    auto skew = [fixed](Node* n) { return fixed(n->skew_x()) + "," + fixed(n->skew_y()); };
    auto set_opacity = [](uint8_t o) { return [o](Node* n) { n->set_opacity(o); }; };
    const std::vector<Case> cases = {
        {"fade to 254", set_opacity(0), [] { return act::fade_to(0.5, 254); }, opacity, "127", "254"},
        {"fade to 254 over a third", set_opacity(255), [] { return act::fade_to(1.0 / 3, 254); }, opacity, "254",
         "254"},
        {"fade half rounds up", set_opacity(0), [] { return act::fade_to(0.5, 1); }, opacity, "1", "1"},
        {"fade down half rounds away", set_opacity(3), [] { return act::fade_to(0.5, 0); }, opacity, "2", "0"},
        {"fade in", set_opacity(0), [] { return act::fade_in(0.5); }, opacity, "128", "255"},
        {"fade out", set_opacity(255), [] { return act::fade_out(0.5); }, opacity, "128", "0"},
        {"fade out of range clamps", set_opacity(0), [] { return act::fade_to(0.5, 400); }, opacity, "128", "255"},
        {"overshooting fade clamps", set_opacity(250), [] { return act::ease(Ease::back_out, act::fade_to(0.5, 255)); },
         opacity, "255", "255"},
        {"tint to",
         [](Node* n) {
             // Halfway the channels are 127.5, 127.5 and 0.5; each half is rounded away from zero,
             // giving 128, 128 and 1.
             n->set_color({255, 0, 1});
         },
         [] { return act::tint_to(0.5, 0, 255, 0); }, color, "128,128,1", "0,255,0"},
        {"tint by clamps",
         [](Node* n) {
             // The target is clamped before blending: 250 + 20 becomes 255, so half time gives
             // 252.5, rounded to 253, and not 260 cut to 255. Likewise green heads for 0 instead
             // of -10 and passes 5.
             n->set_color({250, 10, 100});
         },
         [] { return act::tint_by(0.5, 20, -20, 1); }, color, "253,5,101", "255,0,101"},
        {"rotate_to does not wrap", [](Node* n) { n->set_rotation(350); }, [] { return act::rotate_to(0.5, 10); }, rot,
         "180.000", "10.000"},
        {"rotate_by", [](Node* n) { n->set_rotation(30); }, [] { return act::rotate_by(0.5, -400); }, rot, "-170.000",
         "-370.000"},
        {"scale_to two axes", [](Node* n) { n->set_scale(1, -1); }, [] { return act::scale_to(0.5, 0, 1); }, scale,
         "0.500,0.000", "0.000,1.000"},
        {"scale_by", [](Node* n) { n->set_scale(2); }, [] { return act::scale_by(0.5, 1.5f); }, scale, "2.500,2.500",
         "3.000,3.000"},
        {"skew_by", [](Node* n) { n->set_skew(10, 0); }, [] { return act::skew_by(0.5, 10, -20); }, skew,
         "15.000,-10.000", "20.000,-20.000"},
        {"skew_to", [](Node*) {}, [] { return act::skew_to(0.5, 30, 30); }, skew, "15.000,15.000", "30.000,30.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_actions();
        Node* n = add_node();
        c.prepare(n);
        n->run(c.make());
        // One tick is half of the 0.5 s actions. For the fade over a third of a second it is three
        // quarters of the way: 255 - 0.75 = 254.25, which reads as 254.
        tick();
        EXPECT_EQ(c.read(n), c.half);
        // The clock goes on to a full second, so the end value must also hold after the action is
        // over.
        tick(3);
        EXPECT_EQ(c.read(n), c.end);
        n->remove_from_parent();
    }
}

// Absolute actions do not add up as moves do. Both fades write the opacity, and the value of the
// one run last is what remains.
TEST_F(ActionTest, LaterActionWinsOnAbsoluteProperties) {
    Node* n = add_node();
    n->run(act::fade_to(1, 0));
    n->run(act::fade_to(1, 200));
    tick(60);
    EXPECT_EQ(n->opacity(), 200);
}

TEST_F(ActionTest, BlinkTogglesBySliceAndRestoresVisibility) {
    // Eighths of a second are exact, so the samples fall precisely on the quarter-second switches.
    dt_ = 0.125;
    for (bool visible_before : {true, false}) {
        SCOPED_TRACE(visible_before);
        Node* n = add_node();
        n->set_visible(visible_before);
        n->run(act::blink(1, 2));  // slices of 0.5 s: hidden for the first 0.25 s of each
        // The first hidden phase begins inside run(), before any tick.
        EXPECT_FALSE(n->visible());
        std::string seen;
        for (int t = 1; t <= 8; ++t) {
            tick();
            seen += n->visible() ? 'v' : '-';
        }
        // The samples at 0.125, 0.5 and 0.625 s are hidden, and those at 0.25, 0.375, 0.75 and
        // 0.875 s are visible. The eighth is the natural end, where the visibility from before the
        // blink returns.
        EXPECT_EQ(seen, std::string("-vv--vv") + (visible_before ? 'v' : '-'));
        Node* m = add_node();
        m->run(act::blink(1, 2));
        tick();
        m->stop_all();  // no natural end: left as it was
        EXPECT_FALSE(m->visible());
    }
}

TEST_F(ActionTest, ProgressActionsDriveABarAndEndExactly) {
    ProgressBar* bar = ProgressBar::create("missing-bar.png");
    scene_->add_child(bar);
    bar->set_percent(10);
    bar->run(act::progress_to(1, 100.0f / 3));
    tick(30);
    // Half of the way from 10 to a third of 100 is only checked within a tolerance, while the end
    // below must match exactly.
    EXPECT_NEAR(bar->percent(), 10 + (100.0f / 3 - 10) / 2, 1e-3);
    tick(30);
    EXPECT_EQ(bar->percent(), 100.0f / 3);
    bar->run(act::progress_from_to(0.5, 100, 0));
    // The starting value is set inside run(), so the bar shows 100 before the first tick.
    EXPECT_EQ(bar->percent(), 100);
    tick(30);
    EXPECT_EQ(bar->percent(), 0);
    // On a plain node it does nothing and does not crash.
    Node* n = add_node();
    n->run(act::progress_to(0.1, 50));
    tick(10);
    EXPECT_FALSE(n->is_busy());
}

TEST_F(ActionTest, SequenceCarriesLeftoverIntoTheNextChild) {
    dt_ = 0.3;
    Node* n = add_node();
    // The first tick of 0.3 s spends 0.2 on the wait and hands 0.1 to the pair, which lasts as
    // long as its longer child. What the shorter child does not use is not passed on to the move.
    n->run(
        act::sequence({act::wait(0.2), act::together({act::wait(0.05), act::wait(0.1)}), act::move_by(1, {100, 0})}));
    tick();  // 0.3 s: 0.2 + 0.1 used, no time left for the move
    EXPECT_NEAR(n->position().x, 0, 1e-4);
    tick();  // 0.3 s more into the move
    EXPECT_NEAR(n->position().x, 30, 1e-4);
}

// --- eases -----------------------------------------------------------------------------------------

TEST(Ease, ValuesAtStartMiddleAndEnd) {
    struct Case {
        Ease kind;
        // The rate for the power eases and the period for the elastic ones; the kinds listed with
        // 0 take no parameter.
        double param, mid;
    };
    // Middle values follow from the curves: rate 2 gives 0.5 squared = 0.25, and the exponential
    // start gives 2 to the power -5 = 0.03125. The out kinds mirror the in kinds, so a matching
    // pair adds up to 1, as 0.765625 and 0.234375 do.
    const std::vector<Case> cases = {
        {Ease::linear, 1, 0.5},
        {Ease::in, 2, 0.25},
        {Ease::in, 1, 0.5},
        {Ease::out, 2, std::sqrt(0.5)},
        {Ease::out, 0.2, 0.03125},  // t^(1/rate): starts slowly
        {Ease::in_out, 3, 0.5},
        {Ease::sine_in, 0, 1 - std::sqrt(0.5)},
        {Ease::sine_out, 0, std::sqrt(0.5)},
        {Ease::sine_in_out, 0, 0.5},
        {Ease::expo_in, 0, 0.03125},
        {Ease::expo_out, 0, 0.96875},
        {Ease::expo_in_out, 0, 0.5},
        {Ease::back_in, 0, -0.0876975},
        {Ease::back_out, 0, 1.0876975},
        {Ease::back_in_out, 0, 0.5},
        {Ease::bounce_out, 0, 0.765625},
        {Ease::bounce_in, 0, 0.234375},
        {Ease::elastic_out, 0.3, 1.015625},
        {Ease::elastic_in, 0.3, -0.015625},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // The ends are compared exactly, because an eased action could otherwise miss its start or
        // target value.
        EXPECT_EQ(ease_value(c.kind, c.param, 0.0), 0.0);
        EXPECT_EQ(ease_value(c.kind, c.param, 1.0), 1.0);
        EXPECT_NEAR(ease_value(c.kind, c.param, 0.5), c.mid, 1e-6);
    }
    // Each half is a squared curve of half size: 0.5 * 0.5 * 0.5 = 0.125 at a quarter, mirrored to
    // 0.875 at three quarters.
    EXPECT_NEAR(ease_value(Ease::in_out, 2, 0.25), 0.125, 1e-12);
    EXPECT_NEAR(ease_value(Ease::in_out, 2, 0.75), 0.875, 1e-12);
    EXPECT_EQ(ease_default_param(Ease::elastic_out), 0.3);
}

// A rate or period of 0 or below could lead to a division by zero or a negative power of 0, so the
// curves have to guard against it and still give exact ends.
TEST(Ease, DegenerateParamsStayFiniteWithExactEnds) {
    const Ease kinds[] = {Ease::in, Ease::out, Ease::in_out, Ease::elastic_in, Ease::elastic_out};
    for (Ease k : kinds) {
        for (double p : {0.0, -1.0}) {
            for (double t : {0.0, 0.3, 0.5, 1.0}) {
                EXPECT_TRUE(std::isfinite(ease_value(k, p, t))) << int(k) << " " << p << " " << t;
            }
            EXPECT_EQ(ease_value(k, p, 0.0), 0.0);
            EXPECT_EQ(ease_value(k, p, 1.0), 1.0);
        }
    }
}

TEST_F(ActionTest, EasedActionKeepsItsDurationAndHooks) {
    auto log = std::make_shared<HookLog>();
    Node* n = add_node();
    // Squaring half time gives 0.25, so the scale from 1 to 3 stands at 1.5 after 15 ticks.
    IntervalAction* eased = act::ease(Ease::in, 2, act::scale_to(0.5, 3));
    EXPECT_DOUBLE_EQ(eased->duration(), 0.5);
    n->run(act::together({eased, act::ease(Ease::sine_out, ClipAction::create(0.5f, log))}));
    tick(15);
    EXPECT_NEAR(n->scale_x(), 1 + 2 * 0.25, 1e-5);
    tick(15);
    EXPECT_EQ(n->scale_x(), 3);
    EXPECT_EQ(log->starts, (std::vector<uint64_t>{0}));
    // The hooks of the wrapped clip are reached through the ease at the same ticks as without it.
    EXPECT_EQ(log->stops, (std::vector<uint64_t>{30}));
}

// --- through the director ------------------------------------------------------------------------

// Plays an effect when it starts and stops it when its time is up or a composite moves past it.
class BeepAction : public IntervalAction {
public:
    static BeepAction* create(const std::string& file, float seconds) { return make_auto<BeepAction>(file, seconds); }
    BeepAction(std::string file, float seconds) : IntervalAction(seconds), file_(std::move(file)) {}
    BeepAction* clone() const override { return create(file_, float(duration())); }

protected:
    // The id must be kept, since stopping an effect goes by id and not by file.
    void on_start(Node*) override { id_ = audio().play_effect(file_); }
    void on_stop() override { audio().stop_effect(id_); }

private:
    std::string file_;
    EffectId id_ = 0;
};

// "op file @time" for every effect event.
std::vector<std::string> effect_timeline(test::Harness& h) {
    std::vector<std::string> out;
    std::map<EffectId, std::string> files;  // a stop names its effect by id only
    for (const auto& e : h.audio().events()) {
        // The name is recorded before the filter below, so that a later stop can look it up.
        if (e.op == "play_effect") files[e.id] = e.file;
        if (e.op != "play_effect" && e.op != "stop_effect") continue;
        char at[32];
        std::snprintf(at, sizeof at, "%.4f", e.time);
        out.push_back(e.op + " " + files[e.id] + " @" + at);
    }
    return out;
}

TEST(ActionTimeline, SoundActionsThroughTheDirector) {
    test::Harness h;
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->add_child(layer);
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    layer->add_child(a);
    layer->add_child(b);
    layer->add_child(c);
    // Made during set-up, before the scene runs: they count from its clock's 0.
    a->run(act::sequence({act::wait(1), BeepAction::create("a.mp3", 0.5f), act::call([] {})}));
    // At each pass boundary the old effect is stopped before the next one plays, both at the same
    // time stamp.
    b->run(act::repeat(3, BeepAction::create("b.mp3", 0.2f)));
    c->run(BeepAction::create("c.mp3", 1.0f));
    director().run(scene);
    h.advance(0.3);
    c->stop_all();  // dropped: its effect plays on, no stop
    // This takes the clock to 2.3 s, past the last expected event at 1.5 s and past the 1.0 s at
    // which the dropped effect would have been stopped.
    h.advance(2);
    EXPECT_EQ(effect_timeline(h), (std::vector<std::string>{
                                      "play_effect b.mp3 @0.0000",
                                      "play_effect c.mp3 @0.0000",
                                      "stop_effect b.mp3 @0.2000",
                                      "play_effect b.mp3 @0.2000",
                                      "stop_effect b.mp3 @0.4000",
                                      "play_effect b.mp3 @0.4000",
                                      "stop_effect b.mp3 @0.6000",
                                      "play_effect a.mp3 @1.0000",
                                      "stop_effect a.mp3 @1.5000",
                                  }));
    EXPECT_FALSE(a->is_busy());
    EXPECT_FALSE(b->is_busy());
}

// An action and a timer of equal length, started at the same moment, come due in the same frame.
// The action must report first, and both must see the same time.
TEST(ActionTimeline, DelayActionEndsBeforeATimerOfTheSameLength) {
    test::Harness h;
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->add_child(layer);
    std::vector<std::string> order;
    director().run(scene);
    h.step(3);
    layer->run(
        act::sequence({act::wait(0.45), act::call([&] { order.push_back("action @" + std::to_string(h.time())); })}));
    layer->after("Timer", 0.45, [&] { order.push_back("timer @" + std::to_string(h.time())); });
    h.advance(0.45);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].substr(0, 6), "action");
    EXPECT_EQ(order[1].substr(0, 5), "timer");
    // Both cuts start at the @ sign, since the two words differ in length by one, and so compare
    // the time stamps alone.
    EXPECT_EQ(order[0].substr(7), order[1].substr(6));
}

TEST(ActionTimeline, CallReplacingTheSceneIsSafeAndTheOldActionsDieQuietly) {
    test::Harness h;
    Scene* first = Scene::create();
    Node* n = Node::create();
    first->add_child(n);
    // Ten seconds is far longer than the test, so this action is still playing when its scene goes
    // and must be dropped without a stop.
    n->run(BeepAction::create("long.mp3", 10));
    bool after_replace = false;
    n->run(act::sequence({act::wait(0.1), act::call([] { director().replace(Scene::create()); }),
                          act::call([&] { after_replace = true; })}));
    director().run(first);
    h.advance(0.2);
    EXPECT_TRUE(after_replace);  // the request only takes effect in the scene-change phase
    // The old scene may be gone by now; its pointer is only compared, not followed.
    EXPECT_NE(h.scene(), first);
    h.advance(1);
    EXPECT_TRUE(h.audio().played("long.mp3"));
    for (const auto& e : h.audio().events()) EXPECT_NE(e.op, "stop_effect");
}

}  // namespace
