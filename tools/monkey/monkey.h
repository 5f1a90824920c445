// A seeded stream of child-like events driven through the headless harness: taps (mostly on things that
// show), drags along random paths, two- and three-finger touches, Back, background and foreground, idle
// waits; and, when given scenes to build directly, now and then one of them, as the tour builds the scenes no
// ring opens (in a portrait launch for those laid out for portrait). It records every screen it reaches and
// checks invariants after each event.
#pragma once
#include <cxxabi.h>

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/log.h"
#include "core/math.h"
#include "core/random.h"
#include "input/touch.h"
#include "scene/director.h"
#include "scene/node.h"
#include "scene/scene.h"
#include "testing/harness.h"

namespace monkey {

using stage::Vec2;

// The demangled text is allocated with malloc and must be freed here; free() accepts the null of a
// failed call. On failure the raw name is returned.
inline std::string demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string s = status == 0 && out ? out : name;
    std::free(out);
    return s;
}

// Class name of the running scene's first child ("(none)" without one).
inline std::string screen_name() {
    stage::Scene* s = stage::director().running_scene();
    if (!s) return "(no scene)";
    if (s->children().empty()) return "(empty scene)";
    // typeid on a reference looks up the dynamic type, so this names the derived class; on a
    // pointer it would only name the pointer type.
    const stage::Node& first = *s->children().front();
    return demangle(typeid(first).name());
}

// A scene no ring opens, built directly.
struct Direct {
    std::string name;
    bool portrait = false;  // built in a 768 x 1024 launch
    std::function<stage::Scene*()> make;
};

struct Options {
    uint64_t seed = 1;
    uint64_t events = 1000;
    // Built now and then (about 3 events in 1000); empty: never.
    std::vector<Direct> direct{};
    // A screenshot (full draw) every this many events; 0: never.
    uint64_t draw_every = 400;
    // Checks the recording audio back-end (off when a test puts another back-end in).
    bool check_sounds = true;
};

// Called with each event's text before it runs (the crash reporter keeps the last ones).
using EventHook = std::function<void(uint64_t index, const std::string& text)>;

// Filled once, at the end of run(), from the monkey's own members, so it stays valid after the
// monkey is gone.
struct Result {
    uint64_t events = 0;
    uint64_t ticks = 0;
    std::vector<std::string> screens;          // in order of first visit
    std::map<std::string, uint64_t> per_screen;  // events started on each screen
    std::string failure;                        // empty: every invariant held
    std::vector<std::string> last_events;       // up to 20, oldest first
    std::map<std::string, int> errors;          // distinct error log lines and their counts
};

class Monkey {
public:
    Monkey(stage::test::Harness& h, Options o) : h_(h), opt_(o), rng_(o.seed ^ 0x6d6f6e6b6579ULL) {
        h_.random().seed(o.seed);
        listen();
    }
    ~Monkey() { stage::log::set_sink(nullptr); }

    void set_hook(EventHook hook) { hook_ = std::move(hook); }

    Result run() {
        visit();
        for (uint64_t i = 0; i < opt_.events && failure_.empty(); ++i) {
            // Taken before the event, which may change the screen: the event counts for the screen
            // it started on.
            const std::string screen = screen_name();
            ++per_screen_[screen];
            one_event(i);
            ++done_;
            // Counts from 1: with the default of 400 a screenshot follows events 400, 800 and so
            // on. Testing draw_every first avoids a modulo by zero.
            if (opt_.draw_every && (i + 1) % opt_.draw_every == 0) h_.screenshot();
            visit();
            check();
        }
        if (failure_.empty()) {
            // Leave the way a child leaves: the app goes to the background and back, then settles.
            h_.background();
            h_.step(3);
            h_.foreground();
            h_.settle();
            h_.step(2);
            visit();
            check();
        }
        Result r;
        r.events = done_;
        r.ticks = ticks_;
        r.screens = screens_;
        r.per_screen = per_screen_;
        r.failure = failure_;
        r.last_events.assign(recent_.begin(), recent_.end());
        r.errors = errors_;
        return r;
    }

private:
    // The harness keeps every line; a long run only needs the errors, counted. (A relaunch puts the
    // harness's own sink back.)
    void listen() {
        stage::log::set_sink([this](stage::LogLevel level, const std::string& tag, const std::string& text) {
            if (level < stage::LogLevel::error) return;
            std::string line = tag + ": " + text;
            if (errors_.size() < 200 || errors_.count(line)) ++errors_[line];
            if (text.find("never finished") != std::string::npos && failure_.empty())
                failure_ = "a scene change never finished";
        });
    }

    // --- randomness (our own, apart from the game's) ----------------------------------------------------
    uint32_t u32() { return rng_.next(); }
    // Dividing by 2^32 gives a value from 0 up to, but not including, 1.
    double unit() { return rng_.next() / 4294967296.0; }
    // Gives 0 to n - 1. For n of 0 or less it returns 0 without drawing a number.
    int below(int n) { return n <= 0 ? 0 : int(u32() % uint32_t(n)); }
    // The narrowing to float can round up to 1, so the result may equal b.
    float range(float a, float b) { return a + float(unit()) * (b - a); }

    Vec2 win() const {
        const stage::Size s = stage::director().win_size();
        return {s.w, s.h};
    }
    Vec2 anywhere() { return {range(1, win().x - 1), range(1, win().y - 1)}; }
    Vec2 clamp_in(Vec2 p) const {
        // The upper bound stays 0.01 below the window size, because a point at exactly the width
        // or height is already outside: at 1024 wide, x ends at 1023.99.
        return {std::clamp(p.x, 0.f, win().x - 0.01f), std::clamp(p.y, 0.f, win().y - 0.01f)};
    }

    // --- things to touch ------------------------------------------------------------------------------
    struct Target {
        Vec2 point;
        std::string key;
    };

    static bool shown(const stage::Node* n) {
        for (; n; n = n->parent())
            if (!n->visible()) return false;
        return true;
    }

    // Visible nodes with a box on screen, and a point inside each; nodes with listeners count twice.
    void collect(stage::Node* n, const std::string& screen, std::vector<Target>& out) {
        // A hidden node hides its whole subtree, so its children are not searched. A node that
        // merely has no usable box is passed over below, and its children are still searched.
        if (!n->visible()) return;
        const stage::Size cs = n->content_size();
        if (cs.w > 0 && cs.h > 0 && !n->pivot_only()) {
            const Vec2 a = n->to_world({0, 0}), b = n->to_world({cs.w, cs.h});
            const Vec2 c = n->to_world({cs.w / 2, cs.h / 2});
            // Boxes with a diagonal of 2 units or less, or with their centre outside the window,
            // are left out. The finite checks come first because a degenerate transform could give
            // NaN or infinity, which must not reach the integer casts of the key.
            if (a.is_finite() && b.is_finite() && c.is_finite() && distance(a, b) > 2 && c.x >= 0 && c.y >= 0 &&
                c.x < win().x && c.y < win().y) {
                // Picked in the node's own space, within the middle half of each side, so the
                // point falls well inside the box even when the node is turned or scaled.
                const Vec2 p = n->to_world({cs.w * range(0.25f, 0.75f), cs.h * range(0.25f, 0.75f)});
                char key[96];
                // The key uses the centre, not the random point, so repeated touches of one thing
                // share a count. Cells are 16 units wide: a centre at (200, 90) gives "@12,5"
                // after the screen name.
                std::snprintf(key, sizeof key, "%s@%d,%d", screen.c_str(), int(c.x / 16), int(c.y / 16));
                if (p.is_finite()) {
                    out.push_back({clamp_in(p), key});
                    // The second entry has the same key and therefore the same weight, which
                    // doubles the chance of this node.
                    if (!n->touch_listeners().empty()) out.push_back({clamp_in(p), key});
                }
            }
        }
        for (stage::Node* c : n->children()) collect(c, screen, out);
    }

    // A point on something that shows, favouring what was touched least on this screen.
    Vec2 target() {
        std::vector<Target> all;
        if (stage::Scene* s = h_.scene()) collect(s, screen_name(), all);
        if (all.empty()) return anywhere();
        std::vector<double> w(all.size());
        double total = 0;
        // An untouched target weighs 1, one touched three times 0.25. The lookup also creates
        // missing entries with a count of 0.
        for (std::size_t i = 0; i < all.size(); ++i) total += w[i] = 1.0 / (1.0 + touched_[all[i].key]);
        double pick = unit() * total;
        std::size_t i = 0;
        // Walks the weights until the pick falls inside one. With weights 1 and 0.25 and a unit()
        // of 0.9, pick starts at 1.125, passes the first and stops at the second with 0.125 left.
        // The bound keeps i on the last entry if rounding leaves a remainder.
        for (; i + 1 < all.size() && pick >= w[i]; ++i) pick -= w[i];
        ++touched_[all[i].key];
        return all[i].point;
    }

    // One time in five any point of the window, otherwise something that shows.
    Vec2 somewhere() { return below(5) == 0 ? anywhere() : target(); }

    // --- events ---------------------------------------------------------------------------------------
    void note(uint64_t i, const char* fmt, ...) __attribute__((format(printf, 3, 4))) {
        // Event methods call note() before their first touch or step, so the record already holds
        // an event that then crashes. Texts beyond the buffer sizes are cut, not overrun.
        char text[200];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(text, sizeof text, fmt, ap);
        va_end(ap);
        char line[260];
        std::snprintf(line, sizeof line, "#%llu t=%.2f [%s] %s", static_cast<unsigned long long>(i), h_.time(),
                      screen_name().c_str(), text);
        recent_.push_back(line);
        // Drops the oldest line, so the vector stays in order and holds at most 20.
        if (recent_.size() > 20) recent_.erase(recent_.begin());
        if (hook_) hook_(i, line);
    }

    // The event methods step through here rather than on the harness directly, so that ticks_
    // follows along.
    void step(int n = 1) {
        h_.step(n);
        ticks_ += uint64_t(n);
    }

    void pause_a_little() { step(below(8)); }

    void tap(uint64_t i, Vec2 p) {
        note(i, "tap (%.0f, %.0f)", p.x, p.y);
        const int f = h_.touch_down(p);
        // The finger stays down for 1 to 6 ticks, which covers both quick and slow taps.
        step(1 + below(6));
        h_.touch_up(f);
        step();
    }

    // A path of a few waypoints, one move per tick.
    void drag(uint64_t i, Vec2 from, Vec2 to, bool wander, bool cancel) {
        std::vector<Vec2> way{from};
        // A plain drag has no waypoints between its ends; a wander has 1 to 4. They are all chosen
        // before the note, which reports their number.
        const int turns = wander ? 1 + below(4) : 0;
        for (int k = 0; k < turns; ++k) way.push_back(below(2) ? anywhere() : target());
        way.push_back(to);
        note(i, "%s (%.0f, %.0f) -> (%.0f, %.0f) via %d%s", wander ? "wander" : "drag", from.x, from.y, to.x, to.y,
             turns, cancel ? ", cancelled" : "");
        const int f = h_.touch_down(from);
        step();
        for (std::size_t k = 1; k < way.size(); ++k) {
            // Each leg takes 1 to 30 moves. With n = 4 the finger is at 25, 50, 75 and 100 % of
            // the leg, so the last move lands on the waypoint itself.
            const int n = 1 + below(30);
            for (int s = 1; s <= n; ++s) {
                h_.touch_move(f, clamp_in(way[k - 1] + (way[k] - way[k - 1]) * (float(s) / float(n))));
                step();
            }
            if (below(4) == 0) step(below(20));  // a rest on the way
        }
        if (cancel) {
            h_.touch_cancel(f);
        } else {
            h_.touch_up(f);
        }
        step();
    }

    // Two or three fingers that come down, slide apart or together and lift in any order.
    void fingers(uint64_t i) {
        const int n = 2 + below(2);
        std::vector<int> ids;
        std::vector<Vec2> at, dir;
        for (int k = 0; k < n; ++k) {
            at.push_back(somewhere());
            // The fixed distance this finger slides per move, up to 12 units along each axis.
            dir.push_back({range(-12, 12), range(-12, 12)});
        }
        // Names the first two fingers only; there are always at least two.
        note(i, "%d fingers at (%.0f, %.0f) (%.0f, %.0f)...", n, at[0].x, at[0].y, at[1].x, at[1].y);
        for (int k = 0; k < n; ++k) {
            ids.push_back(h_.touch_down(at[k]));
            if (below(2)) step();
        }
        step();
        const int moves = below(40);
        for (int m = 0; m < moves; ++m) {
            for (int k = 0; k < n; ++k) {
                // A negative id marks a finger that has lifted. Those still down also skip a move
                // one time in three, so they do not slide in step.
                if (ids[k] < 0 || below(3) == 0) continue;
                at[k] = clamp_in(at[k] + dir[k]);
                h_.touch_move(ids[k], at[k]);
            }
            step();
            // A finger may lift early.
            if (below(25) == 0) {
                const int k = below(n);
                if (ids[k] >= 0) {
                    h_.touch_up(ids[k]);
                    // Marks the finger as up, so that neither the moves nor the final loop uses
                    // its id again.
                    ids[k] = -1;
                }
            }
        }
        for (int k = 0; k < n; ++k) {
            if (ids[k] < 0) continue;
            h_.touch_up(ids[k]);
            if (below(2)) step();
        }
        step();
    }

    void back(uint64_t i) {
        note(i, "Back");
        const std::string before = screen_name();
        // Read before the press, so loops started by the next screen get a later time and are not
        // blamed on the old one.
        const double pressed = h_.time();
        h_.back();
        step();
        settle();
        step();
        // Only when the screen changed: if Back was ignored or just closed something on the same
        // screen, its loops may rightly go on.
        if (opt_.check_sounds && screen_name() != before) check_loops_stopped(before, pressed);
    }

    void background(uint64_t i) {
        const int away = below(120);
        const bool touching = below(3) == 0;
        note(i, "background for %d ticks%s", away, touching ? ", finger down" : "");
        int f = -1;
        if (touching) {
            // The finger goes down before the app leaves and lifts only after it returns, so the
            // game meets a touch that spans the pause.
            f = h_.touch_down(target());
            step();
        }
        h_.background();
        step(away);
        if (below(3) == 0) h_.tap(anywhere());  // dropped while stopped
        h_.foreground();
        if (f >= 0) h_.touch_up(f);
        step();
    }

    void idle(uint64_t i, double seconds) {
        note(i, "idle %.1f s", seconds);
        // Rounded up, so the wait is never shorter than asked: at 60 ticks a second, 0.51 s is
        // 30.6 and becomes 31.
        const int n = int(std::ceil(seconds / h_.dt()));
        step(n);
    }

    void settle() {
        // How many ticks settling takes is not known beforehand, so the director's counter is
        // compared before and after.
        const uint64_t before = stage::director().ticks();
        h_.settle();
        ticks_ += stage::director().ticks() - before;
    }

    // Builds one of the direct scenes, relaunching in the window it is laid out for.
    void build_direct(uint64_t i) {
        const Direct& d = opt_.direct[std::size_t(below(int(opt_.direct.size())))];
        note(i, "build %s directly%s", d.name.c_str(), d.portrait ? " (portrait)" : "");
        window(d.portrait);
        stage::director().replace(d.make());
        settle();
        step();
    }

    // Relaunches when the launch's window is not the one wanted (the game picks its design size at launch).
    void window(bool portrait) {
        const stage::test::Window w = portrait ? stage::test::Window{768, 1024} : stage::test::Window{1024, 768};
        const stage::test::Window now = h_.options().window;
        if (now.w == w.w && now.h == w.h) return;
        h_.relaunch(w);
        h_.random().seed(opt_.seed + ++relaunches_);
        listen();
        settle();
        step();
    }

    // A portrait launch lasts while one of the portrait scenes runs.
    void leave_portrait(uint64_t i) {
        if (h_.options().window.w >= h_.options().window.h || stage::director().change_pending()) return;
        const std::string now = screen_name();
        for (const Direct& d : opt_.direct)
            if (d.portrait && d.name == now) return;
        note(i, "relaunch in landscape after leaving the portrait scenes for %s", now.c_str());
        window(false);
    }

    void one_event(uint64_t i) {
        if (!opt_.direct.empty()) {
            leave_portrait(i);
            if (below(1000) < 3) {
                build_direct(i);
                return;
            }
        }
        const int roll = below(1000);
        if (roll < 420) {
            tap(i, target());
        } else if (roll < 500) {
            tap(i, anywhere());
        } else if (roll < 650) {
            drag(i, target(), target(), false, false);
        } else if (roll < 740) {
            drag(i, somewhere(), somewhere(), true, false);
        } else if (roll < 760) {
            drag(i, target(), somewhere(), true, true);
        } else if (roll < 820) {
            fingers(i);
        } else if (roll < 860) {
            back(i);
        } else if (roll < 875) {
            background(i);
        } else if (roll < 997) {
            idle(i, range(0.05f, 1.5f));
        } else {
            idle(i, range(5, 30));
        }
        pause_a_little();
    }

    // --- bookkeeping and invariants -------------------------------------------------------------------
    void visit() {
        const std::string s = screen_name();
        // A linear search in a vector, because the order of first visits has to be kept.
        if (std::find(screens_.begin(), screens_.end(), s) == screens_.end()) screens_.push_back(s);
    }

    void fail(const std::string& why) {
        // The first reason stays, since later ones are often only consequences of it.
        if (failure_.empty()) failure_ = why;
    }

    // The tests build on each other: the scene must exist before its children are looked at, and
    // the first child before its listeners.
    void check() {
        auto& d = stage::director();
        if (d.scene_count() == 0) return fail("the director has no scene");
        stage::Scene* s = d.running_scene();
        if (!s) return fail("no running scene");
        // During a scene change or while the app is stopped, a missing child or listener is not
        // counted as a failure.
        if (d.change_pending() || d.animation_stopped()) return;
        if (s->children().empty()) return fail("the running scene is empty");
        const stage::Node* layer = s->children().front();
        if (layer->touch_listeners().empty())
            return fail("the running scene's layer " + screen_name() + " has no touch listener");
    }

    // Loops started before Back left `from` must be stopped once it has gone.
    void check_loops_stopped(const std::string& from, double pressed) {
        // Reads the list of the recording audio back-end, which is why check_sounds must be off
        // with another one.
        for (const auto& e : h_.audio().playing())
            if (e.loop && e.time <= pressed)
                return fail("looping effect " + e.file + " still plays after Back left " + from);
    }

    stage::test::Harness& h_;
    Options opt_;
    stage::Pcg32 rng_;
    EventHook hook_;
    uint64_t done_ = 0, ticks_ = 0, relaunches_ = 0;
    std::vector<std::string> screens_;
    std::map<std::string, uint64_t> per_screen_;
    // Touches so far by target key; as the key begins with the screen name, each screen has its
    // own counts.
    std::map<std::string, int> touched_;
    std::vector<std::string> recent_;
    std::map<std::string, int> errors_;
    std::string failure_;
};

}  // namespace monkey
