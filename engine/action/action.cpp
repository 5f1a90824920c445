/*
 * Keeps the clock of timed actions and fires instant ones once. Both hand back the time left past
 * their end, which lets a composite give it to the next action. start() must come before step(),
 * and starting again rewinds.
 */
#include "action/action.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"

namespace stage {

void Action::start(Node* target) {
    target_ = target;
    done_ = false;
}

IntervalAction::IntervalAction(double seconds) { set_duration(seconds); }

void IntervalAction::set_duration(double seconds) {
    // The negated comparison also catches NaN, for which seconds < 0 would be false.
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        log::error("action", "duration %g is not usable; using 0", seconds);
        seconds = 0;
    }
    duration_ = seconds;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    on_start(target);
}

double IntervalAction::step(double dt) {
    if (done()) return 0;
    elapsed_ += dt;
    const bool complete = elapsed_ >= duration_ - kActionEpsilon;
    double t = 1;
    // With dt of 0 or more, a zero duration is already complete, so this never divides by zero.
    if (!complete) t = std::clamp(elapsed_ / duration_, 0.0, 1.0);
    // Mark done before the update so a custom update that inspects done() sees the end.
    if (complete) set_done(true);
    on_update(float(t));
    return complete ? elapsed_ - duration_ : 0;
}

double InstantAction::step(double dt) {
    if (done()) return 0;
    set_done(true);
    fire();
    return dt;
}

}  // namespace stage
