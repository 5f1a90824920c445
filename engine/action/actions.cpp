/*
 * Changes a node's position, scale, colour, visibility and the like over time, and combines such
 * actions into sequences, parallel groups, repeats and eases. Timed actions read the node's values
 * when they start and write new ones from the progress they are given; progress of exactly 1
 * writes the end value itself. Composites start a child, step it, stop it once it is done and pass
 * on the time it left over. A child may run code that ends the whole run, so after each of those
 * calls they check detail::action_aborted() and return without touching their own state again.
 */
#include "action/actions.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

#include "action/manager.h"
#include "core/log.h"
#include "scene/node.h"
#include "scene/progress_bar.h"

namespace stage {

namespace {

// Opacity and colour channels: halves away from zero, clamped to a byte.
uint8_t to_byte(double v) {
    // NaN is the one value that differs from itself. The clamp would let it through, and
    // converting it to an integer is undefined.
    if (!(v == v)) return 0;
    return uint8_t(std::clamp(std::round(v), 0.0, 255.0));
}
uint8_t clamp_byte(int v) { return uint8_t(std::clamp(v, 0, 255)); }
// Rounding can make the result at e = 1 miss b slightly, so the actions below write their end
// value directly instead of calling this with 1.
float lerp(float a, float b, float e) { return a + (b - a) * e; }

// --- instant ------------------------------------------------------------------

class VisibleAction final : public InstantAction {
public:
    explicit VisibleAction(bool v) : visible_(v) {}
    VisibleAction* clone() const override { return make_auto<VisibleAction>(visible_); }

protected:
    void fire() override { target_->set_visible(visible_); }

private:
    bool visible_;
};

class PlaceAction final : public InstantAction {
public:
    explicit PlaceAction(Vec2 p) : p_(p) {}
    PlaceAction* clone() const override { return make_auto<PlaceAction>(p_); }

protected:
    void fire() override { target_->set_position(p_); }

private:
    Vec2 p_;
};

class CallAction final : public InstantAction {
public:
    explicit CallAction(std::function<void()> fn) : fn_(std::move(fn)) {}
    // The copy holds its own function object: values captured by copy are duplicated, while
    // captured pointers and references still lead to the same objects.
    CallAction* clone() const override { return make_auto<CallAction>(fn_); }

protected:
    void fire() override {
        // Calling an empty std::function throws, so an action made without a function does
        // nothing.
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

class RemoveSelfAction final : public InstantAction {
public:
    RemoveSelfAction* clone() const override { return make_auto<RemoveSelfAction>(); }

protected:
    // Detaches the node in the middle of a step of its own action, one of the reasons why
    // composites look for an abort straight after stepping a child.
    void fire() override { target_->remove_from_parent(true); }
};

// --- timed ----------------------------------------------------------------------

class WaitAction final : public IntervalAction {
public:
    // Overrides no update hook, so just the base class clock runs and holds up the enclosing
    // composite for the duration.
    explicit WaitAction(double d) : IntervalAction(d) {}
    WaitAction* clone() const override { return make_auto<WaitAction>(duration()); }
};

// Additive position path: each update adds the change of offset(e) since the previous update.
// When nothing else moved the node since our last write, the end writes start + offset(1) exactly.
class PathAction : public IntervalAction {
protected:
    explicit PathAction(double d) : IntervalAction(d) {}
    virtual Vec2 offset(float e) const = 0;
    // Called at start with the start position, before the first update.
    virtual void capture(Vec2 start) { (void)start; }
    // Where an undisturbed run ends.
    virtual Vec2 end_position() const { return start_ + offset(1.0f); }

    void on_start(Node* target) override {
        start_ = target->position();
        // Starting from the current position keeps the first update from mistaking it for a move
        // made by someone else.
        written_ = start_;
        // The path begins at offset zero, so the first update adds the whole of its offset.
        prev_ = Vec2{0, 0};
        disturbed_ = false;
        capture(start_);
    }
    void on_update(float e) override {
        const Vec2 now = target_->position();
        // Once anything else has moved the node, the path stays additive to its end.
        if (now != written_) disturbed_ = true;
        const Vec2 off = offset(e);
        // Adding just the change keeps moves made by others. Take a move by 100 from x = 0: at e =
        // 0.5 it writes 50, other code then shifts the node to 60, and the last update writes 60 +
        // (100 - 50) = 110.
        Vec2 next = now + (off - prev_);
        // An undisturbed run lands exactly on its end, free of the rounding gathered by many small
        // additions. A disturbed one must not, since that would wipe out the other movement.
        if (e == 1.0f && !disturbed_) next = end_position();
        prev_ = off;
        // The next update compares this with position() exactly, so two paths on the same node
        // each see the other's writes as a disturbance and their movements add up.
        written_ = next;
        target_->set_position(next);
    }

    Vec2 start_{}, written_{}, prev_{};
    bool disturbed_ = false;
};

class MoveAction final : public PathAction {
public:
    MoveAction(double d, Vec2 v, bool absolute) : PathAction(d), arg_(v), absolute_(absolute) {}
    MoveAction* clone() const override { return make_auto<MoveAction>(duration(), arg_, absolute_); }

protected:
    // An absolute target becomes a distance only at start: a move to x = 100 begun at x = 30
    // travels 70. clone() passes arg_ and not delta_, so a copy works out its own distance from
    // wherever it starts.
    void capture(Vec2 start) override { delta_ = absolute_ ? arg_ - start : arg_; }
    Vec2 offset(float e) const override { return e == 1.0f ? delta_ : delta_ * e; }
    // Returns the target itself, because start + (target - start) can differ from it by rounding.
    Vec2 end_position() const override { return absolute_ ? arg_ : start_ + arg_; }

private:
    Vec2 arg_, delta_{};
    bool absolute_;
};

class JumpAction final : public PathAction {
public:
    JumpAction(double d, Vec2 v, float h, int n, bool absolute)
        : PathAction(d), arg_(v), height_(h), jumps_(n), absolute_(absolute) {}
    JumpAction* clone() const override { return make_auto<JumpAction>(duration(), arg_, height_, jumps_, absolute_); }

protected:
    void capture(Vec2 start) override { delta_ = absolute_ ? arg_ - start : arg_; }
    Vec2 end_position() const override { return absolute_ ? arg_ : start_ + arg_; }
    Vec2 offset(float e) const override {
        if (e == 1.0f) return delta_;
        // Whole jumps made so far, plus the fraction of the current one. A negative count is taken
        // as 0, which gives a straight line without arcs.
        const double hops = double(e) * std::max(jumps_, 0);
        // Subtracting the floor keeps f between 0 and 1 even when an ease sends e below 0 or past
        // 1.
        const double f = hops - std::floor(hops);
        // 4 * f * (1 - f) is a parabola that is 0 at both ends and 1 in the middle. With 2 jumps,
        // e = 0.25 gives f = 0.5 and the full height, and e = 0.5 gives f = 0 and a landing.
        return {delta_.x * e, float(delta_.y * e + height_ * 4 * f * (1 - f))};
    }

private:
    Vec2 arg_, delta_{};
    float height_;
    int jumps_;
    bool absolute_;
};

class ScaleAction final : public IntervalAction {
public:
    ScaleAction(double d, float x, float y, bool relative) : IntervalAction(d), x_(x), y_(y), relative_(relative) {}
    ScaleAction* clone() const override { return make_auto<ScaleAction>(duration(), x_, y_, relative_); }

protected:
    void on_start(Node* t) override {
        x0_ = t->scale_x();
        y0_ = t->scale_y();
        // Relative scaling multiplies: a start scale of 2 with a factor of 1.5 ends at 3, and a
        // start scale of 0 stays 0.
        x1_ = relative_ ? x0_ * x_ : x_;
        y1_ = relative_ ? y0_ * y_ : y_;
    }
    void on_update(float e) override {
        if (e == 1.0f)
            target_->set_scale(x1_, y1_);
        else
            target_->set_scale(lerp(x0_, x1_, e), lerp(y0_, y1_, e));
    }

private:
    float x_, y_;
    bool relative_;
    float x0_ = 1, y0_ = 1, x1_ = 1, y1_ = 1;
};

class RotateAction final : public IntervalAction {
public:
    RotateAction(double d, float deg, bool relative) : IntervalAction(d), deg_(deg), relative_(relative) {}
    RotateAction* clone() const override { return make_auto<RotateAction>(duration(), deg_, relative_); }

protected:
    void on_start(Node* t) override {
        a0_ = t->rotation();
        a1_ = relative_ ? a0_ + deg_ : deg_;
    }
    // Interpolates the plain numbers and does not look for the shorter way round: from 350 to 10
    // the halfway value is 180.
    void on_update(float e) override { target_->set_rotation(e == 1.0f ? a1_ : lerp(a0_, a1_, e)); }

private:
    float deg_;
    bool relative_;
    float a0_ = 0, a1_ = 0;
};

class SkewAction final : public IntervalAction {
public:
    SkewAction(double d, float kx, float ky, bool relative)
        : IntervalAction(d), kx_(kx), ky_(ky), relative_(relative) {}
    SkewAction* clone() const override { return make_auto<SkewAction>(duration(), kx_, ky_, relative_); }

protected:
    void on_start(Node* t) override {
        x0_ = t->skew_x();
        y0_ = t->skew_y();
        // Unlike scaling, a relative skew is added to the start value, so it also works from 0.
        x1_ = relative_ ? x0_ + kx_ : kx_;
        y1_ = relative_ ? y0_ + ky_ : ky_;
    }
    void on_update(float e) override {
        if (e == 1.0f)
            target_->set_skew(x1_, y1_);
        else
            target_->set_skew(lerp(x0_, x1_, e), lerp(y0_, y1_, e));
    }

private:
    float kx_, ky_;
    bool relative_;
    float x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
};

class FadeAction final : public IntervalAction {
public:
    FadeAction(double d, uint8_t to) : IntervalAction(d), to_(to) {}
    FadeAction* clone() const override { return make_auto<FadeAction>(duration(), to_); }

protected:
    void on_start(Node* t) override { from_ = t->opacity(); }
    void on_update(float e) override {
        // Computed in double and clamped, so an ease that overshoots cannot wrap the byte: from 0
        // to 255 at e = 1.1 gives 280.5, which is stored as 255. From 255 to 0 at e = 0.5 gives
        // 127.5, which rounds to 128.
        target_->set_opacity(e == 1.0f ? to_ : to_byte(from_ + (double(to_) - from_) * e));
    }

private:
    uint8_t to_, from_ = 255;
};

class TintAction final : public IntervalAction {
public:
    TintAction(double d, int r, int g, int b, bool relative)
        : IntervalAction(d), r_(r), g_(g), b_(b), relative_(relative) {}
    TintAction* clone() const override { return make_auto<TintAction>(duration(), r_, g_, b_, relative_); }

protected:
    void on_start(Node* t) override {
        from_ = t->color();
        if (relative_)
            to_ = {clamp_byte(from_.r + r_), clamp_byte(from_.g + g_), clamp_byte(from_.b + b_)};
        else
            to_ = {clamp_byte(r_), clamp_byte(g_), clamp_byte(b_)};
    }
    void on_update(float e) override {
        if (e == 1.0f) {
            target_->set_color(to_);
            return;
        }
        auto ch = [e](uint8_t a, uint8_t b) { return to_byte(a + (double(b) - a) * e); };
        target_->set_color({ch(from_.r, to_.r), ch(from_.g, to_.g), ch(from_.b, to_.b)});
    }

private:
    int r_, g_, b_;
    bool relative_;
    Rgb from_{}, to_{};
};

class BlinkAction final : public IntervalAction {
public:
    BlinkAction(double d, int n) : IntervalAction(d), times_(n) {}
    BlinkAction* clone() const override { return make_auto<BlinkAction>(duration(), times_); }

protected:
    // Remembered so that the end can put back the node's own visibility; a node that was hidden
    // before blinking is hidden again afterwards.
    void on_start(Node* t) override { was_visible_ = t->visible(); }
    void on_update(float e) override {
        // Without a positive count the node is left alone until the end. An ease that overshoots
        // to 1 or more also writes the remembered state.
        if (e >= 1.0f || times_ <= 0) {
            if (e >= 1.0f) target_->set_visible(was_visible_);
            return;
        }
        const double slices = double(e) * times_;
        // Each slice is hidden in its first half and visible in its second. With 2 blinks, e = 0.1
        // gives 0.2 and hides the node, and e = 0.3 gives 0.6 and shows it.
        target_->set_visible(slices - std::floor(slices) >= 0.5);
    }

private:
    int times_;
    bool was_visible_ = true;
};

class ProgressAction final : public IntervalAction {
public:
    ProgressAction(double d, float from, float to, bool has_from)
        : IntervalAction(d), from_arg_(from), to_(to), has_from_(has_from) {}
    ProgressAction* clone() const override { return make_auto<ProgressAction>(duration(), from_arg_, to_, has_from_); }

protected:
    void on_start(Node* t) override {
        // Looked up afresh on every start. On any other kind of node the pointer is null: the
        // action still takes its full time, but its updates change nothing.
        bar_ = dynamic_cast<ProgressBar*>(t);
        if (!bar_) {
            log::error("action", "progress action run on a node that is not a progress bar; ignored");
            return;
        }
        // Without an explicit start value the bar moves on from wherever it stands when the action
        // starts.
        from_ = has_from_ ? from_arg_ : bar_->percent();
    }
    void on_update(float e) override {
        if (bar_) bar_->set_percent(e == 1.0f ? to_ : lerp(from_, to_, e));
    }

private:
    float from_arg_, to_;
    bool has_from_;
    float from_ = 0;
    ProgressBar* bar_ = nullptr;
};

class EaseAction final : public IntervalAction {
public:
    // The duration is copied from the inner action here, so changing the inner one's duration
    // later has no effect on the ease. The inner action must not be null; the factory checks that.
    EaseAction(Ease kind, double param, IntervalAction* inner)
        : IntervalAction(inner->duration()), kind_(kind), param_(param), inner_(inner) {}
    EaseAction* clone() const override { return make_auto<EaseAction>(kind_, param_, inner_->clone()); }

protected:
    void on_start(Node* t) override { inner_->start(t); }
    // Drives the inner action through update() and not step(), so the inner clock stands still and
    // its done() stays false. Passing exactly 1 at the end makes it write its end state whatever
    // the curve returns there.
    void on_update(float e) override { inner_->update(e == 1.0f ? 1.0 : ease_value(kind_, param_, e)); }
    void on_stop() override { inner_->stop(); }

private:
    Ease kind_;
    double param_;
    Ref<IntervalAction> inner_;
};

// --- composites -----------------------------------------------------------------

std::vector<Ref<Action>> keep_all(const std::vector<Action*>& list, const char* what) {
    std::vector<Ref<Action>> out;
    out.reserve(list.size());
    // Dropping null entries here lets the composites call their children without checking. A list
    // of nothing but nulls gives an empty composite, which is done on its first step.
    for (Action* a : list) {
        if (a)
            out.emplace_back(a);
        else
            log::error("action", "null action in %s; skipped", what);
    }
    return out;
}

std::vector<Action*> clone_all(const std::vector<Ref<Action>>& list) {
    std::vector<Action*> out;
    out.reserve(list.size());
    for (const auto& a : list) out.push_back(a->clone());
    return out;
}

class SequenceAction final : public Action {
public:
    explicit SequenceAction(std::vector<Ref<Action>> steps) : steps_(std::move(steps)) {}
    SequenceAction* clone() const override {
        return make_auto<SequenceAction>(keep_all(clone_all(steps_), "sequence"));
    }
    double duration() const override {
        double d = 0;
        for (const auto& a : steps_) d += a->duration();
        return d;
    }

    void start(Node* target) override {
        Action::start(target);
        index_ = 0;
        current_started_ = false;
    }

    double step(double dt) override {
        if (done()) return 0;
        double left = dt;
        while (index_ < steps_.size()) {
            Action* child = steps_[index_].get();
            if (!current_started_) {
                current_started_ = true;
                // A child starts only when its turn comes, so it captures the values its
                // predecessors left behind; a second move sets out from where the first one ended.
                child->start(target_);
                if (detail::action_aborted()) return 0;
            }
            const double over = child->step(left);
            if (detail::action_aborted()) return 0;
            if (!child->done()) return 0;
            // The stop hook runs after the child is done and before the next one starts.
            child->stop();
            if (detail::action_aborted()) return 0;
            ++index_;
            current_started_ = false;
            left = over;
        }
        set_done(true);
        return left;
    }

private:
    std::vector<Ref<Action>> steps_;
    size_t index_ = 0;
    bool current_started_ = false;
};

// Runs its parts side by side: each unfinished part gets the same dt, and the group is done when
// the last part is.
class TogetherAction final : public Action {
public:
    explicit TogetherAction(std::vector<Ref<Action>> parts) : parts_(std::move(parts)) {}
    TogetherAction* clone() const override {
        return make_auto<TogetherAction>(keep_all(clone_all(parts_), "together"));
    }
    double duration() const override {
        double d = 0;
        for (const auto& a : parts_) d = std::max(d, a->duration());
        return d;
    }

    void start(Node* target) override {
        Action::start(target);
        started_ = false;
    }

    double step(double dt) override {
        if (done()) return 0;
        if (!started_) {
            // Children start in order; an abort inside a start hook ends here.
            started_ = true;
            for (auto& a : parts_) {
                a->start(target_);
                if (detail::action_aborted()) return 0;
            }
        }
        bool all_done = true;
        // The smallest remainder belongs to the part that ended last. Parts of 0.3 s and 0.5 s
        // stepped by 0.6 s leave 0.3 and 0.1, so 0.1 is passed on. An empty group hands back all
        // of dt.
        double left = dt;
        for (auto& ref : parts_) {
            Action* a = ref.get();
            // Parts that ended in an earlier step are skipped. Starting them again clears their
            // done flag, so inside a repeat they run on every pass.
            if (a->done()) continue;
            const double over = a->step(dt);
            if (detail::action_aborted()) return 0;
            if (!a->done()) {
                all_done = false;
                continue;
            }
            a->stop();
            if (detail::action_aborted()) return 0;
            left = std::min(left, over);
        }
        if (!all_done) return 0;
        set_done(true);
        return left;
    }

private:
    std::vector<Ref<Action>> parts_;
    bool started_ = false;
};

// Passes of one inner action. Passes are counted in 64 bits and each pass gets exactly the time the
// previous one left over, so nothing is ever multiplied by a pass count and no drift builds up.
class RepeatAction final : public Action {
public:
    // times = 0 with endless = true repeats forever.
    RepeatAction(uint64_t times, bool endless, Action* inner) : times_(times), endless_(endless), inner_(inner) {}
    RepeatAction* clone() const override { return make_auto<RepeatAction>(times_, endless_, inner_->clone()); }
    double duration() const override {
        if (endless_) return std::numeric_limits<double>::max();
        // Just a report of the length; step() goes by the pass counter and not by this product.
        return inner_->duration() * double(times_);
    }

    void start(Node* target) override {
        Action::start(target);
        passes_ = 0;
        inner_started_ = false;
    }

    double step(double dt) override {
        if (done()) return 0;
        // Zero passes: the inner action is never started, and the whole step goes to whatever
        // follows.
        if (!endless_ && times_ == 0) {
            set_done(true);
            return dt;
        }
        constexpr uint64_t kMaxTimelessPasses = 1000000;
        uint64_t timeless = 0;
        double left = dt;
        for (;;) {
            if (!inner_started_) {
                inner_started_ = true;
                inner_->start(target_);
                if (detail::action_aborted()) return 0;
            }
            // One call can cover several passes. With an inner action of 0.04 s and dt = 0.1, the
            // first two passes leave 0.06 and 0.02, and the third takes that 0.02 and stays
            // unfinished.
            const double over = inner_->step(left);
            if (detail::action_aborted()) return 0;
            if (!inner_->done()) return 0;
            inner_->stop();
            if (detail::action_aborted()) return 0;
            ++passes_;
            inner_started_ = false;
            if (!endless_ && passes_ >= times_) {
                set_done(true);
                return over;
            }
            // Passes shorter than epsilon count as taking no time (they could never catch up).
            const bool took_time = left - over > kActionEpsilon;
            // The remainder may be a hair below 0 when the pass ended within epsilon. Carrying it
            // over unchanged makes the next pass pay it back.
            left = over;
            if (took_time) continue;
            // A pass that took no time: forever gives one such pass per step; a finite repeat runs
            // them all now, within reason.
            if (endless_) return 0;
            // The counter is local, so the limit applies to a single step. Below it, repeating a
            // call 3 times fires all three in one step and hands back the full dt.
            if (++timeless > kMaxTimelessPasses) {
                // The negated string is false, so this stops a build with asserts enabled; with
                // NDEBUG the repeat logs the error and ends early instead.
                assert(!"repeat of an action that takes no time has too many passes");
                log::error("action", "repeat of a timeless action with %llu passes; ended early",
                           static_cast<unsigned long long>(times_));
                set_done(true);
                return left;
            }
        }
    }

private:
    uint64_t times_;
    bool endless_;
    Ref<Action> inner_;
    uint64_t passes_ = 0;
    bool inner_started_ = false;
};

}  // namespace

namespace act {

Action* show() { return make_auto<VisibleAction>(true); }
Action* hide() { return make_auto<VisibleAction>(false); }
Action* place(Vec2 p) { return make_auto<PlaceAction>(p); }
Action* call(std::function<void()> fn) { return make_auto<CallAction>(std::move(fn)); }
Action* remove_self() { return make_auto<RemoveSelfAction>(); }

IntervalAction* wait(double d) { return make_auto<WaitAction>(d); }
IntervalAction* move_by(double d, Vec2 v) { return make_auto<MoveAction>(d, v, false); }
IntervalAction* move_to(double d, Vec2 p) { return make_auto<MoveAction>(d, p, true); }
IntervalAction* jump_by(double d, Vec2 v, float height, int jumps) {
    return make_auto<JumpAction>(d, v, height, jumps, false);
}
IntervalAction* jump_to(double d, Vec2 p, float height, int jumps) {
    return make_auto<JumpAction>(d, p, height, jumps, true);
}
IntervalAction* scale_to(double d, float s) { return make_auto<ScaleAction>(d, s, s, false); }
IntervalAction* scale_to(double d, float sx, float sy) { return make_auto<ScaleAction>(d, sx, sy, false); }
IntervalAction* scale_by(double d, float f) { return make_auto<ScaleAction>(d, f, f, true); }
IntervalAction* scale_by(double d, float fx, float fy) { return make_auto<ScaleAction>(d, fx, fy, true); }
IntervalAction* rotate_to(double d, float deg) { return make_auto<RotateAction>(d, deg, false); }
IntervalAction* rotate_by(double d, float deg) { return make_auto<RotateAction>(d, deg, true); }
IntervalAction* skew_to(double d, float kx, float ky) { return make_auto<SkewAction>(d, kx, ky, false); }
IntervalAction* skew_by(double d, float kx, float ky) { return make_auto<SkewAction>(d, kx, ky, true); }
// Clamped before it is stored as a byte, so 300 becomes 255 and does not wrap to 44.
IntervalAction* fade_to(double d, int opacity) { return make_auto<FadeAction>(d, clamp_byte(opacity)); }
// Starts from the opacity the node has at that moment and does not reset it to 0 first, so a node
// that is already opaque shows no change.
IntervalAction* fade_in(double d) { return make_auto<FadeAction>(d, uint8_t(255)); }
IntervalAction* fade_out(double d) { return make_auto<FadeAction>(d, uint8_t(0)); }
IntervalAction* tint_to(double d, int r, int g, int b) { return make_auto<TintAction>(d, r, g, b, false); }
IntervalAction* tint_by(double d, int dr, int dg, int db) { return make_auto<TintAction>(d, dr, dg, db, true); }
IntervalAction* blink(double d, int times) { return make_auto<BlinkAction>(d, times); }
// The 0.0f is ignored, because the false flag makes the action read the bar's own value when it
// starts.
IntervalAction* progress_to(double d, float percent) { return make_auto<ProgressAction>(d, 0.0f, percent, false); }
IntervalAction* progress_from_to(double d, float from, float to) {
    return make_auto<ProgressAction>(d, from, to, true);
}

Action* sequence(std::vector<Action*> steps) { return make_auto<SequenceAction>(keep_all(steps, "sequence")); }
Action* together(std::vector<Action*> parts) { return make_auto<TogetherAction>(keep_all(parts, "together")); }

Action* repeat(uint32_t times, Action* a) {
    if (!a) {
        log::error("action", "repeat of a null action; waits 0 s instead");
        // Returning a zero-length wait gives the caller a usable action, so it can go straight
        // into a sequence without a null check.
        return wait(0);
    }
    return make_auto<RepeatAction>(times, false, a);
}

Action* forever(Action* a) {
    if (!a) {
        log::error("action", "forever of a null action; waits 0 s instead");
        return wait(0);
    }
    // The 0 is not a limit here: the endless flag is tested before the pass count wherever the two
    // meet.
    return make_auto<RepeatAction>(0, true, a);
}

// Looks up the default parameter for this kind and leaves the null check to the overload below.
IntervalAction* ease(Ease kind, IntervalAction* a) { return ease(kind, ease_default_param(kind), a); }

IntervalAction* ease(Ease kind, double param, IntervalAction* a) {
    if (!a) {
        log::error("action", "ease of a null action; waits 0 s instead");
        return wait(0);
    }
    return make_auto<EaseAction>(kind, param, a);
}

}  // namespace act
}  // namespace stage
