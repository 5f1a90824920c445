/*
 * Keeps a stack of scenes whose last entry is the running one, and drives them through one tick at
 * a time. Calls such as replace or pop do not touch the stack: they store one pending request,
 * which tick() applies after input, actions, timers and media have run, so a scene is not swapped
 * out under the code that asked. A fade holds the outgoing scene beside the stack until its time
 * is up. Scenes leaving for good pass through let_go(), which also flags a picture sweep that must
 * wait until the autorelease pool has drained.
 */
#include "scene/director.h"

#include <algorithm>
#include <cmath>

#include "action/manager.h"
#include "audio/audio.h"
#include "core/log.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/scene.h"
#include "scene/scheduler.h"

namespace stage {

namespace {

// Slack in seconds for the end of a fade, so that rounding in steps times dt cannot cost one more
// tick.
constexpr double kEpsilon = 1e-6;

// Parents come before their children. A node that is too new is left out, but its children are
// still walked. The references keep each listed node alive even if another node's step removes it
// from the tree.
void collect(Node* n, uint64_t tick, std::vector<Ref<Node>>& out) {
    if (n->born_tick() < tick) out.emplace_back(n);
    for (Node* c : n->children()) collect(c, tick, out);
}

// Set when a scene is let go: at the end of that tick, once the pool has drained, the pictures nothing
// holds any more go too.
bool g_pictures_to_sweep = false;

// A scene the director lets go: its actions and timers end with it, even if someone else holds it,
// and so do the loops it started.
void let_go(Scene* s) {
    if (!s) return;
    g_pictures_to_sweep = true;
    // Scenes that set_running() already took out, and covered ones, are no longer entered; the
    // test keeps them from exiting twice.
    if (s->entered()) s->exit_tree();
    s->set_ticking(false);
    s->cleanup();
    audio().release_owner(s);
}

EffectOwner current_owner() { return detail::effect_owner(); }

}  // namespace

Director& director() {
    static Director d;
    return d;
}

Director::Director() { audio().set_owner_source(&current_owner); }

// --- requests ------------------------------------------------------------------------------------------

void Director::run(Scene* scene) {
    if (!scene) {
        log::error("director", "run: null scene");
        return;
    }
    // With something already running or on its way, this becomes an ordinary replace and waits for
    // the scene-change phase.
    if (!stack_.empty() || pending_ || transition_) {
        replace(scene);
        return;
    }
    detail::scene_handed_over();
    // On the stack before set_running(), so that running_scene() already returns it while it
    // enters.
    stack_.emplace_back(scene);
    set_running(nullptr, scene);
    update_ticking();
}

void Director::replace(Scene* scene) { request(Kind::replace, scene, std::nullopt, "replace"); }
void Director::replace(Scene* scene, Fade fade) { request(Kind::replace, scene, fade, "replace"); }
void Director::replace_all(Scene* scene) { request(Kind::replace_all, scene, std::nullopt, "replace_all"); }
void Director::replace_all(Scene* scene, Fade fade) { request(Kind::replace_all, scene, fade, "replace_all"); }
void Director::push(Scene* scene) { request(Kind::push, scene, std::nullopt, "push"); }
void Director::pop() { request(Kind::pop, nullptr, std::nullopt, "pop"); }
void Director::pop_to_root() { request(Kind::pop_to_root, nullptr, std::nullopt, "pop_to_root"); }

// Checks and records a change; apply() carries it out later in tick(). False means it was refused
// and nothing was recorded.
bool Director::request(Kind kind, Scene* scene, std::optional<Fade> fade, const char* what) {
    const bool needs_scene = kind == Kind::replace || kind == Kind::replace_all || kind == Kind::push;
    // Whatever the caller built is handed over: what it starts next is its own scene's again.
    detail::scene_handed_over();
    if (needs_scene && !scene) {
        log::error("director", "%s: null scene", what);
        return false;
    }
    if (pending_ || transition_) {
        log::warn("director", "%s ignored: a scene change is already under way", what);
        return false;
    }
    if ((kind == Kind::pop || kind == Kind::pop_to_root) && stack_.size() <= 1) {
        log::warn("director", "%s ignored: no covered scene", what);
        return false;
    }
    // The reference keeps the incoming scene alive until the change is applied; for the pops it is
    // null.
    pending_ = Request{kind, Ref<Scene>(scene), fade};
    // The scenes that leave are silent from now on (the incoming one and a covered one are not).
    switch (kind) {
        case Kind::replace:
        case Kind::pop:
            if (!stack_.empty()) audio().silence(stack_.back().get());
            break;
        case Kind::replace_all:
            for (auto& s : stack_) audio().silence(s.get());
            break;
        case Kind::pop_to_root:
            // Starts at 1 because the root stays: with three scenes, 1 and 2 fall silent.
            for (std::size_t i = 1; i < stack_.size(); ++i) audio().silence(stack_[i].get());
            break;
        case Kind::push: break;
    }
    return true;
}

Scene* Director::running_scene() const { return stack_.empty() ? nullptr : stack_.back().get(); }

// The old scene exits before the new one enters. Callers update the stack first, so both callbacks
// see the new top.
void Director::set_running(Scene* from, Scene* to) {
    if (from == to) return;
    input_.drop_claims();
    if (from && from->entered()) from->exit_tree();
    if (to) to->enter_tree();
}

void Director::apply(Request& r) {
    Scene* top = running_scene();
    // Overwriting or popping the stack entry may drop its last other reference; this one keeps
    // `top` valid for the exit and let_go() below.
    Ref<Scene> old_top(top);
    // A fade of zero length, or one with no scene to fade from, is applied as an immediate change.
    const bool fade = r.fade && r.fade->seconds > 0 && top;
    switch (r.kind) {
        case Kind::replace: {
            if (stack_.empty()) {
                stack_.push_back(r.scene);
            } else {
                stack_.back() = r.scene;
            }
            set_running(top, r.scene.get());
            if (fade) {
                // The outgoing scene has left the tree by now but is not cleaned up: it goes on
                // ticking, and is drawn for the first half, until advance_transition() lets it go.
                transition_ = Transition{*r.fade, old_top, {}};
            } else {
                let_go(top);
            }
            break;
        }
        case Kind::replace_all: {
            std::vector<Ref<Scene>> olds = std::move(stack_);
            stack_.clear();
            stack_.push_back(r.scene);
            set_running(top, r.scene.get());
            if (fade) {
                transition_ = Transition{*r.fade, old_top, {}};
                // The covered scenes wait for the end of the fade as well. The old top is skipped
                // because `outgoing` holds it, and it must be let go once.
                for (auto& s : olds)
                    if (s != old_top) transition_->release.push_back(s);
            } else {
                while (!olds.empty()) {
                    let_go(olds.back().get());
                    olds.pop_back();
                }
            }
            break;
        }
        case Kind::push:
            stack_.push_back(r.scene);
            set_running(top, r.scene.get());
            break;
        case Kind::pop:
            if (stack_.size() > 1) {
                stack_.pop_back();
                set_running(top, running_scene());
                let_go(top);
            }
            break;
        case Kind::pop_to_root:
            if (stack_.size() > 1) {
                // With A, B, C on the stack, `above` takes B and C, A is entered again, then C and
                // B are let go in that order.
                std::vector<Ref<Scene>> above(stack_.begin() + 1, stack_.end());
                stack_.resize(1);
                set_running(top, running_scene());
                // Without this the old top would stay referenced until the function returns, after
                // the scenes beneath it.
                old_top.reset();
                // Top-most first.
                while (!above.empty()) {
                    let_go(above.back().get());
                    above.pop_back();
                }
            }
            break;
    }
    update_ticking();
}

void Director::advance_transition(double dt) {
    if (!transition_) return;
    Transition& t = *transition_;
    // Multiplied, never summed, while dt stays the same.
    if (dt != t.dt) {
        // A new dt starts a new run from the time reached so far: three steps of 0.1 and then one
        // of 0.2 give base 0.3 and elapsed 0.5. Ten steps of 0.1 multiply to 1.0, while summing
        // them falls just short.
        t.base = t.elapsed;
        t.steps = 0;
        t.dt = dt;
    }
    ++t.steps;
    t.elapsed = t.base + double(t.steps) * t.dt;
    if (t.elapsed < t.fade.seconds - kEpsilon) return;
    // Moved out and reset before any scene is let go, so code run by the clean-up finds no
    // transition and may request a new change. `t` is no longer valid after the reset.
    Transition done = std::move(*transition_);
    transition_.reset();
    let_go(done.outgoing.get());
    for (auto& s : done.release) let_go(s.get());
    update_ticking();
}

double Director::transition_progress() const {
    if (!transition_) return 0;
    if (transition_->fade.seconds <= 0) return 1;
    return std::clamp(transition_->elapsed / transition_->fade.seconds, 0.0, 1.0);
}

uint8_t Director::fade_alpha() const {
    if (!transition_) return 0;
    const double p = transition_progress();
    // Rises to 1 at the midpoint and falls back: progress 0.25 and 0.75 both give 0.5, which
    // rounds to alpha 128.
    const double a = p < 0.5 ? 2 * p : 2 * (1 - p);
    return uint8_t(std::lround(std::clamp(a, 0.0, 1.0) * 255));
}

// The scenes whose clocks run: during a fade the outgoing one and then the top, otherwise the top
// alone, and none while stopped.
std::vector<Scene*> Director::live_scenes() const {
    std::vector<Scene*> out;
    if (stopped_) return out;
    if (transition_ && transition_->outgoing) out.push_back(transition_->outgoing.get());
    if (Scene* s = running_scene()) out.push_back(s);
    return out;
}

// Switches all held scenes off first and then the live ones on, so it must be called after each
// change to the stack, the transition or stopped_.
void Director::update_ticking() {
    for (auto& s : stack_) s->set_ticking(false);
    if (transition_) {
        if (transition_->outgoing) transition_->outgoing->set_ticking(false);
        for (auto& s : transition_->release) s->set_ticking(false);
    }
    for (Scene* s : live_scenes()) s->set_ticking(true);
}

// --- sizes ---------------------------------------------------------------------------------------------

void Director::set_design_size(float w, float h) {
    // Written as negated comparisons so that NaN is refused too.
    if (!(w > 0) || !(h > 0)) {
        log::error("director", "set_design_size: bad size %g x %g", double(w), double(h));
        return;
    }
    design_ = Size{w, h};
}

Size Director::win_size() const { return design_ ? *design_ : frame_; }

Vec2 Director::window_to_world(Vec2 px) const {
    const Size w = win_size();
    // Scales to design units and flips y. With a 1024 x 768 frame and a 512 x 384 design, pixel
    // (512, 192) becomes (256, 288).
    return {px.x * w.w / frame_.w, w.h - px.y * w.h / frame_.h};
}

Vec2 Director::finger_to_world(Vec2 f) const {
    const Size w = win_size();
    return {f.x * w.w, (1 - f.y) * w.h};
}

Vec2 Director::view_to_world(Vec2 v) const { return {v.x, win_size().h - v.y}; }
Vec2 Director::world_to_view(Vec2 p) const { return {p.x, win_size().h - p.y}; }

Vec2 Director::world_to_pixel(Vec2 p) const {
    const Size w = win_size();
    return {p.x * frame_.w / w.w, (w.h - p.y) * frame_.h / w.h};
}

void Director::create_view(const std::string& title) {
    view_title_ = title;
    has_view_ = true;
}

// --- background ----------------------------------------------------------------------------------------

void Director::stop_animation() {
    if (stopped_) return;
    stopped_ = true;
    // live_scenes() is empty once stopped_ is set, so this turns ticking off for all of them
    // before the touches are cancelled.
    update_ticking();
    input_.cancel_all();
}

void Director::start_animation() {
    if (!stopped_) return;
    stopped_ = false;
    update_ticking();
}

// --- the loop ------------------------------------------------------------------------------------------

uint64_t Director::ticks() const { return detail::tick_number(); }

void Director::tick(double dt, Renderer* draw_to) {
    const uint64_t tick = detail::tick_number() + 1;
    detail::set_tick_number(tick);
    detail::scene_handed_over();
    // The tick number still advances while stopped, but a pending request or a running fade stays
    // as it is until animation starts again.
    if (stopped_) {
        input_.dispatch(nullptr, false);
        AutoreleasePool::drain();
        return;
    }
    // 1. input
    input_.dispatch(running_scene(), !transition_ && !stopped_);
    // 2. clocks
    std::vector<Ref<Scene>> live;
    // Held by reference through the phases below, since a callback may drop a scene. Ticking is
    // tested again at each use because it can be switched off in between.
    for (Scene* s : live_scenes()) live.emplace_back(s);
    for (auto& s : live)
        if (s->ticking()) s->advance_clock(dt, 1);
    detail::mark_clocks_advanced();
    // 3. actions
    step_actions();
    // 4. timers and per-frame updates
    scheduler().run(dt);
    // 5. skeletons and particles (hidden nodes too; nodes made this tick start next tick)
    std::vector<Ref<Node>> media;
    for (auto& s : live)
        if (s->ticking()) collect(s.get(), tick, media);
    for (auto& n : media) {
        // An earlier node's step may have taken this one out of its scene, which leaves no scene
        // to test.
        Scene* s = n->scene();
        if (s && s->ticking()) n->step_media(dt);
    }
    // Dropped before the scene change, so that these lists do not keep alive the scenes and nodes
    // it lets go.
    media.clear();
    live.clear();
    // 6. scene change
    if (!stopped_) {
        if (pending_) {
            // Emptied before apply(), so that a request made while the new scene enters is
            // accepted and waits for the next tick.
            Request r = std::move(*pending_);
            pending_.reset();
            apply(r);
        } else if (transition_) {
            // Not reached in the tick that starts a fade, so its first frame is drawn at progress
            // 0.
            advance_transition(dt);
        }
    }
    // 7. draw
    if (draw_to) draw(*draw_to);
    // 8. pool
    AutoreleasePool::drain();
    // The pool's references must be gone first, because release_unused() drops just the pictures
    // whose sole holder is the cache. One sweep serves however many scenes left.
    if (g_pictures_to_sweep) {
        g_pictures_to_sweep = false;
        textures().release_unused();
    }
}

void Director::draw(Renderer& r) {
    Scene* shown = running_scene();
    // The switch to the incoming scene comes at exactly 0.5, where the overlay is at full alpha
    // and hides it.
    if (transition_ && transition_->outgoing && transition_progress() < 0.5) shown = transition_->outgoing.get();
    if (shown) shown->visit(r, Affine::identity());
    if (transition_) {
        const Rgb c = transition_->fade.rgb;
        const Rgba8 col{c.r, c.g, c.b, fade_alpha()};
        if (col.a > 0) r.draw_quad(nullptr, Affine::identity(), win_size(), Rect{0, 0, 1, 1}, col);
    }
}

void Director::reset() {
    detail::scene_handed_over();
    // Discarded, not applied: the requested scene never enters through this request.
    pending_.reset();
    if (transition_) {
        Transition t = std::move(*transition_);
        transition_.reset();
        let_go(t.outgoing.get());
        for (auto& s : t.release) let_go(s.get());
    }
    // Moved out first, so that code run while the scenes are let go, top-most first, sees an empty
    // stack.
    std::vector<Ref<Scene>> all = std::move(stack_);
    stack_.clear();
    for (auto it = all.rbegin(); it != all.rend(); ++it) let_go(it->get());
    all.clear();
    input_.reset();
    design_.reset();
    frame_ = Size{1024, 768};
    has_view_ = false;
    view_title_.clear();
    frame_interval_ = 1.0 / 60;
    stats_shown_ = false;
    stopped_ = false;
}

}  // namespace stage
