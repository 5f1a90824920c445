/*
 * Runs the delayed, repeated and per-frame callbacks of nodes. Node methods add entries to one
 * shared State, and Scheduler::run first fires due timers, then calls the per-frame updates.
 * Timers count by the clock of the scene their node is in, so they wait while that scene is not
 * ticking. Entries are marked dead when cancelled and erased later by compact(), because callbacks
 * may cancel or add entries while run() is walking the lists. The tick number must be set before
 * the clocks are marked advanced, since setting it clears that mark.
 */
#include "scene/scheduler.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "scene/node.h"
#include "scene/scene.h"

namespace stage {

namespace {

// Tolerance in seconds, so that a clock a rounding error short of the due time still fires in this
// tick.
constexpr double kEpsilon = 1e-6;

struct Timer {
    Node* node = nullptr;
    std::string key;
    double delay = 0, interval = 0;
    uint32_t repeats = 0;  // calls = repeats + 1; forever never stops
    uint64_t fired = 0;
    std::function<void()> fn;
    uint64_t seq = 0;
    // Serial of the run() in which the timer was made, 0 if made outside one. Serials start at 1,
    // so 0 matches no phase.
    uint64_t phase_made = 0;
    uint64_t last_fire_tick = 0;
    bool dead = false;
    // Clock stamp: the scene whose clock it counts by (null until first seen in a ticking scene).
    Scene* scene = nullptr;
    double base = 0;
    double last_clock = 0;
    // Made off-scene after this tick's clocks advanced: it counts from the clock of that tick.
    bool made_late = false;
    uint64_t made_tick = 0;

    // Computed from the count, so late calls don't shift later ones: base 10, delay 1, interval
    // 0.5 gives 11, 11.5, 12.
    double due() const { return base + delay + double(fired) * interval; }
    // Asked before fired is raised: repeats = 2 is true at fired = 2, the third call.
    bool last_call() const { return repeats != forever && fired >= repeats; }
};

struct Frame {
    Node* node = nullptr;
    std::function<void(float)> fn;
    uint64_t reg_tick = 0;
    bool dead = false;
};

struct State {
    std::vector<std::unique_ptr<Timer>> timers;
    std::vector<std::unique_ptr<Frame>> frames;
    uint64_t next_seq = 1;
    uint64_t phase_serial = 0;
    bool in_run = false;
    uint64_t tick = 0;
    bool clocks_advanced = false;
};

State& state() {
    static State s;
    return s;
}

Timer* find_timer(Node* n, const std::string& key) {
    for (auto& t : state().timers)
        if (!t->dead && t->node == n && t->key == key) return t.get();
    return nullptr;
}

void compact() {
    auto& s = state();
    std::erase_if(s.timers, [](const std::unique_ptr<Timer>& t) { return t->dead; });
    std::erase_if(s.frames, [](const std::unique_ptr<Frame>& f) { return f->dead; });
}

void add_timer(Node* n, const std::string& key, double delay, double interval, uint32_t repeats,
               std::function<void()> fn) {
    auto& s = state();
    // Keeps at most one live timer per node and key; the newer one wins.
    if (Timer* old = find_timer(n, key)) old->dead = true;
    auto t = std::make_unique<Timer>();
    t->node = n;
    t->key = key;
    // Negative and NaN delays become 0, as std::max returns its first argument when the comparison
    // fails.
    t->delay = std::max(0.0, delay);
    t->interval = std::max(0.0, interval);
    t->repeats = repeats;
    t->fn = std::move(fn);
    t->seq = s.next_seq++;
    t->phase_made = s.in_run ? s.phase_serial : 0;
    if (Scene* sc = n->scene(); sc && sc->ticking()) {
        t->scene = sc;
        t->base = sc->clock();
        t->last_clock = sc->clock();
    } else {
        t->made_late = s.clocks_advanced;
        t->made_tick = s.tick;
    }
    s.timers.push_back(std::move(t));
}

// Brings the timer onto its node's current scene clock; false when that scene is not ticking.
bool stamp(Timer& t) {
    Scene* sc = t.node->scene();
    if (!sc || !sc->ticking()) return false;
    if (t.scene != sc) {
        // First seen in a live scene, or moved to another one: keep what it already waited.
        const double waited = t.scene ? t.last_clock - t.base : 0.0;
        // Made after this tick's clock advance (an action's call): it joined at the current clock.
        const bool late = !t.scene && t.made_late && t.made_tick == state().tick;
        // Moving the base back carries the wait over: with 2 s waited and a previous clock of 10,
        // base is 8, so a delay of 3 falls due at 11. The previous clock lets the current tick
        // count in full.
        t.base = (late ? sc->clock() : sc->previous_clock()) - waited;
        t.scene = sc;
    }
    t.last_clock = sc->clock();
    return true;
}

}  // namespace

Scheduler& scheduler() {
    static Scheduler s;
    return s;
}

void Scheduler::run(double dt) {
    auto& s = state();
    compact();
    s.in_run = true;
    const uint64_t phase = ++s.phase_serial;
    // Fires one timer per pass and then searches again, since the callback may have cancelled
    // timers or changed scenes. A timer with an interval shorter than the tick can fire several
    // times here, in due order with the others.
    for (;;) {
        Timer* best = nullptr;
        double best_due = 0;
        for (auto& up : s.timers) {
            Timer& t = *up;
            // Timers made during this phase wait for the next run, so a callback that schedules
            // itself with delay 0 cannot keep the loop going.
            if (t.dead || t.phase_made == phase || !stamp(t)) continue;
            // A zero interval leaves the due time unchanged after a call; without this limit of
            // one call per tick, a forever timer would never let the loop end.
            if (t.interval == 0 && t.fired > 0 && t.last_fire_tick == s.tick) continue;
            const double due = t.due();
            if (t.scene->clock() < due - kEpsilon) continue;
            if (!best || due < best_due || (due == best_due && t.seq < best->seq)) {
                best = &t;
                best_due = due;
            }
        }
        if (!best) break;
        // Holds the node through the call, as the callback may drop the last other reference to
        // it.
        Ref<Node> keep(best->node);
        detail::ActingScene acting(best->scene);
        std::function<void()> fn;
        if (best->last_call()) {
            // Removed first, so the callback may schedule its own key again.
            best->dead = true;
            fn = std::move(best->fn);
        } else {
            // Copied, so the running function outlives its Timer if the callback calls reset().
            fn = best->fn;
            ++best->fired;
            best->last_fire_tick = s.tick;
        }
        if (fn) fn();
    }
    // Updates appended by callbacks lie beyond n and are not visited; the second bound covers a
    // list emptied by reset().
    const std::size_t n = s.frames.size();
    for (std::size_t i = 0; i < n && i < s.frames.size(); ++i) {
        Frame* f = s.frames[i].get();
        // An update registered in tick 5 gets its first call in tick 6.
        if (f->dead || f->reg_tick >= s.tick) continue;
        Scene* sc = f->node->scene();
        if (!sc || !sc->ticking()) continue;
        Ref<Node> keep(f->node);
        detail::ActingScene acting(sc);
        auto fn = f->fn;
        if (fn) fn(float(dt));
    }
    s.in_run = false;
    compact();
}

void Scheduler::reset() {
    auto& s = state();
    s.timers.clear();
    s.frames.clear();
    s.in_run = false;
}

std::size_t Scheduler::timer_count() const {
    // Dead entries can linger until the next compact(), so the list size would count too many.
    return std::count_if(state().timers.begin(), state().timers.end(),
                         [](const std::unique_ptr<Timer>& t) { return !t->dead; });
}

std::size_t Scheduler::frame_count() const {
    return std::count_if(state().frames.begin(), state().frames.end(),
                         [](const std::unique_ptr<Frame>& f) { return !f->dead; });
}

namespace detail {

uint64_t tick_number() { return state().tick; }
void set_tick_number(uint64_t n) {
    state().tick = n;
    state().clocks_advanced = false;
}
void mark_clocks_advanced() { state().clocks_advanced = true; }

void discard_timers(Node* n) {
    for (auto& t : state().timers)
        if (t->node == n) t->dead = true;
    for (auto& f : state().frames)
        if (f->node == n) f->dead = true;
    // During a run entries are only marked, because erasing would shift the lists under the loops;
    // run() compacts at its end.
    if (!state().in_run) compact();
}

}  // namespace detail

// --- Node side ---------------------------------------------------------------------------------------

void Node::after(const std::string& key, double delay, std::function<void()> fn) {
    add_timer(this, key, delay, 0, 0, std::move(fn));
}

void Node::every(const std::string& key, double interval, uint32_t repeats, double delay,
                 std::function<void()> fn) {
    add_timer(this, key, delay, interval, repeats, std::move(fn));
}

void Node::cancel(const std::string& key) {
    if (Timer* t = find_timer(this, key)) t->dead = true;
}

bool Node::timer_pending(const std::string& key) const { return find_timer(const_cast<Node*>(this), key); }

void Node::cancel_timers() { detail::discard_timers(this); }

void Node::on_frame(std::function<void(float dt)> fn) {
    // A node has at most one live per-frame update; registering again replaces it.
    stop_frame();
    auto f = std::make_unique<Frame>();
    f->node = this;
    f->fn = std::move(fn);
    f->reg_tick = state().tick;
    state().frames.push_back(std::move(f));
}

void Node::stop_frame() {
    for (auto& f : state().frames)
        if (f->node == this) f->dead = true;
}

}  // namespace stage
