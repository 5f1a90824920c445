#pragma once
#include <cstdint>

#include "core/object.h"

namespace stage {

class Node;

// Something a node runs over time. Run it with node->run(a); an action object runs once only
// (run a clone() to reuse it). Composites drive their children through the same calls.
class Action : public Object {
public:
    // Start hook: (re)starts on `target`, capturing start values afresh.
    virtual void start(Node* target);
    // Advances by dt seconds. Once done(), returns the time left over past the end
    // (it may be a hair below 0 when the end was reached within epsilon); otherwise 0.
    virtual double step(double dt) = 0;
    bool done() const { return done_; }
    // Stop hook: natural end, or an enclosing composite moving past this action.
    // Never called by stop_all, stop, removal or destruction. It does not remove the action.
    virtual void stop() {}
    // A fresh, unstarted copy (composites copy their children).
    virtual Action* clone() const = 0;
    // Seconds from start to end (0 for instant actions; forever reports a very large value).
    virtual double duration() const = 0;

    int tag() const { return tag_; }
    void set_tag(int t) { tag_ = t; }
    // The node it was last started on, or null.
    Node* target() const { return target_; }

    // Set by Node::run so an object is never run twice.
    bool was_run() const { return was_run_; }
    void mark_run() { was_run_ = true; }

protected:
    Action() = default;
    void set_done(bool d) { done_ = d; }

    Node* target_ = nullptr;

private:
    bool done_ = false;
    bool was_run_ = false;
    int tag_ = -1;
};

// An action with a length. Complete when elapsed >= duration - 1e-6; the last update gets exactly 1.
// Custom actions derive from it and override on_start, on_update, on_stop and clone.
class IntervalAction : public Action {
public:
    void start(Node* target) final;
    double step(double dt) final;
    void stop() final { on_stop(); }
    IntervalAction* clone() const override = 0;
    double duration() const override { return duration_; }
    void set_duration(double seconds);
    double elapsed() const { return elapsed_; }

    // Applies progress t (0..1, or beyond for overshooting eases) without touching the clock.
    // Used by eases; t = 1 writes the end state.
    void update(double t) { on_update(float(t)); }

protected:
    explicit IntervalAction(double seconds);
    virtual void on_start(Node* target) { (void)target; }
    virtual void on_update(float e) { (void)e; }
    virtual void on_stop() {}

private:
    double duration_ = 0;
    double elapsed_ = 0;
};

// Takes no time: fires once on its first step and passes all of dt on.
class InstantAction : public Action {
public:
    double step(double dt) final;
    double duration() const override { return 0; }
    InstantAction* clone() const override = 0;

protected:
    InstantAction() = default;
    virtual void fire() = 0;
};

// Seconds below a duration that still count as its end.
constexpr double kActionEpsilon = 1e-6;

}  // namespace stage
